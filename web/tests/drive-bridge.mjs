#!/usr/bin/env node
// The browser build behind the drive's standard input and output, for the scripts that drive the
// game's binary (scripts/soak.py, adtest.py, killtest.py): it takes the binary's arguments, serves
// build-web/, opens the page under ?drive in headless chromium as a phone, and answers each line
// of its standard input with the page's poptoyDrive(line), one line of JSON on standard output.
// The page's console goes to standard error.
//
//   web/tests/drive-bridge.mjs --headless --drive --data-dir DIR [--scene S --category C --model M]
//   scripts/soak.py --web --seconds 120       (the same as --binary web/tests/drive-bridge.mjs)
//
// The data folder holds the browser's profile (the page keeps its saves in IndexedDB there, by
// the page's address, so the port is kept there too): a start on a folder that has one keeps
// what the last run stored (?drive&keep), as the binary does on its data folder. Without
// --data-dir the storage is a fresh one, removed at the end.
// "quit" is answered and then the bridge ends with status 0; the page crashing, or the game's
// code failing in a command, ends it with status 1.
import fs from "node:fs";
import path from "node:path";

import { freshProfile, launchPhone, serve, settle, site } from "./harness.mjs";

function usage(message) {
  process.stderr.write(`drive-bridge: ${message}\n` +
    "usage: drive-bridge.mjs --drive [--headless] [--data-dir DIR] [--scene S] [--category C] [--model M]\n");
  process.exit(2);
}

function parse(argv) {
  const options = { query: [] };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === "--drive") {
      options.drive = true;
    } else if (a === "--headless") {
      // The page always draws (headless chromium, SwiftShader); accepted as the binary's.
    } else if (["--data-dir", "--scene", "--category", "--model"].includes(a)) {
      if (i + 1 >= argv.length || argv[i + 1].startsWith("--")) usage(`${a} needs a value`);
      const value = argv[++i];
      if (a === "--data-dir") options.dataDir = value;
      else options.query.push([a.slice(2), value]);
    } else {
      usage(`unknown argument "${a}"`);
    }
  }
  if (!options.drive) usage("the bridge only drives: give --drive");
  return options;
}

// The lines of the input as the binary reads them: split at newlines only (a carriage return
// inside a line is part of it), each taken as UTF-8.
async function* inputLines(input) {
  let rest = Buffer.alloc(0);
  for await (const chunk of input) {
    rest = Buffer.concat([rest, chunk]);
    let at;
    while ((at = rest.indexOf(0x0a)) >= 0) {
      yield rest.subarray(0, at).toString("utf8");
      rest = rest.subarray(at + 1);
    }
  }
  if (rest.length) yield rest.toString("utf8");
}

async function main() {
  const options = parse(process.argv.slice(2));
  if (!fs.existsSync(path.join(site, "index.html"))) {
    process.stderr.write(`drive-bridge: no browser build in ${site} (scripts/web-build.sh makes it)\n`);
    process.exit(2);
  }
  let profile;
  let keep = false;
  let portFile = null;
  let port = [];
  if (options.dataDir) {
    profile = path.join(options.dataDir, "browser-profile");
    portFile = path.join(options.dataDir, "browser-port");
    keep = fs.existsSync(profile) && fs.existsSync(portFile);
    fs.mkdirSync(profile, { recursive: true });
    if (keep) port = ["--port", fs.readFileSync(portFile, "utf8").trim()];
  } else {
    profile = freshProfile("bridge");
  }
  const server = await serve(site, port).catch((e) => {
    process.stderr.write(`drive-bridge: cannot serve the page: ${e.message}\n`);
    process.exit(2);
  });
  if (portFile && !keep) fs.writeFileSync(portFile, new URL(server.url).port + "\n");
  const phone = await launchPhone(profile);
  let code = 0;
  let page = null;
  const end = async () => {
    // What the game stored goes to IndexedDB before the browser closes, as a binary's writes
    // are on disk when it ends.
    if (page && code === 0) await settle(page).catch(() => {});
    await phone.close().catch(() => {});
    await server.stop();
    if (!options.dataDir) fs.rmSync(profile, { recursive: true, force: true });
    process.exit(code);
  };
  // Stopped from outside (the scripts stop a game that hangs): the server and the browser go too.
  for (const signal of ["SIGTERM", "SIGINT", "SIGHUP"]) {
    process.once(signal, () => {
      code = 1;
      page = null;
      end();
    });
  }
  try {
    page = phone.pages()[0] || (await phone.newPage());
    page.on("console", (m) => process.stderr.write(`page: ${m.text()}\n`));
    page.on("pageerror", (e) => process.stderr.write(`page error: ${e.message}\n`));
    let crashed = false;
    page.on("crash", () => {
      crashed = true;
      process.stderr.write("drive-bridge: the page crashed\n");
    });
    const query = new URLSearchParams(options.query);
    await page.goto(`${server.url}?drive${keep ? "&keep" : ""}${options.query.length ? "&" + query : ""}`);
    await page.waitForFunction(() => typeof globalThis.poptoyDrive === "function", null, { timeout: 180_000, polling: 50 });

    for await (const line of inputLines(process.stdin)) {
      if (crashed) {
        code = 1;
        break;
      }
      let answer;
      try {
        answer = await page.evaluate((l) => globalThis.poptoyDrive(l), line);
      } catch (e) {
        process.stderr.write(`drive-bridge: the game failed on "${line}": ${e.message}\n`);
        code = 1;
        break;
      }
      if (!process.stdout.write(answer + "\n")) await new Promise((r) => process.stdout.once("drain", r));
      if (line.trim() === "quit") break;
    }
  } catch (e) {
    process.stderr.write(`drive-bridge: ${e.message}\n`);
    code = 1;
  }
  await end();
}

main();
