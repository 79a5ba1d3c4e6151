"""Another application's drag source: a GTK 3 window titled "Clip source" that offers the
bytes of FILE as the X11 target TARGET when a drag starts on it. It prints "ready" once it
shows, "begin" when a drag starts, "sent" when the drop target has taken the data and
"end" with the drag's end, each on a line of its own.
    /usr/bin/python3 drag_source.py TARGET FILE
"""

import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402


def say(word):
    print(word, flush=True)


def main():
    target, path = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        payload = f.read()

    window = Gtk.Window(title="Clip source")
    window.set_default_size(200, 150)
    box = Gtk.EventBox()
    box.add(Gtk.Label(label="drag me"))
    window.add(box)
    box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK,
                        [Gtk.TargetEntry.new(target, 0, 0)], Gdk.DragAction.COPY)

    def data_get(widget, context, selection, info, time):
        selection.set(Gdk.Atom.intern(target, False), 8, payload)
        say("sent")

    box.connect("drag-begin", lambda *args: say("begin"))
    box.connect("drag-data-get", data_get)
    box.connect("drag-end", lambda *args: say("end"))
    window.connect("map-event", lambda *args: say("ready"))
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
