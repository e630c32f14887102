// The page played in headless Chromium (the system's, /usr/bin/chromium): the bot's round through touch, a
// real finger on the cover and the menu, its pictures against the native program's, saves across a reload,
// the collector's batches, one tab at a time, and no error in any console.
//
//   node tests/web/page_test.mjs [TEXT...]     (only the checks whose names hold one of the texts)
//
// COOLFIX_PAGE_DIR (build-web/page), COOLFIX_NATIVE (build/coolfix), COOLFIX_CONTENT (content) and
// COOLFIX_CHROMIUM name the inputs. Exit 0 when every check passed, 1 otherwise; the pictures of a failed
// comparison are left in the run's folder, which is kept and named then.
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  CONTENT, NATIVE, PAGE_DIR, ROOT, comparePictures, copyPage, decodePng, differencePicture, encodePng,
  launchBrowser, placeScript, runNative, runNativeWindow, serve, sleep, startCollector, tempDir, traceLines, waitPhase,
} from './support.mjs';

const VIEW = { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 };
const FINAL_SCENE = JSON.parse(readFileSync(join(CONTENT, 'scenes', 'final.json'), 'utf8')).name;
const playbook = (name) => readFileSync(join(CONTENT, 'playbooks', name), 'utf8');
const driverScript = (name) => readFileSync(join(ROOT, 'tests', 'driver', name), 'utf8');

// The page draws as the native window does, so a frame of one script may differ by rounding and no more.
const SAME_FRAME = { mean: 0.5, share: 0.001, levels: 8, reach: 1 };
// A page plays on after its script: how many frames it may be past the end when taken, moving or still.
const FRAMES_ON = 60, STILL_FRAMES = 10;

const MENU_SCRIPT = 'wait 6.1\nexpect scene MainMenu\n';
const SELECTION_SCRIPT = 'wait 6.1\ntap Play\nwait 5\nexpect scene Selection\n';
const TO_POWER_CHECK = `${SELECTION_SCRIPT}tap FridgeButton1\nwait 5\nexpect scene 3\nframes 1\n`;
// Plugged in, not yet switched on: the sparks that follow are random, so no two runs draw them alike.
const POWER_CHECK_SCRIPT = `${TO_POWER_CHECK}tap wire\nwait 1.05\nexpect On button true\n`;
// The fridge open and two items in the basket.
const EMPTYING_SCRIPT = `${POWER_CHECK_SCRIPT}tap On\nwait 2.05\ntap On\nwait 1.05\ntap wire2\nwait 4.5\n` +
  'tap Next\nwait 5\nexpect scene 4\ntap Fridge\nwait 2.6\ndrag item1 -3.4 -1.3 0.3\ndrag item2 -3.4 -1.3 0.3\n' +
  'wait 1\nexpect scene 4\n';

class Failure extends Error {}
function check(ok, message) { if (!ok) throw new Failure(message); }

// --- what every check shares: one copy of the page on one server, one browser, every page's errors.
const run = { dir: null, pageDir: null, server: null, browser: null, errors: [], keep: false, current: '', open: [] };

async function context(options = {}) {
  const ctx = await run.browser.newContext({ ...VIEW, ...options });
  ctx.on('page', watch);
  run.open.push(ctx);
  return ctx;
}

function watch(page) {
  const where = run.current;
  page.warnings = [];
  page.on('console', (m) => {
    if (m.type() === 'error') run.errors.push(`${where}: console.error: ${m.text()}`);
    if (m.type() === 'warning') page.warnings.push(m.text());
  });
  page.on('pageerror', (e) => run.errors.push(`${where}: page error: ${e.message}`));
}

// Runs a driver script in the page until the game is over: its exit code, trace and what it said on stderr.
async function playScript(page, script, params = '') {
  const path = typeof script === 'string' ? script : placeScript(run.pageDir, script.name, script.text);
  await page.goto(`${run.server.url}?autostart=1&script=${encodeURIComponent(path)}${params}`);
  await waitPhase(page, 'over', 150000);
  const { code, trace } = await page.evaluate(() => ({ code: window.coolfix.exitCode, trace: window.coolfix.trace() }));
  return { code, trace, said: page.warnings.filter((w) => !/No fill|not ready yet|ScriptProcessorNode/.test(w)) };
}

function expectExit(result, code, what) {
  check(result.code === code, `${what}: exit ${result.code}, not ${code}; it said:\n  ${result.said.slice(-5).join('\n  ')}`);
}

// What the player sees: the viewport, the canvas with whatever the page puts over or around it.
const screenPicture = async (page) => decodePng(await page.screenshot());

// The native window's frames from the end of `text` on, one a frame, at `size`: the page's is one of them.
const nativeShots = new Map();
function nativeFrames(name, text, count, size = '1280x720') {
  if (!nativeShots.has(name)) {
    const dir = join(run.dir, `${name}-native`);
    mkdirSync(dir, { recursive: true });
    let script = text;
    for (let i = 0; i < count; i++) script += `screenshot ${join(dir, `${i}.png`)}\nframes 1\n`;
    const done = runNativeWindow(script, size);
    check(done.code === 0, `the native ${name} script: exit ${done.code}: ${done.stderr.slice(-300)}`);
    const files = Array.from({ length: count }, (_, i) => readFileSync(join(dir, `${i}.png`)));
    rmSync(dir, { recursive: true, force: true });
    const decoded = [];
    nativeShots.set(name, { length: count, at: (i) => decoded[i] || (decoded[i] = decodePng(files[i])) });
  }
  return nativeShots.get(name);
}

// The native frame closest to `picture` pixel for pixel; the first exact one ends the search.
function closest(picture, frames) {
  let best = null;
  for (let at = 0; at < frames.length && !(best && best.share === 0); at++) {
    const { share, mean } = comparePictures(picture, frames.at(at));
    if (!best || share < best.share || (share === best.share && mean < best.mean)) best = { share, mean, at, frame: frames.at(at) };
  }
  return best;
}

function within(name, picture, reference, limit) {
  const d = comparePictures(picture, reference, limit);
  const figures = `mean ${d.mean.toFixed(3)} levels, ${(100 * d.share).toFixed(3)}% of pixels off by more than ` +
    `${limit.levels}${d.why ? ` (${d.why})` : ''}`;
  if (d.mean <= limit.mean && d.share <= limit.share) return figures;
  run.keep = true;
  writeFileSync(join(run.dir, `${name}-page.png`), encodePng(picture));
  writeFileSync(join(run.dir, `${name}-wanted.png`), encodePng(reference));
  if (!d.why) writeFileSync(join(run.dir, `${name}-difference.png`), encodePng(differencePicture(picture, d)));
  throw new Failure(`${name}: ${figures}; allowed ${limit.mean} and ${100 * limit.share}% (pictures in ${run.dir})`);
}

// Polls the screen until it shows `reference`; the closest it came when it never does.
async function waitForPicture(page, name, reference, limit, timeout) {
  const until = Date.now() + timeout;
  let last = null;
  for (;;) {
    last = await screenPicture(page);
    const d = comparePictures(last, reference, limit);
    if (d.mean <= limit.mean && d.share <= limit.share) return;
    if (Date.now() > until) return within(name, last, reference, limit);
    await sleep(250);
  }
}

// --- fridge 1 played by the bot through touch, with the collector listening; two checks read it.
let round = null;
function fridgeOneRound() {
  if (!round) {
    round = { live: true };
    round.ready = (async () => {
      round.collector = await startCollector();
      round.ctx = await context();
      round.result = await playScript(await round.ctx.newPage(), '/content/playbooks/fridge1.txt',
        `&touch=1&collector=${encodeURIComponent(round.collector.url)}`);
      return round;
    })();
  }
  return round.ready;
}

// The round's page plays on live until here, so the uploads go on; it would only slow the checks after it.
async function endRound() {
  if (!round || !round.live) return;
  round.live = false;
  if (round.ctx) await round.ctx.close().catch(() => {});
  if (round.collector) await round.collector.stop();
}

const checks = [
  ['the bot plays fridge 1 through touch to the final scene', async () => {
    const { result } = await fridgeOneRound();
    expectExit(result, 0, 'fridge1.txt');
    const native = runNative(playbook('fridge1.txt'));
    const scenes = (text) => traceLines(text, 'scene').map((l) => l.name);
    const here = scenes(result.trace), there = scenes(native.trace);
    check(here.includes(FINAL_SCENE), `no ${FINAL_SCENE} scene in the trace: ${here.join(' ')}`);
    check(here.join(' ') === there.join(' '), `the scenes differ from the native run's:\n  page:   ${here.join(' ')}\n  native: ${there.join(' ')}`);
  }],

  ['the collector receives the round\'s events', async () => {
    const { collector, result } = await fridgeOneRound();
    const wanted = traceLines(result.trace, 'analytics').map((l) => l.name);
    check(wanted.length > 0, 'no analytics lines in the trace');
    const missing = (stats) => {
      const got = new Map();
      // An event the collector's rules would refuse goes up under another name, the game's text with it.
      for (const e of [...stats.events, ...stats.rejected]) {
        const text = (e.params && e.params.text) || e.name;
        got.set(text, (got.get(text) || 0) + 1);
      }
      return wanted.filter((n) => { const k = got.get(n) || 0; got.set(n, k - 1); return k <= 0; });
    };
    // The page stays open while the uploader's batches come, ten seconds apart at the most.
    const until = Date.now() + 40000;
    let stats, left;
    try {
      do {
        stats = await collector.stats();
        left = missing(stats);
        if (!left.length) break;
        await sleep(1000);
      } while (Date.now() < until);
    } finally {
      await endRound();
    }
    check(!left.length, `${left.length} of the trace's ${wanted.length} events never came in ` +
      `${stats.requests.length} batch requests: ${[...new Set(left)].slice(0, 6).join(', ')}`);
    check(!stats.rejected.length, `the collector refused ${stats.rejected.map((e) => e.name).join(', ')}`);
    return `${wanted.length} events in ${stats.requests.length} batch requests`;
  }],

  ['a finger on the cover and on Play moves the game on', async () => {
    // Where the bot's own tap of Play lands on the canvas, and the selection as the page draws it.
    const bot = await context();
    const botPage = await bot.newPage();
    await botPage.addInitScript(() => {
      window.touchesSeen = [];
      addEventListener('touchstart', (e) => window.touchesSeen.push([e.changedTouches[0].clientX, e.changedTouches[0].clientY]), true);
    });
    expectExit(await playScript(botPage, { name: 'selection.txt', text: SELECTION_SCRIPT }, '&touch=1'), 0, 'to the selection');
    const [[x, y]] = await botPage.evaluate(() => window.touchesSeen);
    const selection = await screenPicture(botPage);
    await bot.close();

    const ctx = await context({ hasTouch: true });
    const page = await ctx.newPage();
    await page.goto(`${run.server.url}?ads=none`);
    const play = page.locator('#play');
    await play.waitFor({ state: 'visible', timeout: 30000 });
    check(await page.evaluate(() => window.coolfix.phase) === 'ready', 'the game ran before the tap');
    const box = await play.boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await waitPhase(page, 'running', 5000);
    await waitForPicture(page, 'menu-by-touch', nativeFrames('menu', MENU_SCRIPT, STILL_FRAMES).at(0), SAME_FRAME, 20000);
    await page.touchscreen.tap(x, y);
    await waitForPicture(page, 'selection-by-touch', selection, SAME_FRAME, 15000);
    await ctx.close();
  }],

  ['the page draws the native frames', async () => {
    const rows = [
      { name: 'menu', text: MENU_SCRIPT, frames: STILL_FRAMES, width: 1280, height: 720 },
      { name: 'power-check', text: POWER_CHECK_SCRIPT, frames: FRAMES_ON, width: 1280, height: 720 },
      { name: 'emptying', text: EMPTYING_SCRIPT, frames: FRAMES_ON, width: 1280, height: 720 },
      // Taller than 16:9: the game's bars above and below.
      { name: 'menu-letterboxed', text: MENU_SCRIPT, frames: STILL_FRAMES, width: 1280, height: 800 },
    ];
    const said = [];
    for (const row of rows) {
      const ctx = await context({ viewport: { width: row.width, height: row.height } });
      const page = await ctx.newPage();
      expectExit(await playScript(page, { name: `${row.name}.txt`, text: row.text }), 0, row.name);
      const picture = await screenPicture(page);
      await ctx.close();
      const frames = nativeFrames(row.name, row.text, row.frames, `${row.width}x${row.height}`);
      const { at, frame } = closest(picture, frames);
      said.push(`${row.name} ${within(row.name, picture, frame, SAME_FRAME)} (native frame ${at} on)`);
    }
    return said.join('; ');
  }],

  ['an unlock outlives a reload', async () => {
    const first = { name: 'reward_unlock_run1.script', text: driverScript('reward_unlock_run1.script') };
    const next = { name: 'reward_unlock_run2.script', text: driverScript('reward_unlock_run2.script') };
    const ctx = await context();
    const page = await ctx.newPage();
    expectExit(await playScript(page, first), 0, 'run 1');
    expectExit(await playScript(page, next), 0, 'run 2 after the reload');
    await ctx.close();
    // Without the first run's saves the second one must fail, or it proves nothing about them.
    const fresh = await context();
    expectExit(await playScript(await fresh.newPage(), next), 1, 'run 2 on fresh saves');
    await fresh.close();
  }],

  ['a second tab says the game is open elsewhere', async () => {
    const ctx = await context();
    const first = await ctx.newPage();
    await first.goto(`${run.server.url}?ads=none`);
    await first.locator('#play').waitFor({ state: 'visible', timeout: 30000 });
    const second = await ctx.newPage();
    await second.goto(`${run.server.url}?ads=none&autostart=1`);
    await second.waitForFunction(() => window.coolfix.phase === 'running' ||
      !['', 'Loading…'].includes(document.getElementById('status').textContent), null, { timeout: 30000 });
    await sleep(500);
    const state = await second.evaluate(() => ({
      status: document.getElementById('status').textContent, phase: window.coolfix.phase,
      started: window.coolfix.startedAt, play: !document.getElementById('play').hidden,
    }));
    check(state.phase === 'ready' && state.started === null && !state.play, `the second tab started: ${JSON.stringify(state)}`);
    check(state.status === 'Coolfix is open in another tab', `the second tab says "${state.status}"`);
    // The tab that held the game lets it go when it closes.
    await first.close();
    await second.reload();
    await waitPhase(second, 'running', 30000);
    await ctx.close();
  }],

  ['a hidden tab stands still and plays on when shown', async () => {
    const ctx = await context();
    const page = await ctx.newPage();
    await page.goto(`${run.server.url}?ads=none&autostart=1`);
    await waitPhase(page, 'running', 30000);
    const frames = () => page.evaluate(() => window.coolfix.frameMs.length);
    // The tab as the browser reports it hidden: headless Chromium never hides one of its own.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const deadline = Date.now() + 20000;
    while (await frames() < 120 && Date.now() < deadline) await sleep(100);
    await setHidden(true);
    await sleep(200);
    const hiddenAt = await frames();
    await sleep(2000);
    const stillHidden = await frames();
    await setHidden(false);
    await sleep(1000);
    const shown = await frames();
    await ctx.close();
    check(hiddenAt >= 120, `only ${hiddenAt} frames in the first 20 s`);
    check(stillHidden === hiddenAt, `${stillHidden - hiddenAt} frames ran while the tab was hidden`);
    check(shown > stillHidden + 20, `${shown - stillHidden} frames in the second after the tab came back`);
    return `${stillHidden - hiddenAt} frames hidden, ${shown - stillHidden} in the second after`;
  }],

  ['no console error and no page error', async () => {
    check(run.errors.length === 0, run.errors.slice(0, 10).join('\n  '));
  }],
];

async function main() {
  const only = process.argv.slice(2);
  const chosen = checks.filter(([name]) => !only.length || only.some((text) => name.includes(text)));
  run.dir = tempDir('page-test');
  run.pageDir = await copyPage(run.dir);
  run.server = await serve(run.pageDir);
  run.browser = await launchBrowser();
  console.log(`page ${PAGE_DIR}, native ${NATIVE}`);
  let failed = 0;
  const began = Date.now();
  for (const [name, fn] of chosen) {
    run.current = name;
    const t = Date.now();
    try {
      const note = await fn();
      console.log(`ok    ${name} (${((Date.now() - t) / 1000).toFixed(1)} s)${note ? `: ${note}` : ''}`);
    } catch (e) {
      failed++;
      console.log(`FAIL  ${name} (${((Date.now() - t) / 1000).toFixed(1)} s): ${e instanceof Failure ? e.message : e.stack}`);
    }
    // A check that stopped half way leaves no tab playing into the next one.
    for (const ctx of run.open.splice(0)) if (!round || !round.live || ctx !== round.ctx) await ctx.close().catch(() => {});
    if (round && round.live) run.open.push(round.ctx);
  }
  await endRound();
  await run.browser.close();
  await run.server.stop();
  if (run.keep) console.log(`kept ${run.dir}`);
  else rmSync(run.dir, { recursive: true, force: true });
  console.log(`${chosen.length - failed} of ${chosen.length} checks passed in ${((Date.now() - began) / 1000).toFixed(1)} s`);
  process.exit(failed ? 1 : 0);
}

await main();
