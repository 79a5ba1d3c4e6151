"""The dialogs as a screen reader meets them: tessel-host in a real window on Xvfb, read and
driven over the AT-SPI bus with pyatspi, a client of the desktop's own.

It runs itself under dbus-run-session (the session bus starts the accessibility bus and its
registry on demand); run it with Debian's python3:
    /usr/bin/python3 atspi_dialogs.py HOST SAMPLES import|select
Every wait is for a condition, with a deadline; nothing sleeps for a fixed time.
"""

import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi
from gi.repository import GLib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from virtual_display import start_xvfb  # noqa: E402

HOST = None
SAMPLES = None
DEADLINE = 20.0  # seconds for any one condition; the machines are shared


def wait_for(condition, what, describe=None):
    """Pumps events until condition() gives something true; fails after DEADLINE, saying what
    describe() gives of the state then."""
    end = time.monotonic() + DEADLINE
    # The GLib wait below ends at the latest at this timer, so the deadline is kept.
    timer = GLib.timeout_add(20, lambda: True)
    try:
        while True:
            try:
                value = condition()
            except AssertionError:  # the condition found that it can never hold
                raise
            except Exception:  # an object going while it is read: try again
                value = None
            if value:
                return value
            if time.monotonic() > end:
                raise AssertionError("timed out waiting for " + what +
                                     (": " + describe() if describe else ""))
            GLib.MainContext.default().iteration(True)
    finally:
        GLib.source_remove(timer)


def states(obj):
    return {pyatspi.stateToString(s) for s in obj.getState().getStates()}


def descendants(obj, into_rows=False):
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        if into_rows or child.getRole() != pyatspi.ROLE_TREE_TABLE:
            yield from descendants(child, into_rows)


def find(obj, role, name):
    for child in descendants(obj):
        if child.getRole() == role and child.name == name:
            return child
    return None


def rows(tree):
    return [tree.getChildAtIndex(i) for i in range(tree.childCount)]


def row_named(tree, name):
    for i, row in enumerate(rows(tree)):
        if row is not None and row.name == name:
            return i, row
    return None


def do_named_action(obj, name):
    action = obj.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if name not in names:
        raise AssertionError("%s offers %s, not %s" % (obj.name, names, name))
    return action.doAction(names.index(name))


class Events:
    """Records the events of some types, as (type, source role, source name, detail, child)."""

    def __init__(self, *types):
        self.seen = []
        self.types = types
        pyatspi.Registry.registerEventListener(self.heard, *types)

    def heard(self, event):
        try:
            child = event.any_data.name if hasattr(event.any_data, "name") else None
        except Exception:
            child = None  # a child that has gone has no name to read
        try:
            self.seen.append((event.type, event.source.getRole(), event.source.name,
                              event.detail1, child))
        except Exception as error:
            self.seen.append((event.type, None, None, event.detail1, child))

    def close(self):
        pyatspi.Registry.deregisterEventListener(self.heard, *self.types)


class Host:
    """tessel-host in a window, its output collected once it has exited."""

    def __init__(self, *args, env=None, on_bus=True):
        self.out = tempfile.TemporaryFile()
        self.err = tempfile.TemporaryFile()
        environment = dict(os.environ)
        environment.update(env or {})
        self.process = subprocess.Popen([HOST, "--no-settings"] + list(args), stdout=self.out,
                                        stderr=self.err, env=environment)
        if not on_bus:
            return
        try:
            self.app = wait_for(self.find_app, "tessel-host on the bus")
        except AssertionError:
            desktop = pyatspi.Registry.getDesktop(0)
            listed = [(a.name, a.get_process_id()) for a in
                      (desktop.getChildAtIndex(i) for i in range(desktop.childCount)) if a]
            sys.stderr.write("pid %d; on the bus: %s\n" % (self.process.pid, listed))
            raise

    def find_app(self):
        if self.process.poll() is not None:
            raise AssertionError(self.early_exit())
        # Our host by its process: one that ran before may still be listed for a moment.
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.clear_cache()
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def dialog(self, title):
        def found():
            self.app.clear_cache()  # the window may have opened after the app was first read
            for i in range(self.app.childCount):
                window = self.app.getChildAtIndex(i)
                if window is not None and window.name == title:
                    return window
            return None
        return wait_for(found, "the dialog " + title)

    def early_exit(self):
        self.out.seek(0)
        return "tessel-host exited early (status %d); its stdout:\n%s\nits stderr:\n%s" % (
            self.process.returncode, self.out.read().decode(errors="replace"), self.stderr())

    def lines(self):
        self.out.seek(0)
        return [json.loads(line) for line in self.out.read().decode().splitlines() if line]

    def stderr(self):
        self.err.seek(0)
        return self.err.read().decode()

    def stacks(self):
        """Where a host that is still running stands: its threads' stacks, when gdb is there."""
        if self.process.poll() is not None or not shutil.which("gdb"):
            return ""
        traced = subprocess.run(["gdb", "-p", str(self.process.pid), "-batch", "-ex",
                                 "thread apply all bt 25"], capture_output=True, text=True,
                                timeout=120)
        return "\nthe host's threads:\n" + "\n".join(
            l for l in traced.stdout.splitlines() if l.startswith(("#", "Thread")))

    def wait_exit(self):
        wait_for(lambda: self.process.poll() is not None, "tessel-host's exit")
        if self.process.returncode != 0:
            sys.stderr.write(self.stderr())  # what went wrong, beside the failure
        return self.process.returncode

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class DialogTestCase(unittest.TestCase):
    def start(self, *args, env=None, on_bus=True):
        host = Host(*args, env=env, on_bus=on_bus)
        self.addCleanup(host.close)
        return host

    def tab_focus_names(self, dialog, presses):
        """Presses Tab with xdotool and returns the focused objects in the order they were
        announced."""
        focus = Events("object:state-changed:focused")
        self.addCleanup(focus.close)
        dialog.name  # a round trip: the bridge has heard of the listener before the keys
        gained = lambda: [(r, n) for (t, r, n, d, c) in focus.seen if d == 1]
        for n in range(presses):
            subprocess.run(["xdotool", "key", "Tab"], check=True)
            wait_for(lambda: len(gained()) > n, "focus after Tab %d" % (n + 1))
        return gained()


class ImportDialogTest(DialogTestCase):
    def open(self, env=None):
        host = self.start("--root", SAMPLES, "import", env=env)
        return host, host.dialog("Import Tessel Source")

    def test_controls_roles_names_and_states(self):
        host, dialog = self.open()
        self.assertEqual(dialog.getRole(), pyatspi.ROLE_DIALOG)
        found = {(c.getRoleName(), c.name) for c in descendants(dialog)}
        for expected in [("push button", "OK"), ("push button", "Cancel"),
                         ("tree table", "Project:"), ("tree table", "Source:"),
                         ("combo box", "Tessel Server:"), ("label", "Project:"),
                         ("label", "Source:"), ("label", "Tessel Server:")]:
            self.assertIn(expected, found)
        ok = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK")
        self.assertNotIn("enabled", states(ok))
        self.assertIn("showing", states(ok))
        cancel = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Cancel")
        self.assertTrue({"enabled", "focusable", "showing", "visible"} <= states(cancel))
        browser = find(dialog, pyatspi.ROLE_TREE_TABLE, "Project:")
        self.assertIn("focused", states(browser))
        # The popup: its value and its menu of servers.
        combo = find(dialog, pyatspi.ROLE_COMBO_BOX, "Tessel Server:")
        self.assertEqual(combo.queryValue().currentValue, 0)
        menu = combo.getChildAtIndex(0)
        self.assertEqual(menu.getRole(), pyatspi.ROLE_MENU)
        items = [menu.getChildAtIndex(i).name for i in range(menu.childCount)]
        self.assertEqual(len(items), 3)
        self.assertIn("selected", states(menu.getChildAtIndex(0)))
        # Setting the value picks that server, as choosing it from the menu does.
        combo.queryValue().currentValue = 2
        def picked():
            combo.clear_cache()
            return combo.queryValue().currentValue == 2
        wait_for(picked, "the third server picked",
                 lambda: "value %s" % combo.queryValue().currentValue)
        menu.clear_cache()
        self.assertIn("selected", states(menu.getChildAtIndex(2)))
        self.assertNotIn("selected", states(menu.getChildAtIndex(0)))
        # The browser follows the pick: only that server's project files.
        browser = find(dialog, pyatspi.ROLE_TREE_TABLE, "Project:")
        wait_for(lambda: row_named(browser, "Edit.vireoproj"), "the server's files")
        self.assertIsNone(row_named(browser, "Trailer.kinemoproj"))
        # Extents: the button lies inside its dialog, on the screen.
        box = dialog.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        okBox = ok.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.assertTrue(okBox.width > 0 and okBox.height > 0)
        self.assertTrue(box.x <= okBox.x and okBox.x + okBox.width <= box.x + box.width)
        self.assertTrue(box.y <= okBox.y and okBox.y + okBox.height <= box.y + box.height)
        do_named_action(cancel, "press")
        self.assertEqual(host.wait_exit(), 0)

    def test_pick_a_project_expand_select_two_and_press_ok(self):
        host, dialog = self.open()
        browser = find(dialog, pyatspi.ROLE_TREE_TABLE, "Project:")
        sources = find(dialog, pyatspi.ROLE_TREE_TABLE, "Source:")
        self.assertEqual(sources.childCount, 0)
        events = Events("object:children-changed")
        self.addCleanup(events.close)
        dialog.name
        # The browser's one root folder starts open, showing the sample files.
        index, _ = wait_for(lambda: row_named(browser, "Trailer.kinemoproj"), "the file row")
        self.assertIn("expanded", states(browser.getChildAtIndex(0)))
        browser.querySelection().selectChild(index)
        # The project opens on a worker; its rows arrive as children-changed events.
        added = lambda: {c for (t, r, n, d, c) in events.seen
                         if t.endswith(":add") and n == "Source:"}
        wait_for(lambda: {"Main Titles", "Opening Shot", "Effects", "Final Logo"} <= added(),
                 "the source rows announced")
        self.assertEqual([r.name for r in rows(sources)],
                         ["Main Titles", "Opening Shot", "Effects", "Final Logo"])
        selected = browser.querySelection().getSelectedChild(0)
        self.assertEqual(selected.name, "Trailer.kinemoproj")
        # A container, expanded through its action, shows its children as new rows.
        before = len(added())
        _, titles = row_named(sources, "Main Titles")
        do_named_action(titles, "expand")
        wait_for(lambda: len(added()) > before, "the container's rows announced")
        wait_for(lambda: "expanded" in states(titles), "the container expanded")
        self.assertGreater(sources.childCount, 4)
        # Two sources selected through the tree's selection, then OK through its action.
        selection = sources.querySelection()
        for name in ["Opening Shot", "Final Logo"]:
            selection.selectChild(row_named(sources, name)[0])
        self.assertEqual(selection.nSelectedChildren, 2)
        ok = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK")
        wait_for(lambda: "enabled" in states(ok), "OK enabled")
        do_named_action(ok, "press")
        self.assertEqual(host.wait_exit(), 0)
        imports = [l for l in host.lines() if l["event"] == "import"]
        self.assertEqual(len(imports), 1)
        self.assertEqual([s["name"] for s in imports[0]["sources"]],
                         ["Opening Shot", "Final Logo"])
        self.assertTrue(imports[0]["project"].endswith("Trailer.kinemoproj"))
        self.assertEqual(host.stderr(), "")  # the bridge says nothing of its own

    def test_the_search_field_by_its_name_and_text(self):
        host, dialog = self.open()
        browser = find(dialog, pyatspi.ROLE_TREE_TABLE, "Project:")
        sources = find(dialog, pyatspi.ROLE_TREE_TABLE, "Source:")
        index, _ = wait_for(lambda: row_named(browser, "Trailer.kinemoproj"), "the file row")
        browser.querySelection().selectChild(index)
        wait_for(lambda: row_named(sources, "Final Logo"), "the source rows")
        field = find(dialog, pyatspi.ROLE_ENTRY, "Search sources")
        self.assertIsNotNone(field)
        self.assertTrue({"editable", "focusable", "showing"} <= states(field))
        field.queryEditableText().setTextContents("logo")
        self.assertEqual(field.queryText().getText(0, -1), "logo")
        self.assertEqual(field.queryText().characterCount, 4)
        # Ranges a careless client may ask for: answered, and nothing said on the host's stderr.
        for start, end in ((3, 1), (-1, 2), (2, 2), (1, 400)):
            self.assertEqual(len(field.queryText().getRangeExtents(start, end, 0)), 4)
        wait_for(lambda: [r.name for r in rows(sources)] == ["Final Logo"], "the search's rows",
                 lambda: str([r.name for r in rows(sources)]))
        field.queryEditableText().setTextContents("")
        wait_for(lambda: len(rows(sources)) == 4, "the rows back")
        do_named_action(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Cancel"), "press")
        self.assertEqual(host.wait_exit(), 0)
        self.assertNotIn("CRITICAL", host.stderr())

    def run_without_bridge(self, env):
        """The dialog in its window, closed with Escape; returns the host's stderr."""
        host = self.start("--root", SAMPLES, "import", env=env, on_bus=False)
        def focused_dialog_window():
            if host.process.poll() is not None:
                raise AssertionError(host.early_exit())
            # xdotool gives up on an X error, which a window closing while it looks raises.
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                    "Import Tessel Source"],
                                   capture_output=True, text=True, timeout=DEADLINE)
            focus = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True,
                                   text=True, timeout=DEADLINE)
            # Escape goes to the window with the keyboard focus, which the dialog takes as it
            # opens: a window that is only there yet would lose the key.
            return found.returncode == 0 and focus.returncode == 0 and \
                focus.stdout.strip() in found.stdout.split()
        def screen():
            tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True,
                                  text=True, timeout=DEADLINE).stdout
            focus = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True,
                                   text=True, timeout=DEADLINE)
            return "host %s, its stderr:\n%s\nkeyboard focus: %s%s\nwindows:\n%s%s" % (
                "running" if host.process.poll() is None else
                "exited with %d" % host.process.returncode, host.stderr(),
                focus.stdout.strip(), focus.stderr.strip(), tree, host.stacks())
        wait_for(focused_dialog_window, "the dialog's window with the keyboard focus", screen)
        listed = lambda: [a.get_process_id() for a in
                          (pyatspi.Registry.getDesktop(0).getChildAtIndex(i)
                           for i in range(pyatspi.Registry.getDesktop(0).childCount)) if a]
        self.assertNotIn(host.process.pid, listed())
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        self.assertEqual(host.wait_exit(), 0)
        events = [l["event"] for l in host.lines()]
        self.assertNotIn("import", events)  # cancelled
        self.assertEqual(events[-1], "exit")
        return host.stderr()

    def test_a_session_bus_that_does_not_answer_leaves_the_dialog_as_it_was(self):
        gone = os.path.join(os.environ["ATSPI_TEST_SESSION"], "no-bus-here")
        stderr = self.run_without_bridge({"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + gone})
        self.assertEqual(stderr, "")

    def test_a_session_bus_that_never_answers_leaves_the_dialog_as_it_was(self):
        # A bus that takes every connection and never says a word: a client that waits for
        # its answer without a deadline would never show the dialog.
        path = os.path.join(os.environ["ATSPI_TEST_SESSION"], "silent-bus")
        silent = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.addCleanup(silent.close)
        silent.bind(path)
        silent.listen(64)  # connections wait in the backlog, never accepted nor answered
        stderr = self.run_without_bridge({"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + path})
        self.assertEqual(stderr, "")

    def test_the_environment_switch_keeps_the_bridge_off(self):
        self.assertEqual(self.run_without_bridge({"TESSEL_ACCESSIBILITY": "0"}), "")

    def test_tab_announces_focus_in_reading_order(self):
        host, dialog = self.open()
        wait_for(lambda: "active" in states(dialog), "the dialog active")
        order = self.tab_focus_names(dialog, 5)
        # From the browser: the search field of its project first, then the source tree beside
        # it and the buttons below; Tab goes on in reading order and comes round again.
        self.assertEqual([n for (r, n) in order][:5],
                         ["Search sources", "Source:", "Cancel", "Tessel Server:", "Project:"])
        self.assertEqual(order[1][0], pyatspi.ROLE_TREE_TABLE)

    def test_alert_is_announced_and_read(self):
        # The second open of a project (OK's own) fails: the dialog shows its alert.
        host, dialog = self.open(env={"TESSEL_FAULTS": "Server.OpenProject@2=0x800706BA"})
        browser = find(dialog, pyatspi.ROLE_TREE_TABLE, "Project:")
        sources = find(dialog, pyatspi.ROLE_TREE_TABLE, "Source:")
        index, _ = wait_for(lambda: row_named(browser, "Trailer.kinemoproj"), "the file row")
        browser.querySelection().selectChild(index)
        shot, _ = wait_for(lambda: row_named(sources, "Opening Shot"), "the source rows")
        windows = Events("window:create")
        self.addCleanup(windows.close)
        dialog.name
        # Activating a source is its double-click: OK.
        do_named_action(sources.getChildAtIndex(shot), "activate")
        wait_for(lambda: any(r == pyatspi.ROLE_ALERT for (t, r, n, d, c) in windows.seen),
                 "the alert announced")
        alert = wait_for(lambda: next((w for w in (host.app.getChildAtIndex(i)
                                                   for i in range(host.app.childCount))
                                       if w.getRole() == pyatspi.ROLE_ALERT), None), "the alert")
        texts = [c.queryText().getText(0, -1) for c in descendants(alert)
                 if c.getRole() == pyatspi.ROLE_LABEL]
        self.assertTrue(any(t for t in texts))
        self.assertIn(alert.description, texts)
        wait_for(lambda: [l for l in host.lines() if l["event"] == "alert"], "the alert line")
        alerted = [l for l in host.lines() if l["event"] == "alert"]
        self.assertEqual(alert.name, alerted[0]["title"])
        self.assertIn(alerted[0]["message"], texts)
        do_named_action(find(alert, pyatspi.ROLE_PUSH_BUTTON, "OK"), "press")
        def closed():
            alert.clear_cache()
            return "showing" not in states(alert)
        wait_for(closed, "the alert closed",
                 lambda: "the alert's states: %s" % sorted(states(alert)))
        dialog.clear_cache()
        wait_for(lambda: "active" in states(dialog), "the dialog active again")
        do_named_action(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Cancel"), "press")
        self.assertEqual(host.wait_exit(), 0)


class SelectDialogTest(DialogTestCase):
    def open(self):
        host = self.start("select", os.path.join(SAMPLES, "Trailer.kinemoproj"))
        return host, host.dialog("Import Kinemo Composition")

    def test_controls_expand_select_two_and_press_ok(self):
        host, dialog = self.open()
        found = {(c.getRoleName(), c.name) for c in descendants(dialog)
                 if "showing" in states(c)}
        self.assertIn(("tree table", "Composition:"), found)
        self.assertIn(("push button", "OK"), found)
        self.assertIn(("push button", "Cancel"), found)
        self.assertNotIn(("tree table", "Project:"), found)  # hidden in this dialog
        ok = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK")
        self.assertNotIn("enabled", states(ok))
        sources = find(dialog, pyatspi.ROLE_TREE_TABLE, "Composition:")
        self.assertIn("focused", states(sources))
        self.assertIn("multiselectable", states(sources))
        self.assertEqual([r.name for r in rows(sources)],
                         ["Main Titles", "Opening Shot", "Effects", "Final Logo"])
        events = Events("object:children-changed")
        self.addCleanup(events.close)
        dialog.name
        _, effects = row_named(sources, "Effects")
        do_named_action(effects, "expand")
        wait_for(lambda: any(t.endswith(":add") and n == "Composition:"
                             for (t, r, n, d, c) in events.seen), "the container's rows")
        self.assertIn("expanded", states(effects))
        do_named_action(effects, "collapse")
        wait_for(lambda: any(t.endswith(":remove") for (t, r, n, d, c) in events.seen),
                 "the container's rows removed")
        self.assertEqual(sources.childCount, 4)
        selection = sources.querySelection()
        for name in ["Main Titles", "Final Logo"]:
            selection.selectChild(row_named(sources, name)[0])
        self.assertEqual({selection.getSelectedChild(i).name for i in range(2)},
                         {"Main Titles", "Final Logo"})
        selection.deselectSelectedChild(0)
        self.assertEqual(selection.nSelectedChildren, 1)
        selection.selectChild(row_named(sources, "Opening Shot")[0])
        wait_for(lambda: "enabled" in states(ok), "OK enabled")
        do_named_action(ok, "press")
        self.assertEqual(host.wait_exit(), 0)
        result = [l for l in host.lines() if l["event"] == "result"]
        self.assertEqual(result[0]["value"], True)
        self.assertEqual(len(result[0]["ids"]), 2)

    def test_tab_announces_focus_in_reading_order(self):
        host, dialog = self.open()
        wait_for(lambda: "active" in states(dialog), "the dialog active")
        order = self.tab_focus_names(dialog, 4)
        # OK is disabled until a source is chosen: Tab passes it by, and comes round to the
        # search field, this dialog's first stop.
        self.assertEqual([n for (r, n) in order][:4],
                         ["Cancel", "Search sources", "Composition:", "Cancel"])
        self.assertEqual(order[2][0], pyatspi.ROLE_TREE_TABLE)


def start_display():
    """A virtual display of our own; returns the server process."""
    server, name = start_xvfb()
    os.environ["DISPLAY"] = name
    return server


def run_in_own_session(script=__file__):
    """Runs `script` (this one, unless another suite borrows it) again under a session bus of
    its own. The accessibility bus it starts keeps its socket in XDG_RUNTIME_DIR, so each run
    gets a directory of its own: two runs at once would otherwise take each other's bus."""
    runtime = tempfile.mkdtemp(prefix="atspi-test-")  # 0700, as the bus launcher wants
    environment = dict(os.environ, XDG_RUNTIME_DIR=runtime, ATSPI_TEST_SESSION=runtime)
    environment.pop("AT_SPI_BUS_ADDRESS", None)
    try:
        return subprocess.call(["dbus-run-session", "--", sys.executable, "-u",
                                os.path.abspath(script)] + sys.argv[1:], env=environment)
    finally:
        subprocess.call(["rm", "-rf", runtime])


if __name__ == "__main__":
    if not os.environ.get("ATSPI_TEST_SESSION"):
        sys.exit(run_in_own_session())
    HOST, SAMPLES, which = sys.argv[1], sys.argv[2], sys.argv[3]
    display = start_display()
    try:
        suite = unittest.TestLoader().loadTestsFromTestCase(
            {"import": ImportDialogTest, "select": SelectDialogTest}[which])
        result = unittest.TextTestRunner(verbosity=2).run(suite)
    finally:
        display.terminate()
        display.wait()
    sys.exit(0 if result.wasSuccessful() else 1)
