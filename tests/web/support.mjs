// What the page's tests and the web benchmark share: where the builds are, a static server and the collector
// as child processes on free ports, the system's Chromium, the native program's runs, and PNG pictures
// decoded and compared. Not run on its own: page_test.mjs and bench/web_bench.mjs import it.
import { spawn, spawnSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync, inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const PAGE_DIR = resolve(process.env.COOLFIX_PAGE_DIR || join(ROOT, 'build-web', 'page'));
export const NATIVE = resolve(process.env.COOLFIX_NATIVE || join(ROOT, 'build', 'coolfix'));
export const CONTENT = resolve(process.env.COOLFIX_CONTENT || join(ROOT, 'content'));
export const CHROMIUM = process.env.COOLFIX_CHROMIUM || '/usr/bin/chromium';
export const CHROMIUM_FLAGS = ['--headless', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--no-first-run', '--disable-sync'];

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function tempDir(label) {
  return mkdtempSync(join(tmpdir(), `coolfix-${label}-`));
}

// A copy of the page per run, so a run's own scripts can sit beside it; taken again while a build rewrites it.
export async function copyPage(into, from = PAGE_DIR) {
  const dir = join(into, 'page');
  const state = () => readdirSync(from).map((f) => { const s = statSync(join(from, f)); return `${f} ${s.size} ${s.mtimeMs}`; }).join('\n');
  for (let tries = 0; ; tries++) {
    const before = state();
    rmSync(dir, { recursive: true, force: true });
    cpSync(from, dir, { recursive: true });
    if (state() === before && before.includes('coolfix.wasm')) break;
    if (tries === 30) throw new Error(`${from} kept changing while it was copied`);
    await sleep(2000);
  }
  mkdirSync(join(dir, 'tests'), { recursive: true });
  return dir;
}

// The servers go with this process however it ends, or they would outlive it holding their ports.
const children = new Set();
process.on('exit', () => { for (const c of children) c.kill('SIGTERM'); });
for (const signal of ['SIGINT', 'SIGTERM']) process.once(signal, () => process.exit(130));

// Starts a child and resolves with the first match of `pattern` in its stdout.
function startChild(command, args, pattern, what) {
  const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  children.add(child);
  child.once('exit', () => children.delete(child));
  let out = '', err = '';
  const found = new Promise((resolveFound, reject) => {
    const timer = setTimeout(() => reject(new Error(`${what} did not start: ${err.slice(-400)}`)), 10000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(pattern);
      if (m) { clearTimeout(timer); resolveFound(m); }
    });
    child.stderr.on('data', (d) => { err += d; });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`${what} exited (${code}): ${err.slice(-400)}`)); });
  });
  return { child, found };
}

function stopper(child) {
  return () => new Promise((r) => {
    if (child.exitCode !== null || child.signalCode !== null) { r(); return; }
    child.once('exit', () => r());
    child.kill('SIGTERM');
  });
}

// The folder served as any static host would: python's own server, on a port the system picks.
export async function serve(dir) {
  const { child, found } = startChild('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0',
    '--directory', dir], /port (\d+)/, 'the static server');
  const m = await found;
  return { url: `http://127.0.0.1:${m[1]}/`, stop: stopper(child) };
}

export async function startCollector() {
  const { child, found } = startChild('python3', [join(ROOT, 'tools', 'collector.py'), '--port', '0', '--quiet'],
    /(http:\/\/\S+\/batch)/, 'the collector');
  const url = (await found)[1];
  return {
    url,
    async stats() { return (await fetch(url.replace(/\/batch$/, '/stats'))).json(); },
    stop: stopper(child),
  };
}

export function launchBrowser() {
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_FLAGS });
}

// Waits for the page's phase without a page.evaluate that a running script would hold up; says where it was
// when it never came.
export async function waitPhase(page, phase, timeout = 120000) {
  try {
    await page.waitForFunction((p) => window.coolfix && window.coolfix.phase === p, phase, { timeout, polling: 200 });
  } catch (e) {
    const state = await page.evaluate(() => ({ phase: window.coolfix && window.coolfix.phase,
      status: document.getElementById('status') && document.getElementById('status').textContent,
      errors: window.coolfix && window.coolfix.errors })).catch(() => 'unknown');
    throw new Error(`no phase '${phase}' in ${timeout / 1000} s at ${page.url()}: ${JSON.stringify(state)}`);
  }
}

// The script's path on the server: scripts outside the packed content are put beside the page copy.
export function placeScript(pageDir, name, text) {
  writeFileSync(join(pageDir, 'tests', name), text);
  return `tests/${name}`;
}

// One driver script on the native program, headless, on a fresh data dir: exit code, trace and stderr.
export function runNative(scriptText, { content = CONTENT } = {}) {
  const dir = tempDir('native');
  try {
    const script = join(dir, 'run.script'), trace = join(dir, 'trace.txt');
    writeFileSync(script, scriptText);
    const done = spawnSync(NATIVE, ['--headless', '--script', script, '--content', content, '--data-dir',
      join(dir, 'data'), '--trace', trace], { cwd: dir, encoding: 'utf8', timeout: 300000 });
    if (done.error) throw done.error;
    let traceText = '';
    try { traceText = readFileSync(trace, 'utf8'); } catch { /* no trace written */ }
    return { code: done.status, trace: traceText, stderr: done.stderr };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// One driver script in the native program's window under a virtual X screen of the window's size: the same
// drawing the page does (cached art, the letterbox), where the offscreen camera draws exactly and edge to edge.
export function runNativeWindow(scriptText, size, { content = CONTENT } = {}) {
  const dir = tempDir('window');
  try {
    const script = join(dir, 'run.script');
    writeFileSync(script, scriptText);
    const done = spawnSync('xvfb-run', ['-a', '-s', `-screen 0 ${size}x24`, NATIVE, '--script', script,
      '--content', content, '--data-dir', join(dir, 'data'), '--size', size],
    { cwd: dir, encoding: 'utf8', timeout: 300000 });
    if (done.error) throw done.error;
    return { code: done.status, stderr: done.stderr };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

export function traceLines(text, type) {
  return (text || '').split('\n').filter(Boolean).map((l) => JSON.parse(l)).filter((l) => !type || l.type === type);
}

// --- PNG: 8-bit greyscale, RGB, palette, grey+alpha and RGBA, not interlaced; out comes RGBA.
export function decodePng(buf) {
  const SIG = [137, 80, 78, 71, 13, 10, 26, 10];
  for (let i = 0; i < 8; i++) if (buf[i] !== SIG[i]) throw new Error('not a PNG');
  let pos = 8, width = 0, height = 0, depth = 0, type = 0, interlace = 0, palette = null, trns = null;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), kind = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      depth = data[8]; type = data[9]; interlace = data[12];
    } else if (kind === 'PLTE') palette = data;
    else if (kind === 'tRNS') trns = data;
    else if (kind === 'IDAT') idat.push(data);
    else if (kind === 'IEND') break;
    pos += 12 + len;
  }
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[type];
  if (depth !== 8 || !channels || interlace) throw new Error(`PNG kind not read here (depth ${depth}, type ${type}, interlace ${interlace})`);
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels, px = new Uint8Array(stride * height);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = y * stride, up = out - stride;
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? px[out + x - channels] : 0, b = y ? px[up + x] : 0;
      const c = x >= channels && y ? px[up + x - channels] : 0;
      let v = row[x];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (f !== 0) throw new Error(`bad PNG filter ${f}`);
      px[out + x] = v & 255;
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  for (let i = 0; i < width * height; i++) {
    const s = i * channels, d = i * 4;
    if (type === 6) { rgba[d] = px[s]; rgba[d + 1] = px[s + 1]; rgba[d + 2] = px[s + 2]; rgba[d + 3] = px[s + 3]; }
    else if (type === 2) { rgba[d] = px[s]; rgba[d + 1] = px[s + 1]; rgba[d + 2] = px[s + 2]; rgba[d + 3] = 255; }
    else if (type === 0 || type === 4) {
      rgba[d] = rgba[d + 1] = rgba[d + 2] = px[s]; rgba[d + 3] = type === 4 ? px[s + 1] : 255;
    } else {
      const k = px[s];
      rgba[d] = palette[k * 3]; rgba[d + 1] = palette[k * 3 + 1]; rgba[d + 2] = palette[k * 3 + 2];
      rgba[d + 3] = trns && k < trns.length ? trns[k] : 255;
    }
  }
  return { width, height, rgba };
}

// Each pixel's difference from the other picture: the least, over that picture's pixels up to `reach` away,
// of the largest colour channel's difference.
function nearestDifferences(p, q, reach) {
  const { width: w, height: h } = p, out = new Uint8Array(w * h);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const i = (y * w + x) * 4;
      let best = 255;
      for (let yy = Math.max(0, y - reach); yy <= Math.min(h - 1, y + reach) && best > 0; yy++) {
        for (let xx = Math.max(0, x - reach); xx <= Math.min(w - 1, x + reach); xx++) {
          const j = (yy * w + xx) * 4;
          const d = Math.max(Math.abs(p.rgba[i] - q.rgba[j]), Math.abs(p.rgba[i + 1] - q.rgba[j + 1]),
            Math.abs(p.rgba[i + 2] - q.rgba[j + 2]));
          if (d < best) best = d;
        }
      }
      out[y * w + x] = best;
    }
  }
  return out;
}

// How far apart two pictures of one size are, both ways round: an edge drawn a pixel or two over by rounding
// is no difference within `reach`, while a picture missing from either side is. Out come the mean difference
// in levels (0-255) and the share of pixels whose difference passes `levels`; `off` marks those pixels.
export function comparePictures(a, b, { levels = 8, reach = 0 } = {}) {
  if (a.width !== b.width || a.height !== b.height)
    return { mean: 255, share: 1, why: `sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}` };
  const ab = nearestDifferences(a, b, reach), ba = reach ? nearestDifferences(b, a, reach) : ab;
  const off = new Uint8Array(ab.length);
  let sumA = 0, sumB = 0, over = 0;
  for (let i = 0; i < ab.length; i++) {
    sumA += ab[i], sumB += ba[i];
    if (ab[i] > levels || ba[i] > levels) off[i] = 1, over++;
  }
  return { mean: Math.max(sumA, sumB) / ab.length, share: over / ab.length, off };
}

// RGBA out as a PNG, for the pictures a failed comparison leaves behind to look at.
export function encodePng({ width, height, rgba }) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (kind, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(kind, 4, 'latin1');
    data.copy(out, 8);
    out.writeUInt32BE(crc(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
  };
  const head = Buffer.alloc(13);
  head.writeUInt32BE(width, 0); head.writeUInt32BE(height, 4);
  head[8] = 8; head[9] = 6;
  const raw = Buffer.alloc(height * (width * 4 + 1));
  for (let y = 0; y < height; y++) Buffer.from(rgba.buffer, rgba.byteOffset + y * width * 4, width * 4).copy(raw, y * (width * 4 + 1) + 1);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', head),
    chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// Where two pictures differ: the first one greyed, each pixel `comparePictures` counts off in red.
export function differencePicture(a, { off }) {
  const rgba = new Uint8Array(a.rgba.length);
  for (let i = 0; i < rgba.length; i += 4) {
    const g = (a.rgba[i] + a.rgba[i + 1] + a.rgba[i + 2]) / 12 + 150;
    rgba[i] = off[i / 4] ? 255 : g; rgba[i + 1] = off[i / 4] ? 0 : g; rgba[i + 2] = off[i / 4] ? 0 : g; rgba[i + 3] = 255;
  }
  return { width: a.width, height: a.height, rgba };
}
