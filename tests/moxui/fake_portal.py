#!/usr/bin/python3
"""A settings portal for the tests, on the session bus it was started on.

Owns org.freedesktop.portal.Desktop and answers org.freedesktop.appearance color-scheme as
MODE says, prints the bus address once the name is owned, and ends when its stdin closes.
  dark | light | none   ReadOne and Read answer 1, 2 or 0
  old-dark              an older portal: Read only (its value wrapped twice), 1
  not-found             the setting is unknown (the portal's NotFound error)
  silent                takes every call and never answers
  absent                owns no name: a bus without a portal
"""
import os
import sys

from gi.repository import Gio, GLib

MODE = sys.argv[1]
VALUES = {"dark": 1, "light": 2, "none": 0, "old-dark": 1}
READ_ONE = """<method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/>
<arg type="v" direction="out"/></method>"""
XML = """<node><interface name="org.freedesktop.portal.Settings">%s
<method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/>
<arg type="v" direction="out"/></method></interface></node>""" % ("" if MODE == "old-dark" else READ_ONE)

held = []  # the calls a silent portal keeps unanswered


def on_call(connection, sender, path, interface, method, parameters, invocation):
    namespace, key = parameters.unpack()
    if MODE == "silent":
        held.append(invocation)
        return
    if MODE == "not-found" or (namespace, key) != ("org.freedesktop.appearance", "color-scheme"):
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "no such setting")
        return
    value = GLib.Variant("u", VALUES[MODE])
    if method == "Read":
        value = GLib.Variant("v", value)
    invocation.return_value(GLib.Variant("(v)", (value,)))


def main():
    loop = GLib.MainLoop()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = os.environ["DBUS_SESSION_BUS_ADDRESS"]

    def ready(*_):
        print(address, flush=True)

    if MODE == "absent":
        ready()
    else:
        info = Gio.DBusNodeInfo.new_for_xml(XML)
        bus.register_object("/org/freedesktop/portal/desktop", info.interfaces[0], on_call)
        Gio.bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop",
                                       Gio.BusNameOwnerFlags.NONE, ready, None)
    GLib.io_add_watch(GLib.IOChannel.unix_new(0), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.IN | GLib.IOCondition.HUP, lambda *_: loop.quit())
    loop.run()


main()
