"""The users and friends of the loopback online service (orvalt_service.py):
a small account store that answers the users' and friends' function ids
from the request texts alone. orvalt_service.py calls reply() for a request
whose id has no answer set and command() for a command line it does not
know, both with its lock held.

Users are made by the test ("user <uid> <name> <password>") and keyed
by their user id, which is also their user number. Requests on the
player's own account (50, 51, 14, 54, 53, 52) name it by user name in "u"
and are checked against its password ("p"); the others carry the user id
in "u". Another user is named by "un" (user name) or "n" (user number).

Replies (the rest after "f|<fid>|r|s|"; errors "f|<fid>|r|e|<code>|"):
  52                    "" (the account must exist)
  50, 51, 14, 54        "" once changed: 50 sets the password ("np", which
                        must equal "vp"), 51 the e-mail ("ne"), 14 the name
                        ("nu", not another account's), 54 the country ("nc")
  53                    "c|<country>|" of the account, or of user number "n"
  57                    "1|" (the games the user played on the service)
  58                    "<uid>" of the named user, with no "|" after it
  81                    [n|<user>|] then the 15 pairs id, un, em, ef, c, ak,
                        au, r, fn, ln, s, b, ot, tt, m ("n|<user>|" when the
                        request named a user)
  82                    "" once every given value is set (email, email_flag,
                        country, firstname, lastname, sex, birthday)
  64                    [n|<user>|] "t|<state>|m|<mind>|a|<a>|"
  97                    "" once "a" (2 or 3) is set
  110                   "" once "mind" is set
  67                    [n|<user>|] "<reputation>,<bad>,<good>|": the mean of
                        the points given, and how many were 1 and 5
  68                    "" once point "r" (1 or 5) is given to the named user
  69                    [n|<user>|] "<best score>|"
  63                    [n|<user>|] games "d" to "d" + "l" - 1 as
                        "<id>^<name>^<trophies>", joined by "|" (none after
                        the last)
  65                    [n|<user>|] "<data>|" stored under key "k"
  66, 72                "" once key "k" is set to "d" / deleted
  73                    "<number of friends>|"
  61                    "<a>|<n>|<total>|" then n friend records from
                        index "a" (at most "c"), each
                        "<uid>^<name>^<country>^<reputation>,<bad>,<good>^
                        <trophies>^<state>^<game>^<trophy>^<language>^
                        <avatar key>^<avatar update>" and a "|"
  59                    "" once the named user holds the invitation
                        ("m" is kept as its message)
  62                    "" once the named user's invitation is answered:
                        "c|1|" makes both friends, "c|0|" drops it
  60                    "" once the friendship is gone, on both sides
Error codes: 1 no such account or user, 2 wrong password, 3 the new
password differs from its verification, 4 a value missing, 5 no such
friend or invitation, 6 the user name is taken, 7 a value out of range.

Commands:
  user <uid> <name> <password>      makes (or replaces) a user
  profile <uid> <key> <value>       sets one of its values (the rest of the
                                    line, possibly empty): name, password,
                                    email, email_flag, country, firstname,
                                    lastname, sex, birthday, online,
                                    trophies, best, state, a, mind, game,
                                    trophy, language, avatar_key,
                                    avatar_update
  played <uid> <id> <trophies> <name>  appends a game to its game list
  whois <uid> <key>                 "ok <value>" of one of its values; for
                                    friends, invitations and store the uids
                                    (or keys) joined by ","
"""

NO_USER = 1
WRONG_PASSWORD = 2
VERIFY_DIFFERS = 3
MISSING = 4
NO_FRIEND = 5
NAME_TAKEN = 6
OUT_OF_RANGE = 7

PROFILE_KEYS = ("name", "password", "email", "email_flag", "country", "firstname", "lastname", "sex",
                "birthday", "online", "trophies", "best", "state", "a", "mind", "game", "trophy",
                "language", "avatar_key", "avatar_update")
FIDS = {14, 50, 51, 52, 53, 54, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 72, 73, 81, 82, 97,
        110}

accounts = {}  # uid -> dict


class Refusal(Exception):
    def __init__(self, code):
        Exception.__init__(self, code)
        self.code = code


def new_account(uid, name, password):
    account = {key: "" for key in PROFILE_KEYS}
    account.update({"uid": uid, "name": name, "password": password, "email_flag": "0", "sex": "0",
                    "online": "0", "trophies": "0", "best": "-1", "state": "1", "a": "0", "trophy": "0",
                    "language": "en", "games": [], "store": {}, "friends": [], "invitations": [],
                    "points": []})
    return account


def pairs(fields):
    """The key and value pairs after the function id (the first one wins)."""
    out = {}
    rest = fields[2:]
    for i in range(0, len(rest) - 1, 2):
        out.setdefault(rest[i], rest[i + 1])
    return out


def by_name(name):
    for account in accounts.values():
        if account["name"] == name:
            return account
    return None


def need(values, key):
    if key not in values:
        raise Refusal(MISSING)
    return values[key]


def own_account(values):
    """The account a player's own request names (by user name), password checked."""
    account = by_name(need(values, "u"))
    if account is None:
        raise Refusal(NO_USER)
    if "p" in values and values["p"] != account["password"]:
        raise Refusal(WRONG_PASSWORD)
    return account


def session(values):
    account = accounts.get(need(values, "u"))
    if account is None:
        raise Refusal(NO_USER)
    return account


def named(values):
    """The other user a request names ("un" or "n"), and the text it was named by; None when none."""
    if "un" in values:
        account, given = by_name(values["un"]), values["un"]
    elif "n" in values:
        account, given = accounts.get(values["n"]), values["n"]
    else:
        return None, None
    if account is None:
        raise Refusal(NO_USER)
    return account, given


def about(values):
    """The named user (with the reply's "n|<user>|" prefix) or the player."""
    account, given = named(values)
    if account is None:
        return session(values), ""
    return account, "n|%s|" % given


def reputation(account):
    points = account["points"]
    mean = sum(points) / len(points) if points else 0
    return "%g,%d,%d" % (mean, points.count(1), points.count(5))


def friend_record(account):
    return "^".join([account["uid"], account["name"], account["country"], reputation(account),
                     account["trophies"], account["state"], account["game"], account["trophy"],
                     account["language"], account["avatar_key"], account["avatar_update"]])


def number(values, key):
    text = need(values, key)
    try:
        return int(text)
    except ValueError:
        raise Refusal(OUT_OF_RANGE)


def answer(fid, values):
    if fid == 52:
        own_account(values)
        return ""
    if fid in (50, 51, 14, 54):
        account = own_account(values)
        need(values, "p")
        if fid == 50:
            if need(values, "np") != need(values, "vp"):
                raise Refusal(VERIFY_DIFFERS)
            account["password"] = values["np"]
        elif fid == 51:
            account["email"] = need(values, "ne")
        elif fid == 14:
            other = by_name(need(values, "nu"))
            if other is not None and other is not account:
                raise Refusal(NAME_TAKEN)
            account["name"] = values["nu"]
        else:
            account["country"] = need(values, "nc")
        return ""
    if fid == 53:
        account = own_account(values)
        if "n" in values:
            account = accounts.get(values["n"])
            if account is None:
                raise Refusal(NO_USER)
        return "c|%s|" % account["country"]
    if fid == 57:
        if by_name(need(values, "u")) is None:
            session(values)
        return "1|"
    if fid == 58:
        session(values)
        account, _ = named(values)
        if account is None:
            raise Refusal(MISSING)
        return account["uid"]
    if fid == 81:
        account, prefix = about(values)
        points = account["points"]
        mean = int(round(sum(points) / len(points))) if points else 0
        info = [("id", account["uid"]), ("un", account["name"]), ("em", account["email"]),
                ("ef", account["email_flag"]), ("c", account["country"]), ("ak", account["avatar_key"]),
                ("au", account["avatar_update"]), ("r", str(mean)), ("fn", account["firstname"]),
                ("ln", account["lastname"]), ("s", account["sex"]), ("b", account["birthday"]),
                ("ot", account["online"]), ("tt", account["trophies"]), ("m", account["mind"])]
        return prefix + "".join("%s|%s|" % pair for pair in info)
    if fid == 82:
        account = session(values)
        given = [k for k in ("email", "email_flag", "country", "firstname", "lastname", "sex", "birthday")
                 if k in values]
        if not given:
            raise Refusal(MISSING)
        for key in given:
            account[key] = values[key]
        return ""
    if fid == 64:
        account, prefix = about(values)
        return prefix + "t|%s|m|%s|a|%s|" % (account["state"], account["mind"], account["a"])
    if fid == 97:
        account = session(values)
        if need(values, "a") not in ("2", "3"):
            raise Refusal(OUT_OF_RANGE)
        account["a"] = values["a"]
        return ""
    if fid == 110:
        session(values)["mind"] = need(values, "mind")
        return ""
    if fid == 67:
        account, prefix = about(values)
        return prefix + reputation(account) + "|"
    if fid == 68:
        session(values)
        account, _ = named(values)
        if account is None:
            raise Refusal(MISSING)
        point = number(values, "r")
        if point not in (1, 5):
            raise Refusal(OUT_OF_RANGE)
        account["points"].append(point)
        return ""
    if fid == 69:
        account, prefix = about(values)
        return prefix + account["best"] + "|"
    if fid == 63:
        account, prefix = about(values)
        first, count = number(values, "d"), number(values, "l")
        if first < 0 or count < 0:
            raise Refusal(OUT_OF_RANGE)
        games = account["games"][first:first + count]
        return prefix + "|".join("^".join(game) for game in games)
    if fid == 65:
        account, prefix = about(values)
        key = need(values, "k")
        if key not in account["store"]:
            raise Refusal(MISSING)
        return prefix + account["store"][key] + "|"
    if fid == 66:
        session(values)["store"][need(values, "k")] = need(values, "d")
        return ""
    if fid == 72:
        store = session(values)["store"]
        if store.pop(need(values, "k"), None) is None:
            raise Refusal(MISSING)
        return ""
    if fid == 73:
        return "%d|" % len(session(values)["friends"])
    if fid == 61:
        account = session(values)
        first, count = number(values, "a"), number(values, "c")
        friends = [accounts[uid] for uid in account["friends"] if uid in accounts]
        chosen = friends[max(first, 0):max(first, 0) + max(count, 0)]
        return "%d|%d|%d|" % (first, len(chosen), len(friends)) + "".join(
            friend_record(f) + "|" for f in chosen)
    if fid in (59, 60, 62):
        account = session(values)
        other, _ = named(values)
        if other is None or other is account:
            raise Refusal(MISSING)
        if fid == 59:
            if account["uid"] not in other["invitations"] and account["uid"] not in other["friends"]:
                other["invitations"].append(account["uid"])
            other.setdefault("messages", {})[account["uid"]] = values.get("m", "")
        elif fid == 60:
            if other["uid"] not in account["friends"]:
                raise Refusal(NO_FRIEND)
            account["friends"].remove(other["uid"])
            if account["uid"] in other["friends"]:
                other["friends"].remove(account["uid"])
        else:
            if other["uid"] not in account["invitations"]:
                raise Refusal(NO_FRIEND)
            account["invitations"].remove(other["uid"])
            if need(values, "c") == "1":
                account["friends"].append(other["uid"])
                other["friends"].append(account["uid"])
        return ""
    return None


def reply(text):
    """The reply to a decoded request text, or None when its id is not one of these."""
    if text is None:
        return None
    fields = text.split("|")
    try:
        fid = int(fields[1]) if len(fields) > 1 else -1
    except ValueError:
        return None
    if fid not in FIDS:
        return None
    try:
        return "f|%d|r|s|%s" % (fid, answer(fid, pairs(fields)))
    except Refusal as refusal:
        return "f|%d|r|e|%d|" % (fid, refusal.code)


def command(words, line):
    """The answer to a command line, or None when it is not one of these."""
    name = words[0]
    if name == "user" and len(words) == 4:
        accounts[words[1]] = new_account(words[1], words[2], words[3])
        return "ok"
    if name == "profile" and len(words) >= 3:
        account = accounts.get(words[1])
        if account is None or words[2] not in PROFILE_KEYS:
            return "error no such account or value"
        rest = line.split(None, 3)
        account[words[2]] = rest[3] if len(rest) > 3 else ""
        return "ok"
    if name == "played" and len(words) >= 5:
        account = accounts.get(words[1])
        if account is None:
            return "error no such account"
        account["games"].append((words[2], line.split(None, 4)[4], words[3]))
        return "ok"
    if name == "whois" and len(words) == 3:
        account = accounts.get(words[1])
        if account is None or words[2] not in account:
            return "error no such account or value"
        value = account[words[2]]
        if isinstance(value, (list, dict)):
            value = ",".join(str(v) for v in value)
        return "ok " + str(value)
    return None
