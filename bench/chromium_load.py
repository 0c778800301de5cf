#!/usr/bin/env python3
"""Loads a 100,000-row listing in every bundled HTML style in headless Chromium
and prints, per style, the time to the page's load event, the time until the
page answers a script call after it (work a style defers past the load event
shows there) and the peak memory of the browser (the proportional set size of
all its processes, and of its renderers alone, sampled every 50 ms from the
start of the navigation to one second after the load event), and the page's
size in bytes an entry. A blank page comes first, for what the browser takes
by itself.

The tree: 100 folders of 1,000 files each (names with blanks, several
extensions), listed recursively into one file, folders shown, with the summary.
Chromium is driven through its DevTools protocol on a pipe (no network port).
Needs the built program (cmake --build build) and Debian's chromium.

Usage: bench/chromium_load.py [--trace] [dist folder, default build/dist] [rows, default 100000] [styles, default
download,tree,search,treemap,gallery]
--trace: records Chromium's own trace of each load and prints, under each style, the CPU time of the page's main
thread until the load event and the events that took most of it by themselves (parsing, script, layout, canvas),
which says where the time goes even when a busy machine stretches the wall-clock times.
Goal: each style <= 3 s to its load event and <= 300 MB; the map of sizes (treemap) <= 1 s.
The map of sizes reads its rows and draws after the page's first paint: its "answers" column is when the map
is drawn.
"""

import collections
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

# The program itself: Debian's launcher script reads files that may take
# descriptors 3 and 4 for themselves.
CHROMIUM = "/usr/lib/chromium/chromium" if os.path.exists("/usr/lib/chromium/chromium") else "chromium"
STYLES = ["download", "tree", "search", "treemap", "gallery"]
EXTENSIONS = [".txt", ".jpg", ".pdf", ".tar.gz", ".c", ".mp3", ".html", ""]


def make_tree(top, rows):
    folders = max(1, rows // 1000)
    per_folder = rows // folders
    for d in range(folders):
        folder = os.path.join(top, "folder %04d" % d)
        os.makedirs(folder)
        for i in range(per_folder - 1):  # the folder's own row counts too
            name = "file %05d%s" % (i, EXTENSIONS[i % len(EXTENSIONS)])
            with open(os.path.join(folder, name), "wb") as f:
                f.write(b"x" * (i % 3000))


def process_tree_pss_kb(root_pid):
    """The summed proportional set size of root_pid and its descendants, and
    that of its renderers (the processes that hold the pages) alone."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(ppid, []).append(int(entry))
    total, renderers, todo = 0, 0, [root_pid]
    while todo:
        pid = todo.pop()
        todo.extend(children.get(pid, []))
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                renderer = b"--type=renderer" in f.read()
            with open("/proc/%d/smaps_rollup" % pid) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
                        if renderer:
                            renderers += int(line.split()[1])
                        break
        except OSError:
            pass
    return total, renderers


class Browser:
    def __init__(self, profile):
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        # Chromium reads the protocol from descriptor 3 and writes it to 4.
        redirect = 'exec "$0" "$@" 3<&%d 4>&%d' % (to_browser_r, from_browser_w)
        self.proc = subprocess.Popen(
            ["/bin/bash", "-c", redirect, CHROMIUM, "--headless=new", "--no-sandbox", "--disable-gpu",
             "--no-first-run", "--disable-extensions", "--remote-debugging-pipe",
             "--user-data-dir=" + profile, "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            pass_fds=(to_browser_r, from_browser_w))
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []

    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        return self.next_id

    def receive(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError("chromium closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=None):
        wanted = self.send(method, params, session)
        while True:
            message = self.receive()
            if message.get("id") == wanted:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self.events.append(message)

    def wait_for(self, method):
        for i, message in enumerate(self.events):
            if message.get("method") == method:
                del self.events[i]
                return message
        while True:
            message = self.receive()
            if message.get("method") == method:
                return message
            self.events.append(message)

    def close(self):
        try:
            self.send("Browser.close")
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()
            self.proc.wait()


def main_thread_summary(events):
    """The CPU time of the page's main thread (the one that spent most on parsing) until the load event, in ms, and the
    events that took most of it by themselves (their own time less that of the events inside them)."""
    parsing = collections.Counter()
    for e in events:
        if e.get("name") == "ParseHTML":
            parsing[(e["pid"], e["tid"])] += e.get("tdur", 0)
    if not parsing:
        return 0.0, []
    main = parsing.most_common(1)[0][0]
    mine = [e for e in events if (e["pid"], e["tid"]) == main]
    load = min([e["ts"] for e in mine if e.get("name") == "MarkLoad"] or [float("inf")])
    slices = sorted((e for e in mine if e.get("ph") == "X" and "tdur" in e and e["ts"] <= load),
                    key=lambda e: (e["ts"], -e.get("dur", 0)))
    total, own, open_slices = 0, collections.Counter(), []
    for e in slices:
        while open_slices and open_slices[-1][0] <= e["ts"]:
            open_slices.pop()
        if open_slices:
            own[open_slices[-1][1]] -= e["tdur"]
        else:
            total += e["tdur"]
        own[e["name"]] += e["tdur"]
        open_slices.append((e["ts"] + e.get("dur", 0), e["name"]))
    return total / 1000.0, [(name, t / 1000.0) for name, t in own.most_common(6)]


def trace_events(browser):
    """Ends the trace and gathers its events."""
    browser.call("Tracing.end")
    events = []
    while True:
        pending = [m for m in browser.events if m.get("method", "").startswith("Tracing.")]
        message = pending[0] if pending else browser.receive()
        if pending:
            browser.events.remove(message)
        if message.get("method") == "Tracing.dataCollected":
            events.extend(message["params"]["value"])
        elif message.get("method") == "Tracing.tracingComplete":
            return events
        elif not pending:
            browser.events.append(message)


def measure(page, trace=False):
    with tempfile.TemporaryDirectory() as profile:
        browser = Browser(profile)
        try:
            target = browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
            session = browser.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
            browser.call("Page.enable", session=session)
            peak = [0, 0]
            sampling = [True]

            def sample():
                while sampling[0]:
                    total, renderers = process_tree_pss_kb(browser.proc.pid)
                    peak[0] = max(peak[0], total)
                    peak[1] = max(peak[1], renderers)
                    time.sleep(0.05)

            sampler = threading.Thread(target=sample)
            if trace:
                browser.call("Tracing.start", {"categories": "devtools.timeline,blink,loading,v8",
                                               "transferMode": "ReportEvents"})
            sampler.start()
            start = time.monotonic()
            browser.call("Page.navigate", {"url": "file://" + page}, session=session)
            browser.wait_for("Page.loadEventFired")
            loaded = time.monotonic() - start
            browser.call("Runtime.evaluate", {"expression": "1"}, session=session)
            answered = time.monotonic() - start
            timing = browser.call(
                "Runtime.evaluate",
                {"expression": "performance.timing.loadEventStart - performance.timing.navigationStart",
                 "returnByValue": True}, session=session)["result"]["value"]
            time.sleep(1)
            sampling[0] = False
            sampler.join()
            figures = (loaded, timing / 1000.0, answered, peak[0] / 1024.0, peak[1] / 1024.0)
            return figures + (main_thread_summary(trace_events(browser)),) if trace else figures
        finally:
            browser.close()


def show(name, rows, figures, bytes_an_entry="-"):
    print("%-10s %8s %9.2f %9.2f %9.2f %12.0f %12.0f %12s" % ((name, rows) + figures[:5] + (bytes_an_entry,)),
          flush=True)
    if len(figures) > 5:
        cpu, events = figures[5]
        print("           main thread until load: %.0f ms CPU; by itself: %s" %
              (cpu, ", ".join("%s %.0f" % event for event in events)), flush=True)


def main():
    trace = "--trace" in sys.argv
    if trace:
        sys.argv.remove("--trace")
    if len(sys.argv) == 2 and sys.argv[1].endswith(".html"):  # one page made elsewhere
        show("page", "-", measure(os.path.abspath(sys.argv[1]), trace))
        return
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    dist = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "dist"))
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    styles = sys.argv[3].split(",") if len(sys.argv) > 3 else STYLES
    program = os.path.join(dist, "kbrv20")
    if not os.access(program, os.X_OK):
        sys.exit("missing: %s (build first)" % program)
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "big tree")
        make_tree(source, rows)
        # The machine's load, for reading the times: they grow with it.
        print("load average before: %.2f %.2f %.2f" % os.getloadavg())
        print("%-10s %8s %9s %9s %9s %12s %12s %12s" % ("style", "rows", "load s", "page s", "answers",
                                                      "browser MB", "renderer MB", "bytes/entry"))
        blank = os.path.join(work, "blank.html")
        with open(blank, "w") as f:
            f.write("<!DOCTYPE html><title>blank</title>")
        show("(blank)", 0, measure(blank, trace))
        for style in styles:
            page = os.path.join(work, style + ".html")
            subprocess.run([program, "-q", "-r", "--one-file", "-s", style, "--sort=name",
                            "--set=show_folders=1", "--set=show_summary=1", "--set=image_dir=images",
                            "--date-format=%Y-%m-%d %H:%M", "-o", page, source],
                           cwd=dist, check=True)
            show(style, rows, measure(page, trace), "%.1f" % (os.path.getsize(page) / rows))
        print("load average after: %.2f %.2f %.2f" % os.getloadavg())


if __name__ == "__main__":
    main()
