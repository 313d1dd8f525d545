// The browser's face of Korvel: the window built from the core's command table, the page
// object the core calls (notices at once, questions as promises), keys, menus and drag and
// drop. Every decision is the core's; this file only shows it and passes the user's hand on.
import createKorvel from "./korvel.js";
import * as dialogs from "./dialogs.js";
import * as files from "./files.js";
import * as storage from "./storage.js";
import * as webmidi from "./webmidi.js";
import {Tree} from "./tree.js";
import {keysText, matches, parseKeys} from "./keys.js";
import {watchUpdates} from "./update.js";

const {element} = dialogs;
const INI_KEY = "korvel.INI";
const SIDES = ["Left", "Right"];

let core = null;
let commands = [];
let openMenuWords = {};  // the core's words for the Open menu
const panes = [];
let lastPane = 0;
let busy = null;   // the command under way: one at a time, as the core's stack waits in it
let drag = null;   // the pane a node is dragged from
const statusLine = document.getElementById("status");

// What the core calls.
const tells = {
  status: ({text, tooltip}) => showStatus(text, tooltip),
  fileName: ({pane, name}) => panes[pane].showName(name),
  unsaved: ({pane, unsaved}) => panes[pane].showUnsaved(unsaved),
  tree: ({pane, forest}) => panes[pane].tree.draw(forest),
  treeChanged: ({pane, forest}) => panes[pane].tree.draw(forest),
  steps: ({pane, undo, redo}) => panes[pane].showSteps(undo, redo),
  comparing: ({on}) => showComparing(on),
  select: ({pane, path}) => panes[pane].tree.selectPath(path),
  selectedTag: ({pane}) => panes[pane].tree.selected ?? "",
  receiveOpen: dialogs.receiveOpen,
  receiveUpdate: dialogs.receiveUpdate,
  receiveClose: dialogs.receiveClose,
  sendOpen: dialogs.sendOpen,
  sendUpdate: dialogs.sendUpdate,
  sendClose: dialogs.sendClose,
  midiPorts: () => webmidi.portLines(),
  midiOpenInput: ({name}) => webmidi.openInput(name),
  midiOpenOutput: ({name}) => webmidi.openOutput(name),
  midiBroken: ({id}) => webmidi.broken(id),
  midiClear: ({id}) => webmidi.clear(id),
  midiClose: ({id}) => webmidi.close(id),
  showFolder: ({folder}) => showBackupsFolder(folder),
  done: () => afterCommand(),
};

const asks = {
  message: dialogs.message,
  yesNo: dialogs.yesNo,
  proceed: dialogs.proceed,
  layout: dialogs.layout,
  rename: dialogs.rename,
  about: dialogs.about,
  midiSetup: (request) => dialogs.midiSetup(request, portChoices),
  receiveWait: dialogs.receiveWait,
  sendWait: dialogs.sendWait,
  chooseOpen: ({pane}) => files.chooseOpen(core, pane),
  chooseSave: ({pane, proposed}) => files.chooseSave(core, pane, proposed),
  keep: ({paths, backup}) => backup ? files.keepBackup(paths[0]) : files.keep(core, paths),
  midiAccess: () => webmidi.requestAccess(),
};

const page = {
  tell: (request) => tells[request.kind]?.(request),
  ask: (request) => asks[request.kind](request),
  midi: {pending: webmidi.pending, take: webmidi.take, send: webmidi.send},
};

// A line that grows keeps its tooltip (the whole path the line names by its file name).
function showStatus(text, tooltip = statusLine.title) {
  statusLine.textContent = text;
  statusLine.title = tooltip;
  statusLine.setAttribute("aria-label", text ? "Status: " + text : "Status");
}

// A call into the core that asks nothing, made at once even while a command waits in a
// question (ccall would then wait for that command to end).
function callNow(name, returnType, argTypes = [], args = []) {
  const strings = [];
  const values = args.map((value, i) => {
    if (argTypes[i] !== "string") {
      return value;
    }
    const size = value.length * 4 + 1;
    const at = core._malloc(size);
    core.stringToUTF8(value, at, size);
    strings.push(at);
    return at;
  });
  const result = core["_" + name](...values);
  strings.forEach((at) => core._free(at));
  return returnType === "string" ? core.UTF8ToString(result) : result;
}

function portChoices(inputs, remembered) {
  return JSON.parse(callNow("korvel_port_choices", "string", ["number", "string"],
    [inputs ? 1 : 0, remembered]));
}

// A call into the core that may ask questions; refused while another waits.
function call(name, types = [], values = []) {
  if (busy) {
    return busy;
  }
  busy = core.ccall(name, null, types, values, {async: true}).finally(() => {
    busy = null;
  });
  return busy;
}

function run(command, pane) {
  lastPane = pane;
  return call("korvel_run", ["number", "number"], [command.index, pane]);
}

// What the command changed of the settings (over what other windows stored) and of the core's
// files, into the site's storage; what could not be kept is said after the command's words.
async function afterCommand() {
  const notes = [];
  try {
    localStorage.setItem(INI_KEY, callNow("korvel_settings_over", "string", ["string"],
      [localStorage.getItem(INI_KEY) || ""]));
    callNow("korvel_settings_stored", null);
  } catch (error) {
    notes.push("the settings could not be kept: " + (error.message || error));
  }
  notes.push(...await storage.store(), ...storage.takeNotes());
  if (notes.length) {
    showStatus(statusLine.textContent + "; " + notes.join("; "));
  }
}

function tooltip(command, side) {
  const text = command.tooltip.replace("%1", side.toLowerCase());
  return command.keys ? `${text || command.text} (${keysText(command.keys)})` : text;
}

class Pane {
  constructor(index) {
    this.index = index;
    const side = SIDES[index];
    this.side = side;
    this.name = element("input", {type: "text", readonly: true, class: "file-name",
      "aria-label": side + " file name"});
    this.dot = element("span", {class: "unsaved-dot", hidden: true, title: "Unsaved changes"});
    this.buttons = new Map();
    const buttonRow = element("div", {class: "pane-buttons"});
    for (const command of commands.filter((c) => c.scope === "paneButton")) {
      const button = element("button", {type: "button", text: command.text,
        "aria-label": side + " " + command.text, title: tooltip(command, side) || undefined});
      button.addEventListener("click", () => run(command, index));
      this.buttons.set(command.name, button);
      buttonRow.append(button);
    }
    // Open's menu: a right click or Alt+Down on Open, or its own menu button beside it.
    const open = this.buttons.get("Open");
    const openMenu = element("button", {type: "button", class: "open-menu", text: "\u25BE",
      "aria-label": side + " Open menu", "aria-haspopup": "menu", "aria-expanded": "false"});
    open.after(openMenu);
    open.addEventListener("contextmenu", (event) => {
      event.preventDefault();
      showOpenMenu(index, open, openMenu);
    });
    open.addEventListener("keydown", (event) => {
      if (event.altKey && event.key === "ArrowDown") {
        event.preventDefault();
        showOpenMenu(index, open, openMenu);
      }
    });
    openMenu.addEventListener("click", () => showOpenMenu(index, openMenu, openMenu));
    openMenu.addEventListener("keydown", (event) => {
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        showOpenMenu(index, openMenu, openMenu, event.key === "ArrowUp");
      }
    });
    this.treeRoot = element("ul", {class: "tree"});
    this.tree = new Tree(this.treeRoot, side + " tree");
    this.header = element("div", {class: "tree-header", hidden: true, "aria-hidden": "true"},
      element("span", {text: ""}), element("span", {text: "Compared"}));
    this.element = element("section", {class: "pane", "aria-label": side},
      element("div", {class: "name-row"}, this.name, this.dot), buttonRow,
      element("div", {class: "tree-box"}, this.header, this.treeRoot));
    this.element.addEventListener("focusin", () => {
      lastPane = index;
    });
    this.wireTree();
  }

  showName(name) {
    this.name.value = name;
  }

  showUnsaved(unsaved) {
    this.dot.hidden = !unsaved;
    this.name.setAttribute("aria-description", unsaved ? "Unsaved changes" : "");
  }

  showSteps(undo, redo) {
    for (const [name, text] of [["Undo", undo], ["Redo", redo]]) {
      const command = commands.find((c) => c.name === name);
      const button = this.buttons.get(name);
      button.disabled = !text;
      button.title = text ? `${text} (${keysText(command.keys)})` : command.text;
    }
  }

  wireTree() {
    const root = this.treeRoot;
    root.addEventListener("contextmenu", (event) => {
      const item = event.target.closest("[role=treeitem]");
      if (item) {
        event.preventDefault();
        this.tree.select(item);
        showNodeMenu(this.index, item, event.clientX, event.clientY);
      }
    });
    root.addEventListener("dragstart", (event) => {
      const item = event.target.closest("[role=treeitem]");
      this.tree.select(item);
      drag = {fromPane: this.index};
      event.dataTransfer.effectAllowed = "copy";
      event.dataTransfer.setData("text/plain", item.querySelector(".text").textContent);
    });
    root.addEventListener("dragend", () => {
      drag = null;
      clearHighlight();
    });
    this.element.addEventListener("dragover", (event) => this.onDragOver(event));
    this.element.addEventListener("dragleave", clearHighlight);
    this.element.addEventListener("drop", (event) => this.onDrop(event));
  }

  targetOf(event) {
    const item = event.target.closest?.("[role=treeitem]");
    return item && this.treeRoot.contains(item) ? item : null;
  }

  onDragOver(event) {
    if (busy) {
      return;
    }
    const fromFiles = !drag && event.dataTransfer.types.includes("Files");
    const item = this.targetOf(event);
    const answer = callNow("korvel_may_drop", "number", ["number", "number", "string", "number"],
      [this.index, drag ? drag.fromPane : -1, fromFiles ? "files" : "", item ? Number(item.dataset.tag) : -1]);
    clearHighlight();
    if (answer & 1) {
      event.preventDefault();
      event.dataTransfer.dropEffect = "copy";
      if (answer & 2) {
        item.classList.add("drop-target");
      }
    }
  }

  async onDrop(event) {
    event.preventDefault();
    clearHighlight();
    const item = this.targetOf(event);
    const tag = item ? Number(item.dataset.tag) : -1;
    if (drag) {
      const from = drag.fromPane;
      drag = null;
      await call("korvel_drop", ["number", "number", "string", "number"], [this.index, from, "", tag]);
      return;
    }
    const paths = await files.placeDropped(core, this.index, [...event.dataTransfer.files]);
    if (paths.length) {
      await call("korvel_drop", ["number", "number", "string", "number"], [this.index, -1, paths.join("\n"), -1]);
    }
  }
}

function clearHighlight() {
  for (const item of document.querySelectorAll(".drop-target")) {
    item.classList.remove("drop-target");
  }
}

function showComparing(on) {
  document.body.classList.toggle("comparing", on);
  for (const pane of panes) {
    pane.header.hidden = !on;
  }
  const compare = document.querySelector("[data-command=compareButton]");
  compare?.setAttribute("aria-pressed", String(on));
}

// A menu at a place, as WAI-ARIA's menu pattern has it: items of {text, keys, disabled, title,
// run, extra}, "-" for a separator, or {heading} for a group named by it. The arrows, Home, End
// and a letter move; Escape closes it and gives the focus back to where it was; Tab closes it
// and moves on from there. `button` is the menu button that shows it open, if any.
function popup(entries, x, y, label, {button = null, last = false} = {}) {
  document.querySelector(".menu")?.remove();
  const returnTo = document.activeElement;
  const menu = element("div", {class: "menu", role: "menu", "aria-label": label});
  const close = (giveBack) => {
    menu.remove();
    document.removeEventListener("pointerdown", outside, true);
    button?.setAttribute("aria-expanded", "false");
    if (giveBack && returnTo?.isConnected) {
      returnTo.focus();
    }
  };
  const outside = (event) => {
    if (!menu.contains(event.target)) {
      close(false);
    }
  };
  let into = menu;
  for (const entry of entries) {
    if (entry === "-") {
      menu.append(element("div", {role: "separator", class: "separator"}));
      into = menu;
    } else if (entry.heading) {
      into = element("div", {role: "group", "aria-label": entry.heading},
        element("div", {class: "heading", text: entry.heading, "aria-hidden": "true"}));
      menu.append(into);
    } else {
      // A greyed entry is still reached by the arrows, so that a screen reader says it.
      const item = element("button", {type: "button", role: "menuitem", tabindex: "-1",
        "aria-disabled": entry.disabled ? "true" : undefined, title: entry.title},
      element("span", {text: entry.text}), element("span", {class: "keys", text: entry.keys || ""}));
      item.addEventListener("click", () => {
        if (!entry.disabled) {
          close(true);
          entry.run();
        }
      });
      into.append(item);
      if (entry.extra) {
        into.append(entry.extra);
      }
    }
  }
  const items = () => [...menu.querySelectorAll("[role=menuitem]")];
  menu.addEventListener("keydown", (event) => {
    const all = items();
    const at = all.indexOf(document.activeElement);
    let next = null;
    if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      close(true);
    } else if (event.key === "Tab") {
      close(true);  // the browser then moves on from where the focus was
    } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      next = all[(at + (event.key === "ArrowDown" ? 1 : all.length - 1)) % all.length];
    } else if (event.key === "Home" || event.key === "End") {
      next = event.key === "Home" ? all[0] : all[all.length - 1];
    } else if (event.key.length === 1 && /\S/.test(event.key) && !event.ctrlKey && !event.metaKey) {
      const letter = event.key.toLowerCase();
      const after = [...all.slice(at + 1), ...all.slice(0, at + 1)];
      next = after.find((item) => item.textContent.trim().toLowerCase().startsWith(letter));
    }
    if (next) {
      event.preventDefault();
      next.focus();
    }
  });
  menu.addEventListener("focusout", (event) => {
    if (event.relatedTarget && !menu.contains(event.relatedTarget)) {
      close(false);
    }
  });
  menu.style.left = x + "px";
  menu.style.top = y + "px";
  document.body.append(menu);
  document.addEventListener("pointerdown", outside, true);
  button?.setAttribute("aria-expanded", "true");
  const all = items();
  (last ? all[all.length - 1] : all[0])?.focus();
}

// The node's menu: the pane's commands with their keys, the window's after a separator. One
// that does not apply to the node shows greyed.
function showNodeMenu(pane, item, x, y) {
  const tag = Number(item.dataset.tag);
  const entries = [];
  let windowPart = false;
  for (const command of commands.filter((c) => c.nodeMenu)) {
    if (command.scope === "window" && !windowPart) {
      entries.push("-");
      windowPart = true;
    }
    entries.push({text: command.text.replace("&", ""), keys: keysText(command.keys),
      disabled: !callNow("korvel_applies", "number", ["number", "number"], [command.index, tag]),
      run: () => run(command, pane)});
  }
  popup(entries, x, y, SIDES[pane] + " node menu");
}

// Open's menu: the recent dumps of the pane, the backups (each to open or download), and where
// the browser can, a folder whose bank-name files Save may write beside their dumps.
function showOpenMenu(pane, place, button, last = false) {
  const words = openMenuWords;
  const entries = [{heading: words.openRecent}];
  const recent = JSON.parse(callNow("korvel_recent", "string", ["number"], [pane]));
  for (const entry of recent) {
    entries.push({text: files.shownName(core, entry.path), disabled: !entry.present,
      title: entry.present ? entry.path : words.recentGone.replace("%1", entry.path),
      run: () => call("korvel_open_named", ["number", "string"], [pane, entry.path])});
  }
  if (!recent.length) {
    entries.push({text: words.noRecent, disabled: true, run: () => {}});
  }
  entries.push("-", {heading: words.backups});
  const list = JSON.parse(callNow("korvel_backups", "string", ["number"], [pane]));
  for (const backup of list.backups) {
    const save = element("button", {type: "button", role: "menuitem", tabindex: "-1", class: "download",
      text: "Download", "aria-label": "Download the backup of " + backup.when});
    save.addEventListener("click", () => files.download(core, backup.path));
    entries.push({text: `${backup.when} \u2014 ${backup.change}`, title: `${backup.path} (${backup.messages} messages)`,
      run: () => call("korvel_open_backup", ["number", "string"], [pane, backup.path]), extra: save});
  }
  if (list.problem) {
    entries.push({text: list.problem, disabled: true, run: () => {}});
  } else if (!list.backups.length) {
    entries.push({text: words.noBackups, disabled: true, run: () => {}});
  }
  entries.push("-", {text: words.showAllBackups, run: () => call("korvel_show_all_backups")});
  if (files.hasFolders) {
    entries.push({text: "Open folder…", title: "Lets Save write the bank names beside their dump",
      run: async () => {
        const name = await files.openFolder();
        if (name) {
          showStatus("Save writes bank names beside their dumps in " + name);
        }
      }});
  }
  const at = place.getBoundingClientRect();
  popup(entries, at.left, at.bottom, SIDES[pane] + " Open menu", {button, last});
}

function showBackupsFolder(folder) {
  let names = [];
  try {
    names = core.FS.readdir(folder).filter((name) => name !== "." && name !== "..").sort().reverse();
  } catch (error) {
    // no folder yet: nothing has come
  }
  dialogs.backupsFolder(folder, names, (path) => call("korvel_open_backup", ["number", "string"], [lastPane, path]),
    (path) => files.download(core, path));
}

function windowMenu(x, y, button = null) {
  popup(commands.filter((c) => c.windowMenu).map((command) => ({text: command.text.replace("&", ""),
    keys: keysText(command.keys), run: () => run(command, lastPane)})), x, y, "Window menu", {button});
}

function buildWindow() {
  const main = document.getElementById("window");
  main.replaceChildren();
  panes.push(new Pane(0), new Pane(1));
  const between = element("div", {class: "transfers"});
  // The transfers read right to left above left to right, and Compare under them.
  for (const name of ["rightToLeft", "leftToRight", "compareButton"]) {
    const command = commands.find((c) => c.name === name);
    const button = element("button", {type: "button", text: command.text, "data-command": name,
      "aria-label": command.accessibleName, title: tooltip(command, "")});
    if (name === "compareButton") {
      button.setAttribute("aria-pressed", "false");
    }
    button.addEventListener("click", () => run(command, lastPane));
    between.append(button);
  }
  const menuButton = element("button", {type: "button", class: "window-menu", text: "\u2630",
    "aria-label": "Window menu", "aria-haspopup": "menu", "aria-expanded": "false"});
  menuButton.addEventListener("click", () => {
    const place = menuButton.getBoundingClientRect();
    windowMenu(place.left, place.bottom, menuButton);
  });
  between.append(menuButton);
  main.append(panes[0].element, between, panes[1].element);
  main.addEventListener("contextmenu", (event) => {
    if (!event.target.closest("[role=tree], button, input")) {
      event.preventDefault();
      windowMenu(event.clientX, event.clientY);
    }
  });
}

// Keys of the table: a command whose keys act in a tree takes them while that tree has the
// focus; the others act in the whole window, on the pane last used.
function onKey(event) {
  if (document.querySelector("dialog[open]") || document.activeElement?.closest(".menu")) {
    return;
  }
  const treePane = panes.findIndex((pane) => pane.treeRoot.contains(document.activeElement));
  for (const command of commands) {
    if (!parseKeys(command.keys).some((binding) => matches(binding, event))) {
      continue;
    }
    if (command.treeKeys && treePane < 0) {
      continue;
    }
    event.preventDefault();
    run(command, treePane >= 0 ? treePane : lastPane);
    return;
  }
  if (treePane >= 0 && (event.key === "ContextMenu" || (event.shiftKey && event.key === "F10"))) {
    const item = panes[treePane].treeRoot.querySelector("[aria-selected=true]");
    if (item) {
      event.preventDefault();
      const place = item.getBoundingClientRect();
      showNodeMenu(treePane, item, place.left + 20, place.bottom);
    }
  }
}

function hasUnsaved() {
  return SIDES.some((side, pane) => callNow("korvel_is_changed", "number", ["number"], [pane]));
}

// The update's Reload: once the command under way has ended, and over unsaved changes only
// when the user says so.
let leaving = false;
async function mayReload() {
  await busy?.catch(() => {});
  if (hasUnsaved() && await dialogs.proceed({caption: "Korvel", proceed: "Reload", cancel: "Cancel",
    text: "The new version starts with a reload, which loses the unsaved changes."}) !== "proceed") {
    return false;
  }
  leaving = true;
  return true;
}

// A start that fails rejects, and boot.js says so on the page.
async function start() {
  core = await createKorvel({page});
  core.now = callNow;
  const unread = await storage.start(core);
  commands = JSON.parse(callNow("korvel_commands", "string", [], []));
  openMenuWords = JSON.parse(callNow("korvel_open_menu_words", "string", [], []));
  buildWindow();
  document.addEventListener("keydown", onKey);
  window.addEventListener("beforeunload", (event) => {
    // A command under way (a receive, a send, a save) or a store not yet done asks too.
    if (!leaving && (busy || storage.isStoring() || hasUnsaved())) {
      event.preventDefault();
      event.returnValue = "";
    }
  });
  callNow("korvel_start", null, ["string"], [localStorage.getItem(INI_KEY) || ""]);
  if (unread) {
    showStatus(unread);
  }
  document.body.dataset.ready = "true";
  watchUpdates(mayReload);
}

await start();
