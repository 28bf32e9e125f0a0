#!/usr/bin/env python3
"""Runs clang-tidy over the given sources, as many at once as there are
processors, and prints the whole report of each source that has findings.

usage: clang_tidy_sources.py (--build FOLDER [--target TRIPLE] [--also SOURCE...])...
                             -- SOURCE...

The sources are paths relative to the current folder, the project's. Each
is checked with the compile command of the first build folder named that
has one for it (in FOLDER/compile_commands.json), and also with each
build whose --also names it (code that only that build compiles, under an
#ifdef); a source that no build has a command for is a finding of its
own, as nothing would check it. --target names the target of a build made
by a GCC cross compiler: clang then reads its compile commands for that
target, with the C++ library headers of the build's own compiler (clang
finds the target's C headers by itself, not the C++ headers of a GCC of
a thread model of its own).

A source that passed is remembered in FOLDER/clang-tidy-passed under a
hash of everything the result depends on: clang-tidy's version, every
.clang-tidy from the source's folder up to the project's, the compile
command and the source as the preprocessor gives it (every header it
includes, whole). Until one of them changes, the source is not checked
again. Exits 1 when a source has findings.
"""

import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys


def preprocess_command(arguments, extra):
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
    return command + extra


def cxx_header_folders(compiler):
    """The C++ library's header folders that `compiler` searches, in its order."""
    listing = subprocess.run([compiler, "-E", "-x", "c++", "-", "-v"], stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, check=True).stderr.splitlines()
    start = listing.index("#include <...> search starts here:")
    end = listing.index("End of search list.")
    folders = [os.path.normpath(line.strip()) for line in listing[start + 1:end]]
    return [folder for folder in folders if "/c++" in folder]


class Build:
    def __init__(self, folder, target, also):
        self.folder = folder
        self.also = also
        with open(os.path.join(folder, "compile_commands.json")) as file:
            self.entries = {os.path.relpath(entry["file"]): entry for entry in json.load(file)}
        self.passed = os.path.join(folder, "clang-tidy-passed")
        os.makedirs(self.passed, exist_ok=True)
        self.extra = []
        if target and self.entries:
            compiler = self.arguments(next(iter(self.entries)))[0]
            self.extra = [f"--target={target}"] + [
                f"-isystem{include}" for include in cxx_header_folders(compiler)]

    def arguments(self, source):
        entry = self.entries[source]
        return entry.get("arguments") or shlex.split(entry["command"])


def parse(arguments):
    """The builds, as (folder, target, also) in the order given, and the sources."""
    builds, sources = [], None
    also = None  # the list that plain arguments go to
    arguments = list(arguments)
    while arguments:
        argument = arguments.pop(0)
        if sources is not None:
            sources.append(argument)
        elif argument == "--":
            sources = []
        elif argument == "--build" and arguments:
            builds.append([arguments.pop(0), None, []])
            also = None
        elif argument == "--target" and arguments and builds:
            builds[-1][1] = arguments.pop(0)
        elif argument == "--also" and builds:
            also = builds[-1][2]
        elif also is not None and not argument.startswith("-"):
            also.append(argument)
        else:
            sys.exit(__doc__.split("\n\n")[1])
    if not builds or sources is None:
        sys.exit(__doc__.split("\n\n")[1])
    return builds, sources


def clang_tidy_configs(source):
    """The text of each .clang-tidy that applies to `source`, nearest last."""
    texts = []
    folder = os.path.dirname(source)
    while True:
        path = os.path.join(folder, ".clang-tidy")
        if os.path.exists(path):
            with open(path, "rb") as file:
                texts.append(file.read())
        if not folder:
            return texts[::-1]
        folder = os.path.dirname(folder)


def main():
    groups, sources = parse(sys.argv[1:])
    builds = [Build(*group) for group in groups]
    work, unchecked = [], []
    for source in dict.fromkeys(sources):
        first = next((build for build in builds if source in build.entries), None)
        if first:
            work.append((first, source))
        else:
            unchecked.append(source)
    for build in builds:
        for source in dict.fromkeys(build.also):
            if source in build.entries and (build, source) not in work:
                work.append((build, source))
    for build in builds:
        count = sum(1 for job in work if job[0] is build)
        print(f"-- clang-tidy ({build.folder}): {count} files", flush=True)

    version = subprocess.run(["clang-tidy", "--version"], check=True,
                             capture_output=True).stdout

    def key(build, source):
        arguments = build.arguments(source)
        preprocessed = subprocess.run(preprocess_command(arguments, build.extra),
                                      cwd=build.entries[source]["directory"],
                                      capture_output=True)
        if preprocessed.returncode != 0:
            return None  # clang-tidy will say why
        digest = hashlib.sha256(version)
        for text in clang_tidy_configs(source):
            digest.update(text)
        digest.update(json.dumps(arguments + build.extra).encode())
        digest.update(preprocessed.stdout)
        return digest.hexdigest()

    def check(build, source):
        stamp = key(build, source)
        if stamp and os.path.exists(os.path.join(build.passed, stamp)):
            return stamp, ""
        command = ["clang-tidy", "-p", build.folder, "--quiet"]
        command += [f"--extra-arg={argument}" for argument in build.extra]
        result = subprocess.run(command + [source], capture_output=True, text=True)
        if result.returncode == 0:
            if stamp:
                open(os.path.join(build.passed, stamp), "w").close()
            return stamp, ""
        # Every run counts the warnings that it left out of system headers.
        lines = (result.stdout + result.stderr).splitlines()
        report = [line for line in lines if not re.fullmatch(r"\d+ warnings? generated\.", line)]
        return None, "\n".join(report) + "\n"

    jobs = len(os.sched_getaffinity(0))
    kept = {build.folder: set() for build in builds}
    failed = False
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for (build, _), (stamp, report) in zip(work, pool.map(lambda job: check(*job), work)):
            if report:
                failed = True
                sys.stdout.write(report)
                sys.stdout.flush()
            elif stamp:
                kept[build.folder].add(stamp)
    for source in unchecked:
        print(f"{source}: error: no build compiles it, so clang-tidy cannot check it")
        failed = True
    # What passed before but is no longer among the sources as they are.
    if not failed:
        for build in builds:
            for stamp in set(os.listdir(build.passed)) - kept[build.folder]:
                os.remove(os.path.join(build.passed, stamp))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
