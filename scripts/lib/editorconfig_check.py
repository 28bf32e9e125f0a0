#!/usr/bin/env python3
"""Checks files against the rules that .editorconfig sets for them.

Reads the .editorconfig at the top of the source (the only one it has) and,
for each file named on the command line (paths relative to the top), the
properties its sections give that file, the later sections over the earlier
ones, "unset" removing a property. Of them it checks:

  end_of_line = lf                 no carriage return anywhere
  insert_final_newline = true      a file that is not empty ends with a line end
  trim_trailing_whitespace = true  no line ends in a blank or a tab
  charset = utf-8                  the bytes are UTF-8

A file that .editorconfig leaves to its own bytes (images, recordings) is
not read. Every finding names the file and the line, as compilers do, and
any finding makes the exit status 1.
"""

import os
import re
import sys

CONFIG = ".editorconfig"


def glob_to_regex(glob):
    """The regular expression of an EditorConfig glob.

    Supports *, **, ?, [...] and {a,b,...} (nested), the forms that
    EditorConfig defines besides {num1..num2}. A glob without a slash
    matches a file's name in any folder; one with a slash matches the path
    from the top.
    """
    out = []
    i = 0
    depth = 0
    while i < len(glob):
        c = glob[i]
        if c == "*":
            if glob.startswith("**", i):
                out.append(".*")
                i += 2
                continue
            out.append("[^/]*")
        elif c == "?":
            out.append("[^/]")
        elif c == "[":
            end = glob.find("]", i + 1)
            if end < 0:
                out.append(re.escape(c))
            else:
                body = glob[i + 1:end]
                if body.startswith("!"):
                    body = "^" + body[1:]
                out.append("[" + body.replace("\\", "\\\\") + "]")
                i = end + 1
                continue
        elif c == "{":
            out.append("(?:")
            depth += 1
        elif c == "}" and depth > 0:
            out.append(")")
            depth -= 1
        elif c == "," and depth > 0:
            out.append("|")
        elif c == "\\" and i + 1 < len(glob):
            out.append(re.escape(glob[i + 1]))
            i += 1
        else:
            out.append(re.escape(c))
        i += 1
    if depth > 0:
        raise ValueError(f"unclosed {{ in [{glob}]")
    pattern = "".join(out)
    if "/" in glob:
        pattern = pattern.lstrip("/")
    else:
        pattern = "(?:.*/)?" + pattern
    return re.compile(pattern + r"\Z")


def read_sections(text):
    """The sections of an .editorconfig: (regex, {property: value})."""
    sections = []
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.strip()
        if not line or line[0] in "#;":
            continue
        if line.startswith("[") and line.endswith("]"):
            sections.append((glob_to_regex(line[1:-1]), {}))
        elif "=" in line:
            key, value = (part.strip().lower() for part in line.split("=", 1))
            if sections:
                sections[-1][1][key] = value
            elif key != "root":
                raise ValueError(f"{CONFIG}:{number}: {key} outside a section")
        else:
            raise ValueError(f"{CONFIG}:{number}: not a section or a property")
    return sections


def properties_of(path, sections):
    found = {}
    for regex, values in sections:
        if regex.match(path):
            found.update(values)
    return {key: value for key, value in found.items() if value != "unset"}


def line_of(data, offset):
    return data.count(b"\n", 0, offset) + 1


def findings_in(path, data, properties):
    """The findings in one file's bytes, each as "path:line: what"."""
    findings = []
    if properties.get("charset") == "utf-8":
        try:
            data.decode("utf-8")
        except UnicodeDecodeError as error:
            findings.append(f"{path}:{line_of(data, error.start)}: not UTF-8 "
                            f"(byte 0x{data[error.start]:02x}), "
                            f"which {CONFIG} sets for it")
    lines = data.split(b"\n")
    if properties.get("end_of_line") == "lf":
        for number, line in enumerate(lines, 1):
            if b"\r" in line:
                findings.append(f"{path}:{number}: a carriage return "
                                f"({CONFIG} sets end_of_line = lf)")
    if properties.get("trim_trailing_whitespace") == "true":
        for number, line in enumerate(lines, 1):
            if line.rstrip(b"\r").endswith((b" ", b"\t")):
                findings.append(f"{path}:{number}: trailing blanks")
    if (properties.get("insert_final_newline") == "true" and data
            and not data.endswith(b"\n")):
        findings.append(f"{path}:{len(lines)}: no line end at the end "
                        f"of the file")
    return findings


def main(paths):
    with open(CONFIG, encoding="utf-8") as config:
        sections = read_sections(config.read())
    findings = []
    for path in paths:
        properties = properties_of(path, sections)
        # A link is checked where it points (if that is tracked).
        if not properties or os.path.islink(path) or not os.path.isfile(path):
            continue
        with open(path, "rb") as file:
            findings += findings_in(path, file.read(), properties)
    for finding in findings:
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
