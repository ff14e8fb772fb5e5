// The page in headless Chromium, driven through the DevTools protocol
// (puppeteer-core on the installed chromium; it downloads no browser):
//
//   node tests/web/browser_test.js URL OUTDIR [phone|desktop]
//
// phone: 390 x 844 at pixel ratio 3 (BUBBLES_WEB_PHONE_RATIO sets another, to
// tell the game's cost from the browser's fill of a 3x canvas) with touch;
// desktop: 1280 x 900 with the
// mouse. The page loads and draws its first menu frame (at the device's
// pixels, no scroll); the sound switch and "play game" answer taps; drags
// and releases shoot; a shot aimed (the aim guide on screen) and let go
// while the page is hidden opens the pause window and fires nothing; a
// reload keeps every stored setting, the saved run, the best score and the
// score table's own item, skips a damaged row with a log line, and the
// high page draws the stored table. Screenshots go to OUTDIR (menu, level,
// aim, paused, high...).
// The checks compare the canvas's pixels in regions given in the game's
// 480 x 800 design space, letterboxed as the page shows it. Prints one line
// per check and "N passed, N failed"; exits 1 on a failure.
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [url, outDir, mode = "phone"] = process.argv.slice(2);
if (!url || !outDir) {
  console.error("usage: browser_test.js URL OUTDIR [phone|desktop]");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const phone = mode === "phone";
const viewport = phone
  ? { width: 390, height: 844, deviceScaleFactor: Number(process.env.BUBBLES_WEB_PHONE_RATIO || 3), isMobile: true, hasTouch: true }
  : { width: 1280, height: 900, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let passed = 0, failed = 0;
function check(ok, what, detail = "") {
  if (ok) passed++; else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${mode}: ${what}${detail ? " (" + detail + ")" : ""}`);
}

// Design units to the page's CSS pixels: the 480 x 800 page letterboxed in
// the viewport, as SDL's logical size draws it.
function toPage(x, y) {
  const s = Math.min(viewport.width / 480, viewport.height / 800);
  return { x: (viewport.width - 480 * s) / 2 + x * s, y: (viewport.height - 800 * s) / 2 + y * s };
}

// The canvas's pixels of a design-space rectangle, from a screenshot of the
// page (the canvas may be WebGL, whose pixels are not readable afterwards).
async function region(page, x, y, w, h) {
  const a = toPage(x, y), b = toPage(x + w, y + h);
  const png = await page.screenshot({ clip: { x: a.x, y: a.y, width: b.x - a.x, height: b.y - a.y }, encoding: "base64" });
  return Buffer.from(png, "base64");
}
// How different two regions are: the share of bytes that differ (PNG bytes
// of the same size and scene compress alike, so equal pictures give 0).
function differs(a, b) {
  return !a.equals(b);
}
// The mean colour [r, g, b] of a design-space rectangle: the screenshot is
// decoded by the page itself (an image on a 2D canvas), so the test needs
// no PNG decoder of its own.
async function meanColour(page, x, y, w, h) {
  const png = (await region(page, x, y, w, h)).toString("base64");
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width; c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const sum = [0, 0, 0];
    for (let i = 0; i < px.length; i += 4) { sum[0] += px[i]; sum[1] += px[i + 1]; sum[2] += px[i + 2]; }
    const n = px.length / 4;
    return sum.map((v) => Math.round(v / n));
  }, png);
}
const colourDistance = (a, b) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));

async function pointerDown(page, p) {
  if (phone) await page.touchscreen.touchStart(p.x, p.y);
  else { await page.mouse.move(p.x, p.y); await page.mouse.down(); }
}
async function pointerMove(page, p) {
  if (phone) await page.touchscreen.touchMove(p.x, p.y);
  else await page.mouse.move(p.x, p.y);
}
async function pointerUp(page) {
  if (phone) await page.touchscreen.touchEnd();
  else await page.mouse.up();
}
async function tap(page, x, y) {
  const p = toPage(x, y);
  await pointerDown(page, p);
  await sleep(80);
  await pointerUp(page);
}
// A drag from below the launcher to an aim point and a release there: a shot.
async function shoot(page, aimX, aimY) {
  const from = toPage(240, 420), to = toPage(aimX, aimY);
  await pointerDown(page, from);
  for (let i = 1; i <= 6; i++) {
    await pointerMove(page, { x: from.x + ((to.x - from.x) * i) / 6, y: from.y + ((to.y - from.y) * i) / 6 });
    await sleep(30);
  }
  await sleep(120);
  await pointerUp(page);
}

async function framesAfter(page, ms) {
  const before = await page.evaluate("window.bubblesStats ? window.bubblesStats.frames : 0");
  await sleep(ms);
  return (await page.evaluate("window.bubblesStats ? window.bubblesStats.frames : 0")) - before;
}

(async () => {
  const args = ["--headless", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--no-first-run",
                // WebGL on the CPU where there is no GPU (opted into: the
                // automatic fallback is going away).
                "--enable-unsafe-swiftshader", "--autoplay-policy=user-gesture-required",
                `--user-data-dir=${fs.mkdtempSync(path.join(require("os").tmpdir(), "bubbles-chromium-"))}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || require("child_process").execSync("command -v chromium", { shell: "/bin/sh" }).toString().trim(), headless: true, args });
  const errors = [];
  try {
    const page = await browser.newPage();
    page.on("pageerror", (e) => errors.push(e.message));
    page.on("console", (m) => { if (/error|Aborted/i.test(m.text()) && !/GL Driver|WebGL/.test(m.text())) errors.push(m.text()); });
    await page.setViewport(viewport);

    // The first menu frame.
    await page.goto(url, { waitUntil: "load" });
    await page.waitForFunction("window.bubblesFirstFrame", { timeout: 30000 });
    const firstFrame = await page.evaluate("window.bubblesFirstFrame");
    check(true, "first menu frame drawn", `${Math.round(firstFrame)} ms after navigation`);
    await sleep(1200);  // the menu's entrance animation
    await page.screenshot({ path: path.join(outDir, `${mode}-menu.png`) });
    const canvas = await page.evaluate(() => { const c = document.getElementById("canvas"); return [c.width, c.height]; });
    check(canvas[0] === viewport.width * viewport.deviceScaleFactor && canvas[1] === viewport.height * viewport.deviceScaleFactor,
          "canvas at the device's pixels", canvas.join(" x "));
    const scrollable = await page.evaluate(() => document.scrollingElement.scrollHeight > window.innerHeight);
    check(!scrollable, "page does not scroll");

    // The high page with nothing stored yet: its best score and first row,
    // to tell from the ones a stored table draws after the reload.
    const highRow = () => meanColour(page, 70, 272, 130, 24);  // the first row's place and name
    const highBest = () => meanColour(page, 130, 195, 220, 50);
    await tap(page, 240, 343);  // "high score"
    await sleep(1200);
    const backButton = () => meanColour(page, 150, 545, 180, 45);  // the high page's "back menu"
    const emptyRow = await highRow(), emptyBest = await highBest(), emptyBack = await backButton();
    await tap(page, 240, 567);  // "back menu"
    await sleep(1200);

    // Sound off (a setting that must survive the reload).
    const soundIcon = await region(page, 405, 630, 75, 75);
    await tap(page, 442, 667);
    await sleep(800);
    check(differs(soundIcon, await region(page, 405, 630, 75, 75)), "sound switch turned off");

    // The settings window: music two steps down (kept, and after the
    // reload still there), then closed.
    await tap(page, 68, 668);  // the cog
    await sleep(1200);
    await tap(page, 272, 286);  // music's left arrow
    await sleep(300);
    await tap(page, 272, 286);
    await sleep(500);
    await page.screenshot({ path: path.join(outDir, `${mode}-settings.png`) });
    await tap(page, 240, 577);  // "close"
    await sleep(1200);

    // Play.
    const menuMiddle = await region(page, 100, 250, 280, 250);
    await tap(page, 240, 260);  // "play game"
    await sleep(2500);
    await page.screenshot({ path: path.join(outDir, `${mode}-level.png`) });
    check(differs(menuMiddle, await region(page, 100, 250, 280, 250)), "play game leaves the menu");

    // Shots: bubbles land in the field (the score changes only on a match).
    const fieldBefore = await region(page, 10, 10, 460, 500);
    for (const [x, y] of [[150, 200], [330, 200], [240, 150]]) {
      await shoot(page, x, y);
      await sleep(1300);
    }
    await page.screenshot({ path: path.join(outDir, `${mode}-shots.png`) });
    check(differs(fieldBefore, await region(page, 10, 10, 460, 500)), "drags and releases shoot (the field changed)");

    // Hidden page while a shot is being aimed: the pause window opens when
    // the page is back, and the press let go while hidden fires nothing:
    // the launcher keeps its bubble and the next one (a shot moves the next
    // into the launcher and draws a new next), and the field above the
    // pause window stays as it was. The field at rest first.
    await sleep(1500);
    const launcher = () => meanColour(page, 200, 625, 110, 60);
    const field = () => meanColour(page, 20, 10, 440, 225);
    const panel = () => meanColour(page, 80, 330, 36, 200);  // the pause window's body, left of its buttons
    const launcherBefore = await launcher(), fieldBefore2 = await field();
    const panelBefore = await panel();
    const from = toPage(240, 420), aim = toPage(240, 150);
    await pointerDown(page, from);
    for (let i = 1; i <= 6; i++) {
      await pointerMove(page, { x: from.x + ((aim.x - from.x) * i) / 6, y: from.y + ((aim.y - from.y) * i) / 6 });
      await sleep(30);
    }
    await sleep(200);
    await page.screenshot({ path: path.join(outDir, `${mode}-aim.png`) });  // the aim guide while aiming
    await page.evaluate(() => {
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      Object.defineProperty(document, "hidden", { value: true, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await sleep(100);
    await pointerUp(page);
    await sleep(300);
    await page.evaluate(() => {
      Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
      Object.defineProperty(document, "hidden", { value: false, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await sleep(1500);
    await page.screenshot({ path: path.join(outDir, `${mode}-paused.png`) });
    const panelAfter = await panel();
    check(Math.min(...panelAfter) > 190 && colourDistance(panelBefore, panelAfter) > 60,
          "a hidden page opens the pause window", `${panelBefore} -> ${panelAfter}`);
    const launcherAfter = await launcher(), fieldAfter2 = await field();
    check(colourDistance(launcherBefore, launcherAfter) <= 3 && colourDistance(fieldBefore2, fieldAfter2) <= 3,
          "a press let go while hidden fires no shot",
          `launcher ${launcherBefore} -> ${launcherAfter}, field ${fieldBefore2} -> ${fieldAfter2}`);
    const stored = await page.evaluate(() => window.localStorage.getItem("bubbles"));
    check(!!stored && stored.includes('"values"'), "settings written to the page's storage", stored ? `${stored.length} bytes` : "none");

    // Reload. Between the visits, from another page of the origin (the
    // game closed, so nothing of its own overwrites them), what a longer
    // game would have stored: a best score, a furthest level and a table
    // with one good row and one damaged one (skipped, with a log line).
    const values = (text) => { try { return JSON.parse(text).values; } catch { return {}; } };
    const storedValues = values(stored);
    check("SavedRun" in storedValues, "the run in play is saved", Object.keys(storedValues).join(" "));
    check(storedValues.MusicVolume === 80, "the settings window's music volume is stored", `MusicVolume ${storedValues.MusicVolume}`);
    await page.goto(new URL("manifest.webmanifest", url).href, { waitUntil: "load" });
    await page.evaluate(() => {
      const slot = JSON.parse(window.localStorage.getItem("bubbles"));
      slot.values.HIGHSCORES_0 = 4321;
      slot.values.FurthestLevel = Math.max(3, slot.values.FurthestLevel || 0);
      window.localStorage.setItem("bubbles", JSON.stringify(slot));
      window.localStorage.setItem("bubbles-highscores", JSON.stringify({ format: 1, rows: [
        { name: "WEBTEST", score: 4321, level: 3, date: 1700000000 },
        { name: "damaged", score: "many", level: 1, date: 1 }] }));
    });
    const seeded = await page.evaluate(() => window.localStorage.getItem("bubbles"));
    const logLines = [];
    const onConsole = (m) => logLines.push(m.text());
    page.on("console", onConsole);
    const verbose = new URL(url);
    verbose.searchParams.set("verbose", "");
    await page.goto(verbose.href, { waitUntil: "load" });
    await page.waitForFunction("window.bubblesFirstFrame", { timeout: 30000 });
    await sleep(1500);
    await page.screenshot({ path: path.join(outDir, `${mode}-reloaded.png`) });
    const after = values(await page.evaluate(() => window.localStorage.getItem("bubbles")));
    // What the game rewrites at every start (its clocks) may differ.
    const changed = Object.entries(values(seeded))
      .filter(([k, v]) => !["LastTimes", "logTime"].includes(k) && JSON.stringify(after[k]) !== JSON.stringify(v))
      .map(([k]) => k);
    check(changed.length === 0 && after.MusicVolume === 80 && after.HIGHSCORES_0 === 4321 && after.FurthestLevel >= 3 && "SavedRun" in after,
          "the settings, best score and saved run survive a reload", changed.length ? `changed: ${changed.join(" ")}` : `${Object.keys(after).length} keys`);
    const table = await page.evaluate(() => window.localStorage.getItem("bubbles-highscores"));
    check(!!table && table.includes("WEBTEST"), "the score table's own item survives a reload", table ? `${table.length} bytes` : "none");
    // The saved run adds "continue" above "play game": the menu's buttons
    // move down.
    await tap(page, 240, 380);  // "high score"
    await sleep(1200);
    await page.screenshot({ path: path.join(outDir, `${mode}-high.png`) });
    const storedRow = await highRow(), storedBest = await highBest(), storedBack = await backButton();
    check(colourDistance(emptyBack, storedBack) <= 6 && colourDistance(emptyRow, storedRow) > 8 &&
          colourDistance(emptyBest, storedBest) > 4, "the high page draws the stored table and best score",
          `back ${emptyBack} -> ${storedBack}, row ${emptyRow} -> ${storedRow}, best ${emptyBest} -> ${storedBest}`);
    check(logLines.some((l) => l.includes("skips 1 damaged row")), "a damaged stored row is skipped with a log line");
    page.off("console", onConsole);
    await tap(page, 240, 567);  // "back menu"
    await sleep(1200);

    // Play budget: the main thread's share of each frame in a level (the
    // saved run, continued).
    await tap(page, 240, 224);  // "continue"
    await sleep(2000);
    const s0 = await page.evaluate("window.bubblesStats");
    const t0 = Date.now();
    await shoot(page, 200, 180);
    await sleep(3000);
    const s1 = await page.evaluate("window.bubblesStats");
    const wall = Date.now() - t0;
    const fps = ((s1.frames - s0.frames) * 1000) / wall;
    const busy = (s1.busyMs - s0.busyMs) / (s1.frames - s0.frames);
    console.log(`figure ${mode}: first_frame_ms=${Math.round(firstFrame)} play_fps=${fps.toFixed(1)} busy_ms_per_frame=${busy.toFixed(2)} busy_share=${((busy * fps) / 10).toFixed(1)}%`);
    check(errors.length === 0, "no page errors", errors.slice(0, 3).join(" | "));
  } finally {
    await browser.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})().catch((e) => { console.error(e); console.log(`${passed} passed, ${failed + 1} failed`); process.exit(1); });
