"""The import dialog as a screen reader meets it inside each kind of host process: tessel-host,
the GTK 3 example host (GTK's own ATK and bridge already on the bus) and the Qt 6 example host
(Qt speaking AT-SPI itself). The same walk in each: find the dialog by its title, read its
controls, pick a server through the popup, select a project and two sources through the trees'
selection, press OK through its action, see the import line; the host's own window stays on
the bus with its children, and only the dialog's objects leave.

Runs itself under dbus-run-session with a virtual display of its own; run it with Debian's
python3:
    /usr/bin/python3 atspi_hosts.py SAMPLES [tessel=TESSEL_HOST] [gtk=GTK_HOST] [qt=QT_HOST]
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

import pyatspi

from atspi_dialogs import (Events, descendants, do_named_action, find, row_named, rows,
                           run_in_own_session, start_display, states, wait_for)

SAMPLES = None
HOSTS = {}
DIALOG = "Import Tessel Source"
# The host windows' titles, for the toolkit hosts.
HOST_TITLES = {"gtk": "GTK host", "qt": "Qt host"}


def children(obj):
    obj.clear_cache()
    return [obj.getChildAtIndex(i) for i in range(obj.childCount)]


class HostProcess:
    """One host process, its output collected in a file."""

    def __init__(self, kind):
        self.kind = kind
        self.out = tempfile.TemporaryFile()
        self.err = tempfile.TemporaryFile()
        args = ["--no-settings", "--root", SAMPLES]
        if kind == "tessel":
            args.append("import")
        environment = dict(os.environ)
        # Qt speaks on the bus only when a screen reader is said to run, or when told to.
        environment["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.process = subprocess.Popen([HOSTS[kind]] + args, stdout=self.out, stderr=self.err,
                                        env=environment)

    def apps(self):
        """The process's applications on the bus: a Qt host has two, Qt's and the dialogs'."""
        if self.process.poll() is not None:
            raise AssertionError("%s exited early: %s" % (self.kind, self.stderr()))
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.clear_cache()
        return [app for app in children(desktop)
                if app is not None and app.get_process_id() == self.process.pid]

    def windows(self):
        return [(app, window) for app in self.apps() for window in children(app)
                if window is not None]

    def window(self, title):
        return next((w for (a, w) in self.windows() if w.name == title), None)

    def lines(self):
        self.out.seek(0)
        return [json.loads(line) for line in self.out.read().decode().splitlines() if line]

    def stderr(self):
        self.err.seek(0)
        return self.err.read().decode()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class HostWalkTest(unittest.TestCase):
    def open_dialog(self, kind, keys):
        # What a screen reader listens for: a window activated, rows arriving.
        self.events = Events("window:activate", "object:children-changed")
        self.addCleanup(self.events.close)
        host = HostProcess(kind)
        self.addCleanup(host.close)
        own = None
        if kind in HOST_TITLES:
            title = HOST_TITLES[kind]
            own = wait_for(lambda: host.window(title), "the host's own window on the bus",
                           lambda: str([(a.name, w.name) for (a, w) in host.windows()]))
            if kind == "gtk":  # its drawing area; the Qt host's window paints itself
                self.assertEqual([c.getRole() for c in children(own)],
                                 [pyatspi.ROLE_DRAWING_AREA])
            # The host's shortcut, on its window, opens the dialog.
            found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                    "^%s$" % title], capture_output=True, text=True,
                                   check=True, timeout=20)
            xid = found.stdout.split()[0]
            subprocess.run(["xdotool", "windowfocus", "--sync", xid], check=True, timeout=20)
            subprocess.run(["xdotool", "key", "--clearmodifiers", keys], check=True, timeout=20)
        dialog = wait_for(lambda: host.window(DIALOG), "the dialog " + DIALOG,
                          lambda: str([(a.name, w.name) for (a, w) in host.windows()]))
        return host, own, dialog

    def walk(self, kind, keys="ctrl+i"):
        host, own, dialog = self.open_dialog(kind, keys)
        own_children = [(c.getRoleName(), c.name) for c in children(own)] if own else None
        self.assertEqual(dialog.getRole(), pyatspi.ROLE_DIALOG)
        wait_for(lambda: any(t == "window:activate" and n == DIALOG
                             for (t, r, n, d, c) in self.events.seen), "the dialog announced",
                 lambda: str(self.events.seen))
        controls = {(c.getRoleName(), c.name) for c in descendants(dialog)}
        for expected in [("push button", "OK"), ("push button", "Cancel"),
                         ("tree table", "Project:"), ("tree table", "Source:"),
                         ("combo box", "Tessel Server:"), ("entry", "Search sources"),
                         ("label", "Project:"), ("label", "Source:")]:
            self.assertIn(expected, controls)
        if own is not None:
            # The host's window and the dialog: both on the bus, the host's as it was.
            self.assertEqual([(c.getRoleName(), c.name) for c in children(own)], own_children)
            self.assertIsNotNone(dialog.parent)
            self.assertIn(dialog.parent.get_process_id(), [host.process.pid])

        # The server that serves the trailer, picked through the popup's menu.
        combo = find(dialog, pyatspi.ROLE_COMBO_BOX, "Tessel Server:")
        menu = combo.getChildAtIndex(0)
        self.assertEqual(menu.getRole(), pyatspi.ROLE_MENU)
        items = children(menu)
        names = [item.name for item in items]
        kinemo = next(i for i, name in enumerate(names) if "Kinemo" in name)
        do_named_action(items[kinemo], "click")
        wait_for(lambda: "selected" in states(children(menu)[kinemo]), "the server picked",
                 lambda: str([sorted(states(i)) for i in children(menu)]))
        combo.clear_cache()
        self.assertEqual(combo.queryValue().currentValue, kinemo)

        # A project, then two of its sources, through the trees' selection.
        browser = find(dialog, pyatspi.ROLE_TREE_TABLE, "Project:")
        sources = find(dialog, pyatspi.ROLE_TREE_TABLE, "Source:")
        index, _ = wait_for(lambda: row_named(browser, "Trailer.kinemoproj"), "the project row",
                            lambda: str([r.name for r in rows(browser)]))
        rows(sources)  # read once: from now on its new rows are announced
        browser.querySelection().selectChild(index)
        wait_for(lambda: row_named(sources, "Final Logo"), "the source rows",
                 lambda: str([r.name for r in rows(sources)]))
        wait_for(lambda: any(t.endswith(":add") and n == "Source:" and c == "Final Logo"
                             for (t, r, n, d, c) in self.events.seen),
                 "the source rows announced")
        selection = sources.querySelection()
        for name in ["Opening Shot", "Final Logo"]:
            selection.selectChild(row_named(sources, name)[0])
        self.assertEqual({selection.getSelectedChild(i).name for i in range(2)},
                         {"Opening Shot", "Final Logo"})
        ok = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK")
        wait_for(lambda: "enabled" in states(ok), "OK enabled")
        do_named_action(ok, "press")

        def imported():
            return [l for l in host.lines() if l.get("event") == "import"]
        wait_for(imported, "the import line", host.stderr)
        self.assertEqual(len(imported()), 1)
        line = imported()[0]
        self.assertEqual([s["name"] for s in line["sources"]], ["Opening Shot", "Final Logo"])
        self.assertTrue(line["project"].endswith("Trailer.kinemoproj"))
        if own is None:
            return host  # tessel-host ends with its dialog
        # Only the dialog's objects left: the host's window stays, with its children.
        wait_for(lambda: host.window(DIALOG) is None, "the dialog gone from the bus",
                 lambda: str([(a.name, w.name) for (a, w) in host.windows()]))
        self.assertIsNotNone(host.window(HOST_TITLES[kind]))
        self.assertEqual([(c.getRoleName(), c.name) for c in children(own)], own_children)
        return host

    def test_tessel_host(self):
        if "tessel" not in HOSTS:
            self.skipTest("run for the other hosts")
        self.walk("tessel")

    def test_gtk_host(self):
        if "gtk" not in HOSTS:
            self.skipTest("no GTK host built")
        host = self.walk("gtk")
        # The dialogs joined the GTK application: one application for the process.
        self.assertEqual(len(host.apps()), 1)

    def test_gtk_host_non_blocking_dialog(self):
        if "gtk" not in HOSTS:
            self.skipTest("no GTK host built")
        # Run from GTK's own loop rather than a modal loop of the dialog's.
        host = self.walk("gtk", "ctrl+shift+i")
        self.assertEqual(len(host.apps()), 1)

    def test_qt_host(self):
        if "qt" not in HOSTS:
            self.skipTest("no Qt host built")
        self.walk("qt")

    def test_qt_host_non_blocking_dialog(self):
        if "qt" not in HOSTS:
            self.skipTest("no Qt host built")
        self.walk("qt", "ctrl+shift+i")


if __name__ == "__main__":
    if not os.environ.get("ATSPI_TEST_SESSION"):
        sys.exit(run_in_own_session(__file__))
    SAMPLES = sys.argv[1]
    HOSTS = dict(arg.split("=", 1) for arg in sys.argv[2:])
    display = start_display()
    try:
        suite = unittest.TestLoader().loadTestsFromTestCase(HostWalkTest)
        result = unittest.TextTestRunner(verbosity=2).run(suite)
    finally:
        display.terminate()
        display.wait()
    sys.exit(0 if result.wasSuccessful() else 1)
