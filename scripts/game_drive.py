"""What the campaign scripts (adtest.py, killtest.py, soak.py) share: a campaign's start from its
options, and the game asked to quit over its drive connection."""

import os
import random
import sys
import tempfile


def start_campaign(parser, name):
    """Adds --seed to the parser and reads the options; exits with a message naming `name` when
    there is no game at --binary. Gives the options, random numbers from the seed and a fresh
    scratch folder (poptoy-NAME-...)."""
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"{name}: no game at {args.binary} (build it first)")
    return args, random.Random(args.seed), tempfile.mkdtemp(prefix=f"poptoy-{name}-")


def ask_to_quit(proc):
    """Sends "quit" and closes the game's input; a game that is already gone is left as it is."""
    try:
        proc.stdin.write(b"quit\n")
        proc.stdin.close()
    except (BrokenPipeError, OSError):
        pass
