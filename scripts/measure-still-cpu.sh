#!/usr/bin/env bash
# The game's own CPU use on a still title screen, in a real window on a
# virtual X display (Xvfb, from Debian's xvfb package; for measuring only).
#   scripts/measure-still-cpu.sh [PROGRAM] [SECONDS]
# Prints the share of one core the game process used (user + system time
# from /proc/PID/stat) over SECONDS (default 20), after 3 s of start-up.
set -euo pipefail
program=${1:-build/app/multiplyjump}
seconds=${2:-20}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "measure-still-cpu: SECONDS must be a whole number above 0" >&2; exit 1; }
# shellcheck source=scripts/virtual-display.sh
. "$(dirname "$0")/virtual-display.sh"
env -u SDL_VIDEODRIVER DISPLAY="$display" SDL_AUDIODRIVER=dummy HOME="$scratch" \
  "$program" --prefs "$scratch/progress.sqlite" >/dev/null 2>"$scratch/log" &
game=$!
# A game that left, or lost its display, used no CPU worth printing.
still_running() {
  vd_alive
  if ! kill -0 "$game" 2>/dev/null || [ ! -r "/proc/$game/stat" ]; then vd_fail "the game exited $1"; fi
}
sleep 3
still_running "during start-up"
before=$(cpu_ticks "$game")
sleep "$seconds"
still_running "while it was measured"
after=$(cpu_ticks "$game")
awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v d="$display" \
  'BEGIN { printf "multiplyjump used %.1f%% of one core on a still title screen over %d s (display %s)\n", 100 * t / hz / s, s, d }'
