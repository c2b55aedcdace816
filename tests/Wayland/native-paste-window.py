#!/usr/bin/env python3
"""A native Wayland text window (GTK 3 on GDK's Wayland backend) that pastes the clipboard into its
text field as Control+V would once it is shown (again until the compositor has handed it a
clipboard), prints the field's text and quits."""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

if not Gdk.Display.get_default() or "Wayland" not in type(Gdk.Display.get_default()).__name__:
    sys.stderr.write("not a native Wayland window\n")
    sys.exit(2)

window = Gtk.Window(title="Native paste window")
entry = Gtk.Entry()
window.add(entry)


def on_changed(field):
    if field.get_text():
        print(field.get_text(), flush=True)
        Gtk.main_quit()


def paste():
    """Pastes as Control+V does; again while the compositor has not handed the clipboard over yet."""
    entry.paste_clipboard()
    return True


entry.connect("changed", on_changed)
window.connect("map-event", lambda *_: GLib.timeout_add(100, paste) and False)
window.connect("destroy", Gtk.main_quit)
window.show_all()
GLib.timeout_add_seconds(60, Gtk.main_quit)
Gtk.main()
