# Sourced by the scripts that run the game in a real window: starts a virtual
# X display (Xvfb, Debian's xvfb) on $display, makes a scratch folder
# ($scratch), and on exit kills the game started as $game and the display and
# removes the scratch folder.
scratch=$(mktemp -d)
game=
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
sleep 1
