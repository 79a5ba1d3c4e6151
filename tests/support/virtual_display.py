"""A virtual X display for the whole-process Python tests: Xvfb on a display number it picks
itself, and openbox on it where a test needs a window manager. The Python twin of
VirtualDisplay and WindowManager in this folder."""

import os
import subprocess
import tempfile
import time


def start_xvfb(size="1280x1024x24"):
    """Starts Xvfb; returns (process, display name) once it takes connections."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", size,
                               "-nolisten", "tcp"], pass_fds=[write],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    with os.fdopen(read, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                server.wait()
                raise RuntimeError("Xvfb did not come up (install the xvfb package)")
            number += chunk
    return server, ":" + number.decode().strip()


def _announced(env):
    result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                            capture_output=True, text=True, timeout=20)
    return "window id" in result.stdout


def start_openbox(env, patience=30.0, starts=3):
    """Starts openbox on env's DISPLAY; returns its process once it has announced itself on
    the root window. openbox now and then exits with status 1 as it starts while other X
    servers start on the machine, and comes up when started again: a start that ends so is
    tried again, and if none comes up, what each start said is in the error."""
    ends = []
    for _ in range(starts):
        log = tempfile.TemporaryFile()
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                              stdout=subprocess.DEVNULL, stderr=log)
        end = time.monotonic() + patience
        while wm.poll() is None and not _announced(env) and time.monotonic() < end:
            time.sleep(0.05)
        if wm.poll() is None:
            if _announced(env):
                log.close()
                return wm
            wm.kill()
            wm.wait()
            raise RuntimeError("openbox is still running after %d s without announcing "
                               "itself" % patience)
        log.seek(0)
        said = log.read().decode(errors="replace").strip()
        log.close()
        ends.append("openbox exited with %d%s" % (wm.returncode,
                                                 ", saying: " + said if said else ""))
    raise RuntimeError("openbox did not come up on %s (install the openbox and x11-utils "
                       "packages):\n%s" % (env.get("DISPLAY"), "\n".join(ends)))
