"""Reads the program's main window the way a screen reader does, over AT-SPI, and checks what it finds.

   read_accessible_window.py <caption> <shared button caption> <home description> <statistics description>
"""
import sys
import time

import pyatspi

caption, shared, home, statistics = sys.argv[1:5]


def find_window():
    deadline = time.time() + 30
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name.lower() == "zephlane":
                for child in app:
                    if child.name == caption:
                        return child
        time.sleep(0.2)
    sys.exit(f"no window named {caption!r} among the programs on the accessibility bus")


def buttons(node):
    for child in node:
        if child.getRole() == pyatspi.ROLE_PUSH_BUTTON:
            yield child
        yield from buttons(child)


window = find_window()
print(f"window: {window.getRoleName()} {window.name!r}")
if window.getRole() != pyatspi.ROLE_FRAME:
    sys.exit(f"the window is a {window.getRoleName()}, not a frame")

found = sorted(button.description for button in buttons(window) if button.name == shared)
print(f"buttons named {shared!r}: {found}")
if found != sorted([home, statistics]):
    sys.exit(f"expected the descriptions {[home, statistics]}")
