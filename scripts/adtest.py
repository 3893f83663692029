#!/usr/bin/env python3
"""Seeded random ad settings and actions against the coin shop's rewarded video, by default under
the sanitizer build, checking that every finished video pays its 20 coins once and a closed one
nothing, and that the sanitizers say nothing.

    scripts/adtest.py --actions 5000                      # the full campaign, build-asan/poptoy
    scripts/adtest.py --actions 100 --binary build/poptoy # a short one

The actions: the network's fill on or off, its load latency, later shows failing or not, the
shop opened and its video offer tapped, the video on screen finished or closed, the back key,
time passing, and now and then a restart on the same data folder. After each action the stored
balance must be what the finished videos paid, once each (a video ended by `ads finish`, or
played to its end; one closed before its end pays nothing); `ads finish` and `ads close` must answer an error
when no video is on screen. The figures go to standard output; the exit status is 1 on any fault.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys

import game_drive

SANITIZER = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|SUMMARY: \w+Sanitizer")


class Game:
    def __init__(self, binary, data_dir, stderr_path):
        env = dict(os.environ)
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
        self.err = open(stderr_path, "ab")
        self.proc = subprocess.Popen([binary, "--headless", "--drive", "--data-dir", data_dir],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.err, env=env)

    def run(self, command):
        self.proc.stdin.write((command + "\n").encode())
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            raise RuntimeError(f"the game ended at \"{command}\"")
        return json.loads(line)

    def end(self):
        self.proc.stdin.write(b"quit\n")
        self.proc.stdin.close()
        code = self.proc.wait(timeout=120)
        self.err.close()
        return code


def coins(game):
    answer = game.run("prefs get coinsValue")
    return answer["value"] if answer["kind"] == "int" else 200


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default="build-asan/poptoy")
    parser.add_argument("--actions", type=int, default=5000)
    args, rng, root = game_drive.start_campaign(parser, "adtest")
    data = os.path.join(root, "data")
    os.makedirs(data)
    stderr_path = os.path.join(root, "stderr.txt")
    faults = []
    counts = {"finished": 0, "closed": 0, "shown": 0, "refused": 0, "restarts": 0}

    def fault(what):
        faults.append(what)
        print("FAULT:", what, flush=True)

    game = Game(args.binary, data, stderr_path)
    game.run("step")
    expected = coins(game)
    credited = True  # whether the video on screen has paid (none is on screen yet)
    try:
        for n in range(args.actions):
            roll = rng.random()
            status = game.run("ads status")
            on_screen = status["rewarded"]["state"] == "showing"
            if roll < 0.10:
                game.run("ads fill " + rng.choice(["on", "on", "off"]))
            elif roll < 0.18:
                game.run("ads delay " + rng.choice(["0", "0.1", "0.5", "1", "3"]))
            elif roll < 0.24:
                game.run("ads fail-show " + rng.choice(["off", "off", "on"]))
            elif roll < 0.50:
                if not game.run("find shopPanel")["object"]["visible"]:
                    game.run("tap CoinAddBtn")
                    game.run("wait 0.4")
                tapped = game.run("tap WatchAd")
                game.run("step 2")
                if not on_screen and game.run("ads status")["rewarded"]["state"] == "showing":
                    counts["shown"] += 1
                    credited = False
                elif tapped["ok"]:
                    counts["refused"] += 1
            elif roll < 0.80:
                # The video on screen ends: watched to its end (it pays) or closed (it does not).
                # `ads finish` ends the video earning its reward (unless it played to its end and
                # earned it already); `ads close` ends it with whatever it earned.
                verb = "finish" if roll < 0.66 else "close"
                answer = game.run("ads " + verb)
                if answer["ok"] != on_screen:
                    fault(f"action {n}: ads {verb} answered {answer} with a video {'' if on_screen else 'not '}on screen")
                if answer["ok"]:
                    if verb == "finish" and not credited:
                        expected += 20
                        credited = True
                    counts["finished" if credited else "closed"] += 1
            elif roll < 0.86:
                game.run("key back")
            elif roll < 0.98:
                game.run(f"wait {rng.choice([0.1, 0.5, 1, 2, 4])}")
            else:
                code = game.end()
                if code != 0:
                    fault(f"action {n}: the game ended with status {code}")
                game = Game(args.binary, data, stderr_path)
                game.run("step")
                counts["restarts"] += 1
            game.run("step 3")
            # A video that plays to its end earns its reward then, once.
            if game.run("ads status")["rewarded"]["state"] == "showing" and not credited:
                status_text = game.run("find AdCanvas/FullScreen/Status").get("object", {}).get("text", "")
                if status_text.endswith("Reward earned!"):
                    expected += 20
                    credited = True
            now = coins(game)
            if now != expected:
                fault(f"action {n}: {now} coins stored, the finished videos make it {expected}")
                expected = now
        code = game.end()
        if code != 0:
            fault(f"the game ended with status {code}")
        with open(stderr_path, errors="replace") as f:
            for line in f:
                if SANITIZER.search(line):
                    fault("sanitizer: " + line.strip())
                    break
        print(f"adtest: {args.actions} actions, {counts['shown']} videos shown, {counts['finished']} finished "
              f"(paid once each), {counts['closed']} closed (paid nothing), {counts['refused']} taps with no video, "
              f"{counts['restarts']} restarts; {len(faults)} faults", flush=True)
    finally:
        if faults:
            print(f"adtest: the game's log is kept in {stderr_path}")
        else:
            shutil.rmtree(root, ignore_errors=True)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
