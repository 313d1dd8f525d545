#!/usr/bin/env bash
# The guest's part of scripts/winmm-e2e.sh: korvel-cli.exe and korvel.exe under Wine against the
# ALSA sequencer's virtual MIDI ports through Wine's WinMM, each raw device the cable end of its
# port. Usage: winmm-e2e-guest.sh STAGE OUT_DIR DUMP_MAKER [CONTRACT_TESTS]
set -uo pipefail
stage=$1
out=$2
make_dump=$3
contract=${4:-}
here=$(dirname "$0")
work="$out/work"
mkdir -p "$work"
# The prefix was made on the host; Wine's WinMM speaks to the sequencer through winealsa.
export HOME="$out" WINEPREFIX="$out/prefix" WINEDEBUG=-all WINEARCH=win64 LANG=C.UTF-8 LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine maps programs that lie on a 9p share wrongly (the first call jumps into .data): they run
# from the guest's own memory.
cp -r "$stage" /tmp/Korvel
cli=/tmp/Korvel/korvel-cli.exe
. "$here/guest-checks.sh"
started=$(date +%s)
lap=$started
measure() {  # WHAT
  local now
  now=$(date +%s)
  echo "time: $1: $((now - lap)) s"
  lap=$now
}
# Waits until a program has subscribed to the sequencer port "VirMIDI 0-N" (a receive has
# opened it through WinMM), or until COUNT programs have, within five minutes by the clock.
wait_for_reader() {  # N [COUNT]
  local until=$(($(date +%s) + 300))
  while [ "$(date +%s)" -lt "$until" ]; do
    aconnect -l | grep -A3 "'VirMIDI 0-$1" | grep "Connecting To" |
      awk -F, -v count="${2:-1}" 'NF >= count {found = 1} END {exit !found}' && return 0
    sleep 0.25
  done
  return 1
}
# ALSA's library complains of the card the guest lacks; those lines are left out.
cli() {
  wine "$cli" "$@" 2> >(grep -v '^ALSA lib' >&2)
}

"$make_dump" "$work/sent.syx" 40 20
python3 "$here/raw_midi.py" alter "$work/sent.syx" "$work/altered.syx"
# One server for every program of the run: the first start is slow under emulation.
wineserver -p
measure "preparing"

cli ports >"$work/ports.txt" 2>&1
cat "$work/ports.txt"
check "korvel-cli.exe ports lists the virtual ports as Wine names them" \
  grep -q "VirMIDI 0-3" "$work/ports.txt"
measure "Wine's first start in the guest and ports"

cli receive "$work/received.syx" --port "VirMIDI 0-0" --idle 3000 --wait 600 >"$work/receive.log" 2>&1 &
receiver=$!
wait_for_reader 0
python3 "$here/raw_midi.py" paced "$work/sent.syx" /dev/snd/midiC0D0
wait "$receiver"
check "a dump written at cable pace in pieces arrives whole through receive" \
  cmp "$work/sent.syx" "$work/received.syx"
measure "receive"

python3 "$here/raw_midi.py" record /dev/snd/midiC0D1 "$work/readback.syx" 3 300 >"$work/send-time" &
reader=$!
cli send "$work/sent.syx" --port "VirMIDI 0-1" --pause 0 >"$work/send.log" 2>&1
wait "$reader"
check "send read back byte for byte" cmp "$work/sent.syx" "$work/readback.syx"
# The last message leaves at the end of the cable time of all the ones before it.
last=$(python3 -c "import sys; d = open(sys.argv[1], 'rb').read(); print(len(d) - (len(d) - d.rstrip(b'\xf7').rfind(b'\xf0')))" "$work/sent.syx")
cable=$(python3 -c "print('%.3f' % ($last * 0.00032))")
took=$(cat "$work/send-time")
echo "send: first to last byte $took s, the cable's time $cable s"
# Faster than the cable would overrun the W2's input; slower only takes longer, and the guest's
# emulated clock runs late under load, so that side has a wide bound.
check "paced at the cable's time: never faster, at most half as long again" \
  python3 -c "import sys; sys.exit(not 0.97 * $cable <= $took <= 1.5 * $cable)"
measure "send"

verify() {  # FILE PORT_NUMBER
  cli verify "$work/sent.syx" --port "VirMIDI 0-$2" --idle 3000 --wait 600 >"$work/verify.log" 2>&1 &
  local verifier=$!
  wait_for_reader "$2"
  python3 "$here/raw_midi.py" paced "$1" "/dev/snd/midiC0D$2"
  wait "$verifier"
}
verify "$work/sent.syx" 2
check "verify exits 0 on the dump as sent" test $? = 0
verify "$work/altered.syx" 2
check "verify exits 1 on one altered message" test $? = 1
check "  and names it" grep -q "differs" "$work/verify.log"
measure "verify, twice"

cli receive "$work/held.syx" --port "VirMIDI 0-3" --idle 3000 --wait 600 >"$work/held.log" 2>&1 &
holder=$!
wait_for_reader 3
# Windows' own drivers are exclusive (MMSYSERR_ALLOCATED: "PORT is in use by another program");
# Wine's WinMM lets a second program open the port too, and both hear what comes.
cli receive "$work/second.syx" --port "VirMIDI 0-3" --idle 3000 --wait 600 >"$work/second.log" 2>&1 &
second=$!
wait_for_reader 3 2
python3 "$here/raw_midi.py" paced "$work/sent.syx" /dev/snd/midiC0D3
wait "$holder"
wait "$second"
echo "a port held by another program: the second program said: $(cat "$work/second.log")"
if grep -q "is in use by another program" "$work/second.log"; then
  check "  which is the words for a port in use" true
else
  check "  Wine's WinMM opens it for both, and both receive the dump whole" \
    sh -c "cmp '$work/sent.syx' '$work/held.syx' && cmp '$work/sent.syx' '$work/second.syx'"
fi
measure "a port in use"

# The newest korvel-cli.exe running the command; Wine turns a SIGINT sent to it into Ctrl-C.
cli_pid() {  # COMMAND
  pgrep -n -f "korvel-cli.exe $1"
}
# A receive that ends while the driver holds a buffer half filled: a W2 that stops in the middle
# of a message, five times, since a close that goes wrong may go wrong only sometimes; Wine says
# when memory is freed twice or freed memory is used. (Ctrl-C is not used here: Wine's own
# turning of SIGINT into Ctrl-C now and then ends the process in a crash, whatever it runs.)
python3 -c "
import sys
data = open(sys.argv[1], 'rb').read()
whole = data[:data.index(0xF7) + 1]
open(sys.argv[2], 'wb').write(whole)
open(sys.argv[3], 'wb').write(whole + bytes([0xF0]) + bytes([0x11]) * 3000)
" "$work/sent.syx" "$work/whole.syx" "$work/half.syx"
cut_ok=0
heap_faults=0
rounds=5
for round in $(seq "$rounds"); do
  WINEDEBUG=-all,err+heap cli receive "$work/cut.syx" --port "VirMIDI 0-0" --idle 1500 --wait 600 \
    >"$work/cut.log" 2>&1 &
  receiver=$!
  wait_for_reader 0
  python3 "$here/raw_midi.py" paced "$work/half.syx" /dev/snd/midiC0D0
  wait "$receiver"
  code=$?
  grep -q "err:heap" "$work/cut.log" && heap_faults=$((heap_faults + 1))
  # A receive ends 0 or 1 by what its check found (the sequencer may hold back the unfinished
  # message); anything else is the program's end going wrong.
  if [ "$code" -le 1 ] && cmp -s -n "$(stat -c %s "$work/whole.syx")" "$work/whole.syx" "$work/cut.syx"; then
    cut_ok=$((cut_ok + 1))
  fi
  echo "round $round: exit $code; said: $(tail -n 2 "$work/cut.log" | tr '\n' ' ')"
  rm -f "$work/cut.syx"
done
check "a receive that ends in the middle of a message, $rounds times: each keeps what came and ends" \
  test "$cut_ok" = "$rounds"
check "  and no close frees memory wrongly" test "$heap_faults" = 0
measure "a receive ended in the middle of a message, $rounds times"

# The W2 sends a dump with a message cut off before the send replaces its memory: the backup is
# not whole, so nothing is sent. The W2's port is one for both ways, as a W2's cable pair is.
python3 -c "
import sys
data = open(sys.argv[1], 'rb').read()
second = data.index(0xF0, 1)
end = data.index(0xF7, second)
open(sys.argv[2], 'wb').write(data[:end - 4] + data[end + 1:])
" "$work/sent.syx" "$work/cut-dump.syx"
python3 "$here/raw_midi.py" record /dev/snd/midiC0D2 "$work/not-sent.syx" 5 300 >/dev/null &
reader=$!
cli send "$work/sent.syx" --port "VirMIDI 0-2" --backup-first "$work/before.syx" --idle 3000 \
  --wait 600 >"$work/backup-first.log" 2>&1 &
sender=$!
wait_for_reader 2
python3 "$here/raw_midi.py" paced "$work/cut-dump.syx" /dev/snd/midiC0D2
wait "$sender"
code=$?
wait "$reader"
echo "send --backup-first on a dump with a message cut off: exit $code; said: $(cat "$work/backup-first.log")"
# Wine's WinMM reads the ALSA sequencer, which drops a SysEx message a new F0 cuts short
# before any client sees it (scripts/alsa-e2e-guest.sh): then the backup is all the rest.
if [ "$code" = 1 ]; then
  check "send --backup-first after a dump with a message cut off sends nothing" \
    test ! -s "$work/not-sent.syx"
else
  check "a message cut off never reached korvel-cli.exe: the backup is all the rest" \
    python3 "$here/raw_midi.py" rest "$work/cut-dump.syx" "$work/before.syx"
fi
measure "a send whose backup has a message cut off"

# The contract the sessions rely on, through WinMM: its own ports are none, so the loop of the
# sequencer's Midi Through port carries the messages out and back.
if [ -n "$contract" ]; then
  # Each list numbers its ports: the loop is named without the number. The lists end their
  # lines as Windows does.
  loop=$(tr -d '\r' <"$work/ports.txt" | sed -n 's/^ *[0-9]*  \(Midi Through.*\) [0-9]*$/\1/p' | head -n 1)
  # The suite's verdict is read from what it prints: a Wine program may crash in its own
  # clean-up after main has returned.
  env KORVEL_SYSTEM_CONTRACT="Windows MultiMedia" KORVEL_CONTRACT_LOOP="$loop" \
    wine "$contract" --gtest_brief=1 >"$work/contract.log" 2>&1
  cat "$work/contract.log"
  check "the MIDI system contract on WinMM (loop: $loop)" \
    sh -c "grep -q '^\[  PASSED  \]' '$work/contract.log' && ! grep -q '^\[  FAILED  \]' '$work/contract.log'"
  measure "the MIDI system contract"
fi

if [ -f /tmp/Korvel/korvel.exe ]; then
  . "$here/winmm-e2e-window.sh"
fi

wineserver -k
echo "$passed passed, $failed failed in $(($(date +%s) - started)) s"
[ "$failed" = 0 ]
