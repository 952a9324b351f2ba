// Loads HTML files in headless Chromium and prints, as one JSON document, what the browser made of
// each: its parsed DOM (every table row and cell with its text, span, formatting elements, box and
// computed style), the tags of all elements in the document, the footer as rendered text, and
// whatever the page tried to do beyond showing itself (dialogs opened, requests made, script
// errors).
//
// The browser is driven through the DevTools protocol on a pipe (--remote-debugging-pipe: commands
// go to its descriptor 3, answers come from its descriptor 4, each message a JSON text ended by
// NUL), so no port is opened and nothing is downloaded. One browser serves all pages.
//
// Usage: node read_pages.mjs <chromium> <profile dir> <page.html>...
// Exit status 0 with the JSON on standard output; 1 with a reason on standard error.
import { spawn } from "node:child_process";
import { pathToFileURL } from "node:url";

const [chromium, profileDir, ...pages] = process.argv.slice(2);
if (!chromium || !profileDir || pages.length === 0) {
  console.error("usage: node read_pages.mjs <chromium> <profile dir> <page.html>...");
  process.exit(2);
}

const kTimeoutMs = 90000;

const browser = spawn(
  chromium,
  [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-extensions",
    // No name is ever resolved: the pages are local files and must not reach the network.
    "--host-resolver-rules=MAP * ~NOTFOUND",
    `--user-data-dir=${profileDir}`,
    "--remote-debugging-pipe",
    "about:blank",
  ],
  { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] },
);

let browserErrors = "";
browser.stderr.on("data", (chunk) => {
  browserErrors = (browserErrors + chunk.toString()).slice(-4000);
});

function fail(reason) {
  console.error(`read_pages: ${reason}`);
  if (browserErrors) console.error(`browser said (last lines):\n${browserErrors}`);
  browser.kill("SIGKILL");
  process.exit(1);
}

const timer = setTimeout(() => fail(`no result after ${kTimeoutMs} ms`), kTimeoutMs);
browser.on("error", (error) => fail(`cannot start ${chromium}: ${error.message}`));
browser.on("exit", (code, signal) => {
  if (!finished) fail(`the browser ended early (status ${code}, signal ${signal})`);
});

// --- the protocol --------------------------------------------------------------------------------

const toBrowser = browser.stdio[3];
const fromBrowser = browser.stdio[4];
let nextId = 1;
const waiting = new Map(); // command id -> {resolve, reject, method}
const listeners = []; // (message) => void, for events

let pending = Buffer.alloc(0);
fromBrowser.on("data", (chunk) => {
  pending = Buffer.concat([pending, chunk]);
  let end;
  while ((end = pending.indexOf(0)) >= 0) {
    const message = JSON.parse(pending.subarray(0, end).toString("utf8"));
    pending = pending.subarray(end + 1);
    if (message.id !== undefined && waiting.has(message.id)) {
      const { resolve, reject, method } = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.error) reject(new Error(`${method}: ${message.error.message}`));
      else resolve(message.result);
    } else {
      for (const listener of [...listeners]) listener(message);
    }
  }
});

function send(method, params = {}, sessionId = undefined) {
  const id = nextId++;
  const message = { id, method, params };
  if (sessionId) message.sessionId = sessionId;
  return new Promise((resolve, reject) => {
    waiting.set(id, { resolve, reject, method });
    toBrowser.write(JSON.stringify(message) + "\0");
  });
}

function nextEvent(method, sessionId) {
  return new Promise((resolve) => {
    const listener = (message) => {
      if (message.method === method && message.sessionId === sessionId) {
        listeners.splice(listeners.indexOf(listener), 1);
        resolve(message.params);
      }
    };
    listeners.push(listener);
  });
}

// --- what is read from a page (runs inside the page) -----------------------------------------------

function readPage() {
  const box = (element) => {
    const r = element.getBoundingClientRect();
    return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
  };
  const style = (element) => {
    const s = getComputedStyle(element);
    return {
      fontWeight: s.fontWeight,
      fontStyle: s.fontStyle,
      textDecorationLine: s.textDecorationLine,
      textAlign: s.textAlign,
      fontSize: s.fontSize,
      borderTopWidth: s.borderTopWidth,
      borderTopStyle: s.borderTopStyle,
    };
  };
  // The innermost element of a cell holds its text; its computed style is what the text shows in.
  const innermost = (cell) => {
    let element = cell;
    while (element.firstElementChild) element = element.firstElementChild;
    return element;
  };
  // Text decorations are drawn through the element that sets them and are not inherited in the
  // computed style, so they are gathered from the text's element up to the cell.
  const decorations = (cell) => {
    const lines = new Set();
    for (let e = innermost(cell); e; e = e === cell ? null : e.parentElement) {
      for (const line of getComputedStyle(e).textDecorationLine.split(" ")) {
        if (line !== "none") lines.add(line);
      }
    }
    return [...lines].sort();
  };
  // Where the cell's text is drawn (an empty box for an empty cell).
  const textBox = (cell) => {
    const range = document.createRange();
    range.selectNodeContents(cell);
    return box(range);
  };
  const tables = [...document.querySelectorAll("table")];
  const table = tables[0];
  const rows = table
    ? [...table.rows].map((row) => ({
        cells: [...row.cells].map((cell) => ({
          tag: cell.tagName.toLowerCase(),
          colSpan: cell.colSpan,
          text: cell.textContent,
          // The text as rendered: blanks collapsed, line breaks in the source shown as blanks.
          shown: cell.innerText,
          // Tags of the elements inside the cell, in document order.
          inner: [...cell.querySelectorAll("*")].map((e) => e.tagName.toLowerCase()),
          align: cell.getAttribute("align"),
          box: box(cell),
          textBox: textBox(cell),
          cellStyle: style(cell),
          textStyle: style(innermost(cell)),
          decorations: decorations(cell),
        })),
      }))
    : [];
  const em = document.querySelector("p em");
  return {
    title: document.title,
    compatMode: document.compatMode,
    tableCount: tables.length,
    tableBorder: table ? table.getAttribute("border") : null,
    tableStyle: table ? style(table) : null,
    rows,
    elementTags: [...document.querySelectorAll("*")].map((e) => e.tagName.toLowerCase()),
    footerLines: em ? em.innerText.split("\n") : [],
    links: [...document.links].map((a) => a.getAttribute("href")),
  };
}

// --- the run ---------------------------------------------------------------------------------------

let finished = false;

async function main() {
  const { targetId } = await send("Target.createTarget", { url: "about:blank" });
  const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });

  const dialogs = [];
  const requests = [];
  const exceptions = [];
  listeners.push((message) => {
    if (message.sessionId !== sessionId) return;
    if (message.method === "Page.javascriptDialogOpening") {
      dialogs.push(`${message.params.type}: ${message.params.message}`);
      send("Page.handleJavaScriptDialog", { accept: false }, sessionId).catch(() => {});
    } else if (message.method === "Network.requestWillBeSent") {
      requests.push(message.params.request.url);
    } else if (message.method === "Runtime.exceptionThrown") {
      exceptions.push(message.params.exceptionDetails.text);
    }
  });
  await send("Page.enable", {}, sessionId);
  await send("Network.enable", {}, sessionId);
  await send("Runtime.enable", {}, sessionId);

  const results = [];
  for (const page of pages) {
    dialogs.length = 0;
    requests.length = 0;
    exceptions.length = 0;
    const url = pathToFileURL(page).href;
    const loaded = nextEvent("Page.loadEventFired", sessionId);
    const navigation = await send("Page.navigate", { url }, sessionId);
    if (navigation.errorText) throw new Error(`${url}: ${navigation.errorText}`);
    await loaded;
    const evaluation = await send(
      "Runtime.evaluate",
      { expression: `(${readPage.toString()})()`, returnByValue: true },
      sessionId,
    );
    if (evaluation.exceptionDetails) {
      throw new Error(`${url}: reading the page failed: ${evaluation.exceptionDetails.text}`);
    }
    results.push({
      file: page,
      url,
      ...evaluation.result.value,
      dialogs: [...dialogs],
      // Everything the page asked for besides itself.
      requests: requests.filter((r) => r !== url),
      exceptions: [...exceptions],
    });
  }

  finished = true;
  clearTimeout(timer);
  process.stdout.write(JSON.stringify(results));
  // The browser is asked to close and given a few seconds before it is ended.
  const closed = new Promise((resolve) => browser.once("exit", resolve));
  send("Browser.close").catch(() => {});
  const killer = setTimeout(() => browser.kill("SIGKILL"), 10000);
  await closed;
  clearTimeout(killer);
}

main().catch((error) => fail(error.message));
