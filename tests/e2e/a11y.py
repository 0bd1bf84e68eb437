#!/usr/bin/python3
"""Reads the program's windows and controls the way a screen reader does, over
the AT-SPI accessibility bus. It only looks: all input comes from X.

  a11y.py wait  APP ROLE NAME [--gone] [--timeout SECONDS]
      waits until APP shows (or, with --gone, no longer shows) an object with
      that role and name; exits 1 when the time runs out.
  a11y.py dump  APP
      prints APP's tree of objects, one "role 'name'" a line.
"""
import argparse
import sys
import time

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


def shows(app_name, role, name):
    app = application(app_name)
    if app is None:
        return False
    try:
        return any(n.getRoleName() == role and n.name == name for n, _ in walk(app))
    except Exception:  # an object went away while we looked: look again
        return False


def wait(args):
    deadline = time.monotonic() + args.timeout
    while time.monotonic() < deadline:
        if shows(args.app, args.role, args.name) != args.gone:
            return 0
        time.sleep(0.2)
    state = "still shows" if args.gone else "does not show"
    print(f"{args.app} {state} {args.role} '{args.name}' after {args.timeout} s",
          file=sys.stderr)
    return 1


def dump(args):
    app = application(args.app)
    if app is None:
        print(f"no application '{args.app}' on the accessibility bus", file=sys.stderr)
        return 1
    for node, depth in walk(app):
        print(f"{'  ' * depth}{node.getRoleName()} '{node.name}'")
    return 0


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    w = commands.add_parser("wait")
    w.add_argument("app")
    w.add_argument("role")
    w.add_argument("name")
    w.add_argument("--gone", action="store_true")
    w.add_argument("--timeout", type=float, default=20)
    w.set_defaults(run=wait)
    d = commands.add_parser("dump")
    d.add_argument("app")
    d.set_defaults(run=dump)
    args = parser.parse_args()
    return args.run(args)


if __name__ == "__main__":
    sys.exit(main())
