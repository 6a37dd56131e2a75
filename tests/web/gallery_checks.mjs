// The example gallery of the web build, as a visitor meets it: the gallery page lists every
// program of examples/ with its picture and its line, and each example's own page opens, draws
// frames and logs no error. What an example page shows is compared loosely with the example's
// desktop picture (docs/examples/NAME.png): the browser draws some later frame, through
// another GL, so only a blank, black or wholly different canvas fails.
//
//   import { checkGallery } from "./gallery_checks.mjs";
//   await checkGallery(browser, `${site.url}examples/`, { check, sourceDir, buildDir, artifacts });
//
// `check(ok, what, detail)` reports one line and returns ok, as the browser test's own checks
// do; the browser is a puppeteer Browser of either kind.
import fs from "node:fs";
import path from "node:path";

import { decodePng } from "./png.mjs";

// The examples are the programs of examples/ (their helper excepted), as for the build.
export function exampleNames(sourceDir) {
  return fs.readdirSync(path.join(sourceDir, "examples"))
      .filter((f) => f.endsWith(".cpp") && f !== "example_run.cpp")
      .map((f) => f.slice(0, -4))
      .sort();
}

// Runs in the page before its own scripts: the time of the first WebGL draw and of every
// cleared frame.
export function probe() {
  const state = { firstDraw: null, clears: 0 };
  window.__galleryProbe = state;
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    const gl = getContext.call(this, type, attributes);
    if (gl && /webgl/.test(type) && !gl.__galleryProbed) {
      gl.__galleryProbed = true;
      for (const name of ["drawArrays", "drawElements"]) {
        const draw = gl[name];
        gl[name] = function () {
          if (state.firstDraw === null) state.firstDraw = performance.now();
          return draw.apply(gl, arguments);
        };
      }
      const clear = gl.clear;
      gl.clear = function () {
        state.clears += 1;
        return clear.apply(gl, arguments);
      };
    }
    return gl;
  };
}

export const lit = (rgba, i) => rgba[i] + rgba[i + 1] + rgba[i + 2] > 120;

// How alike a screenshot and a picture of the same size are: the mean channel difference, and
// the shares of lit pixels in each.
function likeness(shot, picture) {
  let sum = 0, litShot = 0, litPicture = 0;
  const pixels = picture.width * picture.height;
  for (let i = 0; i < pixels * 4; i += 4) {
    for (let c = 0; c < 3; ++c) sum += Math.abs(shot.rgba[i + c] - picture.rgba[i + c]);
    if (lit(shot.rgba, i)) litShot += 1;
    if (lit(picture.rgba, i)) litPicture += 1;
  }
  return { mean: sum / (pixels * 3), litShot: litShot / pixels, litPicture: litPicture / pixels };
}

async function checkGalleryPage(browser, baseUrl, names, check) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("console", (message) => { if (message.type() === "error") errors.push(message.text()); });
  await page.goto(`${baseUrl}index.html`, { waitUntil: "load" });
  const items = await page.$$eval("#examples li a", (links) => links.map((a) => ({
    href: a.getAttribute("href"),
    picture: a.querySelector("img") ? a.querySelector("img").naturalWidth : 0,
    line: (a.querySelector(".line") || { textContent: "" }).textContent.trim(),
  })));
  const listed = items.map((item) => item.href);
  check(JSON.stringify([...listed].sort()) === JSON.stringify(names.map((n) => `${n}.html`)),
        "the gallery page lists every example once", listed.join(" "));
  const bare = items.filter((item) => item.picture === 0 || item.line.length < 20);
  check(items.length > 0 && bare.length === 0, "each example in the gallery has its picture and line",
        bare.map((item) => item.href).join(" ") || `${items.length} examples`);
  check(errors.length === 0, "the gallery page logs no error", errors.join(" | "));
  await page.close();
}

// Opens `url` in a new 800 x 600 page with the draw probe in place, gathering what the page
// reports: its errors (uncaught, failed requests, console errors) and its console log.
export async function openWatchedPage(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600, deviceScaleFactor: 1 });
  const errors = [], log = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("requestfailed", (request) => errors.push(`request failed: ${request.url()}`));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
    if (message.type() === "log") log.push(message.text());
  });
  await page.evaluateOnNewDocument(probe);
  const response = await page.goto(url, { waitUntil: "load" });
  return { page, errors, log, response };
}

async function checkExamplePage(browser, baseUrl, name, { check, sourceDir, artifacts }) {
  const { page, errors, log, response } = await openWatchedPage(browser, `${baseUrl}${name}.html`);
  if (!check(response && response.ok(), `${name}: its page is there`, `${baseUrl}${name}.html`)) {
    await page.close();
    return;
  }
  let drawn = true;
  try {
    // A first frame, then a few more so that one has reached the screen.
    await page.waitForFunction(() => window.__galleryProbe.clears >= 5, { timeout: 60000, polling: 50 });
  } catch {
    drawn = false;
  }
  const firstDraw = await page.evaluate(() => window.__galleryProbe.firstDraw);
  check(drawn, `${name}: draws its first frames`,
        firstDraw === null ? "no WebGL draw in 60 s" : `first draw ${firstDraw.toFixed(0)} ms after navigation`);
  if (drawn) {
    const box = await page.$eval("#canvas", (c) => {
      const r = c.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
    const png = await page.screenshot({ clip: box, type: "png" });
    fs.writeFileSync(path.join(artifacts, `example-${name}.png`), png);
    const shot = decodePng(Buffer.from(png));
    let picture = null, problem = "";
    try {
      picture = decodePng(fs.readFileSync(path.join(sourceDir, "docs/examples", `${name}.png`)));
    } catch (error) {
      problem = `, its picture: ${error.message}`;
    }
    const sameSize = picture && shot.width === picture.width && shot.height === picture.height;
    check(sameSize, `${name}: the canvas has its window's size`, `${shot.width} x ${shot.height}` +
          (picture ? `, picture ${picture.width} x ${picture.height}` : problem));
    if (sameSize) {
      const l = likeness(shot, picture);
      check(l.mean < 40 && l.litShot > 0.5 * l.litPicture && l.litShot < 2 * l.litPicture + 0.01,
            `${name}: shows what its desktop picture shows`,
            `mean channel difference ${l.mean.toFixed(1)}, lit ${(100 * l.litShot).toFixed(1)}% ` +
            `against ${(100 * l.litPicture).toFixed(1)}%`);
    }
  }
  check(log.includes("INFO: Log initialized"), `${name}: its log goes to the console`,
        log.slice(0, 3).join(" | "));
  check(errors.length === 0, `${name}: no error in the console`, errors.join(" | "));
  await page.close();
}

// Checks the gallery page and every example page, one after another.
export async function checkGallery(browser, baseUrl, { check, sourceDir, buildDir, artifacts }) {
  const names = exampleNames(sourceDir);
  const missing = names.filter((n) => !fs.existsSync(path.join(buildDir, "examples", `${n}.html`)));
  check(missing.length === 0, "every example has its web page", missing.join(" ") || names.join(" "));
  await checkGalleryPage(browser, baseUrl, names, check);
  for (const name of names) await checkExamplePage(browser, baseUrl, name, { check, sourceDir, artifacts });
}
