#!/usr/bin/env python3
"""layers_test.py CHECK GUIDELINES WORK: plants includes in small trees under WORK,
each with the project's own CODING_GUIDELINES.md, and runs CHECK
(scripts/check-layers.py) on each: an include the layer table does not allow must
fail and be named, one it allows must pass."""
import os
import shutil
import sys

from planted_trees import fresh_tree, plant, verdict_fails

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
        tree = fresh_tree(work)
        shutil.copy(guidelines, os.path.join(tree, "CODING_GUIDELINES.md"))
        if target is not None:
            plant(tree, target, "#pragma once\n")
        plant(tree, name, f"// {row}\n{line}\n")
        failures += verdict_fails(check, tree, row, refused, f"FAIL: {name}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
