// The static server and the service worker's file list, on a small site made here: the types a
// browser needs (WebAssembly compiles while it downloads only as application/wasm), no header a
// page would come to rely on, and a list that names every page file and no build-system file.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { repo, serve } from "./harness.mjs";

function makeSite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "poptoy-site-"));
  const files = {
    "index.html": "<!doctype html><title>t</title>",
    "poptoy.js": "console.log(1)",
    "poptoy.wasm": "\0asm",
    "poptoy.data": "data",
    "manifest.webmanifest": "{}",
    "icons/poptoy-192.png": "png",
    "assets/Prefabs/0/0.glb": "glb",
    "CMakeFiles/x.dir/a.js": "not served",
    "build.ninja": "rule",
    "CMakeCache.txt": "cache",
    "compile_commands.json": "[]",
    "bench/quad.html": "bench page",
  };
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.writeFileSync(path.join(dir, name), text);
  }
  return dir;
}

function precache(dir) {
  execFileSync("python3", [path.join(repo, "web/precache.py"), "--template", path.join(repo, "web/sw.js"),
                           "--site", dir, "--skip", "bench"]);
  const text = fs.readFileSync(path.join(dir, "sw.js"), "utf8");
  return {
    version: JSON.parse(text.match(/const VERSION = (".*?");/)[1]),
    files: JSON.parse(text.match(/const FILES = (\[.*?\]);/s)[1]),
  };
}

describe("serving the build", () => {
  let site;
  let server;
  before(async () => {
    site = makeSite();
    server = await serve(site);
  });
  after(async () => {
    await server.stop();
    fs.rmSync(site, { recursive: true, force: true });
  });

  test("each file goes out with the type its extension calls for", async () => {
    const cases = [
      ["", "text/html; charset=utf-8"],
      ["poptoy.wasm", "application/wasm"],
      ["poptoy.js", "text/javascript; charset=utf-8"],
      ["poptoy.data", "application/octet-stream"],
      ["manifest.webmanifest", "application/manifest+json"],
      ["icons/poptoy-192.png", "image/png"],
      ["assets/Prefabs/0/0.glb", "model/gltf-binary"],
    ];
    for (const [name, type] of cases) {
      const r = await fetch(server.url + name);
      assert.equal(r.status, 200, name);
      assert.equal(r.headers.get("content-type"), type, name);
      assert.equal(r.headers.get("cross-origin-embedder-policy"), null, "no isolation headers");
      await r.arrayBuffer();
    }
    assert.equal((await fetch(server.url + "missing.js")).status, 404);
  });

  test("a folder without a page is refused with a message, and so is a taken port", async () => {
    assert.throws(() => execFileSync("python3", [path.join(repo, "web/serve.py"), os.tmpdir()], { stdio: "pipe" }),
                  (e) => /has no index.html/.test(e.stderr.toString()));
    const port = new URL(server.url).port;
    assert.throws(() => execFileSync("python3", [path.join(repo, "web/serve.py"), site, "--port", port], { stdio: "pipe" }),
                  (e) => /cannot listen on 127.0.0.1:\d+/.test(e.stderr.toString()));
  });
});

describe("the service worker's list", () => {
  test("names every page file and no build-system or skipped one; its version follows the contents", () => {
    const site = makeSite();
    try {
      const first = precache(site);
      assert.deepEqual(first.files.sort(), ["./", "assets/Prefabs/0/0.glb", "icons/poptoy-192.png", "index.html",
                                            "manifest.webmanifest", "poptoy.data", "poptoy.js", "poptoy.wasm"].sort());
      assert.equal(precache(site).version, first.version, "the same files, the same version");
      const listed = execFileSync("python3", [path.join(repo, "web/precache.py"), "--list", path.join(site, "sw.js")],
                                  { encoding: "utf8" });
      assert.deepEqual(listed.trim().split("\n").sort(), first.files.filter((f) => f !== "./").sort(), "--list tells the same files");
      fs.writeFileSync(path.join(site, "poptoy.data"), "other data");
      assert.notEqual(precache(site).version, first.version, "changed contents, a new version");
    } finally {
      fs.rmSync(site, { recursive: true, force: true });
    }
  });
});
