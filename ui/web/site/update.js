// New versions of the site. The service worker fetches a new version whole and waits; the page
// then offers "A new version of Korvel is ready: Reload", and only the user's Reload lets the
// new version take over, after `mayReload` agreed (it asks before unsaved changes are lost).
// Another window that let it take over makes this one offer the reload too: it never reloads
// itself.
const TEXT = "A new version of Korvel is ready: ";

let offer = null;
let takingOver = false;

function showOffer(reload) {
  if (!offer) {
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = "Reload";
    offer = document.createElement("div");
    offer.className = "update";
    offer.setAttribute("role", "status");
    offer.append(TEXT, button);
    document.body.prepend(offer);
  }
  offer.querySelector("button").onclick = reload;
}

export async function watchUpdates(mayReload) {
  if (!("serviceWorker" in navigator)) {
    return;
  }
  const workers = navigator.serviceWorker;
  // The first version a browser installs takes over a page that came without one, which then
  // needs no reload; any later one is a new version.
  let controlled = Boolean(workers.controller);
  workers.addEventListener("controllerchange", () => {
    if (takingOver) {
      window.location.reload();
    } else if (controlled) {
      showOffer(async () => (await mayReload()) && window.location.reload());
    }
    controlled = true;
  });
  let registration;
  try {
    registration = await workers.register("sw.js");
  } catch (error) {
    return;  // no offline copy and no updates (a private window, a file: address)
  }
  const waiting = (worker) => {
    if (worker && workers.controller) {
      showOffer(async () => {
        if (await mayReload()) {
          takingOver = true;
          worker.postMessage("take over");
        }
      });
    }
  };
  waiting(registration.waiting);
  registration.addEventListener("updatefound", () => {
    const worker = registration.installing;
    worker?.addEventListener("statechange", () => {
      if (worker.state === "installed") {
        waiting(worker);
      }
    });
  });
  // A window left open for days still hears of new versions when it comes back to the front.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible") {
      registration.update().catch(() => {});
    }
  });
}
