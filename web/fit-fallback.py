#!/usr/bin/env python3
"""Cuts a fallback font down to the characters of RANGES that the primary font lacks: the game
draws a character in the fallback only when its primary face has no glyph for it, so the others
are never drawn from the fallback and need not be downloaded.

    web/fit-fallback.py --primary Comfortaa-Regular.ttf --unicodes U+0020-007E,U+2605 \\
        --ttx ttx --pyftsubset pyftsubset DejaVuSans.ttf OUT.ttf
"""

import argparse
import re
import subprocess
import sys


def parse_ranges(text):
    codes = set()
    for part in text.split(","):
        m = re.fullmatch(r"U\+([0-9A-Fa-f]+)(?:-([0-9A-Fa-f]+))?", part.strip())
        if not m:
            sys.exit(f"fit-fallback: not a code point range: {part!r}")
        first = int(m.group(1), 16)
        codes.update(range(first, int(m.group(2) or m.group(1), 16) + 1))
    return codes


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--primary", required=True)
    ap.add_argument("--unicodes", required=True)
    ap.add_argument("--ttx", default="ttx")
    ap.add_argument("--pyftsubset", default="pyftsubset")
    ap.add_argument("font")
    ap.add_argument("output")
    opt = ap.parse_args()
    cmap = subprocess.run([opt.ttx, "-q", "-t", "cmap", "-o", "-", opt.primary], check=True, capture_output=True, text=True).stdout
    provided = {int(code, 16) for code in re.findall(r'<map code="(0x[0-9a-fA-F]+)"', cmap)}
    if not provided:
        sys.exit(f"fit-fallback: {opt.primary} maps no characters")
    wanted = sorted(parse_ranges(opt.unicodes) - provided)
    unicodes = ",".join(f"U+{c:04X}" for c in wanted) or "U+0020"
    subprocess.run([opt.pyftsubset, opt.font, f"--unicodes={unicodes}", "--no-hinting", "--layout-features=*",
                    f"--output-file={opt.output}"], check=True)


if __name__ == "__main__":
    main()
