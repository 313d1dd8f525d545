// Timers that a hidden tab keeps. Chrome wakes a hidden page's own timers once a second (once a
// minute after five minutes), but not a dedicated worker's: each wait runs in a worker that
// posts back when it is due. This file is both the page's module and that worker.
if (typeof document === "undefined") {
  self.onmessage = ({data: {id, ms}}) => setTimeout(() => self.postMessage(id), ms);
}

let worker;  // null where the browser cannot run it
const due = new Map();  // id -> what to run
let nextId = 1;

function start() {
  try {
    const made = new Worker(new URL("./timers.js", import.meta.url), {type: "module"});
    made.onmessage = ({data: id}) => {
      const run = due.get(id);
      due.delete(id);
      run?.();
    };
    made.onerror = () => {
      // Without the worker the page's own timers stand in, slowed when the tab is hidden.
      worker = null;
      const waiting = [...due.values()];
      due.clear();
      waiting.forEach((run) => setTimeout(run, 0));
    };
    return made;
  } catch (error) {
    return null;
  }
}

// The worker starts with the page, from the same version of the site as the page, and not at
// the first wait, when a newer version may have taken over the site's cache.
if (typeof document !== "undefined") {
  worker = start();
}

// Runs `run` after `ms` milliseconds; returns what cancels it.
export function later(run, ms) {
  if (!worker) {
    const timer = setTimeout(run, ms);
    return () => clearTimeout(timer);
  }
  const id = nextId++;
  due.set(id, run);
  worker.postMessage({id, ms});
  return () => due.delete(id);
}

export function sleep(ms) {
  return new Promise((resolve) => later(resolve, ms));
}
