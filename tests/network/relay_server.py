"""The relay server of the online race tests, on 127.0.0.1 UDP at a port of the
system's choosing: it prints "port N" first, then answers one command per line
on its standard input with one line ("ok ..." when done).

Datagrams (little-endian):
  phone -> relay  1 or 2: type, local player index, name (32 bytes): register;
                  answered [3][0][int32 0] (or [3][2][int32 0] after "refuse")
  relay -> phone  9: type, int32 acknowledgement (the last sequence number taken
                  from that phone), every 200 ms
  both ways       12: data frame: type, int32 acknowledgement, entries of an
                  int16 length, an int32 sequence number and the message
  both ways       4: disconnect (the phone is forgotten)

Every registered phone has its own numbering: each message taken from one
phone (once, in order) is queued for the phones it goes to under each one's
next number and sent in a frame every 50 ms until that phone acknowledges it.

Race start and end: on the relay every phone plays the client's side of the
in-race messages, and the relay plays the host's (players by their registered
index, "expect <n>" phones in the race, default 2):
  12 (loaded) from every phone      14 without data to all (send your controls)
  14 with a 44-byte record, from all 14 with every record (index byte, record),
                                    in index order
  17 without index from phone b     ten exchanges of 17 with b (one-way time =
                                    half the round trip); once every phone is
                                    done: 18 with, per phone, the index and the
                                    16-bit start delay (the largest average
                                    minus the phone's own; the average of the
                                    samples within one deviation of the mean)
  25 (index, int32 time)            relayed; once every phone finished: 23, per
                                    car in index order 1, the time, the rank,
                                    the distance order, the rank table and the
                                    distance table entries (ranks by time)
  24                                dropped; everything else is relayed to the
                                    other phones.

Commands:
  expect <n>      phones in the race (default 2)
  refuse          answer registrations with status 2 from now on
  silent          answer nothing from now on
  phones          ok <n> <name>:<index> ...
  relayed <type>  ok <count>: messages of that type taken from phones
  results         ok <index>:<time> ...
"""
import math
import socket
import struct
import sys
import threading
import time

lock = threading.Lock()
phones = {}        # address -> phone
expected = 2
refusing = False
silent = False
relayed = {}       # message type -> count
finish_times = {}  # player index -> race time
loaded = set()
controls = {}      # player index -> 44-byte record
pings = {}         # player index -> {"left", "samples", "sent"}
stage = set()      # "requested", "shared", "delays", "results"


class Phone:
    def __init__(self, address, index, name):
        self.address = address
        self.index = index
        self.name = name
        self.taken = 0       # last sequence number taken from the phone
        self.sent = 0        # last number given to a message for the phone
        self.outgoing = []   # (sequence, message) not acknowledged yet


def le32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def queue_for(phone, message):
    phone.sent += 1
    phone.outgoing.append((phone.sent, message))


def frame_for(phone):
    out = bytes([12]) + le32(phone.taken)
    for seq, m in phone.outgoing:
        entry = struct.pack("<HI", len(m), seq) + m
        if len(out) + len(entry) > 1400:
            break
        out += entry
    return out


def to_all(message, but=None):
    for p in phones.values():
        if p is not but:
            queue_for(p, message)


def now_ms():
    return int(time.monotonic() * 1000)


def send_ping(index):
    for p in phones.values():
        if p.index == index:
            queue_for(p, bytes([17, index]))
    pings[index]["sent"] = now_ms()


def start_delays():
    if "delays" in stage or len(pings) < expected or any(r["left"] != 0 for r in pings.values()):
        return
    stage.add("delays")
    averages = {}
    for index, r in pings.items():
        samples = r["samples"]
        mean = sum(samples) // len(samples)
        deviation = int(math.sqrt(sum((x - mean) ** 2 for x in samples) // len(samples)))
        near = [x for x in samples if abs(x - mean) <= deviation]
        averages[index] = sum(near) // len(near) if near else mean
    top = max(averages.values())
    to_all(bytes([18]) + b"".join(bytes([i]) + struct.pack("<H", top - averages[i]) for i in sorted(averages)))


def results():
    order = sorted(finish_times, key=lambda i: (finish_times[i], i))
    out = bytes([23])
    for index in sorted(finish_times):
        place = order.index(index)
        out += bytes([1]) + le32(finish_times[index]) + bytes([place + 1, place, order[place], order[place]])
    to_all(out)


def take_message(sender, message):
    """One message from a phone: the host's part, or relayed to the others."""
    kind = message[0]
    relayed[kind] = relayed.get(kind, 0) + 1
    if kind == 12 and len(message) == 1:
        loaded.add(sender.index)
        if len(loaded) >= expected and "requested" not in stage:
            stage.add("requested")
            to_all(bytes([14]))
    elif kind == 14 and len(message) == 45:
        controls[sender.index] = message[1:]
        if len(controls) >= expected and "shared" not in stage:
            stage.add("shared")
            to_all(bytes([14]) + b"".join(bytes([i]) + controls[i] for i in sorted(controls)))
    elif kind == 17 and len(message) == 1:
        r = pings.setdefault(sender.index, {"left": -1, "samples": [0] * 10, "sent": 0})
        if r["left"] < 1:
            r["samples"] = [0] * 10
            r["left"] = 10
            send_ping(sender.index)
            return
        r["samples"][r["left"] - 1] = (now_ms() - r["sent"]) // 2
        r["left"] -= 1
        if r["left"] > 0:
            send_ping(sender.index)
        start_delays()
    elif kind == 25 and len(message) == 6:
        finish_times[message[1]] = struct.unpack("<I", message[2:6])[0]
        to_all(message, but=sender)
        if len(finish_times) >= expected and "results" not in stage:
            stage.add("results")
            results()
    elif kind == 24:
        pass
    else:
        to_all(message, but=sender)


def take_frame(phone, data):
    if len(data) < 5:
        return
    ack = struct.unpack("<I", data[1:5])[0]
    phone.outgoing = [(s, m) for s, m in phone.outgoing if s > ack]
    at = 5
    while at + 6 <= len(data):
        n, seq = struct.unpack("<HI", data[at:at + 6])
        at += 6
        if n < 1 or at + n > len(data):
            break
        message = data[at:at + n]
        at += n
        # In order, once; a number skipped (an unreliable message lost) stays skipped.
        if seq <= phone.taken:
            continue
        phone.taken = seq
        take_message(phone, message)


def receive(sock):
    while True:
        try:
            data, address = sock.recvfrom(20000)
        except OSError:
            return
        if not data:
            continue
        with lock:
            if silent:
                continue
            kind = data[0]
            if kind in (1, 2) and len(data) >= 34:
                name = data[2:34].split(b"\0")[0].decode(errors="replace")
                if refusing:
                    sock.sendto(bytes([3, 2]) + le32(0), address)
                    continue
                if address not in phones:
                    phones[address] = Phone(address, data[1], name)
                sock.sendto(bytes([3, 0]) + le32(0), address)
            elif kind == 12 and address in phones:
                take_frame(phones[address], data)
            elif kind == 4:
                phones.pop(address, None)


def keep_sending(sock):
    tick = 0
    while True:
        time.sleep(0.05)
        tick += 1
        with lock:
            if silent:
                continue
            for p in list(phones.values()):
                try:
                    if p.outgoing:
                        sock.sendto(frame_for(p), p.address)
                    if tick % 4 == 0:
                        sock.sendto(bytes([9]) + le32(p.taken), p.address)
                except OSError:
                    pass


def command(words):
    global expected, refusing, silent
    name, args = words[0], words[1:]
    with lock:
        if name == "expect":
            expected = int(args[0])
            return "ok"
        if name == "refuse":
            refusing = True
            return "ok"
        if name == "silent":
            silent = True
            return "ok"
        if name == "phones":
            return "ok %d" % len(phones) + "".join(" %s:%d" % (p.name, p.index) for p in phones.values())
        if name == "relayed":
            return "ok %d" % relayed.get(int(args[0]), 0)
        if name == "results":
            return "ok" + "".join(" %d:%d" % (i, t) for i, t in sorted(finish_times.items()))
    return "unknown command " + name


def main():
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    print("port", sock.getsockname()[1], flush=True)
    threading.Thread(target=receive, args=(sock,), daemon=True).start()
    threading.Thread(target=keep_sending, args=(sock,), daemon=True).start()
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            reply = command(words)
        except (ValueError, IndexError) as e:
            reply = "bad command %s: %s" % (words[0], e)
        print(reply, flush=True)


if __name__ == "__main__":
    main()
