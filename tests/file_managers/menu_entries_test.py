"""menu_entries_test.py HOST: Quorvel's right-click entries as the installed tree
holds them, read and run as each file manager would, then the Quorvel window
they open, read through its accessibility tree on the virtual display.

HOST is nautilus or thunar (the python extension loaded with that file manager's
own GObject introspection data and called with its file objects), or files (the
Dolphin, Nemo, file-manager-actions and deepin files, read by their formats).
The environment names the installed tree (QUORVEL_PREFIX), the checkout
(QUORVEL_SOURCE) and quorvel-cli (QUORVEL_CLI)."""
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import gi

HOST = sys.argv.pop(1) if len(sys.argv) > 1 else "files"
if HOST == "nautilus":
    gi.require_version("Nautilus", "4.0")
    from gi.repository import Nautilus as Host
elif HOST == "thunar":
    gi.require_version("Thunarx", "3.0")
    from gi.repository import Thunarx as Host
from gi.repository import Gio, GObject  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_session  # noqa: E402
import menu_formats  # noqa: E402

PREFIX = os.environ["QUORVEL_PREFIX"]
SHARE = os.path.join(PREFIX, "share")
SOURCE = os.environ["QUORVEL_SOURCE"]
CLI = os.environ["QUORVEL_CLI"]
OPERATIONS = {"ENCRYPT": "加密", "DECRYPT": "解密"}
FILE_COUNT = 1000


def file_tree(root):
    """The files each selection is made of: plain, protected, a folder, Chinese
    names with blanks, quotes and a backslash, and FILE_COUNT plain ones."""
    def write(name, text="季度报告\n"):
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)
        return path
    plain = [write("a.txt"), write("b.txt")]
    source = write("p.txt")
    subprocess.run([CLI, "encrypt", "-q", "--log", os.path.join(root, "trace.log"), source],
                   check=True, capture_output=True)
    os.remove(source)
    protected = [os.path.join(root, "p_加密.txt")]
    folder = os.path.join(root, "folder")
    write("folder/one.txt"), write("folder/two.txt")
    chinese = [write("季度 报告.txt"), write("it's \"q\".txt"), write("back\\slash $x.txt")]
    many = [write(f"many/{index:04}.txt", "") for index in range(FILE_COUNT)]
    return {
        "plain files": [(path, False) for path in plain],
        "a protected file": [(path, False) for path in protected],
        "a folder": [(folder, True)],
        "Chinese names, blanks, quotes, backslashes": [(path, False) for path in chinese],
        # Not in name order: the window keeps the file manager's order.
        "all of them": [(chinese[0], False), (folder, True), (plain[1], False),
                        (protected[0], False), (chinese[2], False), (plain[0], False),
                        (chinese[1], False)],
        "files only": [(chinese[1], False), (protected[0], False), (plain[0], False)],
        f"{FILE_COUNT} files": [(path, False) for path in many],
    }


def listed_rows(selection, operation):
    """The rows the window lists for `selection`: a folder stands for the regular
    files under it, sorted."""
    rows = []
    for path, is_folder in selection:
        paths = [os.path.join(path, name) for name in sorted(os.listdir(path))] if is_folder \
            else [path]
        rows += [(listed, OPERATIONS[operation], "等待") for listed in paths]
    return rows


class DesktopTest(unittest.TestCase):
    """The scratch files and the desktop variables the programs run with."""

    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="quorvel-menus-")
        cls.selections = file_tree(os.path.join(cls.root, "files"))
        os.environ.update(desktop_session.environment(PREFIX, os.path.join(cls.root, "home")))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root)

    @staticmethod
    def seen(start, read):
        """What `read` sees of the Quorvel program `start()` starts; then it is ended."""
        with desktop_session.Started() as started:
            start()
            return read(desktop_session.QuorvelWindow(started))

    def assert_opens_window(self, start, selection, operation):
        """`start()` runs the entry; the window then lists the selection."""
        rows = self.seen(start, desktop_session.QuorvelWindow.rows)
        self.assertEqual(rows, listed_rows(selection, operation))

    def assert_shows_check(self, start, selection):
        """`start()` runs 检查; its message holds quorvel-cli check's line of each file."""
        paths = [path for path, _ in selection]
        text = self.seen(start, desktop_session.QuorvelWindow.message)
        checked = subprocess.run([CLI, "check", *paths], capture_output=True, text=True,
                                 check=False).stdout.splitlines()
        self.assertEqual(len(checked), len(paths))
        for line in checked:
            self.assertIn(line, text.splitlines())


def desktop_entry():
    return menu_formats.desktop_entry_actions(os.path.join(SOURCE, "packaging", "quorvel.desktop"))


def operation_of(command):
    """The operation word of an entry's command, for a one-file selection."""
    words = command(["/x"])
    return "CHECK" if words[1] == "--check" else words[1]


if HOST == "files":
    READERS = {
        "Dolphin": menu_formats.dolphin,
        "Nemo": menu_formats.nemo,
        "file-manager actions": menu_formats.file_manager_actions,
        "deepin": menu_formats.deepin,
    }

    class FileFormatsTest(DesktopTest):
        def entries(self, reader):
            entries = READERS[reader](SHARE)
            by_operation = {operation_of(entry.command): entry for entry in entries}
            self.assertEqual(sorted(by_operation), ["CHECK", "DECRYPT", "ENCRYPT"],
                             [entry.source for entry in entries])
            return by_operation

        def test_names_are_the_desktop_entrys(self):
            """In a Quorvel submenu the desktop entry's action names; alone in
            the menu, 用 Quorvel ... and ... with Quorvel."""
            actions = desktop_entry()
            for reader in READERS:
                for operation, entry in self.entries(reader).items():
                    with self.subTest(reader=reader, entry=entry.source):
                        chinese, english, exec_line = actions[operation.lower()]
                        self.assertIn((entry.chinese, entry.english),
                                      [(chinese, english),
                                       (f"用 Quorvel {chinese}", f"{english} with Quorvel")])
                        self.assertEqual(entry.command(["/a", "/b"]),
                                         exec_line.replace("%F", "/a /b").split())

        def test_offered_for_files_and_folders_check_for_files(self):
            for reader in READERS:
                entries = self.entries(reader)
                for name, selection in self.selections.items():
                    with self.subTest(reader=reader, selection=name):
                        has_folder = any(is_folder for _, is_folder in selection)
                        self.assertTrue(entries["ENCRYPT"].offered(selection))
                        self.assertTrue(entries["DECRYPT"].offered(selection))
                        # The deepin format chooses "several items" as a whole.
                        files_only = not has_folder or (reader == "deepin" and len(selection) > 1)
                        self.assertEqual(entries["CHECK"].offered(selection), files_only)
                        self.assertFalse(entries["CHECK"].offered([]))

        def test_each_command_fills_the_window(self):
            for reader in READERS:
                for operation, entry in self.entries(reader).items():
                    with self.subTest(reader=reader, entry=entry.source):
                        name = "files only" if operation == "CHECK" else "all of them"
                        selection = self.selections[name]
                        command = entry.command([path for path, _ in selection])

                        def start(command=command):
                            # Started as the file manager starts it: no shell, the
                            # program found on the PATH; ended and reaped by seen().
                            started.append(subprocess.Popen(command))
                        started = []
                        if operation == "CHECK":
                            self.assert_shows_check(start, selection)
                        else:
                            self.assert_opens_window(start, selection, operation)
                        for process in started:
                            process.wait()

else:
    class FileInfo(GObject.GObject, Host.FileInfo):
        """A file as the file manager hands it to its extensions."""

        def __init__(self, location, is_folder):
            super().__init__()
            self.location = location
            self.is_folder = is_folder

        def do_get_location(self):
            return self.location

        def do_is_directory(self):
            return self.is_folder

    def file_infos(selection):
        return [FileInfo(Gio.File.new_for_path(path), is_folder) for path, is_folder in selection]

    class ExtensionTest(DesktopTest):
        @classmethod
        def setUpClass(cls):
            super().setUpClass()
            extension = os.path.join(SHARE, f"{HOST}x-python" if HOST == "thunar"
                                     else "nautilus-python", "extensions", "quorvel_menu.py")
            spec = importlib.util.spec_from_file_location("quorvel_menu", extension)
            module = importlib.util.module_from_spec(spec)
            spec.loader.exec_module(module)
            cls.provider = module.QuorvelMenuProvider()

        def menu(self, files):
            if HOST == "nautilus":
                return self.provider.get_file_items(files)
            return self.provider.get_file_menu_items(None, files)

        def submenu(self, selection):
            """The Quorvel item and its entries, by operation."""
            items = self.menu(file_infos(selection))
            self.assertEqual([item.props.label for item in items], ["Quorvel"])
            entries = items[0].props.menu.get_items()
            return {item.props.name.split("::")[1].upper(): item for item in entries}

        def test_submenu_for_each_selection(self):
            """加密 and 解密 for everything, 检查 without folders, named as the
            desktop entry's actions in the desktop's language."""
            actions = desktop_entry()
            traditional = menu_formats.desktop_entry_traditional_names(
                os.path.join(SOURCE, "packaging", "quorvel.desktop"))
            for action, name in traditional.items():
                actions[action] = (*actions[action], name)
            for language, index in (("zh_CN", 0), ("en_US", 1), ("zh_HK", 3)):
                os.environ["LANGUAGE"] = language
                for name, selection in self.selections.items():
                    with self.subTest(language=language, selection=name):
                        has_folder = any(is_folder for _, is_folder in selection)
                        entries = self.submenu(selection)
                        expected = ["ENCRYPT", "DECRYPT"] + ([] if has_folder else ["CHECK"])
                        self.assertEqual(list(entries), expected)
                        for operation, item in entries.items():
                            self.assertEqual(item.props.label,
                                             actions[operation.lower()][index])
            os.environ["LANGUAGE"] = "zh_CN"

        def test_nothing_for_a_place_without_local_paths(self):
            remote = FileInfo(Gio.File.new_for_uri("sftp://example.invalid/a.txt"), False)
            local = file_infos(self.selections["plain files"])
            self.assertEqual(self.menu([local[0], remote]), [])
            self.assertEqual(self.menu([]), [])

        def test_each_entry_fills_the_window(self):
            for operation in ("ENCRYPT", "DECRYPT", "CHECK"):
                with self.subTest(operation=operation):
                    name = "files only" if operation == "CHECK" else "all of them"
                    selection = self.selections[name]
                    item = self.submenu(selection)[operation]
                    if operation == "CHECK":
                        self.assert_shows_check(item.activate, selection)
                    else:
                        self.assert_opens_window(item.activate, selection, operation)

        def test_a_thousand_files_reach_one_window(self):
            selection = self.selections[f"{FILE_COUNT} files"]
            self.assert_opens_window(self.submenu(selection)["ENCRYPT"].activate, selection,
                                     "ENCRYPT")


if __name__ == "__main__":
    unittest.main(verbosity=2)
