#!/usr/bin/env python3
"""Starts or stops the loopback servers of the remote-source tests, all on
127.0.0.1 at free ports: an S3 store (s3rver, from npm beside this script),
the faulty store of faulty_store.py, and nginx serving STATE/www twice, with
Range requests and without.

  servers.py start STATE   writes STATE/ports.json, leaves the servers running
  servers.py stop STATE    stops what start left

Exits 77 (skipped) when s3rver or nginx is not installed."""
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
S3RVER = os.path.join(HERE, "node_modules", "s3rver", "bin", "s3rver.js")
NGINX = shutil.which("nginx") or "/usr/sbin/nginx"

NGINX_CONF = """worker_processes 1;
{user}
pid {state}/nginx.pid;
error_log {state}/nginx-error.log;
events {{ worker_connections 64; }}
http {{
    log_format sent '$server_port $status $body_bytes_sent "$http_range"';
    access_log {state}/nginx-access.log sent;
    client_body_temp_path {state}/nginx-temp;
    server {{ listen 127.0.0.1:{ranged}; root {state}/www; }}
    server {{ listen 127.0.0.1:{whole}; root {state}/www; max_ranges 0; }}
}}
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(port, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return True
        except OSError:
            time.sleep(0.2)
    return False


def spawn(state, name, argv):
    log = open(os.path.join(state, name + ".log"), "wb")
    p = subprocess.Popen(argv, stdout=log, stderr=log, stdin=subprocess.DEVNULL, start_new_session=True)
    return p.pid


def start(state):
    if not (os.path.exists(S3RVER) and shutil.which("node") and os.path.exists(NGINX)):
        print("s3rver (npm, beside this script) or nginx is not installed: .ci/setup installs them")
        return 77
    os.makedirs(os.path.join(state, "www"), exist_ok=True)
    os.makedirs(os.path.join(state, "s3"), exist_ok=True)
    os.makedirs(os.path.join(state, "nginx-temp"), exist_ok=True)
    ports = {"s3": free_port(), "faulty": free_port(), "ranged": free_port(), "whole": free_port()}
    pids = {}
    pids["s3"] = spawn(state, "s3rver", # its continuation tokens use a cipher that OpenSSL 3 keeps
                                         # among the legacy ones
                                         ["node", "--openssl-legacy-provider", S3RVER, "-d", os.path.join(state, "s3"), "-a", "127.0.0.1",
                                         "-p", str(ports["s3"]), "-s"])
    pids["faulty"] = spawn(state, "faulty", [sys.executable, os.path.join(HERE, "faulty_store.py"),
                                             str(ports["faulty"])])
    conf = os.path.join(state, "nginx.conf")
    with open(conf, "w") as f:
        f.write(NGINX_CONF.format(state=state, ranged=ports["ranged"], whole=ports["whole"],
                                  user="user root;" if os.getuid() == 0 else ""))
    pids["nginx"] = spawn(state, "nginx", [NGINX, "-p", state, "-c", conf, "-g", "daemon off;"])
    with open(os.path.join(state, "ports.json"), "w") as f:
        json.dump({"ports": ports, "pids": pids}, f)
    for name, port in ports.items():
        if not wait_for(port):
            print("the %s server did not start; see %s" % (name, state))
            stop(state)
            return 1
    return 0


def stop(state):
    try:
        with open(os.path.join(state, "ports.json")) as f:
            pids = json.load(f)["pids"]
    except OSError:
        return 0
    for pid in pids.values():
        try:
            os.killpg(pid, signal.SIGTERM)
        except OSError:
            pass
    return 0


if __name__ == "__main__":
    action, state = sys.argv[1], os.path.abspath(sys.argv[2])
    sys.exit(start(state) if action == "start" else stop(state))
