#!/usr/bin/env bash
# public-headers.sh ROOT CXX [FLAG...] -- [PRIVATE_HEADER...]
#
# Whoever includes a public engine header must not be handed Box2D, SDL or
# SQLite with it: those stay behind the engine (SDL behind engine/sdl/, whose
# headers are SDL's face by design). A public header is every .h under
# engine/ except engine/sdl/ and the private ones named after "--" (paths
# from ROOT), which only their own .cpp files include.
#
# The compiler's -M lists each header's dependencies, system ones included
# (the libraries live in /usr/include); -H gives the chain that brought an
# offender in, printed from the header down.
set -uo pipefail
root=$1 cxx=$2
shift 2
flags=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do flags+=("$1"); shift; done
[ $# -gt 0 ] && shift
declare -A private=()
for p in "$@"; do private[$p]=1; done

offends() { [[ $1 == */box2d/* || $1 == */SDL2/* || $1 == */sqlite3.h || $1 == sqlite3.h ]]; }

cd "$root" || exit 2
checked=0 failed=0
while IFS= read -r header; do
  [ -n "${private[$header]:-}" ] && continue
  checked=$((checked + 1))
  deps=$(mktemp) tree=$(mktemp)
  if ! "$cxx" "${flags[@]}" -x c++ -M -H "$header" >"$deps" 2>"$tree"; then
    echo "FAIL $header: the compiler could not read it:"
    grep -v '^\.' "$tree" | sed 's/^/    /'
    failed=$((failed + 1))
    rm -f "$deps" "$tree"
    continue
  fi
  bad=()
  for dep in $(sed 's/\\$//' "$deps" | tr ' ' '\n' | grep -v ':$' | grep .); do
    offends "$dep" && bad+=("$dep")
  done
  if [ ${#bad[@]} -gt 0 ]; then
    failed=$((failed + 1))
    echo "FAIL $header brings in ${#bad[@]} header(s) of Box2D, SDL or SQLite; the first of each chain:"
    # Each line of -H is "<depth dots> <path>": keep the path at every depth,
    # and print the chain down to every offender whose includer is clean.
    awk -v top="$header" '
      function bad(p) { return p ~ /\/box2d\// || p ~ /\/SDL2\// || p ~ /sqlite3\.h$/ }
      /^\.+ / {
        depth = length($1); path = $2; at[depth] = path
        if (bad(path) && !(depth > 1 && bad(at[depth - 1]))) {
          chain = top
          for (d = 1; d <= depth; d++) chain = chain " -> " at[d]
          print "    " chain
        }
      }' "$tree"
  fi
  rm -f "$deps" "$tree"
done < <(find engine -name '*.h' -not -path 'engine/sdl/*' | sort)

if [ "$checked" -eq 0 ]; then
  echo "FAIL no public engine headers found under $root/engine"
  exit 1
fi
echo "checked $checked public engine headers (private: $#): $failed bring in Box2D, SDL or SQLite"
[ "$failed" -eq 0 ]
