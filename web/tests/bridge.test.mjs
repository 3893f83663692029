// The bridge that lets the binary's drive scripts play the page: one answer a line in order (a
// carriage return inside a line does not split it), "quit" ends it cleanly, a second start on the
// same data folder finds what the first stored, and arguments it does not know are refused.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";

import { freshProfile, repo, site } from "./harness.mjs";

const bridge = path.join(repo, "web/tests/drive-bridge.mjs");

// Runs the bridge with `args`, feeds it `input`; resolves with its exit code and output lines.
function run(args, input) {
  return new Promise((resolve, reject) => {
    const child = spawn(bridge, args, { stdio: ["pipe", "pipe", "pipe"] });
    let out = "";
    let err = "";
    child.stdout.on("data", (d) => (out += d));
    child.stderr.on("data", (d) => (err += d));
    child.on("error", reject);
    child.on("exit", (code) => resolve({ code, lines: out.split("\n").filter(Boolean).map((l) => JSON.parse(l)), err }));
    child.stdin.end(input);
  });
}

describe("the drive bridge", { timeout: 300_000 }, () => {
  test("answers line by line, ends at quit and keeps the saves of its data folder", async () => {
    assert.ok(fs.existsSync(`${site}/index.html`), `no browser build in ${site}: run scripts/web-build.sh`);
    const data = freshProfile("bridge-data");
    try {
      const first = await run(["--headless", "--drive", "--data-dir", data], "prefs set coinsValue int 321\nscene\rtime\n\nquit\nscene\n");
      assert.equal(first.code, 0, first.err);
      assert.equal(first.lines.length, 4, JSON.stringify(first.lines));
      assert.equal(first.lines[0].value, 321);
      assert.equal(first.lines[1].ok, true);
      assert.equal(first.lines[2].ok, false, "a blank line is answered too");
      assert.deepEqual(first.lines[3], { ok: true });

      const second = await run(["--drive", "--data-dir", data], "prefs get coinsValue\n");
      assert.equal(second.code, 0, second.err);
      assert.equal(second.lines[0].value, 321, "the second start found the first one's write");

      const wrong = await run(["--drive", "--frames", "3"], "");
      assert.equal(wrong.code, 2);
      assert.match(wrong.err, /unknown argument "--frames"/);
    } finally {
      fs.rmSync(data, { recursive: true, force: true });
    }
  });
});
