// The site's updates, its start and its Content-Security-Policy, over copies of the built site
// that this file serves and changes: a new build reaches an open page only whole and only
// through the page's "Reload" (asked first over unsaved changes), a page never runs files of
// two builds, a start that fails says so, and the policy refuses nothing the site does (in
// these pages and, through the context it is given, in the whole browser suite).
const crypto = require("crypto");
const fs = require("fs");
const http = require("http");
const path = require("path");
const {execFileSync} = require("child_process");

const source = path.join(__dirname, "..", "..");
const OFFER = "A new version of Korvel is ready: Reload";

const TYPES = {".html": "text/html", ".js": "text/javascript", ".css": "text/css",
  ".wasm": "application/wasm", ".png": "image/png", ".webmanifest": "application/manifest+json"};

// A static host as a plain web server is one: files as they are on disk at each request.
function serve(root) {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, "http://host").pathname);
    if (name.endsWith("/")) {
      name += "index.html";
    }
    const file = path.join(root, path.normalize(name));
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404, {"Content-Type": "text/plain"});
        response.end("not found");
        return;
      }
      response.writeHead(200, {"Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Last-Modified": fs.statSync(file).mtime.toUTCString()});
      response.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1",
    () => resolve({server, base: `http://127.0.0.1:${server.address().port}/`})));
}

// Every page of a context says a refused load or style as an error of the page, which the
// suites' "no errors" checks then catch.
function watchPolicy() {
  document.addEventListener("securitypolicyviolation", (event) => {
    const what = `${event.blockedURI || "inline"} (${event.violatedDirective})`;
    setTimeout(() => {
      throw new Error("The Content-Security-Policy refused " + what);
    });
  });
}

const sha256 = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex");

// The files a stamped worker keeps, by name, with their hashes.
function stampedFiles(site) {
  const text = fs.readFileSync(path.join(site, "sw.js"), "utf8");
  return JSON.parse(text.match(/^const FILES = (\{[\s\S]*?\});$/m)[1]);
}

function stamp(site, names) {
  execFileSync("python3", [path.join(source, "res/web/stamp-site.py"),
    path.join(source, "ui/web/site/sw.js"), site, ...names.filter((name) => name !== "./")]);
}

// A WebAssembly custom section at the end of a module changes its bytes, not what it does.
function withCustomSection(wasm, text) {
  const name = Buffer.from("korvel-test");
  const payload = Buffer.concat([Buffer.from([name.length]), name, Buffer.from(text)]);
  return Buffer.concat([wasm, Buffer.from([0, payload.length]), payload]);
}

// A module that asks for an import the core's korvel.js does not give: it does not link.
const UNLINKABLE = Buffer.from([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
  0x01, 0x04, 0x01, 0x60, 0x00, 0x00,
  0x02, 0x10, 0x01, 0x07, ...Buffer.from("nothing"), 0x04, ...Buffer.from("here"), 0x00, 0x00]);

// The screen reader's view: the dialog in Chromium's accessibility tree, with its name and
// description.
async function dialogAsRead(page) {
  const session = await page.context().newCDPSession(page);
  const {nodes} = await session.send("Accessibility.getFullAXTree");
  await session.detach();
  const dialog = nodes.find((node) => node.role?.value === "dialog" && !node.ignored);
  return dialog && {name: dialog.name?.value || "", description: dialog.description?.value || ""};
}

// Which build each load of a page ran, from the bodies of what it loaded: "a", "b", or "mixed".
function recordLoads(page, builds) {
  const loads = [];
  const pending = [];
  page.on("request", (request) => {
    if (request.isNavigationRequest() && request.frame() === page.mainFrame()) {
      loads.push(new Map());
    }
  });
  page.on("response", (response) => {
    const load = loads[loads.length - 1];
    const name = path.basename(new URL(response.url()).pathname) || "index.html";
    if (load && name in builds.a) {
      pending.push(response.body().then((body) => load.set(name, sha256(body)), () => {}));
    }
  });
  return async () => {
    await Promise.all(pending);
    return loads.map((load) => {
      const of = new Set([...load].map(([name, hash]) =>
        builds.a[name] === builds.b[name] ? "both" : hash === builds.a[name] ? "a" :
          hash === builds.b[name] ? "b" : "neither"));
      of.delete("both");
      return of.size === 1 ? [...of][0] : of.size ? "mixed" : "both";
    });
  };
}

async function updates({browser, check, ready, openInPane, dialog, shot, noFileHandles, file, root, base}) {
  const site = path.join(root, "site");
  const url = base + "site/";
  const context = await browser.newContext({viewport: {width: 1200, height: 760}});
  await context.addInitScript(noFileHandles);
  await context.addInitScript(watchPolicy);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));

  const a = stampedFiles(site);
  // The next build: other words in a form, a changed korvel.js and korvel.wasm.
  const nextForms = fs.readFileSync(path.join(site, "forms.js"), "utf8")
    .replace(/("versionLine": \{\s*"text": ")([^"]*)/, "$1$2 (the next build)");
  const nextJs = fs.readFileSync(path.join(site, "korvel.js"), "utf8") + "\n// the next build\n";
  const nextWasm = withCustomSection(fs.readFileSync(path.join(site, "korvel.wasm")), "the next build");
  const next = fs.mkdtempSync(path.join(root, "next-"));
  fs.cpSync(site, next, {recursive: true});
  fs.writeFileSync(path.join(next, "forms.js"), nextForms);
  fs.writeFileSync(path.join(next, "korvel.js"), nextJs);
  fs.writeFileSync(path.join(next, "korvel.wasm"), nextWasm);
  stamp(next, Object.keys(a));
  const b = stampedFiles(next);
  const loadsRan = recordLoads(page, {a, b});

  await page.goto(url);
  await ready(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 30000});

  const update = () => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    const worker = registration.installing || registration.waiting;
    if (!worker) {
      return "none";
    }
    return new Promise((resolve) => {
      const settled = () => ["installed", "redundant"].includes(worker.state) && resolve(worker.state);
      worker.addEventListener("statechange", settled);
      settled();
    });
  });
  // Halfway through an upload: the new worker is there, korvel.wasm is still the old one.
  fs.copyFileSync(path.join(next, "sw.js"), path.join(site, "sw.js"));
  fs.copyFileSync(path.join(next, "korvel.js"), path.join(site, "korvel.js"));
  const halfway = await update();
  check("a new build caught halfway through its upload is not taken",
    halfway === "redundant" && (await page.locator(".update").count()) === 0, halfway);
  // A load now comes whole from the build the page has.
  await page.reload();
  await ready(page);

  await openInPane(page, "Left", file("left.syx"));
  await page.getByRole("tree", {name: "Left tree"}).getByRole("treeitem").first().locator(".text").first().click();
  await page.keyboard.press("Delete");
  await page.waitForSelector(".pane[aria-label=Left] .unsaved-dot:not([hidden])");
  await page.evaluate(() => {
    window.stillHere = true;
  });

  fs.cpSync(next, site, {recursive: true});
  const whole = await update();
  const offer = page.locator(".update");
  await offer.waitFor({timeout: 30000}).catch(() => {});
  check("the whole new build is offered: " + OFFER,
    whole === "installed" && (await offer.count()) === 1 && (await offer.textContent()) === OFFER,
    whole + ", " + ((await offer.count()) ? await offer.textContent() : "no offer"));
  await shot(page, "update-offered");
  check("and the page goes on with the build it started with",
    await page.evaluate(() => window.stillHere === true));

  await offer.getByRole("button", {name: "Reload"}).click();
  const question = dialog(page, "Korvel");
  await question.waitFor();
  const asRead = await dialogAsRead(page);
  const words = await question.locator(".message").textContent();
  check("a screen reader reads the question's text as the dialog's description",
    asRead?.name === "Korvel" && asRead.description === words, JSON.stringify(asRead));
  await question.getByRole("button", {name: "Cancel"}).click();
  check("Reload asks before unsaved changes are lost, and Cancel keeps them",
    await page.evaluate(() => window.stillHere === true) &&
    (await page.locator(".pane[aria-label=Left] .unsaved-dot:not([hidden])").count()) === 1);

  // Another window of the same browser, open on the old build.
  const other = await context.newPage();
  other.on("pageerror", (error) => errors.push(error.message));
  await other.goto(url);
  await ready(other);
  await other.evaluate(() => {
    window.stillHere = true;
  });

  await offer.getByRole("button", {name: "Reload"}).click();
  await Promise.all([page.waitForEvent("load", {timeout: 30000}),
    question.getByRole("button", {name: "Reload"}).click()]);
  await ready(page);
  await page.keyboard.press("F1");
  const about = dialog(page, "About Korvel");
  await about.waitFor();
  check("after the reload the page runs the new build",
    (await about.textContent()).includes("(the next build)"));
  const aboutAsRead = await dialogAsRead(page);
  check("the About box is described by its words",
    aboutAsRead?.description.includes("W2-Sequencer"), JSON.stringify(aboutAsRead));
  await page.keyboard.press("Escape");
  const otherOffer = other.locator(".update");
  await otherOffer.waitFor({timeout: 10000}).catch(() => {});
  check("another window then offers the reload too, and does not reload itself",
    (await otherOffer.count()) === 1 && await other.evaluate(() => window.stillHere === true));
  const caches = await page.evaluate(() => caches.keys());
  check("and keeps only the new build's cache", caches.length === 1 && caches[0].endsWith(
    fs.readFileSync(path.join(next, "sw.js"), "utf8").match(/^const VERSION = "(\w+)";$/m)[1]),
  caches.join(", "));
  const ran = await loadsRan();
  check("each load ran one build's files, never a mix", ran.join(" ") === "a a b", ran.join(" "));
  check("no errors in the updated pages, the policy refused nothing", errors.length === 0, errors.join("; "));
  await context.close();
}

// Counts, in the page, how often the receive's progress line and its live region change.
function countProgress() {
  window.progressChanges = {shown: 0, said: 0, first: 0, last: 0};
  new MutationObserver((records) => {
    const counts = window.progressChanges;
    for (const record of records) {
      const node = record.target.nodeType === 1 ? record.target : record.target.parentElement;
      if (node?.matches(".progress")) {
        counts.shown++;
      } else if (node?.matches(".assistive[role=status]")) {
        counts.said++;
        counts.first ||= performance.now();
        counts.last = performance.now();
      }
    }
  }).observe(document, {subtree: true, childList: true, characterData: true});
}

// A receive's progress, polled every few milliseconds, reaches a screen reader at most once a
// second.
async function announcements({browser, check, ready, fakeWebMidi, memory, noFileHandles, base}) {
  const context = await browser.newContext();
  await context.addInitScript(fakeWebMidi, memory);
  await context.addInitScript(noFileHandles);
  await context.addInitScript(countProgress);
  const page = await context.newPage();
  await page.goto(base + "site/");
  await ready(page);
  await page.getByRole("button", {name: "Left Receive", exact: true}).click();
  await page.getByRole("dialog", {name: "Receive from W2"}).waitFor();
  await page.getByRole("dialog", {name: "Receive from W2"}).waitFor({state: "detached", timeout: 30000});
  const counts = await page.evaluate(() => window.progressChanges);
  const seconds = (counts.last - counts.first) / 1000;
  check("the receive's progress reaches a screen reader at most once a second",
    counts.said >= 1 && counts.said <= 1 + Math.floor(seconds + 0.01) && counts.shown > counts.said,
    `${counts.shown} changes shown, ${counts.said} said over ${seconds.toFixed(1)} s`);
  await context.close();
}

// Sites that cannot start, each a copy of the built one with a fault.
const STARTS = [
  {fault: "korvel.wasm missing", change: (site) => fs.rmSync(path.join(site, "korvel.wasm"))},
  {fault: "a korvel.wasm that does not link",
    change: (site) => fs.writeFileSync(path.join(site, "korvel.wasm"), UNLINKABLE)},
  {fault: "a module of the page missing", change: (site) => fs.rmSync(path.join(site, "dialogs.js"))},
];

async function failedStarts({browser, check, root, base}) {
  const context = await browser.newContext({serviceWorkers: "block"});
  await context.addInitScript(watchPolicy);
  for (const [index, {fault, change}] of STARTS.entries()) {
    const copy = path.join(root, "broken-" + index);
    fs.cpSync(path.join(root, "site"), copy, {recursive: true});
    change(copy);
    const page = await context.newPage();
    const policy = [];
    page.on("pageerror", (error) => /Content-Security-Policy/.test(error.message) && policy.push(error.message));
    await page.goto(base + path.basename(copy) + "/");
    const said = await page.waitForSelector("body[data-failed=true] #loading", {timeout: 30000})
      .then((line) => line.textContent(), () => "");
    check(`a start with ${fault} says so on the page`, said.startsWith("Korvel could not start: ") &&
      said.length > "Korvel could not start: ".length, said || "still: Korvel is loading…");
    check("and the policy refused nothing", policy.length === 0, policy.join("; "));
    await page.close();
  }
  await context.close();
}

// Called before the suite opens its first page: `context` is the suite's own, whose pages then
// report what the policy refuses as errors.
async function run(helpers) {
  await helpers.context.addInitScript(watchPolicy);
  const root = fs.mkdtempSync(path.join(helpers.file(""), "served-"));
  fs.cpSync(process.env.KORVEL_SITE_DIR, path.join(root, "site"), {recursive: true});
  const {server, base} = await serve(root);
  try {
    await updates({...helpers, root, base});
    await announcements({...helpers, root, base});
    await failedStarts({...helpers, root, base});
  } finally {
    server.close();
    fs.rmSync(root, {recursive: true, force: true});
  }
}

module.exports = {run};
