"""A lobby server for the tests, on 127.0.0.1 at a port of the system's
choosing: it prints "port N" first, then takes one command per line on its
standard input and answers each with one line, "ok" or "ok <text>" when done,
anything else on a failure.

Wire (lobby framing, the default): every frame is a 16-bit big-endian length n
and n bytes. A client's frame must have n <= 4096 (a longer one is an error and
the connection is closed) and start with the marker bytes 1 and 2 and a 32-bit
big-endian message type; its fields are checked against the request layouts
below (a blob left out where a client may leave it out is accepted). Frames
whose body starts with the letters "gr" are session commands: kept, not
answered. In byte framing (command "framing byte") the length is one byte and
nothing is checked or answered. Every frame of every connection is kept, header
included, for the commands "frames" and "types".

Replies: two marker bytes 1 2, the reply type, a 32-bit status, then the
payload (none after a non-zero status); pushes carry their payload after the
type. Integers are big-endian, str16 is a 16-bit length and that many bytes,
a blob the same. The default script answers
  1->2, 5->6 (str16 "lobby", str16 the 8-character code), 9->10,
  96->97 (int32 record count; per lobby: int32 id, str16 name, str16 owner,
  4 bytes, int32 players, int32 limit, blob data), 15->16 (int32 member count;
  per member: str16 name, str16 "", byte status, str16 data), 11->12, 19->20,
  24->25, 33->34, 36->37, 39->40, 42->43, 45->46, and 3->4, after which it
  closes the connection. Other requests get no answer.
The default members are "host" (status 1, data "host-data") and the name the
client logged in with (default "player"; status 0, empty data). The default
records are 2 lobbies "lobby0", "lobby1" (ids 100, 101).

Commands (a <type> is a request's message type; pushes and raw bytes go to the
connection accepted last):
  frames                 ok <hex> <hex> ...: every frame received, in order
  types                  ok <t> ...: their types (session commands as letters, e.g. grl)
  wait <n> [ms]          ok <count> once n frames have arrived (default 5000 ms), else "timeout <count>"
  errors                 ok <count>[ <error>; <error>...]: frames that broke the protocol
  clear                  ok: forgets frames, types and errors
  connections            ok <accepted> <open>
  waitopen <n> [ms]      ok once exactly n connections are open, else "timeout <open>"
  status <type> <value>  answers <type> with that status from now on
  delay <type> <ms>      answers <type> ms later
  silent <type>          never answers <type>
  answer <type> <reply>  answers <type> with message <reply> (a wrong reply type, or a new answer)
  nostatus <type>        answers <type> with a 7-byte body: markers, reply type, one byte (no status)
  default                back to the default script, code, members and records
  code <text>            the code of reply 6 (default ABCD1234)
  members <name>:<status>:<data> ...   the member list of reply 16 (data may be empty)
  records <n>            reply 97 lists n generated lobbies
  record <id> <name> <hex>             adds a lobby with that data to the list of reply 97
  push <type> [fields]   a push: 17 and 47 <name> <status> <data>; 21 and 32 <name>;
                         38 <name> <hex>; 41 <name> <status>; 44; 50 <host> <port> <value>; 80;
                         any type with the payload given as <hex>
  send <hex>             raw bytes in one write
  trickle <hex>          raw bytes, one byte per write (a few ms apart)
  frame <n> [type]       a frame with an n-byte body (n up to 65535, the body always follows):
                         markers, type (default 18, a push the client passes on), zero bytes;
                         below 6 bytes the first n bytes of markers and type
  close                  closes the connection (FIN)
  reset                  resets it (RST)
  framing byte|lobby     framing of the connections accepted from now on
  mode lobby             lobby mode (lobby_rooms.py): clients meet in lobbies the server keeps;
                         then "name <user id> <name>", "relay <host> <port>" and "rooms"
"""
import socket
import struct
import sys
import threading
import time

import lobby_rooms

MAX_BODY = 4096
MARKERS = b"\x01\x02"
DEFAULT_ANSWERS = {1: 2, 5: 6, 9: 10, 96: 97, 15: 16, 11: 12, 19: 20, 24: 25, 33: 34, 36: 37,
                   39: 40, 42: 43, 45: 46, 3: 4}
DEFAULT_CODE = "ABCD1234"

# Request layouts: i int32, h int16, b byte, s str16 (non-empty), B blob,
# B? a blob that may be left out, Q packed parameters (a count byte, then
# entries: byte index, byte type, 16-bit length, bytes), Q? parameters that
# may be left out, L the friend-name list (16-bit lengths and names) to the end.
LAYOUTS = {1: "i", 3: "i", 5: "i s b", 9: "", 11: "s b b h B? B? Q", 13: "i b i Q b",
           15: "i b B?", 19: "", 22: "i", 24: "s", 33: "B? Q?", 36: "B?", 39: "b", 42: "",
           45: "i", 52: "i b i B?", 54: "i b i b b L", 56: "B? h h B?", 74: "", 96: "i b i Q b",
           97: "i b i B?", 99: "i b i b b L"}

lock = threading.Condition()
frames = []        # (bytes of the whole frame, type text)
errors = []
accepted = 0
open_connections = set()
latest = None      # the connection accepted last
byte_framing = False
script = {}
rooms = None       # lobby mode: the lobbies the server keeps
rooms_lock = threading.RLock()


def reset_script():
    script.clear()
    script.update({"answers": dict(DEFAULT_ANSWERS), "status": {}, "delay": {}, "silent": set(),
                   "nostatus": set(), "code": DEFAULT_CODE, "members": None, "records": None,
                   "record_count": 2, "user": "player"})


def be16(v):
    return struct.pack(">h", v) if v < 0 else struct.pack(">H", v)


def be32(v):
    return struct.pack(">i", v)


def str16(text):
    data = text.encode() if isinstance(text, str) else text
    return be16(len(data)) + data


def frame(body):
    return be16(len(body)) + body


def message(kind, payload=b"", status=None):
    body = MARKERS + be32(kind)
    if status is not None:
        body += be32(status)
    return frame(body + payload)


def match(data, tokens):
    """True when the tokens read the whole of data."""
    if not tokens:
        return not data
    token, rest = tokens[0], tokens[1:]
    if token.endswith("?") and match(data, rest):
        return True
    token = token.rstrip("?")
    size = {"i": 4, "h": 2, "b": 1}.get(token)
    if size:
        return len(data) >= size and match(data[size:], rest)
    if token in ("s", "B"):
        if len(data) < 2:
            return False
        n = struct.unpack(">h", data[:2])[0]
        if n < 0 or n > len(data) - 2 or (token == "s" and n == 0):
            return False
        return match(data[2 + n:], rest)
    if token == "Q":
        if not data:
            return False
        count, at = data[0], 1
        for _ in range(count):
            if len(data) < at + 4:
                return False
            n = struct.unpack(">H", data[at + 2:at + 4])[0]
            at += 4 + n
            if at > len(data):
                return False
        return match(data[at:], rest)
    if token == "L":
        at = 0
        while at < len(data):
            if len(data) < at + 2:
                return False
            at += 2 + struct.unpack(">H", data[at:at + 2])[0]
        return at == len(data)
    return False


def check_request(kind, fields):
    layout = LAYOUTS.get(kind)
    if layout is None:
        return "type %d unknown" % kind
    if not match(fields, layout.split()):
        return "type %d malformed" % kind
    if kind in (54, 99) and fields[4] != fields[10]:
        return "type %d counts differ" % kind
    return None


def payload_for(reply):
    if reply == 6:
        return str16("lobby") + str16(script["code"])
    if reply == 16:
        members = script["members"]
        if members is None:
            members = [("host", 1, "host-data"), (script["user"], 0, "")]
        out = be32(len(members))
        for name, status, data in members:
            out += str16(name) + str16("") + bytes([status]) + str16(data)
        return out
    if reply == 97:
        records = script["records"]
        if records is None:
            records = [(100 + i, "lobby%d" % i, ("game%d" % i).encode())
                       for i in range(script["record_count"])]
        out = be32(len(records))
        for i, (lobby_id, name, data) in enumerate(records):
            out += be32(lobby_id) + str16(name) + str16("host%d" % i) + bytes([0, i & 0xFF, 0, 0])
            out += be32(2) + be32(6) + str16(data)
        return out
    return b""


def send_to(conn, data):
    try:
        conn.sendall(data)
    except OSError:
        pass


def answer(conn, kind):
    with lock:
        reply = script["answers"].get(kind)
        if reply is None or kind in script["silent"]:
            return
        if kind in script["nostatus"]:
            data = frame(MARKERS + be32(reply) + b"\x00")
        else:
            status = script["status"].get(kind, 0)
            data = message(reply, payload_for(reply) if status == 0 else b"", status)
        delay = script["delay"].get(kind, 0)
    closing = kind == 3

    def go():
        send_to(conn, data)
        if closing:
            try:
                conn.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    if delay > 0:
        threading.Timer(delay / 1000.0, go).start()
    else:
        go()


def read_exact(conn, n):
    data = b""
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def record(whole, kind_text, error=None):
    with lock:
        frames.append((whole, kind_text))
        if error:
            errors.append(error)
        lock.notify_all()


def serve(conn, byte_frames):
    global latest
    try:
        while True:
            header = read_exact(conn, 1 if byte_frames else 2)
            if header is None:
                return
            n = header[0] if byte_frames else struct.unpack(">H", header)[0]
            if n > MAX_BODY:
                record(header, "?", "frame of %d bytes" % n)
                return
            body = read_exact(conn, n) if n else b""
            if body is None:
                return
            if byte_frames or body[:2] == b"gr":
                letters = bytes(c for c in body[:3] if 97 <= c <= 122).decode()
                record(header + body, letters or "?")
                continue
            if len(body) < 6 or body[:2] != MARKERS:
                record(header + body, "?", "bad markers or a frame of %d bytes" % n)
                continue
            kind = struct.unpack(">i", body[2:6])[0]
            fields = body[6:]
            if kind == 5 and match(fields, LAYOUTS[5].split()):
                user_length = struct.unpack(">h", fields[4:6])[0]
                with lock:
                    script["user"] = fields[6:6 + user_length].decode(errors="replace")
            record(header + body, str(kind), check_request(kind, fields))
            if rooms is not None:
                with rooms_lock:
                    rooms.handle(conn, kind, fields, answer)
            else:
                answer(conn, kind)
    except OSError:
        pass
    finally:
        if rooms is not None:
            with rooms_lock:
                rooms.gone(conn)
        with lock:
            open_connections.discard(conn)
            if latest is conn:
                latest = None
            lock.notify_all()
        try:
            conn.close()
        except OSError:
            pass


def accept_loop(listener):
    global accepted, latest
    while True:
        conn, _ = listener.accept()
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        with lock:
            accepted += 1
            open_connections.add(conn)
            latest = conn
            byte_frames = byte_framing
            lock.notify_all()
        threading.Thread(target=serve, args=(conn, byte_frames), daemon=True).start()


def wait_for(test, words, index):
    timeout = int(words[index]) / 1000.0 if len(words) > index else 5.0
    deadline = time.monotonic() + timeout
    with lock:
        while not test():
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            lock.wait(left)
    return True


def push_payload(kind, args):
    if kind in (17, 47) and len(args) >= 2:
        return str16(args[0]) + str16("") + bytes([int(args[1])]) + str16(args[2] if len(args) > 2 else "")
    if kind in (21, 32) and args:
        return str16("") + str16(args[0])
    if kind == 38 and len(args) == 2:
        return str16(args[0]) + str16("") + str16(bytes.fromhex(args[1]))
    if kind == 41 and len(args) == 2:
        return str16(args[0]) + str16("") + bytes([int(args[1])])
    if kind == 50 and len(args) == 3:
        return str16(args[0]) + be16(0) + be16(int(args[1])) + be32(int(args[2]))
    if len(args) == 1:
        return bytes.fromhex(args[0])
    if not args:
        return b""
    raise ValueError("bad push fields")


def filler_frame(n, kind):
    start = MARKERS + be32(kind)
    body = start[:n] if n < len(start) else start + bytes(n - len(start))
    return be16(n) + body


def target():
    with lock:
        return latest


def command(words):
    global byte_framing, rooms
    name, args = words[0], words[1:]
    if name == "mode" and args == ["lobby"]:
        with rooms_lock:
            rooms = lobby_rooms.Rooms(send_to)
        return "ok"
    if name in ("name", "relay", "rooms") and rooms is not None:
        with rooms_lock:
            return rooms.command(words)
    if name == "frames":
        with lock:
            return "ok" + "".join(" " + f.hex() for f, _ in frames)
    if name == "types":
        with lock:
            return "ok" + "".join(" " + t for _, t in frames)
    if name == "wait":
        n = int(args[0])
        done = wait_for(lambda: len(frames) >= n, words, 2)
        with lock:
            return ("ok %d" if done else "timeout %d") % len(frames)
    if name == "errors":
        with lock:
            return "ok %d" % len(errors) + (" " + "; ".join(errors) if errors else "")
    if name == "clear":
        with lock:
            frames.clear()
            errors.clear()
        return "ok"
    if name == "connections":
        with lock:
            return "ok %d %d" % (accepted, len(open_connections))
    if name == "waitopen":
        n = int(args[0])
        done = wait_for(lambda: len(open_connections) == n, words, 2)
        with lock:
            return ("ok %d" if done else "timeout %d") % len(open_connections)
    if name == "default":
        with lock:
            reset_script()
        return "ok"
    if name in ("status", "delay", "answer"):
        with lock:
            script["answers" if name == "answer" else name][int(args[0])] = int(args[1])
        return "ok"
    if name in ("silent", "nostatus"):
        with lock:
            script[name].add(int(args[0]))
        return "ok"
    if name == "code":
        with lock:
            script["code"] = args[0]
        return "ok"
    if name == "members":
        members = []
        for entry in args:
            member, status, data = entry.split(":", 2)
            members.append((member, int(status), data))
        with lock:
            script["members"] = members
        return "ok"
    if name == "records":
        with lock:
            script["records"] = None
            script["record_count"] = int(args[0])
        return "ok"
    if name == "record":
        with lock:
            if script["records"] is None:
                script["records"] = []
            script["records"].append((int(args[0]), args[1], bytes.fromhex(args[2])))
        return "ok"
    if name == "framing":
        byte_framing = args[0] == "byte"
        return "ok"
    if name not in ("push", "send", "trickle", "frame", "close", "reset"):
        return "unknown command " + name
    conn = target()
    if conn is None:
        return "no connection"
    if name == "push":
        kind = int(args[0])
        send_to(conn, message(kind, push_payload(kind, args[1:])))
    elif name == "send":
        send_to(conn, bytes.fromhex(args[0]))
    elif name == "trickle":
        for b in bytes.fromhex(args[0]):
            send_to(conn, bytes([b]))
            time.sleep(0.005)
    elif name == "frame":
        n = int(args[0])
        send_to(conn, filler_frame(n, int(args[1]) if len(args) > 1 else 18))
    elif name == "close":
        try:
            conn.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
    elif name == "reset":
        # Closing with a zero linger time sends a reset; the shutdown wakes the reader first.
        conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        try:
            conn.shutdown(socket.SHUT_RD)
        except OSError:
            pass
        conn.close()
    return "ok"


def main():
    reset_script()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print("port", listener.getsockname()[1], flush=True)
    threading.Thread(target=accept_loop, args=(listener,), daemon=True).start()
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            reply = command(words)
        except (ValueError, IndexError, KeyError, struct.error) as e:
            reply = "bad command %s: %s" % (words[0], e)
        print(reply, flush=True)


if __name__ == "__main__":
    main()
