#!/usr/bin/env python3
"""Stamps the site's service worker with one version and the files it keeps: writes
SITE_DIR/sw.js from the worker's source with its VERSION and FILES lines filled in. FILES maps
each file (and "./", the page) to its SHA-256, so that the worker takes a new version only
whole; VERSION is drawn from all of them, so that any changed file makes a new version.

Usage: stamp-site.py SW_SOURCE SITE_DIR FILE..."""

import hashlib
import json
import os
import sys


def main():
    source, site, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    files = {}
    for name in sorted({os.path.relpath(os.path.join(site, name), site) for name in names}):
        with open(os.path.join(site, name), "rb") as f:
            files[name] = hashlib.sha256(f.read()).hexdigest()
    files["./"] = files["index.html"]
    version = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:16]
    lines = open(source, encoding="utf-8").read().split("\n")
    stamped = {"const VERSION = ": json.dumps(version), "const FILES = ": json.dumps(files, indent=1)}
    for at, line in enumerate(lines):
        for start, value in stamped.items():
            if line.startswith(start):
                lines[at] = start + value + ";"
                stamped[start] = None
    if any(stamped.values()):
        sys.exit(f"{source}: no line for the version or the files to stamp")
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main()
