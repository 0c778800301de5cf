#!/usr/bin/env python3
"""The search box of a site in headless Chromium, from file:// and from a static web server on 127.0.0.1.

An index of names that a script string could break on (quotes, backslashes, "</script>", U+2028, control
characters, letters beyond ASCII, bytes that are not UTF-8) and of enough plain names for many shards is written
by site_search_writer into a folder that the web server serves, with pages that carry the search box. On a page
two folders down: typing each odd name must show it whole, with its size and date, and its link must lead to the
folder page; a beginning typed in capitals must find exactly the names that start with it, across shards; a text
no name starts with must say so. With scripts off the page shows no search box. Then the same over a site that
kbrv20 --site writes of a small tree in the default style: from its top page a search finds a file two folders
down, the result leads to that folder's page, which lists it; axe-core finds no violation on the page with the
box in use.

Usage: check_site_search.py DIST_DIR WRITER SERVED_FOLDER SERVER_STATE   (exit 77 when Chromium is missing)
"""
import os, shutil, subprocess, sys, time, urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_styles  # noqa: E402
from check_styles import Browser  # noqa: E402

SKIP = 77
# (name as given, name as a script shows it)
ODD_NAMES = [(b'say "hi" it\'s.txt', 'say "hi" it\'s.txt'), (b"back\\slash\\", "back\\slash\\"),
             (b"</script><script>document.title='ran'</script>", "</script><script>document.title='ran'</script>"),
             (b"line\xe2\x80\xa8sep\xe2\x80\xa9par", "line\u2028sep\u2029par"),
             (b"ctl\x01\x1b[31m red", "ctl\x01\x1b[31m red"), (b"tab\there", "tab\there"),
             (b"Zo\xc3\xab \xf0\x9f\x98\x80 \xe4\xb8\xad.jpg", "Zo\u00eb \U0001F600 \u4e2d.jpg"),
             (b"latin \xe9t\xe9", "latin \ufffdt\ufffd"), (b"<b>bold</b> & co", "<b>bold</b> & co")]
PLAIN = 3000  # "file %05d.txt" in folders of 100
SHARD_LIMIT = 20000
failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def page_html(title, markup):
    return ('<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><link rel="icon" href="data:,"><title>%s</title></head>\n'
            '<body><main>%s<h1>%s</h1></main></body></html>\n' % (title, markup, title))


def make_site(site, writer, data):
    """The index and a page for each folder page it links to, plus a page two folders down."""
    if os.path.exists(site):
        shutil.rmtree(site)
    os.makedirs(site)
    records, pages = [], {"index.html": "", "deep/down/index.html": "../../"}
    for i, (given, shown) in enumerate(ODD_NAMES):
        records.append((b"odd folder/" + given, "odd%20folder/index.html", i == 1, 1234567 + i, 1700000000 + i))
    pages["odd%20folder/index.html"] = "../"
    for i in range(PLAIN):
        page = "plain/%02d.html" % (i // 100)
        records.append((b"plain/file %05d.txt" % i, page, False, i, 1600000000 + i * 60))
        pages[page] = "../"
    data_in = b"".join(b"%s\0%s\0%s\0%d\0%d\0" % (path, page.encode(), b"d" if folder else b"f", size, time)
                       for path, page, folder, size, time in records)
    done = subprocess.run([writer, site, data, "--stdin", str(SHARD_LIMIT)], input=data_in, capture_output=True)
    if done.returncode != 0:
        fail("the writer failed: %r %r" % (done.stdout, done.stderr))
        return False
    print(done.stdout.decode().strip())
    for page, root in pages.items():
        markup = subprocess.run([writer, "--markup", root], capture_output=True, text=True, check=True).stdout
        path = os.path.join(site, urllib.parse.unquote(page))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(page_html(page, markup))
    return True


def type_and_wait(browser, text, real_typing=False):
    """Types text into the box and answers the results once the search is done."""
    browser.evaluate("""(() => { const q = document.getElementById('site-search-q'); q.focus(); q.value = '';
      document.getElementById('site-search').removeAttribute('data-state'); })()""")
    if real_typing:
        browser.call("Input.insertText", {"text": text}, session=True)
    else:
        browser.evaluate("(() => { const q = document.getElementById('site-search-q'); q.value = %s;"
                         " q.dispatchEvent(new Event('input')); })()" % json_string(text))
    deadline = time.time() + 20
    while time.time() < deadline:
        state = browser.evaluate("document.getElementById('site-search').getAttribute('data-state')")
        if state in ("done", "failed"):
            break
        time.sleep(0.02)
    return browser.evaluate("""(() => ({
      state: document.getElementById('site-search').getAttribute('data-state'),
      status: document.getElementById('site-search-status').textContent,
      results: [...document.querySelectorAll('#site-search-results li')].map(li => ({
        text: li.querySelector('a').textContent, href: li.querySelector('a').href,
        meta: li.querySelector('.site-search-meta').textContent}))
    }))()""")


def json_string(text):
    import json
    return json.dumps(text)


def check_site(browser, base, where, screenshot):
    page = base + "deep/down/index.html"
    for error in browser.load(page):
        fail("%s: console error: %s" % (where, error))
    shown = browser.evaluate("(() => { const b = document.getElementById('site-search');"
                             " return !!b && !b.hidden && b.offsetParent !== null; })()")
    if not shown:
        fail("%s: the search box is not shown with scripts on" % where)
        return
    for i, (given, name) in enumerate(ODD_NAMES):
        # the key is the name, the last part of the path: a "/" inside starts another part
        seen = type_and_wait(browser, name.rsplit("/", 1)[-1], real_typing=(i == 0))
        expected = "odd folder/" + name + ("/" if i == 1 else "")
        hits = [r for r in seen["results"] if r["text"] == expected]
        if seen["state"] != "done" or len(hits) != 1:
            fail("%s: searching %r shows %r (%s)" % (where, name, seen["results"], seen["status"]))
            continue
        if not hits[0]["href"].startswith(base + "odd%20folder/index.html"):
            fail("%s: %r links to %s" % (where, name, hits[0]["href"]))
        meta = hits[0]["meta"]
        want_size = "folder" if i == 1 else "{:,} bytes".format(1234567 + i)
        if not meta.startswith(want_size) or "2023-11-14" not in meta:
            fail("%s: %r is shown with %r" % (where, name, meta))
    if browser.evaluate("document.title") != "deep/down/index.html":
        fail("%s: a name ran as a script" % where)
    seen = type_and_wait(browser, "FILE 0001")
    got = sorted(r["text"] for r in seen["results"])
    if got != ["plain/file %05d.txt" % i for i in range(10, 20)]:
        fail("%s: 'FILE 0001' finds %r" % (where, got))
    seen = type_and_wait(browser, "File 02")
    if len(seen["results"]) != 100 or "first 100" not in seen["status"]:
        fail("%s: 'File 02' (1,000 names) shows %d: %s" % (where, len(seen["results"]), seen["status"]))
    seen = type_and_wait(browser, "nothing starts so")
    if seen["results"] or "No name" not in seen["status"]:
        fail("%s: a text no name starts with shows %r %r" % (where, seen["results"], seen["status"]))
    seen = type_and_wait(browser, "file 02999")
    if [r["text"] for r in seen["results"]] != ["plain/file 02999.txt"]:
        fail("%s: 'file 02999' finds %r" % (where, seen["results"]))
        return
    if screenshot:
        browser.screenshot(screenshot)
    # follow the result as a reader does: a click
    browser.evaluate("document.querySelector('#site-search-results a').click()")
    deadline, now = time.time() + 10, [None, None]
    while time.time() < deadline:
        now = browser.evaluate("[location.href, document.readyState === 'complete' &&"
                               " document.querySelector('h1') && document.querySelector('h1').textContent]")
        if now[0] != page and now[1]:
            break
        time.sleep(0.05)
    if now != [base + "plain/29.html", "plain/29.html"]:
        fail("%s: following the result leads to %r" % (where, now))


def check_without_script(browser, base, where, page="deep/down/index.html"):
    browser.call("Emulation.setScriptExecutionDisabled", {"value": True}, session=True)
    try:
        browser.load(base + page)
        visible = browser.evaluate("[...document.querySelectorAll('#site-search, #site-search *')]"
                                   ".filter(e => e.offsetParent !== null).length")
    finally:
        browser.call("Emulation.setScriptExecutionDisabled", {"value": False}, session=True)
    if visible:
        fail("%s: with scripts off %d parts of the search box are shown" % (where, visible))


# A small tree for the site: a file two folders down, in folders whose names need escaping.
SITE_FILES = ["top file.txt", "na\u00efve caf\u00e9/sub & more/say \"hi\" <now>.txt", "empty dir/"]


def check_real_site(browser, dist, served, port):
    tree = os.path.join(served, "tree")
    site = os.path.join(served, "real-site")
    for path in (tree, site):
        if os.path.exists(path):
            shutil.rmtree(path)
    for name in SITE_FILES:
        path = os.path.join(tree, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if not name.endswith("/"):
            with open(path, "w", encoding="utf-8") as f:
                f.write("text\n")
    done = subprocess.run([os.path.join(dist, "kbrv20"), "--site", site, tree], cwd=dist, capture_output=True,
                          text=True, timeout=120)
    if done.returncode != 0:
        fail("kbrv20 --site: exit %d %r %r" % (done.returncode, done.stdout, done.stderr))
        return
    deep = SITE_FILES[1]
    for where, base in (("file://", "file://" + urllib.parse.quote(site) + "/"),
                        ("http.server", "http://127.0.0.1:%d/real-site/" % port)):
        for error in browser.load(base + "index.html"):
            if not error.endswith("/favicon.ico"):  # what a browser asks any server for, beside the site
                fail("site %s: console error: %s" % (where, error))
        seen = type_and_wait(browser, "SAY \"h", real_typing=True)
        hits = [r for r in seen["results"] if r["text"] == deep]
        if len(hits) != 1:
            fail("site %s: searching for 'SAY \"h' shows %r (%s)" % (where, seen["results"], seen["status"]))
            continue
        if where == "file://":
            check_styles.check_accessible(browser, "site " + where)
        browser.evaluate("document.querySelector('#site-search-results a').click()")
        deadline, now = time.time() + 10, [None, None]
        while time.time() < deadline:
            try:
                now = browser.evaluate("[location.href, document.readyState === 'complete' && document.body.innerText]")
            except RuntimeError as error:
                # asked while the click's page replaces the old one: ask again
                if "navigated or closed" not in str(error):
                    raise
                time.sleep(0.05)
                continue
            # the style shows its rows by script once loaded: wait for the name
            if now[0] != base + "index.html" and now[1] and 'say "hi" <now>.txt' in now[1]:
                break
            time.sleep(0.05)
        if now[0] != hits[0]["href"] or 'say "hi" <now>.txt' not in (now[1] or ""):
            fail("site %s: the result leads to %s, which does not list the file" % (where, now[0]))
        check_without_script(browser, base, where + " (site page)", "index.html")


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    dist, writer, served, state = (os.path.abspath(a) for a in sys.argv[1:])
    chromium = shutil.which("chromium") or shutil.which("chromium-browser") or shutil.which("google-chrome")
    if not chromium:
        print("Chromium is needed for this check (.ci/setup installs it)")
        return SKIP
    with open(state) as f:
        port = int(f.read().split()[1])
    site = os.path.join(served, "own-pages")
    if not make_site(site, writer, os.path.join(dist, "kkdata")):
        return 1
    browser = Browser(chromium)
    try:
        for where, base in (("file://", "file://" + urllib.parse.quote(site) + "/"),
                            ("http.server", "http://127.0.0.1:%d/own-pages/" % port)):
            shot = os.path.join(served, "search-result.png") if where == "file://" else None
            check_site(browser, base, where, shot)
            check_without_script(browser, base, where)
        check_real_site(browser, dist, served, port)
    finally:
        browser.close()
    failures.extend(check_styles.failures)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
