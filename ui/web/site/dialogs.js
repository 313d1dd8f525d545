// The window's dialogs and message boxes as HTML dialogs, with the desktop window's titles,
// labels and buttons, read from its forms at build time (forms.js). Each is modal; one opened
// from another stacks above it. Each is named by its title and described by its question or
// its words, so that a screen reader says what is asked.
import forms from "./forms.js";
import {later, sleep} from "./timers.js";

const {AboutDialog, LayoutDialog, MidiSetupDialog, ReceiveDialog, RenameDialog, SendDialog} = forms;

let ids = 0;
function newId(kind) {
  return `${kind}-${++ids}`;
}

// A style goes through the element's style object: the site's Content-Security-Policy refuses
// style attributes written as text.
function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (name === "text") {
      node.textContent = value;
    } else if (name === "style") {
      node.style.cssText = value;
    } else if (value !== undefined && value !== null && value !== false) {
      node.setAttribute(name, value === true ? "" : value);
    }
  }
  node.append(...children);
  return node;
}
export {element};

// A dialog named by its title (the h2 it begins with).
function titled(title, ...children) {
  const heading = element("h2", {text: title, id: newId("title")});
  return element("dialog", {"aria-labelledby": heading.id, class: "modal"}, heading, ...children);
}

// Makes `node` (given an id if it has none) the dialog's description.
function describe(dialog, node) {
  node.id ||= newId("words");
  dialog.setAttribute("aria-describedby", node.id);
  return node;
}

// Opens a dialog; `settle(value)` closes it and resolves its promise. Escape settles with
// `cancelValue`. `build` fills it, and returns the element that says what is asked, if any.
function modal(title, cancelValue, build) {
  return new Promise((resolve) => {
    const dialog = titled(title);
    const settle = (value) => {
      dialog.close();
      dialog.remove();
      resolve(value);
    };
    const words = build(dialog, settle);
    if (words) {
      describe(dialog, words);
    }
    dialog.addEventListener("cancel", (event) => {
      event.preventDefault();
      settle(cancelValue);
    });
    document.body.append(dialog);
    dialog.showModal();
    (dialog.querySelector("[autofocus]") || dialog.querySelector("button"))?.focus();
  });
}

function buttonRow(...buttons) {
  return element("div", {class: "buttons-row"}, ...buttons);
}

function button(label, onClick, attributes = {}) {
  const node = element("button", {type: "button", text: label, ...attributes});
  node.addEventListener("click", onClick);
  return node;
}

function textBlock(text, error) {
  return element("p", {class: error ? "message error" : "message", text});
}

export function message({text, caption, error}) {
  return modal(caption, "", (dialog, settle) => {
    const words = textBlock(text, error);
    dialog.append(words, buttonRow(button("OK", () => settle(""), {autofocus: true})));
    return words;
  });
}

export function yesNo({text, caption}) {
  return modal(caption, "no", (dialog, settle) => {
    const words = textBlock(text);
    dialog.append(words, buttonRow(button("Yes", () => settle("yes"), {autofocus: true}),
      button("No", () => settle("no"))));
    return words;
  });
}

// The proceed button answers "proceed", or with a check box "checked"/"unchecked".
export function proceed({text, caption, proceed: proceedLabel, cancel, check, checked}) {
  return modal(caption, "", (dialog, settle) => {
    const words = textBlock(text);
    dialog.append(words);
    let box = null;
    if (check) {
      box = element("input", {type: "checkbox", id: "proceed-check", checked});
      dialog.append(element("label", {class: "check"}, box, check));
    }
    const answer = () => (box ? (box.checked ? "checked" : "unchecked") : "proceed");
    dialog.append(buttonRow(button(proceedLabel, () => settle(answer()), {autofocus: true}),
      button(cancel, () => settle(""))));
    return words;
  });
}

// The choices in the order of their index.
const LAYOUTS = [LayoutDialog.banks3.text, LayoutDialog.banks6.text, LayoutDialog.banks12.text];

export function layout({choice}) {
  return modal(LayoutDialog.windowTitle, "", (dialog, settle) => {
    const group = element("fieldset", {}, element("legend", {text: LayoutDialog.layoutGroup.title}));
    LAYOUTS.forEach((label, index) => {
      const radio = element("input", {type: "radio", name: "layout", value: index,
        checked: index === choice, autofocus: index === choice});
      group.append(element("label", {class: "radio"}, radio, label));
    });
    const chosen = () => {
      const radio = group.querySelector("input:checked");
      return radio ? radio.value : "-1";
    };
    dialog.append(group, buttonRow(button(LayoutDialog.okButton.text, () => settle(chosen())),
      button(LayoutDialog.cancelButton.text, () => settle(""))));
  });
}

// "=" and the name after OK.
export function rename({text}) {
  return modal(RenameDialog.windowTitle, "", (dialog, settle) => {
    const box = element("input", {type: "text", value: text,
      "aria-label": RenameDialog.nameEdit.accessibleName, autofocus: true});
    box.addEventListener("keydown", (event) => {
      if (event.key === "Enter") {
        settle("=" + box.value);
      }
    });
    dialog.append(box, buttonRow(button(RenameDialog.okButton.text, () => settle("=" + box.value))));
    queueMicrotask(() => box.select());
  });
}

export function about() {
  return modal(AboutDialog.windowTitle, "", (dialog, settle) => {
    const lines = element("div", {class: "about-text"});
    for (const name of ["versionLine", "purposeLine", "sequencerLine", "mailLine", "contactLine"]) {
      lines.append(element("p", {text: AboutDialog[name].text}));
    }
    dialog.append(element("img", {src: "icon-192.png", alt: "", class: "about-icon"}), lines,
      buttonRow(button(AboutDialog.okButton.text, () => settle(""), {autofocus: true})));
    return lines;
  });
}

function fillPorts(select, choices) {
  select.replaceChildren(...choices.entries.map((entry, index) =>
    element("option", {value: entry.port, text: entry.label, selected: index === choices.selected})));
}

function labelled(label, control, ...more) {
  const id = "control-" + Math.random().toString(36).slice(2);
  control.id = id;
  return element("div", {class: "form-row"}, element("label", {for: id, text: label}), control, ...more);
}

// A form's label read as a control's name: "Input port:" names "Input port".
function nameOf(label) {
  return label.text.replace(/:$/, "");
}

// A form's Refresh button, named by its accessible name.
function refreshButton(widget, onClick) {
  return button(widget.text, onClick, {title: widget.accessibleName, "aria-label": widget.accessibleName});
}

// Four lines after OK: input port, output port, pause, idle time.
export function midiSetup(request, portChoices) {
  const form = MidiSetupDialog;
  return modal(form.windowTitle, "", (dialog, settle) => {
    const inputs = element("select", {"aria-label": nameOf(form.inputLabel)});
    const outputs = element("select", {"aria-label": nameOf(form.outputLabel)});
    fillPorts(inputs, request.inputs);
    fillPorts(outputs, request.outputs);
    const refill = (select, forInputs) => fillPorts(select, portChoices(forInputs, select.value));
    const pause = element("input", {type: "number", min: request.pauseMin, max: request.pauseMax,
      value: request.pause, "aria-label": nameOf(form.pauseLabel)});
    const idle = element("input", {type: "number", min: request.idleMin, max: request.idleMax,
      value: request.idle, "aria-label": nameOf(form.idleLabel)});
    const [ok, cancel] = ["OK", "Cancel"].filter((word) => form.buttons.buttons.includes(word));
    dialog.append(
      labelled(form.inputLabel.text, inputs, refreshButton(form.refreshInputs, () => refill(inputs, true))),
      labelled(form.outputLabel.text, outputs, refreshButton(form.refreshOutputs, () => refill(outputs, false))),
      labelled(form.pauseLabel.text, pause, form.pauseSpin.suffix),
      labelled(form.idleLabel.text, idle, form.idleSpin.suffix),
      element("p", {text: request.api ? form.apiLine.foundText.replace("%1", request.api) : form.apiLine.noneText}),
      buttonRow(button(ok, () => settle([inputs.value, outputs.value, pause.value, idle.value].join("\n"))),
        button(cancel, () => settle(""))));
  });
}

// A progress line changes with every message or poll; a screen reader that read each change
// would never stop. The line shows every change, and a live region beside it, hidden from the
// eye, takes the latest text at most once a second.
const ANNOUNCE_MS = 1000;

class Progress {
  constructor(name) {
    this.line = element("p", {class: "progress", "aria-hidden": "true"});
    this.live = element("p", {class: "assistive", role: "status", "aria-label": name});
    this.element = element("div", {}, this.line, this.live);
    this.said = -Infinity;
    this.timer = 0;
  }

  show(text) {
    this.line.textContent = text;
    if (!this.timer) {
      this.schedule();
    }
  }

  // A timer may come a little early: it looks again before it speaks.
  schedule() {
    const wait = this.said + ANNOUNCE_MS - performance.now();
    if (wait > 0) {
      this.timer = setTimeout(() => {
        this.timer = 0;
        this.schedule();
      }, wait);
      return;
    }
    this.said = performance.now();
    this.live.textContent = this.line.textContent;
  }

  stop() {
    clearTimeout(this.timer);
  }
}

// The receive dialog lives across the core's polls: actions queue until the next wait.
let receive = null;

export function receiveOpen({title, choices, status}) {
  const actions = [];
  let wake = null;
  const act = (action) => {
    actions.push(action);
    wake?.();
  };
  const ports = element("select", {"aria-label": ReceiveDialog.portList.accessibleName});
  fillPorts(ports, choices);
  ports.addEventListener("change", () => act("choose:" + ports.value));
  const form = ReceiveDialog;
  const refresh = refreshButton(form.refreshButton, () => act("refresh"));
  const setup = button(form.setupButton.text, () => act("setup"));
  const progress = new Progress(form.progressLine.accessibleName);
  progress.show(status ?? "");
  const instruction = element("p", {text: form.instruction.text});
  const dialog = titled(title, labelled(form.portLabel.text, ports, refresh, setup),
    instruction, progress.element,
    buttonRow(button(form.buttons.doneText, () => act("done")), button(form.buttons.buttons[0], () => act("cancel"))));
  describe(dialog, instruction);
  dialog.addEventListener("cancel", (event) => {
    event.preventDefault();
    act("cancel");
  });
  document.body.append(dialog);
  dialog.showModal();
  receive = {dialog, ports, refresh, setup, progress, actions,
    wait: (ms) => new Promise((resolve) => {
      const done = () => {
        cancelTimer();
        wake = null;
        resolve(actions.shift() || "");
      };
      const cancelTimer = later(done, ms);
      wake = done;
      if (actions.length) {
        done();
      }
    })};
}

export function receiveWait({ms}) {
  return receive.wait(ms);
}

export function receiveUpdate({choices, status, mayChangePort}) {
  if (choices) {
    fillPorts(receive.ports, choices);
  }
  if (status !== undefined) {
    receive.progress.show(status);
  }
  for (const control of [receive.ports, receive.refresh, receive.setup]) {
    control.disabled = !mayChangePort;
  }
}

export function receiveClose() {
  receive.progress.stop();
  receive.dialog.close();
  receive.dialog.remove();
  receive = null;
}

let sending = null;

export function sendOpen({total}) {
  let cancelled = false;
  const progress = new Progress(SendDialog.progressLine.accessibleName);
  const bar = element("progress", {max: total, value: 0, "aria-label": "Messages sent"});
  const dialog = titled(SendDialog.windowTitle, progress.element, bar,
    buttonRow(button(SendDialog.buttons.buttons[0], () => { cancelled = true; })));
  dialog.addEventListener("cancel", (event) => {
    event.preventDefault();
    cancelled = true;
  });
  document.body.append(dialog);
  dialog.showModal();
  sending = {dialog, progress, bar, cancelled: () => cancelled};
}

// The browser sends each message when it is due: the wait only says when to hand on more.
export async function sendWait({us}) {
  await sleep(us / 1000);
  return sending.cancelled() ? "cancel" : "";
}

export function sendUpdate({text, sent}) {
  sending.progress.show(text);
  sending.bar.value = sent;
}

export function sendClose() {
  sending.progress.stop();
  sending.dialog.close();
  sending.dialog.remove();
  sending = null;
}

// Where a browser has no save picker: the name to save as; "" after Cancel.
export function saveAs(proposed) {
  return modal("Save As", "", (dialog, settle) => {
    const box = element("input", {type: "text", value: proposed, "aria-label": "File name", autofocus: true});
    const answer = () => box.value.trim();
    box.addEventListener("keydown", (event) => {
      if (event.key === "Enter") {
        settle(answer());
      }
    });
    const words = element("p", {text: "The dump is saved as a download, its bank names beside it."});
    dialog.append(words, box, buttonRow(button("Save", () => settle(answer())),
      button("Cancel", () => settle(""))));
    return words;
  });
}

// Every backup in the site's storage, each to open or download.
export function backupsFolder(folder, files, onOpen, onDownload) {
  return modal("Backups", "", (dialog, settle) => {
    const list = element("ul", {class: "backup-files"});
    for (const name of files) {
      list.append(element("li", {}, element("span", {text: name}),
        button("Open", () => { settle(""); onOpen(folder + "/" + name); }),
        button("Download", () => onDownload(folder + "/" + name), {"aria-label": "Download " + name})));
    }
    if (!files.length) {
      list.append(element("li", {text: "Nothing has come from the W2 yet"}));
    }
    const words = element("p", {text: "Kept in this browser's storage for the site."});
    dialog.append(words, list, buttonRow(button("Close", () => settle(""))));
    return words;
  });
}
