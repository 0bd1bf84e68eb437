#!/usr/bin/python3
"""Checks that a window shows the same icon as an icon file, as a task bar
would read it: from the window's _NET_WM_ICON property.

  wm_icon.py <window id> <icon.png>

The window must offer the icon at the file's size; the two may differ by a
little rounding, not more.
"""
import subprocess
import sys

# Colour steps that rounding on the way may move a pixel by.
TOLERANCE = 2


def window_icons(window):
    out = subprocess.run(["xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON"],
                         check=True, capture_output=True, text=True).stdout
    values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
    icons = {}
    while len(values) >= 2:
        width, height = values[0], values[1]
        icons[(width, height)] = values[2:2 + width * height]
        values = values[2 + width * height:]
    return icons


def png_pixels(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    raw = subprocess.run(["convert", path, "rgba:-"], check=True, capture_output=True).stdout
    pixels = [tuple(raw[i:i + 4]) for i in range(0, len(raw), 4)]
    return (int(size[0]), int(size[1])), pixels


def main():
    window, path = sys.argv[1], sys.argv[2]
    size, expected = png_pixels(path)
    icons = window_icons(window)
    if size not in icons:
        print(f"the window offers icons of {sorted(icons)}, none of {size}", file=sys.stderr)
        return 1
    # Compared premultiplied: the colour of a nearly transparent pixel is
    # rounded coarsely on its way and shows as little as it weighs.
    worst = 0
    for argb, (r, g, b, a) in zip(icons[size], expected):
        shown_a = argb >> 24
        shown = [((argb >> shift) & 255) * shown_a // 255 for shift in (16, 8, 0)] + [shown_a]
        wanted = [c * a // 255 for c in (r, g, b)] + [a]
        worst = max([worst] + [abs(x - y) for x, y in zip(shown, wanted)])
    if worst > TOLERANCE:
        print(f"the window's icon differs from {path} by up to {worst} steps", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
