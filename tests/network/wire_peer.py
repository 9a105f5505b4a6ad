#!/usr/bin/env python3
"""An independent local-network peer, written from the wire layout alone (it
shares no code with the game): discovery datagrams, join requests and answers,
data frames. The namespace tests drive it with one command per line on standard
input; every command prints its results and then "ok". A datagram that breaks
the layout prints "fail <reason>".

Wire layout (all little-endian):
  discovery  to 255.255.255.255:54046  B type 0, I magic 19912, 39-byte game:
             32s host name, B track, B variant, B laps, B players, B limit, B class, B 0
  join       to host:28190             B type 1 (2 = repeated), 32s name
  answer     to client:14367           B 3, B 0, I slot   or   B 3, B 2 (full)
  frame      client -> host:14623+256*slot, host -> client:14367
             B 12, I ack, then entries: H length, I sequence, message bytes
  disconnect B 4
"""
import select
import socket
import struct
import sys

DISCOVERY_PORT = 54046
JOIN_PORT = 28190
CLIENT_PORT = 14367
SLOT_PORT = 14623
SLOT_STEP = 256
MAGIC = 19912
GAME = struct.Struct("<32sBBBBBBB")
DISCOVERY = struct.Struct("<BI")


class Peer:
    def __init__(self):
        self.ports = {}     # bound port -> socket
        self.beacons = {}   # source address -> broadcast socket

    def bound(self, port, reuse=False):
        if port not in self.ports:
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            if reuse:
                s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            s.bind(("", port))
            self.ports[port] = s
        return self.ports[port]

    def wait(self, port, timeout_ms):
        s = self.bound(port)
        ready, _, _ = select.select([s], [], [], timeout_ms / 1000.0)
        if not ready:
            return None, None
        return s.recvfrom(65536)

    # --- commands ---

    def cmd_bind(self, port):
        self.bound(int(port))

    def cmd_listen_discovery(self):
        self.bound(DISCOVERY_PORT, reuse=True)

    def cmd_beacon(self, address, name, track, variant, laps, players, limit, car_class):
        s = self.beacons.get(address)
        if s is None:
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
            s.bind((address, 0))
            self.beacons[address] = s
        game = GAME.pack(name.encode(), int(track), int(variant), int(laps), int(players),
                         int(limit), int(car_class), 0)
        s.sendto(DISCOVERY.pack(0, MAGIC) + game, ("255.255.255.255", DISCOVERY_PORT))

    def cmd_expect_discovery(self, timeout_ms):
        self.bound(DISCOVERY_PORT, reuse=True)
        data, sender = self.wait(DISCOVERY_PORT, int(timeout_ms))
        if data is None:
            return "fail no discovery datagram"
        if len(data) != DISCOVERY.size + GAME.size:
            return "fail discovery of %d bytes" % len(data)
        kind, magic = DISCOVERY.unpack_from(data)
        if kind != 0 or magic != MAGIC:
            return "fail discovery type %d magic %d" % (kind, magic)
        name, track, variant, laps, players, limit, car_class, zero = GAME.unpack_from(data, DISCOVERY.size)
        return "discovery %s %s track %d variant %d laps %d players %d limit %d class %d" % (
            sender[0], name.split(b"\0")[0].decode(), track, variant, laps, players, limit, car_class)

    def cmd_join(self, host, name, kind="1"):
        s = self.bound(CLIENT_PORT)
        s.sendto(struct.pack("<B32s", int(kind), name.encode()), (host, JOIN_PORT))

    def cmd_expect_answer(self, timeout_ms):
        data, sender = self.wait(CLIENT_PORT, int(timeout_ms))
        if data is None:
            return "fail no answer"
        if len(data) == 6 and data[:2] == b"\x03\x00":
            return "accepted %d from %s" % (struct.unpack_from("<I", data, 2)[0], sender[0])
        if data == b"\x03\x02":
            return "full from %s" % sender[0]
        return "fail answer %s" % data.hex()

    def cmd_joins(self):
        """Every join request received so far on the join port."""
        s = self.bound(JOIN_PORT)
        lines = []
        while select.select([s], [], [], 0)[0]:
            data, sender = s.recvfrom(65536)
            if len(data) != 33 or data[0] not in (1, 2):
                lines.append("fail join %s" % data.hex())
                continue
            if data[32] != 0:
                lines.append("fail name without terminator")
            name = data[1:33].split(b"\0")[0].decode()
            lines.append("join %d %s %d %s" % (data[0], sender[0], sender[1], name))
        return "\n".join(lines) if lines else "joins none"

    def cmd_answer(self, client, slot):
        s = self.bound(JOIN_PORT)
        if slot == "full":
            s.sendto(b"\x03\x02", (client, CLIENT_PORT))
        else:
            s.sendto(struct.pack("<BBI", 3, 0, int(slot)), (client, CLIENT_PORT))

    def cmd_send_frame(self, address, port, ack, *entries):
        """entries: <sequence>:<hex message>"""
        frame = struct.pack("<BI", 12, int(ack))
        for e in entries:
            sequence, message = e.split(":")
            body = bytes.fromhex(message)
            frame += struct.pack("<HI", len(body), int(sequence)) + body
        self.bound(CLIENT_PORT).sendto(frame, (address, int(port)))

    def cmd_send_raw(self, address, port, hexbytes):
        self.bound(CLIENT_PORT).sendto(bytes.fromhex(hexbytes), (address, int(port)))

    def cmd_expect_frame(self, port, timeout_ms, min_ack="0"):
        """The next data frame on the port acknowledging at least min_ack: its
        acknowledgement and entries."""
        while True:
            data, sender = self.wait(int(port), int(timeout_ms))
            if data is None:
                return "fail no frame"
            if data[0] != 12:
                continue
            if len(data) < 5:
                return "fail frame of %d bytes" % len(data)
            (ack,) = struct.unpack_from("<I", data, 1)
            if ack >= int(min_ack):
                break
        lines = ["frame from %s ack %d" % (sender[0], ack)]
        pos = 5
        while pos < len(data):
            if len(data) - pos < 6:
                return "fail cut entry header"
            length, sequence = struct.unpack_from("<HI", data, pos)
            pos += 6
            if length < 1 or pos + length > len(data):
                return "fail entry of %d bytes" % length
            lines.append("entry %d %s" % (sequence, data[pos:pos + length].hex()))
            pos += length
        return "\n".join(lines)

    def cmd_drain(self, port):
        """Drops whatever waits on the port."""
        s = self.bound(int(port))
        while select.select([s], [], [], 0)[0]:
            s.recvfrom(65536)


def main():
    peer = Peer()
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "quit":
            break
        handler = getattr(peer, "cmd_" + words[0].replace("-", "_"), None)
        try:
            out = handler(*words[1:]) if handler else "fail unknown %s" % words[0]
        except Exception as e:  # a broken datagram or a busy port: reported, not fatal
            out = "fail %s" % e
        if out:
            print(out)
        print("ok", flush=True)


if __name__ == "__main__":
    main()
