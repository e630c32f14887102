#!/usr/bin/env python3
"""A small analytics collector for tests and a developer's desk.

It takes the game's batches (POST, gzip JSON lines, one event a line, under an X-Batch-Id header), counts a
batch id once however often it comes, checks event names by the collector's rules, and can be told to fail,
stall or drop the connection, so the uploader can be tried against a collector that misbehaves.

  tools/collector.py [--host 127.0.0.1] [--port 0] [--out events.jsonl] [--quiet]

The first line it prints is the address to give the game: http://HOST:PORT/batch
  GET  /stats    what it received, as JSON
  POST /control  {"modes": ["fail", "stall", "drop", "refuse", "ok", ...], "default": "ok",
                  "stall_seconds": 2, "fail_status": 503, "retry_after": null}
                 each batch request takes the next mode of the list, then the default
  POST /reset    forget everything received
Every answer allows any origin (CORS), so the browser build's page on another port can post to it.
"""

import argparse
import gzip
import json
import re
import socket
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MAX_NAME = 40
NAME_RULE = re.compile(r"[A-Za-z][A-Za-z0-9_]*")


def refuses(name):
    """Why the collector refuses an event name, or None when it takes it."""
    if not isinstance(name, str) or name == "":
        return "empty"
    why = []
    if len(name.encode("utf-8")) > MAX_NAME:
        why.append("over %d characters" % MAX_NAME)
    if not NAME_RULE.fullmatch(name):
        why.append("characters other than letters, digits and underscores, or not a letter first")
    return "; ".join(why) or None


class State:
    def __init__(self, out=None, quiet=False):
        self.lock = threading.Lock()
        self.out = out
        self.quiet = quiet
        self._clear()

    def reset(self):
        with self.lock:
            self._clear()

    def _clear(self):
        self.requests = []  # every batch request: time, batch id, mode, status
        self.batches = {}  # batch id -> number of events, counted once
        self.events = []  # accepted events, each once
        self.rejected = []  # events whose names break the rules
        self.duplicates = 0  # batch requests whose id had been stored already
        self.dropped_reported = 0
        self.modes = []
        self.default = "ok"
        self.stall_seconds = 2.0
        self.fail_status = 503
        self.retry_after = None
        self.in_flight = 0

    def snapshot(self):
        with self.lock:
            return {
                "requests": list(self.requests),
                "batches": dict(self.batches),
                "events": list(self.events),
                "rejected": list(self.rejected),
                "duplicates": self.duplicates,
                "dropped_reported": self.dropped_reported,
                "in_flight": self.in_flight,
            }


def say(line):
    try:
        print(line, flush=True)
    except OSError:
        pass  # whoever read our address has stopped listening


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    state = None  # set by serve()

    def log_message(self, fmt, *args):
        pass

    def reply(self, status, doc=None, headers=None):
        body = json.dumps(doc if doc is not None else {}).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.cors()
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)

    def cors(self):
        # A page of the game served from another origin posts here: anonymous batches, no credentials.
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Access-Control-Expose-Headers", "Retry-After")

    def do_OPTIONS(self):
        self.send_response(204)
        self.cors()
        self.send_header("Access-Control-Allow-Methods", "POST, GET, OPTIONS")
        self.send_header("Access-Control-Allow-Headers", "Content-Type, Content-Encoding, X-Batch-Id, X-Dropped-Events")
        self.send_header("Access-Control-Max-Age", "600")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def body(self):
        n = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(n) if n else b""

    def do_GET(self):
        if self.path == "/stats":
            self.reply(200, self.state.snapshot())
        else:
            self.reply(404, {"error": "unknown path"})

    def do_POST(self):
        s = self.state
        if self.path == "/control":
            doc = json.loads(self.body() or b"{}")
            with s.lock:
                s.modes = list(doc.get("modes", []))
                s.default = doc.get("default", s.default)
                s.stall_seconds = float(doc.get("stall_seconds", s.stall_seconds))
                s.fail_status = int(doc.get("fail_status", s.fail_status))
                s.retry_after = doc.get("retry_after", s.retry_after)
            self.reply(200, {"ok": True})
            return
        if self.path == "/reset":
            s.reset()
            self.reply(200, {"ok": True})
            return
        if self.path != "/batch":
            self.reply(404, {"error": "unknown path"})
            return
        raw = self.body()
        batch = self.headers.get("X-Batch-Id", "")
        with s.lock:
            mode = s.modes.pop(0) if s.modes else s.default
            s.requests.append({"time": time.monotonic(), "batch": batch, "mode": mode})
            record = s.requests[-1]
        if mode == "drop":
            # The request was read; the answer never comes.
            record["status"] = None
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return
        if mode == "fail":
            record["status"] = s.fail_status
            headers = {"Retry-After": str(s.retry_after)} if s.retry_after is not None else {}
            self.reply(s.fail_status, {"error": "told to fail"}, headers)
            return
        if mode == "refuse":
            record["status"] = 400
            self.reply(400, {"error": "told to refuse"})
            return
        try:
            if self.headers.get("Content-Encoding", "") != "gzip":
                raise ValueError("body is not gzip")
            lines = gzip.decompress(raw).decode("utf-8").splitlines()
            events = [json.loads(line) for line in lines if line]
            if not batch:
                raise ValueError("no X-Batch-Id")
        except (ValueError, OSError, EOFError) as e:
            record["status"] = 400
            self.reply(400, {"error": str(e)})
            return
        rejected = []
        with s.lock:
            duplicate = batch in s.batches
            if duplicate:
                s.duplicates += 1
            else:
                s.batches[batch] = len(events)
                s.dropped_reported += int(self.headers.get("X-Dropped-Events") or 0)
                for e in events:
                    why = refuses(e.get("name"))
                    if why:
                        rejected.append({"name": e.get("name"), "reason": why})
                        s.rejected.append({"name": e.get("name"), "reason": why, "id": e.get("id")})
                    else:
                        s.events.append(e)
                if s.out:
                    with open(s.out, "a", encoding="utf-8") as f:
                        for e in events:
                            f.write(json.dumps(e) + "\n")
            s.in_flight += mode == "stall"
        if not s.quiet:
            say("batch %s: %d events%s" % (batch, len(events), " (again)" if duplicate else ""))
        if mode == "stall":
            # Stored already, answered late: a client that gave up will send the same batch again.
            time.sleep(s.stall_seconds)
            with s.lock:
                s.in_flight -= 1
        record["status"] = 200
        try:
            self.reply(200, {"accepted": len(events) - len(rejected), "duplicate": duplicate, "rejected": rejected})
        except OSError:
            pass


def serve(host, port, out=None, quiet=False):
    state = State(out, quiet)
    handler = type("BoundHandler", (Handler,), {"state": state})
    server = ThreadingHTTPServer((host, port), handler)
    server.daemon_threads = True
    return server, state


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--out", help="append every event received to this JSON lines file")
    p.add_argument("--quiet", action="store_true")
    a = p.parse_args()
    server, _ = serve(a.host, a.port, a.out, a.quiet)
    print("http://%s:%d/batch" % (a.host, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    sys.exit(0)


if __name__ == "__main__":
    main()
