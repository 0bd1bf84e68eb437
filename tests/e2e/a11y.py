#!/usr/bin/python3
"""Reads the program's windows and controls the way a screen reader does, over
the AT-SPI accessibility bus. It only looks: all input comes from X, or on
Wayland from the compositor (weston_input.cpp).

  a11y.py wait  APP ROLE NAME [--gone] [--checked] [--timeout SECONDS]
      waits until APP shows (or, with --gone, no longer shows) an object with
      that role and name (with --checked: one that is ticked); exits 1 when the
      time runs out.
  a11y.py centre APP ROLE NAME [--timeout SECONDS]
      waits for that object on the screen and prints the centre of it in
      screen pixels, "x y", for a click that a user would make there.
  a11y.py extents APP ROLE NAME [--timeout SECONDS]
      the same object's box, "x y width height"; under Wayland, where a
      program does not know where its window stands, in the window's pixels.
  a11y.py closebox APP CAPTION [--timeout SECONDS]
      prints the centre of the close box of the child window with that
      caption: the right end of its title bar, which is as high as the frame
      above the window's client area, less the border.
  a11y.py value APP ROLE NAME TEXT [--in CAPTION] [--timeout SECONDS]
      waits until that object's content (its text, or the value of a counter
      or a gauge) is TEXT; on failure says what it held. With --in, the object
      is looked for in the child window of that caption only.
  a11y.py dump  APP
      prints APP's tree of objects, one "role 'name'" a line.
  a11y.py listen APP LOG
      writes to LOG, a line each, every object of APP that takes the focus,
      as a screen reader hears of it: "role 'name'" and, for a list item, its
      place ("2 of 5").
      Runs until it is ended; it prints "listening" once it hears.
  a11y.py tty LOG
      opens a terminal (a pseudo-terminal), prints its path, and copies all
      that is written to it into LOG until it is ended. A program writes a
      terminal a line at a time where it would fill a file's buffer first:
      Orca's debug file, read while Orca runs, is such a terminal.
"""
import argparse
import os
import pty
import sys
import time
import tty as tty_module

import pyatspi

# Deeper than any window of the program; keeps a broken tree from looping.
MAX_DEPTH = 20


def application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def walk(node, depth=0):
    yield node, depth
    if depth >= MAX_DEPTH:
        return
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def find(app_name, role, name, checked=False, within=None):
    """The first object of that role and name that is on the screen, or None;
    with within, the first inside the child window of that caption."""
    app = application(app_name)
    if app is None:
        return None
    try:
        top = app
        if within is not None:
            top = find(app_name, "frame", within)
            if top is None:
                return None
        for node, _ in walk(top):
            if node.getRoleName() != role or node.name != name:
                continue
            states = node.getState()
            if not states.contains(pyatspi.STATE_SHOWING):
                continue
            if checked and not states.contains(pyatspi.STATE_CHECKED):
                continue
            return node
    except Exception:  # an object went away while we looked: look again
        return None
    return None


def content(node):
    """What the object holds: a box's text, or a counter's or gauge's value."""
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        pass
    value = node.queryValue().currentValue
    return str(int(value)) if value == int(value) else str(value)


def until(deadline, look):
    """Runs look until it gives something other than None, or the time is up."""
    while True:
        try:
            found = look()
        except Exception:  # the tree changed under us: look again
            found = None
        if found is not None or time.monotonic() >= deadline:
            return found
        time.sleep(0.2)


def wait(args):
    deadline = time.monotonic() + args.timeout

    def look():
        there = find(args.app, args.role, args.name, args.checked) is not None
        return True if there != args.gone else None

    if until(deadline, look):
        return 0
    state = "still shows" if args.gone else "does not show"
    print(f"{args.app} {state} {args.role} '{args.name}' after {args.timeout} s",
          file=sys.stderr)
    return 1


def shown_box(args):
    """The object's box once it is on the screen, or None when the time is up."""
    deadline = time.monotonic() + args.timeout

    def look():
        node = find(args.app, args.role, args.name)
        if node is None:
            return None
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return None if box.width <= 0 or box.height <= 0 else box

    box = until(deadline, look)
    if box is None:
        print(f"{args.app} shows no {args.role} '{args.name}' to point at", file=sys.stderr)
    return box


def centre(args):
    box = shown_box(args)
    if box is None:
        return 1
    print(box.x + box.width // 2, box.y + box.height // 2)
    return 0


def extents(args):
    box = shown_box(args)
    if box is None:
        return 1
    print(box.x, box.y, box.width, box.height)
    return 0


def close_box(frame):
    """The centre of the close box of a child window's frame: the right end of
    its title bar, which is as high as the frame above the window's client
    area, less the border. None while the frame has no title bar."""
    if frame.childCount < 1:
        return None
    outer = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    inner = frame[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    border = inner.x - outer.x
    title = inner.y - outer.y - border
    if border < 0 or title <= 0:
        return None
    return (outer.x + outer.width - border - title // 2, outer.y + border + title // 2)


def closebox(args):
    deadline = time.monotonic() + args.timeout

    def look():
        frame = find(args.app, "frame", args.name)
        return None if frame is None else close_box(frame)

    at = until(deadline, look)
    if at is None:
        print(f"{args.app} shows no child window '{args.name}'", file=sys.stderr)
        return 1
    print(*at)
    return 0


def value(args):
    deadline = time.monotonic() + args.timeout
    seen = [None]

    def look():
        node = find(args.app, args.role, args.name, within=args.within)
        if node is None:
            return None
        seen[0] = content(node)
        return True if seen[0] == args.text else None

    if until(deadline, look):
        return 0
    print(f"{args.role} '{args.name}' holds {seen[0]!r}, not {args.text!r}", file=sys.stderr)
    return 1


def spoken(node):
    """An object that took the focus, as a screen reader reads it out."""
    words = [f"{node.getRoleName()} '{node.name}'"]
    if node.getRole() == pyatspi.ROLE_LIST_ITEM:
        words.append(f"{node.getIndexInParent() + 1} of {node.parent.childCount}")
    return " ".join(words)


def listen(args):
    log = open(args.log, "a", buffering=1, encoding="utf-8")

    def focused(event):
        if event.detail1 != 1:
            return
        try:
            app = event.host_application
            if app is None or app.name != args.app:
                return
            log.write(spoken(event.source) + "\n")
        except Exception as error:  # the object went before it could be read
            log.write(f"(gone: {error})\n")

    pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
    # A screen reader also hears of every name and state that changes, as the
    # program tells it, and reads the names it keeps that way.
    pyatspi.Registry.registerEventListener(
        lambda event: None, "object:property-change:accessible-name", "object:state-changed")
    print("listening", flush=True)
    pyatspi.Registry.start()
    return 0


def dump(args):
    app = application(args.app)
    if app is None:
        print(f"no application '{args.app}' on the accessibility bus", file=sys.stderr)
        return 1
    for node, depth in walk(app):
        try:
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            where = f" at {box.x},{box.y} {box.width}x{box.height}"
        except NotImplementedError:
            where = ""
        print(f"{'  ' * depth}{node.getRoleName()} '{node.name}'{where}")
    return 0


def tty(args):
    master, slave = pty.openpty()
    # Raw: the lines arrive as written, "\n" not turned into "\r\n".
    tty_module.setraw(slave)
    print(os.ttyname(slave), flush=True)
    with open(args.log, "ab", buffering=0) as log:
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:  # every writer closed it
                return 0
            if not chunk:
                return 0
            log.write(chunk)


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)

    def command(name, run, *extra, names=("app", "role", "name")):
        sub = commands.add_parser(name)
        for arg in names + extra:
            sub.add_argument(arg)
        sub.add_argument("--timeout", type=float, default=20)
        sub.set_defaults(run=run)
        return sub

    w = command("wait", wait)
    w.add_argument("--gone", action="store_true")
    w.add_argument("--checked", action="store_true")
    command("centre", centre)
    command("extents", extents)
    command("value", value, "text").add_argument("--in", dest="within")
    command("closebox", closebox, names=("app", "name"))
    d = commands.add_parser("dump")
    d.add_argument("app")
    d.set_defaults(run=dump)
    li = commands.add_parser("listen")
    li.add_argument("app")
    li.add_argument("log")
    li.set_defaults(run=listen)
    t = commands.add_parser("tty")
    t.add_argument("log")
    t.set_defaults(run=tty)
    args = parser.parse_args()
    return args.run(args)


if __name__ == "__main__":
    sys.exit(main())
