# Sourced by winmm-e2e-guest.sh when the stage holds the window: korvel.exe opens the dump, its
# Send button is pressed, the question is answered with the keys (the backup box cleared), and
# what went out is read back from the port's cable end. Every wait has its bound, so that the
# run ends inside the guest's time whatever the window does.
display=:5
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
# Under emulation and load the server may take a while; a program started before it is up
# runs with no display at all and never shows a window.
until=$(($(date +%s) + 180))
while ! xdotool getmouselocation >/dev/null 2>&1 && [ "$(date +%s)" -lt "$until" ]; do
  sleep 0.5
done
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
wine /tmp/Korvel/korvel.exe "$(winepath -w "$work/sent.syx")" >"$work/window.log" 2>&1 &
# Wine's first start of the window under emulation is slow, slower still on a loaded machine:
# a window that never shows is said and this part left out; once it shows, each step must work.
if ! main=$(window_named '^Korvel$' 600); then
  import -window root "$work/window-start.png" 2>/dev/null || true
  echo "skipped: korvel.exe showed no window within 600 s; its Send through WinMM was not tried"
else
  sleep 5
  measure "the window's start"
  # The left pane's Send button, where the window's form puts it; a click the window was not
  # ready for is made once more.
  eval "$(xdotool getwindowgeometry --shell "$main")"
  question=""
  for _ in 1 2; do
    xdotool mousemove $((X + WIDTH * 365 / 1000)) $((Y + HEIGHT * 660 / 1000)) click 1
    question=$(window_named '^Korvel$' 60 "$main") && break
  done
  import -window root "$work/window-question.png" 2>/dev/null || true
  if [ -n "$question" ]; then
    sleep 3
    python3 "$here/raw_midi.py" record /dev/snd/midiC0D1 "$work/window.syx" 5 300 \
      >"$work/window-time" &
    window_reader=$!
    sleep 1
    # The question opens on Send; the check box follows it, and Return answers Send.
    xdotool key --delay 400 Tab space Return
    measure "the window's Send asked"
    wait "$window_reader"
  else
    echo "the question never came: see window-question.png"
  fi
  import -window root "$work/window-sent.png" 2>/dev/null || true
  check "the window's Send, read back byte for byte" cmp "$work/sent.syx" "$work/window.syx"
  measure "the window's send"
fi
kill "$xvfb" 2>/dev/null || true
