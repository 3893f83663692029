// The page's storage: what the game writes into its data folder is in IndexedDB once the frame
// that wrote it returns, so a browser restart finds it; storage the browser refuses (a private
// window) or that is full leaves the game playing from memory, with one notice on screen.
import assert from "node:assert/strict";
import fs from "node:fs";
import { after, before, describe, test } from "node:test";

import { freshProfile, launchPhone, serve, site, watchConsole } from "./harness.mjs";

const dataFolder = "/data/Wendlemoor/Poptoy";

// A player's page (no automation), once the loader has gone and the menu is drawn.
async function openPlayer(phone, url) {
  const page = phone.pages()[0] || (await phone.newPage());
  page.poptoyLog = watchConsole(page);
  await page.goto(url);
  try {
    await page.waitForFunction(() => document.getElementById("loader").classList.contains("gone"), null,
                               { timeout: 120_000, polling: 100 });
  } catch (e) {
    throw new Error(`the menu never came:\n${page.poptoyLog.slice(-30).join("\n")}`);
  }
  return page;
}

// Writes a file through the game's own file system, as the store's writes go.
function writeInData(page, name, text) {
  return page.evaluate(([file, t]) => Module.FS.writeFile(file, t), [`${dataFolder}/${name}`, text]);
}

function readInData(page, name) {
  return page.evaluate((file) => {
    try {
      return Module.FS.readFile(file, { encoding: "utf8" });
    } catch (e) {
      return null;
    }
  }, `${dataFolder}/${name}`);
}

const notices = (page) => page.evaluate(() => document.querySelectorAll("#poptoy-notice").length);

describe("the page's storage", { timeout: 600_000 }, () => {
  let server;
  before(async () => {
    assert.ok(fs.existsSync(`${site}/index.html`), `no browser build in ${site}: run scripts/web-build.sh`);
    server = await serve();
  });
  after(async () => server?.stop());

  test("a write the game made is there after a browser restart", async () => {
    const profile = freshProfile("storage");
    try {
      let phone = await launchPhone(profile);
      let page = await openPlayer(phone, server.url);
      assert.equal(await page.evaluate(() => Module.poptoyStorage), "kept");
      // The copy to IndexedDB starts as soon as the writing code has returned; the write is kept
      // once a copy made after it completes.
      await writeInData(page, "probe.txt", "answered");
      assert.equal(await page.evaluate(() => new Promise((resolve) => Module.poptoySync(resolve))), true);
      await phone.close();

      phone = await launchPhone(profile);
      page = await openPlayer(phone, server.url);
      assert.equal(await readInData(page, "probe.txt"), "answered");
      assert.ok(page.poptoyLog.some((l) => /prefs: opened .*prefs\.db/.test(l)), "the store opened on the kept folder");
      assert.equal(await notices(page), 0);
      await phone.close();
    } finally {
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });

  // What breaks, and when: IndexedDB refused from the start (a private window), or every save
  // failing once the game runs (a full quota).
  const cases = [
    ["refused", () => { IDBFactory.prototype.open = () => { throw new DOMException("refused", "SecurityError"); }; }],
    ["full", () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        if (globalThis.Module && Module.calledRun) throw new DOMException("no room", "QuotaExceededError");
        return put.apply(this, args);
      };
    }],
  ];
  for (const [name, breakStorage] of cases) {
    test(`storage ${name}: the game plays on from memory and says once that progress will not be kept`, async () => {
      const profile = freshProfile(`storage-${name}`);
      const phone = await launchPhone(profile);
      try {
        await phone.addInitScript(breakStorage);
        const page = await openPlayer(phone, server.url);
        // Two writes: the second failure tells nobody again.
        await writeInData(page, "one.txt", "1");
        await page.waitForFunction(() => Module.poptoyStorage === "memory", null, { timeout: 10_000 });
        await writeInData(page, "two.txt", "2");
        await page.waitForTimeout(500);
        assert.equal(await notices(page), 1);
        assert.match(await page.textContent("#poptoy-notice"), /Progress will not be kept/);
        assert.equal(await readInData(page, "two.txt"), "2", "the game's files are still there in memory");
        const frames = await page.evaluate(() => new Promise((resolve) => {
          const start = Module.engineFrames;
          setTimeout(() => resolve(Module.engineFrames - start), 1000);
        }));
        assert.ok(frames > 0, "the frames go on");
        assert.ok(!page.poptoyLog.some((l) => l.startsWith("pageerror")), page.poptoyLog.join("\n"));
      } finally {
        await phone.close();
        fs.rmSync(profile, { recursive: true, force: true });
      }
    });
  }
});
