#!/usr/bin/env python3
"""Runs clang-tidy over the given sources, as many at once as there are
processors, and prints the whole report of each source that has findings.

usage: clang_tidy_sources.py BUILD_FOLDER SOURCE...

The sources are paths relative to the current folder, the project's; those
without a compile command in BUILD_FOLDER/compile_commands.json (built in
another build only) are left out. A
source that passed is remembered in BUILD_FOLDER/clang-tidy-passed under
a hash of everything the result depends on: clang-tidy's version, the
project's .clang-tidy, the compile command and the source as the
preprocessor gives it (every header it includes, whole). Until one of
them changes, the source is not checked again. Exits 1 when a source has
findings.
"""

import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys


def preprocess_command(arguments):
    """The compile command, run by clang++, made to preprocess to stdout."""
    command = ["clang++"]
    skip = False
    for argument in arguments[1:]:
        if skip:
            skip = False
        elif argument == "-o":
            skip = True
        elif argument == "-c":
            command.append("-E")
        else:
            command.append(argument)
    return command


def main():
    build, sources = sys.argv[1], sys.argv[2:]
    with open(os.path.join(build, "compile_commands.json")) as file:
        entries = {os.path.relpath(entry["file"]): entry for entry in json.load(file)}
    sources = [source for source in sources if source in entries]
    print(f"-- clang-tidy: {len(sources)} files", flush=True)
    passed = os.path.join(build, "clang-tidy-passed")
    os.makedirs(passed, exist_ok=True)

    common = hashlib.sha256()
    common.update(subprocess.run(["clang-tidy", "--version"], check=True,
                                 capture_output=True).stdout)
    with open(".clang-tidy", "rb") as file:
        common.update(file.read())

    def key(source):
        entry = entries[source]
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        preprocessed = subprocess.run(preprocess_command(arguments), cwd=entry["directory"],
                                      capture_output=True)
        if preprocessed.returncode != 0:
            return None  # clang-tidy will say why
        digest = common.copy()
        digest.update(json.dumps(arguments).encode())
        digest.update(preprocessed.stdout)
        return digest.hexdigest()

    def check(source):
        stamp = key(source)
        if stamp and os.path.exists(os.path.join(passed, stamp)):
            return stamp, ""
        result = subprocess.run(["clang-tidy", "-p", build, "--quiet", source],
                                capture_output=True, text=True)
        if result.returncode == 0:
            if stamp:
                open(os.path.join(passed, stamp), "w").close()
            return stamp, ""
        # Every run counts the warnings that it left out of system headers.
        lines = (result.stdout + result.stderr).splitlines()
        report = [line for line in lines if not re.fullmatch(r"\d+ warnings? generated\.", line)]
        return None, "\n".join(report) + "\n"

    jobs = len(os.sched_getaffinity(0))
    kept = set()
    failed = False
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for stamp, report in pool.map(check, sources):
            if report:
                failed = True
                sys.stdout.write(report)
                sys.stdout.flush()
            elif stamp:
                kept.add(stamp)
    # What passed before but is no longer among the sources as they are.
    if not failed:
        for stamp in set(os.listdir(passed)) - kept:
            os.remove(os.path.join(passed, stamp))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
