// The keys by the character typed (key events of a German and a Russian layout), the focus kept
// on the selected node across redraws (so that Ctrl+S is the core's Save), the Open menu by
// keyboard, and a send from a tab hidden behind another, paced by the times Web MIDI is given
// while Chrome slows the tab's own timers. Run by browser_test.cjs with its helpers.
const {spawn} = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Whether the focus is on the selected node of the tree named `label`.
function focusOnSelected(page, label) {
  return page.evaluate((name) => {
    const focused = document.activeElement;
    return focused?.getAttribute("aria-selected") === "true" &&
      focused.closest("[role=tree]")?.getAttribute("aria-label") === name;
  }, label);
}

// A key pressed with Ctrl as a layout types it: `key` is the character, `code` the physical key.
async function ctrlKey(cdp, key, code, windowsVirtualKeyCode) {
  const event = {modifiers: 2, key, code, windowsVirtualKeyCode};
  await cdp.send("Input.dispatchKeyEvent", {type: "rawKeyDown", ...event});
  await cdp.send("Input.dispatchKeyEvent", {type: "keyUp", ...event});
}

async function keysAndFocus({context, site, check, file, ready, openInPane, tree, dialog}) {
  const page = await context.newPage();
  await page.goto(site);
  await ready(page);
  await openInPane(page, "Left", file("left.syx"));
  const left = tree(page, "Left");
  await left.getByRole("treeitem", {name: "Bank 01", exact: true}).locator(".text").first().click();
  await page.keyboard.press("F2");
  await dialog(page, "Rename").getByRole("textbox", {name: "Bank name"}).fill("Keys");
  await page.keyboard.press("Enter");
  const renamed = left.getByRole("treeitem", {name: "01 Keys", exact: true});
  await renamed.waitFor();
  check("after a rename redraws the tree, the focus is on the renamed node",
    await focusOnSelected(page, "Left tree"));

  const cdp = await context.newCDPSession(page);
  const layouts = [
    {what: "German Ctrl+Z (the key at Y's place) undoes", key: "z", code: "KeyY", vk: 90, name: "Bank 01"},
    {what: "German Ctrl+Y (the key at Z's place) redoes", key: "y", code: "KeyZ", vk: 89, name: "01 Keys"},
    {what: "Russian Ctrl+Z, typing no Latin letter, undoes by the key's place", key: "\u044f",
      code: "KeyZ", vk: 90, name: "Bank 01"},
  ];
  for (const layout of layouts) {
    await ctrlKey(cdp, layout.key, layout.code, layout.vk);
    const shown = await left.getByRole("treeitem", {name: layout.name, exact: true})
      .waitFor({timeout: 5000}).then(() => true, () => false);
    check(layout.what, shown);
    check("and the focus stays on the node", await focusOnSelected(page, "Left tree"));
  }
  await page.keyboard.press("Control+s");
  const saveAs = dialog(page, "Save As");
  check("Ctrl+S after the redraws is the core's Save",
    await saveAs.waitFor({timeout: 5000}).then(() => true, () => false));
  await page.keyboard.press("Escape");
  await saveAs.waitFor({state: "detached"});
  return page;
}

async function openMenuByKeyboard({check}, page) {
  const menu = page.getByRole("menu", {name: "Left Open menu"});
  const open = page.getByRole("button", {name: "Left Open", exact: true});
  const menuButton = page.getByRole("button", {name: "Left Open menu", exact: true});
  const focusedText = () => page.evaluate(() => document.activeElement?.textContent.trim());
  const focusInMenu = () => page.evaluate(() => !!document.activeElement?.closest("[role=menu]"));

  await open.focus();
  await page.keyboard.press("Alt+ArrowDown");
  check("Alt+Down on Open opens its menu, the focus on its first item",
    (await menu.isVisible()) && (await focusInMenu()) &&
    (await menuButton.getAttribute("aria-expanded")) === "true");
  check("the menu's groups carry the core's words",
    (await menu.getByRole("group", {name: "Open Recent"}).count()) === 1 &&
    (await menu.getByRole("group", {name: "Backups"}).count()) === 1);
  await page.keyboard.press("End");
  const last = await focusedText();
  await page.keyboard.press("Home");
  const first = await focusedText();
  await page.keyboard.press("ArrowUp");
  const wrapped = await focusedText();
  check("End, Home and the arrows move in it", last === "Show all backups..." && wrapped === last &&
    first !== last, `${first} / ${last} / ${wrapped}`);
  await page.keyboard.press("Escape");
  check("Escape closes it and gives the focus back to Open",
    (await menu.count()) === 0 && (await open.evaluate((button) => button === document.activeElement)));

  await menuButton.focus();
  await page.keyboard.press("Enter");
  check("the menu button beside Open opens it too", (await menu.isVisible()) && (await focusInMenu()));
  await page.keyboard.press("Tab");
  const after = await page.evaluate(() => document.activeElement !== document.body &&
    !document.activeElement.closest("[role=menu]"));
  check("Tab closes it and moves on", (await menu.count()) === 0 && after &&
    (await menuButton.getAttribute("aria-expanded")) === "false");
  await page.keyboard.press("Control+d");
  check("and the window's keys act again",
    await page.waitForSelector("body.comparing", {timeout: 5000}).then(() => true, () => false));
  await page.keyboard.press("Control+d");
}

// The Chrome DevTools protocol over Chromium's debugging pipe. Playwright keeps every page it
// drives visible (its focus emulation counts as a capture), so a hidden tab needs a browser of
// its own driven without it.
class PipeBrowser {
  constructor() {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), "korvel-hidden-"));
    // Chrome's background throttling stays on: none of Playwright's switches that turn it off.
    this.chrome = spawn("/usr/bin/chromium", ["--headless", "--no-sandbox", "--remote-debugging-pipe",
      "--no-first-run", "--no-default-browser-check", "--user-data-dir=" + this.profile, "about:blank"],
    {stdio: ["ignore", "ignore", "ignore", "pipe", "pipe"]});
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    let buffer = Buffer.alloc(0);
    this.chrome.stdio[4].on("data", (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end; (end = buffer.indexOf(0)) >= 0;) {
        const message = JSON.parse(buffer.subarray(0, end).toString());
        buffer = buffer.subarray(end + 1);
        const waiter = this.waiting.get(message.id);
        if (waiter) {
          this.waiting.delete(message.id);
          if (message.error) {
            waiter.reject(new Error(message.error.message));
          } else {
            waiter.resolve(message.result);
          }
        } else if (message.method) {
          this.listeners.forEach((listen) => listen(message));
        }
      }
    });
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    this.chrome.stdio[3].write(JSON.stringify({id, method, params, sessionId}) + "\0");
    return new Promise((resolve, reject) => this.waiting.set(id, {resolve, reject}));
  }

  async evaluate(sessionId, expression) {
    const {result, exceptionDetails} = await this.send("Runtime.evaluate",
      {expression, awaitPromise: true, returnByValue: true}, sessionId);
    if (exceptionDetails) {
      throw new Error(exceptionDetails.exception?.description || exceptionDetails.text);
    }
    return result.value;
  }

  async until(sessionId, expression, what, timeoutMs) {
    const end = Date.now() + timeoutMs;
    while (!(await this.evaluate(sessionId, expression))) {
      if (Date.now() > end) {
        const shown = await this.evaluate(sessionId, `[document.getElementById("status")?.textContent,
          ...[...document.querySelectorAll("dialog[open]")].map((d) => d.textContent)].join(" | ")`);
        throw new Error(`timed out waiting for ${what}; the page shows: ${shown}`);
      }
      await pause(250);
    }
  }

  async close() {
    const ended = new Promise((resolve) => this.chrome.once("exit", resolve));
    await Promise.race([this.send("Browser.close"), pause(5000)]).catch(() => {});
    if (this.chrome.exitCode === null) {
      this.chrome.kill();
    }
    await ended;
    // Its helper processes may still be writing the profile for a moment.
    fs.rmSync(this.profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 200});
  }
}

async function hiddenSend({site, check, memory, fakeWebMidi, noFileHandles, sendPace}) {
  const chrome = new PipeBrowser();
  try {
    const {targetId} = await chrome.send("Target.createTarget", {url: "about:blank"});
    const {sessionId} = await chrome.send("Target.attachToTarget", {targetId, flatten: true});
    const errors = [];
    chrome.listeners.push((message) => {
      if (message.sessionId === sessionId && message.method === "Runtime.exceptionThrown") {
        errors.push(message.params.exceptionDetails.exception?.description || message.params.exceptionDetails.text);
      }
    });
    await chrome.send("Runtime.enable", {}, sessionId);
    await chrome.send("Page.enable", {}, sessionId);  // without it no script runs before the page's
    for (const source of [`(${fakeWebMidi})(${JSON.stringify(memory)})`, `(${noFileHandles})()`]) {
      await chrome.send("Page.addScriptToEvaluateOnNewDocument", {source}, sessionId);
    }
    await chrome.send("Page.navigate", {url: site}, sessionId);
    await chrome.until(sessionId, "document.body?.dataset.ready === 'true'", "the site", 30000);
    const press = (label) => chrome.evaluate(sessionId,
      `document.querySelector(${JSON.stringify(`[aria-label="${label}"]`)}).click()`);
    await press("Left Receive");
    await chrome.until(sessionId, "!document.querySelector('dialog[open]') && " +
      "document.getElementById('status').textContent.includes('Received')", "the receive", 60000);
    await press("Left Send");
    await chrome.until(sessionId, "!!document.querySelector('dialog[open] input[type=checkbox]')",
      "the send question", 10000);
    // Without the backup first: the fake W2's own timers would be slowed too.
    await chrome.evaluate(sessionId, `(() => {
      const question = document.querySelector("dialog[open]");
      const box = question.querySelector("input[type=checkbox]");
      if (box.checked) box.click();
      [...question.querySelectorAll("button")].find((b) => b.textContent === "Send").click();
    })()`);
    await chrome.until(sessionId, "window.__w2.received.length > 0", "the first message", 10000);

    const {targetId: front} = await chrome.send("Target.createTarget", {url: "about:blank", newWindow: false});
    await chrome.send("Target.activateTarget", {targetId: front});
    await chrome.until(sessionId, "document.visibilityState === 'hidden'", "the tab to be hidden", 5000);
    // The tab's own timers, as Chrome slows them while it is hidden.
    await chrome.evaluate(sessionId, `(() => {
      window.__ticks = 0;
      window.__hiddenAt = performance.now();
      const tick = () => { window.__ticks++; setTimeout(tick, 10); };
      setTimeout(tick, 10);
    })()`);
    // The send has ended when the question after it comes.
    const closeButton = `[...document.querySelectorAll("dialog[open] button")].find((b) => b.textContent === "Close")`;
    await chrome.until(sessionId, `!!${closeButton}`, "the send to end", 180000);
    const seen = await chrome.evaluate(sessionId, `({sent: window.__w2.received, closed: window.__w2.closed,
      ticks: window.__ticks, hiddenMs: performance.now() - window.__hiddenAt,
      hidden: document.visibilityState === "hidden"})`);
    const perSecond = seen.ticks / (seen.hiddenMs / 1000);
    check("the sending tab was hidden, and Chrome slowed its own timers",
      seen.hidden && perSecond <= 3, `${perSecond.toFixed(1)} wake-ups a second over ${(seen.hiddenMs / 1000).toFixed(0)} s`);
    check("the hidden tab sent the whole dump", seen.sent.length === memory.length &&
      seen.sent.flatMap((message) => message.bytes).length === memory.flat().length);
    const {took, cable, text} = sendPace(seen.sent, 5);
    console.log("bench: hidden tab's send " + text);
    check("a hidden tab's send is paced within 10% of the cable's time",
      Math.abs(took - cable) <= 0.1 * cable, text);
    const ahead = Math.max(...seen.sent.map((message) => (message.timestamp || message.at) - message.at));
    check("with at most 2 s of messages handed on ahead", ahead <= 2000 + 50, ahead.toFixed(0) + " ms");
    await chrome.send("Target.activateTarget", {targetId});
    await chrome.evaluate(sessionId, `${closeButton}.click()`);
    const closed = await chrome.until(sessionId, "window.__w2.closed.includes('W2 MIDI In')",
      "the output to close", 5000).then(() => true, () => false);
    check("Web MIDI's ports are closed once the core is done with them",
      seen.closed.includes("W2 MIDI Out") && closed);
    check("no errors in the hidden tab's page", errors.length === 0, errors.join("; "));
  } finally {
    await chrome.close();
  }
}

async function run(helpers) {
  const page = await keysAndFocus(helpers);
  helpers.setCurrent(page);
  await openMenuByKeyboard(helpers, page);
  await page.close();
  await hiddenSend(helpers);
}

module.exports = {run};
