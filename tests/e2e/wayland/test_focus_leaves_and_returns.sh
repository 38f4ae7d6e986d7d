#!/usr/bin/env bash
# Full screen on a Wayland output stays full screen when the keyboard focus
# goes to another window and comes back (under XWayland, SDL used to minimise
# the window for good as it lost the focus, leaving an 800 x 600 window).
# Another X client (xlogo) takes the focus; weston's window switcher
# (Super+Tab) gives it back to the demo, whose Escape then ends it.
source "$(dirname "$0")/lib.sh"
start_weston 1920x1080 1

# focused: the X window that has the focus under XWayland.
focused() { DISPLAY=$XWAYLAND xdotool getwindowfocus 2>/dev/null || true; }
# demo_size: the demo's X window, "WIDTHxHEIGHT state".
demo_size() {
  DISPLAY=$XWAYLAND xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} /Map State:/{s=$3} END{print w "x" h " " s}'
}

for session in native xwayland; do
  start_demo_in "$session" --from 12
  wait_picture "$ARTIFACTS/$session-before.png"
  if [[ $session == xwayland ]]; then
    demo=$(DISPLAY=$XWAYLAND xdotool search --name '^Palovire Demo$' | head -1)
    [[ $(focused) == "$demo" ]] || fail "$session: the demo did not have the focus"
  fi
  DISPLAY=$XWAYLAND xlogo -geometry 200x200+0+0 2>/dev/null &
  logo=$!
  pids+=("$logo")
  if [[ $session == xwayland ]]; then
    for _ in $(seq 50); do
      [[ -n $(focused) && $(focused) != "$demo" ]] && break
      sleep 0.1
    done
    [[ $(focused) != "$demo" ]] || fail "$session: xlogo did not take the focus"
    sleep 1 # what SDL does on losing the focus has happened by now
    [[ $(demo_size "$demo") == "1920x1080 IsViewable" ]] ||
      fail "$session: without the focus the demo's window is $(demo_size "$demo")"
  else
    sleep 2
  fi
  # weston's window switcher, as a person would bring the demo back.
  key super+Tab
  sleep 1
  if [[ $session == xwayland ]]; then
    [[ $(focused) == "$demo" ]] || fail "$session: Super+Tab did not give the focus back"
    [[ $(demo_size "$demo") == "1920x1080 IsViewable" ]] ||
      fail "$session: back in focus, the demo's window is $(demo_size "$demo")"
  fi
  png=$ARTIFACTS/$session-after.png
  wait_picture "$png"
  read -r _ x y w h _ inset _ outside <<<"$(picture "$png")"
  note "$session: after the focus went and came back, the picture is $w x $h at $x, $y; beside it $outside"
  [[ "$x $y $w $h $outside" == "240 0 1440 1080 0" ]] ||
    fail "$session: the picture is no longer full screen: $(picture "$png")"
  end_demo
  kill "$logo"
  wait "$logo" 2>/dev/null || true
done
