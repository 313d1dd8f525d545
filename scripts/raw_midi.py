#!/usr/bin/env python3
"""The cable end of a virtual MIDI port, for the tests in the virtual machine.

raw_midi.py paced FILE DEVICE    writes FILE to a raw MIDI device in pieces of 256 bytes, each
                                 after its cable time, as a W2 sends
raw_midi.py record DEVICE OUT [IDLE] [WAIT]
                                 keeps what a raw MIDI device delivers until IDLE seconds pass
                                 without a byte (or WAIT with none), and prints the seconds from
                                 the first byte to the last
raw_midi.py alter IN OUT         changes one data byte of the last message and its checksum
raw_midi.py cut IN OUT           drops the second half of the middle message, its F7 with it,
                                 as a cable pulled and put back does, so that it runs into the
                                 next one
raw_midi.py rest CUT KEPT        exits 0 when KEPT is CUT without the message a new F0 cut short,
                                 which the ALSA sequencer drops before any client sees it
"""
import os
import select
import sys
import time

CABLE_SECONDS_PER_BYTE = 0.00032


def paced(path, device):
    data = open(path, "rb").read()
    with open(device, "wb", buffering=0) as out:
        for at in range(0, len(data), 256):
            piece = data[at:at + 256]
            out.write(piece)
            time.sleep(len(piece) * CABLE_SECONDS_PER_BYTE)


def record(device, path, idle=3.0, wait=300.0):
    got = bytearray()
    first = last = None
    fd = os.open(device, os.O_RDONLY | os.O_NONBLOCK)
    started = time.monotonic()
    while True:
        limit = idle if got else wait - (time.monotonic() - started)
        ready, _, _ = select.select([fd], [], [], max(limit, 0))
        if not ready:
            break
        piece = os.read(fd, 65536)
        now = time.monotonic()
        first = first or now
        last = now
        got += piece
    os.close(fd)
    open(path, "wb").write(got)
    print("%.3f" % ((last - first) if got else 0))


def alter(source, target):
    data = bytearray(open(source, "rb").read())
    end = len(data) - 1
    data[end - 2] ^= 1
    data[end - 1] ^= 1
    open(target, "wb").write(data)


def cut(source, target):
    data = open(source, "rb").read()
    starts = [at for at, byte in enumerate(data) if byte == 0xF0]
    start = starts[len(starts) // 2]
    end = data.index(0xF7, start)
    open(target, "wb").write(data[:start + (end - start) // 2] + data[end + 1:])


def rest(cut_path, kept_path):
    cut_bytes = open(cut_path, "rb").read()
    start = 0
    while cut_bytes.index(0xF7, start) < cut_bytes.index(0xF0, start + 1):
        start = cut_bytes.index(0xF0, start + 1)
    without = cut_bytes[:start] + cut_bytes[cut_bytes.index(0xF0, start + 1):]
    sys.exit(0 if without == open(kept_path, "rb").read() else 1)


commands = {"paced": paced, "record": lambda d, p, *rest: record(d, p, *map(float, rest)),
            "alter": alter, "cut": cut, "rest": rest}
commands[sys.argv[1]](*sys.argv[2:])
