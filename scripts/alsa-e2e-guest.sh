#!/usr/bin/env bash
# The guest's part of scripts/alsa-e2e.sh: korvel-cli against the ALSA sequencer's virtual MIDI
# ports, each raw device the cable end of its port. Usage: alsa-e2e-guest.sh BUILD_DIR OUT_DIR
set -uo pipefail
build=$1
out=$2
cli="$build/cli/korvel-cli"
# The machine's root is read-only here; the shared result folder is where files go.
export HOME="$out" TMPDIR="$out"
work="$out/work"
mkdir -p "$work"
. "$(dirname "$0")/guest-checks.sh"
paced() {
  python3 "$(dirname "$0")/raw_midi.py" paced "$1" "$2"
}
# Waits until korvel-cli's own port is listed by ALSA.
wait_for_client() {
  for _ in $(seq 200); do
    aconnect -o | grep -q "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Waits until korvel-cli has its port and has had a moment to subscribe it: under emulation on a
# busy machine its start once took longer than a fixed pause, and the first messages were sent
# before it listened.
wait_for_listener() {
  wait_for_client korvel-cli && sleep 0.5
}
# Waits until process $1 has the raw device $2 open.
wait_for_device() {
  for _ in $(seq 200); do
    ls -l "/proc/$1/fd" 2>/dev/null | grep -q "$2" && return 0
    sleep 0.1
  done
  return 1
}

started=$(date +%s)
# The pause amidi leaves between two messages, in ms.
interval=20
"$build/tests/korvel_make_dump" "$work/sent.syx"
"$build/tests/korvel_make_dump" "$work/long.syx" 20000
check "korvel-cli ports lists the virtual ports" sh -c "'$cli' ports | grep -q 'VirMIDI 0-3'"

"$cli" receive "$work/paced.syx" --port "VirMIDI 0-0" --wait 120 >"$work/log" 2>&1 &
receiver=$!
wait_for_listener
paced "$work/sent.syx" /dev/snd/midiC0D0
wait "$receiver"
check "a dump written at cable pace in pieces" cmp "$work/sent.syx" "$work/paced.syx"

"$cli" receive "$work/long-in.syx" --port "VirMIDI 0-0" --idle 1500 --wait 120 >"$work/log" 2>&1 &
receiver=$!
wait_for_listener
paced "$work/long.syx" /dev/snd/midiC0D0
wait "$receiver"
check "a 20,000-byte message in pieces against an idle end of 1.5 s" \
  cmp "$work/long.syx" "$work/long-in.syx"

"$cli" receive "$work/whole.syx" --port "VirMIDI 0-1" --wait 120 >"$work/whole.log" 2>&1 &
receiver=$!
wait_for_listener
# Message after message, as a W2 sends: under emulation a burst of the whole file at memory
# speed once came back with one message altered (which the receive named by its checksum).
amidi -p hw:0,1 -s "$work/sent.syx" -i "$interval"
wait "$receiver"
check "a whole dump from amidi -s" cmp "$work/sent.syx" "$work/whole.syx"
grep -q "lost" "$work/whole.log" && cat "$work/whole.log"

# amidi stops only after a pause with no byte, and on a busy machine korvel-cli's start once
# took longer than that: it is stopped once the send has ended.
amidi -p hw:0,2 -r "$work/readback.syx" -t 120 &
reader=$!
wait_for_device "$reader" midiC0D2
"$cli" send "$work/sent.syx" --port "VirMIDI 0-2" --pause 0 >/dev/null
sleep 3
kill "$reader"
wait "$reader" 2>/dev/null
check "a send read back with amidi -r" cmp "$work/sent.syx" "$work/readback.syx"

"$cli" verify "$work/sent.syx" --port "VirMIDI 0-3" --idle 1500 --wait 120 >"$work/verify.log" 2>&1 &
verifier=$!
wait_for_listener
amidi -p hw:0,3 -s "$work/sent.syx" -i "$interval"
check "verify of the dump as sent" wait "$verifier"
# One byte of the last pattern's data changed, its checksum with it.
python3 "$(dirname "$0")/raw_midi.py" alter "$work/sent.syx" "$work/altered.syx"
"$cli" verify "$work/sent.syx" --port "VirMIDI 0-3" --idle 1500 --wait 120 >"$work/verify.log" 2>&1 &
verifier=$!
wait_for_listener
amidi -p hw:0,3 -s "$work/altered.syx" -i "$interval"
wait "$verifier"
check "verify with one message altered" test $? = 1
check "  names it" grep -q "differs" "$work/verify.log"

"$cli" receive "$work/own.syx" --own-port w2in --wait 120 >"$work/log" 2>&1 &
receiver=$!
wait_for_client w2in
aconnect "Virtual Raw MIDI 0-0:0" "korvel-cli:0"
# At cable pace, as a W2 sends: a burst under emulation can overrun the sequencer's input, which
# the receive then reports, as it did here once.
paced "$work/sent.syx" /dev/snd/midiC0D0
wait "$receiver"
check "--own-port connected with aconnect" cmp "$work/sent.syx" "$work/own.syx"

# The W2's MIDI In goes away 5 s into a send of about 36 s (its client killed, as an unplugged
# interface's port goes): the send stops, says how many messages went out, and fails.
"$cli" receive "$work/vanish-in.syx" --own-port w2in --idle 3000 --wait 120 >/dev/null 2>&1 &
receiver=$!
wait_for_client w2in
"$cli" send "$work/sent.syx" --port w2in --pause 60 >"$work/vanish.log" 2>&1 &
sender=$!
# Killed 5 s after the send has connected, which on a busy machine may take a while.
for _ in $(seq 300); do
  aconnect -l | grep -A2 "'w2in" | grep -q "Connected From" && break
  sleep 0.1
done
sleep 5
kill -9 "$receiver"
wait "$receiver" 2>/dev/null
wait "$sender"
check "a W2 port that vanishes during a send stops it" test $? != 0
check "  says how many went out" grep -q "Sent [0-9]* of 481 messages.*went away" "$work/vanish.log"
grep -o "Sent [0-9]* of 481" "$work/vanish.log"

# A W2 whose memory comes with a message cut off: the backup is not whole, so nothing is sent.
"$build/tests/korvel_make_dump" "$work/memory.syx" 4 2
python3 "$(dirname "$0")/raw_midi.py" cut "$work/memory.syx" "$work/cut.syx"
amidi -p hw:0,2 -r "$work/cut-sent.syx" -t 120 &
reader=$!
wait_for_device "$reader" midiC0D2
"$cli" send "$work/sent.syx" --port "VirMIDI 0-2" --backup-first "$work/cut-before.syx" \
  --idle 1500 --wait 60 --pause 0 >"$work/cut.log" 2>&1 &
sender=$!
wait_for_listener
paced "$work/cut.syx" /dev/snd/midiC0D2
wait "$sender"
code=$?
sleep 3
kill "$reader"
wait "$reader" 2>/dev/null
# The sequencer's byte-to-event coder throws away a SysEx message that a new F0 cuts short
# before its first chunk is full, so a cut-off message never reaches any ALSA client: then the
# backup holds every other message, byte for byte, and looks like a smaller dump (only the
# check after the send can see the gap). Either that, or the backup is refused and nothing sent.
if [ "$code" = 1 ]; then
  check "a backup with a message cut off sends nothing" test ! -s "$work/cut-sent.syx"
else
  cat "$work/cut.log"
  check "a message cut off never reached korvel-cli: the backup is all the rest (exit $code)" \
    python3 "$(dirname "$0")/raw_midi.py" rest "$work/cut.syx" "$work/cut-before.syx"
fi

check "the MIDI system contract on ALSA" env KORVEL_SYSTEM_CONTRACT=ALSA \
  "$build/tests/midi/korvel_midi_contract_tests" --gtest_brief=1

echo "$passed passed, $failed failed in $(($(date +%s) - started)) s"
[ "$failed" = 0 ]
