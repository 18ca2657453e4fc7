#!/usr/bin/env bash
# The game's own CPU use on a still title screen, in a real window on a
# virtual X display (Xvfb, from Debian's xvfb package; for measuring only).
#   scripts/measure-still-cpu.sh [PROGRAM] [SECONDS]
# Prints the share of one core the game process used (user + system time
# from /proc/PID/stat) over SECONDS (default 20), after 3 s of start-up.
set -euo pipefail
program=${1:-build/app/multiplyjump}
seconds=${2:-20}
display=:${MJ_XVFB_DISPLAY:-58}
# shellcheck source=scripts/virtual-display.sh
. "$(dirname "$0")/virtual-display.sh"
env -u SDL_VIDEODRIVER DISPLAY="$display" SDL_AUDIODRIVER=dummy HOME="$scratch" \
  "$program" --prefs "$scratch/progress.sqlite" >/dev/null 2>&1 &
game=$!
sleep 3
# Fields 14 and 15 after the command name: user and system time in clock ticks.
cpu_ticks() { sed 's/^.*) //' "/proc/$game/stat" | awk '{print $12 + $13}'; }
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)
awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
  'BEGIN { printf "multiplyjump used %.1f%% of one core on a still title screen over %d s\n", 100 * t / hz / s, s }'
