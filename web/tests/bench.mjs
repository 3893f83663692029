// The browser build's benchmark, each figure beside the same figure of a bare page built the same
// way that draws one textured quad (build-web/bench/quad.html), measured in the same run:
//   - the bytes a first visit downloads before the first drawn frame, and everything the
//     service worker keeps, gzipped as a static host would send them;
//   - the time from navigation to the first drawn frame ("Home" for the game), warm cache;
//   - the CPU of one frame of "Main" with the largest toy while a finger slides (input, update,
//     tweens, draw submission, timed inside the page), beside the native build's same figure
//     (bench_main_scene's offscreen slide, without the wait for the rasterizer), and the CPU of
//     an untouched "Main" beside a played one;
//     The untouched and played CPU is measured a second time at one device pixel per CSS pixel:
//     at three, SwiftShader draws a frame in about 100 ms, far below the idle rate, so the idle
//     rule (half the frames once only decorations move) cannot show there;
//   - the tab's resident memory (its renderer process; the GPU process, where SwiftShader draws,
//     apart);
//   - the frames of a player's page in the seconds after its first "Home" frame (the sound
//     opening, the music starting, the toys' package unpacked, the first touch): the longest
//     main-thread frame (an animation-frame callback: the game's frame) and the longest other
//     task, beside the steady frame of the same page seconds later (the median time between
//     animation frames), and the longest time between animation frames (which also holds the
//     GPU process's work).
//
//   node web/tests/bench.mjs [--runs N] [--start-only] [--only frames] [--native build/bench/bench_main_scene]
//   (--only frames: only the frames after the first, a minute instead of several)
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

import { Touch, launchPhoneBrowser, repo, serve, site } from "./harness.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const runs = Math.max(1, Number(option("--runs", 5)));
// Only the downloads and the navigations (the two pages' start), not the frames of "Main".
const startOnly = args.includes("--start-only");
const nativeBench = option("--native", path.join(repo, "build/bench/bench_main_scene"));
const only = option("--only", "");

const stats = (values) => {
  const v = [...values].sort((a, b) => a - b);
  if (!v.length) return { min: NaN, median: NaN, max: NaN, n: 0 };
  return { min: v[0], median: v[Math.floor(v.length / 2)], max: v[v.length - 1], n: v.length };
};
const fmt = (s, unit, digits = 2) =>
  `min ${s.min.toFixed(digits)} / median ${s.median.toFixed(digits)} / max ${s.max.toFixed(digits)} ${unit} (n=${s.n})`;
const mb = (bytes) => (bytes / 1e6).toFixed(2);

const gzipped = new Map();
function gzipSize(urlPath) {
  if (gzipped.has(urlPath)) return gzipped.get(urlPath);
  let file = path.join(site, decodeURIComponent(urlPath));
  if (urlPath.endsWith("/")) file = path.join(file, "index.html");
  let size = 0;
  try {
    size = zlib.gzipSync(fs.readFileSync(file), { level: 6 }).length;
  } catch {
    size = 0;
  }
  gzipped.set(urlPath, size);
  return size;
}

// The files a page fetched, and which of them were done by its first drawn frame.
async function firstVisit(context, url) {
  const page = context.pages()[0] || (await context.newPage());
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName("engine-first-frame").length > 0, null, {
    timeout: 180_000,
    polling: 50,
  });
  // Let the background downloads and the service worker's install finish.
  await page.waitForTimeout(4000);
  return page.evaluate(() => {
    const first = performance.getEntriesByName("engine-first-frame")[0].startTime;
    const nav = performance.getEntriesByType("navigation")[0];
    const files = [{ path: new URL(nav.name).pathname, end: nav.responseEnd }];
    for (const r of performance.getEntriesByType("resource")) files.push({ path: new URL(r.name).pathname, end: r.responseEnd });
    return { first, files };
  });
}

// Paths are the server's, whose root is the site folder.
function downloadFigures(visit) {
  let before = 0;
  let all = 0;
  const seen = new Set();
  for (const f of visit.files) {
    const rel = f.path.replace(/^\//, "") || "./";
    if (seen.has(rel)) continue;
    seen.add(rel);
    const size = gzipSize(rel === "./" ? "/" : rel);
    all += size;
    if (f.end <= visit.first) before += size;
  }
  return { before, all };
}

// Everything the service worker keeps, gzipped.
function keptBytes() {
  const text = fs.readFileSync(path.join(site, "sw.js"), "utf8");
  const files = JSON.parse(text.match(/const FILES = (\[.*?\]);/s)[1]);
  return files.reduce((sum, f) => sum + gzipSize(f === "./" ? "/" : f), 0);
}

// Navigations to the first drawn frame, warm, of each page in turns (each in its own browser),
// so that a busy moment of the machine falls on both alike.
async function navigationTimes(pages) {
  const times = pages.map(() => []);
  for (let i = 0; i < runs + 1; ++i) {
    for (const [k, { context, url }] of pages.entries()) {
      const page = context.pages()[0] || (await context.newPage());
      await page.goto(url);
      const t = await page.evaluate(
        () =>
          new Promise((resolve) => {
            const look = () => {
              const m = performance.getEntriesByName("engine-first-frame");
              if (m.length) resolve(m[0].startTime);
              else setTimeout(look, 20);
            };
            look();
          })
      );
      // The first load fills the caches; the rest are the warm ones.
      if (i > 0) times[k].push(t);
    }
  }
  return times;
}

// Resident memory of the browser's processes, from the DevTools protocol's process list: the
// tab is the largest renderer (the others are the browser's spares); the GPU process, where
// SwiftShader draws, is told apart.
async function residentMemory(browser) {
  const session = await browser.newBrowserCDPSession();
  const info = await session.send("SystemInfo.getProcessInfo");
  await session.detach();
  const rss = (pid) => {
    try {
      return Number((fs.readFileSync(`/proc/${pid}/status`, "utf8").match(/VmRSS:\s+(\d+)/) || [0, 0])[1]) / 1024;
    } catch {
      return 0;
    }
  };
  const renderers = info.processInfo.filter((p) => p.type === "renderer").map((p) => rss(p.id));
  const gpu = info.processInfo.filter((p) => p.type === "GPU").map((p) => rss(p.id));
  return { tab: Math.max(0, ...renderers), gpu: gpu.reduce((a, b) => a + b, 0) };
}

// Seconds of CPU the browser's renderers (the page: the game's code, its script, the compositor)
// and its GPU process (SwiftShader's drawing) have used so far.
async function processCpu(browser) {
  const session = await browser.newBrowserCDPSession();
  const info = await session.send("SystemInfo.getProcessInfo");
  await session.detach();
  const sum = (type) => info.processInfo.filter((p) => p.type === type).reduce((a, p) => a + p.cpuTime, 0);
  return { page: sum("renderer"), gpu: sum("GPU") };
}

// A finger sliding left and right across the middle of the screen for `seconds`; the frames'
// CPU times the page kept meanwhile.
async function slideFrames(page, seconds, slide) {
  await page.evaluate(() => (globalThis.engineFrameTimes = []));
  const touch = slide ? await Touch.on(page) : null;
  const t0 = Date.now();
  if (touch) await touch.send("touchStart", [{ x: 60, y: 420 }]);
  let i = 0;
  while (Date.now() - t0 < seconds * 1000) {
    if (touch) {
      const t = (i % 120) / 120;
      await touch.send("touchMove", [{ x: 60 + 270 * (0.5 - 0.5 * Math.cos(t * 2 * Math.PI)), y: 380 + 80 * (Math.floor(i / 120) % 2) }]);
    }
    ++i;
    await page.waitForTimeout(16);
  }
  if (touch) await touch.send("touchEnd", []);
  return page.evaluate(() => globalThis.engineFrameTimes.slice());
}

// The native build's figures, ms per frame: the offscreen slide's frame without the
// rasterizer's wait (input, update, tweens, draw submission), and the headless one (no drawing).
function nativeFrame(filter) {
  if (!fs.existsSync(nativeBench)) return null;
  try {
    const out = execFileSync(nativeBench, [`--benchmark_filter=${filter}`, "--benchmark_format=json"], {
      encoding: "utf8",
      stdio: ["ignore", "pipe", "ignore"],
      timeout: 300_000,
    });
    const runsOut = JSON.parse(out).benchmarks.filter((b) => b.run_type === "iteration");
    const ms = { ns: 1e-6, us: 1e-3, ms: 1 };
    return stats(runsOut.map((b) => b.real_time * (ms[b.time_unit] ?? 1)));
  } catch (e) {
    console.error(`bench: the native benchmark failed: ${e.message}`);
    return null;
  }
}

// The largest toy of the catalog, as the native benchmark picks it: the largest model file.
function largestToy() {
  const root = path.join(site, "assets/Prefabs");
  let best = { c: 0, m: 0, size: -1 };
  const fromBuild = fs.existsSync(root) ? root : path.join(repo, "build/assets/Prefabs");
  for (const c of fs.readdirSync(fromBuild)) {
    for (const f of fs.readdirSync(path.join(fromBuild, c))) {
      const size = fs.statSync(path.join(fromBuild, c, f)).size;
      if (size > best.size) best = { c: Number(c), m: Number(path.parse(f).name), size };
    }
  }
  return best;
}

// A player's page from its first frame on: every animation-frame callback's time on the page's
// thread, every long task (50 ms or more) and the times between animation frames; a touch
// 1.5 s in (the sound starts), then on until the steady frame is measured.
async function afterFirstFrame(game) {
  const { browser, context } = await launchPhoneBrowser();
  try {
    const page = await context.newPage();
    await page.addInitScript(() => {
      const kept = (globalThis.benchFrames = { frames: [], ticks: [], tasks: [] });
      const frame = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (callback) =>
        frame((t) => {
          const start = performance.now();
          callback(t);
          kept.frames.push([start, performance.now() - start]);
        });
      const tick = (t) => {
        kept.ticks.push(t);
        frame(tick);
      };
      frame(tick);
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) kept.tasks.push([e.startTime, e.duration]);
      }).observe({ type: "longtask", buffered: true });
    });
    await page.goto(game);
    await page.waitForFunction(() => performance.getEntriesByName("engine-first-frame").length > 0, null, {
      timeout: 180_000,
      polling: 50,
    });
    await page.waitForTimeout(1500);
    const touch = await Touch.on(page);
    await touch.send("touchStart", [{ x: 200, y: 60 }]);
    await touch.send("touchEnd", []);
    await page.waitForTimeout(9000);
    const r = await page.evaluate(() => ({
      first: performance.getEntriesByName("engine-first-frame")[0].startTime,
      ...globalThis.benchFrames,
    }));
    // The first frame's own callback and everything before it are the start, not frames after it.
    const firstEnd = Math.max(r.first, ...r.frames.filter(([s]) => s <= r.first).map(([s, d]) => s + d));
    const after = (list) => list.filter(([s]) => s > firstEnd);
    const frames = after(r.frames);
    const framesSet = new Set(frames.map(([s]) => s));
    const tasks = after(r.tasks).filter(([s]) => ![...framesSet].some((f) => Math.abs(f - s) < 1));
    const gaps = [];
    for (let i = 1; i < r.ticks.length; ++i) if (r.ticks[i - 1] >= firstEnd) gaps.push([r.ticks[i - 1] - r.first, r.ticks[i] - r.ticks[i - 1]]);
    const longest = (list) => list.reduce((m, x) => (x[1] > m[1] ? x : m), [0, 0]);
    const steady = stats(gaps.filter(([t]) => t > 7000).map(([, d]) => d));
    const [frameAt, frame] = longest(frames);
    const [taskAt, task] = longest(tasks);
    const [gapAt, gap] = longest(gaps);
    return { steady, frame, frameAt: frameAt - r.first, task, taskAt: taskAt - r.first, gap, gapAt };
  } finally {
    await browser.close();
  }
}

async function slideRun(game, toy, options) {
  const { browser, context } = await launchPhoneBrowser(options);
  try {
    const page = await context.newPage();
    await page.goto(`${game}?scene=Main&category=${toy.c}&model=${toy.m}`);
    await page.waitForFunction(() => (globalThis.engineFramesDrawn || 0) > 60, null, { timeout: 180_000 });
    await page.waitForTimeout(2000);
    await slideFrames(page, 1, true);
    const c0 = await processCpu(browser);
    const played = await slideFrames(page, 5, true);
    const c1 = await processCpu(browser);
    await page.waitForTimeout(4000);
    const c2 = await processCpu(browser);
    const untouched = await slideFrames(page, 5, false);
    const c3 = await processCpu(browser);
    const sum = (v) => v.reduce((a, b) => a + b, 0);
    return {
      toy,
      frame: stats(played),
      playedCpu: sum(played) / 5,
      untouchedCpu: sum(untouched) / 5,
      playedFrames: played.length,
      untouchedFrames: untouched.length,
      pagePlayed: (c1.page - c0.page) / 5,
      pageUntouched: (c3.page - c2.page) / 5,
      gpuPlayed: (c1.gpu - c0.gpu) / 5,
      gpuUntouched: (c3.gpu - c2.gpu) / 5,
      memory: await residentMemory(browser),
    };
  } finally {
    await browser.close();
  }
}

async function main() {
  if (!fs.existsSync(path.join(site, "index.html")) || !fs.existsSync(path.join(site, "bench/quad.html"))) {
    console.error(`bench: no browser build in ${site} (scripts/web-build.sh makes it)`);
    process.exit(1);
  }
  const server = await serve();
  const game = server.url;
  const quad = server.url + "bench/quad.html";
  const results = {};
  try {
    if (only === "frames") {
      reportFrames(await afterFirstFrame(game));
      return;
    }
    const pages = [];
    try {
      for (const [name, url] of [["game", game], ["quad", quad]]) {
        pages.push({ name, url, ...(await launchPhoneBrowser()) });
        const visit = await firstVisit(pages.at(-1).context, url);
        results[name] = { download: downloadFigures(visit) };
      }
      const times = await navigationTimes(pages);
      results.turnRatios = times[0].map((t, i) => t / times[1][i]);
      for (const [k, { name, browser }] of pages.entries()) {
        results[name].navigation = stats(times[k]);
        results[name].memory = await residentMemory(browser);
      }
    } finally {
      for (const { browser } of pages) await browser.close();
    }
    results.game.kept = keptBytes();
    if (startOnly) return report(results);
    results.after = await afterFirstFrame(game);

    // The play scene with the largest toy, straight from the page's address.
    const toy = largestToy();
    results.slide = await slideRun(game, toy, {});
    results.slideLow = await slideRun(game, toy, { deviceScaleFactor: 1 });
    results.native = nativeFrame("BM_MainSlideOffscreen/msaa:0/");
    results.nativeHeadless = nativeFrame("BM_MainSlideHeadless");

    report(results);
  } finally {
    await server.stop();
  }
}

function reportFrames(a) {
  console.log(`after the first frame, 10 s of a player's page: steady frame (time between animation frames, the last 3 s) ${fmt(a.steady, "ms", 1)}`);
  console.log(`  longest frame on the page's thread ${a.frame.toFixed(1)} ms at +${a.frameAt.toFixed(0)} ms (${(a.frame / a.steady.median).toFixed(2)}x the steady frame, bar 2); ${a.task ? `longest other task ${a.task.toFixed(0)} ms at +${a.taskAt.toFixed(0)} ms` : "no other task of 50 ms or more"}`);
  console.log(`  longest time between animation frames ${a.gap.toFixed(0)} ms at +${a.gapAt.toFixed(0)} ms (the GPU process's work included)`);
}

function report(r) {
  const g = r.game;
  const q = r.quad;
  console.log("== web (headless chromium as a 390x844 phone at 3x, SwiftShader WebGL 2)");
  console.log(`first visit before the first frame: game ${mb(g.download.before)} MB gzipped (bar 2.5), quad page ${mb(q.download.before)} MB`);
  console.log(`first visit, all it fetched in its first seconds: game ${mb(g.download.all)} MB, quad page ${mb(q.download.all)} MB`);
  console.log(`everything the service worker keeps: ${mb(g.kept)} MB gzipped (bar 5)`);
  console.log(`navigation to the first frame, warm: game ${fmt(g.navigation, "ms", 0)}`);
  console.log(`                                     quad ${fmt(q.navigation, "ms", 0)}`);
  console.log(`  ratio of medians ${(g.navigation.median / q.navigation.median).toFixed(2)} (bar 2); turn by turn ${fmt(stats(r.turnRatios), "", 2)}`);
  if (r.after) reportFrames(r.after);
  const s = r.slide;
  if (!s) return;
  console.log(`Main frame CPU while a finger slides (toy ${s.toy.c}/${s.toy.m}): ${fmt(s.frame, "ms", 3)}`);
  if (r.native) {
    console.log(`  native offscreen, same figure: ${fmt(r.native, "ms", 3)}; ratio of medians ${(s.frame.median / r.native.median).toFixed(2)} (bar 2)`);
  } else {
    console.log("  native figure: build/bench/bench_main_scene is not built (scripts/bench.sh builds it)");
  }
  if (r.nativeHeadless) console.log(`  native headless (no drawing): ${fmt(r.nativeHeadless, "ms", 3)}`);
  for (const [label, run] of [["at 3x", r.slide], ["at 1x", r.slideLow]]) {
    console.log(`Main ${label}: frames in 5 s played ${run.playedFrames}, untouched ${run.untouchedFrames}; game CPU per second played ${run.playedCpu.toFixed(1)} ms, untouched ${run.untouchedCpu.toFixed(1)} ms, ratio ${(run.untouchedCpu / run.playedCpu).toFixed(2)} (bar 0.5)`);
    console.log(`  the browser's own count, CPU seconds per second: page played ${run.pagePlayed.toFixed(2)}, untouched ${run.pageUntouched.toFixed(2)} (ratio ${(run.pageUntouched / run.pagePlayed).toFixed(2)}); GPU process played ${run.gpuPlayed.toFixed(2)}, untouched ${run.gpuUntouched.toFixed(2)}`);
  }
  const mem = (m) => `tab ${m.tab.toFixed(0)} MB (GPU process ${m.gpu.toFixed(0)} MB)`;
  console.log(`resident memory, game menu: ${mem(g.memory)}`);
  console.log(`resident memory, game playing the largest toy: ${mem(s.memory)}`);
  console.log(`resident memory, quad page: ${mem(q.memory)}`);
}

main().catch((e) => {
  console.error(`bench: ${e.stack || e}`);
  process.exit(1);
});
