#!/usr/bin/env python3
"""The site's search at many names: writes an index of N made-up names (two words and a number, in folders of
1,000) with site_search_writer, prints the writer's time and peak memory, the number of shards and the largest,
then opens a page two folders down in headless Chromium, from file:// and from Python's web server on 127.0.0.1,
and times searches typed into its box (a fresh page each time, so the manifest and the shard are loaded anew):
a whole name present once, the start of such a name, and a start that thousands of names share. A search's time
runs from the input event to the results shown; it includes the box's 120 ms typing pause.

Usage: bench/site_search_bench.py WRITER DATA_FOLDER [N, default 10000000] [work folder, default a temporary one]
  WRITER is build/tests/site_search_writer, DATA_FOLDER build/dist/kkdata. A work folder given is kept, and an
  index of N names already in it is searched again without writing it anew.
Goal: a name present once answers in <= 1 s, its shard's loading included; no shard over 1 MB; the writer's peak
memory <= 128 MB.
"""
import os, re, shutil, subprocess, sys, tempfile, time, urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "dist"))
from check_styles import Browser  # noqa: E402

WORDS = ["annual", "report", "photo", "holiday", "draft", "final", "invoice", "scan", "budget", "notes", "summer",
         "winter", "backup", "music", "video", "letter", "project", "plan", "meeting", "minutes", "contract",
         "thesis", "chapter", "figure", "table", "data", "export", "import", "build", "release", "source", "test"]
EXTENSIONS = ["txt", "jpg", "pdf", "png", "docx", "mp3", "csv", "tar.gz"]


def made_up_name(i):
    """The writer's made-up name of entry i."""
    h = (i * 0x9e3779b97f4a7c15) & (2 ** 64 - 1)
    h ^= h >> 29
    return "%s %s %d.%s" % (WORDS[h % 32], WORDS[(h >> 5) % 32], i, EXTENSIONS[(h >> 10) % 8])


SEARCH_JS = """(async () => {
  const box = document.getElementById('site-search'), q = document.getElementById('site-search-q');
  const start = performance.now();
  q.value = %s; q.dispatchEvent(new Event('input'));
  while (box.getAttribute('data-state') !== 'done' && box.getAttribute('data-state') !== 'failed')
    await new Promise(r => setTimeout(r, 2));
  return {ms: performance.now() - start, found: document.querySelectorAll('#site-search-results li').length,
          status: document.getElementById('site-search-status').textContent, shards: box.getAttribute('data-looked')};
})()"""


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    writer, data = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    n = int(sys.argv[3]) if len(sys.argv) > 3 else 10000000
    work = sys.argv[4] if len(sys.argv) > 4 else tempfile.mkdtemp(prefix="brevano-search-bench-")
    site = os.path.join(work, "site")
    os.makedirs(site, exist_ok=True)
    manifest = os.path.join(site, "search", "manifest.js")
    written = os.path.exists(manifest) and ('"entries":%d,' % n) in open(manifest).read()
    if written:
        print("writer: the index of %d names in %s is searched again" % (n, site))
    else:
        done = subprocess.run(["/usr/bin/time", "-f", "peak %M KB, %e s wall, %U s user, %S s system", writer, site,
                               data, "--made-up", str(n)], capture_output=True, text=True)
        if done.returncode != 0:
            print("the writer failed:", done.stdout, done.stderr)
            return 1
        print("writer:", done.stdout.strip(), "|", done.stderr.strip().splitlines()[-1])
    sizes = [os.path.getsize(os.path.join(site, "search", f)) for f in os.listdir(os.path.join(site, "search"))
             if re.match(r"s\d+\.js$", f)]
    total = sum(sizes)
    print("shards: %d, largest %d bytes, all %.1f MB; manifest %d bytes" % (
        len(sizes), max(sizes), total / 1e6, os.path.getsize(os.path.join(site, "search", "manifest.js"))))
    page = os.path.join(site, "d", "00", "page.html")
    os.makedirs(os.path.dirname(page), exist_ok=True)
    markup = subprocess.run([writer, "--markup", "../../"], capture_output=True, text=True, check=True).stdout
    with open(page, "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><link rel="icon" href="data:,">'
                '<title>page</title></head><body><main>%s<h1>page</h1></main></body></html>\n' % markup)
    server = subprocess.Popen([sys.executable, "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
                               site], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    words = server.stdout.readline().split()
    port = int(words[words.index("port") + 1])
    once = made_up_name(n * 3 // 4 + 17)
    queries = [("a whole name present once", once), ("the start of a name present once", once[:len(once) // 2 + 3]),
               ("a start thousands share", once.split()[0] + " " + once.split()[1][:2])]
    browser = Browser(shutil.which("chromium"))
    try:
        for where, url in (("file://", "file://" + urllib.parse.quote(page)),
                           ("http.server", "http://127.0.0.1:%d/d/00/page.html" % port)):
            for what, text in queries:
                times = []
                for _ in range(3):
                    browser.load(url, settle=0.2)
                    r = browser.evaluate(SEARCH_JS % repr(text).replace("'", '"'))
                    times.append(r["ms"])
                print("%-11s %-34s %-40r %7.0f ms (median of 3; %d shown, %s shard(s) read: %s)" % (
                    where, what, text, sorted(times)[1], r["found"], r["shards"], r["status"]))
    finally:
        browser.close()
        server.terminate()
        server.wait()
        if len(sys.argv) <= 4:
            shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
