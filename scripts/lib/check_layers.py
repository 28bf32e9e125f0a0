#!/usr/bin/env python3
"""Checks the layering of the sources: every #include "..." of a tracked
*.cc or *.h under platform/, core/, console/ and gui/ names a header of
its own layer or of a layer below it (ARCHITECTURE.md, "Layering").

usage: check_layers.py

platform/ is below core/, and core/ is below console/ and gui/, which sit
side by side. An include whose path has no folder ("ui_form1.h") is one
of the including folder's own or of its build's generated files, and so
of its layer. Any other include names its layer by its first folder; one
that is not allowed (a layer above, the other program, tests/) is a
finding, printed as FILE:LINE: and the include. Run from anywhere inside
the project; exits 1 when there are findings.
"""

import os
import re
import subprocess
import sys

# What each layer may include: itself and the layers below it.
ALLOWED = {
    "platform": {"platform"},
    "core": {"core", "platform"},
    "console": {"console", "core", "platform"},
    "gui": {"gui", "core", "platform"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def tracked_sources():
    """The tracked *.cc and *.h under the layers' folders."""
    patterns = [f"{layer}/*.{ext}" for layer in ALLOWED for ext in ("cc", "h")]
    listing = subprocess.run(["git", "ls-files", "-z", "--", *patterns],
                             check=True, capture_output=True).stdout
    return [name for name in listing.decode().split("\0") if name]


def findings_of(path):
    """Each include of `path` that leaves its layer, as a line to print."""
    layer = path.split("/", 1)[0]
    found = []
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, start=1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue
            included = match.group(1).split("/", 1)[0]
            if included not in ALLOWED[layer]:
                found.append(f'{path}:{number}: {layer}/ includes "{match.group(1)}", '
                             f"which is not of {layer}/ or a layer below it")
    return found


def main():
    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], check=True,
                          capture_output=True, text=True).stdout.strip()
    os.chdir(root)
    sources = tracked_sources()
    findings = [line for path in sources for line in findings_of(path)]
    for line in findings:
        print(line)
    print(f"-- layers: {len(sources)} files, {len(findings)} includes upwards")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
