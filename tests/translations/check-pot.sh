#!/usr/bin/env bash
# The translators' template holds the texts of every screen: it is made with
# scripts/make-pot.sh in a scratch folder, and the known texts below must be
# in it, the ones with numbers filled in marked c-format (so that msgfmt -c
# holds a translation to the same placeholders) and the others not.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
if ! command -v xgettext >/dev/null; then
  echo "check-pot: skipped: xgettext not found (Debian's package gettext)"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$root/scripts/make-pot.sh" "$scratch/multiplyjump.pot"

# One line a message: "c-format" or "plain", a tab, its id as the template
# spells it (escapes kept), the pieces of a long or many-line id joined.
awk '
  function flush() { if (inId) print (flags ~ /(^|[ ,])c-format/ ? "c-format" : "plain") "\t" id; inId = 0; flags = "" }
  /^#,/ { flags = $0; next }
  /^msgid "/ { id = substr($0, 8, length($0) - 8); inId = 1; next }
  /^"/ && inId { id = id substr($0, 2, length($0) - 2); next }
  /^msgstr/ { flush() }
' "$scratch/multiplyjump.pot" | grep -v $'\t$' >"$scratch/found"

# screen, kind, text (tab-separated).
expected=$(cat <<'TEXTS'
tutorial	plain	Butt the right answer!
tutorial	plain	Coins and bombs
tutorial	plain	Watch out for zombies!
tutorial	plain	Next
tutorial	plain	Let's go!
title	plain	MultiplyJump
title	plain	Times tables 1 to 12
title	plain	Play
title	plain	Your saved progress
title	plain	Progress is not being saved this time: coins, levels and scores will be lost when the game closes.
title	c-format	The saved progress could not be used, so the game starts afresh; the old file was moved to %s.
title	c-format	%s The old saved progress was moved to %s.
report card	plain	Report card
report card	c-format	Total Questions: %s
report card	plain	Reset
report card	plain	Are you sure?
report card	plain	Start the report card again from 0?
report card	plain	Keep
report card	plain	Facts
facts	plain	Times table facts
facts	plain	Tables
facts	plain	Not asked yet
facts	plain	Learning
facts	plain	Right but slow
facts	plain	Fluent
facts	plain	Fading
facts	plain	Press a square to see how that fact is going.
facts	c-format	%s × %s: not asked yet
facts	c-format	%s right first time
facts	plain	Mix-ups, last 30 days
facts	c-format	Mix-ups of %s × %s
facts	plain	One step off
facts	plain	Farther off
facts	plain	No mix-ups yet.
facts	c-format	%s for %s × %s, %s
facts	c-format	%s × %s = %s, %s
facts	c-format	and %s more
facts	plain	once
facts	plain	twice
facts	c-format	%s times
title	plain	This progress was saved by a newer version of the game, so it is played here without being saved.
parents	plain	For grown-ups
parents	c-format	%s + %s = ?
parents	plain	Del
parents	plain	OK
parents	plain	For parents
parents	plain	Adverts: on
parents	plain	Adverts: off
parents	plain	No repeats: on
parents	plain	No repeats: off
parents	plain	Calm play: on
parents	plain	Calm play: off
parents	plain	Game length: 10, 15 or 20
parents	c-format	Game length: %s
parents	plain	Change
parents	plain	Save a report
parents	plain	Saves the record as a spreadsheet and a picture.
parents	c-format	Report saved in %s:\n%s\n%s
parents	c-format	Report not saved: %s
parents	plain	Reports are not saved while the game plays itself.
parents	plain	Reports cannot be saved here.
table selection	plain	Choose your times tables
table selection	plain	SELECT ALL TABLES
table selection	plain	DESELECT ALL TABLES
table selection	plain	START
table selection	plain	Oops!
table selection	plain	Pick at least one times table to play!
table selection	plain	Sets
table selection	plain	Practise my tricky ones
table selection	plain	Pick a set
table selection	plain	2, 5 and 10
table selection	plain	Doubles: 2, 4, 8
table selection	plain	3, 6, 9
table selection	plain	Square numbers
table selection	plain	Turn-arounds
table selection	plain	Pick your times tables first!
game	plain	2 × is always even, 5 × ends in 5 or 0, 10 × ends in 0
game	plain	2 × is double, 4 × is double 2 ×, 8 × is double 4 ×
game	plain	6 × is double 3 ×; 9 × is 10 × take away 1 ×
game	plain	A square number is a number times itself: 7 × 7 = 49
game	plain	3 × 7 is the same as 7 × 3: learn one, know both!
game	plain	Level
game	c-format	/ %s
game	c-format	%s × %s = %s
pause	plain	Paused
pause	plain	Resume
pause	plain	Leave game
results	plain	Well done!
results	plain	Play again
results	plain	New tables
results	plain	Table
results	plain	Correct
results	plain	Asked
results	plain	Score
results	c-format	%sX:
results	c-format	%s/ 
results	c-format	%s = 
results	c-format	%s%%
results	plain	-
results	c-format	You know %s × %s now!
results	c-format	Your best %s times table yet!
results	c-format	%s × %s is getting easier!
results	c-format	Next time, try %s × %s again.
results	plain	Every game makes your tables stronger!
advert	plain	Advert
advert	plain	Every right answer drops a gold coin. Ten coins buy a bomb!
advert	plain	3~x~4 is the same as 4~x~3. Learn one, get one free!
screenshot notice	c-format	Screenshot saved: %s\nin %s
screenshot notice	c-format	Screenshot not saved: %s
report picture	c-format	MultiplyJump report card, %s
TEXTS
)

failed=0
checked=0
screens=()
while IFS=$'\t' read -r screen kind text; do
  checked=$((checked + 1))
  [[ " ${screens[*]:-} " == *" $screen "* ]] || screens+=("$screen")
  if ! grep -qxF -- "$kind"$'\t'"$text" "$scratch/found"; then
    if grep -qxF -- "$text" <(cut -f2- "$scratch/found"); then
      echo "check-pot: $screen: \"$text\" is in the template, but not as $kind" >&2
    else
      echo "check-pot: $screen: \"$text\" is not in the template" >&2
    fi
    failed=1
  fi
done <<<"$expected"
[ "$failed" = 0 ] || exit 1
echo "check-pot: the template's $(wc -l <"$scratch/found") texts hold all $checked known texts of ${#screens[@]} screens and notices, numbers as c-format placeholders"
