"""Files, styles, videos and the user's media of the loopback online service
(orvalt_service.py): a small store that answers their function ids from the
request texts alone, the download script, plain files fetched by URL, and
the multipart upload of a video. orvalt_service.py calls reply() for a
protocol request whose id has no answer set, file_response() for a GET that
carries no request blob, upload_fields() for every request it records and
command() for a command line it does not know, all with its lock held.

The download script is any path ending "/dw.php". Its reply is raw, not in
the usual grammar: "s|" and the file's bytes, or "e|<code>|" (1 no such
file, 4 a value missing).
  5 download    i (game id), u (user), p (name): the file set with "file"

Plain files ("GET <url>" without "b"): the file set with "plainfile" for
that path, "HTTP/1.1 200 OK" with all of it, or "HTTP/1.1 206 Partial
Content" with bytes a..b of a "Range: bytes=a-b" ("a-": to the end; a
range past the end is cut to it); an unknown path gets "HTTP/1.1 404 Not
Found" with a small HTML page.

A multipart POST ("multipart/form-data; boundary=...") has its file part
recorded: "filename" (the part's file name) and "upload" (its bytes in hex);
see the service's "field" command.

Replies (after "f|<fid>|r|s|"; errors "f|<fid>|r|e|<code>|"):
  104 replay video   "1|"
  105 video info     gu, gp, l, vc required (else error 4): "vid|V<n>|", a
                     new video id; the request's pairs are kept for it
  106 video data     vid of a registered video (else error 5): "" once the
                     upload is kept for it
  201 style list     "<n>|" then "<id>^<a>^<b>^<c>^<d>|" per style set with
                     "style"
  202 contents       si: "<n>|" then "<text>^<value>^<x>^<y>|" per content
                     set with "content" for that style (error 5 for an
                     unknown style)
  203 package        si: "<id>^<a>^gz^/styles/<id>.gz|"; error 5
  70 avatar          the own avatar "d|<key>|t|<stamp>|", or with un / n
                     another user's "n|<user>|d|<key>|t|<stamp>|"; a user
                     with no avatar "t|0|" (or "n|<user>|t|0|")
  71 upload avatar   d: "" once kept as the own avatar (a new key K<n>)
  101 download       d (a key): the data, no "|" after it; error 5
  102 delete         d (a key): "" once gone; error 5
  103 avatar list    "<key>^<stamp>^<1 current, 0 not>|" per avatar of the
                     user, the "|" after each one
  84 trophy icon     rt 0: "icon-<t>", rt 1: "icon2-<t>", rt 2:
                     "s|icon2-<t>|f|icon-<t>|"
  85 award           t (ids joined by ","): "" once the ids are kept
  86, 87 trophies    "<ids joined by ",">|" of the awarded trophies
  88 advertisement   the RSS document set with "rss" (by default one
                     channel "Offers" without items)
  89 attachment      a: "attachment-<a>"
  90 game icon       "i|gameicon-<p>|s|short|v|5|" (p default 0)
  98 conditions      l: "d|conditions-<l>|t|terms-<l>|rest|"
  99 chat warning    "Be kind in chat."
  111 live feeds     c (1 to 20): "<c>|" then c records "feed<i>^news <i>|"

Commands:
  file <game> <user> <name> <hex>   the download script's file
  plainfile <path> <hex>            a plain file at path
  style <id> <a> <b> <c> <d>        appends a style to the list
  content <id> <text> <value> <x> <y>
                                    appends a content to a style
  rss <text>                        the advertisement document (the rest of
                                    the line as it is)
  video <vid> <key>                 "ok <value>" of a registered video:
                                    upload (hex) or a pair of its request
"""
import re

NO_SUCH = 5
MISSING = 4
NO_FILE = 1
FIDS = {70, 71, 84, 85, 86, 87, 88, 89, 90, 98, 99, 101, 102, 103, 104, 105, 106, 111, 201, 202, 203}
DEFAULT_RSS = "<rss version=\"2.0\"><channel><title>Offers</title></channel></rss>"

store = {
    "files": {},       # (game, user, name) -> bytes
    "plain": {},       # path -> bytes
    "styles": [],      # [id, a, b, c, d]
    "contents": {},    # id -> [[text, value, x, y]]
    "rss": DEFAULT_RSS,
    "videos": {},      # vid -> {"pairs": dict, "upload": bytes}
    "avatars": {},     # uid -> [[key, stamp, data]]
    "trophies": {},    # uid -> [ids]
    "next": 1,
}


def pairs_of(fields):
    pairs = {}
    for i in range(2, len(fields) - 1, 2):
        pairs.setdefault(fields[i], fields[i + 1])
    return pairs


def new_number():
    n = store["next"]
    store["next"] += 1
    return n


def download(text):
    values = pairs_of(text.split("|"))
    if any(not values.get(k) for k in ("i", "u", "p")):
        return b"e|%d|" % MISSING
    data = store["files"].get((values["i"], values["u"], values["p"]))
    if data is None:
        return b"e|%d|" % NO_FILE
    return b"s|" + data


def avatar_reply(values, uid):
    user = values.get("un") or values.get("n")
    prefix = "n|%s|" % user if user else ""
    avatars = store["avatars"].get(user if user else uid, [])
    if not avatars:
        return prefix + "t|0|"
    key, stamp, _ = avatars[-1]
    return prefix + "d|%s|t|%s|" % (key, stamp)


def answer(fid, values):
    uid = values.get("u", "")
    avatars = store["avatars"].setdefault(uid, [])
    trophies = store["trophies"].setdefault(uid, [])
    if fid == 104:
        return "1|"
    if fid == 105:
        if any(not values.get(k) for k in ("gu", "gp", "l", "vc")):
            return MISSING
        vid = "V%d" % new_number()
        store["videos"][vid] = {"pairs": values, "upload": b""}
        return "vid|%s|" % vid
    if fid == 201:
        return "%d|" % len(store["styles"]) + "".join("%s|" % "^".join(s) for s in store["styles"])
    if fid in (202, 203):
        style = next((s for s in store["styles"] if s[0] == values.get("si")), None)
        if style is None:
            return NO_SUCH
        if fid == 203:
            return "%s^%s^gz^/styles/%s.gz|" % (style[0], style[1], style[0])
        contents = store["contents"].get(style[0], [])
        return "%d|" % len(contents) + "".join("%s|" % "^".join(c) for c in contents)
    if fid == 70:
        return avatar_reply(values, uid)
    if fid == 71:
        if "d" not in values:
            return MISSING
        n = new_number()
        avatars.append(["K%d" % n, "%d" % (1300000000 + n), values["d"]])
        return ""
    if fid in (101, 102):
        found = next((a for a in avatars if a[0] == values.get("d")), None)
        if found is None:
            return NO_SUCH
        if fid == 101:
            return found[2]
        avatars.remove(found)
        return ""
    if fid == 103:
        return "".join("%s^%s^%d|" % (a[0], a[1], 1 if a is avatars[-1] else 0) for a in avatars)
    if fid == 84:
        t, rt = values.get("t", ""), values.get("rt", "")
        return {"0": "icon-%s" % t, "1": "icon2-%s" % t, "2": "s|icon2-%s|f|icon-%s|" % (t, t)}.get(
            rt, MISSING)
    if fid == 85:
        ids = values.get("t", "")
        if not ids:
            return MISSING
        trophies.extend(ids.split(","))
        return ""
    if fid in (86, 87):
        return ",".join(trophies) + "|"
    if fid == 88:
        return store["rss"]
    if fid == 89:
        return "attachment-%s" % values.get("a", "")
    if fid == 90:
        return "i|gameicon-%s|s|short|v|5|" % values.get("p", "0")
    if fid == 98:
        language = values.get("l", "")
        return "d|conditions-%s|t|terms-%s|rest|" % (language, language)
    if fid == 99:
        return "Be kind in chat."
    if fid == 111:
        c = int(values.get("c", "0")) if values.get("c", "").isdigit() else 0
        if not 1 <= c <= 20:
            return MISSING
        return "%d|" % c + "".join("feed%d^news %d|" % (i, i) for i in range(1, c + 1))
    return None


def reply(record):
    """The reply to a protocol request (str or, for the download script,
    bytes), or None when the id is not this store's."""
    text = record.get("text")
    if text is None:
        return None
    if (record.get("target") or "").split("?")[0].endswith("/dw.php"):
        return download(text)
    fields = text.split("|")
    fid = int(fields[1]) if len(fields) > 1 and fields[1].isdigit() else None
    if fid not in FIDS:
        return None
    values = pairs_of(fields)
    if fid == 106:
        video = store["videos"].get(values.get("vid"))
        body = NO_SUCH if video is None else ""
        if video is not None:
            video["upload"] = bytes.fromhex(record.get("upload") or "")
    else:
        body = answer(fid, values)
    if isinstance(body, int):
        return "f|%d|r|e|%d|" % (fid, body)
    return "f|%d|r|s|" % fid + body


def upload_fields(lines, body):
    """The file part of a multipart POST: {"filename", "upload" (hex)}."""
    content_type = ""
    for line in lines[1:]:
        key, sep, value = line.partition(":")
        if sep and key.strip().lower() == "content-type":
            content_type = value.strip()
    match = re.search(r"boundary=(\S+)", content_type)
    if not content_type.lower().startswith("multipart/form-data") or not match:
        return {}
    boundary = b"--" + match.group(1).encode("latin-1")
    for part in body.split(boundary):
        head, sep, data = part.partition(b"\r\n\r\n")
        name = re.search(rb'filename="([^"]*)"', head)
        if not sep or not name:
            continue
        if data.endswith(b"\r\n"):
            data = data[:-2]
        return {"filename": name.group(1).decode("latin-1"), "upload": data.hex()}
    return {}


def file_response(record, lines):
    """The whole HTTP reply (bytes) to a GET of a plain file."""
    target = record.get("target") or ""
    path = re.sub(r"^[a-z]+://[^/]*", "", target)
    data = store["plain"].get(path)
    if data is None:
        page = b"<html><body>404 Not Found</body></html>"
        return (b"HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: %d\r\n"
                b"Connection: close\r\n\r\n" % len(page) + page)
    status = b"200 OK"
    ranged = None
    for line in lines[1:]:
        key, sep, value = line.partition(":")
        if sep and key.strip().lower() == "range":
            ranged = re.match(r"\s*bytes=(\d+)-(\d*)\s*$", value)
    if ranged:
        first = int(ranged.group(1))
        last = int(ranged.group(2)) if ranged.group(2) else len(data) - 1
        data = data[first:last + 1]
        status = b"206 Partial Content"
    return (b"HTTP/1.1 " + status + b"\r\nContent-Type: application/octet-stream\r\n"
            b"Content-Length: %d\r\nConnection: close\r\n\r\n" % len(data) + data)


def command(words, line):
    name = words[0]
    if name == "file" and len(words) == 5:
        store["files"][(words[1], words[2], words[3])] = bytes.fromhex(words[4])
        return "ok"
    if name == "plainfile" and len(words) == 3:
        store["plain"][words[1]] = bytes.fromhex(words[2])
        return "ok"
    if name == "style" and len(words) == 6:
        store["styles"].append(words[1:])
        return "ok"
    if name == "content" and len(words) == 6:
        store["contents"].setdefault(words[1], []).append(words[2:])
        return "ok"
    if name == "rss" and len(words) >= 2:
        store["rss"] = line.split(None, 1)[1]
        return "ok"
    if name == "video" and len(words) == 3:
        video = store["videos"].get(words[1])
        if video is None:
            return "error no such video"
        if words[2] == "upload":
            return "ok " + video["upload"].hex()
        value = video["pairs"].get(words[2])
        return "ok" if value is None else "ok " + value
    return None
