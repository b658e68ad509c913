#!/usr/bin/env python3
"""Tells whether every failed test of the last ctest run failed only because LeakSanitizer's
own tracer crashed at exit after the test had passed ("Tracer caught signal 11 ...
LeakSanitizer has encountered a fatal error"). That crash is inside the sanitizer runtime
while it stops the process's threads; it is not a leak and not a fault of the test.

Usage: lsan-tracer-crashes.py <ctest build dir>
Exit 0 and the names on stdout when every failure is such a crash; 1 otherwise (any other
failure, a leak report, an error of a sanitizer, or no log)."""
import re
import sys
from pathlib import Path

TRACER = "Tracer caught signal"
FATAL = "LeakSanitizer has encountered a fatal error"
# Anything a sanitizer or the test itself reports stays a failure.
REAL = ("ERROR: LeakSanitizer: detected memory leaks", "ERROR: AddressSanitizer", "runtime error:",
        "[  FAILED  ]", "Failure\n")


def outputs(log: str) -> dict:
    found = {}
    for block in re.split(r"\n(?=\d+/\d+ Testing: )", log):
        head = re.match(r"\d+/\d+ Testing: (.*)", block)
        if not head:
            continue
        start = block.find("Output:\n")
        end = block.find("<end of output>")
        if start >= 0 and end > start:
            found[head.group(1).strip()] = block[start:end]
    return found


def main() -> int:
    temporary = Path(sys.argv[1]) / "Testing" / "Temporary"
    try:
        failed = [line.split(":", 1)[1].strip() for line in
                  (temporary / "LastTestsFailed.log").read_text().splitlines() if ":" in line]
        log = (temporary / "LastTest.log").read_text(errors="replace")
    except OSError as error:
        print(f"no ctest log: {error}", file=sys.stderr)
        return 1
    if not failed:
        return 1
    found = outputs(log)
    for name in failed:
        text = found.get(name)
        if text is None or TRACER not in text or FATAL not in text or "[  PASSED  ]" not in text:
            return 1
        if any(mark in text for mark in REAL):
            return 1
    print("\n".join(failed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
