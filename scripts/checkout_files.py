"""The files of a checkout, for the scripts that judge it, as the working tree
holds them: git's tracked ones and the new ones it does not ignore (a file
deleted there is gone), or every file where the folder is no git checkout (the
tests' small planted trees)."""
import os
import subprocess


def tracked_files(root):
    if os.path.isdir(os.path.join(root, ".git")) or os.path.isfile(os.path.join(root, ".git")):
        listing = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others",
                                  "--exclude-standard"], check=True, capture_output=True)
        names = [name for name in listing.stdout.decode().split("\0") if name]
        return [name for name in names if os.path.lexists(os.path.join(root, name))]
    found = []
    for folder, _, names in os.walk(root):
        found += [os.path.relpath(os.path.join(folder, name), root) for name in names]
    return found
