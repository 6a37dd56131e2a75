// The web build as a player meets it: the page served from 127.0.0.1 and played in Chromium
// (headless, over the DevTools protocol) and in Firefox (in a window on a private Xvfb server,
// over WebDriver BiDi). Every scenario runs in both. Keys go in as the browser's own input
// events, pictures come back as screenshots of the page, and sound is read from the page's Web
// Audio objects.
//
//   node tests/web/browser_test.mjs [build-web] [chromium] [firefox]
//
// Without browser names it runs both. Prints one line per check, the figures (page weight, time
// to first frame, time per browser), a "<browser>: N passed, N failed" line per browser and a
// closing "N passed, N failed" line; exits non-zero on any failure. Screenshots go to
// <build>/browser-artifacts/<browser>/. The browsers come from Debian (CHROMIUM and FIREFOX
// name other executables); puppeteer-core downloads none.
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import puppeteer from "puppeteer-core";

import { checkGallery, lit, openWatchedPage } from "./gallery_checks.mjs";
import { decodePng } from "./png.mjs";

const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const BROWSER_NAMES = ["chromium", "firefox"];
const givenNames = process.argv.slice(2).filter((a) => BROWSER_NAMES.includes(a));
const givenDirs = process.argv.slice(2).filter((a) => !BROWSER_NAMES.includes(a));
const buildDir = path.resolve(givenDirs[0] || path.join(sourceDir, "build-web"));
const wanted = givenNames.length ? givenNames : BROWSER_NAMES;
let artifacts = path.join(buildDir, "browser-artifacts");

const WIDTH = 480, HEIGHT = 264, CELL = 24, COLS = 20, ROWS = 11;
const HEAD_X = 0, BODY_X = 24, TAIL_X = 48;
const MATCH = 14; // mean channel error of a sprite drawn 1:1
const PAGE_BUDGET = 2 * 1024 * 1024;

// ---- checks ------------------------------------------------------------------------------------

// The counts of the browser under test.
let tally = { passed: 0, failed: 0, skipped: 0 };
function check(ok, what, detail = "") {
  if (ok) {
    tally.passed += 1;
    console.log(`ok    ${what}${detail ? ` (${detail})` : ""}`);
  } else {
    tally.failed += 1;
    console.log(`FAIL  ${what}${detail ? ` (${detail})` : ""}`);
  }
  return ok;
}

function skip(what, detail) {
  tally.skipped += 1;
  console.log(`skip  ${what} (${detail})`);
}

// A timed check, judged as the desktop tests judge theirs (tests/support/machine_watch.h): it
// counts, unless it failed while the machine held the page up (`stalled`, as measured against
// the game's own margin); then it is skipped with its figures. The browsers run on the machine's
// own processor, never under an emulator.
function timedCheck(ok, what, detail, stalled) {
  if (ok || !stalled) return check(ok, what, detail);
  skip(what, `${detail}: the machine held the page up`);
  return false;
}

// The longest time between two frames of the page (by the clears it recorded) that overlaps
// the moments from..to, the time from the last frame to `to` included.
function longestFrame(clears, from, to) {
  let longest = 0;
  for (let i = 1; i <= clears.length; ++i) {
    const end = i < clears.length ? clears[i] : to;
    if (end > from && clears[i - 1] < to) longest = Math.max(longest, end - clears[i - 1]);
  }
  return longest;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// ---- the page's server -------------------------------------------------------------------------

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
};

// Serves the build folder and counts the bytes of every response, per page load.
function startServer() {
  const served = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(buildDir, name === "/" ? "index.html" : name);
    if (!file.startsWith(buildDir + path.sep) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      served.push({ name, bytes: 0, status: 404 });
      response.writeHead(404);
      response.end();
      return;
    }
    const body = fs.readFileSync(file);
    served.push({ name, bytes: body.length, status: 200 });
    response.writeHead(200, {
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Content-Length": body.length,
      "Cache-Control": "no-store",
    });
    response.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => resolve({ server, served, port: server.address().port }));
  });
}

// ---- what the page is watched by ---------------------------------------------------------------

// Runs in the page before its own scripts: records when WebGL first draws, when each frame is
// cleared, the audio contexts the game makes and every buffer that starts playing.
function probe() {
  const state = { firstDraw: null, glContext: null, clears: [], contexts: [], starts: [] };
  window.__probe = state;
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    const gl = getContext.call(this, type, attributes);
    // Only the game's canvas: the page may try WebGL on a canvas of its own first.
    if (gl && /webgl/.test(type) && this.id === "canvas" && !gl.__probed) {
      gl.__probed = true;
      state.glContext = performance.now();
      for (const name of ["drawArrays", "drawElements"]) {
        const draw = gl[name];
        gl[name] = function () {
          if (state.firstDraw === null) state.firstDraw = performance.now();
          return draw.apply(gl, arguments);
        };
      }
      const clear = gl.clear;
      gl.clear = function () {
        state.clears.push(performance.now());
        return clear.apply(gl, arguments);
      };
    }
    return gl;
  };
  const Native = window.AudioContext;
  if (Native) {
    window.AudioContext = class extends Native {
      constructor(options) {
        super(options);
        state.contexts.push(this);
      }
    };
  }
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (when) {
    const buffer = this.buffer;
    state.starts.push({
      at: performance.now(),
      now: this.context.currentTime,
      when: when || 0,
      channels: buffer ? buffer.numberOfChannels : 0,
      duration: buffer ? buffer.duration : 0,
    });
    return start.apply(this, arguments);
  };
}

// ---- pictures ----------------------------------------------------------------------------------

function loadSheet() {
  return decodePng(fs.readFileSync(path.join(sourceDir, "zarnel_assets/snake128.png")));
}

// A screenshot of the canvas, with the page's clock (milliseconds since navigation) read just
// before and just after it: the picture is of some frame in between.
async function grab(page, name) {
  const box = await page.$eval("#canvas", (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const before = await page.evaluate(() => performance.now());
  const png = await page.screenshot({ clip: box, type: "png" });
  const after = await page.evaluate(() => performance.now());
  if (name) fs.writeFileSync(path.join(artifacts, name), png);
  const image = decodePng(Buffer.from(png));
  image.before = before;
  image.after = after;
  return image;
}

const px = (image, x, y) => (y * image.width + x) * 4;

// Mean absolute channel difference between a screen area and a sprite of the sheet turned
// clockwise by quarterTurns, over the sprite's fully opaque pixels.
function spriteScore(frame, sheet, sx, sy, w, h, dx, dy, quarterTurns) {
  let sum = 0, n = 0;
  for (let j = 0; j < h; ++j) {
    for (let i = 0; i < w; ++i) {
      const s = px(sheet, sx + i, sy + j);
      if (sheet.rgba[s + 3] !== 255) continue;
      let x = i, y = j;
      switch (quarterTurns & 3) {
        case 1: x = w - 1 - j; y = i; break;
        case 2: x = w - 1 - i; y = h - 1 - j; break;
        case 3: x = j; y = h - 1 - i; break;
      }
      x += dx;
      y += dy;
      if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return 1e9;
      const p = px(frame, x, y);
      for (let c = 0; c < 3; ++c) sum += Math.abs(frame.rgba[p + c] - sheet.rgba[s + c]);
      n += 3;
    }
  }
  return n ? sum / n : 1e9;
}

const cellScore = (frame, sheet, spriteX, cx, cy, turns) =>
  spriteScore(frame, sheet, spriteX, 0, CELL, CELL, cx * CELL, cy * CELL, turns);

// The cell and orientation where a sprite of the sheet's first row fits the frame best.
function findSprite(frame, sheet, spriteX) {
  let best = { x: -1, y: -1, turns: -1, score: 1e9 };
  for (let y = 0; y < ROWS; ++y)
    for (let x = 0; x < COLS; ++x)
      for (let t = 0; t < 4; ++t) {
        const score = cellScore(frame, sheet, spriteX, x, y, t);
        if (score < best.score) best = { x, y, turns: t, score };
      }
  return best;
}

// The title sprite near its place at (320..330, 16).
function titleScore(frame, sheet) {
  let best = { score: 1e9, x: 0 };
  for (let x = 316; x <= 334; ++x) {
    const score = spriteScore(frame, sheet, 0, 54, 128, 42, x, 16, 0);
    if (score < best.score) best = { score, x };
  }
  return best;
}

function meanColour(image, sx, sy, w, h) {
  const m = [0, 0, 0];
  for (let y = sy; y < sy + h; ++y)
    for (let x = sx; x < sx + w; ++x)
      for (let c = 0; c < 3; ++c) m[c] += image.rgba[px(image, x, y) + c] / (w * h);
  return m;
}

// Seconds of sound in a PCM WAV file (its data chunk).
function wavSeconds(name) {
  const bytes = fs.readFileSync(path.join(sourceDir, "zarnel_assets", name));
  let channels = 1, rate = 44100, bits = 16;
  for (let at = 12; at + 8 <= bytes.length;) {
    const id = bytes.toString("latin1", at, at + 4), size = bytes.readUInt32LE(at + 4);
    if (id === "fmt ") {
      channels = bytes.readUInt16LE(at + 10);
      rate = bytes.readUInt32LE(at + 12);
      bits = bytes.readUInt16LE(at + 22);
    } else if (id === "data") {
      return size / (channels * rate * bits / 8);
    }
    at += 8 + size + (size & 1);
  }
  throw new Error(`${name} has no data`);
}

// ---- steering the snake ------------------------------------------------------------------------

// Directions as the game numbers them, and the arrow that asks for each.
const RIGHT = 0, DOWN = 1, LEFT = 2, UP = 3;
const ARROWS = ["ArrowRight", "ArrowDown", "ArrowLeft", "ArrowUp"];
const FOOD_X = 96;

// The head sprite faces left and is turned (direction + 2) quarters.
function readBoard(image, sheet) {
  const head = findSprite(image, sheet, HEAD_X);
  const food = findSprite(image, sheet, FOOD_X);
  return { head, food, dir: (head.turns + 2) % 4, seen: head.score < MATCH && food.score < MATCH };
}

// One press: held for a few frames so that the game's once-a-frame look sees it go down.
async function press(page, dir) {
  await page.keyboard.down(ARROWS[dir]);
  await sleep(50);
  await page.keyboard.up(ARROWS[dir]);
  await sleep(10);
}

// A press that turns the snake first makes it step on in its old direction, and it resets
// the step timer, so presses quicker than the 128 ms step move it cell by cell, exactly.
// Brings the head into the food's column heading up or down; from there the timed steps carry
// it onto the food across the wrapped rows.
async function steerToFood(page, board) {
  const { head, food } = board;
  let dir = board.dir;
  const vertical = (head.y - food.y + ROWS) % ROWS <= ROWS / 2 ? UP : DOWN;
  if (dir === UP || dir === DOWN) {
    if (head.x === food.x) return;
    dir = (food.x - head.x + COLS) % COLS <= COLS / 2 ? RIGHT : LEFT;
    await press(page, dir);  // one step up or down, now heading sideways
  }
  let n = dir === RIGHT ? (food.x - head.x + COLS) % COLS : (head.x - food.x + COLS) % COLS;
  if (n === 0) n = COLS;
  for (let i = 0; i < n; ++i) {
    await press(page, vertical);  // one step sideways
    if (i + 1 < n) await press(page, dir);  // one step up or down
  }
}

// Four quick presses that take the head round a square back into the cell it left: with five
// or more cells, that cell is still body.
async function biteItself(page, dir) {
  for (let k = 3; k >= 0; --k) await press(page, (dir + k) % 4);
}

// ---- the scenarios -----------------------------------------------------------------------------

async function openPage(browser, { before, viewport = { width: 800, height: 400 } } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ ...viewport, deviceScaleFactor: 1 });
  const consoleLines = [], errors = [];
  page.on("console", (message) => {
    consoleLines.push({ type: message.type(), text: message.text() });
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("requestfailed", (request) => errors.push(`request failed: ${request.url()}`));
  for (const script of before || []) await page.evaluateOnNewDocument(script);
  return { page, consoleLines, errors };
}

async function waitFor(page, predicate, timeoutMs) {
  try {
    await page.waitForFunction(predicate, { timeout: timeoutMs, polling: 20 });
    return true;
  } catch {
    return false;
  }
}

// Waits until the page's clock reads at least `ms` after the first drawn frame.
async function untilAfterFirstFrame(page, ms) {
  const left = await page.evaluate((ms) => window.__probe.firstDraw + ms - performance.now(), ms);
  if (left > 0) await sleep(left);
}

async function playSession(browser, site, sheet) {
  const { page, consoleLines, errors } = await openPage(browser, { before: [probe] });
  site.served.length = 0;
  await page.goto(site.url, { waitUntil: "load" });

  check(await page.title() === "zarnel", "the page's title is \"zarnel\"");
  check(await page.$eval("#hint", (e) => !e.hidden && e.textContent),
        "the music hint shows before any key", "press any key to start the music");

  const drawn = await waitFor(page, () => window.__probe.firstDraw !== null, 60000);
  if (!check(drawn, "the game draws a first frame")) return;
  // Let the first frames reach the screen.
  await untilAfterFirstFrame(page, 250);
  const firstFrameMs = await page.evaluate(() => window.__probe.firstDraw);
  const contextMs = await page.evaluate(() => window.__probe.glContext);
  const loadedMs = await page.evaluate(() => Math.max(
      ...performance.getEntriesByType("resource").map((r) => r.responseEnd)));

  // Page weight: every byte served for this page load.
  const weight = site.served.reduce((sum, r) => sum + r.bytes, 0);
  const parts = site.served.map((r) => `${r.name} ${r.bytes}`).join(", ");
  check(site.served.every((r) => r.status === 200), "every request of the page is served",
        parts);
  check(weight <= PAGE_BUDGET, "the page weighs at most 2 MB", `${weight} bytes`);

  // The canvas: 480 x 264 scaled by a whole factor, with crisp pixels.
  const canvas = await page.$eval("#canvas", (c) => ({
    width: c.width, height: c.height, cssWidth: c.getBoundingClientRect().width,
    cssHeight: c.getBoundingClientRect().height, rendering: getComputedStyle(c).imageRendering,
  }));
  const factor = canvas.cssWidth / WIDTH;
  check(canvas.width === WIDTH && canvas.height === HEIGHT && Number.isInteger(factor) &&
        canvas.cssHeight === HEIGHT * factor && canvas.rendering === "pixelated",
        "the canvas is 480 x 264 scaled by a whole factor with crisp pixels",
        JSON.stringify(canvas));

  // The first picture: the background tile stretched over the window and the start snake in
  // row 5, facing right, as on the desktop. The clock starts with the first frame, and the
  // snake steps every 128 ms from then on: by the time of the screenshot it may have gone a
  // few cells to the right of its start at column 11 (and round the wrapped edge).
  const first = await grab(page, "start.png");
  const tile = meanColour(sheet, 1, 25, 22, 22);
  const band = meanColour(first, 0, 7 * CELL, WIDTH, HEIGHT - 7 * CELL);
  check(band.every((v, c) => Math.abs(v - tile[c]) < 12), "the background is the sheet's tile",
        `band ${band.map(Math.round)}, tile ${tile.map(Math.round)}`);
  const head = findSprite(first, sheet, HEAD_X);
  const maxSteps = Math.ceil((first.after - firstFrameMs) / 128) + 1;
  const stepsTaken = (head.x - 11 + COLS) % COLS;
  check(head.score < MATCH && head.y === 5 && head.turns === 2 && stepsTaken <= maxSteps,
        "the start snake's head is in row 5 facing right",
        `${JSON.stringify(head)}, at most ${maxSteps} steps from column 11`);
  const behind = (back) => (head.x - back + COLS) % COLS;
  check(cellScore(first, sheet, BODY_X, behind(1), 5, 2) < MATCH, "its body is behind the head");
  check(cellScore(first, sheet, TAIL_X, behind(2), 5, 2) < MATCH, "its tail is behind the body");

  // The title: near full strength half-way through its 5.5 s (from the second frame on), gone
  // after, with no key pressed yet. A screenshot that took so long that it may show the fading
  // ends says nothing.
  await untilAfterFirstFrame(page, 2200);
  const midImage = await grab(page, "title.png");
  const mid = titleScore(midImage, sheet);
  const midSpan = [midImage.before - firstFrameMs, midImage.after - firstFrameMs];
  timedCheck(mid.score < 24 && Math.abs(mid.x - 325) <= 4, "the title shows half-way through",
             `${JSON.stringify(mid)}, the screenshot taken from ` +
             `${midSpan.map(Math.round).join(" to ")} ms after the first frame`,
             !(midSpan[0] >= 1700 && midSpan[1] <= 3800));

  await untilAfterFirstFrame(page, 5800);
  const late = titleScore(await grab(page, "after-title.png"), sheet);
  check(late.score > 45, "the title is gone after 5.5 s", JSON.stringify(late));

  // Holding Up (once the title is gone, which would cover the top rows): the snake, going
  // right along row 5, turns and goes up a column. (The press itself steps straight on at
  // once; the timed steps after it go up.) It is the page's first key press.
  const pressedAt = await page.evaluate(() => performance.now());
  await page.keyboard.down("ArrowUp");
  await sleep(400);
  await page.keyboard.up("ArrowUp");
  const afterUp = await grab(page, "after-up.png");
  const turned = findSprite(afterUp, sheet, HEAD_X);
  // The press steps at once and the next timed step, 128 ms later, goes up: a frame held up
  // longer than a step can swallow the press.
  const holdFrame = longestFrame(await page.evaluate(() => window.__probe.clears.slice()),
                                 pressedAt, afterUp.before);
  // Rows gone up from row 5 (round the wrapped edge): at least one, and no more than the steps
  // there was time for by the screenshot (any row, once that is a whole trip round the column).
  const rowsUp = (5 - turned.y + ROWS) % ROWS;
  const maxRowsUp = Math.ceil((afterUp.after - pressedAt) / 128) + 1;
  timedCheck(turned.score < MATCH && turned.turns === 1 &&
             (maxRowsUp >= ROWS || (rowsUp >= 1 && rowsUp <= maxRowsUp)),
             "a held Up arrow sends the snake up",
             `${JSON.stringify(turned)}, ${rowsUp} rows up, at most ${maxRowsUp} by the screenshot ` +
             `${(afterUp.after - pressedAt).toFixed(0)} ms after the press; longest frame ` +
             `${holdFrame.toFixed(0)} ms`, holdFrame > 128);
  check(cellScore(afterUp, sheet, BODY_X, turned.x, (turned.y + 1) % ROWS, 1) < MATCH,
        "the body follows up the same column");
  check(await page.$eval("#hint", (e) => e.hidden), "the hint is gone after the key press");
  check(await page.evaluate(() => window.scrollY === 0 && window.scrollX === 0),
        "the arrow keys do not scroll the page");

  // Sound: the context runs after the key press and the music streams in stereo buffers laid
  // end to end. The browser takes its time to open its sound output (Firefox up to a few
  // seconds when busy): the stream is judged over 1.5 s from when the audio clock moves.
  const running = await waitFor(page, () => window.__probe.contexts.length === 1 &&
      window.__probe.contexts[0].state === "running" &&
      window.__probe.contexts[0].currentTime > 0.05, 20000);
  const runningMs = await page.evaluate((t) => performance.now() - t, pressedAt);
  await sleep(1500);
  const audio = await page.evaluate(() => ({
    states: window.__probe.contexts.map((c) => c.state),
    time: window.__probe.contexts.length ? window.__probe.contexts[0].currentTime : 0,
    starts: window.__probe.starts.slice(),
    clears: window.__probe.clears.slice(),
  }));
  check(running && audio.states.length === 1 && audio.states[0] === "running",
        "after a key press the audio context is running",
        `${JSON.stringify(audio.states)}, its clock moving ${runningMs.toFixed(0)} ms after the press`);
  // The stream's two buffers carry it over a gap between frames of up to one buffer (93 ms)
  // less the steps of the audio clock, by which the page learns that a buffer has played. A
  // pause right after the machine held the page up longer than 60 ms says nothing; any other
  // pause is the stream's fault.
  const laid = audio.starts.filter((s) => s.channels === 2 && s.at >= pressedAt)
      .sort((a, b) => a.when - b.when);
  const frames = audio.clears.filter((t) => t >= pressedAt);
  const longestFrameBefore = (t) => {
    let longest = 0;
    for (let i = 1; i < audio.clears.length; ++i) {
      if (audio.clears[i] > t - 300 && audio.clears[i - 1] < t) {
        longest = Math.max(longest, Math.min(audio.clears[i], t) - audio.clears[i - 1]);
      }
    }
    return longest;
  };
  const pauses = [];
  for (let i = 1; i < laid.length; ++i) {
    const pause = laid[i].when - (laid[i - 1].when + laid[i - 1].duration);
    if (pause > 0.005) pauses.push({ ms: pause * 1000, stall: longestFrameBefore(laid[i].at) });
  }
  const unexplained = pauses.filter((p) => p.stall <= 60);
  const musicDetail = `${laid.length} stereo buffers after the key press, ${pauses.length} ` +
      `pause(s): ${pauses.map((p) => `${p.ms.toFixed(0)} ms after a ${p.stall.toFixed(0)} ms frame`)
      .join(", ") || "none"}`;
  // Buffers are laid as frames come: a page held up longer than a buffer lasts lays fewer.
  const soundFrame = longestFrame(audio.clears, pressedAt, pressedAt + runningMs + 1500);
  timedCheck(laid.length >= 8, "the music source is playing after the key press",
             `${musicDetail}; longest frame ${soundFrame.toFixed(0)} ms`, soundFrame > 93);
  timedCheck(pauses.length === 0, "the music streams buffer after buffer without a pause",
             musicDetail, unexplained.length === 0);

  // Frames are paced by the browser and at least 16 ms apart: never more of them than 16 ms
  // periods in the time they took.
  const spanMs = frames[frames.length - 1] - frames[0];
  check(frames.length >= 10 && (frames.length - 1) * 16 <= spanMs + 16,
        "frames come at least 16 ms apart", `${frames.length} frames in ${spanMs.toFixed(0)} ms`);

  await growAndDie(page, sheet);

  // Escape: holding it does not quit, releasing it ends the game with the message.
  await page.keyboard.down("Escape");
  await sleep(300);
  check(await page.$eval("#ended", (e) => e.hidden), "holding Escape does not end the game");
  await page.keyboard.up("Escape");
  const ended = await waitFor(page, () => !document.getElementById("ended").hidden, 10000);
  const endText = await page.$eval("#ended", (e) => e.textContent);
  check(ended && endText === "zarnel has ended — reload to play again",
        "Escape ends the game with the message on the page", endText);
  await grab(page, "ended.png").catch(() => {});
  await page.screenshot({ path: path.join(artifacts, "ended-page.png") });

  // The log went to the console, in the desktop's order.
  const log = consoleLines.filter((l) => l.type === "log" && /^(INFO|WARNING|ERROR): /.test(l.text))
      .map((l) => l.text);
  const expected = [
    "INFO: Log initialized", "INFO: Video initialized", "INFO: Sound initialized",
    "INFO: Loading texture from file zarnel_assets/snake128.png",
    "INFO: Loading sound from file zarnel_assets/beat.wav",
    "INFO: Loading sound from file zarnel_assets/death.wav",
    "INFO: Loading sound stream zarnel_assets/Feather Waltz.ogg",
    "INFO: Sound closed", "INFO: Video closed", "INFO: Log closed",
  ];
  check(JSON.stringify(log) === JSON.stringify(expected), "the log goes to the console",
        log.join(" | "));
  check(errors.length === 0, "no error in the console", errors.join(" | "));

  console.log(`figure: page weight ${weight} bytes (${parts})`);
  console.log(`figure: time from navigation to first frame ${firstFrameMs.toFixed(0)} ms ` +
              `(files loaded at ${loadedMs.toFixed(0)} ms, window opened at ${contextMs.toFixed(0)} ms)`);
  await page.close();
}

// Steers the snake onto the food twice (a beat each time), then into itself: the death sound,
// the fade to black and, 7.5 s after the fatal step, the start snake again.
async function growAndDie(page, sheet) {
  const beatSeconds = wavSeconds("beat.wav"), deathSeconds = wavSeconds("death.wav");
  const isSound = (start, seconds) => start.channels === 1 && Math.abs(start.duration - seconds) < 0.01;
  const startsSince = (t) => page.evaluate((t) => window.__probe.starts.filter((s) => s.at >= t), t);
  const since = await page.evaluate(() => performance.now());
  let eaten = 0;
  for (let attempt = 0; eaten < 2 && attempt < 12; ++attempt) {
    const board = readBoard(await grab(page), sheet);
    if (!board.seen) continue;
    await steerToFood(page, board);
    // The timed steps bring it onto the food within a trip round the column.
    for (const deadline = Date.now() + 3000; Date.now() < deadline;) {
      const beats = (await startsSince(since)).filter((s) => isSound(s, beatSeconds)).length;
      if (beats > eaten) {
        eaten = beats;
        break;
      }
      await sleep(100);
    }
  }
  check(eaten >= 2, "steered onto the food, the snake eats with a beat each time",
        `${eaten} beats`);
  if (eaten < 2) return;

  // A frame that the machine held up past a step can let a timed step in between the presses,
  // which spoils the square: then it is tried again from where the snake is.
  let death = null, tries = 0;
  while (!death && tries < 5) {
    tries += 1;
    const board = readBoard(await grab(page, "grown.png"), sheet);
    const biteAt = await page.evaluate(() => performance.now());
    await biteItself(page, board.dir);
    for (const deadline = Date.now() + 1500; !death && Date.now() < deadline; await sleep(50)) {
      death = (await startsSince(biteAt)).find((s) => isSound(s, deathSeconds)) || null;
    }
  }
  if (!check(death !== null, "biting itself plays the death sound",
             `${deathSeconds.toFixed(2)} s, ${tries} square(s) pressed`)) {
    return;
  }

  // The fade: the top layer darkens from the fatal step on, is black by 7.5 s / 1.7 and stays
  // black until the restart at 7.5 s.
  const brightness = (image) => meanColour(image, 0, 0, WIDTH, HEIGHT).reduce((a, b) => a + b) / 3;
  const normal = brightness(await grab(page));
  const shotAt = async (ms, name) => {
    const left = death.at + ms - (await page.evaluate(() => performance.now()));
    if (left > 0) await sleep(left);
    const image = await grab(page, name);
    image.span = [image.before - death.at, image.after - death.at];
    return image;
  };
  // A screenshot that took so long that it may show another phase says nothing.
  const fading = await shotAt(1500, "fading.png");
  const b = brightness(fading);
  timedCheck(b < normal * 0.85 && b > normal * 0.15, "the screen fades after the death",
             `brightness ${b.toFixed(1)} of ${normal.toFixed(1)}, the screenshot taken ` +
             `${fading.span.map(Math.round).join(" to ")} ms after it`,
             !(fading.span[0] >= 800 && fading.span[1] <= 3200));
  const black = await shotAt(5200, "black.png");
  timedCheck(brightness(black) < 2, "the screen is black before the restart",
             `brightness ${brightness(black).toFixed(2)}, the screenshot taken ` +
             `${black.span.map(Math.round).join(" to ")} ms after it`,
             !(black.span[0] >= 4500 && black.span[1] <= 7400));
  const again = await shotAt(8000, "restart.png");
  const head = findSprite(again, sheet, HEAD_X);
  const behind = (back) => (head.x - back + COLS) % COLS;
  check(head.score < MATCH && head.y === 5 && head.turns === 2 &&
        cellScore(again, sheet, BODY_X, behind(1), 5, 2) < MATCH &&
        cellScore(again, sheet, TAIL_X, behind(2), 5, 2) < MATCH,
        "7.5 s after the death the start snake is back in row 5", JSON.stringify(head));
}

// A browser without Web Audio: the game cannot open its audio device, which is fatal, and the
// page says so in words instead of showing a blank canvas.
async function playWithoutAudio(browser, site) {
  const { page } = await openPage(browser, {
    before: [() => { delete window.AudioContext; delete window.webkitAudioContext; }],
  });
  await page.goto(site.url, { waitUntil: "load" });
  const shown = await waitFor(page, () => !document.getElementById("fatal").hidden, 60000);
  const text = shown ? await page.$eval("#fatal", (e) => e.textContent) : "";
  check(shown && /Unable to open audio device/.test(text) &&
        await page.$eval("#canvas", (c) => getComputedStyle(c).visibility === "hidden"),
        "a fatal error is shown on the page in plain words", text);
  await page.screenshot({ path: path.join(artifacts, "fatal-page.png") });
  await page.close();
}

// A browser that cannot draw with WebGL (turned off, or missing): the page says so in plain words
// before the game starts, and fetches none of the game's files.
async function playWithoutWebgl(browser, site) {
  const { page, errors } = await openPage(browser);
  site.served.length = 0;
  await page.goto(site.url, { waitUntil: "load" });
  // Whatever the page ends up showing in words beside the music hint: the reason, or an error
  // from a game that started regardless.
  await waitFor(page, () => [...document.querySelectorAll(".message:not(#hint)")]
      .some((e) => !e.hidden && e.textContent), 60000);
  await sleep(500);
  const visibleText = () => [...document.querySelectorAll(".message")]
      .filter((e) => !e.hidden && e.textContent).map((e) => e.textContent).join(" | ");
  const text = await page.evaluate(visibleText);
  const fetched = site.served.map((r) => r.name).filter((name) => name !== "/");
  check(/^This browser cannot draw zarnel: WebGL is off or missing/.test(text) &&
        !/error/i.test(text) &&
        await page.$eval("#canvas", (c) => getComputedStyle(c).visibility === "hidden") &&
        fetched.length === 0 && errors.length === 0,
        "without WebGL the page says in plain words that the browser cannot draw the game",
        `shown: "${text}"; fetched: ${fetched.join(", ") || "nothing more"}` +
        `${errors.length ? `; errors: ${errors.join(" | ")}` : ""}`);
  await page.screenshot({ path: path.join(artifacts, "no-webgl-page.png") });
  await page.close();
}

// The examples' gallery page and every example's page (gallery_checks.mjs).
async function showGallery(browser, site) {
  await checkGallery(browser, `${site.url}examples/`, { check, sourceDir, buildDir, artifacts });
}

// A program of an engine user's own, built outside the tree against the installed engine for the
// web with quarn_add_web_page (tools/web.sh builds examples/consumer so into consumer/): each of
// its pages opens with the title it was given, draws, sends its log to the console and logs no
// error.
const OWN_PAGES = [
  { page: "index.html", title: "quarn consumer", hint: "press any key to hear the tone" },
  { page: "consumer_zel.html", title: "quarn consumer on zel", hint: null },
];

async function showOwnProgram(browser, site) {
  const startedAt = Date.now();
  for (const { page: name, title, hint } of OWN_PAGES) {
    const what = `own program consumer/${name}`;
    const { page, errors, log, response } =
        await openWatchedPage(browser, `${site.url}consumer/${name}`);
    if (!check(response && response.ok(), `${what}: its page is there`,
               path.join(buildDir, "consumer", name))) {
      await page.close();
      continue;
    }
    // The program names its window too, which then becomes the page's title: read the title as
    // the page came.
    const given = ((await response.text()).match(/<title>([^<]*)<\/title>/) || [])[1];
    check(given === title, `${what}: the page has the title it was given`, given);
    // Before the first key press: the hint given (null: none, the page shows no hint at all).
    const shown = await page.$eval("#hint", (h) => (h.hidden ? null : h.textContent));
    check(shown === hint, `${what}: the hint it was given`, JSON.stringify(shown));
    let drawn = true;
    try {
      await page.waitForFunction(() => window.__galleryProbe.clears >= 5,
                                 { timeout: 60000, polling: 50 });
    } catch {
      drawn = false;
    }
    check(drawn, `${what}: draws its first frames`);
    if (drawn) {
      const box = await page.$eval("#canvas", (c) => {
        const r = c.getBoundingClientRect();
        return { x: r.x, y: r.y, width: r.width, height: r.height };
      });
      const png = await page.screenshot({ clip: box, type: "png" });
      fs.writeFileSync(path.join(artifacts, `own-${path.basename(name, ".html")}.png`), png);
      const shot = decodePng(Buffer.from(png));
      // The window is 320 x 200, shown at the page's whole factor (2 in an 800 x 600 view).
      check(shot.width === 640 && shot.height === 400, `${what}: the canvas has the window's size twice`,
            `${shot.width} x ${shot.height}`);
      const pixels = shot.width * shot.height;
      let litPixels = 0;
      const colours = new Set();
      for (let i = 0; i < pixels * 4; i += 4) {
        if (lit(shot.rgba, i)) litPixels += 1;
        colours.add((shot.rgba[i] << 16) | (shot.rgba[i + 1] << 8) | shot.rgba[i + 2]);
      }
      // Text and the style's widgets: a few per cent of the canvas lit, in more than a colour or
      // two (a blank, black or single-colour canvas fails).
      check(litPixels > 0.02 * pixels && litPixels < 0.9 * pixels && colours.size > 4,
            `${what}: the canvas shows a picture`,
            `${(100 * litPixels / pixels).toFixed(1)}% lit, ${colours.size} colours`);
    }
    check(log.includes("INFO: Log initialized"), `${what}: its log goes to the console`,
          log.slice(0, 3).join(" | "));
    check(errors.length === 0, `${what}: no error in the console`, errors.join(" | "));
    await page.close();
  }
  console.log(`figure: the own program's pages took ${((Date.now() - startedAt) / 1000).toFixed(1)} s`);
}

// ---- the browsers ------------------------------------------------------------------------------

// Every scenario, once in each browser, in this order; those marked webgl: false get a browser
// that cannot draw with WebGL.
const SCENARIOS = [
  { run: playSession },
  { run: playWithoutAudio },
  { run: showGallery },
  { run: showOwnProgram },
  { run: playWithoutWebgl, webgl: false },
];

// What must not outlive the test, however it ends: the browsers, open or starting (closed in
// order, which also removes their profiles), and the helper processes with their folders
// (sound servers).
const openBrowsers = new Set();
const startingBrowsers = new Set();
const helpers = new Map();
// Set on an interrupt: nothing new is started from then on.
let ending = false;
function endEverythingAtExit() {
  process.on("exit", () => {
    for (const [child, dir] of helpers) {
      child.kill("SIGKILL");
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
  for (const [signal, code] of [["SIGINT", 130], ["SIGTERM", 143]]) {
    process.on(signal, async () => {
      if (ending) return;
      ending = true;
      const give = sleep(30000);
      await Promise.race([Promise.allSettled([...startingBrowsers]), give]);
      await Promise.race([Promise.allSettled([...openBrowsers].map((b) => b.close())), give]);
      process.exit(code);
    });
  }
}

// Starts a browser that the test closes itself on an interrupt (puppeteer would not wait for
// it), and whose close also ends `after`.
async function launch(options, after = async () => {}) {
  const starting = puppeteer.launch({
    ...options, handleSIGINT: false, handleSIGTERM: false, handleSIGHUP: false,
  });
  startingBrowsers.add(starting);
  let browser;
  try {
    browser = await starting;
  } finally {
    startingBrowsers.delete(starting);
  }
  const close = browser.close.bind(browser);
  let closing = null;
  browser.close = () => {
    openBrowsers.delete(browser);
    closing ??= close().finally(after);
    return closing;
  };
  openBrowsers.add(browser);
  return browser;
}

// Headless Chromium draws WebGL with its own software renderer (SwiftShader) and plays sound
// without a sound server. Sound waits for a gesture, as in a browser out of the box.
async function launchChromium({ webgl }) {
  return launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--autoplay-policy=user-gesture-required", ...(webgl ? [] : ["--disable-3d-apis"])],
  });
}

// A PulseAudio server of the test's own with a null sink and no other device: Firefox keeps its
// audio contexts suspended when it has no sound server to play to. Nothing of the machine's own
// (D-Bus, the user's configuration, a running server) is touched, and it ends with the browser.
async function startSoundServer() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "zarnel-pulse-"));
  const socket = path.join(dir, "native");
  const log = fs.openSync(path.join(dir, "log"), "w");
  const server = spawn("pulseaudio", [
    "--daemonize=no", "-n", "--system=false", "--use-pid-file=no", "--exit-idle-time=-1",
    "--realtime=no", "--high-priority=no", "--disable-shm=yes", "--log-target=stderr",
    "-L", "module-null-sink sink_name=zarnel_test",
    "-L", `module-native-protocol-unix auth-anonymous=1 socket=${socket}`,
  ], {
    stdio: ["ignore", log, log],
    env: { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, XDG_CONFIG_HOME: dir,
           PULSE_RUNTIME_PATH: dir, DBUS_SESSION_BUS_ADDRESS: "disabled:" },
  });
  fs.closeSync(log);
  helpers.set(server, dir);
  const ended = new Promise((resolve) => server.once("exit", resolve));
  const stop = async () => {
    if (server.exitCode === null && server.signalCode === null) server.kill("SIGTERM");
    await ended;
    helpers.delete(server);
    fs.rmSync(dir, { recursive: true, force: true });
  };
  for (let i = 0; i < 200 && !fs.existsSync(socket) && server.exitCode === null; ++i) await sleep(50);
  if (!fs.existsSync(socket)) {
    const said = fs.readFileSync(path.join(dir, "log"), "utf8");
    await stop();
    throw new Error(`the test's sound server did not start: ${said}`);
  }
  return { address: `unix:${socket}`, stop };
}

// Firefox has no WebGL when headless here, so it gets a window on the private X server (Mesa's
// software renderer draws), and sound goes to the test's own sound server.
async function launchFirefox({ webgl }) {
  const sound = await startSoundServer();
  try {
    return await launch({
      browser: "firefox",
      executablePath: process.env.FIREFOX || "/usr/bin/firefox-esr",
      headless: false,
      env: { ...process.env, PULSE_SERVER: sound.address },
      extraPrefsFirefox: {
        // Audible sound waits for a gesture, as in Chromium above.
        "media.autoplay.default": 1,
        "webgl.disabled": !webgl,
      },
    }, sound.stop);
  } catch (error) {
    await sound.stop();
    throw error;
  }
}

const LAUNCHERS = { chromium: launchChromium, firefox: launchFirefox };

// Runs every scenario in one browser; returns its counts.
async function runIn(name, site, sheet) {
  tally = { passed: 0, failed: 0, skipped: 0 };
  artifacts = path.join(buildDir, "browser-artifacts", name);
  fs.mkdirSync(artifacts, { recursive: true });
  const startedAt = Date.now();
  for (const webgl of [true, false]) {
    if (ending) break;
    const scenarios = SCENARIOS.filter((s) => (s.webgl ?? true) === webgl);
    let browser = null;
    try {
      browser = await LAUNCHERS[name]({ webgl });
      if (webgl) console.log(`== ${name}: ${await browser.version()}`);
    } catch (error) {
      check(false, `${name} starts`, String(error && error.stack || error));
      continue;
    }
    for (const scenario of scenarios) {
      if (ending) break;
      try {
        await scenario.run(browser, site, sheet);
      } catch (error) {
        check(false, `${scenario.run.name} ran to its end`, String(error && error.stack || error));
      }
    }
    await browser.close();
  }
  console.log(`figure: ${name} took ${((Date.now() - startedAt) / 1000).toFixed(1)} s`);
  const { passed, failed, skipped } = tally;
  console.log(`${name}: ${passed} passed, ${failed} failed${skipped ? `, ${skipped} skipped` : ""}`);
  return tally;
}

// Firefox draws only in a window: the whole test runs again under a private X server, which
// ends with it.
function underXvfb() {
  const child = spawn(path.join(sourceDir, "tests/support/with-xvfb.sh"),
                      [process.execPath, ...process.argv.slice(1)], { stdio: "inherit" });
  for (const signal of ["SIGINT", "SIGTERM"]) process.on(signal, () => child.kill(signal));
  child.on("exit", (code, signal) => process.exit(code ?? (signal ? 1 : 0)));
}

// ---- main --------------------------------------------------------------------------------------

async function main() {
  endEverythingAtExit();
  for (const name of ["index.html", "zarnel.js", "zarnel.wasm", "zarnel.data"]) {
    if (!fs.existsSync(path.join(buildDir, name))) {
      console.log(`FAIL  ${name} is missing from ${buildDir}: run tools/web.sh first`);
      console.log("0 passed, 1 failed");
      process.exit(1);
    }
  }
  const sheet = loadSheet();
  const site = await startServer();
  site.url = `http://127.0.0.1:${site.port}/`;
  const total = { passed: 0, failed: 0, skipped: 0 };
  try {
    for (const name of wanted) {
      const counts = await runIn(name, site, sheet);
      for (const key in total) total[key] += counts[key];
    }
  } finally {
    site.server.close();
  }
  const { passed, failed, skipped } = total;
  console.log(`${passed} passed, ${failed} failed${skipped ? `, ${skipped} skipped` : ""}`);
  process.exit(failed === 0 ? 0 : 1);
}

if (wanted.includes("firefox") && !process.env.ZARNEL_XVFB_PID) {
  underXvfb();
} else {
  main();
}
