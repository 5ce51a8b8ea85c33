"""What the file-manager tests see of the desktop: the accessibility tree (AT-SPI) of
the programs on the virtual display, read as a screen reader reads it.

The tests run under dbus-run-session on a virtual X display of their own; the
session bus starts the accessibility bus when it is first asked for."""
import os
import signal
import time

import pyatspi
from gi.repository import GLib

# Generous: the machine may be busy building while the tests run.
TIMEOUT_SECONDS = 60
POLL_SECONDS = 0.2


class NotSeen(AssertionError):
    """What a test waited for did not appear; the message says what was there."""


def environment(prefix, home):
    """The variables the programs run with: the installed tree first on the PATH and
    among the data folders, a home of their own, Chinese, their accessibility on."""
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    variables = dict(os.environ)
    variables.update({
        "XDG_RUNTIME_DIR": runtime,
        "PATH": os.path.join(prefix, "bin") + os.pathsep + variables.get("PATH", ""),
        "XDG_DATA_DIRS": os.path.join(prefix, "share") + os.pathsep + "/usr/share",
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        # The file managers keep their settings in memory, away from any dconf.
        "GSETTINGS_BACKEND": "memory",
        "LANGUAGE": "zh_CN",
        "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
    })
    for switched_off in ("QT_ACCESSIBILITY", "NO_AT_BRIDGE"):
        variables.pop(switched_off, None)
    return variables


def wait_for(what, find, describe):
    """Polls `find` until it returns something; past the timeout, fails with `what`
    and `describe()`'s account of what was on the screen."""
    deadline = time.monotonic() + TIMEOUT_SECONDS
    while True:
        try:
            found = find()
        except GLib.Error:  # An object that went away mid-walk: look again.
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise NotSeen(f"after {TIMEOUT_SECONDS} s, no {what}. On the screen:\n{describe()}")
        time.sleep(POLL_SECONDS)


def applications():
    desktop = pyatspi.Registry.getDesktop(0)
    found = []
    for index in range(desktop.childCount):
        try:
            application = desktop.getChildAtIndex(index)
        except (GLib.Error, IndexError):  # Left the bus while listed.
            continue
        if application is not None:
            found.append(application)
    return found


def descendants(accessible, depth=0, limit=25):
    """Every object under `accessible`, depth first, with its depth."""
    if accessible is None or depth > limit:
        return
    yield accessible, depth
    for index in range(accessible.childCount):
        yield from descendants(accessible.getChildAtIndex(index), depth + 1, limit)


def tree_text(roots=None, limit=400):
    """An account of the screen for a failure message: role and name of each object."""
    lines = []
    for root in roots if roots is not None else applications():
        try:
            for accessible, depth in descendants(root, limit=12):
                lines.append("  " * depth + f"{accessible.getRoleName()} {accessible.name!r}")
                if len(lines) >= limit:
                    return "\n".join(lines + ["  ..."])
        except GLib.Error as error:  # The program ended while being read.
            lines.append(f"(gone while read: {error})")
    return "\n".join(lines) or "(no program on the accessibility bus)"


def pids_of(name):
    """The running processes whose executable is `name`."""
    pids = set()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/comm", encoding="utf-8") as comm:
                if comm.read().strip() == name and not ended(int(entry)):
                    pids.add(int(entry))
        except OSError:
            continue
    return pids


def program(pids):
    """The accessible application of one of `pids`."""
    for application in applications():
        try:
            if application.get_process_id() in pids:
                return application
        except GLib.Error:
            continue
    return None


class Started:
    """The Quorvel programs started while this is open, ended when it closes: a
    file manager starts them, so they are known by what was not there before."""

    def __enter__(self):
        self.before = pids_of("quorvel")
        return self

    def new(self):
        return pids_of("quorvel") - self.before

    def __exit__(self, *_):
        for pid in self.new():
            end_process(pid)


# How a toolkit may show the file list.
LIST_ROLES = (pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def find(root, role, name=None, shown=False):
    """The first object under `root` of `role` (and `name`); with `shown`, the first
    one on the screen (a toolkit may keep hidden copies of its menus)."""
    for accessible, _ in descendants(root):
        if accessible.getRole() == role and (name is None or accessible.name == name) and (
                not shown or showing(accessible)):
            return accessible
    return None


class QuorvelWindow:
    """A Quorvel program started within `started`, found by its accessible application."""

    def __init__(self, started):
        self.application = wait_for(
            "newly started Quorvel program on the accessibility bus",
            lambda: program(started.new()), tree_text)

    def rows(self):
        """The file list's rows (文件名, 操作, 摘要), once the window shows it filled.
        The list is a tree of cells, row after row, after its column headers."""
        def filled_list():
            table = next((accessible for accessible, _ in descendants(self.application)
                          if accessible.getRole() in LIST_ROLES and showing(accessible)), None)
            if table is None:
                return None
            cells = [table.getChildAtIndex(index).name for index in range(table.childCount)
                     if table.getChildAtIndex(index).getRole() == pyatspi.ROLE_TABLE_CELL]
            rows = [tuple(cells[row:row + 3]) for row in range(0, len(cells), 3)]
            # A folder's files may still be coming: the list counts once it holds still.
            settled = rows if rows and rows == last_read else None
            last_read[:] = rows
            return settled
        last_read = []
        return wait_for("filled file list in the Quorvel window", filled_list,
                        lambda: tree_text([self.application]))

    def message(self):
        """The text of the message quorvel --check shows."""
        def report():
            box = find(self.application, pyatspi.ROLE_ALERT, shown=True) or find(
                self.application, pyatspi.ROLE_DIALOG, shown=True)
            if box is None:
                return None
            texts = [accessible.name for accessible, _ in descendants(box)
                     if accessible.getRole() == pyatspi.ROLE_LABEL and accessible.name]
            return "\n".join(texts) or None
        return wait_for("check message from Quorvel", report,
                        lambda: tree_text([self.application]))


def ended(pid):
    """Gone, or a zombie no one has reaped yet (started through a file manager)."""
    try:
        # Reaped here when this process started it itself.
        if os.waitpid(pid, os.WNOHANG)[0]:
            return True
    except ChildProcessError:
        pass
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def end_process(pid):
    """Ends a process this test started, by its id, and waits until it has ended."""
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    deadline = time.monotonic() + TIMEOUT_SECONDS
    while not ended(pid):
        if time.monotonic() > deadline:
            os.kill(pid, signal.SIGKILL)
            deadline = float("inf")
        time.sleep(POLL_SECONDS)
