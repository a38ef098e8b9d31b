#!/usr/bin/env python3
"""The stand-in federation web server of the tests: HTTP/1.0 on 127.0.0.1.

Usage:
  fake_web.py --root DIR --workdir DIR [--port N] [--proxy-user U --proxy-password P]
              [--upload-password P] [--meeting-code C] [--fault NAME[:PATH]] ...

Prints the port it listens on as the first line of its standard output.

GET serves the file root/PATH (404 with a small page when it is missing). A request whose target
is an absolute address ("http://host[:port]/path", any case) is a request to the proxy: with
--proxy-user given, it must carry "Proxy-Authorization: Basic" with user:password, else the reply
is 407. A request with an absolute target is answered from the same folder.

POST stores the body in workdir/upload-N.bin and answers with a page holding one marker:
"<!-- PUBDONE -->", "l<!-- BADPASS -->" (PWD differs from --upload-password), "<!-- BADCODE -->"
(CODE differs from --meeting-code) or "<!-- INVALID -->" (no "userfile" part or an empty one).
The file workdir/post_reply.txt, when present, is sent instead as the whole reply.

Every request is kept, byte for byte as received, in workdir/req-NNNN.bin; workdir/transcript.txt
lists those names in order, one a line, written once the request was read whole.

Fault switches (each for every GET, or for one path with NAME:PATH):
  no-length     no Content-Length header
  short-body    Content-Length one more than the bytes sent
  long-body     Content-Length one less than the bytes sent
  zero-length   Content-Length 0 with the body sent after it
  404, 500      that status with a page as body
  split-header  the header block sent in pieces, its end and the body's start in one write
  no-terminator the header lines without the empty line, then close
  stall         half the body, then nothing for 60 seconds
  drop          half the body, then the connection closed
  big-reply     (POST) a reply page of 1.5 MiB with PUBDONE at its very end
"""

import argparse
import base64
import os
import re
import socket
import socketserver
import sys
import threading
import time

ARGS = None
COUNTER_LOCK = threading.Lock()
COUNTER = [0]


def fault_for(path):
    found = set()
    for f in ARGS.fault or []:
        name, _, where = f.partition(":")
        if not where or where == path:
            found.add(name)
    return found


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return data, None, None
        data += chunk
        if len(data) > 1 << 20:
            return data, None, None
    head, _, rest = data.partition(b"\r\n\r\n")
    lines = head.split(b"\r\n")
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(b":")
        headers[name.strip().lower().decode("latin-1")] = value.strip().decode("latin-1")
    length = int(headers.get("content-length", "0") or "0")
    while len(rest) < length:
        chunk = conn.recv(65536)
        if not chunk:
            break
        rest += chunk
        data += chunk
    return data, lines[0].decode("latin-1"), headers


def record(raw):
    with COUNTER_LOCK:
        COUNTER[0] += 1
        name = "req-%04d.bin" % COUNTER[0]
        with open(os.path.join(ARGS.workdir, name), "wb") as f:
            f.write(raw)
        with open(os.path.join(ARGS.workdir, "transcript.txt"), "a") as f:
            f.write(name + "\n")
        return COUNTER[0]


def send_page(conn, status, text, body):
    page = b"HTTP/1.0 %d %s\r\nContent-Type: text/html\r\nContent-Length: %d\r\n\r\n" % (
        status, text.encode(), len(body))
    conn.sendall(page + body)


def multipart_fields(headers, body):
    m = re.search(r"boundary=(\S+)", headers.get("content-type", ""))
    fields = {}
    if not m:
        return fields
    boundary = b"--" + m.group(1).encode("latin-1")
    for part in body.split(boundary)[1:]:
        if part.startswith(b"--"):
            break
        head, _, value = part.partition(b"\r\n\r\n")
        n = re.search(rb'name="([^"]*)"', head)
        if n:
            if value.endswith(b"\r\n"):
                value = value[:-2]
            fields[n.group(1).decode("latin-1")] = value
    return fields


def handle_post(conn, headers, raw, number):
    body = raw.partition(b"\r\n\r\n")[2]
    with open(os.path.join(ARGS.workdir, "upload-%d.bin" % number), "wb") as f:
        f.write(body)
    custom = os.path.join(ARGS.workdir, "post_reply.txt")
    if os.path.exists(custom):
        with open(custom, "rb") as f:
            conn.sendall(f.read())
        return
    fields = multipart_fields(headers, body)
    if "big-reply" in fault_for(""):
        page = b"x" * (1536 * 1024) + b"<!-- PUBDONE -->"
        conn.sendall(b"HTTP/1.0 200 OK\r\n\r\n" + page)
        return
    if not fields.get("userfile"):
        marker = b"<!-- INVALID -->"
    elif ARGS.upload_password is not None and \
            fields.get("PWD", b"") != ARGS.upload_password.encode("latin-1"):
        marker = b"l<!-- BADPASS -->"
    elif ARGS.meeting_code is not None and \
            fields.get("CODE", b"") != ARGS.meeting_code.encode("latin-1"):
        marker = b"<!-- BADCODE -->"
    else:
        marker = b"<!-- PUBDONE -->"
    send_page(conn, 200, "OK", b"<html><body>Upload\n" + marker + b"\n</body></html>")


def serve_file(conn, path):
    faults = fault_for(path)
    if "404" in faults or "500" in faults:
        status = 404 if "404" in faults else 500
        send_page(conn, status, "Not Found" if status == 404 else "Internal Server Error",
                  b"<html><body>Errore %d</body></html>" % status)
        return
    full = os.path.realpath(os.path.join(ARGS.root, path.lstrip("/")))
    root = os.path.realpath(ARGS.root)
    if not full.startswith(root + os.sep) or not os.path.isfile(full):
        send_page(conn, 404, "Not Found", b"<html><body>Not found</body></html>")
        return
    size = os.path.getsize(full)
    head = b"HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n"
    if "no-terminator" in faults:
        conn.sendall(head + b"Content-Length: %d\r\n" % size)
        return
    if "no-length" not in faults:
        length = size
        if "short-body" in faults:
            length = size + 1
        elif "long-body" in faults:
            length = size - 1
        elif "zero-length" in faults:
            length = 0
        head += b"Content-Length: %d\r\n" % length
    head += b"\r\n"
    with open(full, "rb") as f:
        if "split-header" in faults:
            first = f.read(min(size, 100))
            for piece in (head[:7], head[7:-3], head[-3:-1]):
                conn.sendall(piece)
                time.sleep(0.05)
            conn.sendall(head[-1:] + first)
        if "stall" in faults or "drop" in faults:
            conn.sendall(head + f.read(size // 2))
            if "stall" in faults:
                time.sleep(60)
            return
        if "split-header" not in faults:
            conn.sendall(head)
        while True:
            chunk = f.read(65536)
            if not chunk:
                break
            conn.sendall(chunk)


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        conn = self.request
        conn.settimeout(30)
        try:
            raw, line, headers = read_request(conn)
            if line is None:
                record(raw)
                return
            number = record(raw)
            parts = line.split(" ")
            method, target = parts[0], parts[1] if len(parts) > 1 else "/"
            m = re.match(r"(?i)https?://[^/]*(/.*)?$", target)
            if m:
                if ARGS.proxy_user:
                    want = base64.b64encode(("%s:%s" % (ARGS.proxy_user, ARGS.proxy_password))
                                            .encode("latin-1")).decode()
                    if headers.get("proxy-authorization", "") != "Basic " + want:
                        send_page(conn, 407, "Proxy Authentication Required",
                                  b"<html><body>Proxy authentication required</body></html>")
                        return
                target = m.group(1) or "/"
            path = target.split("?", 1)[0]
            if method == "POST":
                handle_post(conn, headers, raw, number)
            elif method == "GET":
                serve_file(conn, path)
            else:
                send_page(conn, 501, "Not Implemented", b"")
        except (OSError, ValueError):
            pass
        finally:
            try:
                conn.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    global ARGS
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--workdir", required=True)
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--proxy-user")
    p.add_argument("--proxy-password", default="")
    p.add_argument("--upload-password")
    p.add_argument("--meeting-code")
    p.add_argument("--fault", action="append")
    ARGS = p.parse_args()
    server = Server(("127.0.0.1", ARGS.port), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
