# Sourced by winmm-e2e-guest.sh when the stage holds the window: korvel.exe opens the dump, its
# Send button is pressed, the question is answered with the keys (the backup box cleared), and
# what went out is read back from the port's cable end. Every wait has its bound, so that a
# window that never comes fails this part and the run still ends inside the guest's time.
display=:5
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.2; done
# Waits up to SECONDS for a visible window whose title matches and that is not EXCEPT, and
# prints its number.
window_named() {  # PATTERN SECONDS [EXCEPT]
  local found until=$(($(date +%s) + $2))
  # Bounded by the clock: under emulation each look itself takes a while.
  while [ "$(date +%s)" -lt "$until" ]; do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
    [ -n "$found" ] && [ "$found" != "${3:-}" ] && { echo "$found"; return 0; }
    sleep 0.5
  done
  return 1
}
python3 "$here/raw_midi.py" record /dev/snd/midiC0D1 "$work/window.syx" 5 900 >"$work/window-time" &
window_reader=$!
wine /tmp/Korvel/korvel.exe "$(winepath -w "$work/sent.syx")" >"$work/window.log" 2>&1 &
question=""
if main=$(window_named '^Korvel$' 300); then
  sleep 5
  measure "the window's start"
  # The left pane's Send button, where the window's form puts it; a click the window was not
  # ready for is made once more.
  eval "$(xdotool getwindowgeometry --shell "$main")"
  for _ in 1 2; do
    xdotool mousemove $((X + WIDTH * 365 / 1000)) $((Y + HEIGHT * 660 / 1000)) click 1
    question=$(window_named '^Korvel$' 60 "$main") && break
  done
fi
import -window root "$work/window-question.png" 2>/dev/null || true
if [ -n "$question" ]; then
  sleep 3
  # The question opens on Send; the check box follows it, and Return answers Send.
  xdotool key --delay 400 Tab space Return
  measure "the window's Send asked"
  wait "$window_reader"
else
  echo "the window or its question never came: see window-question.png and window.log"
  kill "$window_reader" 2>/dev/null
  wait "$window_reader" 2>/dev/null
fi
import -window root "$work/window-sent.png" 2>/dev/null || true
check "the window's Send, read back byte for byte" cmp "$work/sent.syx" "$work/window.syx"
measure "the window's send"
kill "$xvfb" 2>/dev/null || true
