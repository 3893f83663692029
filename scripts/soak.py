#!/usr/bin/env python3
"""Plays the game at random through its --drive interface for a given time and reports what
went wrong: crashes (the game ending by itself, a signal, no answer), sanitizer lines on its
standard error, answers that are not JSON, and the resident memory over time.

    scripts/soak.py --seconds 900                       # under build-asan/poptoy (scripts/soak.sh builds it)
    scripts/soak.py --binary build/poptoy --sides 3000  # complete 3000 sides, memory every 100
    scripts/soak.py --web --seconds 300                 # the browser build (scripts/web-build.sh builds it)

--web plays the page in build-web/ through web/tests/drive-bridge.mjs, which answers the drive's
lines from the page's poptoyDrive in headless chromium; the memory is then the tab's (its
renderer process), and the page's uncaught errors count as problems.

Random play taps what is on screen (buttons first), touches, drags and presses the toy's
bubbles, presses back, runs frames, moves the wall clock by up to days, reads the records now
and then (so they pile up in between), reads and writes preferences, sends lines of random
bytes, and now and then quits and starts the game again on the same data folder. The same
--seed plays the same game.
"""

import argparse
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import game_drive

SANITIZER = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|SUMMARY: \w+Sanitizer|"
                       r"AddressSanitizer:DEADLYSIGNAL|==\d+==ERROR|"
                       r"^page error: |^drive-bridge: ")  # the browser build's, through the bridge


def rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def descendants(pid):
    """The processes below pid (the browser the bridge started and its helpers)."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    out, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            out.append(child)
            todo.append(child)
    return out


def tab_rss_mb(pid):
    """The resident memory of the tab the bridge plays in: its largest renderer process."""
    sizes = []
    for child in descendants(pid):
        try:
            with open(f"/proc/{child}/cmdline", "rb") as f:
                if b"--type=renderer" not in f.read():
                    continue
        except OSError:
            continue
        mb = rss_mb(child)
        if mb is not None:
            sizes.append(mb)
    return max(sizes) if sizes else None


class Game:
    """One run of the binary under --drive; answers are read with a timeout."""

    def __init__(self, binary, data_dir, args, stderr_path):
        env = dict(os.environ)
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
        self.stderr_file = open(stderr_path, "ab")
        self.proc = subprocess.Popen([binary, "--headless", "--drive", "--data-dir", data_dir] + args,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.stderr_file)
        self.lines = []
        self.sent = []  # the last commands, for the report of a problem
        self.cond = threading.Condition()
        threading.Thread(target=self._reader, daemon=True).start()

    def _reader(self):
        for raw in self.proc.stdout:
            with self.cond:
                self.lines.append(raw)
                self.cond.notify()
        with self.cond:
            self.lines.append(None)
            self.cond.notify()

    def run(self, command, timeout):
        """The answer as a dict; None when the game ended; raises TimeoutError when it hangs."""
        self.sent = (self.sent + [command])[-12:]
        try:
            self.proc.stdin.write(command + b"\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            return None
        deadline = time.monotonic() + timeout
        with self.cond:
            while not self.lines:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(command)
                self.cond.wait(left)
            # The end of the output stays, for every later command too.
            raw = self.lines[0] if self.lines[0] is None else self.lines.pop(0)
        if raw is None:
            return None
        try:
            answer = json.loads(raw)
        except ValueError:
            return {"ok": False, "not_json": raw[:200]}
        return answer if isinstance(answer, dict) else {"ok": False, "not_json": raw[:200]}

    def close(self):
        game_drive.ask_to_quit(self.proc)
        try:
            self.proc.wait(timeout=120)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.stderr_file.close()
        return self.proc.returncode


def walk(tree):
    for node in tree:
        yield node
        yield from walk(node.get("children", []))


def is_bubble(node):
    comps = node.get("components", [])
    return "Pop" in comps or "PopRotate" in comps


def bubbles(game, timeout):
    answer = game.run(b"tree Model 3", timeout)
    if not answer or not answer.get("ok"):
        return []
    return [n for n in walk(answer["tree"]) if is_bubble(n) and n.get("screen") and n.get("visible")]


def press(game, node, timeout):
    x, y = node["screen"]
    game.run(f"down {x:.1f} {y:.1f}".encode(), timeout)
    game.run(b"up", timeout)


def random_command(rng, game, timeout):
    """One random action; answers the commands sent, for the record of the last ones."""
    roll = rng.random()
    if roll < 0.25:
        answer = game.run(b"tree", timeout)
        if answer is None or not answer.get("ok"):
            return answer
        nodes = [n for n in walk(answer["tree"]) if n.get("screen") and n.get("visible")]
        # The menu's "Quit" ends the game on purpose: pressed now and then, or the soak is all starts.
        if rng.random() > 0.05:
            nodes = [n for n in nodes if n.get("name") != "Exityes"]
        buttons = [n for n in nodes if "Button" in n.get("components", [])]
        pool = buttons if buttons and rng.random() < 0.8 else nodes
        if not pool:
            return answer
        x, y = rng.choice(pool)["screen"]
        game.run(f"down {x:.1f} {y:.1f}".encode(), timeout)
        return game.run(b"up", timeout)
    if roll < 0.45:
        nodes = bubbles(game, timeout)
        if game.proc.poll() is not None:
            return None
        for node in rng.sample(nodes, min(len(nodes), rng.randint(1, 12))):
            press(game, node, timeout)
        return game.run(b"wait %.2f" % rng.uniform(0.0, 2.5), timeout)
    if roll < 0.55:
        x1, y1, x2, y2 = (rng.uniform(-50, 1130), rng.uniform(-50, 1970), rng.uniform(-50, 1130), rng.uniform(-50, 1970))
        return game.run(f"slide {x1:.0f} {y1:.0f} {x2:.0f} {y2:.0f} {rng.uniform(0, 1.5):.2f}".encode(), timeout)
    if roll < 0.62:
        return game.run(b"key back", timeout)
    if roll < 0.72:
        return game.run(rng.choice([b"step %d" % rng.randint(1, 240), b"wait %.2f" % rng.uniform(0, 4)]), timeout)
    if roll < 0.76:
        return game.run(b"clock add %d" % rng.choice([rng.randint(1, 600), rng.randint(3600, 3 * 86400)]), timeout)
    if roll < 0.84:
        return game.run(rng.choice([b"analytics", b"haptics", b"sounds", b"log", b"opened", b"scene", b"time"]), timeout)
    if roll < 0.92:
        key = rng.choice([b"coinsValue", b"IsSoundOn", b"IsVibrationOn", b"remindLater", b"lastSpinTime", b"zz"])
        return game.run(rng.choice([b"prefs get " + key, b"prefs dump", b"prefs set " + key + b" int %d" % rng.randint(-5, 5000),
                                    b"prefs set " + key + b" text 2026-0%d-01T10:00:00" % rng.randint(1, 9)]), timeout)
    # A line of random bytes, as a broken script or a fuzzer would send.
    junk = bytes(rng.randrange(256) for _ in range(rng.randint(1, 40))).replace(b"\n", b" ")
    # A line of blanks only is skipped without an answer; give it a word.
    if not junk.strip(b" \t\r\v\f"):
        junk += b"x"
    return game.run(junk, timeout)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap.add_argument("--binary", default=None, help="the game (default build-asan/poptoy; with --web the bridge)")
    ap.add_argument("--web", action="store_true", help="play the browser build through web/tests/drive-bridge.mjs")
    ap.add_argument("--seconds", type=float, default=60.0, help="how long to play at random")
    ap.add_argument("--sides", type=int, default=0, help="instead: complete this many sides of one toy")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--sample", type=float, default=30.0, help="seconds between memory samples")
    ap.add_argument("--restart", type=float, default=300.0, help="seconds between restarts of the game")
    ap.add_argument("--timeout", type=float, default=120.0, help="seconds an answer may take")
    ap.add_argument("--keep", action="store_true", help="keep the data folder and the game's standard error")
    opt = ap.parse_args()
    if opt.binary is None:
        opt.binary = os.path.join(root, "web", "tests", "drive-bridge.mjs") if opt.web else os.path.join(root, "build-asan", "poptoy")
    memory = tab_rss_mb if opt.web else rss_mb
    if not os.access(opt.binary, os.X_OK):
        sys.exit(f"soak: no game at {opt.binary}; build it first (scripts/soak.sh builds the sanitizer one)")

    work = tempfile.mkdtemp(prefix="poptoy-soak-")
    data_dir = os.path.join(work, "data")
    stderr_path = os.path.join(work, "stderr.txt")
    rng = random.Random(opt.seed)
    problems = []
    samples = []
    commands = 0
    starts = 0
    start_time = time.monotonic()

    def note(kind, text):
        problems.append(f"{kind}: {text}")
        print(f"soak: {kind}: {text}", flush=True)

    def start(args):
        nonlocal starts
        starts += 1
        return Game(opt.binary, data_dir, args, stderr_path)

    sides_args = ["--scene", "Main", "--category", "4", "--model", "0"]
    game = start(sides_args if opt.sides else [])
    last_sample = last_restart = time.monotonic()
    sides_done = 0
    if opt.sides:
        game.run(b"prefs set remindLater int 1", opt.timeout)  # no rating prompt over the toy
        game.run(b"prefs set IsVibrationOn int 1", opt.timeout)  # every press pulses
    print(f"soak: {opt.binary}, data in {data_dir}, " +
          (f"{opt.sides} sides" if opt.sides else f"{opt.seconds:.0f} s at random, seed {opt.seed}"), flush=True)

    def sample(force=False):
        nonlocal last_sample
        now = time.monotonic()
        if force or now - last_sample >= opt.sample:
            last_sample = now
            mb = memory(game.proc.pid)
            if mb is not None:
                samples.append((now - start_time, commands, sides_done, mb))
                print(f"soak: {now - start_time:7.0f} s  {commands:8d} commands  {sides_done:6d} sides  "
                      f"start {starts:4d}  rss {mb:7.1f} MB", flush=True)

    sample(force=True)
    try:
        while True:
            now = time.monotonic()
            if opt.sides:
                if sides_done >= opt.sides:
                    break
                nodes = bubbles(game, opt.timeout)
                for node in nodes:
                    press(game, node, opt.timeout)
                answer = game.run(b"wait 2.2", opt.timeout)
                events = game.run(b"analytics", opt.timeout) or {}
                done = sum(1 for e in events.get("events", []) if "ModelCompleted" in e.get("id", ""))
                game.run(b"haptics", opt.timeout)
                game.run(b"sounds", opt.timeout)
                commands += 2 * len(nodes) + 5
                if not nodes or done == 0:
                    note("stuck", f"a round of {len(nodes)} presses completed no side")
                    if len(problems) > 5:
                        break
                sides_done += done
                if sides_done % 100 < done:
                    sample(force=True)
            else:
                if now - start_time >= opt.seconds:
                    break
                if now - last_restart >= opt.restart:
                    last_restart = now
                    code = game.close()
                    if code != 0:
                        note("exit", f"the game ended with {code} when asked to quit")
                    game = start([])
                answer = random_command(rng, game, opt.timeout)
                commands += 1
                sample()
            if answer is None:
                code = game.proc.wait()
                if code == 0:
                    print(f"soak: the game quit by itself after {game.sent[-3:]}; starting it again", flush=True)
                else:
                    note("crash", f"the game ended by itself with {code}; the last commands: {game.sent}")
                game.stderr_file.close()
                game = start([])
            elif "not_json" in answer:
                note("answer", f"not JSON: {answer['not_json']!r}")
    except TimeoutError as e:
        note("hang", f"no answer to {e} within {opt.timeout:.0f} s; the last commands: {game.sent}")
        game.proc.kill()
    sample(force=True)
    code = game.close()
    if code not in (0, None) and not any(p.startswith("hang") for p in problems):
        note("exit", f"the game ended with {code} when asked to quit")

    with open(stderr_path, "rb") as f:
        sanitizer_lines = [line.decode(errors="replace").rstrip() for line in f if SANITIZER.search(line.decode(errors="replace"))]
    for line in sanitizer_lines[:30]:
        note("sanitizer", line)

    elapsed = time.monotonic() - start_time
    print(f"soak: {elapsed:.0f} s, {commands} commands, {starts} starts, {sides_done} sides", flush=True)
    if samples:
        first, peak, last = samples[0][3], max(s[3] for s in samples), samples[-1][3]
        print(f"soak: resident memory {first:.1f} MB at start, {peak:.1f} MB at most, {last:.1f} MB at the end", flush=True)
    if problems:
        print(f"soak: {len(problems)} problems; the game's standard error is in {stderr_path}", flush=True)
        sys.exit(1)
    print("soak: clean", flush=True)
    if not opt.keep:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
