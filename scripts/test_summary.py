#!/usr/bin/env python3
"""Sums up a CTest run from its JUnit file: the counts, each failed test with its whole output,
and each skipped test with the reason it gave.

Usage: test_summary.py JUNIT_XML
"""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

# GoogleTest writes "file:line: Skipped" and then the reason; the shell tests "skipped: reason".
GTEST_SKIP = re.compile(r"^[^\n]*: Skipped\n(.*?)\n\s*(?:\n|\[)", re.M | re.S)
SCRIPT_SKIP = re.compile(r"^skipped: (.*)$", re.M)


def skip_reason(output):
    found = GTEST_SKIP.search(output) or SCRIPT_SKIP.search(output)
    return found.group(1).strip() if found else "причина не названа"


def main():
    cases = ElementTree.parse(sys.argv[1]).getroot().iter("testcase")
    passed, failed, skipped = [], [], []
    for case in cases:
        output = case.findtext("system-out") or ""
        if case.find("failure") is not None:
            failed.append((case.get("name"), output))
        elif case.find("skipped") is not None:
            skipped.append((case.get("name"), skip_reason(output)))
        else:
            passed.append(case.get("name"))
    for name, output in failed:
        print(f"\n==== Не пройден: {name}\n{output.rstrip()}\n==== конец вывода {name}")
    if skipped:
        print("  Пропущены:")
        for name, reason in skipped:
            print(f"    {name}: {reason}")
        if os.geteuid() != 0:
            print("  Тесты, которым нужен root (установка пакета, смена владельца файла, монтирование),\n"
                  "  проходят только от имени root: запустите scripts/test.sh от его имени.")
    total = len(passed) + len(failed) + len(skipped)
    print(f"  Итог: пройдено {len(passed)}, не пройдено {len(failed)}, "
          f"пропущено {len(skipped)} из {total}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
