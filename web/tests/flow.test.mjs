// The game in a real browser as a phone: played by touch from the menu to a finished side of a
// toy and back, its coins kept over a reload, and a reload with the server gone still playing
// from the service worker's copies. Touches go through the DevTools protocol as a finger's
// would; the drive only runs frames and reports what is on screen. The screenshots stay in
// build-web/screenshots/.
import assert from "node:assert/strict";
import fs from "node:fs";
import { after, before, describe, test } from "node:test";

import { Touch, drive, freshProfile, launchPhone, ok, openGame, screenOf, serve, settle, shot, site, waitForDrive } from "./harness.mjs";

const rows = "Canvas/backgroundPanel/simpleDemo/scroller/Content/";

// The bubbles of the side in play that are on screen.
async function sideBubbles(page) {
  const tree = (await ok(page, "tree Model 3")).tree[0];
  const out = [];
  for (const group of tree.children) {
    for (const b of group.children) {
      const bubble = b.components.includes("Pop") || b.components.includes("PopRotate");
      if (bubble && b.screen) out.push(b);
    }
  }
  return out;
}

// The coins the wallet shows, and the stored value behind them (absent until the first change).
async function coins(page) {
  const shown = Number((await ok(page, "find coinText")).object.text);
  const stored = (await ok(page, "prefs get coinsValue")).value;
  if (stored !== null) assert.equal(shown, stored, "the wallet shows what is stored");
  return shown;
}

// Runs frames until the scene is `name` (a scene loads over a few frames behind its overlay).
async function until(page, what, check, seconds = 10) {
  for (let i = 0; i < seconds * 10; ++i) {
    if (await check()) return;
    await ok(page, "wait 0.1");
  }
  assert.fail(`${what} did not happen in ${seconds} s of game time`);
}
const inScene = (page, name) => until(page, `the scene ${name}`, async () => (await ok(page, "scene")).scene === name);

describe("the game as a phone", { timeout: 600_000 }, () => {
  let server;
  let phone;
  let page;
  let touch;
  let profile;

  before(async () => {
    assert.ok(fs.existsSync(`${site}/index.html`), `no browser build in ${site}: run scripts/web-build.sh`);
    server = await serve();
    profile = freshProfile("flow");
    phone = await launchPhone(profile);
    page = await openGame(phone, `${server.url}?drive`);
    touch = await Touch.on(page);
  });

  after(async () => {
    await phone?.close();
    await server?.stop();
    if (profile) fs.rmSync(profile, { recursive: true, force: true });
  });

  test("opens on the menu, at the phone's size, in automation's empty storage", async () => {
    await ok(page, "step 2");
    assert.equal((await ok(page, "scene")).scene, "Home");
    assert.equal(await coins(page), 200, "a fresh store: the starting coins");
    assert.equal((await ok(page, "prefs get coinsValue")).kind, "absent");
    const size = await page.evaluate(() => {
      const c = document.querySelector("canvas");
      return [c.width, c.height, c.getBoundingClientRect().width, c.getBoundingClientRect().height];
    });
    assert.deepEqual(size, [390 * 3, 844 * 3, 390, 844], "the canvas fills the screen at the device's pixel ratio");
    // The loading screen fades out over the first frames: the menu's picture is taken once it has gone.
    await page.waitForFunction(() => {
      const loader = document.getElementById("loader");
      return !loader || (loader.classList.contains("gone") && getComputedStyle(loader).opacity === "0");
    }, null, { timeout: 30_000 });
    await shot(page, "menu");
  });

  test("the coin shop opens and closes by touch", async () => {
    await touch.tap(page, await screenOf(page, "Coin/CoinBar/CoinAddBtn"));
    await ok(page, "wait 0.5");
    assert.equal((await ok(page, "find Coin/shopPanel")).object.active, true);
    await shot(page, "coin-shop");
    await touch.tap(page, await screenOf(page, "Coin/shopPanel/Body/HideShopPanel"));
    await ok(page, "wait 0.5");
    assert.equal((await ok(page, "find Coin/shopPanel")).object.active, false);
  });

  test("PLAY, a box and a toy by touch; every bubble of its side pressed; praise and five coins", async () => {
    const before = await coins(page);
    await touch.tap(page, await screenOf(page, "Canvas/homePanel/Play"));
    await inScene(page, "Gallery");
    await ok(page, "wait 0.5");
    await shot(page, "gallery");
    await touch.tap(page, await screenOf(page, `${rows}2/5`));
    await ok(page, "wait 0.5");
    assert.equal((await ok(page, "find Canvas/title")).object.text, "Simple Dimple");
    await touch.tap(page, await screenOf(page, `${rows}0/0`));
    await inScene(page, "Main");
    // The banner comes in and the swatches move clear of it: the toy as the player sees it.
    await ok(page, "wait 1.6");
    await shot(page, "toy");

    const side = await sideBubbles(page);
    assert.ok(side.length >= 2, `a toy with bubbles on screen: ${side.length}`);
    for (const b of side) {
      const at = await screenOf(page, b.path);
      await touch.down(page, at);
      await touch.up(page);
    }
    await ok(page, "wait 0.6");
    assert.equal((await ok(page, "find Canvas/Appreciation/Image")).object.active, true, "the praise shows");
    await shot(page, "toy-praise");
    await ok(page, "wait 1.6");
    assert.equal(await coins(page), before + 5, "five coins for the side");
    assert.equal((await ok(page, "find coinText")).object.text, String(before + 5));

    await touch.tap(page, await screenOf(page, "Back"));
    await inScene(page, "Gallery");
  });

  test("a reload keeps the coins", async () => {
    const kept = await coins(page);
    await settle(page);
    // Automation's storage starts empty unless the page is asked to keep it.
    await page.goto(`${server.url}?drive&keep`);
    await waitForDrive(page);
    await ok(page, "step 2");
    assert.equal((await ok(page, "scene")).scene, "Home");
    assert.equal(await coins(page), kept);
  });

  test("with the server gone, a reload still plays from the service worker", async () => {
    const controlled = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      for (let i = 0; i < 100 && !navigator.serviceWorker.controller; ++i) await new Promise((r) => setTimeout(r, 100));
      return !!navigator.serviceWorker.controller;
    });
    assert.ok(controlled, "the service worker serves the page");
    const kept = await coins(page);
    await server.stop();
    await page.reload();
    await waitForDrive(page);
    await ok(page, "step 2");
    assert.equal((await ok(page, "scene")).scene, "Home");
    assert.equal(await coins(page), kept);
    await touch.tap(page, await screenOf(page, "Canvas/homePanel/Play"));
    await inScene(page, "Gallery");
    await touch.tap(page, await screenOf(page, `${rows}2/5`));
    await ok(page, "wait 0.5");
    await touch.tap(page, await screenOf(page, `${rows}0/0`));
    await inScene(page, "Main");
    await ok(page, "wait 1.6");
    const side = await sideBubbles(page);
    assert.ok(side.length >= 2, "the toy is there offline");
    await touch.tap(page, await screenOf(page, side[0].path));
    await ok(page, "wait 0.6");
    const pressed = (await sideBubbles(page)).filter((b) => (b.blend ?? 0) > 50).length;
    assert.equal(pressed, 1, "a press offline presses a bubble");
  });
});

// The page's own services as the game uses them: its share sheet's "Save picture" is a download
// and "Copy link" the clipboard; a press with vibration on buzzes the phone.
describe("the browser's services", { timeout: 300_000 }, () => {
  test("the picture downloads, the link reaches the clipboard, a press vibrates", async () => {
    const server = await serve();
    const profile = freshProfile("services");
    const phone = await launchPhone(profile, { acceptDownloads: true, permissions: ["clipboard-read", "clipboard-write"] });
    try {
      const page = await openGame(phone, `${server.url}?drive`);
      const touch = await Touch.on(page);
      await ok(page, "step 2");
      const share = async () => {
        await touch.tap(page, await screenOf(page, "shareUs"));
        await ok(page, "wait 1");
      };

      await share();
      const sheets = (await ok(page, "shares")).shares;
      assert.equal(sheets.length, 1);
      assert.ok(sheets[0].targets.includes("save-picture") && sheets[0].targets.includes("copy-link"), sheets[0].targets);
      const download = page.waitForEvent("download");
      await ok(page, "share reply shared save-picture");
      const file = await download;
      assert.equal(file.suggestedFilename(), "screenshot.png");
      const bytes = fs.readFileSync(await file.path());
      assert.deepEqual([...bytes.subarray(1, 4)], [0x50, 0x4e, 0x47], "a PNG picture");
      assert.ok(bytes.length > 10_000, `the menu's picture, not an empty one: ${bytes.length} bytes`);

      await share();
      await ok(page, "share reply shared copy-link");
      await ok(page, "step");
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      assert.match(copied, /^https:\/\/\S+com\.wendlemoor\.poptoy$/);

      await ok(page, "prefs set IsVibrationOn int 1");
      await settle(page);
      await page.goto(`${server.url}?drive&keep&scene=Main&category=2&model=0`);
      await waitForDrive(page);
      // The toys come in the background package: the scene waits for it behind its overlay.
      await until(page, "the toy on the table", async () => (await drive(page, "find Model")).ok, 60);
      await ok(page, "wait 1.6");
      await ok(page, "haptics");
      const [bubble] = await sideBubbles(page);
      await touch.tap(page, await screenOf(page, bubble.path));
      const pulses = (await ok(page, "haptics")).pulses;
      assert.equal(pulses.length, 1, JSON.stringify(pulses));
      assert.equal(pulses[0].vibrated, true, "the browser took the vibration");
    } finally {
      await phone.close();
      await server.stop();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });
});

// A touch on a player's page, which runs its own frames: the finger stays down for a few of them.
async function press(page, touch, at) {
  await touch.send("touchStart", [at]);
  await page.waitForTimeout(120);
  await touch.send("touchEnd", []);
}

describe("a player's page", { timeout: 300_000 }, () => {
  test("has no automation and plays on its own frame loop", async () => {
    const server = await serve();
    const profile = freshProfile("player");
    const phone = await launchPhone(profile);
    try {
      const page = phone.pages()[0] || (await phone.newPage());
      await page.goto(server.url);
      // The loader goes once the first frame of the menu is drawn.
      await page.waitForFunction(() => globalThis.engineFramesDrawn > 2, null, { timeout: 120_000 });
      assert.equal(await page.evaluate(() => typeof globalThis.poptoyDrive), "undefined");
      assert.equal(await drive(page, "scene").catch(() => "refused"), "refused");
    } finally {
      await phone.close();
      await server.stop();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });

  // Where automation would find them, a player's page opens links in a new tab and shares
  // through the browser's own sheet. Headless chromium on Linux has no sheet for files: a
  // stand-in takes its place, keeps what it was handed and answers as a player who shared.
  test("a store link opens in a new tab and a share goes to the browser's sheet with the picture and the text", async () => {
    const server = await serve();
    const profile = freshProfile("tabs");
    const phone = await launchPhone(profile);
    // Nothing leaves the machine: another site's page is a stand-in too.
    await phone.route(/^https?:\/\/(?!127\.0\.0\.1)/, (route) => route.fulfill({ contentType: "text/html", body: "<p>elsewhere</p>" }));
    try {
      // The buttons' places, from automation's page of the same size once the banner is in.
      const probe = await openGame(phone, `${server.url}?drive`);
      await ok(probe, "wait 2");
      const rate = await screenOf(probe, "rateUs");
      const shareUs = await screenOf(probe, "shareUs");

      await phone.addInitScript(() => {
        globalThis.poptoyShared = [];
        navigator.canShare = (data) => !!data && (!data.files || data.files.every((f) => f instanceof File));
        navigator.share = async (data) => {
          const files = [];
          for (const f of data.files || []) files.push({ name: f.name, type: f.type, bytes: [...new Uint8Array(await f.arrayBuffer())] });
          globalThis.poptoyShared.push({ title: data.title, text: data.text, files });
        };
      });
      const page = probe;
      const log = page.poptoyLog;
      await page.goto(server.url);
      await page.waitForFunction(() => globalThis.engineFramesDrawn > 2, null, { timeout: 120_000 }).catch((e) => {
        throw new Error(`${e.message}\n${log.slice(-30).join("\n")}`);
      });
      await page.waitForTimeout(2500);
      const touch = await Touch.on(page);

      const tab = phone.waitForEvent("page", { timeout: 20_000 });
      await press(page, touch, rate);
      const store = await tab;
      await store.waitForLoadState();
      assert.match(store.url(), /^https:\/\/\S+details\?id=com\.wendlemoor\.poptoy$/);
      assert.equal(await store.evaluate(() => window.opener), null, "the store's tab cannot reach back into the game");
      assert.equal(page.url(), server.url, "the game stays where it was");
      await store.close();

      await press(page, touch, shareUs);
      await page.waitForFunction(() => globalThis.poptoyShared.length > 0, null, { timeout: 20_000 });
      const [shared] = await page.evaluate(() => globalThis.poptoyShared);
      assert.match(shared.text, /\S+com\.wendlemoor\.poptoy/, "the text carries the store link");
      assert.equal(shared.files.length, 1);
      const [picture] = shared.files;
      assert.equal(picture.type, "image/png");
      assert.match(picture.name, /\.png$/);
      assert.deepEqual(picture.bytes.slice(1, 4), [0x50, 0x4e, 0x47], "a PNG picture");
      assert.ok(picture.bytes.length > 10_000, `the menu's picture, not an empty one: ${picture.bytes.length} bytes`);
      assert.ok(log.some((l) => /share: the device's own sheet is open/.test(l)), "the browser's sheet, not the game's");
      const heard = () => log.some((l) => /share: shared through the device's sheet/.test(l));
      for (let i = 0; i < 50 && !heard(); ++i) await page.waitForTimeout(100);
      assert.ok(heard(), "the game hears that it was shared");
    } finally {
      await phone.close();
      await server.stop();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });
});
