# shellcheck shell=bash
# Sourced by the scripts that run the game in a real window: starts a virtual
# X display (Xvfb, Debian's xvfb) on a display number Xvfb finds free itself
# and sets $display to it, makes a scratch folder ($scratch), and on exit
# kills the game started as $game and the display and removes the scratch
# folder. vd_fail ends the script with a message, says so when the display
# is gone, and shows the game's log ($scratch/log) and Xvfb's; vd_alive
# fails once the display is gone.
vd_who=${0##*/}
vd_who=${vd_who%.sh}
scratch=$(mktemp -d)
game=
xvfb=
display=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
vd_fail() {
  echo "$vd_who: $*" >&2
  if [ -n "$display" ] && ! kill -0 "$xvfb" 2>/dev/null; then
    echo "$vd_who: the virtual display $display is gone (Xvfb, pid $xvfb, exited)" >&2
  fi
  if [ -s "$scratch/log" ]; then
    echo "--- the game's log:" >&2
    cat "$scratch/log" >&2
  fi
  if [ -s "$scratch/xvfb.log" ]; then
    echo "--- Xvfb's log:" >&2
    cat "$scratch/xvfb.log" >&2
  fi
  exit 1
}
# cpu_ticks PID: the user and system time of the process and all its threads
# so far, in clock ticks (fields 14 and 15 of /proc/PID/stat, counted after
# the command name, which may hold spaces), for the measuring scripts.
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
vd_alive() {
  kill -0 "$xvfb" 2>/dev/null || vd_fail "stopped: the X server went away during the run"
}
command -v Xvfb >/dev/null 2>&1 || vd_fail "Xvfb is not installed (Debian's xvfb)"
# A fixed display number would let another X server that already has it
# answer in our place. With -displayfd Xvfb takes the first free number and
# writes it to fd 3 only once it accepts connections there: a number read
# from that fd is one this Xvfb holds, and no other server can answer on it.
: >"$scratch/display-number"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$scratch/display-number" >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
vd_number=
for ((vd_try = 0; vd_try < 100; vd_try++)); do
  # read succeeds only on a whole line: Xvfb may be halfway through writing.
  if IFS= read -r vd_number <"$scratch/display-number" && [[ $vd_number =~ ^[0-9]+$ ]]; then break; fi
  vd_number=
  kill -0 "$xvfb" 2>/dev/null || vd_fail "Xvfb exited before it took a display"
  sleep 0.1
done
[ -n "$vd_number" ] || vd_fail "Xvfb (pid $xvfb) did not say within 10 s which display it took"
# And the server on that number's socket is the one we started, running as
# us (Xvfb -displayfd writes no lock file to look at instead).
[ "$(stat -c %u "/proc/$xvfb")" = "$(id -u)" ] || vd_fail "Xvfb on :$vd_number does not run as us"
vd_ours=no
for vd_inode in $(awk -v p="/tmp/.X11-unix/X$vd_number" '$6 == "01" && ($8 == p || $8 == "@" p) {print $7}' /proc/net/unix); do
  for vd_fd in "/proc/$xvfb/fd/"*; do
    [ "$(readlink "$vd_fd" 2>/dev/null)" = "socket:[$vd_inode]" ] && vd_ours=yes
  done
done
[ "$vd_ours" = yes ] || vd_fail "display :$vd_number is served by another X server"
display=:$vd_number
