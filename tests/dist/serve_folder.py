#!/usr/bin/env python3
"""Starts or stops Python's static web server over a folder, bound to 127.0.0.1 alone, for the browser checks.

Usage: serve_folder.py start FOLDER STATE_FILE   (starts the server on a free port; STATE_FILE gets "pid port")
       serve_folder.py stop STATE_FILE           (stops the server that start left there)
"""
import os, signal, subprocess, sys, time


def start(folder, state):
    os.makedirs(folder, exist_ok=True)
    log = open(state + ".log", "w")
    server = subprocess.Popen([sys.executable, "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                               "--directory", folder], stdout=subprocess.PIPE, stderr=log, text=True,
                              start_new_session=True)
    line = server.stdout.readline()  # "Serving HTTP on 127.0.0.1 port N (http://127.0.0.1:N/) ..."
    words = line.split()
    if "port" not in words:
        server.kill()
        print("the server did not start:", line)
        return 1
    port = int(words[words.index("port") + 1])
    with open(state, "w") as f:
        f.write("%d %d\n" % (server.pid, port))
    print("serving %s on 127.0.0.1 port %d (process %d)" % (folder, port, server.pid))
    return 0


def stop(state):
    try:
        with open(state) as f:
            pid = int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        print("no server was started")
        return 0
    try:
        os.kill(pid, signal.SIGTERM)
        for _ in range(50):
            os.kill(pid, 0)
            time.sleep(0.1)
    except ProcessLookupError:
        pass
    os.remove(state)
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "start":
        sys.exit(start(sys.argv[2], sys.argv[3]))
    if len(sys.argv) == 3 and sys.argv[1] == "stop":
        sys.exit(stop(sys.argv[2]))
    print(__doc__)
    sys.exit(2)
