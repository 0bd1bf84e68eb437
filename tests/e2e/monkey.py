#!/usr/bin/python3
"""A monkey on the installed program: random real input from a seed, with the
program's health and the user's set files checked after every event.

  monkey.py sets ROOT
      makes the folders of set files the monkey opens and saves over: good/
      (a few cards, accents, line breaks inside cards), edge/ (an empty file,
      only CR LF, no final line end, a line of about a megabyte, raw bytes
      0x80 to 0xFF, lines without the separator, lone CR and LF), bad/ (a zero
      byte, the escape %00, a truncated escape, one that is not hex, a binary
      file) and an empty scratch/ for new names.
  monkey.py close --pid PID
      ends the program as a user who is done would: Escape to dialogs and
      menus, Ctrl+Q, and No to every question.
  monkey.py run --seed S --events N --state FILE --pid PID --sets ROOT
                --home DIR --log PROGRAM_LOG --record EVENTS_FILE
      drives the program whose process is PID until event N has been made
      and checked. Exits 0 when it has, 3 when the program ended normally on
      the way (run it again on the restarted program with the same state
      file), 1 on a fault, which it describes.

Event n is drawn from a generator seeded with "S/n" and from what the screen
shows just before it, so the same seed makes the same events on the same
screens, and a program restarted halfway does not shift the events after it.
Every event is appended to EVENTS_FILE as it is made.

After every event: the process is alive, has written no sanitizer report and
answers a call over the accessibility bus within a second (Qt answers it on
its GUI thread, so a stuck event loop does not); no file under ROOT or in the
home folder was written unless the event could confirm a save, and a file
that was is a set file in the form the program writes, which opens as the
rows of an editor's card list showed them, with nothing left beside it. Files
deleted, renamed or moved in a file dialog, as Qt's let a user do, are
counted instead."""
import argparse
import hashlib
import json
import os
import random
import re
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import a11y  # noqa: E402

APP = "Mnemora"
ANSWER_TIMEOUT_MS = 1000
# Long enough for an event's X input to have reached the program before the
# checks look, and the time between two looks at whether its windows still
# change; a save's effect could otherwise show one event later, and be laid
# at the wrong event's door.
SETTLE = 0.1

# What a list row's accessible name holds: its card's first thousand
# characters, a line break shown as one mark.
NAME_CHARACTERS = 1000
LINE_BREAK, LONE_CR, LONE_LF, CUT = "\u21b5", "\u240d", "\u240a", "\u2026"

SANITIZER_REPORT = re.compile(
    rb"ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: \w+Sanitizer")


class Fault(Exception):
    """Something the program must not do."""


# ---------------------------------------------------------------- set files


def encode(text):
    """A card line's bytes as a set file line."""
    out = []
    for b in text:
        c = chr(b)
        if c.isascii() and (c.isalnum() or c in "!$'()*-.@_"):
            out.append(c)
        elif b == 0x20:
            out.append("+")
        else:
            out.append(f"%{b:02X}")
    return "".join(out).encode("ascii")


def card_line(front, back):
    return f"{front} -=- {back}".encode("cp1252")


def set_file(lines, end=b"\r\n"):
    return b"".join(encode(line) + end for line in lines)


def make_sets(root):
    long_card = ("Fl\u00fcgel " * 125000).encode("cp1252")  # 1 MB of short words
    folders = {
        "good": {
            "words.qcd": set_file([card_line("dog", "chien"), card_line("le chat", "the cat"),
                                   card_line("a", "b")]),
            "accents.qcd": set_file([card_line("caf\u00e9", "coffee"),
                                     card_line("\u00d1and\u00fa", "rhea"),
                                     card_line("\u00fcber", "\u20ac 100%")]),
            "breaks.qcd": set_file([card_line("two\r\nlines", "zwei\r\nZeilen"),
                                    card_line("x + y", "a, b; c: d")]),
        },
        "edge": {
            "empty.qcd": b"",
            "only-crlf.qcd": b"\r\n",
            "no-final-end.qcd": set_file([card_line("one", "eins")]) + encode(card_line("two", "zwei")),
            "long-line.qcd": set_file([long_card + b" -=- long"]),
            "raw-bytes.qcd": b"raw " + bytes(range(0x80, 0x100)) + b" -=- bytes\r\nplain+-%3D-+line\r\n",
            "no-separator.qcd": b"just+a+line\r\nanother%0D%0Aline\r\n-%3D-\r\n",
            "lone-ends.qcd": b"a+-%3D-+b\nc+-%3D-+d\re+-%3D-+f\r\n\r\ng+-%3D-+h\r\n",
        },
        "bad": {
            "zero-byte.qcd": b"a+-%3D-+b\r\nc\x00d+-%3D-+e\r\n",
            "escape-00.qcd": b"a%00b+-%3D-+c\r\n",
            "truncated-escape.qcd": b"a+-%3D-+b\r\nabc%4\r\n",
            "not-hex.qcd": b"ab%zz+-%3D-+c\r\n",
            "binary.qcd": random.Random(0).randbytes(4096),
        },
        "scratch": {},
    }
    for folder, files in folders.items():
        os.makedirs(os.path.join(root, folder), exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(root, folder, name), "wb") as f:
                f.write(data)


# The names under which a save keeps its new file until it is in place.
LEFTOVER = re.compile(r"\..+\.saving(\.[A-Za-z0-9]{6})?")
WRITTEN_LINE = re.compile(rb"(?:[A-Za-z0-9!$'()*\-.@_+]|%(?!00)[0-9A-F]{2})*")


def written_lines(data):
    """The card lines of a file the program wrote: each line in the encoded
    form and followed by CR LF. Anything else is a fault of the save."""
    if not data:
        return []
    if not data.endswith(b"\r\n"):
        raise Fault("the saved file does not end with CR LF")
    lines = data[:-2].split(b"\r\n")
    for number, line in enumerate(lines, 1):
        if not WRITTEN_LINE.fullmatch(line):
            raise Fault(f"line {number} of the saved file is not an encoded card line: {line[:80]!r}")
    return [re.sub(rb"%([0-9A-F]{2})", lambda m: bytes([int(m.group(1), 16)]),
                   line.replace(b"+", b" ")) for line in lines]


def win1252(byte):
    try:
        return bytes([byte]).decode("cp1252")
    except UnicodeDecodeError:  # the five undefined bytes stand for themselves
        return chr(byte)


def row_name(line):
    """The accessible name of the list row that shows this card line."""
    out, i, count = [], 0, 0
    while i < len(line) and count < NAME_CHARACTERS:
        if line[i] == 13 and i + 1 < len(line) and line[i + 1] == 10:
            out.append(LINE_BREAK)
            i += 2
        else:
            out.append(LONE_CR if line[i] == 13 else LONE_LF if line[i] == 10 else win1252(line[i]))
            i += 1
        count += 1
    return "".join(out) + (CUT if i < len(line) else "")


# ------------------------------------------------------------- the screen


def run(*command):
    """What a command prints; nothing when what it asks about has gone."""
    return subprocess.run(command, capture_output=True, text=True, timeout=20).stdout


def xdo(*args):
    """Real input through XTEST. A window that went away before the input
    arrived makes xdotool fail; the event is then simply lost, as a user's."""
    subprocess.run(("xdotool",) + tuple(str(a) for a in args), capture_output=True, timeout=20)


# What X says of a window that stays as long as the window: whether it belongs
# to another (a dialog), its frame, whether it is a tooltip.
_KINDS = {}
_TREE_LINE = re.compile(r'^\s*(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)):.*?'
                        r'(\d+)x(\d+)[+-]\d+[+-]\d+\s+\+(-?\d+)\+(-?\d+)\s*$')


class Window:
    """A top-level X window of the program: the main window, a dialog, a menu."""

    def __init__(self, wid, title, x, y, width, height):
        self.id, self.title = wid, title
        self.x, self.y, self.width, self.height = x, y, width, height
        if wid not in _KINDS:
            props = run("xprop", "-id", wid, "WM_TRANSIENT_FOR", "_NET_FRAME_EXTENTS",
                        "_NET_WM_WINDOW_TYPE")
            extents = re.search(r"_NET_FRAME_EXTENTS\(CARDINAL\) = (\d+), (\d+), (\d+), (\d+)",
                                props)
            _KINDS[wid] = ("WM_TRANSIENT_FOR(WINDOW)" in props,
                           tuple(int(e) for e in extents.groups()) if extents else None,
                           "_NET_WM_WINDOW_TYPE_TOOLTIP" in props)
        self.transient, self.frame, self.tooltip = _KINDS[wid]

    def __str__(self):
        return f'"{self.title}"' if self.title else "a menu"

    def wm_close_box(self):
        """The window manager's close box at the right end of the title bar
        (Openbox's theme puts its centre 12 pixels in from the frame's edge)."""
        left, right, top, bottom = self.frame
        return self.x + self.width + right - 12, self.y - top // 2


def windows(pid):
    ids = {f"0x{int(wid):x}" for wid in
           run("xdotool", "search", "--onlyvisible", "--pid", str(pid)).split()}
    found = []
    for line in run("xwininfo", "-root", "-tree").splitlines():
        match = _TREE_LINE.match(line)
        if not match or match.group(1) not in ids:
            continue
        wid, title = match.group(1), match.group(2) or ""
        width, height, x, y = (int(g) for g in match.group(3, 4, 5, 6))
        window = Window(wid, title, x, y, width, height)
        if width > 1 and height > 1 and not window.tooltip:
            found.append(window)
    # In the order they were made, which a replay repeats; the stacking order
    # follows the focus, which comes at the program's pace.
    return sorted(found, key=lambda w: int(w.id, 16))


def main_window(shown):
    for window in shown:
        if window.frame and not window.transient and window.title == APP:
            return window
    return None


def dialogs(shown):
    return [w for w in shown if w.frame and w.transient]


# ---------------------------------------------------- the accessibility bus

# Roles whose children are walked; a text box's, a list's or a table's inside
# is read only where it is wanted.
CONTAINERS = {"application", "frame", "filler", "layered pane", "panel", "dialog", "alert",
              "split pane", "scroll pane", "viewport", "page tab list", "page tab",
              "tool bar", "popup menu", "menu", "menu bar", "window", "internal frame",
              "unknown"}
CLICKABLE = {"push button", "check box", "radio button", "text", "list item", "combo box",
             "spin button", "page tab", "menu item", "check menu item", "table cell",
             "tree item", "toggle button", "scroll bar", "slider", "table column header"}
# Rows of a list or a table looked at for a click; the rest are out of sight.
ROWS_LOOKED_AT = 40


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height) if box.width > 0 and box.height > 0 else None


def controls(app):
    """Every control of the program that a user can see and point at, as
    (role, name, box), in the order of the tree."""
    found = []

    def visit(node, depth):
        if node is None or depth > a11y.MAX_DEPTH:
            return
        role = node.getRoleName()
        if role in CLICKABLE and showing(node):
            box = extents(node)
            if box:
                found.append((role, node.name, box))
        if role in CONTAINERS:
            for child in node:
                visit(child, depth + 1)
        elif role in ("list", "tree", "table", "tree table"):
            for i in range(min(node.childCount, ROWS_LOOKED_AT)):
                visit(node.getChildAtIndex(i), depth + 1)

    visit(app, 0)
    return found


def editors(app):
    """Every editor window's caption with the names of its card list's rows."""
    found = []

    def visit(node, caption, depth):
        if node is None or depth > a11y.MAX_DEPTH:
            return
        role = node.getRoleName()
        if role == "frame":
            caption = node.name
        if role == "list" and node.name == "Cards of the set":
            found.append((caption, [node.getChildAtIndex(i).name for i in range(node.childCount)]))
        elif role in CONTAINERS - {"dialog", "alert"}:
            for child in node:
                visit(child, caption, depth + 1)

    visit(app, None, 0)
    return found


def child_frames(app):
    """The editor and study windows inside the main window."""
    main = next((c for c in app if c is not None and c.getRoleName() == "frame"), None)
    level = [main] if main is not None else []
    while level:
        for node in level:
            if node.getRoleName() == "layered pane":
                return [c for c in node if c is not None and c.getRoleName() == "frame"]
        level = [c for node in level if node.getRoleName() in CONTAINERS
                 for c in node if c is not None]
    return []


def top_dialog(app):
    """The dialog or alert the program opened last, which has the keys."""
    last = None
    for child in app:
        if child is not None and child.getRoleName() in ("dialog", "alert"):
            last = child
    return last


# ---------------------------------------------------------------- events

KEYS = [  # (weight, key): the program's keys, the keys of its boxes and lists, and Qt's
    (8, "Return"), (2, "shift+Return"), (2, "shift+Enter typed"), (1, "KP_Enter"),
    (6, "Tab"), (3, "shift+Tab"), (4, "ctrl+Up"), (2, "ctrl+Down"),
    (3, "ctrl+u"), (3, "ctrl+d"), (4, "Delete"), (5, "BackSpace"), (4, "Escape"),
    (3, "Up"), (3, "Down"), (2, "Left"), (2, "Right"), (1, "Page_Up"), (1, "Page_Down"),
    (1, "Home"), (1, "End"), (1, "shift+Home"), (1, "shift+End"), (1, "ctrl+Home"),
    (1, "ctrl+End"), (1, "shift+Left"), (1, "ctrl+space"), (4, "space"),
    (2, "ctrl+a"), (2, "ctrl+c"), (1, "ctrl+x"), (3, "ctrl+v"), (2, "ctrl+z"), (1, "ctrl+y"),
    (1, "ctrl+shift+z"), (1, "shift+Insert"), (1, "shift+Delete"), (1, "Menu"),
    (2, "ctrl+n"), (8, "ctrl+o"), (10, "ctrl+s"), (5, "ctrl+shift+s"), (1, "ctrl+w"),
    (1, "ctrl+F4"), (1, "ctrl+q"), (3, "ctrl+shift+n"), (2, "ctrl+shift+t"), (1, "F1"),
    (1, "ctrl+Tab"), (1, "ctrl+shift+Tab"), (1, "y"), (1, "n"),
]
# Keys that may press a focused Save Set button or save outright.
SAVING_KEYS = {"Return", "KP_Enter", "space", "ctrl+s"}

ASCII = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
PUNCTUATION = " .,;:!?'\"()[]{}<>/\\|@#$%^&*_+=~`-"
PIECES = ["-=-", " -=- ", "%41", "%00", "%", "+", "%0D%0A", "100%"]
# Letters of Windows-1252 above ASCII, typed as the keyboard layout lacks them.
LATIN = "\u00e9\u00e8\u00ea\u00eb\u00e0\u00e2\u00e4\u00e7\u00f1\u00fc\u00f6\u00ef\u00ee\u00f4" \
        "\u00fb\u00f9\u00ff\u00c0\u00c9\u00d1\u00dc\u00df\u00e6\u00f8\u00e5\u00bf\u00a1\u00d7" \
        "\u20ac\u0153\u201c\u201d\u2026"
# Characters no card can hold.
FOREIGN = ["\u03a9", "\u0101", "\U0001f600", "\u732b", "\u2603"]


def pick(rng, weighted):
    total = sum(weight for weight, _ in weighted)
    at = rng.uniform(0, total)
    for weight, item in weighted:
        at -= weight
        if at <= 0:
            return item
    return weighted[-1][1]


def text_to_type(rng):
    parts = []
    for _ in range(rng.randint(1, 4)):
        kind = pick(rng, [(6, "ascii"), (2, "punctuation"), (2, "piece"), (3, "latin"),
                          (1, "foreign")])
        if kind == "ascii":
            parts.append("".join(rng.choice(ASCII) for _ in range(rng.randint(1, 8))))
        elif kind == "punctuation":
            parts.append(rng.choice(PUNCTUATION))
        elif kind == "piece":
            parts.append(rng.choice(PIECES))
        elif kind == "latin":
            parts.append("".join(rng.choice(LATIN) for _ in range(rng.randint(1, 3))))
        else:
            parts.append(rng.choice(FOREIGN))
    return "".join(parts)


def point_in(rng, window):
    return (window.x + rng.randrange(window.width), window.y + rng.randrange(window.height))


def centre(box):
    x, y, width, height = box
    return x + width // 2, y + height // 2


def in_sight(box, shown):
    """Whether the middle of the box is on one of the program's windows: a
    child window may stand partly outside the main window, where the
    accessibility bus still shows its controls but no click can reach them."""
    x, y = centre(box)
    return any(w.x <= x < w.x + w.width and w.y <= y < w.y + w.height for w in shown)


def move_to(x, y):
    # The last pixel comes as a move of its own: Qt finds what is under the
    # mouse from its moves (see point_and_click in lib.sh).
    xdo("mousemove", "--sync", x - 1, y - 1, "mousemove", "--sync", x, y)


def click(x, y, button=1, count=1, modifier=None):
    move_to(x, y)
    if modifier:
        xdo("keydown", modifier)
    xdo("click", "--repeat", count, "--delay", 60, button)
    if modifier:
        xdo("keyup", modifier)


def press(key):
    if key == "shift+Enter typed":
        # Enter let go of before Shift, as a typist does (see shift_enter in lib.sh).
        xdo("keydown", "shift", "key", "Return", "keyup", "shift")
    else:
        xdo("key", "--clearmodifiers", key)


def type_text(text):
    xdo("type", "--delay", 30, "--", text)


class Monkey:
    def __init__(self, args):
        self.args = args
        self.pid = args.pid
        self.state = self.load_state()
        self.app = None
        self.recent = []
        self.log_offset = 0

    # ------------------------------------------------------------ state

    def load_state(self):
        if os.path.exists(self.args.state):
            with open(self.args.state) as f:
                return json.load(f)
        return {"next": 1, "files": self.scan(), "starts": 0, "ends": 0, "saves": 0,
                "dialog_file_changes": 0}

    def save_state(self):
        with open(self.args.state, "w") as f:
            json.dump(self.state, f)

    # ------------------------------------------------------------ files

    def watched_folders(self):
        return [self.args.sets, self.args.home]

    def scan(self):
        """Every file a save may reach, with what shows whether it was written:
        its bytes' digest, its inode and its time of last change."""
        files = {}
        for top in self.watched_folders():
            for folder, subfolders, names in os.walk(top):
                if folder == self.args.home:
                    # Qt's own settings and caches live there, not sets.
                    subfolders[:] = [s for s in subfolders if not s.startswith(".")]
                for name in names:
                    path = os.path.join(folder, name)
                    try:
                        status = os.lstat(path)
                        with open(path, "rb") as f:
                            digest = hashlib.sha256(f.read()).hexdigest()
                    except OSError:
                        continue
                    files[path] = [digest, status.st_ino, status.st_mtime_ns]
        return files

    # ------------------------------------------------------------ program

    def ended(self):
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                return f.read().split(")")[-1].split()[0] in "ZX"
        except OSError:
            return True

    def application(self):
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            try:
                self.app = a11y.application(APP)
            except Exception:  # the bus is still starting
                self.app = None
            if self.app is not None:
                return
            time.sleep(0.2)
        raise Fault("the program is not on the accessibility bus")

    def check_answers(self):
        # libatspi gives a call that times out the answer of an empty one
        # (no children) without raising, so the time it took tells.
        start = time.monotonic()
        try:
            children, error = self.app.childCount, None
        except Exception as raised:
            children, error = -1, raised
        waited = time.monotonic() - start
        if children >= 0 and waited < ANSWER_TIMEOUT_MS / 1000 * 0.95:
            return
        if not windows(self.pid):
            # Its windows are gone: the program is on its way out (under
            # LeakSanitizer that takes a few seconds) and has left the bus.
            self.wait_for_end()
            return
        if waited < ANSWER_TIMEOUT_MS / 1000 * 0.95:
            # An object of ours that the program no longer knows: ask anew.
            self.application()
            if self.app.childCount >= 0:
                return
        if not self.ended():
            raise Fault(f"the program did not answer within {ANSWER_TIMEOUT_MS} ms "
                        f"(it took {waited:.2f} s{f': {error}' if error else ''})")

    def settle(self):
        """The program's windows once they hold still: the next event is
        drawn from what the screen shows when the program has done with the
        last one, which it does at its own pace, so that a seed replays."""
        deadline = time.monotonic() + 5
        last = None
        while True:
            shown = windows(self.pid)
            frames = [] if self.ended() else self.look(child_frames, self.app)
            now = ([(w.id, w.title, w.x, w.y, w.width, w.height) for w in shown],
                   [self.look(lambda f: f.name, frame, None) for frame in frames])
            if now == last or time.monotonic() > deadline:
                return shown
            last = now
            time.sleep(SETTLE)

    def wait_for_end(self):
        deadline = time.monotonic() + 30
        while not self.ended():
            if time.monotonic() > deadline:
                raise Fault("the program closed its windows but did not end")
            time.sleep(0.2)

    def look(self, walk, node, nothing=()):
        """What a walk of the tree finds. The tree may change under it (a
        window closes); a program that stops answering is a fault."""
        try:
            return walk(node)
        except Exception:
            self.check_answers()
            try:
                return walk(node)
            except Exception:
                self.check_answers()
                return nothing

    def sanitizer_report(self):
        try:
            with open(self.args.log, "rb") as f:
                f.seek(self.log_offset)
                new = f.read()
        except OSError:
            return None
        self.log_offset += len(new)
        found = SANITIZER_REPORT.search(new)
        return new[found.start():found.start() + 2000].decode(errors="replace") if found else None

    # ------------------------------------------------------------ events

    def draw(self, rng, shown):
        """The next event, from the generator and the windows on the screen."""
        main = main_window(shown)
        boxes = dialogs(shown)
        kinds = [(30, "key"), (14, "text"), (14, "click"), (14, "aim"), (5, "drag"),
                 (5, "wheel"), (4, "close"), (6, "card"), (3, "reply")]
        if boxes:
            kinds.append((80, "answer"))
        kind = pick(rng, kinds)
        # Dialogs and menus are where a user looks: twice the main window's share.
        targets = [(1 if w is main else 2, w) for w in shown]
        if kind == "key":
            return {"kind": "key", "key": pick(rng, KEYS)}
        if kind == "text":
            return {"kind": "text", "text": text_to_type(rng)}
        if kind in ("click", "wheel", "drag") and not targets:
            return {"kind": "nothing"}
        if kind == "click":
            window = pick(rng, targets)
            x, y = point_in(rng, window)
            return {"kind": "click", "at": (x, y), "in": str(window),
                    "button": pick(rng, [(7, 1), (2, 3), (1, 2)]),
                    "count": pick(rng, [(7, 1), (2, 2), (1, 3)]),
                    "modifier": pick(rng, [(8, None), (1, "shift"), (1, "ctrl")])}
        if kind == "wheel":
            window = pick(rng, targets)
            return {"kind": "wheel", "at": point_in(rng, window), "in": str(window),
                    "button": pick(rng, [(4, 4), (4, 5), (1, 6), (1, 7)]),
                    "count": rng.randint(1, 5),
                    "modifier": pick(rng, [(8, None), (1, "shift"), (1, "ctrl")])}
        if kind == "drag":
            window = pick(rng, targets)
            end = window if rng.random() < 0.7 else pick(rng, targets)
            return {"kind": "drag", "from": point_in(rng, window), "to": point_in(rng, end),
                    "in": str(window), "button": pick(rng, [(8, 1), (1, 2), (1, 3)])}
        if kind == "aim":
            found = [c for c in self.look(controls, self.app) if in_sight(c[2], shown)]
            if not found:
                return {"kind": "nothing"}
            role, name, box = rng.choice(found)
            return {"kind": "click", "at": centre(box), "in": f"{role} '{name[:40]}'",
                    "role": role, "name": name, "button": pick(rng, [(8, 1), (1, 3), (1, 2)]),
                    "count": pick(rng, [(8, 1), (2, 2)]), "modifier": None}
        if kind == "close":
            return self.draw_close(rng, shown)
        if kind in ("card", "reply"):
            return self.draw_typing(rng, kind, shown)
        return self.draw_answer(rng)

    def draw_typing(self, rng, kind, shown):
        """A card typed into an editor, or an answer into a study window, as a
        user types them: a click in the box, the text (a line break now and
        then), and the key that ends it. Random keys alone seldom fill both
        boxes of a card one after the other, and a set that never holds a
        card leaves most of the program alone."""
        names = ("Front of Flashcard",) if kind == "card" else ("Front", "Back")
        boxes = [(name, box) for role, name, box in self.look(controls, self.app)
                 if role == "text" and name in names and in_sight(box, shown)]
        if not boxes:
            return {"kind": "key", "key": pick(rng, KEYS)}
        name, box = rng.choice(boxes)
        texts = []
        for _ in range(2 if kind == "card" else 1):
            text = text_to_type(rng)
            if rng.random() < 0.2:
                text += "\n" + text_to_type(rng)
            texts.append(text)
        return {"kind": kind, "at": centre(box), "in": f"text '{name}'", "texts": texts}

    def draw_close(self, rng, shown):
        # Mostly the editor and study windows: a closed main window ends the
        # program, and the monkey is worth more deep in a session than at start-up.
        how = pick(rng, [(8, "child"), (1, "alt+F4"), (1, "window")])
        if how == "child":
            frames = self.look(child_frames, self.app)
            if frames:
                frame = rng.choice(frames)
                at = self.look(a11y.close_box, frame, None)
                if at and in_sight((*at, 1, 1), shown):
                    return {"kind": "click", "at": at, "in": "a close box inside",
                            "button": 1, "count": 1, "modifier": None, "close": True}
            return {"kind": "key", "key": pick(rng, KEYS)}
        framed = [w for w in shown if w.frame]
        if how == "window" and framed:
            window = rng.choice(framed)
            return {"kind": "click", "at": window.wm_close_box(),
                    "in": f"close box of {window}", "button": 1, "count": 1,
                    "modifier": None, "close": True}
        return {"kind": "key", "key": "alt+F4"}

    def draw_answer(self, rng):
        dialog = self.look(top_dialog, self.app, None)
        if dialog is None:
            return {"kind": "nothing"}
        found = self.look(controls, dialog)
        buttons = [(name, box) for role, name, box in found if role == "push button"]
        name_box = next((box for role, name, box in found
                         if role == "text" and name == "File name:"), None)
        if name_box is not None:
            how = pick(rng, [(5, "set"), (3, "new"), (1, "cancel"), (1, "Escape"), (1, "button")])
            if how in ("set", "new"):
                return {"kind": "file", "box": centre(name_box), "path": self.file_to_give(rng, how),
                        "dialog": dialog.name}
        else:
            how = pick(rng, [(6, "button"), (2, "Return"), (2, "Escape"), (1, "letter")])
        if how == "letter":
            return {"kind": "key", "key": rng.choice("ync")}
        if how in ("Return", "Escape") or not buttons:
            return {"kind": "key", "key": "Escape" if how != "Return" else "Return"}
        if how == "cancel":
            buttons = [b for b in buttons if b[0] == "Cancel"] or buttons
        name, box = rng.choice(buttons)
        return {"kind": "click", "at": centre(box), "in": f"button '{name}' of '{dialog.name}'",
                "role": "push button", "name": name, "button": 1, "count": 1, "modifier": None}

    def file_to_give(self, rng, how):
        if how == "set":
            # A folder first: the scratch folder fills up with the monkey's saves.
            folder = os.path.join(self.args.sets, rng.choice(["good", "edge", "bad", "scratch"]))
            files = sorted(p for p in self.state["files"] if os.path.dirname(p) == folder)
            if files:
                return rng.choice(files)
        name = rng.choice(["set", "new set", "Fl\u00fcgel", "cards"]) + f" {rng.randrange(1000)}"
        return os.path.join(self.args.sets, "scratch", name + rng.choice([".qcd", ""]))

    def make(self, event):
        kind = event["kind"]
        if kind == "key":
            press(event["key"])
        elif kind == "text":
            type_text(event["text"])
        elif kind == "click":
            click(*event["at"], event["button"], event["count"], event["modifier"])
        elif kind == "wheel":
            move_to(*event["at"])
            if event["modifier"]:
                xdo("keydown", event["modifier"])
            xdo("click", "--repeat", event["count"], "--delay", 40, event["button"])
            if event["modifier"]:
                xdo("keyup", event["modifier"])
        elif kind == "drag":
            (x0, y0), (x1, y1) = event["from"], event["to"]
            move_to(x0, y0)
            xdo("mousedown", event["button"])
            for i in range(1, 7):
                xdo("mousemove", "--sync", x0 + (x1 - x0) * i // 6, y0 + (y1 - y0) * i // 6)
            xdo("mouseup", event["button"])
        elif kind in ("card", "reply"):
            click(*event["at"])
            for i, text in enumerate(event["texts"]):
                if i > 0:
                    press("Tab")
                for j, line in enumerate(text.split("\n")):
                    if j > 0:
                        press("shift+Enter typed")
                    type_text(line)
            press("Return")
        elif kind == "file":
            click(*event["box"])
            xdo("key", "ctrl+a")
            type_text(event["path"])
            press("Return")

    def describe(self, number, event):
        kind = event["kind"]
        if kind == "key":
            what = f"key {event['key']}"
        elif kind == "text":
            what = f"type {event['text']!r}"
        elif kind == "click":
            clicks = {1: "", 2: "double ", 3: "triple "}[event["count"]]
            button = {1: "", 2: "middle ", 3: "right "}[event["button"]]
            modifier = f"{event['modifier']}+" if event["modifier"] else ""
            what = f"{modifier}{clicks}{button}click at {event['at'][0]},{event['at'][1]} " \
                   f"({event['in']})"
        elif kind == "wheel":
            what = f"wheel {event['button']} x{event['count']} at {event['at'][0]},{event['at'][1]}" \
                   f" ({event['in']})"
        elif kind == "drag":
            what = f"drag with button {event['button']} from {event['from'][0]},{event['from'][1]}" \
                   f" to {event['to'][0]},{event['to'][1]} ({event['in']})"
        elif kind == "file":
            what = f"in '{event['dialog']}': the name {event['path']!r} and Enter"
        elif kind in ("card", "reply"):
            what = f"{' Tab '.join(repr(t) for t in event['texts'])} and Enter typed into " \
                   f"{event['in']} at {event['at'][0]},{event['at'][1]}"
        else:
            what = "nothing (no target on the screen)"
        return f"#{number} {what}"

    def may_save(self, event, shown):
        """Whether the event can confirm a save: any input while a save
        dialog or an unsaved-changes question is up, Ctrl+S and the keys
        that press a focused button (typing a card or an answer ends with
        Enter), and a click on a Save Set button."""
        if any(w.title in ("Save As", "Confirm") for w in dialogs(shown)):
            return True
        if event["kind"] == "key":
            return event["key"] in SAVING_KEYS
        if event["kind"] in ("card", "reply"):
            return True  # they end with Enter
        if event["kind"] == "click" and event["button"] == 1:
            return event.get("name") in ("Save Set...", "Save Set As...") or \
                self.on_save_button(event["at"])
        if event["kind"] == "drag" and event["button"] == 1:
            return self.on_save_button(event["from"])
        return False

    def on_save_button(self, at):
        x, y = at
        for role, name, (bx, by, width, height) in self.look(controls, self.app):
            if role == "push button" and name == "Save Set..." and \
                    bx <= x < bx + width and by <= y < by + height:
                return True
        return False

    # ------------------------------------------------------------ checks

    def check_files(self, saving, before, file_dialog):
        """Every file as it was unless a save was confirmed, and then what the
        save wrote. Qt's file dialogs let a user delete, rename and move files
        (asking first before a delete); a file that goes, or comes with the
        bytes of one that was there, while one is open is counted as that."""
        now = self.scan()
        old = self.state["files"]
        known = {entry[0] for entry in old.values()}
        for path in sorted(set(old) | set(now)):
            was, is_ = old.get(path), now.get(path)
            if was == is_:
                continue
            if LEFTOVER.fullmatch(os.path.basename(path)):
                raise Fault(f"{path} was left beside a set")
            moved = file_dialog and (is_ is None or is_[0] in known)
            if is_ is not None and saving:
                try:
                    self.check_saved(path, before)
                    continue
                except Fault:
                    if not moved:
                        raise
            if not moved:
                change = "is gone" if is_ is None else \
                    "appeared" if was is None else "was written"
                raise Fault(f"{path} {change}, and no save was confirmed")
            self.state["dialog_file_changes"] += 1
        self.state["files"] = now

    def check_saved(self, path, before):
        with open(path, "rb") as f:
            data = f.read()
        try:
            rows = [row_name(line) for line in written_lines(data)]
        except Fault as fault:
            raise Fault(f"{path}: {fault}") from None
        name = os.path.basename(path)
        after = list(self.look(editors, self.app)) if not self.ended() else []
        candidates = [r for caption, r in after if caption == name] + [r for _, r in before]
        if not any(r == rows for r in candidates):
            shown = "\n".join(f"  {caption!r}: {r!r}"[:600] for caption, r in after + before)
            raise Fault(f"{path} was saved as {rows!r}"[:1500] +
                        f", which no editor's card list showed:\n{shown}")
        self.state["saves"] += 1

    # ------------------------------------------------------------ the run

    def record(self, line):
        self.recent = (self.recent + [line])[-15:]
        with open(self.args.record, "a", encoding="utf-8") as f:
            f.write(line + "\n")

    def run(self):
        self.state["starts"] += 1
        self.log_offset = 0
        self.application()
        try:
            self.check_files(False, [], False)
        except Fault as fault:
            raise Fault(f"between two runs of the program: {fault}") from None
        shown = self.settle()
        while self.state["next"] <= self.args.events:
            number = self.state["next"]
            rng = random.Random(f"{self.args.seed}/{number}")
            event = self.draw(rng, shown)
            self.record(self.describe(number, event))
            saving = self.may_save(event, shown)
            file_dialog = any(w.title in ("Open", "Save As") for w in dialogs(shown))
            before = list(self.look(editors, self.app)) if saving else []
            self.make(event)
            time.sleep(SETTLE)
            if not self.ended():
                self.check_answers()
            shown = self.settle()
            report = self.sanitizer_report()
            if report:
                raise Fault(f"a sanitizer report:\n{report}")
            self.check_files(saving, before, file_dialog)
            self.state["next"] = number + 1
            if number % 50 == 0:
                print(f"event {number}: {self.state['saves']} saves checked, "
                      f"{self.state['ends']} normal ends", flush=True)
            if self.ended():
                self.state["ends"] += 1
                self.save_state()
                print(f"the program ended after event {number}; starting it again", flush=True)
                return 3
        self.save_state()
        return 0


def close_program(args):
    """Ends the program as a user who is done would: dialogs cancelled,
    Ctrl+Q, and No to every question about unsaved changes or a session."""
    pyatspi.setTimeout(ANSWER_TIMEOUT_MS, -1)
    monkey = Monkey.__new__(Monkey)
    monkey.pid = args.pid
    deadline = time.monotonic() + 60
    while not monkey.ended() and time.monotonic() < deadline:
        shown = windows(args.pid)
        questions = [w for w in dialogs(shown) if w.title in ("Confirm", "Mnemora - Studying")]
        if questions:
            xdo("windowactivate", "--sync", questions[-1].id)
            press("n")
        elif dialogs(shown) or len(shown) > 1:
            press("Escape")
        else:
            main = main_window(shown)
            if main is not None:
                xdo("windowactivate", "--sync", main.id)
            press("ctrl+q")
        time.sleep(0.5)
    return 0 if monkey.ended() else 1


def run_command(args):
    pyatspi.setTimeout(ANSWER_TIMEOUT_MS, -1)
    monkey = Monkey(args)
    try:
        return monkey.run()
    except Fault as fault:
        number = monkey.state["next"]
        print(f"FAULT at event {number} of seed {args.seed}: {fault}", file=sys.stderr)
        print("the last events:", file=sys.stderr)
        for line in monkey.recent:
            print(f"  {line}", file=sys.stderr)
        print(f"replay: bash scripts/monkey.sh {args.seed} {number}", file=sys.stderr)
        return 1


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    sets = commands.add_parser("sets")
    sets.add_argument("root")
    go = commands.add_parser("run")
    for name in ("seed", "state", "sets", "home", "log", "record"):
        go.add_argument(f"--{name}", required=True)
    go.add_argument("--events", type=int, required=True)
    go.add_argument("--pid", type=int, required=True)
    summary = commands.add_parser("summary")
    summary.add_argument("--seed", required=True)
    summary.add_argument("--state", required=True)
    close = commands.add_parser("close")
    close.add_argument("--pid", type=int, required=True)
    args = parser.parse_args()
    if args.command == "close":
        return close_program(args)
    if args.command == "summary":
        with open(args.state) as f:
            state = json.load(f)
        print(f"monkey: seed {args.seed}: {state['next'] - 1} events, {state['saves']} saves "
              f"checked, {state['starts']} program runs, {state['dialog_file_changes']} files "
              f"moved or removed in file dialogs")
        return 0
    if args.command == "sets":
        make_sets(args.root)
        return 0
    return run_command(args)


if __name__ == "__main__":
    sys.exit(main())
