#!/usr/bin/env bash
# The engine's horde and the bare-Box2D floor play the same game: for the same
# N, frames and seed they must take the same steps and spawn the same zombies
# and coins, which they do only if every touch begins once and on time.
# Usage: same-counts.sh HORDE_ENGINE HORDE_FLOOR
set -euo pipefail
engine=$1
floor=$2
status=0
counts() { "$@" | grep -o 'steps=[0-9]* zombies_spawned=[0-9]* coins_spawned=[0-9]*'; }
for args in "300 600" "1000 300 7" "300 600 1 --wide" "2000 200 3 --wide"; do
    # shellcheck disable=SC2086 # the arguments are meant to split
    a=$(counts "$engine" $args)
    # shellcheck disable=SC2086
    b=$(counts "$floor" $args)
    if [[ "$a" == "$b" ]]; then
        echo "same for '$args': $a"
    else
        echo "differ for '$args': engine $a, floor $b" >&2
        status=1
    fi
done
exit $status
