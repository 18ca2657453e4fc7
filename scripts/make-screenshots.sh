#!/usr/bin/env bash
# The README's pictures, made by the program itself from fresh stores in a
# scratch folder, headless, with fixed seeds, so the same program always
# makes the same bytes.
#   scripts/make-screenshots.sh [PROGRAM] [FOLDER]
# writes the pictures into FOLDER (default docs/screenshots, replacing the
# committed ones);
#   scripts/make-screenshots.sh --check [PROGRAM] [FOLDER]
# makes them in a scratch folder instead and fails, naming each one, when any
# differs from the one in FOLDER: a change that moves a pixel on one of these
# screens must come with its new picture.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
program=${1:-$here/../build/app/multiplyjump}
folder=${2:-$here/../docs/screenshots}
[ -x "$program" ] || { echo "make-screenshots: no program at $program" >&2; exit 1; }
[ -d "$folder" ] || { echo "make-screenshots: no folder $folder" >&2; exit 1; }
folder=$(cd "$folder" && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
out="$folder"
[ "$check" = 1 ] && out="$scratch/out" && mkdir "$out"

# shoot STORE ARG...: one headless run on the scratch store STORE; every
# message it prints fails the script, since a picture made past a warning
# may not show what it should. The pictures are of the English texts,
# whatever language the machine that makes them speaks.
shoot() {
  local store="$1"
  shift
  if ! env -u MJ_FONT_DIR LC_ALL=C HOME="$scratch/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
      "$program" --headless --prefs "$scratch/$store.sqlite" "$@" >"$scratch/run.out" 2>"$scratch/run.err" ||
      grep -qvx 'multiplyjump: Normal Ad Plays' "$scratch/run.err"; then
    echo "make-screenshots: the run $* failed:" >&2
    cat "$scratch/run.err" >&2
    exit 1
  fi
}
mkdir "$scratch/home"

# The tutorial's first page greets a fresh store; its button (640,328)
# turns the three pages, after which the title is clear.
tutorial="--tap 2:640,328 --tap 3:640,328 --tap 4:640,328"
shoot tutorial --seed 1 --frames 2 --screenshot "2:$out/tutorial.png"
# shellcheck disable=SC2086
shoot title --seed 1 --frames 5 $tutorial --screenshot "5:$out/title.png"
shoot title --seed 1 --screen "1) SelectQuestions" --frames 2 --screenshot "2:$out/select-tables.png"
# START (842,553) with no table switched on.
shoot title --seed 1 --screen "1) SelectQuestions" --frames 3 --tap 2:842,553 \
  --screenshot "3:$out/select-popup.png"
shoot title --seed 5 --screen "2) Scene1" --tables 7 --frames 2 --screenshot "2:$out/game.png"
# The pause button (294,53) beside the coins.
shoot paused --seed 1 --screen "2) Scene1" --tables 3,7 --frames 130 --tap 100:294,53 \
  --screenshot "130:$out/paused.png"
# The autoplayer's first game shows its results panel in frame 2615; the
# report card (button at 1185,645) then shows that game's record. A tap lands
# in the frame it is given, so the card is shot the frame before its Reset
# (556,558) is pressed, and the question two frames after.
shoot results --seed 1 --screen "2) Scene1" --tables 3,7 --autoplay 0.8 --frames 2615 \
  --screenshot "2615:$out/results.png"
# shellcheck disable=SC2086
shoot results --seed 1 --frames 9 $tutorial --tap 5:1185,645 --tap 7:556,558 \
  --screenshot "6:$out/report-card.png" --screenshot "9:$out/reset-report-card.png"
# The same record's page of facts, the tutorial closed by the run above: the
# card, its Facts button (738,558), then the square of 3 x 2 (348,226),
# whose line and mix-ups show under the legend. Its one mix-up keeps the
# picture the same however fast the run: mix-ups met as often are told
# apart by their wall times, milliseconds apart here.
shoot results --seed 1 --frames 7 --tap 2:1185,645 --tap 4:738,558 --tap 6:348,226 \
  --screenshot "7:$out/heat-map.png"
shoot title --seed 1 --frames 90 --screenshot "90:$out/banner.png"
# The advert the autoplayer meets after its first game, begun on the title.
shoot advert --seed 2 --tables 3,7 --autoplay 0.8 --frames 3100 --screenshot "3100:$out/advert.png"

# Two pictures of one moment would mean a shot that missed its frame.
if cmp -s "$out/report-card.png" "$out/reset-report-card.png"; then
  echo "make-screenshots: the report card and its reset question are the same picture" >&2
  exit 1
fi
made=(tutorial title select-tables select-popup game paused results report-card reset-report-card heat-map banner
  advert)
if [ "$check" = 0 ]; then
  echo "make-screenshots: wrote ${#made[@]} pictures into $folder"
  exit 0
fi
stale=()
for name in "${made[@]}"; do
  cmp -s "$out/$name.png" "$folder/$name.png" || stale+=("$name.png")
done
# A picture in the folder that the script no longer makes is stale too.
for committed in "$folder"/*.png; do
  name=$(basename "$committed" .png)
  [[ " ${made[*]} " == *" $name "* ]] || stale+=("$name.png (no longer made)")
done
if [ "${#stale[@]}" -ne 0 ]; then
  echo "make-screenshots: these pictures in $folder are not what the program draws today:" >&2
  printf '  %s\n' "${stale[@]}" >&2
  echo "make them again with: scripts/make-screenshots.sh" >&2
  exit 1
fi
echo "make-screenshots: all ${#made[@]} pictures in $folder match what the program draws"
