#!/usr/bin/env bash
# Shared set-up of ./play and ./test: make sure Debian's packages are there,
# then configure and build the Release tree. Sourced, not run.

MJ_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libasound2-dev libbox2d-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
)

mj_missing_packages() {
  local missing=() p
  for p in "${MJ_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

mj_install_packages() {
  local missing
  missing=$(mj_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing missing packages: $missing"
    apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
  else
    echo "Some packages this game needs are missing. Install them with:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    return 1
  fi
}

mj_build() {
  local root="$1" build="$1/build"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j "$(nproc)"
}
