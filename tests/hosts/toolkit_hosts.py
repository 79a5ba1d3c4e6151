"""The toolkit example hosts as their users and a host developer meet them: the host in a real
window on Xvfb under openbox, driven with xdotool, the X server read back with xprop and
xwininfo, the clipboard and drag and drop from other client processes (xclip, a GTK drag
source). Every wait is for a condition a person would see, with a deadline.
    /usr/bin/python3 toolkit_hosts.py HOST TITLE SAMPLES SCREENSHOT_DIR [unittest options]
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from virtual_display import start_openbox, start_xvfb  # noqa: E402

HOST = TITLE = SAMPLES = SHOTS = None
DEADLINE = 20.0  # seconds for any one condition; the machines are shared
DIALOG = "Import Tessel Source"
ALERT = "Tessel Error"
TITLE_CARD = {"id": "a1000000-0000-4000-8000-000000000002", "name": "Title Card"}
CREDITS_ROLL = {"id": "a1000000-0000-4000-8000-000000000003", "name": "Credits Roll"}


# A servers file of one embedded server, its name given, serving the trailer's extension.
SERVERS_FILE = """<?xml version='1.0'?>
<prop.map version='4'><prop.list>
<prop.pair><key>TesselServers</key><int type='unsigned' size='32'>1</int></prop.pair>
<prop.pair><key>servers</key><prop.list>
<prop.pair><key>count</key><int type='unsigned' size='32'>1</int></prop.pair>
<prop.pair><key>server-0</key><prop.list>
<prop.pair><key>extensions</key><array><array.type><ustring/></array.type>
<ustring>.kinemoproj</ustring></array></prop.pair>
<prop.pair><key>kind</key><ustring>Composition</ustring></prop.pair>
<prop.pair><key>name</key><ustring>%s</ustring></prop.pair>
</prop.list></prop.pair>
</prop.list></prop.pair>
</prop.list></prop.map>
"""


def wait_for(condition, what, describe=None, deadline=DEADLINE):
    end = time.monotonic() + deadline
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what +
                                 (": " + describe() if describe else ""))
        time.sleep(0.02)


def clip_xml(project, *ids):
    sources = "".join("<Source><ProjectPath>%s</ProjectPath><ID>%s</ID></Source>" % (project, i)
                      for i in ids)
    return "<TesselClip>%s</TesselClip>" % sources


class Display:
    """Xvfb on a display number it picks itself (-displayfd), with openbox on it."""

    def __init__(self):
        self.server, self.name = start_xvfb("1600x1000x24")
        self.env = dict(os.environ, DISPLAY=self.name)
        try:
            self.wm = start_openbox(self.env, patience=3 * DEADLINE)
        except Exception:
            self.server.terminate()
            self.server.wait()
            raise

    def out(self, *command):
        result = subprocess.run(list(command), env=self.env, capture_output=True, text=True,
                                timeout=20)
        return result.stdout

    def do(self, *args):
        return subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True,
                              timeout=20).returncode == 0

    def windows(self, title):
        """The viewable windows named `title`. Read from the window tree: xdotool cannot read
        a name the client wrote as UTF8_STRING (as SDL does in a UTF-8 locale)."""
        tree = self.out("xwininfo", "-root", "-tree")
        named = [int(w, 16) for w, name in re.findall(r'(0x[0-9a-f]+) "((?:[^"\\]|\\.)*)"', tree)
                 if name == title]
        return [w for w in named
                if "IsViewable" in self.out("xwininfo", "-id", str(w))]

    def await_window(self, title):
        return wait_for(lambda: (self.windows(title) or [None])[0], "a window named " + title)

    def rect(self, window):
        info = self.out("xwininfo", "-id", str(window))
        field = lambda name: int(re.search(name + r":\s*(-?\d+)", info).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                field("Height"))

    def settled_rect(self, window):
        """The client rectangle once the window manager has finished placing the window."""
        seen = [self.rect(window), 0]

        def same():
            now = self.rect(window)
            seen[1] = seen[1] + 1 if now == seen[0] else 0
            seen[0] = now
            return seen[1] >= 10
        wait_for(same, "window %d to stay put" % window)
        return seen[0]

    def prop(self, window, name):
        return self.out("xprop", "-id", str(window), name)

    def focus(self):
        text = self.out("xdotool", "getwindowfocus").strip()
        return int(text) if text else None

    def screenshot(self, name):
        os.makedirs(SHOTS, exist_ok=True)
        path = os.path.join(SHOTS, name + ".png")
        subprocess.run(["/usr/bin/python3", "-c",
                        "import sys, gi; gi.require_version('Gdk', '3.0');"
                        "from gi.repository import Gdk; root = Gdk.get_default_root_window();"
                        "Gdk.pixbuf_get_from_window(root, 0, 0, root.get_width(),"
                        " root.get_height()).savev(sys.argv[1], 'png', [], [])", path],
                       env=self.env, timeout=20, check=True)
        return path

    def digest(self, window):
        """A digest of the pixels `window` shows now."""
        x, y, w, h = self.rect(window)
        result = subprocess.run(
            ["/usr/bin/python3", "-c",
             "import sys, hashlib, gi; gi.require_version('Gdk', '3.0');"
             "from gi.repository import Gdk; x, y, w, h = map(int, sys.argv[1:]);"
             "p = Gdk.pixbuf_get_from_window(Gdk.get_default_root_window(), x, y, w, h);"
             "print(hashlib.md5(p.get_pixels()).hexdigest())", str(x), str(y), str(w), str(h)],
            env=self.env, capture_output=True, text=True, timeout=20)
        return result.stdout.strip()

    def await_settled(self, window, before):
        """Waits until `window` has shown the key's effect and stopped changing: what a person
        waits for after a key whose work goes on in the background (a folder listed, a project
        opened, a container read). A key whose effect shows nowhere in the pixels (the focus
        moving to where it already was) settles after a while unchanged."""
        seen = {"last": before, "same": 0, "reads": 0}

        def settled():
            now = self.digest(window)
            seen["same"] = seen["same"] + 1 if now == seen["last"] else 0
            seen["last"] = now
            seen["reads"] += 1
            return seen["same"] >= 2 and (now != before or seen["reads"] >= 8)
        wait_for(settled, "window %d to settle after a key" % window)

    def close(self):
        for process in (self.wm, self.server):
            process.terminate()
            process.wait()


class Host:
    """The example host in a window; its JSON lines read as they come, with the time each
    arrived."""

    def __init__(self, display, home, *args):
        self.lines = []
        self.lock = threading.Lock()
        self.err = tempfile.TemporaryFile()
        env = dict(display.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   XDG_RUNTIME_DIR=os.path.join(home, "run"), NO_AT_BRIDGE="1",
                   QT_QPA_PLATFORM="xcb", GDK_BACKEND="x11")
        # Without a session bus: the host's loop must keep running without an accessibility
        # bus as well.
        for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        self.process = subprocess.Popen([HOST] + list(args), stdout=subprocess.PIPE,
                                        stderr=self.err, env=env)
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for raw in self.process.stdout:
            try:
                line = json.loads(raw)
            except ValueError:
                line = {"event": "not-json", "text": raw.decode(errors="replace")}
            with self.lock:
                self.lines.append((time.monotonic(), line))

    def events(self, kind):
        with self.lock:
            return [line for _, line in self.lines if line.get("event") == kind]

    def ticks_between(self, start, end):
        with self.lock:
            return sum(1 for t, line in self.lines
                       if line.get("event") == "tick" and start <= t < end)

    def await_ticks(self, count):
        """Waits for `count` more repaints: the host's loop has gone round that often."""
        target = len(self.events("tick")) + count
        wait_for(lambda: len(self.events("tick")) >= target,
                 "%d repaints of the host" % count,
                 lambda: "%d so far" % len(self.events("tick")))

    def rate(self, seconds):
        """Repaints a second, counted over the next `seconds`."""
        start = time.monotonic()
        wait_for(lambda: time.monotonic() >= start + seconds, "time to pass", deadline=seconds + 5)
        return self.ticks_between(start, start + seconds) / seconds

    def stderr(self):
        self.err.seek(0)
        return self.err.read().decode(errors="replace")

    def finish(self):
        """Waits for the host to end; its exit code."""
        try:
            code = self.process.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError("the host did not end; stderr:\n" + self.stderr())
        self.reader.join(5)
        return code

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class ToolkitHostTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = Display()

    @classmethod
    def tearDownClass(cls):
        cls.display.close()

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="toolkit-host-")
        self.hosts = []
        self.helpers = []
        # The last test's windows may linger a moment after their processes ended.
        wait_for(lambda: not self.display.windows(TITLE) and not self.display.windows(DIALOG),
                 "the last test's windows to go")

    def tearDown(self):
        for helper in self.helpers:
            if helper.poll() is None:
                helper.kill()
                helper.wait()
        for host in self.hosts:
            host.kill()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def start(self, *args):
        home = os.path.join(self.scratch, "home")
        os.makedirs(home, exist_ok=True)
        host = Host(self.display, home, *args)
        self.hosts.append(host)
        window = self.display.await_window(TITLE)
        host.await_ticks(3)
        return host, window

    def start_in_samples(self, *args):
        return self.start("--no-settings", "--root", SAMPLES, *args)

    def activate(self, window):
        self.display.do("windowactivate", "--sync", str(window))
        wait_for(lambda: self.display.focus() == window, "the keyboard focus on %d" % window)

    def press(self, window, keys):
        self.activate(window)
        self.assertTrue(self.display.do("key", "--clearmodifiers", keys))

    def close_host(self, host, window):
        # The window manager's close (openbox: Alt+F4), as a person closes it.
        self.press(window, "alt+F4")
        self.assertEqual(host.finish(), 0, host.stderr())
        self.assertEqual(host.events("exit")[-1:], [{"event": "exit", "open_projects": 0}])

    def file(self, name, text):
        path = os.path.join(self.scratch, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def transient_for(self, window):
        found = re.search(r"window id # (0x[0-9a-f]+)",
                          self.display.prop(window, "WM_TRANSIENT_FOR"))
        return int(found.group(1), 16) if found else None

    def click_close_button(self, window):
        """A click on the close button openbox puts at the right end of the window's title."""
        x, y, w, _ = self.display.rect(window)
        self.display.do("mousemove", "--sync", str(x + w - 10), str(y - 10))
        self.display.do("click", "1")

    def open_dialog(self, host, window, keys="ctrl+i"):
        self.press(window, keys)
        return self.display.await_window(DIALOG)

    # -- the window itself ------------------------------------------------------------------

    def test_window_repaints_ten_times_a_second_and_closing_prints_the_exit_line(self):
        host, window = self.start_in_samples()
        rate = host.rate(2.0)
        self.assertGreaterEqual(rate, 6.0)
        self.assertLessEqual(rate, 14.0)
        ticks = host.events("tick")
        self.assertEqual([t["n"] for t in ticks], list(range(1, len(ticks) + 1)))
        self.close_host(host, window)
        self.assertEqual(host.stderr(), "")

    def test_bad_command_lines_print_the_usage_and_exit_2(self):
        for args, says in ((["--bogus"], "unknown option --bogus"),
                           (["--servers"], "--servers needs a value"),
                           (["--settings", "s.plist", "--no-settings"], "exclude each other")):
            with self.subTest(args=args):
                result = subprocess.run([HOST] + args, env=self.display.env,
                                        capture_output=True, text=True, timeout=DEADLINE)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(says, result.stderr)
                self.assertIn("usage:", result.stderr)
                self.assertEqual(result.stdout, "")

    def test_a_servers_file_that_cannot_be_read_ends_the_host_with_its_reason(self):
        missing = os.path.join(self.scratch, "none.plist")
        result = subprocess.run([HOST, "--servers", missing], env=self.display.env,
                                capture_output=True, text=True, timeout=DEADLINE)
        self.assertEqual(result.returncode, 1)
        self.assertIn(missing, result.stderr)

    def test_settings_are_read_at_start_and_written_back_at_exit(self):
        settings = os.path.join(self.scratch, "settings.plist")
        host, window = self.start("--settings", settings, "--root", SAMPLES)
        self.close_host(host, window)
        self.assertIn("does not exist", host.stderr())
        self.assertTrue(os.path.isfile(settings))
        # A file it cannot read is kept as it was, and said so.
        with open(settings, "w") as f:
            f.write("not a property list")
        host, window = self.start("--settings", settings)
        self.close_host(host, window)
        self.assertIn("cannot be read", host.stderr())
        with open(settings) as f:
            self.assertEqual(f.read(), "not a property list")

    # -- clip data: clipboard and drag and drop ----------------------------------------------

    def offer_clipboard(self, target, text):
        """xclip owns the clipboard, as another application would, until it is taken."""
        path = self.file("clipboard.txt", text)
        xclip = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-t", target,
                                  "-i", path], env=self.display.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.helpers.append(xclip)
        wait_for(lambda: target in self.display.out("xclip", "-selection", "clipboard", "-t",
                                                    "TARGETS", "-o"), "xclip's offer")
        return xclip

    def test_ctrl_v_imports_the_clip_data_on_the_clipboard(self):
        host, window = self.start_in_samples()
        trailer = os.path.join(SAMPLES, "Trailer.kinemoproj")
        self.offer_clipboard("tesselsourcelist", clip_xml(trailer, TITLE_CARD["id"],
                                                          CREDITS_ROLL["id"]))
        self.press(window, "ctrl+v")
        wait_for(lambda: host.events("import"), "the import line")
        self.assertEqual(host.events("import"), [{"event": "import", "server": "Kinemo",
                                                  "project": trailer,
                                                  "sources": [TITLE_CARD, CREDITS_ROLL]}])
        self.close_host(host, window)

    def test_the_import_line_keeps_any_path_exact_and_servers_come_from_the_servers_file(self):
        # One server of the host's own name for the trailer's extension: the line names it.
        servers = self.file("servers.plist", SERVERS_FILE % "Cut &amp; \"Print\"")
        folder = os.path.join(self.scratch, 'we"ird\\ \tfolder \u00fc\u6f22 \U0001f3ac')
        os.makedirs(folder)
        trailer = os.path.join(folder, "Trailer.kinemoproj")
        shutil.copy(os.path.join(SAMPLES, "Trailer.kinemoproj"), trailer)
        host, window = self.start("--no-settings", "--servers", servers)
        self.offer_clipboard("tesselsourcelist",
                             clip_xml(trailer.replace("&", "&amp;"), TITLE_CARD["id"]))
        self.press(window, "ctrl+v")
        wait_for(lambda: host.events("import"), "the import line")
        self.assertEqual(host.events("import"), [{"event": "import", "server": 'Cut & "Print"',
                                                  "project": trailer,
                                                  "sources": [TITLE_CARD]}])
        self.close_host(host, window)

    def test_ctrl_v_of_plain_text_imports_nothing(self):
        host, window = self.start_in_samples()
        trailer = os.path.join(SAMPLES, "Trailer.kinemoproj")
        self.offer_clipboard("UTF8_STRING", clip_xml(trailer, TITLE_CARD["id"]))
        self.press(window, "ctrl+v")
        host.await_ticks(5)
        self.assertEqual(host.events("import"), [])
        self.assertEqual(host.events("alert"), [])
        self.close_host(host, window)

    def test_clip_data_naming_a_missing_project_shows_the_alert_over_the_host(self):
        host, window = self.start_in_samples()
        gone = os.path.join(self.scratch, "gone & <lost>.kinemoproj")
        self.offer_clipboard("tesselsourcelist",
                             clip_xml(gone.replace("&", "&amp;").replace("<", "&lt;")
                                      .replace(">", "&gt;"), TITLE_CARD["id"]))
        self.press(window, "ctrl+v")
        alert = self.display.await_window(ALERT)
        self.assertEqual(self.transient_for(alert), window)
        self.assertEqual(host.events("alert"),
                         [{"event": "alert", "title": "Tessel Error",
                           "message": "An Orvane Tessel error occurred."}])
        self.display.screenshot(os.path.basename(HOST) + "-alert")
        # The host keeps repainting under its own message box.
        host.await_ticks(5)
        self.press(alert, "Return")
        wait_for(lambda: not self.display.windows(ALERT), "the alert to close")
        self.assertEqual(host.events("import"), [])
        self.assertIn("0x80042302", host.stderr())
        self.close_host(host, window)

    def test_a_drag_from_another_application_drops_clip_data(self):
        host, window = self.start_in_samples()
        trailer = os.path.join(SAMPLES, "Trailer.kinemoproj")
        payload = self.file("drag.xml", clip_xml(trailer, CREDITS_ROLL["id"]))
        source = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "drag_source.py"),
                                   "tesselsourcelist", payload], env=self.display.env,
                                  stdout=subprocess.PIPE, text=True)
        self.helpers.append(source)
        said = []
        threading.Thread(target=lambda: [said.append(l.strip()) for l in source.stdout],
                         daemon=True).start()
        wait_for(lambda: "ready" in said, "the drag source to show")
        source_window = self.display.await_window("Clip source")
        self.display.do("windowmove", "--sync", str(source_window), "40", "40")
        self.display.do("windowmove", "--sync", str(window), "600", "300")
        sx, sy, sw, sh = self.display.settled_rect(source_window)
        hx, hy, hw, hh = self.display.settled_rect(window)
        self.display.do("mousemove", "--sync", str(sx + sw // 2), str(sy + sh // 2))
        self.display.do("mousedown", "1")
        for step in range(1, 6):
            self.display.do("mousemove", "--sync", str(sx + sw // 2 + step * 4), str(sy + sh // 2))
        wait_for(lambda: "begin" in said, "the drag to start")
        # Over the host in steps, as a hand moves; each motion is a position the target answers.
        for step in range(1, 11):
            x = sx + sw // 2 + (hx + hw // 2 - sx - sw // 2) * step // 10
            y = sy + sh // 2 + (hy + hh // 2 - sy - sh // 2) * step // 10
            self.display.do("mousemove", "--sync", str(x), str(y))
        host.await_ticks(2)
        self.display.do("mousemove", "--sync", str(hx + hw // 2 + 5), str(hy + hh // 2 + 5))
        host.await_ticks(2)
        self.display.do("mouseup", "1")
        wait_for(lambda: "end" in said, "the drag to end", lambda: repr(said))
        wait_for(lambda: host.events("import"), "the import line", lambda: repr(said))
        self.assertIn("sent", said)
        self.assertEqual(host.events("import"), [{"event": "import", "server": "Kinemo",
                                                  "project": trailer,
                                                  "sources": [CREDITS_ROLL]}])
        self.close_host(host, window)

    # -- the import dialog over the host -----------------------------------------------------

    def test_the_blocking_import_is_a_modal_dialog_centred_over_the_host_that_keeps_living(self):
        host, window = self.start_in_samples()
        self.display.do("windowmove", "--sync", str(window), "700", "450")
        hx, hy, hw, hh = self.display.settled_rect(window)
        before = host.rate(2.0)
        dialog = self.open_dialog(host, window)
        dx, dy, dw, dh = self.display.settled_rect(dialog)
        self.display.screenshot(os.path.basename(HOST) + "-dialog")
        self.assertEqual(self.transient_for(dialog), window)
        self.assertIn("_NET_WM_STATE_MODAL", self.display.prop(dialog, "_NET_WM_STATE"))
        # Centred over the host, as far as the screen lets it be.
        screen_w, screen_h = 1600, 1000
        want_x = min(max(hx + (hw - dw) // 2, 0), screen_w - dw)
        want_y = min(max(hy + (hh - dh) // 2, 0), screen_h - dh)
        self.assertLessEqual(abs(dx - want_x), 40, (dx, dy, want_x, want_y))
        self.assertLessEqual(abs(dy - want_y), 40, (dx, dy, want_x, want_y))
        during = host.rate(2.0)
        self.assertGreaterEqual(during, 0.7 * before, (before, during))

        # The host's own input is held off: a click on it and a second Ctrl+I open nothing,
        # and the dialog stays above it.
        self.display.do("mousemove", "--sync", str(hx + 10), str(hy + 10))
        self.display.do("click", "1")
        self.display.do("key", "--clearmodifiers", "ctrl+i")
        host.await_ticks(10)
        self.assertEqual(len(self.display.windows(DIALOG)), 1)
        stacking = self.display.out("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
        ids = [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", stacking)]
        self.assertGreater(ids.index(dialog), ids.index(window), stacking)
        # The window manager's close button on the host's frame: the host stays open under
        # its dialog, as under a modal dialog of its own toolkit.
        self.click_close_button(window)
        host.await_ticks(10)
        self.assertEqual(self.display.windows(TITLE), [window])
        self.assertEqual(len(self.display.windows(DIALOG)), 1)

        self.press(dialog, "Escape")
        wait_for(lambda: not self.display.windows(DIALOG), "the dialog to close")
        host.await_ticks(3)
        self.assertEqual(host.events("import"), [])
        self.close_host(host, window)

    def test_the_keyboard_alone_imports_through_either_form(self):
        trailer = os.path.join(SAMPLES, "Trailer.kinemoproj")
        for keys in ("ctrl+i", "ctrl+shift+i"):
            with self.subTest(keys=keys):
                host, window = self.start_in_samples()
                dialog = self.open_dialog(host, window, keys)
                wait_for(lambda: self.display.focus() == dialog, "the dialog to have the keyboard")
                # Tab passes the search field on the way from the browser to the tree.
                for step in ("Down", "Right", "Down Down Down Down Down", "Tab Tab", "Down",
                             "Right", "Down", "shift+Down"):
                    before = self.display.digest(dialog)
                    self.assertTrue(self.display.do("key", "--delay", "30", *step.split()))
                    self.display.await_settled(dialog, before)
                self.display.do("key", "Return")
                wait_for(lambda: host.events("import"), "the import line")
                self.assertEqual(host.events("import"),
                                 [{"event": "import", "server": "Kinemo", "project": trailer,
                                   "sources": [TITLE_CARD, CREDITS_ROLL]}])
                wait_for(lambda: not self.display.windows(DIALOG), "the dialog to close")
                # The non-blocking form's project was closed by the host: none stays open.
                self.close_host(host, window)

    def test_the_non_blocking_import_returns_at_once_and_closing_the_host_cancels_it(self):
        host, window = self.start_in_samples()
        before = host.rate(1.0)
        dialog = self.open_dialog(host, window, "ctrl+shift+i")
        self.assertEqual(self.transient_for(dialog), window)
        self.assertIn("_NET_WM_STATE_MODAL", self.display.prop(dialog, "_NET_WM_STATE"))
        during = host.rate(2.0)
        self.assertGreaterEqual(during, 0.7 * before, (before, during))
        self.click_close_button(window)
        self.assertEqual(host.finish(), 0, host.stderr())
        self.assertEqual(host.events("exit")[-1:], [{"event": "exit", "open_projects": 0}])
        wait_for(lambda: not self.display.windows(DIALOG), "the dialog to go with the host")
        self.assertEqual(host.events("import"), [])

    def test_after_a_dialog_no_thread_stays_and_sigterm_still_ends_the_host(self):
        host, window = self.start_in_samples()
        tasks = "/proc/%d/task" % host.process.pid
        threads_before = len(os.listdir(tasks))
        dialog = self.open_dialog(host, window)
        self.press(dialog, "Escape")
        wait_for(lambda: not self.display.windows(DIALOG), "the dialog to close")
        wait_for(lambda: len(os.listdir(tasks)) <= threads_before,
                 "the dialog's threads to end",
                 lambda: "%d threads, %d before" % (len(os.listdir(tasks)), threads_before))
        host.process.send_signal(signal.SIGTERM)
        self.assertEqual(host.finish(), -signal.SIGTERM, host.stderr())


def main():
    global HOST, TITLE, SAMPLES, SHOTS
    HOST, TITLE, SAMPLES, SHOTS = sys.argv[1:5]
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2)


if __name__ == "__main__":
    main()
