// The site's storage and writes in Chromium: two windows of one browser keep each other's
// backups; a store that meets a quota error says so and loses nothing stored; a window closed
// during a send asks first and its backup is stored; a save whose write fails leaves the dump
// unsaved and the user's file as it was; bank names are written beside a dump in an opened
// folder only when they were read from there or none are there; two windows naming a backup
// alike keep both or say so; a record the site did not write hides nothing; X.bnl opens.
const fs = require("fs");
const path = require("path");

// The records of the site's storage, as {path: bytes} (run in the page).
function storedFiles() {
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open("korvel-files");
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const all = opening.result.transaction("files").objectStore("files").getAll();
      all.onsuccess = () => resolve(Object.fromEntries(all.result.map((r) => [r.path, Array.from(r.bytes)])));
      all.onerror = () => reject(all.error);
    };
  });
}

// The backups are in Korvel's data folder; the panes' files beside it.
const backupsIn = (stored) => Object.keys(stored).filter((p) => p.startsWith("/korvel/data/"));

// The next put of the site's storage fails as a full disk's does (run in the page).
function failNextPut() {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function () {
    IDBObjectStore.prototype.put = put;
    throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
  };
}

// Pickers over a folder of the origin's private file system, where the test lays the user's
// files: the open and save pickers hand out right.syx, the folder picker the folder.
function privatePickers() {
  const root = async () => (await navigator.storage.getDirectory()).getDirectoryHandle("dumps", {create: true});
  window.showOpenFilePicker = async () => [await (await root()).getFileHandle("right.syx")];
  window.showSaveFilePicker = async () => (await root()).getFileHandle("right.syx", {create: true});
  window.showDirectoryPicker = root;
  // Set by the test: the next writes through a handle fail as a full disk's do.
  window.__failWrites = false;
  const write = FileSystemWritableFileStream.prototype.write;
  FileSystemWritableFileStream.prototype.write = function (...args) {
    return window.__failWrites ? Promise.reject(new DOMException("The disk is full.", "QuotaExceededError"))
      : write.apply(this, args);
  };
}

async function privateFile(page, name, bytes) {
  return page.evaluate(async ([name, bytes]) => {
    const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle("dumps", {create: true});
    if (bytes) {
      const writable = await (await dir.getFileHandle(name, {create: true})).createWritable();
      await writable.write(new Uint8Array(bytes));
      await writable.close();
    }
    return dir.getFileHandle(name).then(async (h) => Array.from(new Uint8Array(await (await h.getFile()).arrayBuffer())), () => null);
  }, [name, bytes ? Array.from(bytes) : null]);
}

async function openMenuBackups(page) {
  await page.getByRole("button", {name: "Left Open", exact: true}).click({button: "right"});
  const titles = await page.getByRole("menu").getByRole("menuitem", {name: /\d{4}-\d\d-\d\d/})
    .evaluateAll((items) => items.map((item) => item.title));
  await page.keyboard.press("Escape");
  return titles;
}

async function receive(page) {
  await page.getByRole("button", {name: "Left Receive", exact: true}).click();
  await page.getByRole("dialog", {name: "Receive from W2"}).waitFor();
  await page.getByRole("dialog", {name: "Receive from W2"}).waitFor({state: "detached", timeout: 30000});
}

async function statusOf(page) {
  return page.locator("#status").textContent();
}

// A page opened with "?unreadable" finds the site's storage broken.
function breakStorage() {
  if (location.search.includes("unreadable")) {
    indexedDB.open = () => { throw new DOMException("The database is broken.", "UnknownError"); };
  }
}

// Every window's clock stands in one second (a tenth of a millisecond a second from there), so
// that what two windows name by the time takes one name; "?deaf" windows hear no other window.
function oneSecond() {
  const real = Date.now;
  const start = real();
  Date.now = () => Date.UTC(2030, 0, 1) + (real() - start) / 1e4;
  if (location.search.includes("deaf")) {
    delete window.BroadcastChannel;
  }
}

// Two windows keep backups under one name: the second is said not kept, the first stays whole;
// a record the site did not write is named and hides nothing; a dump named X.bnl opens.
async function oddOnes({browser, site, file, check, ready, fakeWebMidi, noFileHandles, memory}) {
  const context = await browser.newContext({viewport: {width: 1200, height: 760}});
  await context.addInitScript(fakeWebMidi, memory);
  await context.addInitScript(noFileHandles);
  await context.addInitScript(oneSecond);
  const a = await context.newPage();
  await a.goto(site + "?deaf");
  await ready(a);
  const b = await context.newPage();
  await b.goto(site);
  await ready(b);
  await receive(b);
  const kept = await b.evaluate(storedFiles);
  // The other W2's dump: as long, one data byte other.
  const other = memory.map((message) => [...message]);
  other[other.length - 1][other[other.length - 1].length - 3] ^= 1;
  await a.evaluate((changed) => { window.__w2.memory = changed; }, other);
  await receive(a);
  const error = a.getByRole("dialog", {name: "Error"});
  await error.waitFor({timeout: 10000}).catch(() => {});
  const said = (await error.count()) ? await error.textContent() : await statusOf(a);
  const after = await a.evaluate(storedFiles);
  check("a backup of a name another window just kept is said not kept, and the other's stays",
    said.includes("another window has just kept a different file of that name") &&
    backupsIn(kept).every((p) => JSON.stringify(after[p]) === JSON.stringify(kept[p])), said);
  await a.close();

  await b.evaluate(() => new Promise((resolve) => {
    const opening = indexedDB.open("korvel-files");
    opening.onsuccess = () => {
      const t = opening.result.transaction("files", "readwrite");
      t.objectStore("files").put({path: "/korvel/a-broken-record", time: 0});
      t.oncomplete = resolve;
    };
  }));
  await b.reload();
  await ready(b);
  const unread = await statusOf(b);
  check("a record the site did not write is named, and the backups beside it are listed",
    unread.includes("/korvel/a-broken-record in the site's storage could not be read") &&
    (await openMenuBackups(b)).filter(Boolean).length === backupsIn(kept).length, unread);

  fs.copyFileSync(file("right.syx"), file("odd.bnl"));
  const [chooser] = await Promise.all([b.waitForEvent("filechooser"),
    b.getByRole("button", {name: "Left Open", exact: true}).click()]);
  await chooser.setFiles(file("odd.bnl"));
  const opened = await b.waitForFunction(() =>
    document.querySelector('[aria-label="Left file name"]').value === "odd.bnl", null, {timeout: 10000})
    .then(() => true, () => false);
  check("a dump named as a bank-name file opens", opened);
  await context.close();
}

// What an earlier version kept in Emscripten's IDBFS database (run in the page).
function keepAsEarlierVersion([path, bytes]) {
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open("/korvel", 21);
    opening.onupgradeneeded = () => opening.result.createObjectStore("FILE_DATA")
      .createIndex("timestamp", "timestamp", {unique: false});
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const transaction = opening.result.transaction("FILE_DATA", "readwrite");
      transaction.objectStore("FILE_DATA").put({timestamp: new Date(), mode: 33206,
        contents: new Uint8Array(bytes)}, path);
      transaction.oncomplete = () => {
        opening.result.close();
        resolve();
      };
    };
  });
}

// A backup an earlier version of the site kept is listed after the update, and kept on.
async function earlierVersion({browser, site, file, check, ready, fakeWebMidi, noFileHandles, memory}) {
  const context = await browser.newContext({viewport: {width: 1200, height: 760}});
  await context.addInitScript(fakeWebMidi, memory);
  await context.addInitScript(noFileHandles);
  const page = await context.newPage();
  await page.goto(site);
  await ready(page);
  const path = "/korvel/data/Korvel/received/W2 2026-01-02 10-00-00.syx";
  await page.evaluate(keepAsEarlierVersion, [path, Array.from(require("fs").readFileSync(file("left.syx")))]);
  await page.reload();
  await ready(page);
  const listed = (await openMenuBackups(page)).some((title) => title.startsWith(path));
  await page.reload();
  await ready(page);
  const stored = Object.keys(await page.evaluate(storedFiles)).includes(path);
  check("a backup an earlier version kept is listed after the update, and kept in the new store",
    listed && stored && (await openMenuBackups(page)).some((title) => title.startsWith(path)),
    `listed ${listed}, stored ${stored}`);
  await context.close();
}

async function run({browser, site, file, check, ready, openInPane, fakeWebMidi, noFileHandles, memory}) {
  await earlierVersion({browser, site, file, check, ready, fakeWebMidi, noFileHandles, memory});
  await oddOnes({browser, site, file, check, ready, fakeWebMidi, noFileHandles, memory});
  // Two windows of one browser: B receives while A, open since before, runs commands.
  const context = await browser.newContext({acceptDownloads: true, viewport: {width: 1200, height: 760}});
  await context.addInitScript(fakeWebMidi, memory);
  await context.addInitScript(noFileHandles);
  await context.addInitScript(breakStorage);
  const a = await context.newPage();
  await a.goto(site);
  await ready(a);
  const b = await context.newPage();
  await b.goto(site);
  await ready(b);
  await receive(b);
  const kept = backupsIn(await b.evaluate(storedFiles));
  check("a received backup is stored at once", kept.length === 1, kept.join(", "));
  await openInPane(a, "Right", file("right.syx"));
  await a.getByRole("button", {name: "Right New", exact: true}).click();
  const afterA = await a.evaluate(storedFiles);
  check("another window's commands keep the backup", kept.every((p) => p in afterA), Object.keys(afterA).join(", "));
  check("and both windows list it",
    (await openMenuBackups(a)).some((t) => t.startsWith(kept[0])) && (await openMenuBackups(b)).some((t) => t.startsWith(kept[0])));
  await b.close();
  await openInPane(a, "Left", file("left.syx"));
  check("it stays once its window is closed and the other runs on", kept[0] in (await a.evaluate(storedFiles)));

  // A quota error at a store: said in the status line, and what was stored stays.
  const before = await a.evaluate(storedFiles);
  await a.evaluate(failNextPut);
  await openInPane(a, "Right", file("right.syx"));
  await a.waitForFunction(() => document.getElementById("status").textContent.includes("could not be kept"));
  const said = await statusOf(a);
  check("a full storage is said in the status line", /right\.syx could not be kept in the site's storage: The quota/.test(said), said);
  const afterQuota = await a.evaluate(storedFiles);
  check("and nothing stored is lost",
    Object.entries(before).every(([p, bytes]) => JSON.stringify(afterQuota[p]) === JSON.stringify(bytes)));

  // A backup that cannot be stored is no backup: said at once, as the core says it.
  await a.evaluate(failNextPut);
  await a.getByRole("button", {name: "Left Receive", exact: true}).click();
  const refused = a.getByRole("dialog", {name: "Error"});
  await refused.waitFor({timeout: 30000});
  const unkept = await refused.textContent();
  await refused.getByRole("button", {name: "OK"}).click();
  check("a backup the storage refuses is said to be no backup",
    unkept.includes("could not be backed up") && unkept.includes("The quota has been exceeded."), unkept);

  // A window closed during a send asks first; the backup made before the send is stored.
  const sender = await context.newPage();
  await sender.goto(site);
  await ready(sender);
  await openInPane(sender, "Right", file("right.syx"));
  const storedBefore = backupsIn(await sender.evaluate(storedFiles));
  await sender.getByRole("button", {name: "Right Send", exact: true}).click();
  await sender.getByRole("dialog", {name: "Korvel"}).getByRole("button", {name: "Send"}).click();
  await sender.getByRole("dialog", {name: "Send to W2"}).waitFor({timeout: 30000});
  let asked = false;
  sender.once("dialog", (question) => {
    asked = question.type() === "beforeunload";
    question.dismiss();
  });
  await sender.close({runBeforeUnload: true});
  await new Promise((resolve) => setTimeout(resolve, 500));
  check("closing the window during a send asks first", asked && !sender.isClosed());
  await sender.close();
  const reopened = await context.newPage();
  await reopened.goto(site);
  await ready(reopened);
  const newBackups = backupsIn(await reopened.evaluate(storedFiles)).filter((p) => !storedBefore.includes(p));
  check("the backup made before the send is there after the window closed mid-send",
    newBackups.length === 1 && (await openMenuBackups(reopened)).some((t) => t.startsWith(newBackups[0])),
    newBackups.join(", "));

  // A store that cannot be read is said, and the window's commands delete nothing in it.
  const keptAll = await reopened.evaluate(storedFiles);
  const broken = await context.newPage();
  await broken.goto(site + "?unreadable");
  await ready(broken);
  const unread = await statusOf(broken);
  check("a storage that cannot be read is said", unread.startsWith("The site's storage could not be read"), unread);
  await openInPane(broken, "Left", file("left.syx"));
  const afterBroken = await reopened.evaluate(storedFiles);
  check("and nothing in it is deleted", Object.keys(keptAll).every((p) => p in afterBroken));
  await context.close();

  // Saves through the user's file, in a browser with the File System Access API.
  const handles = await browser.newContext({acceptDownloads: true, viewport: {width: 1200, height: 760}});
  await handles.addInitScript(fakeWebMidi, memory);
  await handles.addInitScript(privatePickers);
  const page = await handles.newPage();
  await page.goto(site);
  await ready(page);
  const original = fs.readFileSync(file("right.syx"));
  const names = Buffer.from("01 Theirs\r\n");
  await privateFile(page, "right.syx", original);
  await privateFile(page, "right.bnl", names);
  const open = async () => {
    await page.getByRole("button", {name: "Right Open", exact: true}).click();
    await page.waitForFunction(() => document.querySelector('[aria-label="Right file name"]').value === "right.syx");
  };
  const save = () => page.getByRole("button", {name: "Right Save", exact: true}).click();
  const renameAndSave = async (name) => {
    await page.getByRole("tree", {name: "Right tree"}).locator("[role=treeitem][aria-level='1']").nth(2)
      .locator(".text").first().click();
    await page.keyboard.press("F2");
    await page.getByRole("dialog", {name: "Rename"}).getByRole("textbox", {name: "Bank name"}).fill(name);
    await page.keyboard.press("Enter");
    await page.waitForSelector(".pane[aria-label=Right] .unsaved-dot:not([hidden])");
    await save();
  };
  await open();
  await page.evaluate(() => { window.__failWrites = true; });
  // Bank 01 cleared: the dump's bytes change.
  await page.getByRole("tree", {name: "Right tree"}).locator("[role=treeitem][aria-level='1']").first()
    .locator(".text").first().click();
  await page.keyboard.press("Delete");
  await page.waitForSelector(".pane[aria-label=Right] .unsaved-dot:not([hidden])");
  await save();
  const error = page.getByRole("dialog", {name: "Error"});
  await error.waitFor();
  const why = await error.textContent();
  await error.getByRole("button", {name: "OK"}).click();
  check("a save whose write fails says why", why.includes("right.syx could not be written: The disk is full."), why);
  check("and the dump stays unsaved", await page.locator(".pane[aria-label=Right] .unsaved-dot").isVisible());
  check("and the file keeps its bytes", Buffer.from(await privateFile(page, "right.syx")).equals(original));

  // The folder opened after the dump: its right.bnl was never read, so Save leaves it.
  await page.evaluate(() => { window.__failWrites = false; });
  await page.getByRole("button", {name: "Right Open", exact: true}).click({button: "right"});
  await page.getByRole("menuitem", {name: "Open folder…"}).click();
  await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Save writes bank names"));
  await save();
  await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Saved right.syx"));
  const saved = await statusOf(page);
  check("a save that works says so and clears the unsaved mark",
    !(await page.locator(".pane[aria-label=Right] .unsaved-dot").isVisible()) &&
    !Buffer.from(await privateFile(page, "right.syx")).equals(original), saved);
  check("bank names never read are not written over the folder's side file",
    Buffer.from(await privateFile(page, "right.bnl")).equals(names) && saved.includes("was left as it is"), saved);
  // Opened with the folder open, its names are read from there, and Save writes them back.
  await open();
  await renameAndSave("Mine");
  await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Saved right.syx"));
  const written = Buffer.from(await privateFile(page, "right.bnl")).toString("latin1");
  check("names read from the folder are saved back beside their dump",
    written.startsWith("01 Theirs\r\n") && written.includes("Mine"), JSON.stringify(written));
  await handles.close();
}

module.exports = {run};
