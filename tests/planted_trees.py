"""What the tests of the checkout's own checks share: a small tree planted afresh
for each row, the check run on it, and its verdict held against the row's."""
import os
import shutil
import subprocess
import sys


def fresh_tree(work):
    tree = os.path.join(work, "tree")
    shutil.rmtree(tree, ignore_errors=True)
    os.makedirs(tree)
    return tree


def plant(tree, name, text):
    os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
    with open(os.path.join(tree, name), "w", encoding="utf-8") as file:
        file.write(text)


def verdict_fails(check, tree, row, refused, mark):
    """Runs CHECK on TREE; true (and says why) when it does not refuse a row it must
    refuse, naming MARK in its output, or refuses one it must let pass."""
    result = subprocess.run([sys.executable, check, tree], capture_output=True, text=True)
    if refused and (result.returncode == 0 or mark not in result.stdout):
        print(f"FAIL: {row}: not refused, or not named:\n{result.stdout}{result.stderr}")
        return True
    if not refused and result.returncode != 0:
        print(f"FAIL: {row}: refused though it is allowed:\n{result.stdout}{result.stderr}")
        return True
    return False
