"""nemo_test.py: Nemo itself, on the virtual display, with the installed actions:
two files selected in a folder, the context menu opened from the keyboard,
用 Quorvel 加密 chosen through the accessibility tree, and the Quorvel window
that opens lists both files for encryption.

The environment names the installed tree (QUORVEL_PREFIX). Every wait polls with
a generous timeout and fails with an account of what the screen showed."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_session  # noqa: E402
from desktop_session import wait_for, tree_text  # noqa: E402

PREFIX = os.environ["QUORVEL_PREFIX"]
ENTRY = "用 Quorvel 加密"
# Blanks, a quote, a backslash and Chinese: Nemo writes the names into a command
# line it then splits again.
NAMES = ["季度 报告.txt", "it's \\ $x.txt"]


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, capture_output=True, timeout=60)


class NemoTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="quorvel-nemo-")
        self.folder = os.path.join(self.root, "选中")
        os.mkdir(self.folder)
        for name in NAMES:
            with open(os.path.join(self.folder, name), "w", encoding="utf-8") as file:
                file.write("季度报告\n")
        self.environment = desktop_session.environment(PREFIX, os.path.join(self.root, "home"))
        os.environ.update(self.environment)
        # Nemo starts the window: it is ended with the programs started since.
        self.started = self.enterContext(desktop_session.Started())
        self.nemo = subprocess.Popen(["nemo", self.folder], env=self.environment,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def tearDown(self):
        desktop_session.end_process(self.nemo.pid)
        shutil.rmtree(self.root)

    def nemo_application(self):
        return wait_for("Nemo on the accessibility bus",
                        lambda: desktop_session.program({self.nemo.pid}), tree_text)

    def test_encrypt_entry_hands_both_files_to_one_window(self):
        nemo = self.nemo_application()

        def view():
            return desktop_session.find(nemo, pyatspi.ROLE_LAYERED_PANE, "Icon View", shown=True)

        def listed():
            pane = view()
            return set() if pane is None else {pane[i].name for i in range(pane.childCount)}
        wait_for(f"Nemo's icon view listing {NAMES}", lambda: set(NAMES) <= listed(),
                 lambda: f"listed: {listed()}\n{tree_text([nemo])}")

        # Without a window manager the keyboard goes where the focus is set.
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                 str(self.nemo.pid)], capture_output=True, text=True,
                                timeout=60, check=True).stdout.split()[-1]
        xdotool("windowfocus", "--sync", window)
        xdotool("key", "ctrl+a")

        def selected():
            pane = view()
            if pane is None:
                return set()
            chosen = pane.querySelection()
            return {chosen.getSelectedChild(i).name for i in range(chosen.nSelectedChildren)}
        wait_for(f"selection of {NAMES} in Nemo", lambda: set(NAMES) <= selected(),
                 lambda: f"selected: {selected()}\n{tree_text([nemo])}")

        # The context menu from the keyboard, pressed again every few seconds while
        # it does not show: a key that comes while the view is busy can be lost.
        polls = []

        def entry():
            for application in desktop_session.applications():
                if application.get_process_id() != self.nemo.pid:
                    continue
                item = desktop_session.find(application, pyatspi.ROLE_MENU_ITEM, ENTRY, shown=True)
                if item is not None:
                    return item
            if len(polls) % 25 == 0:
                xdotool("key", "shift+F10")
            polls.append(True)
            return None
        item = wait_for(f"menu item {ENTRY} in Nemo's context menu", entry,
                        lambda: f"keys pressed {1 + len(polls) // 25} times\n{tree_text([nemo])}")
        item.queryAction().doAction(0)

        # Both files, in the order the view shows them.
        pane = view()
        shown = [pane[i].name for i in range(pane.childCount) if pane[i].name in NAMES]
        rows = desktop_session.QuorvelWindow(self.started).rows()
        self.assertEqual(rows,
                         [(os.path.join(self.folder, name), "加密", "等待") for name in shown])


if __name__ == "__main__":
    unittest.main(verbosity=2)
