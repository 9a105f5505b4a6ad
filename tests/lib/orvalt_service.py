"""The online service for the client's tests: an HTTP/1.1 server on
127.0.0.1 port 0, written from the request protocol alone (it shares no code
with the client). Its first line on standard output is "port N"; then it reads
one command per line on standard input and answers each with one line, "ok" or
"ok <text>" when done, anything else (starting "error") when the command
failed. Start it with tests/support ServerFixture (tests/lib OrvaltService
wraps the commands).

Every connection carries one request. A request is read whole: the header up
to its blank line, then as many body bytes as its Content-Length field (any
letter case) says. Every request is recorded, numbered from 0 in the order
they came.

Two modes; "mode service" (the default) or "mode raw" switches for the
connections that come after.

Service mode speaks the request protocol. The request's "b" value comes from
the query of the request line ("GET http://host:port/path?b=...&v=..." in the
absolute form the client sends, or "/path?..."), or from the form body of a
POST ("b=...&v=..."; a multipart POST keeps "b" and "v" in the request line's
query). The blob is decoded with the 64-character table a-z A-Z 0-9 _ -
(index 0 to 63; the bytes are one bit stream, each byte from its bit 0 up,
6 bits per character, the first bit being the index's bit 0; bits beyond the
last whole byte are dropped). The text is split at "|" (a last field may lack
it); field 1 is the function id. The reply is the text the test set for that
id, sent with "HTTP/1.1 200 OK", a Content-Length and "Connection: close",
and then the connection is closed. An id with no answer set gets
"f|<fid>|r|e|9999|".

Raw mode plays a reply script: the one set with "script", for every
connection until another is set. Its parts are sent one after the other: the
first as soon as the request is read, each further one only when the test
says "next" (so the client surely receives them in separate reads). Then the
connection is closed ("close"), left open until the client closes it
("keep"), or nothing is sent at all and it stays open ("never").

Commands:
  mode raw|service          mode of the connections that come after
  answer <fid> <text>       service: reply text for that id (the rest of the
                            line as it is, possibly empty); kept until "clear"
  silent <fid>              service: requests of that id get no reply; the
                            connection stays open until the client closes it
  script <end> [<part>...]  raw: the reply parts and the end: close, keep
                            or never. A part is pieces joined by "+", each
                            hex bytes, or "<hex>*<n>" for those bytes n times
  next                      raw: sends the next part of the newest connection
                            still waiting for one ("error ..." when none waits)
  count                     "ok <n>": requests recorded so far
  connections               "ok <n>": connections accepted so far
  open                      "ok <n>": connections the client has not closed yet
  raw <i>                   "ok <hex>": request i's bytes as they came
  text <i>                  "ok <text>": request i's decoded request text
                            (service mode; a newline in it shows as "\\n")
  field <i> <name>          "ok <value>": of request i, name one of method,
                            target, host (the Host header), v, b, fid, length
                            (body bytes); "ok" alone when it has none
  clear                     forgets the records and the answers
  unlisten                  closes the listening socket: later connects are
                            refused
"""
import socket
import sys
import threading
import urllib.parse

ALPHABET = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-"
INDEX = {c: i for i, c in enumerate(ALPHABET)}
NO_ANSWER_CODE = 9999
MAX_REQUEST = 8 * 1024 * 1024
IO_TIMEOUT_S = 60

lock = threading.Lock()
state = {
    "mode": "service",
    "answers": {},     # fid -> reply text (str)
    "silent": set(),   # fids that get no reply
    "script": ("close", []),
    "records": [],     # dicts, one per request
    "connections": 0,
    "open": 0,
    "waiting": [],     # raw connections with parts left: [conn, parts, end]
}


def decode_blob(blob):
    bits = []
    for c in blob:
        index = INDEX.get(c, 0)
        bits.extend((index >> b) & 1 for b in range(6))
    count = len(bits) // 8
    out = bytearray(count)
    for i in range(count):
        value = 0
        for b in range(8):
            value |= bits[i * 8 + b] << b
        out[i] = value
    return bytes(out)


def decode_part(text):
    out = b""
    for piece in text.split("+"):
        data, star, count = piece.partition("*")
        out += bytes.fromhex(data) * (int(count) if star else 1)
    return out


def header_field(header_lines, name):
    for line in header_lines[1:]:
        key, sep, value = line.partition(":")
        if sep and key.strip().lower() == name:
            return value.strip()
    return None


def read_request(conn):
    """The whole request (bytes), its header lines and body, or None."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return None
        data += chunk
        if len(data) > MAX_REQUEST:
            return None
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    length = header_field(lines, "content-length")
    want = int(length) if length and length.isdigit() else 0
    while len(body) < want:
        chunk = conn.recv(65536)
        if not chunk:
            break
        body += chunk
    return head + b"\r\n\r\n" + body, lines, body


def parse_service(lines, body):
    method, _, rest = lines[0].partition(" ")
    target = rest.rsplit(" ", 1)[0] if " " in rest else rest
    query = urllib.parse.urlsplit(target).query
    values = dict(urllib.parse.parse_qsl(query, keep_blank_values=True))
    content_type = header_field(lines, "content-type") or ""
    if method == "POST" and "urlencoded" in content_type.lower():
        values.update(urllib.parse.parse_qsl(body.decode("latin-1"), keep_blank_values=True))
    blob = values.get("b")
    text = decode_blob(blob).decode("utf-8", "replace") if blob is not None else None
    fields = text.split("|") if text is not None else []
    fid = fields[1] if len(fields) > 1 else None
    return {
        "method": method,
        "target": target,
        "host": header_field(lines, "host"),
        "v": values.get("v"),
        "b": blob,
        "text": text,
        "fid": fid,
    }


def wait_for_close(conn):
    try:
        while conn.recv(65536):
            pass
    except OSError:
        pass


def close_now(sock):
    try:
        sock.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass
    sock.close()


def finish(conn, end):
    if end == "close":
        close_now(conn)


def serve(conn):
    conn.settimeout(IO_TIMEOUT_S)
    with lock:
        state["connections"] += 1
        state["open"] += 1
        mode = state["mode"]
        end, parts = state["script"]
    try:
        got = read_request(conn)
        if got is None:
            return
        raw, lines, body = got
        record = {"raw": raw, "length": len(body)}
        if mode == "service":
            record.update(parse_service(lines, body))
        with lock:
            state["records"].append(record)
            reply = None
            if mode == "service" and record["fid"] not in state["silent"]:
                fid = record["fid"]
                reply = state["answers"].get(fid, "f|%s|r|e|%d|" % (fid, NO_ANSWER_CODE))
        if mode == "service":
            if reply is not None:
                payload = reply.encode("utf-8")
                conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n"
                             b"Connection: close\r\n\r\n" % len(payload) + payload)
                finish(conn, "close")
                return
            wait_for_close(conn)
            return
        if end == "never" or not parts:
            if end == "close":
                finish(conn, end)
            else:
                wait_for_close(conn)
            return
        conn.sendall(parts[0])
        if len(parts) == 1:
            if end == "close":
                finish(conn, end)
                return
        else:
            with lock:
                state["waiting"].append([conn, list(parts[1:]), end])
        wait_for_close(conn)
    except OSError:
        pass
    finally:
        with lock:
            state["open"] -= 1
            state["waiting"] = [w for w in state["waiting"] if w[0] is not conn]
        try:
            conn.close()
        except OSError:
            pass


def accept(listener):
    while True:
        try:
            conn, _ = listener.accept()
        except OSError:
            return
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


def record(index):
    with lock:
        records = state["records"]
        if index < 0 or index >= len(records):
            return None
        return records[index]


def command(words, line):
    name = words[0]
    if name == "mode" and len(words) == 2 and words[1] in ("raw", "service"):
        with lock:
            state["mode"] = words[1]
        return "ok"
    if name == "answer" and len(words) >= 2:
        rest = line.split(None, 2)
        with lock:
            state["answers"][words[1]] = rest[2] if len(rest) > 2 else ""
            state["silent"].discard(words[1])
        return "ok"
    if name == "silent" and len(words) == 2:
        with lock:
            state["silent"].add(words[1])
        return "ok"
    if name == "script" and len(words) >= 2 and words[1] in ("close", "keep", "never"):
        try:
            parts = [decode_part(p) for p in words[2:]]
        except ValueError:
            return "error bad part"
        with lock:
            state["script"] = (words[1], parts)
        return "ok"
    if name == "next":
        with lock:
            if not state["waiting"]:
                return "error no connection waits for a part"
            waiting = state["waiting"][-1]
            conn, parts, end = waiting
            part = parts.pop(0)
            if not parts:
                state["waiting"].remove(waiting)
        try:
            conn.sendall(part)
            if not parts:
                finish(conn, end)
        except OSError as e:
            return "error " + str(e)
        return "ok"
    if name in ("count", "connections", "open"):
        with lock:
            value = len(state["records"]) if name == "count" else state[name]
        return "ok %d" % value
    if name in ("raw", "text") and len(words) == 2:
        r = record(int(words[1]))
        if r is None:
            return "error no request " + words[1]
        if name == "raw":
            return "ok " + r["raw"].hex()
        return "ok " + (r.get("text") or "").replace("\n", "\\n")
    if name == "field" and len(words) == 3:
        r = record(int(words[1]))
        if r is None:
            return "error no request " + words[1]
        value = r.get(words[2])
        return "ok" if value is None else "ok " + str(value)
    if name == "clear":
        with lock:
            state["records"].clear()
            state["answers"].clear()
            state["silent"].clear()
        return "ok"
    if name == "unlisten":
        close_now(listener)
        return "ok"
    return "error unknown command " + name


listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind(("127.0.0.1", 0))
listener.listen(16)
print("port", listener.getsockname()[1], flush=True)
threading.Thread(target=accept, args=(listener,), daemon=True).start()
for text in sys.stdin:
    line = text.rstrip("\n")
    words = line.split()
    if not words:
        continue
    try:
        answer = command(words, line)
    except (ValueError, IndexError) as e:
        answer = "error " + str(e)
    print(answer, flush=True)
