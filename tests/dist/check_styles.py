#!/usr/bin/env python3
"""Runs every style of the distribution through the command-line program and a real browser.

For each HTML and text style: a listing of a fixture folder (recursive, one file; names with blanks, an
ampersand, quotes, "<", "%" and non-ASCII letters) and of a zip archive of it (unpacked
beside it) is made by kbrv20 into a folder beside them (not the source's), with the icons inside the page, then
loaded in headless Chromium. A page must log no console
error, every link and image (icons drawn by the style sheet too) must lead to an existing file or folder and no
image may be broken, every edge name must
appear whole in the rendered text, tidy must report no error and axe-core no violation (the tree's folders must
also open and close from the keyboard); loaded again with scripts off, the folder
listing must still show every name whole and no control that only its script makes work. The listing of the sample
folder is photographed into kkdata/ as the style's picture for styles.txt, and README's
first command must give a listing whose links all work. The JSON and CSV styles list the
fixture with names that hold quotes, commas, line breaks and bytes that are not UTF-8; Python's
json and csv modules must read every path and name back to its exact bytes.

Usage: check_styles.py DIST_DIR            (exit 77 when Chromium or tidy is missing)
       check_styles.py DIST_DIR --bench N  (times the searchable style over N rows)
"""
import base64, csv, datetime, fcntl, io, json, os, queue, shutil, subprocess, sys, tempfile, threading, time, urllib.parse, zipfile

SKIP = 77
STYLES = [("download.txt", "download.png"), ("tree.txt", "tree.png"), ("search.txt", "search.png"),
          ("treemap.txt", "treemap.png"), ("gallery.txt", "gallery.png"), ("text.txt", "text.png"),
          ("json.txt", "json.png"), ("ndjson.txt", "ndjson.png"), ("csv.txt", "csv.png")]
# The extension of each style's output that is not HTML.
TEXT_OUTPUTS = {"text.txt": ".txt", "json.txt": ".json", "ndjson.txt": ".ndjson", "csv.txt": ".csv"}
# Names that machine-readable listings must carry whole, beside the edge names.
MACHINE_FILES = [b"comma, in it.txt", b"line\nbreak.txt", b'quote "and", more\r\n.csv', b"latin-1 \xe9t\xe9.txt",
                 b"tab\tand \\ backslash"]
# Names whose whole text must show in every listing.
EDGE_FILES = ["top file.txt", "R&D notes.md", 'say "hi".txt', "a<b.txt", "odd.<b>", "100% done.txt",
              "Zoë's photo.svg", "README", ".hidden", "naïve café/résumé.pdf",
              "naïve café/sub & more/deep file.csv", "naïve café/sub & more/<tag> & 'quote'.json"]
EDGE_FOLDERS = ["naïve café", "naïve café/sub & more", "empty dir"]
# The top folder's README, shown above the rows: its heading renders, its markup never runs.
README_MD = '# Read me first\n\n<script>document.title = "ran"</script>\n<img src=x onerror="document.title=1">\n'
PICTURE = ('<svg xmlns="http://www.w3.org/2000/svg" width="60" height="40">'
           '<rect width="60" height="40" fill="#4a90d9"/><circle cx="20" cy="20" r="10" fill="#fff"/></svg>\n')
failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def settings_file(file_name, **values):
    base = dict(date_format="%Y-%m-%d %H:%M", folder_include="*", folder_skip="", format="download.txt",
                image_dir="", is_gmt_date="0", mask="*", order_files="1", path="", save="index.html",
                show_folders="1", show_summary="1", size_end="1048576", size_filter="0", size_start="0",
                show_readme="1", size_units="0", skip_files="listing-*", sort_order="0", source="0", subfolders="1",
                subfolders_in_one_file="1", time_end="0", time_filter="0", time_start="0", url_html_escape="0")
    base.update(values)
    esc = lambda s: (s.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;").replace(">", "&gt;"))
    with open(file_name, "w", encoding="utf-8", newline="") as f:
        for key in sorted(base):
            f.write("<%s>%s</%s>\r\n" % (key, esc(base[key]), key))


def make_fixture(root):
    for folder in EDGE_FOLDERS:
        os.makedirs(os.path.join(root, folder), exist_ok=True)
    for i, name in enumerate(EDGE_FILES):
        with open(os.path.join(root, name), "w", encoding="utf-8") as f:
            f.write(PICTURE if name.endswith(".svg") else "line %d\n" % i * (i + 1))
    with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
        f.write(README_MD)


def make_zip(folder, beside):
    """fixture.zip, with its members also unpacked beside it, as a site that offers both has them."""
    os.makedirs(beside)
    with zipfile.ZipFile(os.path.join(beside, "fixture.zip"), "w") as z:
        for name in EDGE_FILES:
            z.write(os.path.join(folder, name), name)
        z.extractall(beside)


def run_program(dist, settings):
    done = subprocess.run([os.path.join(dist, "kbrv20"), settings], cwd=dist, capture_output=True, text=True,
                          timeout=300)
    lines = done.stdout.splitlines()
    if done.returncode != 0 or lines[-1:] != ["Build is successful."]:
        fail("%s: exit %d, output %r %r" % (settings, done.returncode, done.stdout, done.stderr))
        return False
    return True


class Browser:
    """Headless Chromium driven over its DevTools pipe (file descriptors 3 and 4)."""

    def __init__(self, exe, width=1200, height=900):
        self.profile = tempfile.mkdtemp(prefix="brevano-chromium-")
        to_browser, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()

        def wire():
            a = fcntl.fcntl(to_browser, fcntl.F_DUPFD, 10)
            b = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 10)
            os.dup2(a, 3)
            os.dup2(b, 4)

        self.proc = subprocess.Popen(
            [exe, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--hide-scrollbars", "--user-data-dir=" + self.profile, "--remote-debugging-pipe", "about:blank"],
            pass_fds=(3, 4), preexec_fn=wire, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser)
        os.close(from_browser_w)
        self.next_id = 0
        self.replies = {}
        self.events = queue.Queue()
        self.lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.call(domain + ".enable", session=True)
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False}, session=True)

    def _read(self):
        buf = b""
        while True:
            chunk = os.read(self.from_browser, 1 << 16)
            if not chunk:
                break
            buf += chunk
            while b"\0" in buf:
                raw, buf = buf.split(b"\0", 1)
                msg = json.loads(raw)
                if "id" in msg:
                    with self.lock:
                        self.replies[msg["id"]] = msg
                        self.lock.notify_all()
                else:
                    self.events.put(msg)

    def call(self, method, params=None, session=False, timeout=60):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(msg).encode() + b"\0")
        with self.lock:
            if not self.lock.wait_for(lambda: self.next_id in self.replies, timeout):
                raise RuntimeError("no answer to " + method)
            reply = self.replies.pop(self.next_id)
        if "error" in reply:
            raise RuntimeError("%s: %s" % (method, reply["error"]))
        return reply["result"]

    def evaluate(self, script):
        result = self.call("Runtime.evaluate", {"expression": script, "returnByValue": True, "awaitPromise": True},
                           session=True)
        if "exceptionDetails" in result:
            raise RuntimeError("script failed: %s" % result["exceptionDetails"])
        return result["result"].get("value")

    def load(self, url, settle=0.5):
        """Opens url and answers the console errors logged while it loads and settles."""
        while not self.events.empty():
            self.events.get()
        self.call("Page.navigate", {"url": url}, session=True)
        errors, loaded, deadline = [], False, time.time() + 120
        while time.time() < deadline:
            try:
                ev = self.events.get(timeout=settle if loaded else 5)
            except queue.Empty:
                if loaded:
                    break
                continue
            method, p = ev.get("method"), ev.get("params", {})
            if method == "Page.loadEventFired":
                loaded = True
            elif method == "Runtime.exceptionThrown":
                errors.append(p["exceptionDetails"].get("exception", {}).get("description", "exception"))
            elif method == "Runtime.consoleAPICalled" and p.get("type") in ("error", "assert"):
                errors.append(" ".join(str(a.get("value", a.get("description"))) for a in p.get("args", [])))
            elif method == "Log.entryAdded" and p["entry"].get("level") == "error":
                errors.append(p["entry"].get("text", "") + " " + p["entry"].get("url", ""))
        if not loaded:
            errors.append("page did not finish loading")
        return errors

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"}, session=True)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.call("Browser.close", timeout=10)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        shutil.rmtree(self.profile, ignore_errors=True)


# Every link and image of the page, also those still waiting in a <template>, as absolute URLs, with the icons
# that the style sheet draws and the pictures that failed to load.
LINKS_JS = """(() => {
  const roots = [document, ...[...document.querySelectorAll('template')].map(t => t.content)];
  const out = {links: [], images: [], icons: [], broken: []};
  for (const r of roots) for (const e of r.querySelectorAll('[href],[src]'))
    (e.hasAttribute('href') ? out.links : out.images).push(
      new URL(e.getAttribute(e.hasAttribute('href') ? 'href' : 'src'), document.baseURI).href);
  for (const e of document.querySelectorAll('.ic')) {
    const m = /^url\("(.*)"\)$/.exec(getComputedStyle(e).backgroundImage);
    out.icons.push(m ? m[1] : "none: " + e.className);
  }
  for (const i of document.images) if (i.complete && i.naturalWidth === 0) out.broken.push(i.src);
  return out;
})()"""
# The page's visible text with every template row shown, plus elements a name could have injected.
TEXT_JS = """(() => {
  const more = document.getElementById('more');
  while (more && !more.hidden) more.click();
  return {text: document.body.innerText, injected: document.querySelectorAll('main b, main tag, .readme script, .readme img').length,
          readme: document.querySelectorAll('.readme h1').length};
})()"""
# The map of sizes: points at its boxes and clicks them one by one until a click zooms into a folder; answers the
# tip shown while pointing, the trail and the table's first column after the zoom.
TREEMAP_ZOOM_JS = """(() => {
  const map = document.getElementById('map'), where = document.getElementById('where'), r = map.getBoundingClientRect();
  const out = {tips: [], trail: null, names: []};
  for (let y = 4; y < r.height && !out.trail; y += 12) for (let x = 4; x < r.width && !out.trail; x += 12) {
    const at = {clientX: r.left + x, clientY: r.top + y, bubbles: true};
    map.dispatchEvent(new MouseEvent('mousemove', at));
    const tip = document.getElementById('tip');
    if (!tip.hidden) out.tips.push(tip.textContent);
    map.dispatchEvent(new MouseEvent('click', at));
    if (where.querySelector('button')) out.trail = where.textContent;
  }
  for (const row of document.querySelectorAll('#rows-shown tr')) out.names.push(row.cells[0].textContent);
  return out;
})()"""
# Without scripts: the page's visible text, and the controls that show (each would need the script).
NOSCRIPT_JS = """(() => ({
  text: document.body.innerText,
  controls: [...document.querySelectorAll('button,input,select')].filter(e => e.offsetParent !== null).length
}))()"""

def check_links(page, found):
    """Follows every link, image and icon of the page; answers the counts of links and of images and icons."""
    for picture in found["broken"]:
        fail("%s: broken image %s" % (page, picture))
    for icon in found["icons"]:
        if icon.startswith("none:"):
            fail("%s: an icon without a picture (%s)" % (page, icon))
    for link in found["links"] + found["images"] + [i for i in found["icons"] if not i.startswith("none:")]:
        url = urllib.parse.urlsplit(link)
        if url.scheme != "file":
            if url.scheme != "data":
                fail("%s: link leaves the computer: %s" % (page, link))
            continue
        target = urllib.parse.unquote(url.path)
        if not os.path.exists(target):
            fail("%s: link to a missing file: %s" % (page, link))
    return len(found["links"]), len(found["images"]) + len(found["icons"])


# axe-core, installed beside this script by .ci/setup (not committed).
AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "node_modules", "axe-core", "axe.min.js")


def check_accessible(browser, page):
    """axe-core over the page as loaded: any violation of any impact fails."""
    with open(AXE, encoding="utf-8") as f:
        browser.evaluate(f.read() + "\n;0")
    found = browser.evaluate("""axe.run(document, {resultTypes: ['violations']}).then(r => r.violations.map(
      v => v.impact + ' ' + v.id + ' (' + v.nodes.length + '): ' + v.nodes.slice(0, 3).map(n => n.html).join(' | ')))""")
    for violation in found:
        fail("%s: axe-core: %s" % (page, violation))


def check_folder_keys(browser, page):
    """A folder of the tree opens and closes from the keyboard: Tab reaches its summary, Enter toggles it."""
    was = browser.evaluate("""(() => { const s = document.querySelector('#tree summary');
      if (!s) return null; s.focus(); return document.activeElement === s && s.parentElement.open; })()""")
    if was is None:
        fail("%s: no folder to open from the keyboard" % page)
        return
    for press in ("keyDown", "keyUp"):
        browser.call("Input.dispatchKeyEvent", {"type": press, "key": "Enter", "code": "Enter",
                                                "windowsVirtualKeyCode": 13, "text": "\r" if press == "keyDown" else ""},
                     session=True)
    time.sleep(0.2)
    now = browser.evaluate("document.querySelector('#tree summary').parentElement.open")
    if now == was:
        fail("%s: Enter on a folder's summary did not open or close it" % page)


def check_names(page, text, names):
    for name in names:
        if name not in text:
            fail("%s: the name %r is not shown whole" % (page, name))


def check_tidy(page):
    done = subprocess.run(["tidy", "-q", "-e", "--show-warnings", "no", page], capture_output=True, text=True)
    if done.returncode >= 2:
        fail("%s: tidy reports errors:\n%s" % (page, done.stderr))


def check_machine_readable(work, dist, style):
    """The JSON or CSV listing of the fixture with the machine-only names, read by Python's own parser."""
    folder = os.path.join(work, "machine")
    if not os.path.exists(folder):
        shutil.copytree(os.path.join(work, "fixture"), folder)
        for name in MACHINE_FILES:
            with open(os.path.join(os.fsencode(folder), name), "wb") as f:
                f.write(b"x" * len(name))
    expected = {}
    for top, dirs, files in os.walk(os.fsencode(folder)):
        for name in dirs + files:
            if name.startswith(b"listing-"):  # the listings of the other styles, which the settings skip
                continue
            path = os.path.join(top, name)
            expected[os.path.relpath(path, os.fsencode(folder))] = (name, os.path.isdir(path),
                                                                    None if os.path.isdir(path) else os.path.getsize(path))
    out = "listing-" + style[:-4] + TEXT_OUTPUTS[style]
    settings = os.path.join(work, out + ".settings.txt")
    settings_file(settings, path=folder, save=out, format=style)
    if not run_program(dist, settings):
        return
    page = os.path.join(folder, out)
    with open(page, "rb") as f:
        text = f.read().decode("utf-8", "surrogateescape")
    back = lambda value: value.encode("utf-8", "surrogateescape")
    try:
        if style in ("json.txt", "ndjson.txt"):
            if style == "json.txt":
                whole = json.loads(text)
                head, entries = whole, whole["entries"]
            else:
                lines = text.split("\n")
                if lines[-1] != "":
                    fail("%s: does not end in a line break" % page)
                head, entries = json.loads(lines[0]), [json.loads(line) for line in lines[1:-1]]
            schema = {"json.txt": ("brevano-listing", 2), "ndjson.txt": ("brevano-listing-lines", 1)}[style]
            if (head["schema"], head["version"]) != schema:
                fail("%s: schema %r version %r" % (page, head["schema"], head["version"]))
            files = [e for e in entries if not e["folder"]]
            totals = {"size": sum(e["size"] for e in files), "files": len(files), "folders": len(entries) - len(files)}
            if head["totals"] != totals:
                fail("%s: totals %r, expected %r" % (page, head["totals"], totals))
            got = {back(e["path"]): (back(e["name"]), e["folder"], e["size"]) for e in entries}
            times = [e["time"] for e in entries]
        else:
            rows = list(csv.reader(io.StringIO(text, newline="")))
            if rows[0] != ["path", "name", "kind", "size", "time", "folder"]:
                fail("%s: header %r" % (page, rows[0]))
            got = {back(r[0]): (back(r[1]), r[5] == "1", None if r[5] == "1" else int(r[3])) for r in rows[1:]}
            times = [r[4] for r in rows[1:]]
    except (ValueError, IndexError, KeyError) as e:
        fail("%s: not read by Python's parser: %s" % (page, e))
        return
    for path in sorted(set(expected) | set(got)):
        if expected.get(path) != got.get(path):
            fail("%s: %r is %r, expected %r" % (page, path, got.get(path), expected.get(path)))
    for t in times:
        try:
            datetime.datetime.strptime(t, "%Y-%m-%dT%H:%M:%SZ")
        except ValueError:
            fail("%s: time %r is not ISO 8601 in UTC" % (page, t))


# Per style: how many links and how many images and icons of its pages were followed in the browser.
checked = {}


def check_style(browser, work, dist, style, image_dir):
    if style in ("json.txt", "ndjson.txt", "csv.txt"):
        check_machine_readable(work, dist, style)
        return
    html = style not in TEXT_OUTPUTS
    ext = TEXT_OUTPUTS.get(style, ".html")
    folder, archive = os.path.join(work, "fixture"), os.path.join(work, "archive", "fixture.zip")
    base_names = [os.path.basename(n) for n in EDGE_FILES] + [os.path.basename(n) for n in EDGE_FOLDERS]
    runs = [("folder", "0", folder, EDGE_FILES + EDGE_FOLDERS, "0"), ("zip", "1", archive, EDGE_FILES, "0")]
    if style == "download.txt":
        runs.append(("folder-html-links", "0", folder, EDGE_FILES + EDGE_FOLDERS, "1"))
    if html:
        # the icons in the user's own folder, used as given
        runs.append(("folder-image-dir", "0", folder, EDGE_FILES + EDGE_FOLDERS, "0"))
    for kind, source, path, names, html_links in runs:
        out = "listing-%s-%s%s" % (style[:-4], kind, ext)
        settings = os.path.join(work, out + ".settings.txt")
        # saved beside the source, not in it: its links must find their way back
        page = os.path.join(work, "pages", out)
        settings_file(settings, source=source, path=path, save=page, format=style,
                      image_dir=image_dir if kind == "folder-image-dir" else "", url_html_escape=html_links)
        if not run_program(dist, settings):
            continue
        if not html:
            with open(page, encoding="utf-8") as f:
                check_names(page, f.read(), names)
            continue
        for error in browser.load("file://" + urllib.parse.quote(page)):
            fail("%s: console error: %s" % (page, error))
        seen = browser.evaluate(TEXT_JS)
        if seen["injected"]:
            fail("%s: a name, a README or a template error added elements to the page" % page)
        if source == "0" and not seen["readme"]:
            fail("%s: the folder's README.md is not shown above the rows" % page)
        # Check the names alone: each style shows the folder part its own way.
        check_names(page, seen["text"], base_names if source == "0" else [os.path.basename(n) for n in names])
        links, images = check_links(page, browser.evaluate(LINKS_JS))
        total = checked.setdefault(style, [0, 0])
        total[0] += links
        total[1] += images
        print("%s: %d links and %d images and icons followed" % (out, links, images))
        check_tidy(page)
        check_accessible(browser, page)
        if kind == "folder" and style == "tree.txt":
            check_folder_keys(browser, page)
        if kind == "folder":
            if style == "treemap.txt":
                check_treemap_zoom(browser, page)
            check_without_script(browser, page, base_names)


def check_treemap_zoom(browser, page):
    """A box of the map shows its name and size when pointed at, and a click zooms into a folder: the trail names
    it and the table below holds only its entries."""
    seen = browser.evaluate(TREEMAP_ZOOM_JS)
    if not any(" bytes" in tip for tip in seen["tips"]):
        fail("%s: pointing at the map shows no name and size: %r" % (page, seen["tips"][:3]))
    if not seen["trail"]:
        fail("%s: no click on the map zooms into a folder" % page)
        return
    folder = seen["trail"].split(" / ")[-1]
    if folder not in EDGE_FOLDERS and not any(f.endswith("/" + folder) for f in EDGE_FOLDERS):
        fail("%s: the trail after a zoom is %r" % (page, seen["trail"]))
    outside = [n for n in seen["names"] if not n.startswith(folder + "/") and ("/" + folder + "/") not in n]
    if not seen["names"] or outside:
        fail("%s: after zooming into %r the table shows %r" % (page, folder, seen["names"]))


def check_without_script(browser, page, names):
    """As a text browser, a search engine or a hardened browser sees the page: every name whole and no control
    that would need the script."""
    browser.call("Emulation.setScriptExecutionDisabled", {"value": True}, session=True)
    try:
        for error in browser.load("file://" + urllib.parse.quote(page)):
            fail("%s (no script): console error: %s" % (page, error))
        seen = browser.evaluate(NOSCRIPT_JS)
    finally:
        browser.call("Emulation.setScriptExecutionDisabled", {"value": False}, session=True)
    check_names(page + " (no script)", seen["text"], names)
    if seen["controls"]:
        fail("%s (no script): %d controls shown that only the script makes work" % (page, seen["controls"]))


def photograph_sample(browser, work, dist, style, picture):
    sample = os.path.join(work, "sample")
    # a browser saves a .csv rather than showing it: its picture is taken as text
    out = "listing-" + style[:-4] + (".txt" if style == "csv.txt" else TEXT_OUTPUTS.get(style, ".html"))
    settings = os.path.join(work, "sample-" + style)
    settings_file(settings, path=sample, save=out, format=style)
    if not run_program(dist, settings):
        return
    page = os.path.join(sample, out)
    for error in browser.load("file://" + urllib.parse.quote(page), settle=1.0):
        fail("%s: console error: %s" % (page, error))
    if style not in TEXT_OUTPUTS:
        check_links(page, browser.evaluate(LINKS_JS))
        check_accessible(browser, page)
    browser.screenshot(os.path.join(dist, "kkdata", picture))


def check_readme_command(browser, dist):
    """README's first command: the bundled settings list the bundled sample with working links."""
    if not run_program(dist, "sample-settings.txt"):
        return
    page = os.path.join(dist, "sample-listing.html")
    for error in browser.load("file://" + urllib.parse.quote(page)):
        fail("%s: console error: %s" % (page, error))
    check_links(page, browser.evaluate(LINKS_JS))
    check_tidy(page)


def bench(browser, work, dist, rows, image_dir):
    archive = os.path.join(work, "big.zip")
    with zipfile.ZipFile(archive, "w") as z:
        for i in range(rows):
            z.writestr("folder %03d/file %06d.%s" % (i // 100, i, ("txt", "jpg", "pdf", "cpp")[i % 4]), "x" * (i % 7 + 1))
    settings = os.path.join(work, "big.settings.txt")
    settings_file(settings, source="1", path=archive, save="big.html", format="search.txt", image_dir=image_dir,
                  show_folders="0")
    start = time.time()
    if not run_program(dist, settings):
        return
    print("listing of %d rows written in %.2f s" % (rows, time.time() - start))
    start = time.time()
    errors = browser.load("file://" + urllib.parse.quote(os.path.join(work, "big.html")), settle=0.2)
    print("page loaded and ready in %.2f s (console errors: %d)" % (time.time() - start - 0.2, len(errors)))
    timing = browser.evaluate("""(async () => {
      const q = document.getElementById('q'), count = document.getElementById('count');
      const wait = (old) => new Promise(r => { const t = () => count.textContent !== old ? r() : setTimeout(t, 1); t(); });
      const t = {};
      let s = performance.now(), old = count.textContent;
      q.value = 'file 0421'; q.dispatchEvent(new Event('input')); await wait(old);
      t.filter = performance.now() - s;
      s = performance.now(); old = count.textContent;
      q.value = ''; q.dispatchEvent(new Event('input')); await wait(old);
      t.unfilter = performance.now() - s;
      for (const key of ['size', 'name', 'time']) {
        s = performance.now();
        document.querySelector('th button[data-key=' + key + ']').click();
        t['sort_' + key] = performance.now() - s;
      }
      t.rows = count.textContent;
      return t;
    })()""")
    print("in the page (ms, filter includes its 150 ms typing pause):", json.dumps(timing))


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    dist = os.path.abspath(sys.argv[1])
    chromium = shutil.which("chromium") or shutil.which("chromium-browser") or shutil.which("google-chrome")
    if not chromium or not shutil.which("tidy"):
        print("Chromium and tidy are needed for this check (.ci/setup installs them)")
        return SKIP
    if not os.path.exists(AXE):
        print("axe-core is needed for this check: .ci/setup installs it into", os.path.dirname(os.path.dirname(AXE)))
        return 1
    if not os.path.exists(os.path.join(dist, "kbrv20")):
        print("no program in", dist)
        return 1
    image_dir = "file://" + urllib.parse.quote(os.path.join(dist, "images"))
    work = tempfile.mkdtemp(prefix="brevano-styles-")
    browser = Browser(chromium)
    try:
        if "--bench" in sys.argv:
            bench(browser, work, dist, int(sys.argv[sys.argv.index("--bench") + 1]), image_dir)
            return 0
        os.makedirs(os.path.join(work, "pages"))
        make_fixture(os.path.join(work, "fixture"))
        make_zip(os.path.join(work, "fixture"), os.path.join(work, "archive"))
        shutil.copytree(os.path.join(dist, "sample"), os.path.join(work, "sample"))
        for style, picture in STYLES:
            check_style(browser, work, dist, style, image_dir)
            photograph_sample(browser, work, dist, style, picture)
        check_readme_command(browser, dist)
    finally:
        browser.close()
        shutil.rmtree(work, ignore_errors=True)
    for style, (links, images) in checked.items():
        print("%s: %d links and %d images and icons followed in all" % (style, links, images))
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
