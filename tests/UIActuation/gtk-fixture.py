#!/usr/bin/env python3
# A GTK 3 window for the UI actuator's tests, the same as the Qt one: a button, a text field, a
# password field, a small table (columns "Item" and "Count", rows "pen 3" and "ink 7") and a menu
# bar with a submenu; and a "More" button whose menu pops up. Prints "ready" once shown, then
# "clicked OK", "menu Save", "menu Notes", "popup", "menu Copy" or "text <name field's text>". The
# password's text is never printed. With a second argument "dialog", a dialog of the window's own
# opens once the name field holds 50 characters and takes the focus: it prints "dialog" when it
# opens, then "dialog text <its field's text>" and "dialog return". With "popup", the "More" menu
# pops up under the name field once it holds 64 characters: it prints "menu open".
import sys

import gi

# Each namespace at its version: where GTK 4's introspection data is installed too, an unnamed one
# would load the newest, which GTK 3 cannot be loaded beside.
gi.require_version("GLib", "2.0")
gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def say(line):
    print(line, flush=True)


def dialog_opener(window):
    dialog = Gtk.Window(title="Fixture dialog", transient_for=window)
    dialog.set_type_hint(Gdk.WindowTypeHint.DIALOG)
    answer = Gtk.Entry()
    answer.get_accessible().set_name("Answer")
    answer.connect("changed", lambda entry: say("dialog text " + entry.get_text()))
    answer.connect("activate", lambda _: say("dialog return"))
    dialog.add(answer)
    opened = []

    def open_dialog(entry):
        if opened or len(entry.get_text()) < 50:
            return
        opened.append(True)
        dialog.show_all()
        dialog.present()
        say("dialog")

    return open_dialog


def main():
    secret = sys.argv[1] if len(sys.argv) > 1 else ""
    window = Gtk.Window(title="UI fixture")
    window.connect("destroy", Gtk.main_quit)
    box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)

    bar = Gtk.MenuBar()
    file_item = Gtk.MenuItem(label="File")
    file_menu = Gtk.Menu()
    file_item.set_submenu(file_menu)
    recent_item = Gtk.MenuItem(label="Recent")
    recent_menu = Gtk.Menu()
    recent_item.set_submenu(recent_menu)
    notes = Gtk.MenuItem(label="Notes")
    notes.connect("activate", lambda _: say("menu Notes"))
    recent_menu.append(notes)
    save = Gtk.MenuItem(label="Save…")
    save.connect("activate", lambda _: say("menu Save"))
    file_menu.append(recent_item)
    file_menu.append(save)
    bar.append(file_item)
    box.pack_start(bar, False, False, 0)

    ok = Gtk.Button(label="OK")
    ok.connect("clicked", lambda _: say("clicked OK"))
    box.pack_start(ok, False, False, 0)
    # A menu of its own that pops up under the "More" button: GTK shows it in a top-level window.
    more = Gtk.Button(label="More")
    more_menu = Gtk.Menu()
    copy = Gtk.MenuItem(label="Copy")
    copy.connect("activate", lambda _: say("menu Copy"))
    more_menu.append(copy)
    more_menu.append(Gtk.MenuItem(label="Paste"))
    more_menu.show_all()

    def pop_up(_):
        more_menu.popup_at_widget(more, Gdk.Gravity.SOUTH_WEST, Gdk.Gravity.NORTH_WEST, None)
        say("popup")

    more.connect("clicked", pop_up)
    box.pack_start(more, False, False, 0)
    name = Gtk.Entry()
    name.get_accessible().set_name("Name")
    name.connect("changed", lambda entry: say("text " + entry.get_text()))
    box.pack_start(name, False, False, 0)
    password = Gtk.Entry()
    password.set_visibility(False)
    password.set_text(secret)
    password.get_accessible().set_name("Password")
    box.pack_start(password, False, False, 0)

    store = Gtk.ListStore(str, str)
    store.append(["pen", "3"])
    store.append(["ink", "7"])
    table = Gtk.TreeView(model=store)
    for index, title in enumerate(["Item", "Count"]):
        table.append_column(Gtk.TreeViewColumn(title, Gtk.CellRendererText(), text=index))
    box.pack_start(table, False, False, 0)

    if len(sys.argv) > 2 and sys.argv[2] == "dialog":
        name.connect("changed", dialog_opener(window))
    if len(sys.argv) > 2 and sys.argv[2] == "popup":
        opened = []

        def open_menu(entry):
            if opened or len(entry.get_text()) < 64:
                return
            opened.append(True)
            more_menu.popup_at_widget(entry, Gdk.Gravity.SOUTH_WEST, Gdk.Gravity.NORTH_WEST, None)
            say("menu open")

        name.connect("changed", open_menu)

    window.add(box)
    window.set_default_size(400, 300)
    window.show_all()
    name.grab_focus()
    GLib.timeout_add(300, lambda: say("ready") or False)
    Gtk.main()


main()
