#!/usr/bin/env python3
"""Reads the file managers' action files of tobrisk-gui as the file managers
read them, for the Debian package test.

  file_manager_actions.py key FILE GROUP KEY
      prints the value of KEY in [GROUP] (exit 1 when there is none);
  file_manager_actions.py dolphin FILE ACTION PATH...
      prints, each ended by a NUL byte, the arguments of the command that Dolphin runs
      for the service menu's ACTION on the chosen PATHs;
  file_manager_actions.py nemo FILE PATH...
      the same for the Nemo action.

Dolphin (KIO) splits an action's Exec by freedesktop.org's rules for
desktop entries and puts each chosen path in an argument of its own for
%F. Nemo puts the paths, each in the quotes its Quote key names and
separated by blanks, in place of %F, and then splits the whole line as a
shell would, without expanding anything (GLib's g_shell_parse_argv).
"""
import shlex
import sys


def read_groups(path):
    groups = {}
    group = None
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("[") and line.endswith("]"):
                group = groups.setdefault(line[1:-1], {})
            elif "=" in line and group is not None:
                key, value = line.split("=", 1)
                group[key.strip()] = value.strip()
    return groups


def key(path, group, name):
    return read_groups(path).get(group, {}).get(name)


def split_desktop_exec(command):
    """The arguments of an Exec value: blanks separate them, double quotes
    enclose one, and inside quotes a backslash escapes the next character."""
    words, word, quoted, in_word = [], "", False, False
    at = 0
    while at < len(command):
        c = command[at]
        if quoted:
            if c == "\\" and at + 1 < len(command):
                at += 1
                word += command[at]
            elif c == '"':
                quoted = False
            else:
                word += c
        elif c == '"':
            quoted, in_word = True, True
        elif c in " \t":
            if in_word:
                words.append(word)
            word, in_word = "", False
        else:
            word += c
            in_word = True
        at += 1
    if quoted:
        raise ValueError("unterminated quote in Exec: " + command)
    if in_word:
        words.append(word)
    return words


def dolphin(path, action, chosen):
    command = key(path, "Desktop Action " + action, "Exec")
    if command is None:
        raise ValueError("no Exec for action " + action)
    argv = []
    for word in split_desktop_exec(command):
        if word == "%F":
            argv.extend(chosen)
        elif word == "%f":
            argv.extend(chosen[:1])
        elif "%" in word.replace("%%", ""):
            raise ValueError("field code Tobrisk does not expect: " + word)
        else:
            argv.append(word.replace("%%", "%"))
    return argv


def nemo(path, chosen):
    action = read_groups(path)["Nemo Action"]
    quote = {"double": '"', "single": "'", "backtick": "`"}.get(action.get("Quote", ""), "")
    separator = action.get("Separator", " ")
    paths = separator.join(quote + item + quote for item in chosen)
    return shlex.split(action["Exec"].replace("%F", paths), posix=True)


def main(argv):
    if argv[1] == "key":
        value = key(argv[2], argv[3], argv[4])
        if value is None:
            return 1
        print(value)
        return 0
    if argv[1] == "dolphin":
        words = dolphin(argv[2], argv[3], argv[4:])
    elif argv[1] == "nemo":
        words = nemo(argv[2], argv[3:])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for word in words:
        sys.stdout.write(word + "\0")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
