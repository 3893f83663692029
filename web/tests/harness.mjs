// What the browser tests and the benchmark share: the build served by web/serve.py, Debian's
// chromium driven by playwright-core as a phone, touches through the DevTools protocol, and the
// page's automation function.
//
//   const server = await serve();                       // build-web/ on a free port
//   const phone = await launchPhone(profileDir);        // 390x844 at 3x, touch
//   const page = await openGame(phone, server.url + "?drive");
//   const touch = await Touch.on(page);
//   await touch.tap(page, await screenOf(page, "Canvas/homePanel/Play"));
//   const answer = await drive(page, "scene");          // {"ok":true,"scene":"Gallery"}
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { chromium } from "playwright-core";

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const site = process.env.POPTOY_WEB_SITE || path.join(repo, "build-web");
export const phoneSize = { width: 390, height: 844 };
export const phoneScale = 3;

// Debian's chromium; POPTOY_CHROMIUM names another.
export const chromiumPath = process.env.POPTOY_CHROMIUM || "/usr/bin/chromium";

// The flags keep the browser off the network (no updates, no sync, no field trials) and on
// SwiftShader's WebGL 2, which is what it picks on a machine without a GPU anyway.
const browserArgs = [
  "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader",
  "--ignore-gpu-blocklist",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--disable-quic",
  "--disable-default-apps",
  "--no-first-run",
  "--no-default-browser-check",
  "--autoplay-policy=user-gesture-required",
];

// Starts web/serve.py on the site folder; resolves once it prints its address.
export function serve(folder = site, extraArgs = []) {
  return new Promise((resolve, reject) => {
    const child = spawn("python3", [path.join(repo, "web/serve.py"), folder, ...extraArgs], {
      stdio: ["ignore", "pipe", "pipe"],
    });
    let out = "";
    let err = "";
    child.stderr.on("data", (d) => (err += d));
    child.stdout.on("data", (d) => {
      out += d;
      const m = out.match(/serving .* at (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (m) {
        resolve({
          url: m[1],
          stop: () =>
            new Promise((done) => {
              if (child.exitCode !== null || child.signalCode !== null) return done();
              child.once("exit", () => done());
              child.kill("SIGTERM");
            }),
        });
      }
    });
    child.once("exit", (code) => reject(new Error(`serve.py ended with ${code}: ${err.trim()}`)));
  });
}

// A fresh browser profile folder (IndexedDB, the service worker and its cache live there).
export function freshProfile(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `poptoy-${name}-`));
}

// The phone: portrait 390x844 CSS pixels at a device scale factor of 3, touch.
const phone = {
  viewport: phoneSize,
  screen: phoneSize,
  deviceScaleFactor: phoneScale,
  isMobile: true,
  hasTouch: true,
  serviceWorkers: "allow",
};

// The browser as a phone, with a profile kept in `profileDir` over reloads and relaunches.
export async function launchPhone(profileDir, options = {}) {
  return chromium.launchPersistentContext(profileDir, {
    executablePath: chromiumPath,
    headless: true,
    args: browserArgs,
    ...phone,
    ...options,
  });
}

// The same phone in a browser of its own without a kept profile, for the benchmark: its
// DevTools session tells each process of the browser (resident memory by process).
export async function launchPhoneBrowser(options = {}) {
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: browserArgs });
  const context = await browser.newContext({ ...phone, ...options });
  return { browser, context };
}

// The page's console and errors, kept for a failure's message.
export function watchConsole(page) {
  const lines = [];
  page.on("console", (m) => lines.push(`${m.type()}: ${m.text()}`));
  page.on("pageerror", (e) => lines.push(`pageerror: ${e.message}`));
  return lines;
}

// Opens the game and waits until its automation function answers (the first scene is loaded).
export async function openGame(context, url, { timeout = 120_000 } = {}) {
  const page = context.pages()[0] || (await context.newPage());
  const log = watchConsole(page);
  page.poptoyLog = log;
  await page.goto(url);
  await waitForDrive(page, timeout);
  return page;
}

export async function waitForDrive(page, timeout = 120_000) {
  try {
    await page.waitForFunction(() => typeof globalThis.poptoyDrive === "function", null, { timeout, polling: 100 });
  } catch (e) {
    throw new Error(`the game never offered its drive:\n${(page.poptoyLog || []).slice(-30).join("\n")}`);
  }
}

// One drive command; the parsed answer.
export async function drive(page, line) {
  const text = await page.evaluate((l) => globalThis.poptoyDrive(l), line);
  try {
    return JSON.parse(text);
  } catch (e) {
    throw new Error(`"${line}" answered something that is not JSON: ${text}`);
  }
}

// Like drive(), but a refused command fails the test with its error.
export async function ok(page, line) {
  const a = await drive(page, line);
  if (!a.ok) throw new Error(`"${line}" failed: ${a.error}`);
  return a;
}

// Waits until what the game wrote is in the browser's storage: the page copies its data folder to
// IndexedDB between frames, and a drive command runs its frames all in one go.
export async function settle(page) {
  await page.evaluate(
    () =>
      new Promise((resolve) => {
        if (!Module.poptoySync || Module.poptoyStorage !== "kept") return resolve();
        const previous = Module.poptoyOnSaved;
        const timer = setTimeout(resolve, 5000);
        Module.poptoyOnSaved = () => {
          Module.poptoyOnSaved = previous;
          clearTimeout(timer);
          resolve();
        };
        Module.poptoySync();
      })
  );
}

// Window pixels (what the drive reports) to the page's CSS pixels (what touches take).
export async function toPage(page, [x, y]) {
  const c = await page.evaluate(() => {
    const canvas = document.querySelector("canvas");
    const r = canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, sx: canvas.width / r.width, sy: canvas.height / r.height };
  });
  return { x: c.left + x / c.sx, y: c.top + y / c.sy };
}

// The CSS-pixel point a tap on the object would press; fails when it is not on screen.
export async function screenOf(page, objectPath) {
  const o = (await ok(page, `find ${objectPath}`)).object;
  if (!o.screen || o.onscreen === false) throw new Error(`${objectPath} is not on screen: ${JSON.stringify(o)}`);
  return toPage(page, o.screen);
}

// Real touches through the DevTools protocol: they reach the page as touch events, as a finger's
// would. In automation the game's frames run only when the drive runs them, so each touch is
// followed by one frame that takes it in.
export class Touch {
  constructor(cdp) {
    this.cdp = cdp;
  }
  static async on(page) {
    return new Touch(await page.context().newCDPSession(page));
  }
  async send(type, points) {
    await this.cdp.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: points.map((p) => ({ x: p.x, y: p.y, radiusX: 4, radiusY: 4, force: 1, id: 0 })),
    });
  }
  async down(page, p) {
    await this.send("touchStart", [p]);
    await ok(page, "step");
  }
  async move(page, p) {
    await this.send("touchMove", [p]);
    await ok(page, "step");
  }
  async up(page) {
    await this.send("touchEnd", []);
    await ok(page, "step");
  }
  async tap(page, p) {
    await this.down(page, p);
    await this.up(page);
  }
}

// A screenshot kept as test output, at the phone's size.
export const shotsDir = process.env.POPTOY_WEB_SHOTS || path.join(site, "screenshots");
export async function shot(page, name) {
  fs.mkdirSync(shotsDir, { recursive: true });
  const file = path.join(shotsDir, `${name}.png`);
  await page.screenshot({ path: file });
  return file;
}
