"""The installed right-click entries read by each file manager's published format:
which entries a selection is offered, their names in Chinese and English, and the
command each runs, expanded as that file manager expands its Exec line.

A selection is a list of (path, is_folder) in the file manager's order. Every
reader raises FormatError for a file its file manager would not take."""
import collections
import os
import subprocess

from gi.repository import GLib

Entry = collections.namedtuple("Entry", "source chinese english offered command")


class FormatError(AssertionError):
    pass


def require(condition, source, what):
    if not condition:
        raise FormatError(f"{source}: {what}")


def load(path, group):
    keys = GLib.KeyFile()
    try:
        keys.load_from_file(path, GLib.KeyFileFlags.KEEP_TRANSLATIONS)
    except GLib.Error as error:
        raise FormatError(f"{path}: not a key file: {error.message}") from error
    require(keys.has_group(group), path, f"no [{group}] group")
    return keys


def value(keys, group, key, source):
    try:
        return keys.get_value(group, key)
    except GLib.Error:
        raise FormatError(f"{source}: [{group}] has no {key}") from None


def names(keys, group, key, source):
    """The untranslated name and its Chinese translation, both required."""
    return value(keys, group, f"{key}[zh_CN]", source), value(keys, group, key, source)


def listed(keys, group, key, source):
    return [item for item in value(keys, group, key, source).split(";") if item]


def one_file_list(words, code, source):
    """Exec takes the selection once, through `code` standing alone."""
    require(words.count(code) == 1, source, f"Exec {words} does not take {code} once, alone")
    others = [word for word in words if "%" in word and word != code]
    require(not others, source, f"Exec has field codes besides {code}: {others}")


def desktop_exec(exec_line, source):
    """The desktop entry specification's Exec (Dolphin's KIO and the deepin file
    manager follow it): the words as quoted there, %F one argument a file."""
    words = GLib.shell_parse_argv(exec_line)[1]
    one_file_list(words, "%F", source)

    def command(paths):
        index = words.index("%F")
        return words[:index] + list(paths) + words[index + 1:]
    return command


def shell_words_exec(exec_line, quote, source):
    """An Exec whose %F becomes a line of quoted paths, then read back into words
    (Nemo and the file-manager actions run it through GLib's shell parser)."""
    one_file_list(GLib.shell_parse_argv(exec_line)[1], "%F", source)

    def command(paths):
        return GLib.shell_parse_argv(exec_line.replace("%F", " ".join(map(quote, paths))))[1]
    return command


def offered_for(files_only):
    """A non-empty selection, without folders when `files_only`."""
    def offered(selection):
        return bool(selection) and not (files_only and any(folder for _, folder in selection))
    return offered


def key_files(folder, group, kind=None):
    """(path, keys) of each file in `folder` with a [group] group whose Type is `kind`."""
    for name in sorted(os.listdir(folder)):
        source = os.path.join(folder, name)
        keys = load(source, group)
        if kind is not None:
            require(value(keys, group, "Type", source) == kind, source, f"not of Type {kind}")
        yield source, keys


def dolphin(share):
    """KIO service menus: MimeType all/all (files and folders) or all/allfiles
    (files only), local files (X-KDE-Protocols), actions in the X-KDE-Submenu."""
    entries = []
    for source, keys in key_files(os.path.join(share, "kio", "servicemenus"), "Desktop Entry",
                                  "Service"):
        require(value(keys, "Desktop Entry", "X-KDE-Submenu", source) == "Quorvel", source,
                "not in the Quorvel submenu")
        require(value(keys, "Desktop Entry", "X-KDE-Protocols", source) == "file", source,
                "not for local files only")
        types = listed(keys, "Desktop Entry", "MimeType", source)
        require(types in (["all/all"], ["all/allfiles"]), source, f"MimeType {types}")
        offered = offered_for(types == ["all/allfiles"])
        for action in listed(keys, "Desktop Entry", "Actions", source):
            group = f"Desktop Action {action}"
            require(keys.has_group(group), source, f"no [{group}]")
            chinese, english = names(keys, group, "Name", source)
            entries.append(Entry(f"{source} [{action}]", chinese, english, offered,
                                 desktop_exec(value(keys, group, "Exec", source), source)))
    return entries


def nemo_quote(path):
    # Nemo escapes backslashes, quotes and blanks of each path with a backslash.
    return "".join("\\" + c if c in "\\'\" " else c for c in path)


def nemo(share):
    """Nemo actions: Selection, Extensions (any; nodirs for files only)."""
    entries = []
    group = "Nemo Action"
    for source, keys in key_files(os.path.join(share, "nemo", "actions"), group):
        require(source.endswith(".nemo_action"), source, "not named *.nemo_action")
        require(value(keys, group, "Selection", source).lower() == "notnone", source,
                "not for any non-empty selection")
        extensions = listed(keys, group, "Extensions", source)
        require(extensions in (["any"], ["nodirs"]), source, f"Extensions {extensions}")
        require(listed(keys, group, "Dependencies", source) == ["quorvel"], source,
                "does not depend on quorvel")
        names(keys, group, "Comment", source)
        chinese, english = names(keys, group, "Name", source)
        entries.append(Entry(source, chinese, english, offered_for(extensions == ["nodirs"]),
                             shell_words_exec(value(keys, group, "Exec", source), nemo_quote,
                                              source)))
    return entries


def file_manager_actions(share):
    """DES-EMA actions (caja-actions, libfm): Type=Action, one profile with
    MimeTypes all/all or all/allfiles, local files, one item or more."""
    entries = []
    for source, keys in key_files(os.path.join(share, "file-manager", "actions"), "Desktop Entry",
                                  "Action"):
        require(value(keys, "Desktop Entry", "TryExec", source) == "quorvel", source,
                "does not try quorvel")
        names(keys, "Desktop Entry", "Tooltip", source)
        chinese, english = names(keys, "Desktop Entry", "Name", source)
        profiles = listed(keys, "Desktop Entry", "Profiles", source)
        require(len(profiles) == 1, source, f"profiles {profiles}")
        group = f"X-Action-Profile {profiles[0]}"
        require(keys.has_group(group), source, f"no [{group}]")
        types = listed(keys, group, "MimeTypes", source)
        require(types in (["all/all"], ["all/allfiles"]), source, f"MimeTypes {types}")
        require(listed(keys, group, "Schemes", source) == ["file"], source, "not local files")
        require(value(keys, group, "SelectionCount", source) == ">0", source, "SelectionCount")
        entries.append(Entry(source, chinese, english, offered_for(types == ["all/allfiles"]),
                             shell_words_exec(value(keys, group, "Exec", source), GLib.shell_quote,
                                              source)))
    return entries


def deepin(share):
    """The deepin file manager's OEM menu files: desktop entries whose
    X-DFM-MenuTypes choose the selections, with actions as a submenu."""
    entries = []
    for source, keys in key_files(os.path.join(share, "deepin", "dde-file-manager",
                                               "oem-menuextensions"), "Desktop Entry",
                                  "Application"):
        validated = subprocess.run(["desktop-file-validate", source], capture_output=True,
                                   text=True, check=False)
        require(validated.returncode == 0 and not validated.stdout.strip(), source,
                f"desktop-file-validate: {validated.stdout}")
        kinds = set(listed(keys, "Desktop Entry", "X-DFM-MenuTypes", source))
        require(kinds and kinds <= {"SingleFile", "SingleDir", "MultiFileDirs"}, source,
                f"X-DFM-MenuTypes {kinds}")

        def offered(selection, kinds=kinds):
            if len(selection) == 1:
                return ("SingleDir" if selection[0][1] else "SingleFile") in kinds
            return len(selection) > 1 and "MultiFileDirs" in kinds
        if "Actions" in keys.get_keys("Desktop Entry")[0]:
            for action in listed(keys, "Desktop Entry", "Actions", source):
                group = f"Desktop Action {action}"
                chinese, english = names(keys, group, "Name", source)
                entries.append(Entry(f"{source} [{action}]", chinese, english, offered,
                                     desktop_exec(value(keys, group, "Exec", source), source)))
        else:
            chinese, english = names(keys, "Desktop Entry", "Name", source)
            entries.append(Entry(source, chinese, english, offered,
                                 desktop_exec(value(keys, "Desktop Entry", "Exec", source),
                                              source)))
    return entries


def desktop_entry_traditional_names(path):
    """The program's desktop entry: each action's Traditional Chinese name."""
    keys = load(path, "Desktop Entry")
    return {action: value(keys, f"Desktop Action {action}", "Name[zh_TW]", path)
            for action in listed(keys, "Desktop Entry", "Actions", path)}


def desktop_entry_actions(path):
    """The program's desktop entry: each action's (Chinese, English) name and its Exec."""
    keys = load(path, "Desktop Entry")
    return {action: (*names(keys, f"Desktop Action {action}", "Name", path),
                     value(keys, f"Desktop Action {action}", "Exec", path))
            for action in listed(keys, "Desktop Entry", "Actions", path)}
