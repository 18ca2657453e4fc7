#!/usr/bin/env bash
# Shared set-up of ./play and ./test: make sure Debian's packages are there,
# then configure and build the Release tree. Sourced, not run.

# What the game itself needs to build and run.
MJ_GAME_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libasound2-dev libbox2d-dev libsqlite3-dev
  fonts-dejavu-core
)
# What the tests and benchmarks add.
# xvfb lets CI open the sanitizer build in a real window. The install and
# package tests use the validators Debian's own tools use: help2man makes the
# manual page, dpkg-dev gives CPack dpkg-shlibdeps and file the tool CPack
# asks for, lintian checks the package, libxml2-utils (xmllint) the icon and
# metadata. x11-apps gives xwd, which reads the F12 notice back from the
# screen; time gives the /usr/bin/time the benchmarks are measured with.
MJ_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-apps gettext
  help2man desktop-file-utils appstream libxml2-utils man-db dpkg-dev file lintian time)

mj_missing_packages() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

# mj_install_packages PACKAGE...: installs the missing ones when run as root,
# otherwise says what to run and fails.
mj_install_packages() {
  local missing
  missing=$(mj_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    mj_apt_install "$missing"
  else
    # A fresh Debian has no sudo: say what to run as root, however one gets there.
    echo "Some Debian packages that this game needs are missing. Run this as root" >&2
    echo "(for example in 'su -c \"...\"', or with sudo where it is set up):" >&2
    echo "  apt-get update && apt-get install -y $missing" >&2
    return 1
  fi
}

# mj_apt_install "PACKAGE...": apt-get's hundreds of lines of progress go to a
# log in the build folder, named in the one line shown; when it fails, the
# log's last lines are shown too.
mj_apt_install() {
  local packages="$1" build log
  build="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build"
  if mkdir -p "$build" 2>/dev/null && : >"$build/apt-install.log" 2>/dev/null; then
    log="$build/apt-install.log"
  else
    log="$(mktemp "${TMPDIR:-/tmp}/multiplyjump-apt-install-XXXXXX.log")" || return 1
  fi
  echo "Installing missing Debian packages: $packages (the full log: $log)"
  # shellcheck disable=SC2086
  if ! { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o Dpkg::Use-Pty=0 $packages; } \
    >"$log" 2>&1 </dev/null; then
    echo "Installing the packages failed. The end of the log ($log):" >&2
    tail -n 25 "$log" | sed 's/^/  /' >&2
    return 1
  fi
}

# mj_configure ROOT: configures the Release tree; quiet unless it fails.
mj_configure() {
  local root="$1" log
  log=$(cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release 2>&1) || {
    echo "$log" >&2
    return 1
  }
}

# mj_build_game ROOT: builds only the game, printing nothing when it is up to date.
mj_build_game() {
  local root="$1"
  [ -f "$root/build/build.ninja" ] || mj_configure "$root"
  [ -x "$root/build/app/multiplyjump" ] || echo "Building the game (the first time takes a minute or two)..."
  # --quiet drops the progress lines; an up-to-date game starts without a word from ninja.
  cmake --build "$root/build" --target multiplyjump -j "$(nproc)" -- --quiet 2>&1 |
    { grep -vx 'ninja: no work to do\.' || true; }
  return "${PIPESTATUS[0]}"
}

# mj_build_all ROOT: the game, the tests and the benchmarks.
mj_build_all() {
  local root="$1"
  mj_configure "$root"
  cmake --build "$root/build" -j "$(nproc)"
}
