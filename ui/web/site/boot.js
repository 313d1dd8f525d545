// Starts the page. A start that fails (a file missing, a core that does not link, the core
// refusing to start) is said on the page instead of "Korvel is loading…" for ever.
import("./app.js").catch((error) => {
  const line = document.getElementById("loading");
  line.textContent = "Korvel could not start: " + (error?.message || String(error));
  line.setAttribute("role", "alert");
  document.body.dataset.failed = "true";
  // A version that does not start may be mended by the next one.
  import("./update.js").then((updates) => updates.watchUpdates(() => true)).catch(() => {});
});
