"""The game's own server functions of the loopback online service
(orvalt_service.py): the leaderboards of the racing game, answered from the
request texts alone. orvalt_service.py calls reply() for a request of the
"g" kind ("g|<function>|...") whose id has no answer set, and command() for
a command line it does not know, both with its lock held.

A request's pairs are the fields after "g|<function>|", taken two by two
(the first of a repeated key counts); "u" is the player's user id, which
names_of (given by the service) turns into the account's name (the id
itself for an unknown one).

Boards: the time boards are keyed by track "l", class "c" and direction
"d"; the wins boards by class "c" and game type "on". Every board holds the
ten fixture racers (RACERS, times 58000 ms + 1500 ms a place, wins 40 - 3 a
place, no car), the names that the "leader" command put on every board, and
what the players uploaded. Times rank lowest first, wins highest first
(equal values by name).

Replies (after "g|<function>|r|s|"; an unknown function "g|<f>|r|e|9999|"):
  101 upload   items "t<n>" 1 (wins: "s<n>" the counter, "c<n>", "on<n>") or
               2 (time: "l<n>", "s<n>" ms, "c<n>", "d<n>", "cr<n>" car id),
               n from 0; a time counts when it is the player's best: ""
  112 top ten  "t" 2 (time, with "l", "c", "d") or 1 (wins, with "c", "on"),
               page size "p" (default 10): a header, then the first "p"
               rows. Time header (11 fields) "y|<pos>|<name>|<ms>|<car>|
               <rows>|2|<l>|<c>|<d>|<p>|", wins header (6 fields) "y|<pos>|
               <name>|<wins>|<rows>|<p>|" when the player is on the board,
               else "n|". Time rows "<pos>|<name>|<ms>|<car>|", wins rows
               "<pos>|<name>|<wins>|"
  113 around   the same board: the rows from "p" places above the player
               to "p" below it, no header; "" when the player is not on it

Commands:
  leader <name> <ms> <wins>   puts the name on every board with that time
                              (no car) and that many wins
"""

NO_ANSWER_CODE = 9999
RACERS = ["Aurora", "Blaze", "Comet", "Dart", "Ember", "Falcon", "Glint", "Haze", "Iris", "Jet"]
TOP_TEN = 10

boards = {}      # key -> {name: (value, car)}
everywhere = {}  # name -> (ms, wins)


def pairs_of(fields):
    pairs = {}
    for i in range(2, len(fields) - 1, 2):
        pairs.setdefault(fields[i], fields[i + 1])
    return pairs


def number(text, default=0):
    text = (text or "").strip()
    return int(text) if text.lstrip("-").isdigit() else default


def time_key(l, c, d):
    return ("2", str(number(l)), c or "", d or "")


def wins_key(c, on):
    return ("1", c or "", str(number(on)))


def entries(key):
    """{name: (value, car)} of the board: the racers, the leaders, the uploads."""
    times = key[0] == "2"
    out = {}
    for i, name in enumerate(RACERS):
        out[name] = (58000 + 1500 * i, -1) if times else (40 - 3 * i, -1)
    for name, (ms, wins) in everywhere.items():
        out[name] = (ms, -1) if times else (wins, -1)
    out.update(boards.get(key, {}))
    return out


def ranked(key):
    """[(position, name, value, car)], best first."""
    times = key[0] == "2"
    order = sorted(entries(key).items(), key=lambda item: (item[1][0] if times else -item[1][0], item[0]))
    return [(i + 1, name, value, car) for i, (name, (value, car)) in enumerate(order)]


def row_text(row, times):
    position, name, value, car = row
    return "%d|%s|%d|%d|" % (position, name, value, car) if times else "%d|%s|%d|" % (position, name, value)


def upload(pairs, me):
    n = 0
    while "t%d" % n in pairs:
        kind = pairs["t%d" % n]
        value = number(pairs.get("s%d" % n))
        if kind == "1":
            boards.setdefault(wins_key(pairs.get("c%d" % n), pairs.get("on%d" % n)), {})[me] = (value, -1)
        elif kind == "2":
            board = boards.setdefault(time_key(pairs.get("l%d" % n), pairs.get("c%d" % n), pairs.get("d%d" % n)), {})
            if me not in board or value < board[me][0]:
                board[me] = (value, number(pairs.get("cr%d" % n), -1))
        n += 1


def ranking(function, pairs, me):
    times = pairs.get("t") == "2"
    key = time_key(pairs.get("l"), pairs.get("c"), pairs.get("d")) if times else wins_key(pairs.get("c"),
                                                                                          pairs.get("on"))
    rows = ranked(key)
    page = number(pairs.get("p"), TOP_TEN)
    own = next((r for r in rows if r[1] == me), None)
    if function == 113:
        if own is None:
            return ""
        at = own[0] - 1
        return "".join(row_text(r, times) for r in rows[max(at - page, 0):at + page + 1])
    if own is None:
        header = "n|"
    elif times:
        header = "y|%d|%s|%d|%d|%d|2|%s|%s|%s|%d|" % (own[0], me, own[2], own[3], len(rows), key[1], key[2],
                                                      key[3], page)
    else:
        header = "y|%d|%s|%d|%d|%d|" % (own[0], me, own[2], len(rows), page)
    return header + "".join(row_text(r, times) for r in rows[:max(page, 0)])


def reply(text, names_of):
    """The reply to a "g" request text, or None for any other text."""
    if not text or not text.startswith("g|"):
        return None
    fields = text.split("|")
    function = number(fields[1], -1) if len(fields) > 1 else -1
    pairs = pairs_of(fields)
    me = names_of(pairs.get("u", "")) or pairs.get("u", "")
    ok = "g|%d|r|s|" % function
    if function == 101:
        upload(pairs, me)
        return ok
    if function in (112, 113):
        return ok + ranking(function, pairs, me)
    return "g|%d|r|e|%d|" % (function, NO_ANSWER_CODE)


def command(words, line):
    """The answer to a command of this module, or None for another one."""
    if words[0] == "leader" and len(words) == 4:
        everywhere[words[1]] = (int(words[2]), int(words[3]))
        return "ok"
    return None
