#!/usr/bin/env python3
"""The remote sources end to end, against the loopback servers that
servers.py started: an s3:// listing cross-checked with rclone, the store's
failures, and a zip on a web server read by range.

Usage: check_remote_sources.py PROGRAM STATE (s3|faults|zip) [RUNNER...]

RUNNER, when given, starts the program (Wine's script and its prefix for
the Windows build, which sees this machine's paths on its drive Z:)."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.error
import urllib.parse
import urllib.request
import zipfile

PROGRAM, STATE, PART, RUNNER = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
try:
    with open(os.path.join(STATE, "ports.json")) as f:
        PORTS = json.load(f)["ports"]
except OSError:
    print("the servers did not start (skipped)")
    sys.exit(77)
# a secret that must never show anywhere
SECRET = "Zq9-never-shown-7Xk"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what)


def program_path(path):
    """A path of this machine as the program sees it."""
    return "Z:" + path if RUNNER else path


def clean_env(**more):
    env = {k: v for k, v in os.environ.items() if not k.startswith("AWS_")}
    env.update(HOME=tempfile.mkdtemp(prefix="home-", dir=STATE), AWS_ACCESS_KEY_ID="S3RVER",
               AWS_SECRET_ACCESS_KEY=SECRET, AWS_SESSION_TOKEN=SECRET + "-token", AWS_REGION="eu-west-1")
    env.update(more)
    return env


def run_listing(source, env, *options):
    """The JSON listing of source (None when the run failed), the status and
    what the program printed."""
    out_dir = tempfile.mkdtemp(prefix="out-", dir=STATE)
    out = os.path.join(out_dir, "listing.json")
    r = subprocess.run([*RUNNER, PROGRAM, source, "-s", "json", "-o", program_path(out), "--utc", *options], env=env,
                       capture_output=True, text=True, errors="replace", timeout=120)
    printed = r.stdout + r.stderr
    check(SECRET not in printed, "no secret in what the program printed for " + source)
    if r.returncode != 0:
        check(os.listdir(out_dir) == [], "nothing written for the failed " + source + ": " + str(os.listdir(out_dir)))
        return None, r.returncode, printed
    with open(out, encoding="utf-8") as f:
        text = f.read()
    check(SECRET not in text, "no secret in the listing of " + source)
    return json.loads(text), r.returncode, printed


def files_of(listing):
    """path below the source -> (size, ISO time) of each file."""
    found = {}
    for e in listing["entries"]:
        if not e["folder"]:
            found[e["path"]] = (e["size"], e["time"])
    return found


def put(port, path, body=b""):
    req = urllib.request.Request("http://127.0.0.1:%d/%s" % (port, urllib.parse.quote(path)), data=body,
                                 method="PUT", headers={"x-amz-content-sha256": "UNSIGNED-PAYLOAD"})
    urllib.request.urlopen(req).read()


def check_s3():
    port = PORTS["s3"]
    try:
        put(port, "listed")
    except urllib.error.HTTPError as e:  # made by an earlier run on these servers
        check(e.code == 409, "the bucket is made")
    keys = {"top.txt": 5, "docs/readme.md": 120, "docs/deep/a b.txt": 0, "docs/deep/ünï €.txt": 33,
            "docs/deep/semi;colon&amp.txt": 7, "xx/yy/zz/w.bin": 4096,
            # s3rver reports no folder that holds only folders: every one holds a file
            "xx/yy/mid.bin": 2, "xx/top.bin": 1, "pre/inside.txt": 9}
    for key, size in keys.items():
        put(port, "listed/" + key, b"k" * size)
    for n in range(1200):  # more than a page in one folder
        put(port, "listed/many/f%04d.txt" % n, b"m" * (n % 7))
    endpoint = "http://127.0.0.1:%d" % port
    env = clean_env()
    listing, status, printed = run_listing("s3://listed", env, "--endpoint", endpoint, "--connections", "4")
    check(status == 0 and listing is not None, "s3:// lists: " + printed)
    if listing is None:
        return
    ours = files_of(listing)
    # rclone over the same store, its config only in the environment
    rclone_env = {k: v for k, v in env.items() if k != "AWS_CA_BUNDLE"}
    rclone_env.update(RCLONE_CONFIG=os.path.join(STATE, "no-rclone.conf"), RCLONE_CONFIG_LOOP_TYPE="s3",
                      RCLONE_CONFIG_LOOP_PROVIDER="Other", RCLONE_CONFIG_LOOP_ENDPOINT=endpoint,
                      RCLONE_CONFIG_LOOP_ACCESS_KEY_ID="S3RVER", RCLONE_CONFIG_LOOP_SECRET_ACCESS_KEY="S3RVER",
                      RCLONE_CONFIG_LOOP_FORCE_PATH_STYLE="true")
    r = subprocess.run(["rclone", "lsjson", "-R", "--files-only", "--use-server-modtime", "loop:listed"],
                       env=rclone_env, capture_output=True, text=True, timeout=120)
    check(r.returncode == 0, "rclone lists: " + r.stderr)
    theirs = {e["Path"]: (e["Size"], e["ModTime"][:19]) for e in json.loads(r.stdout or "[]")}
    ours_cut = {p: (s, t[:19]) for p, (s, t) in ours.items()}
    check(set(ours_cut) == set(theirs), "the same keys as rclone: only ours %s, only rclone's %s" % (
        sorted(set(ours_cut) - set(theirs))[:5], sorted(set(theirs) - set(ours_cut))[:5]))
    differ = [p for p in theirs if p in ours_cut and ours_cut[p] != theirs[p]]
    check(not differ, "sizes and dates as rclone's: %s" % [(p, ours_cut[p], theirs[p]) for p in differ[:3]])
    check(len(ours) == len(keys) + 1200, "every key: %d" % len(ours))
    # a prefix lists what is below it, paths relative to it; links lead to the objects
    listing, status, printed = run_listing("s3://listed/docs", env, "--endpoint", endpoint)
    check(listing is not None and set(files_of(listing)) == {"readme.md", "deep/a b.txt", "deep/ünï €.txt",
                                                             "deep/semi;colon&amp.txt"},
          "a prefix lists its keys: " + printed)
    # credentials from a profile's files, endpoint from the environment
    home = tempfile.mkdtemp(prefix="home-", dir=STATE)
    os.makedirs(os.path.join(home, ".aws"))
    with open(os.path.join(home, ".aws", "credentials"), "w") as f:
        f.write("[other]\naws_access_key_id = S3RVER\naws_secret_access_key = %s\n" % SECRET)
    with open(os.path.join(home, ".aws", "config"), "w") as f:
        f.write("[profile other]\nregion = eu-central-1\n")
    env = {k: v for k, v in os.environ.items() if not k.startswith("AWS_")}
    env.update(HOME=home, AWS_PROFILE="other", AWS_ENDPOINT_URL=endpoint)
    if RUNNER:  # Wine's script gives the program a HOME of its own
        env.update(AWS_SHARED_CREDENTIALS_FILE=program_path(os.path.join(home, ".aws", "credentials")),
                   AWS_CONFIG_FILE=program_path(os.path.join(home, ".aws", "config")))
    settings = os.path.join(STATE, "saved-settings.txt")
    listing, status, printed = run_listing("s3://listed/pre", env, "--save-settings", program_path(settings))
    check(listing is not None and set(files_of(listing)) == {"inside.txt"}, "a profile's credentials: " + printed)
    with open(settings, encoding="utf-8", errors="replace") as f:
        check(SECRET not in f.read(), "no secret in a saved settings file")


FAULTS = [
    # bucket, what the message must say
    ("forbidden", "HTTP 403 AccessDenied"),
    ("missing", "no such bucket"),
    ("busy", "503 SlowDown"),
    ("cut", "malformed or cut-short XML"),
    ("notxml", "no object listing"),
    ("endless", "do not advance"),
    ("sametoken", "continuation token again"),
    ("notoken", "no continuation token"),
    ("dropped", "connection failed"),
]


def check_faults():
    endpoint = "http://127.0.0.1:%d" % PORTS["faulty"]
    env = clean_env()
    for bucket, cause in FAULTS:
        listing, status, printed = run_listing("s3://" + bucket, env, "--endpoint", endpoint)
        check(listing is None and status != 0, bucket + ": fails")
        check(cause in printed and "'s3://" + bucket + "'" in printed,
              bucket + ": names the source and '" + cause + "': " + printed.strip())
    listing, status, printed = run_listing("s3://flaky", env, "--endpoint", endpoint)
    check(listing is not None and set(files_of(listing)) == {"one.txt"}, "retries reach the answer: " + printed)
    listing, status, printed = run_listing("s3://paged", env, "--endpoint", endpoint)
    check(listing is not None and set(files_of(listing)) == {"p1.txt", "p2.txt", "p3.txt"},
          "continuation tokens: " + printed)
    # --hidden: ".." starts with a dot
    listing, status, printed = run_listing("s3://odd", env, "--endpoint", endpoint, "--hidden")
    check(listing is not None, "odd keys list: " + printed)
    if listing:
        names = sorted(files_of(listing))
        check(names == sorted(["../../etc/passwd", "abs", "back\\slash", "tab\tand\nnewline", "amp&lt;>\"'",
                               "sp ace", "dir/../x"]), "odd keys are names, never paths: %s" % names)
    # nothing was written outside the output folder by those names
    check(not os.path.exists(os.path.join(STATE, "etc")), "no key made a file")
    if not RUNNER:
        check_http_library_missing(endpoint)


def check_http_library_missing(endpoint):
    """The Linux program loads libcurl only for a remote source: one that
    cannot be loaded fails that run alone, naming the file."""
    env = clean_env(BREVANO_HTTP_LIBRARY="no-such-libcurl.so.4")
    archive = "http://127.0.0.1:%d/pack.zip" % PORTS["ranged"]
    for source, options in (("s3://odd", ["--endpoint", endpoint]), (archive, [])):
        listing, status, printed = run_listing(source, env, *options)
        check(listing is None and status == 4 and "no-such-libcurl.so.4" in printed and source in printed,
              "without its HTTP library " + source + " fails with status 4 naming the file: " + printed)
    folder = tempfile.mkdtemp(prefix="local-", dir=STATE)
    open(os.path.join(folder, "here.txt"), "w").close()
    listing, status, printed = run_listing(folder, env)
    check(listing is not None and set(files_of(listing)) == {"here.txt"},
          "a local listing never loads the HTTP library: " + printed)


def check_zip():
    www = os.path.join(STATE, "www")
    names = ["readme.txt", "src/main.c", "src/sub/deep.h", "docs/", "ünï code.txt"]
    path = os.path.join(www, "pack.zip")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for i, n in enumerate(names):
            z.writestr(n, "" if n.endswith("/") else "x" * (1000 * i + 1))
        for n in range(3000):  # a directory larger than the first fetch
            z.writestr("many/entry-%05d.bin" % n, os.urandom(300))
    log = os.path.join(STATE, "nginx-access.log")
    before = os.path.getsize(log) if os.path.exists(log) else 0
    env = clean_env()
    url = "http://127.0.0.1:%d/pack.zip" % PORTS["ranged"]
    listing, status, printed = run_listing(url, env)
    check(listing is not None, "a zip on a web server lists: " + printed)
    if listing:
        expected = {n for n in names if not n.endswith("/")} | {"many/entry-%05d.bin" % n for n in range(3000)}
        check(set(files_of(listing)) == expected, "the zip's entries")
    with zipfile.ZipFile(path) as z:
        directory = z.start_dir
    size = os.path.getsize(path)
    with open(log) as f:
        f.seek(before)
        sent = sum(int(line.split()[2]) for line in f if line.split()[0] == str(PORTS["ranged"]))
    check(0 < sent <= (size - directory) + 128 * 1024,
          "bytes fetched %d <= directory and end %d + 128 KiB" % (sent, size - directory))
    url = "http://127.0.0.1:%d/pack.zip" % PORTS["whole"]
    listing, status, printed = run_listing(url, env)
    check(listing is None and "Range" in printed and url in printed, "no Range: a clear refusal: " + printed)
    listing, status, printed = run_listing("http://127.0.0.1:%d/none.zip" % PORTS["ranged"], env)
    check(listing is None and "HTTP 404" in printed, "a missing archive: " + printed)
    # a tar is read as it comes, from a server with or without Range
    import tarfile
    tgz = os.path.join(www, "pack.tar.gz")
    with tarfile.open(tgz, "w:gz") as t:
        for n in names[:3]:
            t.add(path, arcname=n)
    with open(tgz, "rb") as f:
        whole = f.read()
    with open(os.path.join(www, "cut.tar.gz"), "wb") as f:
        f.write(whole[: len(whole) // 2])
    listing, status, printed = run_listing("http://127.0.0.1:%d/pack.tar.gz" % PORTS["whole"], env)
    check(listing is not None and set(files_of(listing)) == set(names[:3]), "a tar.gz on a web server: " + printed)
    # a site of the remote archive's folders, its file links under the archive's own folder
    site = tempfile.mkdtemp(prefix="site-", dir=STATE)
    url = "http://127.0.0.1:%d/pack.tar.gz" % PORTS["whole"]
    r = subprocess.run([PROGRAM, "-q", "--site", site, url], env=env, capture_output=True, text=True, timeout=120)
    top = os.path.join(site, "index.html")
    pages = [os.path.join(d, f) for d, _, fs in os.walk(os.path.join(site, "d")) for f in fs]
    check(r.returncode == 0 and os.path.exists(top) and len(pages) == 2, "a site of a remote tar.gz: " + r.stderr)
    linked = "".join(open(p, encoding="utf-8").read() for p in pages)
    check('href="http://127.0.0.1:%d/src/main.c"' % PORTS["whole"] in linked, "its file links under the address")
    listing, status, printed = run_listing("http://127.0.0.1:%d/cut.tar.gz" % PORTS["whole"], env)
    check(listing is None and "cut short" in printed, "a tar.gz cut short: " + printed)


{"s3": check_s3, "faults": check_faults, "zip": check_zip}[PART]()
sys.exit(1 if failures else 0)
