#!/usr/bin/env python3
"""Tests check_layers.py and editorconfig_check.py over tiny trees.

usage: lint_self_test.py

The style section trusts these two checkers to find what they are for; a
clean tree alone cannot show that they still do. Each checker is run over
a tree planted in a temporary folder: once with nothing to find (exit 0,
no finding), once with one file for each kind of finding, where every
planted finding must be reported at its file and line, nothing else may
be, and the exit status must be 1. Prints one line per checker; exits 1
when a checker misses, invents or misplaces a finding.
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))

# The layering: files that break it, each with the lines that must be
# reported, and files that keep it.
LAYER_FILES_CLEAN = {
    "platform/file.h": '#include "platform/other.h"\n',
    "core/scan.cc": ('#include "core/scan.h"\n#include "platform/file.h"\n'
                     '#include "local.h"\n#include <vector>\n'),
    "console/main.cc": '#include "console/args.h"\n#include "core/scan.h"\n',
    "gui/form.cc": ('#include "gui/form.h"\n#include "ui_form1.h"\n'
                    '#include "core/scan.h"\n#include "platform/file.h"\n'),
}
LAYER_FILES_PLANTED = {
    # Each kind of include upwards or across.
    "core/upwards.cc": ('#include "core/scan.h"\n'
                        '#include "console/args.h"\n', [2]),
    "platform/upwards.cc": '#include "core/scan.h"\n',
    "gui/across.cc": ('#include "gui/form.h"\n#include "core/scan.h"\n'
                      '#include "console/args.h"\n', [3]),
    # Indented inside a conditional, spaced after the hash.
    "core/conditional.cc": ('#if defined(_WIN32)\n  #  include "gui/form.h"\n'
                            '#endif\n', [2]),
    # In a header.
    "platform/file.h": ('#pragma once\n\n#include "core/extraction.h"\n', [3]),
    # The tests are no layer of the programs.
    "console/test_use.cc": '#include "tests/support/model.h"\n',
}

# The editor rules: bytes that break them, with the lines to report.
EDITOR_FILES_CLEAN = {
    "notes.txt": b"one\n\ttwo\n",
    "core/deep/scan.cc": b"int x;\n",
    "picture.jpg": b"\xff\xd8 \r\n\t",  # bytes, not text
    "empty.txt": b"",
}
EDITOR_FILES_PLANTED = {
    "tab.txt": (b"fine\nends in a tab\t\nfine\n", [2]),
    "core/deep/blank.cc": (b"int x;\nint y; \n", [2]),
    "latin1.txt": (b"caf\xe9\n", [1]),
    "crlf.md": (b"one\r\ntwo\n", [1]),
    "no_end.h": (b"int x;", [1]),
}


def plant(folder, files):
    for name, content in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        mode = "wb" if isinstance(content, bytes) else "w"
        with open(path, mode) as file:
            file.write(content)


def split(planted):
    """The files of a planted table, and the (file, line) findings due."""
    files, due = {}, set()
    for name, entry in planted.items():
        content, lines = entry if isinstance(entry, tuple) else (entry, [1])
        files[name] = content
        due |= {(name, line) for line in lines}
    return files, due


def reported(output):
    """The (file, line) of each finding printed as FILE:LINE: ..."""
    found = []
    for line in output.splitlines():
        parts = line.split(":", 2)
        if len(parts) == 3 and parts[1].isdigit():
            found.append((parts[0], int(parts[1])))
    return found


def run_layers(files):
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["git", "init", "-q", folder], check=True)
        plant(folder, files)
        subprocess.run(["git", "-C", folder, "add", "."], check=True)
        # From a subfolder: the checker finds the top itself.
        run = subprocess.run([os.path.join(HERE, "check_layers.py")],
                             cwd=os.path.join(folder, "core"),
                             capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def run_editorconfig(files):
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy(os.path.join(TOP, ".editorconfig"), folder)
        plant(folder, files)
        run = subprocess.run([os.path.join(HERE, "editorconfig_check.py"),
                              *sorted(files)], cwd=folder,
                             capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def check(name, runner, clean, planted):
    """The faults of one checker over both trees, as lines to print."""
    faults = []
    status, output = runner(clean)
    if status != 0 or reported(output):
        faults.append(f"{name}: a clean tree gave exit {status}:\n{output}")
    files, due = split(planted)
    status, output = runner({**clean, **files})
    found = reported(output)
    if status != 1:
        faults.append(f"{name}: findings gave exit {status}, not 1")
    for missed in sorted(due - set(found)):
        faults.append(f"{name}: {missed[0]}:{missed[1]} not reported")
    for extra in sorted(set(found) - due):
        faults.append(f"{name}: {extra[0]}:{extra[1]} reported, nothing planted")
    if len(found) != len(set(found)):
        faults.append(f"{name}: a finding reported twice:\n{output}")
    return faults, len(due)


def main():
    faults = []
    for name, runner, clean, planted in (
            ("check_layers.py", run_layers, LAYER_FILES_CLEAN,
             LAYER_FILES_PLANTED),
            ("editorconfig_check.py", run_editorconfig, EDITOR_FILES_CLEAN,
             EDITOR_FILES_PLANTED)):
        found, planted_count = check(name, runner, clean, planted)
        faults += found
        print(f"-- self-test of {name}: {planted_count} planted findings, "
              f"{len(found)} faults")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
