#!/usr/bin/env python3
"""layers_test.py CHECK GUIDELINES WORK: plants includes in small trees under WORK,
each with the project's own CODING_GUIDELINES.md, and runs CHECK
(scripts/check-layers.py) on each: an include the layer table does not allow must
fail and be named, one it allows must pass."""
import os
import shutil
import subprocess
import sys

# (row, including file, include line, included file or None, whether it is refused)
CASES = [
    ("engine includes the batch loop", "engine/Job.cpp", '#include "worker/BatchLoop.h"',
     "worker/BatchLoop.h", True),
    ("platform includes the programs' resource ids", "platform/windows/Catalog.cpp",
     '#include "resources/ResourceIds.h"', "resources/ResourceIds.h", True),
    ("cli input includes a header of the batch loop", "cli/Options.h",
     '#include "worker/BatchOperation.h"', "worker/BatchOperation.h", True),
    ("cli input includes the program beside it", "cli/Options.cpp", '#include "cli/CliBatch.h"',
     "cli/CliBatch.h", True),
    ("window logic includes a view", "windowlogic/Logic.cpp", '#include "ui/qt/Main.h"',
     "ui/qt/Main.h", True),
    ("a climb from the including file's folder", "engine/Job.cpp", '#include "../worker/F_oper.h"',
     "worker/F_oper.h", True),
    ("a layer includes test code", "worker/Loop.cpp", '#include "tests/support/TestSupport.h"',
     "tests/support/TestSupport.h", True),
    ("the core includes Qt", "engine/Job.cpp", "#include <QString>", None, True),
    ("code in a folder the table lacks", "shellmenu/Verb.cpp", '#include "platform/File.h"',
     "platform/File.h", True),
    ("the batch loop includes the engine", "worker/Loop.cpp", '#include "engine/Encrypt_file.h"',
     "engine/Encrypt_file.h", False),
    ("window logic reaches the platform through the layers", "windowlogic/Logic.cpp",
     '#include "platform/File.h"', "platform/File.h", False),
    ("the program includes its input", "cli/Run.cpp", '#include "cli/Options.h"', "cli/Options.h", False),
    ("the Qt view includes Qt", "ui/qt/Main.cpp", "#include <QWidget>", None, False),
    ("tests include any layer", "tests/job_test.cpp", '#include "ui/win32/Main.h"', "ui/win32/Main.h", False),
]


def main():
    check, guidelines, work = sys.argv[1:]
    failures = 0
    for row, name, line, target, refused in CASES:
        tree = os.path.join(work, "tree")
        shutil.rmtree(tree, ignore_errors=True)
        os.makedirs(tree)
        shutil.copy(guidelines, os.path.join(tree, "CODING_GUIDELINES.md"))
        for path, text in ((target, "#pragma once\n"), (name, f"// {row}\n{line}\n")):
            if path is not None:
                os.makedirs(os.path.dirname(os.path.join(tree, path)), exist_ok=True)
                with open(os.path.join(tree, path), "w", encoding="utf-8") as file:
                    file.write(text)
        result = subprocess.run([sys.executable, check, tree], capture_output=True, text=True)
        named = f"FAIL: {name}" in result.stdout
        if refused and (result.returncode == 0 or not named):
            failures += 1
            print(f"FAIL: {row}: not refused:\n{result.stdout}{result.stderr}")
        elif not refused and result.returncode != 0:
            failures += 1
            print(f"FAIL: {row}: refused though the table allows it:\n{result.stdout}{result.stderr}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
