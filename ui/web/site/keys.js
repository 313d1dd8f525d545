// The command table's keys, as Qt's portable text spells them ("Ctrl+Shift+Z; Ctrl+Y"), matched
// against the browser's key events. Ctrl is Command on a Mac, as Qt has it.
const NAMES = {Del: "Delete", Left: "ArrowLeft", Right: "ArrowRight", Up: "ArrowUp",
  Down: "ArrowDown", Ins: "Insert", Esc: "Escape", Return: "Enter"};

function parseOne(text) {
  const parts = text.split("+");
  const key = parts.pop();
  return {ctrl: parts.includes("Ctrl"), shift: parts.includes("Shift"), alt: parts.includes("Alt"),
    key: NAMES[key] || key};
}

export function parseKeys(text) {
  return text ? text.split("; ").filter(Boolean).map(parseOne) : [];
}

// The letter or digit a key event typed, as the layout has it (Ctrl+Y on a German keyboard is
// the key at Z's place). Only where the event carries none (a dead key, a layout without Latin
// letters, a Ctrl that makes the key a control character) does the physical key stand in.
function typed(event) {
  if (/^[a-z0-9]$/i.test(event.key)) {
    return event.key.toUpperCase();
  }
  const physical = /^(?:Key|Digit)([A-Z0-9])$/.exec(event.code);
  return physical ? physical[1] : event.key;
}

export function matches(binding, event) {
  const ctrl = event.ctrlKey || event.metaKey;
  if (binding.ctrl !== ctrl || binding.shift !== event.shiftKey || binding.alt !== event.altKey) {
    return false;
  }
  return binding.key.length === 1 ? typed(event) === binding.key : event.key === binding.key;
}

// "Ctrl+Shift+Z or Ctrl+Y", as a tooltip or a menu shows them.
export function keysText(text) {
  return text ? text.split("; ").join(" or ") : "";
}
