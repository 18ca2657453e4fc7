#!/usr/bin/env bash
# F12 in a real window: the game on a virtual X display (Xvfb) with a
# scratch home, F12 pressed twice in a row with xdotool; two PNGs must appear
# in the scratch home's pictures folder (the second with -2 when both fall in
# the same second), no hidden file may stay behind, and the notice must show
# over the window and go again. The notice is never in the game's own
# pictures, so it is read back from the X server's screen with xwd.
#   scripts/try-screenshot-key.sh [PROGRAM]
# Needs Xvfb (Debian's xvfb), xdotool and xwd (x11-apps).
set -euo pipefail
program=${1:-build/app/multiplyjump}
for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "try-screenshot-key: $tool is not installed (Debian's xvfb, xdotool, x11-apps)" >&2
    exit 1
  }
done
# shellcheck source=scripts/virtual-display.sh
. "$(dirname "$0")/virtual-display.sh"
fail() { vd_fail "$@"; }
xdo() { DISPLAY=$display xdotool "$@" || fail "xdotool $1 failed"; }

# The colour at X,Y of the X server's screen as #RRGGBB. xwd writes a header
# of big-endian 32-bit fields (its own size first), then 12-byte colormap
# entries (pixel, then red, green and blue of 16 bits), then rows of pixels in
# the byte order the header names. On a TrueColor screen the masks give the
# colour; on a DirectColor one (Xvfb's at depth 24) each masked field picks
# that channel from the colormap.
screen_pixel() {
  local x=$1 y=$2 dump=$scratch/screen.xwd
  vd_alive
  DISPLAY=$display xwd -root -silent -out "$dump" 2>"$scratch/xwd.log" ||
    fail "xwd could not read the screen of $display: $(cat "$scratch/xwd.log")"
  local -a h
  read -r -a h < <(od -An -v -N100 -tu4 --endian=big "$dump" | tr '\n' ' ')
  [ "${#h[@]}" = 25 ] || fail "xwd wrote no whole header"
  local size=${h[0]} width=${h[4]} height=${h[5]} order=${h[7]} bpp=${h[11]} line=${h[12]} colours=${h[19]}
  [ "${h[1]}" = 7 ] && [ "${h[2]}" = 2 ] || fail "xwd wrote version ${h[1]}, format ${h[2]}, not 7 and 2 (ZPixmap)"
  [ "${h[13]}" = 4 ] || [ "${h[13]}" = 5 ] || fail "the screen is neither TrueColor nor DirectColor (class ${h[13]})"
  [ "$bpp" = 24 ] || [ "$bpp" = 32 ] || fail "the screen has $bpp bits a pixel, not 24 or 32"
  ((h[14] > 0 && h[15] > 0 && h[16] > 0)) || fail "xwd gave an empty colour mask"
  ((x >= 0 && x < width && y >= 0 && y < height)) || fail "$x,$y is off the ${width}x$height screen"
  local -a b map=()
  read -r -a b < <(od -An -v -j $((size + colours * 12 + y * line + x * bpp / 8)) -N $((bpp / 8)) -tu1 "$dump")
  [ "${#b[@]}" = $((bpp / 8)) ] || fail "xwd's dump ends before $x,$y"
  # Six 16-bit numbers an entry: the pixel's two halves, red, green, blue, flags.
  if [ "${h[13]}" = 5 ]; then
    read -r -a map < <(od -An -v -j "$size" -N $((colours * 12)) -tu2 --endian=big "$dump" | tr '\n' ' ')
  fi
  local value=0 i mask shift bits field out='#'
  for ((i = 0; i < ${#b[@]}; i++)); do
    if [ "$order" = 0 ]; then value=$((value | b[i] << 8 * i)); else value=$((value << 8 | b[i])); fi
  done
  for i in 0 1 2; do
    mask=${h[14 + i]} shift=0 bits=0
    while (((mask >> shift & 1) == 0)); do shift=$((shift + 1)); done
    while (((mask >> (shift + bits) & 1) == 1)); do bits=$((bits + 1)); done
    field=$(((value & mask) >> shift))
    if [ "${h[13]}" = 4 ]; then
      out+=$(printf '%02X' $((field * 255 / ((1 << bits) - 1))))
    else
      ((field < colours && ((map[6 * field] << 16 | map[6 * field + 1]) & mask) == (value & mask))) ||
        fail "xwd's colormap has no entry for pixel $value"
      out+=$(printf '%02X' $((map[6 * field + 2 + i] >> 8)))
    fi
  done
  echo "$out"
}
dark() { local c=$1; [ $((16#${c:1:2})) -lt 80 ] && [ $((16#${c:3:2})) -lt 80 ] && [ $((16#${c:5:2})) -lt 90 ]; }
# Polls the notice's spot until it is dark (WANT=1) or light (WANT=0), for up
# to ten seconds; the colour last read is left in $spot.
await_spot() {
  local want=$1 try is
  for ((try = 0; try < 100; try++)); do
    # A failure inside has said why; only this shell can end the script.
    spot=$(screen_pixel "$spotX" "$spotY") || exit 1
    if dark "$spot"; then is=1; else is=0; fi
    [ "$is" = "$want" ] && return 0
    sleep 0.1
  done
  return 1
}

mkdir -p "$scratch/home/.config"
printf 'XDG_PICTURES_DIR="$HOME/Bilder"\n' >"$scratch/home/.config/user-dirs.dirs"
env -u SDL_VIDEODRIVER -u XDG_CONFIG_HOME DISPLAY="$display" SDL_AUDIODRIVER=dummy HOME="$scratch/home" \
  "$program" --prefs "$scratch/progress.sqlite" >/dev/null 2>"$scratch/log" &
game=$!
window=
for _ in $(seq 100); do
  vd_alive
  kill -0 "$game" 2>/dev/null || fail "the game exited before its window appeared"
  window=$(DISPLAY=$display xdotool search --onlyvisible --name MultiplyJump 2>/dev/null | head -1) || true
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window appeared on $display within 10 s"
# Without a window manager the window may never get the focus by itself.
xdo windowfocus --sync "$window"
# The notice's spot: centred, just inside the top of the box near the top.
geometry=$(xdo getwindowgeometry --shell "$window") || exit 1
eval "$geometry"
spotX=$((X + WIDTH / 2)) spotY=$((Y + HEIGHT * 28 / 720))
# The title screen is light there; until it is drawn the window is black.
await_spot 0 || fail "the notice's spot is still dark (pixel $spot at $spotX,$spotY) before any notice"
before=$spot
xdo key F12
sleep 0.2
xdo key F12
await_spot 1 || fail "no notice over the window (pixel $spot at $spotX,$spotY, $before before F12)"
shown=$spot
folder="$scratch/home/Bilder"
for _ in $(seq 100); do
  [ "$(grep -c "screenshot saved: " "$scratch/log")" -ge 2 ] && break
  kill -0 "$game" 2>/dev/null || fail "the game exited after F12"
  sleep 0.1
done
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
await_spot 0 || fail "the notice stayed over the window (pixel $spot at $spotX,$spotY)"
echo "try-screenshot-key: the notice showed over the window on $display (pixel $shown at $spotX,$spotY," \
  "$before before F12) and went again; the log says:"
grep "screenshot" "$scratch/log"
