"""Quorvel in the right-click menu of GNOME Files (nautilus-python) and Thunar
(thunarx-python): a Quorvel submenu with 加密, 解密 and 检查 (檢查 in Traditional
Chinese, Encrypt, Decrypt and Check in English) that starts one Quorvel
window with the whole selection, in the file manager's order.

The same file is installed for both: each loader imports its own GObject module
before it loads the extensions, and the class below implements that one."""
import collections
import os
import sys

from gi.repository import GLib, GObject

Entry = collections.namedtuple(
    "Entry", "key words chinese english chinese_tip english_tip folders traditional "
    "traditional_tip")

# The names of the desktop entry's actions, in its order; 检查 reads headers only,
# so it is offered for files alone.
ENTRIES = (
    Entry("encrypt", ["ENCRYPT"], "加密", "Encrypt",
          "在 Quorvel 窗口中列出选中的文件和文件夹，准备加密",
          "List the selected files and folders in the Quorvel window for encryption",
          True, "加密", "在 Quorvel 視窗中列出選取的檔案和資料夾，準備加密"),
    Entry("decrypt", ["DECRYPT"], "解密", "Decrypt",
          "在 Quorvel 窗口中列出选中的文件和文件夹，准备解密",
          "List the selected files and folders in the Quorvel window for decryption",
          True, "解密", "在 Quorvel 視窗中列出選取的檔案和資料夾，準備解密"),
    Entry("check", ["--check"], "检查", "Check",
          "在消息中显示选中的文件是不是受保护文件、等级和有没有密码",
          "Show in a message whether the selected files are protected, their grade "
          "and whether they have a password",
          False, "檢查", "在訊息中顯示選取的檔案是不是受保護檔案、等級和有沒有密碼"),
)
MENU_TIP = {"zh_CN": "用 Quorvel 加密、解密或检查", "zh_TW": "用 Quorvel 加密、解密或檢查",
            "en": "Encrypt, decrypt or check with Quorvel"}


def desktop_language():
    """The desktop's language as gettext looks for it, as the program chooses it:
    Traditional Chinese for zh_TW, zh_HK, zh_MO and zh_Hant, Simplified Chinese for
    other zh*, else English."""
    for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"):
        value = os.environ.get(name)
        if value:
            if value.startswith(("zh_TW", "zh_HK", "zh_MO", "zh_Hant")):
                return "zh_TW"
            return "zh_CN" if value.startswith("zh") else "en"
    return "en"


def label_and_tip(entry, language):
    """The entry's name and tooltip in `language`."""
    return {"zh_CN": (entry.chinese, entry.chinese_tip),
            "zh_TW": (entry.traditional, entry.traditional_tip),
            "en": (entry.english, entry.english_tip)}[language]


def commands(files):
    """Each entry the selection gets, with the command it starts. Nothing for a
    selection with an item that has no local path (a place without a local mount):
    the window takes paths only."""
    paths = [file.get_location().get_path() for file in files]
    if not paths or None in paths:
        return []
    has_folder = any(file.is_directory() for file in files)
    return [(entry, ["quorvel", *entry.words, *paths])
            for entry in ENTRIES if entry.folders or not has_folder]


def start(argv):
    # An argument list, no shell: names reach the window exactly. GLib reaps the child.
    GLib.spawn_async(argv, flags=GLib.SpawnFlags.SEARCH_PATH)


def quorvel_menu(module, files, tip_key, attach):
    """The Quorvel item with its submenu in `module`'s types (Nautilus or Thunarx),
    whose tooltip property is `tip_key` and whose submenu `attach` sets."""
    chosen = commands(files)
    if not chosen:
        return []
    language = desktop_language()
    top = module.MenuItem(name="Quorvel::menu", label="Quorvel", icon="quorvel",
                          **{tip_key: MENU_TIP[language]})
    submenu = module.Menu()
    for entry, argv in chosen:
        label, tip = label_and_tip(entry, language)
        item = module.MenuItem(name="Quorvel::" + entry.key, label=label, icon="quorvel",
                               **{tip_key: tip})
        item.connect("activate", lambda _item, argv=argv: start(argv))
        submenu.append_item(item)
    attach(top, submenu)
    return [top]


if "gi.repository.Nautilus" in sys.modules:
    from gi.repository import Nautilus

    class QuorvelMenuProvider(GObject.GObject, Nautilus.MenuProvider):
        def get_file_items(self, *arguments):
            # (files) since nautilus-python 4; (window, files) before.
            return quorvel_menu(Nautilus, arguments[-1], "tip",
                                lambda item, submenu: item.set_submenu(submenu))

elif "gi.repository.Thunarx" in sys.modules:
    from gi.repository import Thunarx

    class QuorvelMenuProvider(GObject.GObject, Thunarx.MenuProvider):
        def get_file_menu_items(self, _window, files):
            return quorvel_menu(Thunarx, files, "tooltip",
                                lambda item, submenu: item.set_menu(submenu))
