"""Prints the tests that skipped, one name a line: those that ctest's
JUnit file (--output-junit) marks as not run, then, from the GoogleTest
XML reports in a folder (GTEST_OUTPUT), those whose result is "skipped",
as Suite.Test. A file that is missing or cannot be parsed names none.

    skipped_tests.py CTEST_JUNIT_FILE GTEST_XML_FOLDER
"""
import pathlib
import sys
import xml.etree.ElementTree as ElementTree


def test_cases(path):
    try:
        return ElementTree.parse(path).getroot().iter("testcase")
    except (OSError, ElementTree.ParseError):
        return iter(())


def main(ctest_file, gtest_folder):
    for case in test_cases(ctest_file):
        if case.get("status") == "notrun":
            print(case.get("name"))
    for report in sorted(pathlib.Path(gtest_folder).rglob("*.xml")):
        for case in test_cases(report):
            if case.get("result") == "skipped":
                print(f"{case.get('classname')}.{case.get('name')}")


if __name__ == "__main__":
    main(*sys.argv[1:])
