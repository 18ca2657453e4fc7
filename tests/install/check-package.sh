#!/usr/bin/env bash
# Builds the Debian package from the built tree with CPack, in a scratch
# folder, and checks it as Debian would: lintian, the control fields, the
# file list, ownership and permissions, the md5sums; then unpacks it into a
# scratch root and runs the packaged binary there, headless, on its own
# home folder.
#   check-package.sh BUILD_DIR
set -euo pipefail

build="$(cd "$1" && pwd)"
. "$(dirname "$0")/common.sh"

need_tools cpack dpkg-deb dpkg-shlibdeps dpkg-query lintian md5sum

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The tools' own scratch files go with ours: lintian leaves one behind.
mkdir "$scratch/tmp"
export TMPDIR="$scratch/tmp"

# Under a strict umask, which must not reach the package's modes.
if ! (umask 077 && cd "$scratch" && cpack -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1); then
  cat "$scratch/cpack.log" >&2
  echo "FAIL: cpack could not build the package" >&2
  exit 1
fi
debs=("$scratch"/out/*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: cpack made ${#debs[@]} packages, not one: ${debs[*]}" >&2
  exit 1
fi
deb="${debs[0]}"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Errors and warnings fail; the infos left (hardening flags that Debian's own
# build flags would add) are printed.
lintian_status=0
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" >"$scratch/lintian.out" 2>&1 ||
  lintian_status=$?
sed -i '/running with root privileges/d' "$scratch/lintian.out"
if [ "$lintian_status" -ne 0 ]; then
  fail "lintian reports errors or warnings (exit status $lintian_status):"
  cat "$scratch/lintian.out" >&2
elif [ -s "$scratch/lintian.out" ]; then
  echo "lintian, infos only:"
  cat "$scratch/lintian.out"
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = multiplyjump ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)', not games"
[ "$(field Priority)" = optional ] || fail "Priority is '$(field Priority)', not optional"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends="$(field Depends)"
echo "Depends: $depends"
# The font is opened by path, so it is named by hand; the libraries come from
# dpkg-shlibdeps, which gives them versions.
for dep in 'fonts-dejavu-core' 'libsdl2-2\.0-0 \(>= ' 'libsdl2-ttf-2\.0-0 \(>= ' 'libsqlite3-0 \(>= ' 'libbox2d2 \(>= '; do
  grep -Eq "(^|, )$dep" <<<"$depends" || fail "Depends lacks $dep"
done
# The game looks for DejaVu in Debian's folder for it: that file must be the
# named package's.
for font in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
  dpkg-query -S "/usr/share/fonts/truetype/dejavu/$font" 2>/dev/null | grep -q '^fonts-dejavu-core:' ||
    fail "/usr/share/fonts/truetype/dejavu/$font does not come from fonts-dejavu-core"
done

# Every entry root-owned, with the modes Debian expects; the game in /usr/games.
dpkg-deb -c "$deb" >"$scratch/contents"
awk '$2 != "root/root" { print }' "$scratch/contents" >"$scratch/owners"
[ -s "$scratch/owners" ] && { fail "entries not owned by root/root:"; cat "$scratch/owners" >&2; }
awk '{ mode = $1; path = $6
       want = (mode ~ /^d/) ? "drwxr-xr-x" : (path == "./usr/games/multiplyjump" ? "-rwxr-xr-x" : "-rw-r--r--")
       if (mode != want) print mode, path }' "$scratch/contents" >"$scratch/modes"
[ -s "$scratch/modes" ] && { fail "entries with other modes than Debian's:"; cat "$scratch/modes" >&2; }
grep -q ' \./usr/games/multiplyjump$' "$scratch/contents" || fail "the game is not in /usr/games"
grep -q ' \./usr/bin/' "$scratch/contents" && fail "the package has a /usr/bin"

dpkg-deb -x "$deb" "$scratch/root"
dpkg-deb -e "$deb" "$scratch/control"
desktop=("$scratch"/root/usr/share/applications/*.desktop)
exec_line="$(grep '^Exec=' "${desktop[0]}")"
[ "$exec_line" = "Exec=/usr/games/multiplyjump" ] || fail "the menu entry does not start /usr/games/multiplyjump: $exec_line"
# The entry was rewritten for the package: it must still pass its validators.
if command -v desktop-file-validate >/dev/null 2>&1; then
  if ! out="$(desktop-file-validate "${desktop[0]}" 2>&1)" || grep -Eq ': (error|warning): ' <<<"$out"; then
    fail "desktop-file-validate on the packaged entry: $out"
  fi
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate-tree --no-net "$scratch/root/usr" >"$scratch/appstream.out" 2>&1 ||
    fail "appstreamcli validate-tree on the package: $(cat "$scratch/appstream.out")"
fi
if [ ! -f "$scratch/control/md5sums" ]; then
  fail "the package has no md5sums"
elif ! (cd "$scratch/root" && md5sum --quiet -c "$scratch/control/md5sums"); then
  fail "the files do not match the package's md5sums"
fi

# The packaged binary, run from the unpacked root with nothing of the build
# tree around it and a home folder of its own. The screenshot makes it load
# its font, which it looks for where fonts-dejavu-core puts it.
game="$scratch/root/usr/games/multiplyjump"
version="$("$game" --version | head -n 1)" || fail "the packaged binary does not run"
[ "$version" = "multiplyjump $(field Version)" ] || fail "--version says '$version', the package is $(field Version)"
mkdir "$scratch/home"
if ! env -u MJ_FONT_DIR -u XDG_DATA_HOME HOME="$scratch/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$game" --headless --prefs "$scratch/p.sqlite" --frames 120 --autoplay 1 --seed 1 \
    --screenshot "120:$scratch/shot.png" >"$scratch/run.out" 2>"$scratch/run.err"; then
  fail "the packaged binary failed:"
  cat "$scratch/run.out" "$scratch/run.err" >&2
fi
[ -s "$scratch/run.err" ] && { fail "the packaged binary warned:"; cat "$scratch/run.err" >&2; }
grep -q '^autoplay: frames=120 ' "$scratch/run.out" || fail "no autoplay summary: $(cat "$scratch/run.out")"
[ "$(head -c 8 "$scratch/shot.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "no PNG screenshot"
[ -s "$scratch/p.sqlite" ] || fail "no progress file"
[ -z "$(ls -A "$scratch/home")" ] || fail "the game wrote into its home folder: $(ls -A "$scratch/home")"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed"
