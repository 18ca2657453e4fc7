#!/usr/bin/env bash
# ctest-clean.sh BUILD_DIR [CTEST_ARG...]: runs the tests of BUILD_DIR with
# the temporary folder (TMPDIR) pointed at a fresh empty one of this run
# alone, and the folder in memory that the kill tests use for speed
# (MJ_TEST_MEMORY_DIR, in /dev/shm) too; then fails naming anything the tests
# left in either, mounted on it or bound to a loop device from it, and
# removes both.
#
# Every test of the run shares the folders, so whatever order -j runs them in,
# the look comes after the last has ended; and nothing another run on the
# same machine makes at the same time lands in them.
set -uo pipefail

build="$1"
shift
folders=()
scratch="$(mktemp -d "${TMPDIR:-/tmp}/mj-ctest-XXXXXX")" || exit 1
folders+=("$scratch")
memory=""
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] && [ -w /dev/shm ]; then
  memory="$(mktemp -d /dev/shm/mj-ctest-XXXXXX)" && folders+=("$memory")
fi
# Open to all, as /tmp is: some tests run the game as another user than root.
chmod 1777 "${folders[@]}"

# Mount points under folder $1, deepest first so that the inner go before the outer.
mounts_under() {
  awk -v top="$1/" 'index($5, top) == 1 { print $5 }' /proc/self/mountinfo | sort -r
}
# Loop devices whose image lies in folder $1; the kernel frees the others.
loops_under() {
  command -v losetup >/dev/null 2>&1 || return 0
  losetup -n -l -O NAME,BACK-FILE 2>/dev/null | awk -v top="$1/" 'index($2, top) == 1 { print $1 }'
}

# Names what is left in folder $1 and fails when there is anything.
check_empty() {
  local left mounts loops
  left="$(find "$1" -mindepth 1 -maxdepth 1 -printf '  %f\n' | sort)"
  mounts="$(mounts_under "$1")"
  loops="$(loops_under "$1")"
  [ -z "$left$mounts$loops" ] && return 0
  echo "FAIL: the tests left these behind in $1:" >&2
  [ -z "$left" ] || echo "$left" >&2
  [ -z "$mounts" ] || sed 's/^/  mounted: /' <<<"$mounts" >&2
  [ -z "$loops" ] || sed 's/^/  loop device: /' <<<"$loops" >&2
  return 1
}

# Removes folder $1 and whatever was left in it, so one faulty test does not
# fill the disk run after run: the mounts first (a busy one is detached), the
# loop devices, then the files, with their permissions and immutable flags
# given back.
remove() {
  local m l
  while read -r m; do [ -z "$m" ] || umount "$m" 2>/dev/null || umount -l "$m"; done < <(mounts_under "$1")
  while read -r l; do [ -z "$l" ] || losetup -d "$l"; done < <(loops_under "$1")
  rm -rf --one-file-system "$1" 2>/dev/null && return 0
  chattr -R -i "$1" 2>/dev/null
  chmod -R u+rwX "$1" 2>/dev/null
  rm -rf --one-file-system "$1" || echo "FAIL: $1 could not be removed" >&2
}

TMPDIR="$scratch" MJ_TEST_MEMORY_DIR="$memory" ctest --test-dir "$build" "$@"
status=$?

clean=1
for folder in "${folders[@]}"; do
  check_empty "$folder" || clean=0
  remove "$folder"
done
if [ "$clean" -eq 1 ]; then
  echo "The tests left nothing behind in their temporary folders."
elif [ "$status" -eq 0 ]; then
  status=1
fi
exit "$status"
