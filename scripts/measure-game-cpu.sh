#!/usr/bin/env bash
# The game's CPU and memory while a game is being played, in a real window on
# a virtual X display (Xvfb, from Debian's xvfb package; for measuring only),
# for each way of drawing: --renderer auto (which picks software on Xvfb's
# llvmpipe), gpu and software.
#   scripts/measure-game-cpu.sh [PROGRAM] [SECONDS] [RUNS]
# Each run plays "2) Scene1" with the autoplayer for 3 s of start-up and then
# SECONDS (default 20) more, and prints the share of one core the process used
# over those (user + system time of all its threads, from /proc/PID/stat) and
# its peak resident memory (VmHWM from /proc/PID/status). Each way is run RUNS
# times (default 3) and its median printed.
set -euo pipefail
program=${1:-build/app/multiplyjump}
seconds=${2:-20}
runs=${3:-3}
[ -x "$program" ] || { echo "no program at $program (build it first)" >&2; exit 1; }

# shellcheck source=scripts/virtual-display.sh
. "$(dirname "$0")/virtual-display.sh"
echo "Xvfb on $display, $seconds s per run, $runs runs per way"

hz=$(getconf CLK_TCK)
peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

measure() { # WAY RUN: sets cpu (per cent of one core) and mb (peak)
  local way=$1 run=$2 log="$scratch/$1-$2.log"
  rm -f "$scratch/progress.sqlite"
  env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER DISPLAY="$display" SDL_AUDIODRIVER=dummy HOME="$scratch" \
    "$program" --prefs "$scratch/progress.sqlite" --screen "2) Scene1" --tables 3,7 --autoplay 0.8 \
    --renderer "$way" >/dev/null 2>"$log" &
  game=$!
  sleep 3
  vd_alive
  kill -0 "$game" 2>/dev/null || { cp "$log" "$scratch/log"; vd_fail "the game ($way) stopped early"; }
  local before after peak
  before=$(cpu_ticks "$game")
  sleep "$seconds"
  after=$(cpu_ticks "$game")
  peak=$(peak_kb "$game")
  kill "$game"
  wait "$game" 2>/dev/null || true
  game=
  cpu=$(awk -v t="$((after - before))" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }')
  mb=$(awk -v kb="$peak" 'BEGIN { printf "%.1f", kb / 1024 }')
}

for way in auto gpu software; do
  : >"$scratch/$way.cpu"
  : >"$scratch/$way.mem"
  for run in $(seq "$runs"); do
    measure "$way" "$run"
    echo "$cpu" >>"$scratch/$way.cpu"
    echo "$mb" >>"$scratch/$way.mem"
    printf '%-9s run %d: %5.1f%% of one core, peak %5.1f MB\n' "$way" "$run" "$cpu" "$mb"
    sed "s/^/          the game said: /" "$scratch/$way-$run.log"
  done
  printf '%-9s median: %5.1f%% of one core, peak %5.1f MB\n' "$way" \
    "$(median <"$scratch/$way.cpu")" "$(median <"$scratch/$way.mem")"
done
