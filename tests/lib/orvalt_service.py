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
and then the connection is closed. An id with no answer set is answered by
the service's own small model (below) when it is one of the model's ids, and
with "f|<fid>|r|e|9999|" otherwise.

The model keeps accounts, logins, messages, scores and friends, made by the
requests themselves and by the commands "account", "friend", "score" and
"lobby". A request's pairs are the fields after "f|<fid>|", taken two by two
(the first of a repeated key counts). "u" is the account's user id, except
for 11 and 15, which carry its name. An account's user id is "U" and 8 hex
digits, its number 100 and up; a t value is 7 digits. Replies (after
"f|<fid>|r|s|" unless an error "f|<fid>|r|e|<code>|" is named):
  11 register     u, p, e, c: a new account; a name already taken is error
                  48 followed by "u|<a free name>|"; a field missing error 2
  15 login        u (name), p: "u|<uid>|t|<t>|un|<name>|n|<number>|gct|1|",
                  always all three of un, n and gct in that order; a new t
                  value each time; unknown name or wrong password error 3
  16 keep-alive   logged-in uid: "1|<t>|" with a new t value; else error 4
  17 logout       logged-in uid: "" and logged out; else error 4
  107, 108        logged-in uid (108 also needs cn): the lobby address, with
                  no "|" after it (the "lobby" command sets it, default
                  "127.0.0.1:1"); else error 4 (2 without cn)
  83 push         "push.test|2195|feedback.test|2196|cert.pem|key.pem|keypw|"
  95 products     "<i>^1^Tarmiq|<i>^2^Tarmiq Rally" (i: the request's "i")
  Every further id needs the uid of an account (else error 4).
  77 send message t, l (title), o (text) and un (a name) or n (a number, or a
                  name): ""; an unknown recipient error 6, a field missing 2
  74 counts       six records, one per type bit 1 .. 32: "<bit>^<all>^
                  <unread>^<read>|" over the inbox, bits outside the "t"
                  list (when given) counting 0
  75 inbox        "<all>|<n>|<a>|" then n records "<id>^<type>^<title>^
                  <sender name>^<sender number>^<created>^<read 0/1>|" of
                  the inbox (newest first, types in "t" when given, from
                  index a, at most c when c > 0)
  76 read         m: the text, no "|" after it, and the message is read;
                  not in the inbox error 5
  78 delete       m: "" and gone from the inbox; error 5
  91 sent count   "<n>|"
  92 sent list    "<all>|<n>|<a>|" then "<id>^<title>^<numbers>^<names>^
                  <created>|" (a, c as for 75)
  93, 94          read and delete a sent message, as for 76 and 78
  0 high score    s, with l (default 0) and t: the best score counts;
                  "<l>|<t>|<best>|<position>|" (position from 1)
  12 ranking      with "x" or "c": a general ranking of board l (default 0)
                  and t, page p from 1 (0 counts as 1), 10 rows a page;
                  "c|1" adds countries. Header "y|<pos>|<name>|[<country>|]
                  <score>|" when the player has a score, else "n|"; then
                  rows "<pos>|<name>|[<country>|]<score>|"
  12 friends      without "x" and "c": the same over the player and the
                  friends, without countries, answered as fid 8888
  13 around       up to 2 rows each side of the player: "<pos>|<name>|
                  <score>|"; "" when the player has no score

The users and friends (orvalt_users.py, whose docstring gives every reply and
error code) answer the ids 14, 50 to 54, 57 to 69, 72, 73, 81, 82, 97 and 110
from a store of their own, over users keyed by user id (commands "user",
"profile", "played", "whois").

The files, styles, videos and the user's media (orvalt_media.py, whose
docstring gives every reply, error code and command) answer the download
script (any path ending "/dw.php", fid 5, in its raw form), the ids 70, 71,
84 to 90, 98, 99, 101 to 106, 111 and 201 to 203, and every GET without a
request blob as a plain file (ranged when asked, 404 when unknown); the file
part of a multipart POST is recorded as the fields "filename" and "upload".

The game's own server functions (orvalt_games.py, whose docstring gives
every reply and command) answer the requests of the "g" kind: the
leaderboards' uploads (101) and their top ten and around-the-player queries
(112, 113).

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
                            (body bytes), filename, upload (a multipart
                            file part, hex); "ok" alone when it has none
  clear                     forgets the records and the answers
  unlisten                  closes the listening socket: later connects are
                            refused
  account <name> <password> [<country>]
                            model: a new account (country default "fr");
                            "ok <uid> <number>"
  friend <name> <name>      model: the two accounts are friends
  score <l> <t> <name> <n>  model: sets the account's score on board l, t
  lobby <address>           model: the address 107 and 108 answer
  user <uid> <name> <password>
                            users: makes (or replaces) a user
  profile <uid> <key> <value>
                            users: sets one value of a user (the keys are
                            listed in orvalt_users.py)
  played <uid> <id> <trophies> <name>
                            users: appends a game to its game list
  whois <uid> <key>         users: "ok <value>" of one value of a user
                            (lists joined by ",")
"clear" leaves the accounts and users as they are.
"""
import socket
import sys
import threading
import urllib.parse

import orvalt_games
import orvalt_media
import orvalt_users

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

# The service model (see the docstring); used under the lock.
model = {
    "accounts": {},    # name -> account dict
    "by_uid": {},      # uid -> name
    "sessions": {},    # uid -> t value of the login
    "friends": {},     # name -> set of names
    "messages": [],    # dicts: id, type, title, text, sender, recipient, read, in_inbox, in_sent
    "scores": {},      # (l, t) -> {name: score}
    "lobby": "127.0.0.1:1",
    "next_t": 7300001,
}
ROWS_PER_PAGE = 10
AROUND_ROWS = 2
PUSH_SETTINGS = "push.test|2195|feedback.test|2196|cert.pem|key.pem|keypw|"


def new_account(name, password, country="fr", email=""):
    n = len(model["accounts"]) + 1
    account = {"name": name, "password": password, "country": country, "email": email,
               "uid": "U%08x" % (0x5A17C3 * n & 0xFFFFFFFF), "number": str(99 + n)}
    model["accounts"][name] = account
    model["by_uid"][account["uid"]] = name
    model["friends"].setdefault(name, set())
    return account


def new_t():
    t = model["next_t"]
    model["next_t"] += 7919
    return t


def pairs_of(fields):
    pairs = {}
    for i in range(2, len(fields) - 1, 2):
        pairs.setdefault(fields[i], fields[i + 1])
    return pairs


def type_bits(pairs):
    """The set of type bits in "t", or None when the request has none."""
    if "t" not in pairs:
        return None
    return {int(b) for b in pairs["t"].split(",") if b.strip().lstrip("-").isdigit()}


def number(pairs, key, default=0):
    value = pairs.get(key, "")
    return int(value) if value.lstrip("-").isdigit() else default


def board(pairs):
    return model["scores"].setdefault((pairs.get("l", "0"), pairs.get("t", "0")), {})


def ranked(scores, names=None):
    """[(position, name, score)], best first; positions over the whole board."""
    order = sorted(scores.items(), key=lambda item: (-item[1], item[0]))
    return [(i + 1, name, score) for i, (name, score) in enumerate(order) if names is None or name in names]


def ranking_text(rows, me, countries):
    def row(position, name, score):
        country = model["accounts"][name]["country"] + "|" if countries else ""
        return "%d|%s|%s%d|" % (position, name, country, score)
    own = [r for r in rows if r[1] == me]
    header = "y|%d|%s|%s%d|" % (own[0][0], me, model["accounts"][me]["country"] + "|" if countries else "",
                                own[0][2]) if own else "n|"
    return header, "".join(row(*r) for r in rows)


def model_reply(fid, pairs):
    ok = "f|%d|r|s|" % fid
    error = "f|%d|r|e|%%d|" % fid
    accounts = model["accounts"]
    if fid == 11:
        if any(not pairs.get(k) for k in ("u", "p", "e", "c")):
            return error % 2
        name = pairs["u"]
        if name in accounts:
            n = 2
            while "%s%d" % (name, n) in accounts:
                n += 1
            return error % 48 + "u|%s%d|" % (name, n)
        new_account(name, pairs["p"], pairs["c"], pairs["e"])
        return ok
    if fid == 15:
        account = accounts.get(pairs.get("u"))
        if account is None or account["password"] != pairs.get("p"):
            return error % 3
        t = new_t()
        model["sessions"][account["uid"]] = t
        return ok + "u|%s|t|%d|un|%s|n|%s|gct|1|" % (account["uid"], t, account["name"], account["number"])
    if fid == 83:
        return ok + PUSH_SETTINGS
    if fid == 95:
        i = pairs.get("i", "0")
        return ok + "%s^1^Tarmiq|%s^2^Tarmiq Rally" % (i, i)
    uid = pairs.get("u")
    me = model["by_uid"].get(uid)
    if fid in (16, 17, 107, 108):
        if uid not in model["sessions"]:
            return error % 4
        if fid == 16:
            model["sessions"][uid] = new_t()
            return ok + "1|%d|" % model["sessions"][uid]
        if fid == 17:
            del model["sessions"][uid]
            return ok
        if fid == 108 and not pairs.get("cn"):
            return error % 2
        return ok + model["lobby"]
    if fid not in MODEL_FIDS - {11, 15, 16, 17, 83, 95, 107, 108}:
        return None
    if me is None:
        return error % 4
    messages = model["messages"]
    if fid == 77:
        if any(not pairs.get(k) for k in ("t", "l", "o")):
            return error % 2
        if "un" in pairs:
            to = pairs["un"] if pairs["un"] in accounts else None
        else:
            wanted = pairs.get("n")
            to = next((a["name"] for a in accounts.values() if a["number"] == wanted),
                      wanted if wanted in accounts else None)
        if to is None:
            return error % 6
        messages.append({"id": len(messages) + 1, "type": number(pairs, "t"), "title": pairs["l"],
                         "text": pairs["o"], "sender": me, "recipient": to, "read": 0,
                         "in_inbox": True, "in_sent": True})
        return ok
    inbox = [m for m in reversed(messages) if m["recipient"] == me and m["in_inbox"]]
    sent = [m for m in reversed(messages) if m["sender"] == me and m["in_sent"]]
    if fid == 74:
        bits = type_bits(pairs)
        records = ""
        for r in range(6):
            bit = 1 << r
            of_type = [m for m in inbox if m["type"] == bit] if bits is None or bit in bits else []
            unread = len([m for m in of_type if not m["read"]])
            records += "%d^%d^%d^%d|" % (bit, len(of_type), unread, len(of_type) - unread)
        return ok + records
    if fid in (75, 92):
        bits = type_bits(pairs) if fid == 75 else None
        chosen = [m for m in (inbox if fid == 75 else sent) if bits is None or m["type"] in bits]
        first = max(number(pairs, "a"), 0)
        count = number(pairs, "c")
        page = chosen[first:first + count] if count > 0 else chosen[first:]
        text = "%d|%d|%d|" % (len(chosen), len(page), first)
        for m in page:
            created = str(1300000000 + m["id"])
            if fid == 75:
                sender = accounts[m["sender"]]
                text += "%d^%d^%s^%s^%s^%s^%d|" % (m["id"], m["type"], m["title"], sender["name"],
                                                    sender["number"], created, m["read"])
            else:
                to = accounts[m["recipient"]]
                text += "%d^%s^%s^%s^%s|" % (m["id"], m["title"], to["number"], to["name"], created)
        return ok + text
    if fid in (76, 78, 93, 94):
        box = inbox if fid in (76, 78) else sent
        wanted = number(pairs, "m", -1)
        found = next((m for m in box if m["id"] == wanted), None)
        if found is None:
            return error % 5
        if fid == 76:
            found["read"] = 1
        if fid in (76, 93):
            return ok + found["text"]
        found["in_inbox" if fid == 78 else "in_sent"] = False
        return ok
    if fid == 91:
        return ok + "%d|" % len(sent)
    scores = board(pairs)
    if fid == 0:
        if "s" not in pairs:
            return error % 2
        scores[me] = max(scores.get(me, number(pairs, "s")), number(pairs, "s"))
        position = next(r[0] for r in ranked(scores) if r[1] == me)
        return ok + "%s|%s|%d|%d|" % (pairs.get("l", "0"), pairs.get("t", "0"), scores[me], position)
    if fid == 12 and ("x" in pairs or "c" in pairs):
        rows = ranked(scores)
        page = max(number(pairs, "p"), 1)
        header, _ = ranking_text(rows, me, pairs.get("c") == "1")
        _, text = ranking_text(rows[(page - 1) * ROWS_PER_PAGE:page * ROWS_PER_PAGE], me, pairs.get("c") == "1")
        return ok + header + text
    if fid == 12:
        header, text = ranking_text(ranked(scores, {me} | model["friends"].get(me, set())), me, False)
        return "f|8888|r|s|" + header + text
    if fid == 13:
        rows = ranked(scores)
        own = next((i for i, r in enumerate(rows) if r[1] == me), None)
        if own is None:
            return ok
        return ok + "".join("%d|%s|%d|" % r for r in rows[max(own - AROUND_ROWS, 0):own + AROUND_ROWS + 1])
    return None


MODEL_FIDS = {0, 11, 12, 13, 15, 16, 17, 74, 75, 76, 77, 78, 83, 91, 92, 93, 94, 95, 107, 108}


def default_reply(record):
    """The model's reply to a request that has no answer set, or the fallback."""
    fid = record["fid"]
    text = record.get("text")
    if text is not None and fid is not None and fid.isdigit() and int(fid) in MODEL_FIDS:
        reply = model_reply(int(fid), pairs_of(text.split("|")))
        if reply is not None:
            return reply
    return "f|%s|r|e|%d|" % (fid, NO_ANSWER_CODE)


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
            record.update(orvalt_media.upload_fields(lines, body))
        with lock:
            state["records"].append(record)
            reply = None
            whole = None
            if mode == "service" and record["b"] is None and record["method"] == "GET":
                whole = orvalt_media.file_response(record, lines)
            elif mode == "service" and record["fid"] not in state["silent"]:
                fid = record["fid"]
                reply = state["answers"].get(fid)
                if reply is None:
                    reply = orvalt_games.reply(record["text"], model["by_uid"].get)
                if reply is None:
                    reply = orvalt_users.reply(record["text"])
                if reply is None:
                    reply = orvalt_media.reply(record)
                if reply is None:
                    reply = default_reply(record)
        if whole is not None:
            conn.sendall(whole)
            finish(conn, "close")
            return
        if mode == "service":
            if reply is not None:
                payload = reply if isinstance(reply, bytes) else reply.encode("utf-8")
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
    with lock:
        users = orvalt_users.command(words, line)
        if users is None:
            users = orvalt_media.command(words, line)
        if users is None:
            users = orvalt_games.command(words, line)
    if users is not None:
        return users
    if name == "account" and len(words) in (3, 4):
        with lock:
            if words[1] in model["accounts"]:
                return "error account exists"
            account = new_account(words[1], words[2], *words[3:])
        return "ok %s %s" % (account["uid"], account["number"])
    if name == "friend" and len(words) == 3:
        with lock:
            if words[1] not in model["accounts"] or words[2] not in model["accounts"]:
                return "error no such account"
            model["friends"][words[1]].add(words[2])
            model["friends"][words[2]].add(words[1])
        return "ok"
    if name == "score" and len(words) == 5:
        with lock:
            if words[3] not in model["accounts"]:
                return "error no such account"
            model["scores"].setdefault((words[1], words[2]), {})[words[3]] = int(words[4])
        return "ok"
    if name == "lobby" and len(words) == 2:
        with lock:
            model["lobby"] = words[1]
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
