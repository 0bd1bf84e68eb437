#!/usr/bin/python3
"""Real key and mouse input on a Wayland screen: writes the events, a line each,
to the FIFO that weston's input module (weston_input.cpp) reads, named by
MNEMORA_E2E_INPUT. Keys are named as xdotool names them.

  wl_input.py key KEY...          each a press and release; ctrl+Up holds Ctrl
  wl_input.py type TEXT           the text, key by key, on a US keyboard
  wl_input.py click X Y           the pointer to that screen point, a left click
  wl_input.py windows FILE        the compositor writes its windows to FILE
"""
import os
import re
import sys
import time

DELAY = 0.08
CODES_HEADER = "/usr/include/linux/input-event-codes.h"
NAMES = {"Return": "ENTER", "BackSpace": "BACKSPACE", "Escape": "ESC", "ctrl": "LEFTCTRL",
         "shift": "LEFTSHIFT", "alt": "LEFTALT", "Delete": "DELETE", "space": "SPACE"}
# What a US keyboard types without Shift and with it, beyond letters and digits.
PLAIN = {" ": "SPACE", "-": "MINUS", "=": "EQUAL", "/": "SLASH", ".": "DOT", ",": "COMMA",
         ";": "SEMICOLON", "'": "APOSTROPHE", "\n": "ENTER"}
SHIFTED = {"_": "MINUS", "+": "EQUAL", "?": "SLASH", ">": "DOT", "<": "COMMA", ":": "SEMICOLON",
           '"': "APOSTROPHE", "!": "1", "@": "2", "#": "3", "$": "4", "%": "5"}


def codes():
    with open(CODES_HEADER, encoding="ascii") as header:
        return {m[1]: int(m[2], 0) for m in re.finditer(r"#define KEY_(\w+)\s+(0x[0-9a-f]+|\d+)",
                                                          header.read())}


CODES = codes()
BTN_LEFT = 0x110


def code(name):
    key = NAMES.get(name, name.upper())
    if key not in CODES:
        sys.exit(f"no key named {name}")
    return CODES[key]


def send(fifo, line):
    fifo.write(line + "\n")
    fifo.flush()


def press(fifo, names):
    """Holds each key down in turn, then lets them go in reverse, as ctrl+Up."""
    for name in names:
        send(fifo, f"key {code(name)} 1")
        time.sleep(DELAY / 4)
    for name in reversed(names):
        send(fifo, f"key {code(name)} 0")
        time.sleep(DELAY / 4)
    time.sleep(DELAY)


def keys_of(char):
    if char.isascii() and char.isalpha():
        return ["shift", char] if char.isupper() else [char]
    if char.isdigit():
        return [char]
    if char in PLAIN:
        return [PLAIN[char].lower()]
    if char in SHIFTED:
        return ["shift", SHIFTED[char].lower()]
    sys.exit(f"a US keyboard has no key for {char!r}")


def main():
    command, args = sys.argv[1], sys.argv[2:]
    with open(os.environ["MNEMORA_E2E_INPUT"], "w", encoding="ascii") as fifo:
        if command == "key":
            for combo in args:
                press(fifo, combo.split("+"))
        elif command == "type":
            for char in args[0]:
                press(fifo, keys_of(char))
        elif command == "click":
            send(fifo, f"motion {args[0]} {args[1]}")
            time.sleep(DELAY)
            send(fifo, f"button {BTN_LEFT} 1")
            time.sleep(DELAY / 4)
            send(fifo, f"button {BTN_LEFT} 0")
            time.sleep(DELAY)
        elif command == "windows":
            send(fifo, f"windows {os.path.abspath(args[0])}")
        else:
            sys.exit(f"unknown command {command}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
