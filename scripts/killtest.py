#!/usr/bin/env python3
"""Kills the game in the middle of every player action that saves several values, and checks
after each kill that the store is sound and that the action was saved whole or not at all.

    scripts/killtest.py --kills 1000             # the full campaign (a few minutes)
    scripts/killtest.py --kills 30 --seed 7      # a short one, as scripts/test.sh runs it

Each action (the wheel's prize, the daily gift, a calendar day, an unlock for coins, an invite,
the install offer) is first run undisturbed on a fresh data folder at a fixed wall clock: the
stored values before and after it, the keys it changes and the commits it makes. Then:

- before every commit of the action: the store's fault switch (`prefs abort-before-commit N`)
  ends the game, as a kill would, right before its Nth commit from the action's start;
- at random moments: SIGKILL at a random time while the action's commands run, up to a little
  past the time the undisturbed run took;

and after each: SQLite's integrity check on the store file, a restart of the game on the same
folder, and the action's invariant: the keys it changes read all as before or all as after. A
stream of single answered writes is killed at random moments too; each answered write must be
there after the restart. The figures go to standard output; the exit status is 1 on any fault.
"""

import argparse
import json
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import threading
import time

import game_drive

CLOCK = "2027-01-01T12:00:00"
LIST = "Canvas/backgroundPanel/simpleDemo/scroller"


class Game:
    """The binary under --drive --headless on a data folder; one answer per command."""

    def __init__(self, binary, data_dir):
        self.proc = subprocess.Popen([binary, "--headless", "--drive", "--data-dir", data_dir],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    def run(self, command):
        """The answer as a dict, or None when the game has ended."""
        try:
            self.proc.stdin.write((command + "\n").encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            return None
        line = self.proc.stdout.readline()
        return json.loads(line) if line else None

    def send(self, commands):
        """Commands whose answers are left unread (the game may end while it runs them)."""
        try:
            self.proc.stdin.write("".join(c + "\n" for c in commands).encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            pass

    def dump(self):
        answer = self.run("prefs dump")
        return {e["key"]: e["value"] for e in answer["prefs"]}

    def end(self):
        game_drive.ask_to_quit(self.proc)
        self.proc.stdout.close()
        return self.proc.wait(timeout=60)


def cell_path(game, name):
    tree = game.run(f"tree {LIST}/Content 3")
    for row in tree["tree"][0]["children"]:
        for cell in row["children"]:
            if cell["active"] and cell["tag"] == "Untagged" and cell["name"] == name:
                return cell["path"]
    raise RuntimeError(f"no gallery cell {name} in sight")


def to_unlock(game):
    for c in ["tap Play", "wait 2.5"]:
        game.run(c)
    game.run("tap " + cell_path(game, "0"))
    game.run("wait 0.5")
    game.run("tap " + cell_path(game, "2"))
    game.run("wait 0.5")


def steps(*commands):
    return lambda game: [game.run(c) for c in commands]


# name, what brings a fresh game to the moment before the action, the action's commands
ACTIONS = [
    ("wheel", steps("tap spinWheelPanelBtn", "wait 0.5", "tap spinWheelBtn", "wait 4"), ["wait 6"]),
    ("daily gift", steps("tap dailyRewardBtn", "wait 0.5"), ["tap ClaimDailyReward"]),
    ("calendar", steps("tap ShowCalendarPanel", "wait 0.5"), ["tap Day1"]),
    ("unlock", to_unlock, ["tap unlockByCoinBtn"]),
    ("invite", steps("apps set com.whatsapp", "tap CoinAddBtn", "wait 0.4", "tap inviteBtn", "wait 0.2"),
     ["share reply shared com.whatsapp"]),
    ("install offer", steps("apps set com.wendlemoor.pebblestack", "tap CoinAddBtn", "wait 0.4"), ["tap claimBtn"]),
]


class Campaign:
    def __init__(self, binary, root):
        self.binary = binary
        self.root = root
        self.faults = []
        self.kills = 0

    def folder(self):
        path = os.path.join(self.root, "data")
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)
        return path

    def fresh(self, before):
        data = self.folder()
        game = Game(self.binary, data)
        game.run("clock set " + CLOCK)
        game.run("step")
        before(game)
        return game, data

    def fault(self, what):
        self.faults.append(what)
        print("FAULT:", what, flush=True)

    def check_store(self, data, label):
        """Integrity of the file as the kill left it; then what a restart reads."""
        path = os.path.join(data, "prefs.db")
        if os.path.exists(path):
            db = sqlite3.connect(path)
            verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
            db.close()
            if verdict != "ok":
                self.fault(f"{label}: integrity check says {verdict}")
        game = Game(self.binary, data)
        found = game.dump()
        game.end()
        return found

    def reference(self, before, commands):
        game, _ = self.fresh(before)
        was = game.dump()
        commits = game.run("prefs commits")["commits"]
        start = time.monotonic()
        for c in commands:
            game.run(c)
        took = time.monotonic() - start
        now = game.dump()
        commits = game.run("prefs commits")["commits"] - commits
        game.end()
        changed = sorted(k for k in set(was) | set(now) if was.get(k) != now.get(k))
        return was, now, changed, commits, took

    def judge(self, label, found, was, now, changed):
        def same(want):
            return all(found.get(k) == want.get(k) for k in changed)
        if not (same(was) or same(now)):
            self.fault(f"{label}: part of the action was saved: "
                       + json.dumps({k: [was.get(k), found.get(k), now.get(k)] for k in changed}))

    def before_each_commit(self, name, before, commands, ref):
        was, now, changed, commits, _ = ref
        for n in range(1, commits + 1):
            game, data = self.fresh(before)
            game.run(f"prefs abort-before-commit {n}")
            game.send(commands)
            game.end()
            self.kills += 1
            self.judge(f"{name}, before commit {n} of {commits}", self.check_store(data, name), was, now, changed)

    def at_random(self, name, before, commands, ref, rng):
        was, now, changed, _, took = ref
        game, data = self.fresh(before)
        delay = rng.uniform(0.0, took * 1.5 + 0.002)
        timer = threading.Timer(delay, lambda: game.proc.send_signal(signal.SIGKILL))
        timer.start()
        game.send(commands + ["step 30"])
        # The game waits for more lines: the kill ends it, during the action or after it.
        game.proc.wait(timeout=60)
        timer.join()
        self.kills += 1
        self.judge(f"{name}, killed after {delay * 1000:.1f} ms", self.check_store(data, name), was, now, changed)

    def writes_at_random(self, rng):
        """Single writes, each answered, with a kill at a random moment: none answered is lost."""
        data = self.folder()
        game = Game(self.binary, data)
        answered = {}
        stop_at = time.monotonic() + rng.uniform(0.0, 0.05)
        n = 0
        while time.monotonic() < stop_at:
            key = f"k{n % 7}"
            answer = game.run(f"prefs set {key} int {n}")
            if answer and answer.get("ok"):
                answered[key] = n
            n += 1
        game.send([f"prefs set k{i % 7} int {n + i}" for i in range(50)])
        game.proc.send_signal(signal.SIGKILL)
        game.proc.wait()
        self.kills += 1
        found = self.check_store(data, "writes")
        for key, value in answered.items():
            # Later writes, sent but not answered, may have landed too.
            if not (isinstance(found.get(key), int) and found[key] >= value):
                self.fault(f"writes: {key} was answered as {value}, reads {found.get(key)} after the kill")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default="build/poptoy")
    parser.add_argument("--kills", type=int, default=1000, help="kills in all (at least one round of every commit)")
    args, rng, root = game_drive.start_campaign(parser, "killtest")
    campaign = Campaign(args.binary, root)
    try:
        refs = {}
        for name, before, commands in ACTIONS:
            refs[name] = campaign.reference(before, commands)
            was, now, changed, commits, took = refs[name]
            if len(changed) < 2:
                campaign.fault(f"{name}: the undisturbed action changed {changed}, not several values")
            print(f"{name}: changes {', '.join(changed)} in {commits} commit(s), {took * 1000:.1f} ms", flush=True)
        for name, before, commands in ACTIONS:
            campaign.before_each_commit(name, before, commands, refs[name])
        by_commit = campaign.kills
        random_kills = 0
        while campaign.kills < args.kills:
            if rng.random() < 0.15:
                campaign.writes_at_random(rng)
            else:
                name, before, commands = rng.choice(ACTIONS)
                campaign.at_random(name, before, commands, refs[name], rng)
            random_kills += 1
        print(f"killtest: {campaign.kills} kills ({by_commit} before each commit of every action, "
              f"{random_kills} at random moments), {len(campaign.faults)} faults", flush=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    sys.exit(1 if campaign.faults else 0)


if __name__ == "__main__":
    main()
