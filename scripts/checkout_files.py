"""The files of a checkout, for the scripts that judge it: git's tracked ones, or
every file where the folder is no git checkout (the tests' small planted trees)."""
import os
import subprocess


def tracked_files(root):
    if os.path.isdir(os.path.join(root, ".git")) or os.path.isfile(os.path.join(root, ".git")):
        listing = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True, capture_output=True)
        return [name for name in listing.stdout.decode().split("\0") if name]
    found = []
    for folder, _, names in os.walk(root):
        found += [os.path.relpath(os.path.join(folder, name), root) for name in names]
    return found
