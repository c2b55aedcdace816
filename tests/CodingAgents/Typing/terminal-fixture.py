#!/usr/bin/env python3
# A stand-in for a desktop terminal that runs all its windows in one process, as GNOME Terminal,
# Konsole and xfce4-terminal do: two windows, titled as given, each with one input line that pastes
# the clipboard on Ctrl+Shift+V (and Ctrl+V) and takes a line on Return. It starts the given agent
# program in the given folder as its child on a pseudo-terminal of its own, as the leader of its
# session in front on it, as a terminal starts the program of one of its windows, and with
# "names-window" last it names the first window to it (WINDOWID), as xfce4-terminal does. Prints
# "ready" once both windows are shown and "<title> text <its input line>" whenever a line changes;
# on "dump" read from standard input it prints one line per window:
# "<title>: typed=<its input line> sent=<the lines taken on Return, joined by |>".
import fcntl
import os
import subprocess
import sys
import termios

import gi

gi.require_version("GLib", "2.0")
gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GdkX11, GLib, Gtk  # noqa: E402,F401


def say(line):
    print(line, flush=True)


class TerminalWindow:
    def __init__(self, title):
        self.title = title
        self.sent = []
        self.window = Gtk.Window(title=title)
        self.window.set_default_size(420, 80)
        self.entry = Gtk.Entry()
        self.entry.connect("activate", self.on_return)
        self.entry.connect("changed", lambda entry: say("%s text %s" % (title, entry.get_text())))
        self.window.connect("key-press-event", self.on_key)
        self.window.connect("destroy", Gtk.main_quit)
        self.window.add(self.entry)

    def on_key(self, _widget, event):
        control = event.state & Gdk.ModifierType.CONTROL_MASK
        if control and Gdk.keyval_to_lower(event.keyval) == Gdk.KEY_v:
            self.entry.paste_clipboard()
            return True
        return False

    def on_return(self, _entry):
        self.sent.append(self.entry.get_text())
        self.entry.set_text("")

    def dump(self):
        say("%s: typed=%s sent=%s" % (self.title, self.entry.get_text(), "|".join(self.sent)))


def main():
    agent, folder, first, second = sys.argv[1:5]
    windows = [TerminalWindow(first), TerminalWindow(second)]
    for window in windows:
        window.window.show_all()
    environment = dict(os.environ)
    if sys.argv[5:6] == ["names-window"]:
        environment["WINDOWID"] = str(windows[0].window.get_window().get_xid())
    # The master end stays open while the terminal runs: closed, it would hang the agent up.
    master, slave = os.openpty()
    child = subprocess.Popen(
        [agent],
        cwd=folder,
        env=environment,
        stdin=slave,
        stdout=slave,
        stderr=slave,
        start_new_session=True,
        preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0),
    )
    os.close(slave)

    def on_input(source, _condition):
        line = source.readline()
        if not line:
            Gtk.main_quit()
            return False
        if line.strip() == "dump":
            for window in windows:
                window.dump()
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
    GLib.idle_add(lambda: say("ready"))
    Gtk.main()
    child.kill()


if __name__ == "__main__":
    main()
