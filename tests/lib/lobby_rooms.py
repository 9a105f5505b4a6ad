"""The lobby mode of the test lobby server (command "mode lobby"): several
clients meet in lobbies that the server keeps, in place of the scripted
answers. Each connection is one player: the lobby login (5) names it by the
user id it sends (the command "name <user id> <name>" gives that id a player
name; without one the user id is the name) and is answered 6 with the code.

  11 create     a lobby named by the request, holding its game description
                (the request's first blob) and its limit: reply 12, the
                creator its first member
  96 list       reply 97: per lobby int32 id, str16 name, str16 owner, 4 bytes,
                int32 members, int32 limit, blob description
  15 join       reply 16: int32 count, per member str16 name, str16 "",
                byte status, str16 data (the joiner last); the others get push
                17 with the joiner's entry; a full or unknown lobby: status 16430
  33 game data  the description replaced: reply 34
  36 user data  the member's data replaced: reply 37, push 38 to the others
                (str16 name, str16 "", blob data)
  39 status     reply 40, push 41 to the others (str16 name, str16 "", byte)
  42 launch     reply 43 to the launcher, push 44 to the others, then push 50
                to every member: str16 relay host, int16 0, int16 relay port,
                int32 1 (the command "relay <host> <port>" sets the relay)
  19 leave      reply 20, push 21 (str16 "", str16 name) to the others; an
                empty lobby is gone
  everything else: the scripted default answer.
Lobby ids start at 500.
"""
import struct


def be16(v):
    return struct.pack(">h", v) if v < 0 else struct.pack(">H", v)


def be32(v):
    return struct.pack(">i", v)


def str16(text):
    data = text.encode() if isinstance(text, str) else text
    return be16(len(data)) + data


def message(kind, payload=b"", status=None):
    body = b"\x01\x02" + be32(kind)
    if status is not None:
        body += be32(status)
    body += payload
    return be16(len(body)) + body


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def int32(self):
        v = struct.unpack(">i", self.data[self.at:self.at + 4])[0]
        self.at += 4
        return v

    def int16(self):
        v = struct.unpack(">h", self.data[self.at:self.at + 2])[0]
        self.at += 2
        return v

    def byte(self):
        v = self.data[self.at]
        self.at += 1
        return v

    def str16(self):
        n = self.int16()
        v = self.data[self.at:self.at + max(0, n)]
        self.at += max(0, n)
        return v

    def left(self):
        return len(self.data) - self.at


class Rooms:
    def __init__(self, send):
        self.send = send          # send(conn, bytes)
        self.names = {}           # user id -> player name
        self.players = {}         # conn -> {"name", "status", "data", "room"}
        self.rooms = {}           # id -> {"name", "owner", "limit", "data", "members": [conn]}
        self.next_id = 500
        self.relay = ("127.0.0.1", 1)

    def command(self, args):
        if args[0] == "name":
            self.names[args[1]] = args[2]
            return "ok"
        if args[0] == "relay":
            self.relay = (args[1], int(args[2]))
            return "ok"
        if args[0] == "rooms":
            return "ok" + "".join(" %d:%s:%d" % (i, r["name"], len(r["members"]))
                                  for i, r in sorted(self.rooms.items()))
        return "unknown rooms command " + args[0]

    def gone(self, conn):
        self.leave(conn)
        self.players.pop(conn, None)

    def entry(self, p):
        return str16(p["name"]) + str16("") + bytes([p["status"] & 0xFF]) + str16(p["data"])

    def others(self, conn):
        p = self.players.get(conn)
        if not p or p["room"] is None or p["room"] not in self.rooms:
            return []
        return [c for c in self.rooms[p["room"]]["members"] if c is not conn]

    def leave(self, conn):
        p = self.players.get(conn)
        if not p or p["room"] not in self.rooms:
            return
        room = self.rooms[p["room"]]
        for c in self.others(conn):
            self.send(c, message(21, str16("") + str16(p["name"])))
        room["members"].remove(conn)
        if not room["members"]:
            del self.rooms[p["room"]]
        p["room"] = None

    def handle(self, conn, kind, fields, default):
        """Answers one request; default(conn, kind) for the others."""
        r = Reader(fields)
        p = self.players.get(conn)
        if kind == 5:
            r.int32()
            uid = r.str16().decode(errors="replace")
            self.players[conn] = {"name": self.names.get(uid, uid), "status": 0, "data": b"", "room": None}
            default(conn, kind)
            return
        if p is None:
            default(conn, kind)
            return
        if kind == 11:
            name = r.str16().decode(errors="replace")
            r.byte()
            r.byte()
            limit = r.int16()
            data = r.str16() if r.left() >= 2 else b""
            self.leave(conn)
            lobby_id = self.next_id
            self.next_id += 1
            self.rooms[lobby_id] = {"name": name, "owner": p["name"], "limit": limit, "data": data,
                                    "members": [conn]}
            p["room"] = lobby_id
            self.send(conn, message(12, be32(lobby_id), 0))
        elif kind == 96:
            out = be32(len(self.rooms))
            for lobby_id, room in sorted(self.rooms.items()):
                out += be32(lobby_id) + str16(room["name"]) + str16(room["owner"]) + bytes(4)
                out += be32(len(room["members"])) + be32(room["limit"]) + str16(room["data"])
            self.send(conn, message(97, out, 0))
        elif kind == 15:
            lobby_id = r.int32()
            room = self.rooms.get(lobby_id)
            if room is None or len(room["members"]) >= max(1, room["limit"]):
                self.send(conn, message(16, b"", 16430))
                return
            self.leave(conn)
            room["members"].append(conn)
            p["room"] = lobby_id
            members = [self.players[c] for c in room["members"]]
            self.send(conn, message(16, be32(len(members)) + b"".join(self.entry(m) for m in members), 0))
            for c in self.others(conn):
                self.send(c, message(17, self.entry(p)))
        elif kind == 33:
            room = self.rooms.get(p["room"])
            if room is not None and r.left() >= 2:
                room["data"] = r.str16()
            self.send(conn, message(34, b"", 0))
        elif kind == 36:
            p["data"] = r.str16() if r.left() >= 2 else b""
            self.send(conn, message(37, b"", 0))
            for c in self.others(conn):
                self.send(c, message(38, str16(p["name"]) + str16("") + str16(p["data"])))
        elif kind == 39:
            p["status"] = r.byte()
            self.send(conn, message(40, b"", 0))
            for c in self.others(conn):
                self.send(c, message(41, str16(p["name"]) + str16("") + bytes([p["status"]])))
        elif kind == 42:
            room = self.rooms.get(p["room"])
            if room is None:
                self.send(conn, message(43, b"", 16416))
                return
            self.send(conn, message(43, b"", 0))
            for c in self.others(conn):
                self.send(c, message(44))
            server = str16(self.relay[0]) + be16(0) + be16(self.relay[1]) + be32(1)
            for c in room["members"]:
                self.send(c, message(50, server))
        elif kind == 19:
            self.leave(conn)
            self.send(conn, message(20, b"", 0))
        else:
            default(conn, kind)
