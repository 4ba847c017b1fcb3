#!/usr/bin/env python3
"""Every header a file under src/ includes from the project belongs to its
own folder or to one the layer table lets it use; a file of the jobs, parts,
parity, mail or command line never includes a screen header."""
import pathlib
import re
import sys

# Each folder and the folders it may include from, besides itself.
ALLOWED = {
    "text": set(),
    "platform/files": {"text"},
    "platform": {"text", "platform/files"},
    "vek": {"text", "platform/files"},
    "mail": {"text", "platform/files"},
    "parts": {"text", "platform/files", "vek", "mail"},
    "parity": {"text", "platform/files", "vek", "mail", "parts"},
    "jobs": {"text", "platform", "platform/files", "vek", "mail", "parts", "parity"},
    "kit": {"text", "platform", "platform/files"},
    "entry": {"text", "platform", "platform/files", "kit"},
    "status": {"text", "platform", "platform/files", "vek", "mail", "parts", "parity", "jobs", "kit", "entry"},
    "dialog": {"text", "platform", "platform/files", "vek", "mail", "parts", "parity", "jobs", "kit", "entry",
               "status"},
    "cli": {"text", "platform", "platform/files", "vek", "mail", "parts", "parity", "jobs"},
    "app": None,  # everything
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(relative: str) -> str:
    parts = relative.split("/")
    if parts[0] == "platform" and len(parts) > 2 and parts[1] == "files":
        return "platform/files"
    return parts[0]


def main() -> int:
    src = pathlib.Path(sys.argv[1])
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(src).as_posix()
        own = folder_of(relative)
        if own not in ALLOWED:
            faults.append(f"{relative}: folder {own} is not in the layer table")
            continue
        allowed = ALLOWED[own]
        for included in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            target = folder_of(included)
            if target not in ALLOWED:
                continue  # a header of another project's, spelled with quotes
            if allowed is None or target == own or target in allowed:
                continue
            faults.append(f"{relative}: includes {included} ({own} may not use {target})")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
