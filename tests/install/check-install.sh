#!/usr/bin/env bash
# Installs the built tree into a scratch DESTDIR and checks what lands there
# the way a distribution would: the exact set of files, the desktop entry and
# AppStream metadata through their validators, the icon as SVG, the manual
# page through man's own warnings, and one version everywhere.
#   check-install.sh BUILD_DIR
set -euo pipefail

build="$1"
app_id=example.multiplyjump.MultiplyJump
. "$(dirname "$0")/common.sh"

need_tools desktop-file-validate appstreamcli xmllint man

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The validators' own scratch files go with ours.
mkdir "$scratch/tmp"
export TMPDIR="$scratch/tmp"
dest="$scratch/dest"
# The folders an install makes follow the umask, as with any install.
umask 022
DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$scratch/install.log"
root="$dest/usr"

# Exactly these files: anything more (a test, a benchmark, a library, a
# header) would be installed by mistake; anything less is a missing part.
expected="bin/multiplyjump
share/applications/$app_id.desktop
share/doc/multiplyjump/changelog.gz
share/doc/multiplyjump/copyright
share/icons/hicolor/scalable/apps/$app_id.svg
share/man/man6/multiplyjump.6.gz
share/metainfo/$app_id.metainfo.xml"
actual="$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)"
if [ "$actual" != "$expected" ]; then
  fail "the install holds other files than expected (a missing man page means help2man was not found when the tree was configured)"
  diff <(echo "$expected") <(echo "$actual") >&2 || true
fi
find "$dest" -exec stat -c '%a %n' {} + | while read -r mode path; do
  case "$path" in
    "$root/bin/multiplyjump") want=755 ;;
    *) if [ -d "$path" ]; then want=755; else want=644; fi ;;
  esac
  [ "$mode" = "$want" ] || echo "$path has mode $mode, not $want"
done >"$scratch/modes"
if [ -s "$scratch/modes" ]; then
  fail "wrong permissions:"
  cat "$scratch/modes" >&2
fi

# desktop-file-validate fails only on errors; its warnings matter as much
# (deprecated keys, unknown categories). Hints stay hints: one says that
# Game and Education are both main categories, which is on purpose.
desktop="$root/share/applications/$app_id.desktop"
if ! out="$(desktop-file-validate "$desktop" 2>&1)" || grep -Eq ': (error|warning): ' <<<"$out"; then
  fail "desktop-file-validate:"
  echo "$out" >&2
fi
[ -n "$out" ] && echo "$out"

# Its default level fails on errors and warnings. Infos pass: the one it
# gives is that it does not know the ".example" top-level domain of the id.
metainfo="$root/share/metainfo/$app_id.metainfo.xml"
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli validate"
# The tree as a whole: the metadata with its desktop entry and icon.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"

# The names that tie the files together.
desktop_value() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(desktop_value Exec)" = multiplyjump ] || fail "Exec is '$(desktop_value Exec)', not the installed multiplyjump"
# SDL names the window's class after the binary; the desktop ties its
# windows to this entry by that name.
[ "$(desktop_value StartupWMClass)" = "$(desktop_value Exec)" ] || fail "StartupWMClass is not the binary's name"
[ "$(desktop_value Icon)" = "$app_id" ] || fail "Icon is '$(desktop_value Icon)', not $app_id"
[ "$(desktop_value Categories)" = "Game;Education;KidsGame;" ] || fail "Categories is '$(desktop_value Categories)'"
xpath() { xmllint --xpath "$1" "$metainfo"; }
[ "$(xpath 'string(/component/launchable[@type="desktop-id"])')" = "$app_id.desktop" ] ||
  fail "the metadata's launchable is not $app_id.desktop"
[ "$(xpath 'string(/component/provides/binary)')" = multiplyjump ] || fail "the metadata does not provide the binary"

# One version in the binary, the metadata's newest release and the changelog.
version="$("$root/bin/multiplyjump" --version | head -n 1)"
version="${version#multiplyjump }"
[ "$(xpath 'string(/component/releases/release[1]/@version)')" = "$version" ] ||
  fail "the newest AppStream release is not the binary's version $version"
changelog_top="$(gzip -dc "$root/share/doc/multiplyjump/changelog.gz" | head -n 1)"
[[ "$changelog_top" == "multiplyjump ($version) "* ]] || fail "the changelog begins '$changelog_top', not version $version"

# One licence in the metadata, the copyright file's rule for every file and
# the program's own --version.
[ "$(xpath 'string(/component/project_license)')" = GPL-3.0-or-later ] ||
  fail "the metadata's project_license is '$(xpath 'string(/component/project_license)')', not GPL-3.0-or-later"
copyright="$root/share/doc/multiplyjump/copyright"
[ "$(awk '/^Files: \*$/ { all = 1 } all && /^License:/ { print $2; exit }' "$copyright")" = GPL-3+ ] ||
  fail "the copyright file does not license every file under GPL-3+"
"$root/bin/multiplyjump" --version | grep -q '^License GPL-3.0-or-later' || fail "--version names no licence"

# The icon: well-formed XML whose root is an SVG element with a square view box.
icon="$root/share/icons/hicolor/scalable/apps/$app_id.svg"
if xmllint --noout "$icon"; then
  viewbox="$(xmllint --xpath 'string(/*[local-name()="svg" and namespace-uri()="http://www.w3.org/2000/svg"]/@viewBox)' "$icon")"
  read -r _ _ w h <<<"$viewbox"
  if [ -z "$viewbox" ] || [ "$w" != "$h" ]; then
    fail "the icon is not an SVG with a square viewBox (viewBox '$viewbox')"
  fi
  if command -v rsvg-convert >/dev/null 2>&1; then
    rsvg-convert -w 64 -h 64 "$icon" -o "$scratch/icon.png" || fail "rsvg-convert cannot draw the icon"
  fi
else
  fail "the icon is not well-formed XML"
fi

# The manual page, rendered the way lintian checks it: any message from
# groff (an unknown macro, a line it cannot break) fails.
manpage="$root/share/man/man6/multiplyjump.6.gz"
if [ -f "$manpage" ]; then
  if ! LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manpage" \
      >"$scratch/man.out" 2>"$scratch/man.err" || [ -s "$scratch/man.err" ]; then
    fail "man reports problems in the manual page:"
    cat "$scratch/man.err" >&2
  fi
  MANWIDTH=80 man -l "$manpage" 2>/dev/null >"$scratch/man.txt" || true
  grep -q -- '--headless' "$scratch/man.txt" || fail "the manual page does not list the options"
  grep -q "multiplyjump $version" "$scratch/man.txt" || fail "the manual page is not for version $version"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install checks passed"
