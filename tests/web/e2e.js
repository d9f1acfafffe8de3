// Plays the browser build in Debian's Chromium, headless, the way a player would: the page loads
// to the main menu (the online tables downloaded through the page's Fetch), a tap on PLAY, mouse swipes that cut viruses and raise the score, the pause
// when the page loses focus, a stage won by the scripted player, a reload that keeps the
// progress (and records no crash), a second tab that waits instead of writing over the first
// one's progress (with Web Locks, and without them through a lease), and the share button's download. Every step is kept as a screenshot that
// must not be blank. Prints the page's figures and writes them to report.json.
// The page is served by a plain static host on the loopback address (scripts/serve-folder.js).
//   node e2e.js PAGE_DIR OUT_DIR          (PAGE_DIR: build-web/page)
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const {execFileSync} = require("child_process");
const puppeteer = require("puppeteer-core");
const {serve} = require("../../scripts/serve-folder.js");

const [servedDir, outDir] = process.argv.slice(2);
if (!servedDir || !outDir) {
    console.error("usage: node e2e.js PAGE_DIR OUT_DIR");
    process.exit(2);
}
let url;
fs.mkdirSync(outDir, {recursive: true});
for (const f of fs.readdirSync(outDir)) if (f.endsWith(".png")) fs.unlinkSync(path.join(outDir, f));

const VIEW = {width: 540, height: 960};
// The main menu's and the popups' buttons, in the 1080 x 1920 canvas (as tests/window/e2e.sh).
const START = [540, 1010], SHARE = [540, 1675], POPUP_YES = [745, 1330];

function fail(message) {
    throw new Error(message);
}

// Debian's, or the one a player names: never one a tool downloads.
function chromiumPath() {
    if (process.env.CHROMIUM) return process.env.CHROMIUM;
    for (const dir of (process.env.PATH || "").split(":")) {
        const p = path.join(dir, "chromium");
        if (fs.existsSync(p)) return p;
    }
    return "/usr/bin/chromium";
}

// The game's own log (it writes to stderr, which the page turns into console lines).
class Game {
    constructor(page, name) {
        this.page = page;
        this.name = name;
        this.lines = [];
        page.on("console", (m) => this.lines.push(m.text()));
        page.on("pageerror", (e) => this.lines.push("PAGE ERROR " + e.message));
    }
    count(pattern) {
        return this.lines.filter((l) => pattern.test(l)).length;
    }
    failIfStopped() {
        const broken = this.lines.find((l) => l.startsWith("PAGE ERROR") || /game stopped/.test(l));
        if (broken) fail(`${this.name}: ${broken}`);
    }
    async waitLog(pattern, n = 1, seconds = 20) {
        const end = Date.now() + seconds * 1000;
        while (Date.now() < end) {
            if (this.count(pattern) >= n) return;
            this.failIfStopped();
            await sleep(50);
        }
        fail(`${this.name}: no "${pattern.source}" (x${n}) within ${seconds} s; last lines:\n  ` +
             this.lines.slice(-25).join("\n  "));
    }
    // Waits until `name` is the screen shown last, however soon the step that shows it did.
    async screen(name, seconds = 20) {
        const end = Date.now() + seconds * 1000;
        const shown = () => {
            for (let i = this.lines.length - 1; i >= 0; --i) {
                const m = /Screen: (\w+)$/.exec(this.lines[i]);
                if (m) return m[1];
            }
            return null;
        };
        while (shown() !== name) {
            if (Date.now() > end) fail(`${this.name}: the screen is ${shown()}, not ${name}, after ${seconds} s`);
            this.failIfStopped();
            await sleep(50);
        }
        await sleep(500);  // its fade in
    }
    // A point of the 1080 x 1920 canvas in the page, through the game's letterbox.
    toPage([x, y]) {
        const s = Math.min(VIEW.width / 1080, VIEW.height / 1920);
        return [(VIEW.width - 1080 * s) / 2 + x * s, (VIEW.height - 1920 * s) / 2 + y * s];
    }
    async tap(point) {
        const [x, y] = this.toPage(point);
        await this.page.touchscreen.tap(x, y);
    }
    async click(point) {
        const [x, y] = this.toPage(point);
        await this.page.mouse.click(x, y, {delay: 60});
    }
    async swipe(yShare) {
        const y = VIEW.height * yShare;
        await this.page.mouse.move(5, y);
        await this.page.mouse.down();
        for (let x = 5; x < VIEW.width - 5; x += 24) {
            await this.page.mouse.move(x, y);
            await sleep(12);
        }
        await this.page.mouse.up();
    }
    async shoot(name) {
        const file = path.join(outDir, `${name}.png`);
        await this.page.screenshot({path: file});
        // The same measure as the window tests: a picture, not one flat colour.
        const spread = Number(execFileSync("convert", [file, "-colorspace", "Gray", "-format",
                                                       "%[fx:int(1000*standard_deviation)]", "info:"]).toString());
        console.log(`web: ${name}.png spread ${spread}`);
        if (!(spread > 20)) fail(`${name}.png is blank`);
    }
    evaluate(fn, ...args) {
        return this.page.evaluate(fn, ...args);
    }
}

function sleep(ms) {
    return new Promise((r) => setTimeout(r, ms));
}

async function open(browser, name, query = "", {withoutLocks = false} = {}) {
    const page = await browser.newPage();
    // As on an address that is not a secure context, where a page has no Web Locks.
    if (withoutLocks) await page.evaluateOnNewDocument(() => delete Navigator.prototype.locks);
    await page.setViewport({...VIEW, hasTouch: true});
    const game = new Game(page, name);
    // What came over the wire (gzipped by the host, headers included), as it finished.
    game.loads = [];
    const cdp = await page.target().createCDPSession();
    const urls = new Map();
    cdp.on("Network.responseReceived", (e) => urls.set(e.requestId, e.response.url));
    cdp.on("Network.loadingFinished", (e) =>
        game.loads.push({url: urls.get(e.requestId), bytes: e.encodedDataLength, at: Date.now()}));
    await cdp.send("Network.enable");
    await page.goto(url + query, {waitUntil: "domcontentloaded"});
    return game;
}

// Everything the page downloaded before its first frame (not what it read from itself: the
// drawings it decodes come from blob: addresses of its own data).
function downloadedBefore(game, wallMs) {
    const before = game.loads.filter((l) => l.at <= wallMs && /^https?:/.test(l.url || ""));
    return {mb: before.reduce((n, l) => n + l.bytes, 0) / 1e6,
            files: before.map((l) => path.basename(new URL(l.url || "http://x/?").pathname))};
}

async function frameRate(game, seconds) {
    const start = await game.evaluate(() => [Module.quelloraFrames, performance.now()]);
    await sleep(seconds * 1000);
    const end = await game.evaluate(() => [Module.quelloraFrames, performance.now()]);
    return (end[0] - start[0]) / ((end[1] - start[1]) / 1000);
}

async function main() {
    // Besides the page, the host has the operator's settings.json and the online tables (copies
    // of the built-in ones, so the play is the same): the page fetches them through the game's
    // own HTTP client on the browser's Fetch.
    const extra = {};
    const server = await serve(servedDir, 0, extra);
    const origin = `http://127.0.0.1:${server.address().port}`;
    url = `${origin}/quellora.html`;
    const resources = path.join(__dirname, "..", "..", "resources");
    extra["/settings.json"] = JSON.stringify({storage_base_url: `${origin}/online/`, online_data_enabled: true});
    for (const table of ["stage_data.csv", "virus_data.csv", "gameplay_testing_config.json"])
        extra[`/online/${table}`] = fs.readFileSync(path.join(resources, table));
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "quellora-web-"));
    const args = ["--no-first-run", "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--disable-quic", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                  // A test page in the background must keep its timers, as a player's front tab does.
                  "--disable-background-timer-throttling", "--disable-renderer-backgrounding"];
    // Chromium refuses to start as root with its sandbox on; users are not root.
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    const browser = await puppeteer.launch({executablePath: chromiumPath(), headless: true, args,
                                            userDataDir: profile, defaultViewport: null});
    const report = {};
    try {
        // 1. The page loads to the main menu; the first frame and the download are measured.
        let game = await open(browser, "first visit", "?seed=4242");
        await game.waitLog(/first frame drawn/, 1, 30);
        const [firstFrameMs, firstFrameWall] =
            await game.evaluate(() => [Module.quelloraFirstFrameMs, performance.timeOrigin + Module.quelloraFirstFrameMs]);
        const download = downloadedBefore(game, firstFrameWall + 20);
        report.web_first_frame_ms = Math.round(firstFrameMs);
        report.web_download_mb = Number(download.mb.toFixed(3));
        console.log(`web: before the first frame: ${download.files.join(", ")}`);
        await game.screen("MainMenu", 30);
        await game.waitLog(/OnlineConfig: File downloaded\./, 3, 10);
        await game.shoot("01-main-menu");

        // 2. A tap on PLAY starts stage 1; the tap also lets the page's sound start.
        await game.tap(START);
        await game.screen("Gameplay");
        await game.waitLog(/Play: stage 1$/);
        const audio = await game.evaluate(() => Module.SDL2 && Module.SDL2.audioContext &&
                                                 Module.SDL2.audioContext.state);
        if (audio !== "running") fail(`the page's audio is ${audio} after a tap`);
        await game.shoot("02-stage");

        // 3. Mouse swipes at heights the viruses fall through, until one is cut and scores.
        for (let i = 0; i < 60 && !game.count(/Play = slice_virus/); ++i)
            for (const y of [0.3, 0.45, 0.6, 0.38, 0.52]) {
                await game.swipe(y);
                if (game.count(/Play = slice_virus/)) break;
            }
        if (!game.count(/Play = slice_virus/)) fail("no cut after the swipes");
        await game.waitLog(/Play: score [1-9]/, 1, 5);
        await game.shoot("03-cut");

        // 4. Another tab in front: the play pauses at once (a hidden page draws no frames), and
        // waits on the pause popup when the player comes back.
        const other = await browser.newPage();
        await other.bringToFront();
        await game.waitLog(/Play: paused while away/, 1, 10);
        await game.page.bringToFront();
        await other.close();
        await game.screen("Pause");
        await game.shoot("04-paused");
        await game.click(POPUP_YES);
        await game.screen("Gameplay");

        // 5. The scripted player wins stage 1 from the start; the frame rate is taken in its play.
        await game.page.goto(url + "?seed=4242&autoplay", {waitUntil: "domcontentloaded"});
        game.lines.length = 0;
        await game.waitLog(/Play: stage 1$/, 1, 30);
        await sleep(2000);
        report.web_fps = Number((await frameRate(game, 5)).toFixed(1));
        await game.waitLog(/Play: won with [1-3] star\(s\)/, 1, 120);
        await game.waitLog(/Screen: Win$/, 1, 10);
        await sleep(900);  // its stars land one by one, before the scripted player presses on
        await game.shoot("05-stage-won");

        // 6. A reload keeps the progress (and the downloaded tables): PLAY now starts stage 2.
        // A closed page is no crash.
        await game.page.goto(url + "?seed=4242", {waitUntil: "domcontentloaded"});
        game.lines.length = 0;
        await game.waitLog(/Loading: tables read from online_stage_data\.csv, online_virus_data\.csv/, 1, 30);
        await game.screen("MainMenu", 30);
        await game.tap(START);
        await game.waitLog(/Play: stage 2$/);
        await game.shoot("06-reloaded");
        const crashes = await game.evaluate(() => {
            try {
                return new TextDecoder().decode(Module.FS.readFile("/quellora/data/crash_reports.jsonl"));
            } catch (e) {
                return "";
            }
        });
        if (crashes.includes("unclean_exit")) fail("a reload was recorded as a crash: " + crashes);

        // 7. The share button on the menu: no share sheet in this browser, so the picture downloads.
        await game.page.goto(url + "?seed=4242", {waitUntil: "domcontentloaded"});
        game.lines.length = 0;
        await game.screen("MainMenu", 30);
        await game.click(SHARE);
        await sleep(1000);
        const shared = await game.evaluate(() => Module.quelloraLastDownload);
        if (shared !== "shared_img.png") fail(`the share button gave ${shared}, not shared_img.png`);

        // 8. A second tab waits and shows why; it starts once the first one is closed.
        const second = await open(browser, "second tab", "?seed=4242");
        await sleep(3000);
        if (second.count(/first frame drawn/)) fail("a second tab started while the first one plays");
        const told = await second.evaluate(() => document.getElementById("message").textContent);
        if (!/already open in another tab/.test(told)) fail(`the second tab says "${told}"`);
        await second.shoot("07-second-tab-waits");
        await game.page.close();
        await second.waitLog(/first frame drawn/, 1, 30);
        await second.screen("MainMenu", 30);
        await second.tap(START);
        await second.waitLog(/Play: stage 2$/);
        await second.shoot("08-second-tab-plays");

        // 9. The same where the page has no locks: the lease in localStorage keeps the order.
        await second.page.close();
        const leaseFirst = await open(browser, "first tab, no locks", "?seed=4242", {withoutLocks: true});
        await leaseFirst.waitLog(/first frame drawn/, 1, 30);
        if (await leaseFirst.evaluate(() => "locks" in navigator)) fail("the page still has Web Locks");
        const leaseSecond = await open(browser, "second tab, no locks", "?seed=4242", {withoutLocks: true});
        await sleep(3000);
        if (leaseSecond.count(/first frame drawn/)) fail("without locks, a second tab started while the first one plays");
        const leaseTold = await leaseSecond.evaluate(() => document.getElementById("message").textContent);
        if (!/already open in another tab/.test(leaseTold)) fail(`without locks the second tab says "${leaseTold}"`);
        await leaseFirst.page.close();
        await leaseSecond.waitLog(/first frame drawn/, 1, 30);
        await leaseSecond.screen("MainMenu", 30);
    } finally {
        await browser.close();
        server.close();
        fs.rmSync(profile, {recursive: true, force: true});
    }
    fs.writeFileSync(path.join(outDir, "report.json"), JSON.stringify(report, null, 2) + "\n");
    console.log(`web_download_mb: ${report.web_download_mb} (goal < 3)`);
    console.log(`web_first_frame_ms: ${report.web_first_frame_ms} (goal < 1500)`);
    console.log(`web_fps: ${report.web_fps} (goal >= 50 on 2 cores)`);
    if (!(report.web_download_mb < 3)) fail("the page downloads 3 MB or more before its first frame");
    console.log(`web: ok (${fs.readdirSync(outDir).filter((f) => f.endsWith(".png")).length} screenshots in ${outDir})`);
}

main().catch((e) => {
    console.error("web: " + e.message);
    process.exit(1);
});
