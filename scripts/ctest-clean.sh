#!/usr/bin/env bash
# ctest-clean.sh BUILD_DIR [CTEST_ARG...]: runs the tests of BUILD_DIR with
# the temporary folder (TMPDIR) pointed at a fresh empty one of this run
# alone, then fails naming anything they left in it, mounted on it or bound
# to a loop device from it, and removes it.
#
# Every test of the run shares the one folder, so whatever order -j runs them
# in, the look comes after the last has ended; and nothing another run on the
# same machine makes at the same time lands in it.
set -uo pipefail

build="$1"
shift
scratch="$(mktemp -d "${TMPDIR:-/tmp}/mj-ctest-XXXXXX")" || exit 1

# Mount points under the folder, deepest first so that the inner go before the outer.
mounts_under() {
  awk -v top="$scratch/" 'index($5, top) == 1 { print $5 }' /proc/self/mountinfo | sort -r
}
# Loop devices whose image lies in the folder; the kernel frees the others.
loops_under() {
  command -v losetup >/dev/null 2>&1 || return 0
  losetup -n -l -O NAME,BACK-FILE 2>/dev/null | awk -v top="$scratch/" 'index($2, top) == 1 { print $1 }'
}

TMPDIR="$scratch" ctest --test-dir "$build" "$@"
status=$?

left="$(find "$scratch" -mindepth 1 -maxdepth 1 -printf '  %f\n' | sort)"
mounts="$(mounts_under)"
loops="$(loops_under)"
if [ -n "$left$mounts$loops" ]; then
  echo "FAIL: the tests left these behind in the temporary folder $scratch:" >&2
  [ -z "$left" ] || echo "$left" >&2
  [ -z "$mounts" ] || sed 's/^/  mounted: /' <<<"$mounts" >&2
  [ -z "$loops" ] || sed 's/^/  loop device: /' <<<"$loops" >&2
  [ "$status" -ne 0 ] || status=1
else
  echo "The tests left nothing behind in the temporary folder."
fi

# What was left goes too, so one faulty test does not fill the disk run after
# run: the mounts first (a busy one is detached), the loop devices, then the
# files, with their permissions and immutable flags given back.
while read -r m; do [ -z "$m" ] || umount "$m" 2>/dev/null || umount -l "$m"; done <<<"$mounts"
while read -r l; do [ -z "$l" ] || losetup -d "$l"; done <<<"$loops"
if ! rm -rf --one-file-system "$scratch" 2>/dev/null; then
  chattr -R -i "$scratch" 2>/dev/null
  chmod -R u+rwX "$scratch" 2>/dev/null
  rm -rf --one-file-system "$scratch" || echo "FAIL: $scratch could not be removed" >&2
fi
exit "$status"
