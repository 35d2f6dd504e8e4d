#!/usr/bin/python3
"""Checks the tests as ctest has them, in the build folder it is started in:
every test has a label (`ctest -L` would never run one without), and no
test's environment lost part of its list on the way (GoogleTest's discovery
passes a list property on as its first item alone, which once left the SDL
tests with SDL's video driver only, and the machine's own settings file).

    /usr/bin/python3 tests/check_registration.py CTEST ENVIRONMENT...

ENVIRONMENT: the variables that always come together (NAME=value): a test
that has one of them must have all.
"""
import json
import subprocess
import sys


def main():
    ctest, together = sys.argv[1], sys.argv[2:]
    listing = subprocess.run([ctest, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    problems = []
    for test in json.loads(listing)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        if not properties.get("LABELS"):
            problems.append(f"{test['name']}: no label")
        environment = properties.get("ENVIRONMENT", [])
        if any(v in environment for v in together):
            missing = [v for v in together if v not in environment]
            if missing:
                problems.append(f"{test['name']}: without {', '.join(missing)}")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
