// The site's storage: each of the core's files under /korvel kept as its own IndexedDB record
// (its path, bytes and time) and read into the core's memory at the start. A record is put when
// this window wrote or changed its file, and deleted only when this window's core removed a file
// it had, so that windows open side by side never take away each other's backups. Each window
// tells the others what it put or deleted, and reads the store again when it comes to the front.

const ROOT = "/korvel";
const STORE = "files";
const NAME = "korvel-files";  // the database, the channel between windows and the lock

let core = null;
let db = null;
let unreadable = false;  // the store could not be read: nothing in it is ever deleted
const known = new Map();  // path -> "time:size" as this window last stored or read it
let notes = [];
let persistAsked = false;
let pending = 0;  // stores under way
const channel = typeof BroadcastChannel === "function" ? new BroadcastChannel(NAME) : null;

const reasonOf = (error) => error?.message || error?.name || String(error);
const nameOf = (path) => path.slice(path.lastIndexOf("/") + 1);
const stampOf = (stat) => stat.mtime.getTime() + ":" + stat.size;

function settled(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// A transaction is done when it is committed: a quota error may come only then.
function committed(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error || new Error("the write was called off"));
  });
}

function openStore() {
  const opening = indexedDB.open(NAME, 1);
  opening.onupgradeneeded = () => opening.result.createObjectStore(STORE, {keyPath: "path"});
  return settled(opening);
}

// Writes that must not interleave with another window's hold the lock where the browser has it.
function locked(work) {
  return navigator.locks?.request ? navigator.locks.request(NAME, work) : work();
}

function statOf(path) {
  try {
    return core.FS.stat(path);
  } catch (error) {
    return null;  // not there
  }
}

function filesIn(folder, into = new Map()) {
  let names = [];
  try {
    names = core.FS.readdir(folder);
  } catch (error) {
    return into;
  }
  for (const name of names.filter((n) => n !== "." && n !== "..")) {
    const path = folder + "/" + name;
    const stat = core.FS.stat(path);
    if (core.FS.isDir(stat.mode)) {
      filesIn(path, into);
    } else if (core.FS.isFile(stat.mode)) {
      into.set(path, stat);
    }
  }
  return into;
}

// A record that is not one this site wrote (no bytes, no path) is left as it is and unread,
// so that it keeps no other file out of reach; the reason, or "".
function place(record) {
  if (typeof record.path !== "string" || !record.path.startsWith(ROOT + "/") ||
      !(record.bytes instanceof Uint8Array)) {
    return "it is not a file this site kept";
  }
  try {
    core.FS.mkdirTree(record.path.slice(0, record.path.lastIndexOf("/")));
    core.FS.writeFile(record.path, record.bytes);
    core.FS.utime(record.path, record.time, record.time);
  } catch (error) {
    return reasonOf(error);
  }
  known.set(record.path, stampOf(core.FS.stat(record.path)));
  return "";
}

// What another window stored: taken in unless this window changed the file and has not stored
// it yet (its own version then stands).
function takeIn(record) {
  if (!(record.bytes instanceof Uint8Array)) {
    return;
  }
  const stat = statOf(record.path);
  if (stat && (known.get(record.path) !== stampOf(stat) ||
               stampOf(stat) === record.time + ":" + record.bytes.length)) {
    return;
  }
  place(record);
}

// Another window's core removed the file: it goes here too, unless changed here since.
function forget(path) {
  const stat = statOf(path);
  if (stat && known.get(path) === stampOf(stat)) {
    core.FS.unlink(path);
    known.delete(path);
  }
}

async function readAll() {
  return settled(db.transaction(STORE).objectStore(STORE).getAll());
}

async function rereadAll() {
  if (db && !unreadable) {
    (await readAll().catch(() => [])).forEach(takeIn);
  }
}

// The files an earlier version of the site kept, all in one database named by the folder
// (Emscripten's IDBFS: FILE_DATA, keyed by path). Taken in once, where this store has no file of
// that path; that database is left as it is.
const OLD_TAKEN = "korvel.oldStoreTaken";

async function takeInOldStore() {
  if (localStorage.getItem(OLD_TAKEN)) {
    return "";
  }
  const opening = indexedDB.open(ROOT);
  // No such database: the one the opening would make is called off.
  opening.onupgradeneeded = () => opening.transaction.abort();
  let old;
  try {
    old = await settled(opening);
  } catch (error) {
    return "";  // nothing was kept by an earlier version
  }
  try {
    if (!old.objectStoreNames.contains("FILE_DATA")) {
      return "";
    }
    const files = old.transaction("FILE_DATA").objectStore("FILE_DATA");
    const [paths, entries] = await Promise.all([settled(files.getAllKeys()),
      settled(files.getAll())]);
    paths.forEach((path, i) => {
      const entry = entries[i];
      if (typeof path === "string" && path.startsWith(ROOT + "/") && !statOf(path) &&
          entry?.contents) {
        const time = new Date(entry.timestamp).getTime();
        place({path, bytes: new Uint8Array(entry.contents), time});
        known.delete(path);  // not yet in this store: the first store puts it there
      }
    });
    const problems = await store();
    if (problems.length) {
      return problems.join("; ");
    }
    localStorage.setItem(OLD_TAKEN, "taken");
    return "";
  } catch (error) {
    return "What an earlier version of Korvel kept could not be read (" + reasonOf(error) + ")";
  } finally {
    old.close();
  }
}

// Reads the store into the core's memory; the words for the status line when it could not be.
export async function start(theCore) {
  core = theCore;
  let records;
  core.FS.mkdirTree(ROOT);
  try {
    db = await openStore();
    records = await readAll();
  } catch (error) {
    unreadable = true;
    return "The site's storage could not be read (" + reasonOf(error) +
      "): what it keeps is not shown here, and nothing in it is removed";
  }
  const unread = records.map((record) => [record.path, place(record)]).filter(([, why]) => why)
    .map(([path, why]) => String(path) + " in the site's storage could not be read (" + why +
      ") and is left as it is");
  if (channel) {
    channel.onmessage = ({data}) => {
      if (data.put) {
        settled(db.transaction(STORE).objectStore(STORE).get(data.put))
          .then((record) => record && takeIn(record), () => {});
      } else if (data.deleted) {
        forget(data.deleted);
      }
    };
  }
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible") {
      rereadAll();
    }
  });
  window.addEventListener("focus", rereadAll);
  const oldStore = await takeInOldStore().catch((error) => reasonOf(error));
  return [...unread, oldStore].filter(Boolean).join("; ");
}

const same = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);

// A file new to this window is not put over another's record of that path: two windows that
// each found a backup's name free (both in the same second) would otherwise keep only one.
async function put(path, stat) {
  const transaction = db.transaction(STORE, "readwrite");
  const done = committed(transaction);
  const store = transaction.objectStore(STORE);
  const record = {path, bytes: core.FS.readFile(path), time: stat.mtime.getTime()};
  const there = known.has(path) ? null : await settled(store.get(path));
  if (!there || !(there.bytes instanceof Uint8Array) || same(there.bytes, record.bytes)) {
    store.put(record);
  }
  await done;
  if (there && there.bytes instanceof Uint8Array && !same(there.bytes, record.bytes)) {
    throw new Error("another window has just kept a different file of that name");
  }
}

// Deletes the record only while it is the one this window knew: a newer one another window
// put stays.
async function remove(path, stamp) {
  const transaction = db.transaction(STORE, "readwrite");
  const done = committed(transaction);
  const store = transaction.objectStore(STORE);
  const record = await settled(store.get(path));
  if (record && record.time + ":" + record.bytes.length === stamp) {
    store.delete(path);
  }
  await done;
}

// Stores what changed in the core's files since (only `paths`, when given) and deletes what
// this window's core removed; resolves when it is committed. What could not be stored, in words.
export function store(paths = null) {
  ++pending;
  return locked(async () => {
    const problems = [];
    if (!db) {
      return paths ? ["the site's storage could not be opened, so nothing is kept there"] : [];
    }
    const now = filesIn(ROOT);
    for (const [path, stat] of now) {
      if (known.get(path) === stampOf(stat) || (paths && !paths.includes(path))) {
        continue;
      }
      try {
        await put(path, stat);
        known.set(path, stampOf(stat));
        channel?.postMessage({put: path});
      } catch (error) {
        problems.push(nameOf(path) + " could not be kept in the site's storage: " +
          reasonOf(error));
      }
    }
    for (const [path, stamp] of (paths || unreadable) ? [] : [...known]) {
      if (now.has(path)) {
        continue;
      }
      try {
        await remove(path, stamp);
        known.delete(path);
        channel?.postMessage({deleted: path});
      } catch (error) {
        problems.push(nameOf(path) + " could not be taken from the site's storage: " +
          reasonOf(error));
      }
    }
    return problems;
  }).finally(() => --pending);
}

// A backup is kept for good only if the browser agrees; asked once, when the first is kept.
export async function askToKeep() {
  if (persistAsked || !navigator.storage?.persist) {
    return;
  }
  persistAsked = true;
  const granted = await navigator.storage.persisted()
    .then((on) => on || navigator.storage.persist()).catch(() => false);
  if (!granted) {
    notes.push("the browser did not agree to keep the site's storage for good, so it may clear " +
      "the backups when space runs short");
  }
}

// Words for the status line since the last look.
export function takeNotes() {
  const taken = notes;
  notes = [];
  return taken;
}

export function isStoring() {
  return pending > 0;
}
