#!/usr/bin/env bash
# F12 in a real window: the game on a virtual X display (Xvfb) with a
# scratch home, F12 pressed twice in a row with xdotool; two PNGs must appear
# in the scratch home's pictures folder (the second with -2 when both fall in
# the same second), no hidden file may stay behind, and the notice must show
# over the window (read back with ImageMagick's import, when installed).
#   scripts/try-screenshot-key.sh [PROGRAM]
# Needs Xvfb (Debian's xvfb) and xdotool.
set -euo pipefail
program=${1:-build/app/multiplyjump}
display=:${MJ_XVFB_DISPLAY:-59}
# shellcheck source=scripts/virtual-display.sh
. "$(dirname "$0")/virtual-display.sh"
fail() {
  echo "try-screenshot-key: $*" >&2
  echo "--- the game's log:" >&2
  cat "$scratch/log" >&2 || true
  exit 1
}
mkdir -p "$scratch/home/.config"
printf 'XDG_PICTURES_DIR="$HOME/Bilder"\n' >"$scratch/home/.config/user-dirs.dirs"
env -u SDL_VIDEODRIVER -u XDG_CONFIG_HOME DISPLAY="$display" SDL_AUDIODRIVER=dummy HOME="$scratch/home" \
  "$program" --prefs "$scratch/progress.sqlite" >/dev/null 2>"$scratch/log" &
game=$!
window=
for _ in $(seq 50); do
  window=$(DISPLAY=$display xdotool search --name MultiplyJump 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window appeared"
sleep 1.5
# Without a window manager the window may never get the focus by itself.
DISPLAY=$display xdotool windowfocus --sync "$window"
# The notice's spot: centred, just inside the top of the box near the top.
eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$window")"
spotX=$((X + WIDTH / 2)) spotY=$((Y + HEIGHT * 28 / 720))
pixel() { DISPLAY=$display import -window root -crop "1x1+$spotX+$spotY" txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}'; }
dark() { local c=$1; [ $((16#${c:1:2})) -lt 80 ] && [ $((16#${c:3:2})) -lt 80 ] && [ $((16#${c:5:2})) -lt 90 ]; }
haveImport=0
command -v import >/dev/null 2>&1 && haveImport=1
if [ "$haveImport" = 1 ] && dark "$(pixel)"; then fail "the notice's spot is dark before any notice"; fi
DISPLAY=$display xdotool key F12
sleep 0.2
DISPLAY=$display xdotool key F12
sleep 0.5
if [ "$haveImport" = 1 ]; then
  shown=$(pixel)
  dark "$shown" || fail "no notice over the window (pixel $shown at $spotX,$spotY)"
fi
folder="$scratch/home/Bilder"
mapfile -t shots < <(cd "$folder" 2>/dev/null && ls -A)
[ "${#shots[@]}" = 2 ] || fail "expected two files in ~/Bilder, found: ${shots[*]:-none}"
for shot in "${shots[@]}"; do
  [[ $shot =~ ^multiplyjump-[0-9]{8}-[0-9]{6}(-2)?\.png$ ]] || fail "unexpected file $shot"
  [ "$(head -c 8 "$folder/$shot" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$shot is not a PNG"
done
if [ "${shots[0]%-2.png}" = "${shots[1]%.png}" ] || [ "${shots[1]%-2.png}" = "${shots[0]%.png}" ]; then
  echo "try-screenshot-key: two screenshots in the same second: ${shots[*]}"
else
  echo "try-screenshot-key: two screenshots a second apart: ${shots[*]}"
fi
grep -q "screenshot saved: $folder/" "$scratch/log" || fail "no log line with the full path"
echo "try-screenshot-key: the notice showed over the window; the log says:"
grep "screenshot" "$scratch/log"
