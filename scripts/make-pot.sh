#!/usr/bin/env bash
# The translators' template: every text the game shows, taken from the
# sources by the names the code looks them up with (engine/core/Translate.h).
#   scripts/make-pot.sh OUTPUT [VERSION]
# The build's "pot" target writes build/po/multiplyjump.pot with it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out=$1
version=${2:-}
command -v xgettext >/dev/null || { echo "make-pot: xgettext not found (Debian's package gettext)" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
out="$(cd "$(dirname "$out")" && pwd)/$(basename "$out")"
cd "$root"
# Sorted, so the same sources always give the same template; only the
# default keywords are switched off, so gettext() itself is never used.
find app engine game \( -name '*.cpp' -o -name '*.h' \) -print | LC_ALL=C sort |
  xgettext --files-from=- --language=C++ --from-code=UTF-8 --no-wrap \
    --keyword= --keyword=tr --keyword=trLater --keyword=trFormat --flag=trFormat:1:c-format \
    --add-comments=TRANSLATORS: --package-name=multiplyjump ${version:+--package-version="$version"} \
    --output="$out"
