#!/usr/bin/python3
# A stand-in for a code editor with terminals built in (VS Code and its relatives), with the
# process tree such an editor has: a main process that owns one window (class "Code"), helper
# processes without a terminal, and a terminal host process that runs each terminal's program on a
# pseudo-terminal of its own, as the leader of its session. The window's one input line stands for
# the terminal pane on show (the last one), and the accessibility bus names it so: Ctrl+Shift+V
# pastes the clipboard into it, and Return hands the line, with "\r", to that terminal. Prints
# "ready" once the window is shown.
#   editor-fixture.py COMMAND [COMMAND...]   (each COMMAND a shell command line for one terminal)
import ctypes
import os
import pty
import signal
import subprocess
import sys

import gi

gi.require_version("GLib", "2.0")
gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import GLib  # noqa: E402

# The window's class comes from the program's name as GTK starts: "Code".
GLib.set_prgname("code")
from gi.repository import Gdk, Gtk  # noqa: E402

PR_SET_PDEATHSIG = 1


def die_with_parent():
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def terminal_host(commands, lines):
    """Runs the terminals and writes each line read from `lines` into the last one."""
    masters = []
    for command in commands:
        pid, master = pty.fork()
        if pid == 0:
            os.execvp("sh", ["sh", "-c", command])
        masters.append(master)
    with os.fdopen(lines, "rb", buffering=0) as source:
        while True:
            line = source.readline()
            if not line:
                return
            os.write(masters[-1], line.rstrip(b"\n") + b"\r")


def main():
    commands = sys.argv[1:]
    # No terminal of the test's own: the editor, its helpers and its terminal host have none.
    os.setsid()
    helpers = [
        subprocess.Popen(["sleep", "infinity"], stdin=subprocess.DEVNULL, preexec_fn=die_with_parent)
        for _ in range(3)
    ]
    reading, writing = os.pipe()
    host = os.fork()
    if host == 0:
        die_with_parent()
        os.close(writing)
        terminal_host(commands, reading)
        os._exit(0)
    os.close(reading)

    window = Gtk.Window(title="web-shop — Visual Studio Code")
    window.set_default_size(420, 80)
    entry = Gtk.Entry()
    # The label an editor's terminal pane has on the accessibility bus.
    entry.get_accessible().set_name("Terminal 1, claude")

    def on_key(_widget, event):
        control = event.state & Gdk.ModifierType.CONTROL_MASK
        if control and Gdk.keyval_to_lower(event.keyval) == Gdk.KEY_v:
            entry.paste_clipboard()
            return True
        return False

    def on_return(_entry):
        os.write(writing, entry.get_text().encode() + b"\n")
        entry.set_text("")

    entry.connect("activate", on_return)
    window.connect("key-press-event", on_key)
    window.connect("destroy", Gtk.main_quit)
    window.add(entry)
    window.show_all()
    GLib.idle_add(lambda: print("ready", flush=True))
    Gtk.main()


if __name__ == "__main__":
    main()
