// The web page in headless Chromium: it loads and draws its first screen, F1 shows the help card
// on the canvas and a key closes it, a click captures the pointer, a freehand line drawn with the mouse shows on the canvas and in the status line, a
// stored animation is recalled after a reload, two pages storing different names keep both, names
// outside the kept files are refused with a note, unstored work makes leaving ask and is offered
// back exactly by the next page, a recalled sample's first frame matches the renderer's picture of
// it, the Screenshot and Download buttons save their files, and q ends the program and the page
// says so. Prints the page's start-up time and idle processor use beside their
// budgets (figures, not checks). The canvas is read back as a PPM and asked about with the
// end-to-end test's screen_probe.py.
// Input: with the capture refused a press draws where the pointer goes, a touch stroke draws, the
// file list and Download give the keys back, a key the program cannot take beeps and stays out of
// the answer, and a name of 300 characters is refused with its message.
// Ctrl+F6 to Ctrl+F9 download the renderer's GIF, animated PNG and WebP exactly and its video
// within the video test's limits (decoded by ffmpeg and ImageMagick), the video also as a browser
// without H.264 makes it, an export without its encoders says so, and the screenshots' numbers go
// on after a reload.
// The Files panel opens a sample, a dropped .zvt opens, Copy link round trip, an offline reload.
// Idle: the renderer's share of a core as the kernel counts its threads, once a load has settled.
//
// Usage: node browser_test.mjs PAGE_DIR FONT_TABLE SAMPLE.zvt FRAME.ppm WORK_DIR
//   FONT_TABLE  the editor's font (zavotel_font_table's output)
//   SAMPLE.zvt  the sample recalled by name; FRAME.ppm its first frame as the renderer draws it
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

const [pageDir, fontTable, sample, framePpm, work] = process.argv.slice(2);
if (!work) {
  console.error('usage: node browser_test.mjs PAGE_DIR FONT_TABLE SAMPLE.zvt FRAME.ppm WORK_DIR');
  process.exit(2);
}
const here = path.dirname(fileURLToPath(import.meta.url));
const probe = path.join(here, '..', 'e2e', 'screen_probe.py');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const TOLERANCE = 2; // logical pixels of slack around an expected position

function fail(message) {
  console.error('FAIL: ' + message);
  process.exitCode = 1;
  throw new Error(message);
}
const step = (text) => console.log('== ' + text);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The page's files on 127.0.0.1, with the types a browser wants (wasm streams only as
// application/wasm).
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
               '.png': 'image/png'};
// While true the server answers nothing, as a network that is gone.
let serverDown = false;
function serve() {
  const server = http.createServer((request, response) => {
    if (serverDown) {
      request.socket.destroy();
      return;
    }
    const name = decodeURIComponent(request.url.split('?')[0]);
    const file = path.join(pageDir, name === '/' ? 'index.html' : path.normalize(name));
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      const type = TYPES[path.extname(file)] || 'application/octet-stream';
      response.writeHead(200, {'content-type': type, 'cache-control': 'no-store'});
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The canvas as a PPM file; returns its path and size.
let shots = 0;
async function screenshot(page, name) {
  const {width, height, pixels} = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rgb = new Uint8Array(canvas.width * canvas.height * 3);
    for (let i = 0, j = 0; i < data.length; i += 4) {
      rgb[j++] = data[i];
      rgb[j++] = data[i + 1];
      rgb[j++] = data[i + 2];
    }
    let text = '';
    for (let i = 0; i < rgb.length; i += 8192) {
      text += String.fromCharCode.apply(null, rgb.subarray(i, i + 8192));
    }
    return {width: canvas.width, height: canvas.height, pixels: btoa(text)};
  });
  const file = path.join(work, `${String(++shots).padStart(2, '0')}-${name}.ppm`);
  fs.writeFileSync(file, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`),
                                        Buffer.from(pixels, 'base64')]));
  return {file, width, height};
}

function ask(...args) {
  return execFileSync('python3', [probe, ...args.map(String)], {encoding: 'utf8'}).trim();
}

async function screenText(page, row, column, count) {
  const shot = await screenshot(page, 'text');
  return ask('text', shot.file, fontTable, 0, 0, shot.width, shot.height, 40, row, column, count);
}

// Waits up to 3 s for the status line (text row 24 from column 9) to read `want`.
async function expectStatus(page, want) {
  let got = '';
  for (let tries = 0; tries < 30; tries++) {
    got = await screenText(page, 24, 9, want.length);
    if (got === want) {
      console.log(`   status line: '${got}'`);
      return;
    }
    await sleep(100);
  }
  fail(`status line '${got}', expected '${want}'`);
}

// Fails unless most of the logical pixels along the segment are lit on the canvas.
async function expectSegment(page, x1, y1, x2, y2) {
  const shot = await screenshot(page, 'segment');
  const [lit, total] = ask('segment', shot.file, 0, 0, shot.width, shot.height, x1, y1, x2, y2)
                           .split(' ').map(Number);
  if (lit * 10 < total * 9) fail(`segment ${x1},${y1} ${x2},${y2} shows ${lit} of ${total} lit`);
  console.log(`   segment ${x1},${y1} ${x2},${y2}: ${lit} of ${total} pixels lit`);
}

// Waits up to 3 s for the canvas's mean colour over logical pixels x1..x2, y1..y2 to be within 24
// of `want` in each channel.
async function expectArea(page, what, want, x1, y1, x2, y2) {
  let got = '';
  for (let tries = 0; tries < 30; tries++) {
    const shot = await screenshot(page, 'area');
    const x = Math.ceil(x1 * shot.width / 320);
    const y = Math.ceil(y1 * shot.height / 200);
    const w = Math.floor((x2 + 1) * shot.width / 320) - x;
    const h = Math.floor((y2 + 1) * shot.height / 200) - y;
    got = ask('mean', shot.file, x, y, w, h);
    const seen = got.split(' ').map(Number);
    if (seen.length === 3 && seen.every((c, i) => Math.abs(c - want[i]) <= 24)) {
      console.log(`   ${what}: mean colour ${got}`);
      return;
    }
    await sleep(100);
  }
  fail(`${what}: mean colour '${got}', expected about '${want.join(' ')}'`);
}

// The pointer, captured: motion goes to the program in page pixels, so the test keeps its own
// place on the page and the arrow's logical position.
class Pointer {
  constructor(page, box) {
    this.page = page;
    this.box = box;
    this.x = box.x + box.width / 2;
    this.y = box.y + box.height / 2;
    this.lx = 0;
    this.ly = 0;
  }
  async capture() {
    await this.page.mouse.click(this.x, this.y);
    await this.page.waitForFunction(() => document.pointerLockElement !== null, {timeout: 5000});
  }
  // Moves by (dx, dy) page pixels in steps of at most 8.
  async moveBy(dx, dy) {
    const steps = Math.max(1, Math.ceil(Math.max(Math.abs(dx), Math.abs(dy)) / 8));
    for (let i = 1; i <= steps; i++) {
      await this.page.mouse.move(this.x + dx * i / steps, this.y + dy * i / steps);
    }
    this.x += dx;
    this.y += dy;
  }
  // The arrow stops at the screen's edges, so enough motion up and to the left lands it at (1, 1).
  async home() {
    for (let i = 0; i < 3; i++) await this.moveBy(-this.box.width, -this.box.height);
    await sleep(200);
    this.lx = 1;
    this.ly = 1;
  }
  async goTo(lx, ly) {
    await this.moveBy((lx - this.lx) * this.box.width / 320, (ly - this.ly) * this.box.height / 200);
    this.lx = lx;
    this.ly = ly;
    await sleep(50);
  }
}

// Stores the animation under `name` and waits until the browser has kept it.
async function storeAs(page, name) {
  const before = await page.evaluate(() => window.zavotelPersisted || 0);
  await page.keyboard.press('s');
  await sleep(300);
  await typeLine(page, name);
  await page.waitForFunction((n) => (window.zavotelPersisted || 0) > n, {timeout: 5000}, before)
      .catch(() => fail(`${name} was not kept`));
}

async function typeLine(page, text) {
  await page.keyboard.type(text, {delay: 30});
  await page.keyboard.press('Enter');
  await sleep(300);
}

// The renderer's frame against the canvas in the drawing area (below the menu bar, above the
// status line): each logical pixel of the canvas, read at its centre, is taken as the nearest of
// the frame's colours. The arrow may cover a few.
async function expectFrame(page, reference) {
  const data = fs.readFileSync(reference);
  const header = data.toString('latin1', 0, 20).split(/\s+/);
  const [fw, fh] = [Number(header[1]), Number(header[2])];
  const start = data.length - fw * fh * 3;
  const at = (x, y) => {
    const i = start + (y * fw + x) * 3;
    return [data[i], data[i + 1], data[i + 2]];
  };
  const colours = new Map();
  for (let y = 0; y < fh; y++) {
    for (let x = 0; x < fw; x++) colours.set(at(x, y).join(','), at(x, y));
  }
  const palette = [...colours.values()];
  const shot = await screenshot(page, 'frame');
  const canvas = fs.readFileSync(shot.file);
  const offset = canvas.length - shot.width * shot.height * 3;
  let mismatched = 0;
  let lit = 0;
  for (let y = 9; y < 191; y++) {
    for (let x = 0; x < 320; x++) {
      const cx = Math.floor((x + 0.5) * shot.width / 320);
      const cy = Math.floor((y + 0.5) * shot.height / 200);
      const i = offset + (cy * shot.width + cx) * 3;
      const seen = [canvas[i], canvas[i + 1], canvas[i + 2]];
      let best = palette[0];
      let bestDistance = Infinity;
      for (const colour of palette) {
        const d = colour.reduce((sum, c, k) => sum + (c - seen[k]) ** 2, 0);
        if (d < bestDistance) [best, bestDistance] = [colour, d];
      }
      const wanted = at(Math.floor(x * fw / 320), Math.floor(y * fh / 200));
      if (best.join(',') !== wanted.join(',')) mismatched++;
      if (wanted.join(',') !== at(0, 0).join(',')) lit++;
    }
  }
  if (lit < 100) fail(`the renderer's frame has only ${lit} drawn pixels`);
  if (mismatched > 40) fail(`${mismatched} of the frame's pixels differ on the canvas`);
  console.log(`   ${mismatched} pixels differ (the arrow), ${lit} drawn pixels in the frame`);
}

// Waits up to 20 s for a download to be complete (a loaded machine may take a while).
async function waitForFile(file) {
  for (let tries = 0; tries < 200; tries++) {
    if (fs.existsSync(file) && fs.statSync(file).size > 0) return;
    await sleep(100);
  }
  fail(`no ${path.basename(file)} among the downloads`);
}

// The process that renders `page`'s document, as the browser's trace of it names it.
async function rendererPid(page) {
  await page.tracing.start({categories: ['disabled-by-default-devtools.timeline']});
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString());
  const started = trace.traceEvents.find((e) => e.name === 'TracingStartedInBrowser');
  const frame = started && started.args.data.frames.find((f) => f.isOutermostMainFrame);
  if (!frame) fail('the browser\'s trace names no process for the page');
  return frame.processId;
}

// The processor time of each thread of process `pid` so far, in nanoseconds, as the kernel
// counts it (/proc/PID/task/TID/schedstat), by thread id.
function threadTimes(pid) {
  const times = new Map();
  for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
    try {
      times.set(tid, Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8')
                                .split(' ')[0]));
    } catch (error) {
      // The thread ended as the directory was read.
    }
  }
  return times;
}

// The share of a core (in percent) that process `pid` uses over the next `ms` milliseconds, to
// the nanosecond: its threads are read every 100 ms, so that a thread that ends in between loses
// at most its last 100 ms, and a thread that starts counts from its start. (The browser's own
// figure of a process's time moves in steps of 10 ms, half the budget over 10 s.)
async function processShare(pid, ms) {
  const first = threadTimes(pid);
  const last = new Map(first);
  const started = process.hrtime.bigint();
  const until = Date.now() + ms;
  while (Date.now() < until) {
    await sleep(Math.min(100, Math.max(0, until - Date.now())));
    for (const [tid, time] of threadTimes(pid)) last.set(tid, time);
  }
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  let used = 0;
  for (const [tid, time] of last) used += time - (first.get(tid) || 0);
  return (100 * used / 1e9) / seconds;
}

// The page's place of logical pixel (lx, ly) of the picture in `box`: its centre.
function pagePoint(box, lx, ly) {
  return {x: box.x + (lx + 0.5) * box.width / 320, y: box.y + (ly + 0.5) * box.height / 200};
}

// Counts the page's tones from now on, by their pitch: `tones(page)` gives the pitches heard.
async function listenForTones(page) {
  await page.evaluate(() => {
    window.zavotelTestTones = [];
    const make = BaseAudioContext.prototype.createOscillator;
    if (make.counted) return;
    BaseAudioContext.prototype.createOscillator = function() {
      const oscillator = make.call(this);
      window.zavotelTestTones.push(oscillator);
      return oscillator;
    };
    BaseAudioContext.prototype.createOscillator.counted = true;
  });
}
const tones = (page) => page.evaluate(() =>
    (window.zavotelTestTones || []).map((o) => Math.round(o.frequency.value)));

// Waits up to 3 s for the note line to satisfy `test`; returns its text.
async function expectNote(page, what, test) {
  for (let tries = 0; tries < 30; tries++) {
    const text = await page.$eval('#zavotel-note', (e) => e.textContent);
    if (test(text)) return text;
    await sleep(100);
  }
  fail(`${what}: the note reads '${await page.$eval('#zavotel-note', (e) => e.textContent)}'`);
}

// A picture file, animation or video decoded (a WebP by ImageMagick, whose libwebp reads its
// animations, everything else by ffmpeg): its size, each picture as RGB, 3 bytes a pixel, every
// picture as the file holds it (none dropped or repeated for a frame rate), each one's time in
// the file (in its stream's ticks; a WebP's in centiseconds) and the codec.
function run(tool, args) {
  return execFileSync(tool, args, {maxBuffer: 1 << 30});
}
function decodePictures(file) {
  if (file.endsWith('.webp')) {
    const shown = run('identify', ['-format', '%w %h %T\n', file]).toString().trim().split('\n')
        .map((line) => line.split(' ').map(Number));
    const raw = run('convert', [file, '-coalesce', 'rgb:-']);
    const [width, height] = shown[0];
    return {width, height, pictures: split(raw, width * height * 3),
            durations: shown.map((s) => s[2]), codec: 'webp'};
  }
  const probe = (entries) => run('ffprobe', ['-v', 'error', '-select_streams', 'v:0',
      '-show_entries', entries, '-of', 'csv=p=0', file]).toString().trim();
  const [codec, width, height] = probe('stream=codec_name,width,height').split(',');
  const raw = run('ffmpeg', ['-v', 'error', '-i', file, '-fps_mode', 'passthrough',
      '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-']);
  return {width: Number(width), height: Number(height),
          pictures: split(raw, Number(width) * Number(height) * 3),
          durations: probe('packet=duration').split('\n').map(Number), codec};
}
function split(raw, size) {
  const pictures = [];
  for (let at = 0; at + size <= raw.length; at += size) pictures.push(raw.subarray(at, at + size));
  return pictures;
}

// How far a decoded picture is from the wanted one, as the desktop's video test measures it: the
// mean error in levels and the share of pixels off by more than 16 in any colour.
function difference(got, want) {
  let total = 0;
  let far = 0;
  for (let p = 0; p < got.length; p += 3) {
    let worst = 0;
    for (let k = p; k < p + 3; k++) {
      const off = Math.abs(got[k] - want[k]);
      total += off;
      worst = Math.max(worst, off);
    }
    if (worst > 16) far++;
  }
  return {mean: total / got.length, far: far / (got.length / 3)};
}

// Presses Ctrl with `key` and waits up to 30 s for one of `names` among the downloads, a file
// that was not there before; the download and the note that names it.
async function exportAs(page, key, downloads, names) {
  const before = new Set(fs.readdirSync(downloads));
  names = names.filter((name) => !before.has(name));
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
  for (let tries = 0; tries < 300; tries++) {
    for (const name of names) {
      const file = path.join(downloads, name);
      if (!fs.existsSync(file) || fs.statSync(file).size === 0) continue;
      const note = await page.waitForFunction((n) => {
        const text = document.getElementById('zavotel-note').textContent;
        return text.includes(n) && text;
      }, {timeout: 3000}, name).then((h) => h.jsonValue())
          .catch(() => fail(`no note names ${name}`));
      return {file, note};
    }
    await sleep(100);
  }
  const note = await page.$eval('#zavotel-note', (e) => e.textContent);
  return fail(`Ctrl+${key} downloaded none of ${names.join(', ')}; the note reads '${note}'`);
}

// One frame of `objects` objects of 500 segments each, scattered by a seeded sequence so that the
// animation hardly compresses: too large for a link.
function scatteredAnimation(objects) {
  let state = 2463534242;
  const next = (n) => {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    state >>>= 0;
    return state % n;
  };
  const bytes = [objects & 255, objects >> 8];
  for (let o = 0; o < objects; o++) {
    bytes.push(500 & 255, 500 >> 8, 0, 0);
    for (let s = 0; s < 500; s++) {
      const [x1, y1, x2, y2] = [next(320), next(200), next(320), next(200)];
      bytes.push(x1 & 255, x1 >> 8, y1, x2 & 255, x2 >> 8, y2);
    }
  }
  return Buffer.from(bytes);
}

// Drops a file of these bytes on the page, as a file dragged from the desktop.
async function dropFile(page, name, bytes) {
  await page.evaluate((fileName, data) => {
    const raw = atob(data);
    const array = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) array[i] = raw.charCodeAt(i);
    const transfer = new DataTransfer();
    transfer.items.add(new File([array], fileName));
    document.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true}));
  }, name, bytes.toString('base64'));
}

// Waits up to 5 s for the page's note to hold `text`; returns the note.
async function waitForNote(page, text) {
  return page.waitForFunction((t) => {
    const note = document.getElementById('zavotel-note').textContent;
    return note.includes(t) && note;
  }, {timeout: 5000}, text).then((h) => h.jsonValue()).catch(async () => fail(
      `the note reads '${await page.$eval('#zavotel-note', (e) => e.textContent)}', ` +
      `expected '${text}'`));
}

async function expectTitle(page, text) {
  await page.waitForFunction((t) => document.title.includes(t), {timeout: 5000}, text)
      .catch(async () => fail(`the title reads '${await page.title()}', expected '${text}'`));
}

// Opens the sample `name` with a click in the Files panel and waits for the title to name it.
async function openFromPanel(page, name) {
  await page.click('#zavotel-panel-button');
  await page.waitForSelector('#zavotel-panel:not([hidden])', {timeout: 3000})
      .catch(() => fail('the Files button shows no panel'));
  const entry = `#zavotel-samples button[data-path="/samples/${name}"]`;
  if (!(await page.$(entry))) {
    const listed = await page.$$eval('#zavotel-samples button',
                                     (b) => b.map((e) => e.dataset.path));
    fail(`the panel lists ${listed.join(', ')}, not ${name}`);
  }
  await page.click(entry);
  await expectTitle(page, name);
}

// The names of the kept files, as the page lists them.
const keptNames = (page) => page.$$eval('#zavotel-files option', (o) => o.map((e) => e.value));

// Ctrl+Z to the program.
async function undo(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  await page.keyboard.up('Control');
}

async function main() {
  fs.mkdirSync(work, {recursive: true});
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zavotel-web-'));
  const args = ['--autoplay-policy=no-user-gesture-required', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args,
                                          userDataDir: profile});
  try {
    const page = (await browser.pages())[0] || (await browser.newPage());
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message + ' ' + error.stack));
    page.on('console', (message) => {
      console.log('   page: ' + message.text());
    });
    await page.setViewport({width: 1280, height: 1024});
    // Leaving a page with unstored work asks first: the test answers that it may go.
    let leavingAsked = 0;
    let replaceAsked = 0;
    const answer = async (dialog) => {
      if (dialog.type() === 'beforeunload') leavingAsked++;
      if (dialog.type() === 'confirm' && dialog.message().includes('Replace')) replaceAsked++;
      await dialog.accept();
    };
    page.on('dialog', answer);

    step('the page loads and draws its first screen');
    await page.goto(url);
    await page.waitForFunction(() => window.zavotelFirstDraw !== undefined, {timeout: 20000});
    const firstDraw = await page.evaluate(() => window.zavotelFirstDraw);
    const box = await (await page.$('#canvas')).boundingBox();
    if (Math.abs(box.width * 3 - box.height * 4) > 4) fail(`canvas ${box.width} x ${box.height}`);
    await expectStatus(page, 'Lines=  0  O=0 F=0 Cf=1 P');

    step('F1 shows the help card; a key closes it and runs nothing');
    await page.keyboard.press('F1');
    // The gap between the card's two columns of keys, near its foot: its paper, dark blue.
    await expectArea(page, 'the help card', [0, 0, 128], 157, 169, 162, 174);
    const title = await page.title();
    if (!title.includes('F1 help')) fail(`the page's title reads '${title}'`);
    await page.keyboard.press('e');
    await expectArea(page, 'where the card was', [0, 0, 0], 157, 169, 162, 174);
    await expectStatus(page, 'Lines=  0  O=0 F=0 Cf=1 P');

    step('a picture dropped on the page lies faint under the drawing; F4 makes it strong, then off');
    await page.evaluate(async () => {
      const canvas = document.createElement('canvas');
      canvas.width = 40;
      canvas.height = 30;
      const context = canvas.getContext('2d');
      context.fillStyle = '#ff0000';
      context.fillRect(0, 0, 40, 30);
      const blob = await new Promise((done) => canvas.toBlob(done, 'image/png'));
      const transfer = new DataTransfer();
      transfer.items.add(new File([blob], 'red.png', {type: 'image/png'}));
      document.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true}));
    });
    await expectArea(page, 'the faint picture', [80, 0, 0], 157, 169, 162, 174);
    await page.keyboard.press('F4');
    await expectArea(page, 'the strong picture', [160, 0, 0], 157, 169, 162, 174);
    await page.keyboard.press('F4');
    await expectArea(page, 'the picture off', [0, 0, 0], 157, 169, 162, 174);

    step('F3 lays the timeline strip along the foot of the picture, and takes it away');
    await page.keyboard.press('F3');
    await expectArea(page, 'the strip', [32, 32, 32], 157, 180, 162, 184);
    await page.keyboard.press('F3');
    await expectArea(page, 'the strip gone', [0, 0, 0], 157, 180, 162, 184);

    step('a click captures the pointer; a freehand line with the left button held');
    const pointer = new Pointer(page, box);
    await pointer.capture();
    // The key line follows the capture's event; a busy machine may show it a moment later.
    await page.waitForFunction(
        () => document.getElementById('zavotel-capture').textContent.includes('captured'),
        {timeout: 5000}).catch(async () => fail(`the key line reads '${
        await page.$eval('#zavotel-capture', (e) => e.textContent)}' after the click`));
    await pointer.home();
    await pointer.goTo(40, 60);
    await page.mouse.down();
    await sleep(100);
    await pointer.goTo(200, 60);
    await page.mouse.up();
    await sleep(300);
    await expectSegment(page, 44 + TOLERANCE, 60, 196 - TOLERANCE, 60);
    const count = (await screenText(page, 24, 15, 3)).trim();
    if (!(Number(count) >= 1)) fail(`segment count '${count}' after the freehand line`);
    console.log(`   segments in the workspace: ${count}`);

    step('the capture refused: the arrow follows the pointer and a press draws where it goes');
    await page.evaluate(() => document.exitPointerLock());
    await page.waitForFunction(() => document.pointerLockElement === null, {timeout: 5000});
    // As in a frame without the permission: the browser answers the asking with a refusal.
    await page.evaluate(() => {
      document.getElementById('canvas').requestPointerLock = () => {
        document.dispatchEvent(new Event('pointerlockerror'));
        return Promise.reject(new DOMException('the frame lacks the permission', 'NotAllowedError'));
      };
    });
    const from = pagePoint(box, 40, 90);
    await page.mouse.move(from.x, from.y);
    await page.mouse.click(from.x, from.y);
    const refusal = await expectNote(page, 'the refused capture',
                                     (t) => t.includes('pointer\'s position') && t.includes('permission'));
    console.log(`   note: '${refusal}'`);
    const keyLine = await page.$eval('#zavotel-capture', (e) => e.textContent);
    if (!keyLine.includes('pointer\'s position')) fail(`the key line reads '${keyLine}'`);
    await page.mouse.down();
    await sleep(100);
    for (let lx = 40; lx <= 200; lx += 8) {
      const at = pagePoint(box, lx, 90);
      await page.mouse.move(at.x, at.y);
    }
    await sleep(100);
    await page.mouse.up();
    await sleep(300);
    await expectSegment(page, 40 + TOLERANCE, 90, 200 - TOLERANCE, 90);

    step('a touch stroke draws as the left button held');
    const touch = await page.createCDPSession();
    const contact = async (type, lx, ly) => {
      const at = pagePoint(box, lx, ly);
      await touch.send('Input.dispatchTouchEvent',
                       {type, touchPoints: type === 'touchEnd' ? [] : [{x: at.x, y: at.y}]});
    };
    await contact('touchStart', 40, 150);
    await sleep(100);
    for (let lx = 48; lx <= 200; lx += 8) await contact('touchMove', lx, 150);
    await sleep(100);
    await contact('touchEnd', 200, 150);
    await sleep(300);
    await expectSegment(page, 40 + TOLERANCE, 150, 200 - TOLERANCE, 150);
    await touch.detach();

    step('the file list and the buttons give the keys back; a key the program cannot take beeps');
    // The list holding the keys, as after a click on it that chose nothing: z still closes the
    // workspace into an object.
    await page.focus('#zavotel-files');
    await page.keyboard.press('z');
    await expectStatus(page, 'Lines=  0  O=1 F=0 Cf=1 P');
    // A file chosen in the list and Download clicked: the next key is the program's.
    await page.select('#zavotel-files', path.basename(sample));
    await page.click('#zavotel-download');
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    if (focused !== 'canvas') fail(`after Download the keys go to '${focused}'`);
    await page.keyboard.press('r');
    await sleep(300);
    const asked = await screenText(page, 0, 0, 14);
    if (asked !== 'File to recall') fail(`after Download, r shows '${asked}'`);
    await listenForTones(page);
    // Keys of a keyboard whose layout types them (puppeteer would insert such text without a
    // key press).
    const keys = await page.createCDPSession();
    for (const [key, code] of [['ü', 'BracketLeft'], ['n', 'KeyN'], ['ï', 'BracketRight']]) {
      await keys.send('Input.dispatchKeyEvent', {type: 'keyDown', key, code, text: key});
      await keys.send('Input.dispatchKeyEvent', {type: 'keyUp', key, code});
      await sleep(30);
    }
    await keys.detach();
    await sleep(300);
    const typed = await screenText(page, 0, 33, 3);
    const heard = (await tones(page)).filter((hz) => Math.abs(hz - 3000) < 5).length;
    if (typed.trim() !== 'n' || heard !== 2) fail(`typed 'ünï': the answer reads '${typed}', ${heard} beeps`);
    console.log(`   'ünï' typed: the answer reads '${typed.trim()}', ${heard} beeps`);
    await page.keyboard.press('Escape');
    await sleep(300);

    step('stored with s, recalled with r after a reload');
    await page.keyboard.press('z');
    await page.keyboard.type('+');
    await expectStatus(page, 'Lines=  0  O=0 F=1 Cf=1');
    const persisted = await page.evaluate(() => window.zavotelPersisted || 0);
    await page.keyboard.press('s');
    await sleep(300);
    const prompt = await screenText(page, 0, 0, 20);
    if (prompt !== 'Filename for storing') fail(`Store's prompt reads '${prompt}'`);
    await typeLine(page, 'webtest');
    await page.waitForFunction((before) => (window.zavotelPersisted || 0) > before,
                               {timeout: 5000}, persisted);
    const listed = await page.$$eval('#zavotel-files option', (o) => o.map((e) => e.value));
    if (!listed.includes('webtest.zvt')) fail(`the file list holds ${listed.join(', ')}`);
    await page.reload();
    await page.waitForFunction(() => window.zavotelFirstDraw !== undefined, {timeout: 20000});
    await expectStatus(page, 'Lines=  0  O=0 F=0 Cf=1');
    await page.keyboard.press('r');
    await sleep(200);
    await typeLine(page, 'webtest');
    await expectStatus(page, 'Lines=  0  O=1 F=1 Cf=1');
    await expectSegment(page, 44 + TOLERANCE, 60, 196 - TOLERANCE, 60);

    step('a name of 300 characters is refused with its message');
    const kept = await page.$$eval('#zavotel-files option', (o) => o.map((e) => e.value));
    await page.keyboard.press('s');
    await sleep(300);
    await page.keyboard.type('a'.repeat(300));
    await page.keyboard.press('Enter');
    const tooLong = await expectNote(page, 'the long name',
                                     (t) => t.includes('a'.repeat(300) + '.zvt') && /too long/i.test(t));
    console.log(`   note: '${tooLong.replace(/a{300}/, 'a…a')}'`);
    await sleep(2500);
    const keptAfter = await page.$$eval('#zavotel-files option', (o) => o.map((e) => e.value));
    if (keptAfter.join() !== kept.join()) fail(`the file list became ${keptAfter.join(', ')}`);

    step('two pages store different names: each Store keeps only its own file');
    const other = await browser.newPage();
    other.on('dialog', answer);
    other.on('console', (message) => console.log('   other page: ' + message.text()));
    await other.setViewport({width: 1280, height: 1024});
    await other.goto(url);
    await other.waitForFunction(() => window.zavotelFirstDraw !== undefined, {timeout: 20000});
    await other.bringToFront();
    await other.keyboard.press('r');
    await sleep(200);
    await typeLine(other, path.basename(sample, '.zvt'));
    await storeAs(other, 'tabb');
    await page.bringToFront();
    await storeAs(page, 'taba');
    await other.bringToFront();
    await other.reload();
    await other.waitForFunction(() => window.zavotelFirstDraw !== undefined, {timeout: 20000});
    for (const [which, shown] of [['the first page', page], ['the other page, reloaded', other]]) {
      await shown.waitForFunction(() => {
        const names = [...document.querySelectorAll('#zavotel-files option')].map((o) => o.value);
        return names.includes('taba.zvt') && names.includes('tabb.zvt');
      }, {timeout: 5000}).catch(() => fail(`${which} does not list both taba.zvt and tabb.zvt`));
    }
    console.log('   taba.zvt and tabb.zvt both kept');
    await page.bringToFront();
    await other.close();
    await page.bringToFront();

    step('names that leave the kept files are refused with a note');
    for (const name of ['../up', '/abs']) {
      await page.keyboard.press('s');
      await sleep(300);
      await typeLine(page, name);
      const note = await page.waitForFunction((n) => {
        const text = document.getElementById('zavotel-note').textContent;
        return text.includes(n + '.zvt') && text.includes('only names inside') && text;
      }, {timeout: 3000}, name).then((h) => h.jsonValue()).catch(async () => fail(
          `storing '${name}' notes '${await page.$eval('#zavotel-note', (e) => e.textContent)}'`));
      console.log(`   s ${name}: '${note}'`);
      // The error stays on the screen for a moment.
      await sleep(1500);
    }

    step('unstored work: leaving asks, and the next page offers it back exactly');
    const askedBefore = leavingAsked;
    const drawer = new Pointer(page, box);
    await drawer.capture();
    await drawer.home();
    await drawer.goTo(40, 120);
    await page.mouse.down();
    await sleep(100);
    await drawer.goTo(200, 120);
    await page.mouse.up();
    await sleep(300);
    await expectSegment(page, 44 + TOLERANCE, 120, 196 - TOLERANCE, 120);
    // The line becomes an object: no command is under way as the page goes.
    await page.keyboard.press('z');
    await sleep(300);
    const unstoredStatus = await screenText(page, 24, 0, 30);
    // The page hidden for a moment (as behind another tab): the copy takes the latest work.
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
      delete document.visibilityState;
    });
    await sleep(500);
    await page.reload();
    await page.waitForFunction(() => window.zavotelFirstDraw !== undefined, {timeout: 20000});
    if (leavingAsked === askedBefore) fail('the page was left without a question');
    await page.waitForSelector('#zavotel-recovery:not([hidden])', {timeout: 5000})
        .catch(() => fail('no unstored work offered after the reload'));
    const offer = await page.$eval('#zavotel-recovery', (e) => e.textContent.replace(/\s+/g, ' '));
    if (!/Unstored work from \d\d:\d\d/.test(offer)) fail(`the offer reads '${offer}'`);
    console.log(`   offered: '${offer.trim()}'`);
    await Promise.all([page.waitForNavigation(), page.click('#zavotel-restore')]);
    await page.waitForFunction(() => window.zavotelFirstDraw !== undefined, {timeout: 20000});
    await expectStatus(page, unstoredStatus.trim());
    await expectSegment(page, 44 + TOLERANCE, 60, 196 - TOLERANCE, 60);
    await expectSegment(page, 44 + TOLERANCE, 120, 196 - TOLERANCE, 120);
    if (page.url().includes('recover')) fail(`the address still asks for the copy: ${page.url()}`);
    // What the test drew is stored, so that nothing asks from here on.
    await storeAs(page, 'restored');

    step('an upload: a junk file is named damaged when recalled; a taken name asks first');
    const junk = path.join(work, 'junk.zvt');
    fs.writeFileSync(junk, Buffer.from('this is no animation at all\n'.repeat(20)));
    const chooser = await page.$('#zavotel-upload');
    for (let i = 0; i < 2; i++) {
      const before = await page.evaluate(() => window.zavotelPersisted || 0);
      await chooser.uploadFile(junk);
      await page.waitForFunction((n) => (window.zavotelPersisted || 0) > n, {timeout: 5000}, before)
          .catch(() => fail('the upload was not kept'));
    }
    if (replaceAsked !== 1) fail(`the second upload of junk.zvt asked ${replaceAsked} times`);
    await page.keyboard.press('r');
    await sleep(200);
    await typeLine(page, 'junk');
    const damaged = await page.waitForFunction(() => {
      const text = document.getElementById('zavotel-note').textContent;
      return text.includes('junk.zvt') && text.includes('damaged') && text;
    }, {timeout: 3000}).then((h) => h.jsonValue()).catch(async () => fail(
        `recalling junk notes '${await page.$eval('#zavotel-note', (e) => e.textContent)}'`));
    console.log(`   r junk: '${damaged}'`);

    step(`the sample ${sample} recalled: its first frame as the renderer draws it`);
    await page.keyboard.press('r');
    await sleep(200);
    await typeLine(page, path.basename(sample, '.zvt'));
    await sleep(500);
    await expectFrame(page, framePpm);

    step('the Screenshot and Download buttons');
    const downloads = path.join(work, 'downloads');
    fs.mkdirSync(downloads, {recursive: true});
    const browserSession = await browser.target().createCDPSession();
    await browserSession.send('Browser.setDownloadBehavior',
                              {behavior: 'allow', downloadPath: downloads});
    await page.click('#zavotel-shot');
    const shotFile = path.join(downloads, 'zavotel-0001.png');
    await waitForFile(shotFile);
    const header = ask('png-header', shotFile);
    if (header !== '320 200 6' && header !== '320 200 2') fail(`the screenshot is ${header}`);
    console.log(`   zavotel-0001.png: ${header}`);
    await page.select('#zavotel-files', path.basename(sample));
    await page.click('#zavotel-download');
    const saved = path.join(downloads, path.basename(sample));
    await waitForFile(saved);
    if (!fs.readFileSync(saved).equals(fs.readFileSync(sample))) fail('the download differs');
    console.log(`   ${path.basename(sample)} downloaded as it is`);

    step('Ctrl+F6 to Ctrl+F9: the GIF, the video, the APNG and the WebP downloaded hold the renderer\'s pictures');
    // Without its encoders (a page offline before they were ever loaded) the export says so and
    // ends; the next export loads them again. The service worker would answer from its cache, so
    // the page's requests bypass it while the encoders are refused.
    await page.setBypassServiceWorker(true);
    await page.setRequestInterception(true);
    const refuseEncoders = (request) => (request.url().endsWith('/encoders.js')
        ? request.abort() : request.continue());
    page.on('request', refuseEncoders);
    await page.keyboard.down('Control');
    await page.keyboard.press('F6');
    await page.keyboard.up('Control');
    const unloaded = await page.waitForFunction(() => {
      const text = document.getElementById('zavotel-note').textContent;
      return text.includes('not saved') && text;
    }, {timeout: 10000}).then((h) => h.jsonValue()).catch(async () => fail(
        `without its encoders the export notes '${await page.$eval('#zavotel-note', (e) => e.textContent)}'`));
    if (!unloaded.includes('encoders')) fail(`without its encoders the export notes '${unloaded}'`);
    console.log(`   without encoders.js: '${unloaded}'`);
    page.off('request', refuseEncoders);
    await page.setRequestInterception(false);
    await page.setBypassServiceWorker(false);
    // The GIF, the animated PNG and the WebP hold the renderer's pictures exactly, each as long.
    for (const [key, form] of [['F6', 'gif'], ['F8', 'apng'], ['F9', 'webp']]) {
      const {file} = await exportAs(page, key, downloads, [`zavotel-0001.${form}`]);
      const got = decodePictures(file);
      const want = decodePictures(path.join(work, `render.${form}`));
      if (got.width !== want.width || got.height !== want.height ||
          got.pictures.length !== want.pictures.length) {
        fail(`the ${form} is ${got.width} x ${got.height} with ${got.pictures.length} pictures, ` +
             `the renderer's ${want.width} x ${want.height} with ${want.pictures.length}`);
      }
      got.pictures.forEach((picture, i) => {
        if (!picture.equals(want.pictures[i])) fail(`the ${form}'s picture ${i + 1} differs`);
      });
      const times = got.durations.join(' ');
      if (times !== want.durations.join(' ')) {
        fail(`the ${form}'s pictures last ${times}, the renderer's ${want.durations.join(' ')}`);
      }
      console.log(`   ${path.basename(file)}: ${got.pictures.length} pictures of ${got.width} x ` +
                  `${got.height}, the renderer's exactly, lasting ${times}`);
    }
    // The video as this browser makes it (H.264 in MP4 where it can), then as a browser without
    // an H.264 encoder makes it: WebM, and a note that says why.
    const wanted = decodePictures(path.join(work, 'render-video-%d.png')).pictures;
    const stills = fs.readdirSync(work).filter((f) => /^render-video-\d+\.png$/.test(f)).length;
    if (wanted.length !== stills || stills === 0) fail(`${wanted.length} of ${stills} stills decoded`);
    const videoCases = [
      {what: 'as this browser encodes it', names: ['zavotel-0001.mp4', 'zavotel-0001.webm']},
      {what: 'without an H.264 encoder', names: ['zavotel-0001.webm', 'zavotel-0002.webm'],
       noted: 'no H.264', refuse: 'avc1'},
    ];
    for (const c of videoCases) {
      if (c.refuse) {
        await page.evaluate((refused) => {
          const asked = VideoEncoder.isConfigSupported.bind(VideoEncoder);
          VideoEncoder.isConfigSupported = (config) => (config.codec.startsWith(refused)
              ? Promise.resolve({supported: false, config}) : asked(config));
        }, c.refuse);
      }
      const {file, note} = await exportAs(page, 'F7', downloads, c.names);
      if (c.noted && !note.includes(c.noted)) fail(`the video ${c.what} notes '${note}'`);
      const video = decodePictures(file);
      const {codec} = video;
      if (video.width !== 640 || video.height !== 480) fail(`the video is ${video.width} x ${video.height}`);
      if (video.pictures.length !== stills) {
        fail(`the video holds ${video.pictures.length} pictures, the renderer drew ${stills}`);
      }
      let worstMean = 0;
      let worstFar = 0;
      video.pictures.forEach((picture, i) => {
        const {mean, far} = difference(picture, wanted[i]);
        if (mean > 3 || far > 0.01) {
          fail(`the video's picture ${i + 1} is ${mean.toFixed(2)} levels off on average, ` +
               `${(far * 100).toFixed(2)}% of its pixels by more than 16`);
        }
        worstMean = Math.max(worstMean, mean);
        worstFar = Math.max(worstFar, far);
      });
      console.log(`   ${c.what}: ${path.basename(file)} (${codec}), ${video.pictures.length} pictures, ` +
                  `at worst ${worstMean.toFixed(2)} levels off on average and ` +
                  `${(worstFar * 100).toFixed(2)}% far; '${note}'`);
    }

    step('the screenshots\' numbers go on after a reload');
    await page.reload();
    await page.waitForFunction(() => window.zavotelFirstDraw !== undefined, {timeout: 20000});
    await expectStatus(page, 'Lines=  0  O=0 F=0 Cf=1');
    await page.click('#zavotel-shot');
    await waitForFile(path.join(downloads, 'zavotel-0002.png'));
    console.log('   the first screenshot after the reload is zavotel-0002.png');

    step('at 640 x 480 the whole picture shows, in the screen\'s own colours, and a note moves nothing');
    await page.setViewport({width: 640, height: 480});
    await sleep(500);
    const small = await (await page.$('#canvas')).boundingBox();
    const bar = await (await page.$('#zavotel-bar')).boundingBox();
    if (small.y < 0 || small.x < 0 || small.x + small.width > 640 || small.y + small.height > bar.y + 0.5) {
      fail(`at 640 x 480 the canvas lies at ${JSON.stringify(small)}, the bar at ${bar.y}`);
    }
    if (Math.abs(small.width * 3 - small.height * 4) > 4) fail(`canvas ${small.width} x ${small.height}`);
    const colours = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const seen = new Set();
      for (let i = 0; i < data.length; i += 4) seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      return seen.size;
    });
    if (colours > 4) fail(`the canvas holds ${colours} colours`);
    await page.keyboard.press('F2');
    await sleep(300);
    const noted = await (await page.$('#canvas')).boundingBox();
    if (noted.y !== small.y || noted.height !== small.height) fail('a note moved the canvas');
    await page.keyboard.press('F2');
    console.log(`   canvas ${small.width} x ${small.height} at ${small.x}, ${small.y}; ${colours} colours`);
    await page.setViewport({width: 1280, height: 1024});
    await sleep(300);

    step('a click in the Files panel opens a sample; the keys go back to the picture, undo ' +
         'takes it back');
    await page.evaluate(() => document.exitPointerLock());
    await openFromPanel(page, path.basename(sample));
    await sleep(500);
    await expectFrame(page, framePpm);
    await openFromPanel(page, 'BOUNCE.zvt');
    const afterClick = await page.evaluate(() => ({
      hidden: document.getElementById('zavotel-panel').hidden,
      focus: document.activeElement.tagName,
    }));
    if (!afterClick.hidden || afterClick.focus === 'BUTTON') {
      fail(`after the click ${JSON.stringify(afterClick)}`);
    }
    await undo(page);
    await expectTitle(page, 'undo: Recall BOUNCE.zvt');
    await sleep(500);
    await expectFrame(page, framePpm);

    step('a dropped .zvt opens at once; its link is refused as too large');
    await dropFile(page, 'scattered.zvt', scatteredAnimation(30));
    await expectTitle(page, 'scattered.zvt');
    await expectStatus(page, 'Lines=  0  O=30 F=1 Cf=1');
    await page.click('#zavotel-link');
    console.log(`   Copy link: '${await waitForNote(page, 'too large for a link')}'`);

    step('Copy link: the link opens the same picture in a new page, and nothing is stored');
    await undo(page);
    await expectTitle(page, 'undo: Recall scattered.zvt');
    await sleep(500);
    await expectFrame(page, framePpm);
    const browserContext = browser.defaultBrowserContext();
    await browserContext.overridePermissions(url, ['clipboard-read', 'clipboard-write',
                                            'clipboard-sanitized-write']);
    await page.evaluate(() => { window.zavotelLink = undefined; });
    await page.click('#zavotel-link');
    const link = await page.waitForFunction(() => window.zavotelLink, {timeout: 5000})
        .then((h) => h.jsonValue()).catch(() => fail('Copy link made no link'));
    if (!/#zvt=[dg][A-Za-z0-9_-]+$/.test(link)) fail(`the link is unpacked: ${link.slice(0, 60)}`);
    const clipped = await page.evaluate(() => navigator.clipboard.readText())
        .catch((e) => 'refused: ' + e);
    if (clipped !== link) fail(`the clipboard holds '${clipped.slice(0, 80)}'`);
    console.log(`   a link of ${link.length} characters, on the clipboard`);
    const keptBeforeLink = await keptNames(page);
    const linked = await browser.newPage();
    linked.on('dialog', answer);
    linked.on('pageerror', (error) => errors.push(error.message + ' ' + error.stack));
    linked.on('console', (message) => console.log('   linked page: ' + message.text()));
    await linked.setViewport({width: 1280, height: 1024});
    await linked.goto(link);
    await linked.waitForFunction(() => window.zavotelFirstDraw !== undefined, {timeout: 20000});
    await expectTitle(linked, 'link.zvt');
    await sleep(500);
    await expectFrame(linked, framePpm);
    const keptByLink = await keptNames(linked);
    if (keptByLink.join() !== keptBeforeLink.join()) {
      fail(`the kept files were ${keptBeforeLink.join(', ')}, now ${keptByLink.join(', ')}`);
    }
    // The same page given a damaged link: said so, and the animation stays.
    await linked.evaluate((u) => { window.location.hash = u; }, '#zvt=d____');
    console.log(`   a damaged link: '${await waitForNote(linked, 'damaged')}'`);
    await sleep(500);
    await expectFrame(linked, framePpm);
    // Where the clipboard is refused, the link shows in a box to copy.
    await browserContext.overridePermissions(url, ['clipboard-read']);
    await linked.click('#zavotel-link');
    await linked.waitForSelector('#zavotel-link-box:not([hidden])', {timeout: 5000})
        .catch(() => fail('a refused clipboard shows no link to copy'));
    const boxed = await linked.$eval('#zavotel-link-text', (e) => e.value);
    if (boxed !== link) fail(`the box shows '${boxed.slice(0, 80)}'`);
    await linked.click('#zavotel-link-close');
    await linked.waitForSelector('#zavotel-link-box[hidden]', {timeout: 3000})
        .catch(() => fail('the link\'s box does not close'));
    await browserContext.clearPermissionOverrides();
    await linked.close();
    await page.bringToFront();

    step('offline: after a visit the page loads through its service worker with the network gone');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 10000})
        .catch(() => fail('no service worker controls the page'));
    serverDown = true;
    await page.setOfflineMode(true);
    try {
      await page.reload();
      await page.waitForFunction(() => window.zavotelFirstDraw !== undefined, {timeout: 20000})
          .catch(() => fail('the page does not start offline'));
      await expectStatus(page, 'Lines=  0  O=0 F=0 Cf=1');
    } finally {
      await page.setOfflineMode(false);
      serverDown = false;
    }

    step('idle: the page waits for input');
    // A page just loaded still settles for a while: the browser collects the garbage of the
    // load and, 30 s after the page's last request, stops its service worker. That share is
    // printed beside the idle one, which is taken after it.
    const renderer = await rendererPid(page);
    const settling = await processShare(renderer, 35000);
    const idle = await processShare(renderer, 15000);

    step('q quits: the page says so');
    await page.keyboard.press('q');
    await page.waitForFunction(() => window.zavotelEnded === true, {timeout: 5000});
    await sleep(500);
    const ended = await page.$eval('#zavotel-capture', (e) => e.textContent);
    if (!/ended.*Reload/.test(ended)) fail(`after q the page reads '${ended}'`);
    console.log(`   '${ended}'`);
    if (errors.length > 0) fail(`the page threw: ${errors.join('; ')}`);

    const sizes = ['index.wasm', 'index.js', 'index.data', 'index.html', 'encoders.js'].map((f) =>
        execFileSync('gzip', ['-9', '-c', path.join(pageDir, f)]).length);
    const total = sizes.reduce((a, b) => a + b, 0);
    console.log(`figures: page ${(total / 1024).toFixed(0)} KB compressed with the encoders (target 250 KB);` +
                ` first screen ${firstDraw.toFixed(0)} ms after navigation (target 300 ms);` +
                ` idle renderer ${idle.toFixed(3)}% of a core (target 0.2%;` +
                ` ${settling.toFixed(2)}% in the 35 s after a load)`);
    console.log('PASS');
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().catch((error) => {
  if (process.exitCode !== 1) console.error('FAIL: ' + (error.stack || error));
  process.exitCode = 1;
});
