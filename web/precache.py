#!/usr/bin/env python3
"""Writes the service worker of a browser build: web/sw.js with the list of the build's files and
a version made from their contents.

    web/precache.py --template web/sw.js --site build-web [--skip bench] [--skip tests]
    web/precache.py --list build-web/sw.js      # the files a built worker keeps, one a line

Every file under the site folder that a page can load (by its extension) is listed, except the
worker itself and the folders named with --skip; the build system's own files (CMakeFiles, ninja
files, caches) never are. The worker is rewritten only when its text changes, so a build that
changed nothing leaves the browser nothing to update.
"""

import argparse
import hashlib
import json
import os
import re
import sys
import urllib.parse

SERVED = {
    ".html", ".js", ".mjs", ".wasm", ".data", ".bin", ".json", ".webmanifest", ".png", ".svg", ".glb",
    ".ogg", ".wav", ".ttf", ".tsv", ".txt", ".css",
}
BUILD_SYSTEM = {"CMakeFiles", "compile_commands.json", "CMakeCache.txt", ".ninja_log", ".ninja_deps"}
WORKER = "sw.js"


def site_files(site, skip):
    found = []
    for top, dirs, files in os.walk(site):
        rel_top = os.path.relpath(top, site)
        dirs[:] = sorted(
            d for d in dirs
            if d not in BUILD_SYSTEM and not d.startswith(".")
            and os.path.normpath(os.path.join(rel_top, d)) not in skip
        )
        for name in sorted(files):
            rel = os.path.normpath(os.path.join(rel_top, name)).replace(os.sep, "/")
            if rel == WORKER or name in BUILD_SYSTEM or name.startswith("."):
                continue
            if os.path.splitext(name)[1].lower() in SERVED:
                found.append(rel)
    return found


def list_worker(worker):
    try:
        with open(worker, encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        sys.exit("precache: cannot read %s: %s" % (worker, e.strerror))
    m = re.search(r"const FILES = (\[.*?\]);", text, re.S)
    if not m:
        sys.exit("precache: %s is not a worker this script wrote" % worker)
    for url in json.loads(m.group(1)):
        if url != "./":
            print(urllib.parse.unquote(url))


def main():
    parser = argparse.ArgumentParser(description="Write the service worker with the build's file list.")
    parser.add_argument("--template", help="the worker's source (web/sw.js)")
    parser.add_argument("--site", help="the folder the page is served from")
    parser.add_argument("--skip", action="append", default=[], help="a folder of the site not to keep offline")
    parser.add_argument("--list", metavar="WORKER", help="print the files a built worker keeps, and stop")
    args = parser.parse_args()
    if args.list:
        list_worker(args.list)
        return
    if not args.template or not args.site:
        parser.error("--template and --site are required (or --list WORKER)")

    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit("precache: %s has no index.html" % args.site)
    try:
        with open(args.template, encoding="utf-8") as f:
            template = f.read()
    except OSError as e:
        sys.exit("precache: cannot read %s: %s" % (args.template, e.strerror))
    if "/*@FILES@*/ []" not in template or '"@VERSION@"' not in template:
        sys.exit("precache: %s lacks the /*@FILES@*/ [] and \"@VERSION@\" places" % args.template)

    skip = {os.path.normpath(s) for s in args.skip}
    files = site_files(args.site, skip)
    digest = hashlib.sha256()
    for rel in files:
        digest.update(rel.encode() + b"\0")
        with open(os.path.join(args.site, rel), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    version = digest.hexdigest()[:16]
    # The folder's own address is the page too (a host answers "/" with index.html).
    urls = ["./"] + [urllib.parse.quote(rel) for rel in files]
    text = template.replace('"@VERSION@"', json.dumps(version)).replace(
        "/*@FILES@*/ []", json.dumps(urls, indent=0).replace("\n", " "))

    out = os.path.join(args.site, WORKER)
    try:
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(out + ".tmp", out)
    print("precache: %s keeps %d files (version %s)" % (out, len(urls), version))


if __name__ == "__main__":
    main()
