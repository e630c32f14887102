// The browser build's figures: what a first visit transfers (each file gzip -9'd, as a static host serves
// it), navigation to the first frame in headless Chromium beside the native window's cold start under
// xvfb-run, the frames of a bot round of all three fridges in the page, and the tab's memory.
//
//   node bench/web_bench.mjs [--json PATH] [--runs N]     (N fresh starts each side, 7 by default)
//
// COOLFIX_PAGE_DIR, COOLFIX_NATIVE, COOLFIX_CONTENT and COOLFIX_CHROMIUM name the inputs, as for the tests.
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import {
  CONTENT, NATIVE, PAGE_DIR, copyPage, launchBrowser, serve, sleep, tempDir, traceLines, waitPhase,
} from '../tests/web/support.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const RUNS = Number(option('--runs', 7));
const JSON_PATH = option('--json', null);
const VIEW = { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 };
const MiB = 1024 * 1024;

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s.length % 2 ? s[s.length >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };
const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
const spread = (v) => ({ median: median(v), min: Math.min(...v), max: Math.max(...v), runs: v });
const ms = (x) => `${x.toFixed(1)} ms`;

function transfer() {
  const files = readdirSync(PAGE_DIR).filter((f) => statSync(join(PAGE_DIR, f)).isFile()).sort().map((name) => {
    const bytes = readFileSync(join(PAGE_DIR, name));
    return { name, bytes: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
  });
  const total = files.reduce((t, f) => ({ bytes: t.bytes + f.bytes, gzip: t.gzip + f.gzip }), { bytes: 0, gzip: 0 });
  return { files, totalMiB: total.gzip / MiB, rawMiB: total.bytes / MiB };
}

async function firstFrames(browser, url) {
  const took = [], started = [];
  for (let i = 0; i < RUNS; i++) {
    const ctx = await browser.newContext(VIEW);
    const page = await ctx.newPage();
    await page.goto(`${url}?autostart=1`);
    await page.waitForFunction(() => window.coolfix && window.coolfix.firstFrameAt !== null, null, { timeout: 60000, polling: 50 });
    const t = await page.evaluate(() => ({ first: window.coolfix.firstFrameAt, started: window.coolfix.startedAt }));
    took.push(t.first);
    started.push(t.started);
    await ctx.close();
  }
  return { firstFrame: spread(took), gameStarted: spread(started) };
}

// The window's FIRST_FRAME (the wall clock once the first frame is out) less the moment the program was
// exec'd, with a fresh data dir each time: xvfb-run's own start is not counted.
let windowPid = null;
process.on('exit', () => { if (windowPid) try { process.kill(windowPid, 'SIGKILL'); } catch { /* gone */ } });

async function nativeColdStart() {
  const took = [];
  for (let i = 0; i < RUNS; i++) {
    const data = tempDir('bench-native');
    const child = spawn('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', 'sh', '-c',
      'echo "EXEC $(date +%s%N) $$"; exec "$0" "$@"', NATIVE, '--stats', '--content', CONTENT, '--data-dir', data],
    { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    const seen = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no FIRST_FRAME from the window: ${out}`)), 30000);
      child.stdout.on('data', (d) => {
        out += d;
        const exec = out.match(/EXEC (\d+) (\d+)/), first = out.match(/FIRST_FRAME (\d+)/);
        if (exec && first) { clearTimeout(timer); resolve({ at: BigInt(exec[1]), pid: Number(exec[2]), first: BigInt(first[1]) }); }
      });
      child.stderr.resume();
    });
    windowPid = seen.pid;
    took.push(Number(seen.first - seen.at) / 1e6);
    const gone = new Promise((r) => child.once('exit', r));
    process.kill(seen.pid, 'SIGTERM');
    const timer = setTimeout(() => { try { process.kill(seen.pid, 'SIGKILL'); } catch { /* gone already */ } }, 5000);
    await gone;
    clearTimeout(timer);
    windowPid = null;
    rmSync(data, { recursive: true, force: true });
  }
  return spread(took);
}

// --- the tab's renderer: a descendant of the Chromium this script started, the one that works while the game runs.
function processes() {
  const all = [];
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = readFileSync(`/proc/${d}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      all.push({ pid: Number(d), ppid: Number(fields[1]), cpu: Number(fields[11]) + Number(fields[12]),
        cmdline: readFileSync(`/proc/${d}/cmdline`, 'utf8') });
    } catch { /* gone meanwhile */ }
  }
  return all;
}

function renderers() {
  const all = processes(), ours = new Set([process.pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of all) if (!ours.has(p.pid) && ours.has(p.ppid)) { ours.add(p.pid); grew = true; }
  }
  return all.filter((p) => ours.has(p.pid) && p.cmdline.includes('--type=renderer'));
}

function residentMiB(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const kib = (key) => Number((status.match(new RegExp(`${key}:\\s+(\\d+) kB`)) || [0, 0])[1]);
  return { rss: kib('VmRSS') / 1024, hwm: kib('VmHWM') / 1024 };
}

async function busiestRenderer(during) {
  const before = new Map(renderers().map((p) => [p.pid, p.cpu]));
  await during();
  const after = renderers().map((p) => ({ pid: p.pid, used: p.cpu - (before.get(p.pid) || 0) }));
  after.sort((a, b) => b.used - a.used);
  if (!after.length) throw new Error('no renderer process of ours in /proc');
  return after[0].pid;
}

// Chromium's own figures: the JS heap by the DevTools protocol, the game's wasm memory by the page itself.
async function chromiumMemory(page, cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  const metric = (name) => (metrics.find((m) => m.name === name) || { value: 0 }).value / MiB;
  const wasm = await page.evaluate(() => (typeof wasmMemory !== 'undefined' ? wasmMemory.buffer.byteLength : 0));
  return { jsHeapUsed: metric('JSHeapUsedSize'), jsHeapTotal: metric('JSHeapTotalSize'), wasmMemory: wasm / MiB };
}

async function atTheMenu(browser, url) {
  const ctx = await browser.newContext(VIEW);
  const page = await ctx.newPage();
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Performance.enable');
  const pid = await busiestRenderer(async () => {
    await page.goto(`${url}?autostart=1&ads=none`);
    await waitPhase(page, 'running', 60000);
    // The splash takes six seconds of real time; the menu is up after it.
    await sleep(7500);
  });
  const result = { pid, ...residentMiB(pid), chromium: await chromiumMemory(page, cdp) };
  await ctx.close();
  return result;
}

// All three fridges by the bot: the frames' main-thread times and the renderer's memory, sampled meanwhile.
async function round(browser, url) {
  const ctx = await browser.newContext(VIEW);
  const page = await ctx.newPage();
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Performance.enable');
  // Every renderer of ours is sampled, since which one is the tab's is known only by its work afterwards.
  const peaks = new Map();
  const sampler = setInterval(() => {
    for (const p of renderers()) try { peaks.set(p.pid, Math.max(peaks.get(p.pid) || 0, residentMiB(p.pid).rss)); } catch { /* gone */ }
  }, 100);
  const began = Date.now();
  const pid = await busiestRenderer(async () => {
    await page.goto(`${url}?autostart=1&touch=1&script=/content/playbooks/round_all.txt`);
    await page.waitForFunction(() => window.coolfix.phase === 'over', null, { timeout: 600000, polling: 'raf' });
  });
  const wall = (Date.now() - began) / 1000;
  clearInterval(sampler);
  const peakRss = peaks.get(pid) || 0;
  const memory = residentMiB(pid);
  const { frameMs, trace, code } = await page.evaluate(() => ({ frameMs: window.coolfix.frameMs, trace: window.coolfix.trace(), code: window.coolfix.exitCode }));
  const chromium = await chromiumMemory(page, cdp);
  await ctx.close();
  return { code, wall, frameMs, scenes: traceLines(trace, 'scene'), memory: { pid, peakRss: Math.max(peakRss, memory.rss), hwm: memory.hwm, chromium } };
}

// A scene line names the frame its change was asked in and the scene's first frame is the next; the first
// scene's is frame 0 itself.
function frameFigures({ frameMs, scenes }) {
  const firstOf = (s) => (s.frame === 0 ? 0 : s.frame + 1);
  const firsts = new Set(scenes.map(firstOf).filter((i) => i < frameMs.length));
  const stats = (v) => { const s = [...v].sort((a, b) => a - b); return { frames: s.length, p50: percentile(s, 0.5), p99: percentile(s, 0.99), max: s.at(-1) }; };
  const steady = frameMs.filter((_, i) => !firsts.has(i)), first = [...firsts].map((i) => frameMs[i]);
  // Which scenes' first frames are loads: their median by scene.
  const byScene = {};
  for (const s of scenes) if (firstOf(s) < frameMs.length) (byScene[s.name] ||= []).push(frameMs[firstOf(s)]);
  const firstByScene = Object.entries(byScene).map(([scene, v]) => ({ scene, visits: v.length, median: median(v) }))
    .sort((a, b) => b.median - a.median);
  // Where the slowest steady frames fell: the scene and how far into it.
  const place = (i) => { const scene = [...scenes].reverse().find((x) => x.frame < i); return { frame: i, ms: frameMs[i], scene: scene.name, framesIn: i - scene.frame }; };
  const slowest = frameMs.map((v, i) => [v, i]).filter(([, i]) => !firsts.has(i)).sort((a, b) => b[0] - a[0]).slice(0, 5).map(([, i]) => place(i));
  return { all: stats(frameMs), steady: stats(steady), sceneFirst: stats(first), firstByScene, slowestSteady: slowest };
}

async function main() {
  const dir = tempDir('web-bench');
  const pageDir = await copyPage(dir);
  const server = await serve(pageDir);
  const browser = await launchBrowser();
  try {
    const sizes = transfer();
    const page = await firstFrames(browser, server.url);
    const native = await nativeColdStart();
    const menu = await atTheMenu(browser, server.url);
    const bot = await round(browser, server.url);
    if (bot.code !== 0) throw new Error(`round_all.txt ended with exit ${bot.code}`);
    const frames = frameFigures(bot);
    const report = { page: PAGE_DIR, native: NATIVE, chromium: browser.version(), runs: RUNS, transfer: sizes,
      firstFrame: { page: page.firstFrame, pageGameStarted: page.gameStarted, nativeWindow: native },
      roundFrames: { script: '/content/playbooks/round_all.txt', wallSeconds: bot.wall, ...frames },
      memory: { menu, round: bot.memory } };

    const w = (s, n) => String(s).padEnd(n);
    console.log(`Coolfix in the browser (${PAGE_DIR}; Chromium ${report.chromium})\n`);
    console.log('First visit, each file gzip -9\'d as a static host serves it:');
    for (const f of sizes.files) console.log(`  ${w(f.name, 16)} ${(f.bytes / MiB).toFixed(3).padStart(8)} MiB -> ${(f.gzip / MiB).toFixed(3).padStart(8)} MiB`);
    console.log(`  ${w('total', 16)} ${sizes.rawMiB.toFixed(3).padStart(8)} MiB -> ${sizes.totalMiB.toFixed(3).padStart(8)} MiB\n`);
    console.log(`  ${w(`To the first frame, ${RUNS} fresh starts:`, 52)} ${'median'.padStart(9)} ${'min'.padStart(9)} ${'max'.padStart(9)}`);
    const row = (name, s) => console.log(`  ${w(name, 52)} ${ms(s.median).padStart(9)} ${ms(s.min).padStart(9)} ${ms(s.max).padStart(9)}`);
    row('page: navigation to first frame (autostart)', page.firstFrame);
    row('page: navigation to the game\'s start', page.gameStarted);
    row('native window under xvfb-run: exec to FIRST_FRAME', native);
    console.log(`\nFrames of round_all.txt in the page (touch=1, unthrottled; ${bot.wall.toFixed(1)} s of wall time), main-thread ms:`);
    console.log(`  ${w('', 52)} ${'frames'.padStart(7)} ${'p50'.padStart(7)} ${'p99'.padStart(7)} ${'max'.padStart(7)}`);
    const frow = (name, s) => console.log(`  ${w(name, 52)} ${String(s.frames).padStart(7)} ${s.p50.toFixed(2).padStart(7)} ${s.p99.toFixed(2).padStart(7)} ${s.max.toFixed(2).padStart(7)}`);
    frow('every frame', frames.all);
    frow('steady: each scene\'s first frame left out', frames.steady);
    frow('each scene\'s first frame', frames.sceneFirst);
    console.log(`  first frames by scene, median ms: ${frames.firstByScene.map((f) => `${f.scene} ${f.median.toFixed(1)}${f.visits > 1 ? ` (x${f.visits})` : ''}`).join(', ')}`);
    const loads = frames.firstByScene.filter((f) => f.median > frames.steady.p99).map((f) => f.scene);
    console.log(`  so the first frames of ${loads.join(' and ') || 'no scene'} are loads (over the steady p99); every first frame is left`);
    console.log(`  out of the steady figures all the same, ${frames.sceneFirst.frames} of ${frames.all.frames}.`);
    console.log(`  the slowest steady frames: ${frames.slowestSteady.map((f) => `${f.ms.toFixed(1)} ms ${f.framesIn} frames into ${f.scene}`).join(', ')}`);
    console.log(`\n  ${w('Memory of the tab, MiB:', 52)} ${'RSS'.padStart(9)} ${'HWM'.padStart(7)} ${'JS heap used/total'.padStart(19)} ${'wasm memory'.padStart(12)}`);
    const mrow = (name, rss, hwm, c) => console.log(`  ${w(name, 52)} ${rss.toFixed(1).padStart(9)} ${hwm.toFixed(1).padStart(7)} ${`${c.jsHeapUsed.toFixed(1)} / ${c.jsHeapTotal.toFixed(1)}`.padStart(19)} ${c.wasmMemory.toFixed(1).padStart(12)}`);
    mrow('at the main menu', menu.rss, menu.hwm, menu.chromium);
    mrow('round_all.txt: peak RSS sampled, HWM at its end', bot.memory.peakRss, bot.memory.hwm, bot.memory.chromium);
    console.log('  RSS and HWM are the renderer process\'s (/proc/PID/status VmRSS, VmHWM); JS heap is Chromium\'s');
    console.log('  (DevTools Performance.getMetrics), wasm memory the game\'s linear memory as the page sees it.');
    if (JSON_PATH) writeFileSync(JSON_PATH, `${JSON.stringify(report, null, 1)}\n`);
  } finally {
    await browser.close();
    await server.stop();
    rmSync(dir, { recursive: true, force: true });
  }
}

await main();
