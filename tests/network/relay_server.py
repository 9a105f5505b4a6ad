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
phone (once, in order) is queued for every other phone under that phone's next
number and sent in a frame every 50 ms until the phone acknowledges it.

Race start and end, the host's side (the phones are all clients): once every
phone expected ("expect <n>") has sent message 14 (the race table request),
the relay sends each phone message 14 with the table (byte count, then per
player the index byte), then pings (17 with the index and an int32 time) and
the start delays (18 with the index and an int32 delay of 3000 ms). Message 23
(a finished car: index byte, int32 race time) is relayed and remembered; once
every phone has finished, the relay sends message 23 with the ranking (byte
count, then the indices by race time).

Commands:
  expect <n>      phones in the race (default 2)
  refuse          answer registrations with status 2 from now on
  silent          answer nothing from now on
  phones          ok <n> <name>:<index> ...
  relayed <type>  ok <count>: messages of that type taken from phones
  results         ok <index>:<time> ...
"""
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
table_requests = set()
ranking_sent = False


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


def host_side(sender, message):
    """The host's part of the race start and end."""
    global ranking_sent
    kind = message[0]
    if kind == 14:
        table_requests.add(sender.index)
        if len(table_requests) >= expected and len(phones) >= expected:
            indices = sorted(p.index for p in phones.values())
            table = bytes([14, len(indices)]) + bytes(indices)
            to_all(table)
            for i in indices:
                to_all(bytes([17, i]) + le32(int(time.monotonic() * 1000)))
                to_all(bytes([18, i]) + le32(3000))
            table_requests.clear()
    elif kind == 23 and len(message) >= 6:
        finish_times[message[1]] = struct.unpack("<I", message[2:6])[0]
        if len(finish_times) >= expected and not ranking_sent:
            order = sorted(finish_times, key=lambda i: (finish_times[i], i))
            to_all(bytes([23, 0xFF, len(order)]) + bytes(order))
            ranking_sent = True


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
        if seq != phone.taken + 1:
            continue
        phone.taken = seq
        relayed[message[0]] = relayed.get(message[0], 0) + 1
        if message[0] in (14,):
            host_side(phone, message)
            continue
        to_all(message, but=phone)
        host_side(phone, message)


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
