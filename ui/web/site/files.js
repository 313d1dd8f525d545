// The user's files: opened through the browser's pickers into the core's file system (kept in
// the site's storage), saved back through the file's handle where the browser has the File
// System Access API, and downloaded where it has not. Bank names travel with their dump.
import * as dialogs from "./dialogs.js";
import * as storage from "./storage.js";

const handles = new Map();  // a path in the core's file system -> the user's file it stands for
// A dump's path -> the opened folder its bank names were read from, or looked for and not found
// in: only there may a save write them beside it without overwriting names never read.
const namesFrom = new Map();
let folder = null;          // the folder the user opened with "Open folder…"

export const hasFileHandles = typeof window.showOpenFilePicker === "function";
export const hasFolders = typeof window.showDirectoryPicker === "function";

function paneFolder(core, pane) {
  return core.now("korvel_pane_folder", "string", ["number"], [pane]);
}

// A pane file's path as the user knows it: its name; any other path whole.
export function shownName(core, path) {
  const prefix = [0, 1].map((pane) => paneFolder(core, pane) + "/").find((p) => path.startsWith(p));
  return prefix ? path.slice(prefix.length) : path;
}

function baseName(path) {
  return path.slice(path.lastIndexOf("/") + 1);
}

function write(core, path, bytes) {
  core.FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
  core.FS.writeFile(path, bytes);
}

function remove(core, path) {
  try {
    core.FS.unlink(path);
  } catch (error) {
    // not there: nothing to take away
  }
}

// Puts the picked files at the path: the dump, and the bank names that came with it or lie
// beside it in the opened folder. A side file left from an earlier dump of the same name is
// taken away, so that no names are read that are not this dump's.
// A dump named as its own side file (X.bnl) has no bank names to bring.
async function place(core, path, dumpFile, handle, others = []) {
  write(core, path, new Uint8Array(await dumpFile.arrayBuffer()));
  const sidePath = core.now("korvel_side_file", "string", ["string"], [path]);
  const sideName = baseName(sidePath);
  const hasSide = sidePath !== path;
  if (hasSide) {
    remove(core, sidePath);
  }
  let side = hasSide ? others.find((file) => file.name === sideName) : null;
  namesFrom.delete(path);
  if (hasSide && !side && folder && handle && (await folder.resolve(handle))) {
    side = await folder.getFileHandle(sideName).then((h) => h.getFile(), () => null);
    namesFrom.set(path, folder);
  }
  if (side) {
    write(core, sidePath, new Uint8Array(await side.arrayBuffer()));
  }
  if (handle) {
    handles.set(path, handle);
  } else {
    handles.delete(path);
  }
  return path;
}

function pickWithInput() {
  const input = document.getElementById("open-input");
  input.value = "";
  return new Promise((resolve) => {
    const done = () => {
      input.removeEventListener("change", done);
      input.removeEventListener("cancel", done);
      resolve([...input.files]);
    };
    input.addEventListener("change", done);
    input.addEventListener("cancel", done);
    input.click();
  });
}

const DUMP_TYPES = [{description: "W2 dumps", accept: {"application/octet-stream": [".syx"]}}];

export async function chooseOpen(core, pane) {
  if (hasFileHandles) {
    try {
      const [handle] = await window.showOpenFilePicker({types: DUMP_TYPES});
      const file = await handle.getFile();
      return await place(core, paneFolder(core, pane) + "/" + file.name, file, handle);
    } catch (error) {
      return "";  // the picker was closed
    }
  }
  const files = await pickWithInput();
  const dump = files.find((file) => /\.syx$/i.test(file.name)) || files[0];
  return dump ? place(core, paneFolder(core, pane) + "/" + dump.name, dump, null,
    files.filter((file) => file !== dump)) : "";
}

// Files dropped from the desktop onto a pane: the paths of the dumps that open, in the panes
// the core puts them in.
export async function placeDropped(core, pane, files) {
  const dropped = JSON.parse(core.now("korvel_dropped", "string", ["number", "string"],
    [pane, files.map((file) => file.name).join("\n")]));
  const paths = [];
  for (const {name, path} of dropped) {
    paths.push(await place(core, path, files.find((file) => file.name === name), null, files));
  }
  return paths;
}

export async function chooseSave(core, pane, proposed) {
  if (typeof window.showSaveFilePicker === "function") {
    try {
      const handle = await window.showSaveFilePicker({suggestedName: proposed, types: DUMP_TYPES});
      const path = paneFolder(core, pane) + "/" + handle.name;
      handles.set(path, handle);
      return path;
    } catch (error) {
      return "";
    }
  }
  const name = await dialogs.saveAs(proposed);
  if (!name) {
    return "";
  }
  const path = paneFolder(core, pane) + "/" + baseName(name);
  handles.delete(path);
  return path;
}

export async function openFolder() {
  try {
    folder = await window.showDirectoryPicker({mode: "readwrite"});
    return folder.name;
  } catch (error) {
    return "";
  }
}

export function download(core, path) {
  const blob = new Blob([core.FS.readFile(path)], {type: "application/octet-stream"});
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = baseName(path);
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// The new bytes take the file's place only when the whole write is closed; a write that fails
// is aborted, and the file keeps the bytes it had.
async function writeThrough(handle, bytes) {
  const writable = await handle.createWritable({keepExistingData: false});
  try {
    await writable.write(bytes);
    await writable.close();
  } catch (error) {
    await writable.abort().catch(() => {});
    throw error;
  }
}

function isThere(directory, name) {
  return directory.getFileHandle(name).then(() => true, () => false);
}

// Where the bank names of a dump saved through its handle go: beside it in the opened folder
// when they were read from there, or when no file of their name is there yet; otherwise
// downloaded, so that names never read are not overwritten.
async function keepNames(core, dump, path, bytes) {
  const name = baseName(path);
  const inFolder = folder && handles.has(dump) && (await folder.resolve(handles.get(dump)));
  if (inFolder && (namesFrom.get(dump) === folder || !(await isThere(folder, name)))) {
    await writeThrough(await folder.getFileHandle(name, {create: true}), bytes);
    namesFrom.set(dump, folder);
    return "its bank names are in " + name + " beside it in " + folder.name;
  }
  download(core, path);
  return inFolder ? "its bank names are in " + name + ", downloaded: the " + name + " in " +
    folder.name + " was left as it is, as its names were not read here"
    : "its bank names are in " + name + ", downloaded";
}

// Takes what a save wrote where the user keeps it: the dump through its handle (or as a
// download), its bank names as keepNames says, and both into the site's storage for Open
// Recent. Answers the core once done: "=" and the notes, or why the dump is not written.
export async function keep(core, [dump, side]) {
  const notes = [];
  try {
    if (handles.has(dump)) {
      await writeThrough(handles.get(dump), core.FS.readFile(dump));
    } else {
      download(core, dump);
      notes.push(baseName(dump) + " downloaded");
    }
  } catch (error) {
    return baseName(dump) + " could not be written: " + (error.message || error);
  }
  if (side) {
    try {
      notes.push(await keepNames(core, dump, side, core.FS.readFile(side)));
    } catch (error) {
      notes.push(baseName(side) + " could not be written: " + (error.message || error));
    }
  }
  notes.push(...await storage.store([dump, side].filter(Boolean)));
  return "=" + notes.join("; ");
}

// A backup is answered for once it is in the site's storage.
export async function keepBackup(path) {
  const problems = await storage.store([path]);
  if (problems.length) {
    return problems.join("; ");
  }
  await storage.askToKeep();
  return "=";
}
