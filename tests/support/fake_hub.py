#!/ usr / bin / env python3
"""A stand-in live-score hub for the tests: Python 3 standard library only.

Start:  python3 fake_hub.py --script S.json --transcript T.txt [--workdir DIR] [--salt SALT]
                            [--secret TEXT] [--fault NAME]...
It listens on 127.0.0.1 on a free port, prints that port on its first line of standard output,
and serves one connection after another until it is killed.

What it does, as the program relies on it:
  greeting "QORN 1.8/<id> HELO <name>"  ->  "CHALLENGE:" + base64 of 32 random bytes
                                             ("UNSUP_PROTO" for any other greeting)
  "RESPONSE:" + base64 of HMAC-SHA-256(key = SHA-256(salt + secret), challenge)
                                        ->  "AUTH_OK" (then RC4 both ways) or "AUTH_FAIL"
  the session key is SHA-256(challenge + key + response);
the hub receives with RC4 keyed by SHA - 256(session key + "two") and
    sends with SHA - 256(session key + "one").Files travel as a name line,
    a framed block of the SHA - 1(20 bytes),
    a framed block of the length(8 bytes, little - endian) and 1024 - byte content blocks; a framed block is 'S' 'P',
  the payload length and the CRC-32 of the payload (both big-endian), then the payload.

The script (JSON object; every key optional):
  "secret":   the shared secret text (default "secret-di-prova"; --secret overrides)
  "time":     the number the "TIME" reply carries (file time; default: the hub's clock)
  "time_reply": the whole "TIME" reply line, in place of "200 OK;<time>;"
  "list":     the lines "LISTMAN" answers with, between its "200" line and "."
  "matches":  {"<label>/<sigla>/<number>/<j>": text or [texts]} the lines answered to each
              "REQ: " line of a request block; a request not in the table gets "default_match"
              (default: an empty line); an entry {"stall": true} stops answering there and
              {"close": true} closes the connection there
  "store":    true: the hub keeps the texts of every upload block ("MATCH: " lines, as they are)
              and answers a "REQ: " line with the text it keeps for that match or sub-match
              (its "X0" text, or the "|X<j>" one) before looking into "matches"; so two
              programs share the results through it, as through the real hub
  "download": path of the file "DOWNLOADMAN" sends (default: the last file received)
  "error_report": path of the file sent after an 801 reply to "SYNCMAN"
  "replies":  {"<COMMAND>": "<line>"} the reply to a command line (after its credential lines)
              in place of "200 OK"; for "UPLOADMAN" and "DOWNLOADMAN" a reply that does not
              begin with "2" ends the command there (no file); "SYNCMAN" itself is always
              accepted: its entry is the reply after the meeting's file (the merge's result),
              and an "801 ..." reply is followed by the file "error_report"
  "after_file": {"<COMMAND>": "<line>"} the reply after the file of "UPLOADMAN" or
              "DOWNLOADMAN" ("200 OK"); for "SYNCMAN" the same as its "replies" entry
  "commands": {"<COMMAND>": [steps]} a command's whole script in place of the built-in one;
              steps: {"read": n}, {"read_until": "TEXT"}, {"send": "line"},
              {"recv_file": "name"}, {"send_file": "path"}, {"send_matches": true},
              {"close": true}, {
  "stall" : true}
  "faults":   a list of fault switches (also --fault), each "NAME" or "NAME@COMMAND" to apply it
              only while that command (or "greeting", "response") is handled; each acts once:
    stall             stop answering (the connection stays open)
    unsup_proto       answer the greeting with "UNSUP_PROTO"
    garbage_greeting  answer the greeting with a line that is not a challenge
    short_challenge   a challenge of 16 bytes
    auth_fail         answer "AUTH_FAIL" whatever the response
    auth_ok_blank     answer "AUTH_OK " (with a blank)
    garbage_after_auth_ok  send plain bytes that are no enciphered line after "AUTH_OK"
    no_code           the next reply line without its code ("OK")
    missing_dot       leave out the "." that ends a list or the request answers
    close_mid_line    send half of the next line, then close
    close_mid_block   send half of the next file's first content block, then close
    wrong_marker      the next file's first content block starts "XP"
    bad_crc           the next file's first content block carries a wrong CRC
    oversize_block    the next file announces one byte less than it sends
    digest_mismatch   the next file announces a wrong SHA-1

The transcript (one entry a line, flushed at once, deciphered):
  "C: <line>" a line the program sent, "S: <line>" a line the hub sent,
  "C: [file <name> <size> <ok|bad>]" a file received, "S: [file <path> <size>]" a file sent,
  "#  <note>" connections ("#  connection" ... "#  closed"), faults and errors.
Files received go to the work folder (default: the transcript's folder) under the names of the
steps: "upload.man" (UPLOADMAN), "sync.man" (SYNCMAN).
"""

import argparse
import base64
import hashlib
import hmac
import json
import os
import re
import socket
import struct
import sys
import time
import zlib

DEFAULT_SALT = "Qz4rN8vK"


class Rc4:
    def __init__(self, key):
        s = list(range(256))
        j = 0
        for i in range(256):
            j = (j + s[i] + key[i % len(key)]) & 255
            s[i], s[j] = s[j], s[i]
        self.s, self.i, self.j = s, 0, 0

    def crypt(self, data):
        s, i, j = self.s, self.i, self.j
        out = bytearray(len(data))
        for k in range(len(data)):
            i = (i + 1) & 255
            si = s[i]
            j = (j + si) & 255
            sj = s[j]
            s[i] = sj
            s[j] = si
            out[k] = data[k] ^ s[(si + sj) & 255]
        self.i, self.j = i, j
        return bytes(out)


class Closed(Exception):
    pass


class Hub:
    def __init__(self, args, script):
        self.script = script
        self.salt = args.salt.encode("latin-1")
        secret = args.secret if args.secret is not None else script.get("secret", "secret-di-prova")
        self.key = hashlib.sha256(self.salt + secret.encode("latin-1")).digest()
        self.faults = list(script.get("faults", [])) + list(args.fault or [])
        self.workdir = args.workdir
        self.transcript = open(args.transcript, "a", encoding="latin-1", buffering=1)
        self.last_file = None
        self.context = ""
        self.stored = {}

#-- -- transcript and faults -- --
    def note(self, text):
        self.transcript.write(text + "\n")
        self.transcript.flush()

    def fault(self, name):
        for f in self.faults:
            fname, _, where = f.partition("@")
            if fname == name and (not where or where == self.context):
                self.faults.remove(f)
                self.note("#  fault " + f)
                return True
        return False

#-- -- one connection -- --
    def serve(self, sock):
        self.sock = sock
        self.buf = b""
        self.rx = None
        self.tx = None
        self.reqs = []
        self.note("#  connection")
        try:
            if self.handshake():
                while True:
                    line = self.read_line()
                    if line == "":
                        continue
                    self.command(line)
        except Closed:
            pass
        except OSError as e:
            self.note("#  socket error " + str(e))
        finally:
            try:
                sock.close()
            except OSError:
                pass
            self.note("#  closed")

    def stall(self):
        self.note("#  stalling")
        while True:
            data = self.sock.recv(65536)
            if not data:
                raise Closed()

    def raw_send(self, data):
        if self.tx:
            data = self.tx.crypt(data)
        self.sock.sendall(data)

    def recv_more(self):
        data = self.sock.recv(65536)
        if not data:
            raise Closed()
        if self.rx:
            data = self.rx.crypt(data)
        self.buf += data

    def read_line(self):
        while b"\n" not in self.buf:
            if len(self.buf) > 1 << 20:
                raise Closed()
            self.recv_more()
        line, _, self.buf = self.buf.partition(b"\n")
        text = line.rstrip(b"\r").decode("latin-1")
        self.note("C: " + text)
        return text

    def read_exact(self, n):
        while len(self.buf) < n:
            self.recv_more()
        data, self.buf = self.buf[:n], self.buf[n:]
        return data

    def send_line(self, text):
        if self.fault("stall"):
            self.stall()
        data = text.encode("latin-1") + b"\n"
        if self.fault("close_mid_line"):
            self.raw_send(data[: max(1, len(data) // 2)])
            self.note("S: " + text[: max(1, len(data) // 2)] + " [cut]")
            raise Closed()
        self.raw_send(data)
        self.note("S: " + text)

    def send_reply(self, text):
        if self.fault("no_code"):
            text = re.sub(r"^\d+ ?", "", text) or "OK"
        self.send_line(text)

#-- -- blocks and files -- --
    @staticmethod
    def frame(payload, marker=b"SP", crc=None):
        if crc is None:
            crc = zlib.crc32(payload) & 0xFFFFFFFF
        return marker + struct.pack(">II", len(payload), crc) + payload

    def read_block(self):
        head = self.read_exact(10)
        if head[:2] != b"SP":
            raise Closed()
        n, crc = struct.unpack(">II", head[2:])
        if n > 1 << 20:
            raise Closed()
        payload = self.read_exact(n)
        if zlib.crc32(payload) & 0xFFFFFFFF != crc:
            self.note("#  bad crc from the program")
            raise Closed()
        return payload

    def recv_file(self, name):
        self.read_line()
        digest = self.read_block()
        length = struct.unpack("<Q", self.read_block())[0]
        data = bytearray()
        while len(data) < length:
            data += self.read_block()
        ok = len(data) == length and hashlib.sha1(bytes(data)).digest() == digest
        path = os.path.join(self.workdir, name)
        with open(path, "wb") as f:
            f.write(data)
        self.last_file = path
        self.note("C: [file %s %d %s]" % (name, len(data), "ok" if ok else "bad"))

    def send_file(self, path):
        data = b""
        if path:
            with open(path, "rb") as f:
                data = f.read()
        digest = hashlib.sha1(data).digest()
        length = len(data)
        if self.fault("digest_mismatch"):
            digest = bytes(b ^ 0xFF for b in digest)
        if self.fault("oversize_block"):
            length = max(0, length - 1)
        self.send_line(path or "empty.man")
        self.raw_send(self.frame(digest))
        self.raw_send(self.frame(struct.pack("<Q", length)))
        pieces = [data[k:k + 1024] for k in range(0, len(data), 1024)]
        for index, piece in enumerate(pieces):
            if index == 0:
                if self.fault("stall"):
                    self.stall()
                if self.fault("close_mid_block"):
                    block = self.frame(piece)
                    self.raw_send(block[: len(block) // 2])
                    self.note("S: [file %s cut]" % path)
                    raise Closed()
                if self.fault("wrong_marker"):
                    self.raw_send(self.frame(piece, marker=b"XP"))
                    continue
                if self.fault("bad_crc"):
                    self.raw_send(self.frame(piece, crc=(zlib.crc32(piece) ^ 1) & 0xFFFFFFFF))
                    continue
            self.raw_send(self.frame(piece))
        self.note("S: [file %s %d]" % (path, len(data)))

#-- -- handshake -- --
    def handshake(self):
        self.context = "greeting"
        greeting = self.read_line()
        if self.fault("stall"):
            self.stall()
        if self.fault("unsup_proto") or not re.match(r"^QORN 1\.8/-?\d+ HELO ", greeting):
            self.send_line("UNSUP_PROTO")
            return False
        if self.fault("garbage_greeting"):
            self.send_line("HELLO THERE")
            return False
        challenge = os.urandom(32)
        shown = challenge[:16] if self.fault("short_challenge") else challenge
        self.send_line("CHALLENGE:" + base64.b64encode(shown).decode())
        self.context = "response"
        answer = self.read_line()
        if self.fault("stall"):
            self.stall()
        expected = hmac.new(self.key, challenge, hashlib.sha256).digest()
        response = b""
        if answer.startswith("RESPONSE:"):
            try:
                response = base64.b64decode(answer[len("RESPONSE:"):], validate=True)
            except ValueError:
                response = b""
        if self.fault("auth_fail") or not hmac.compare_digest(response, expected):
            self.send_line("AUTH_FAIL")
            return False
        if self.fault("auth_ok_blank"):
            self.send_line("AUTH_OK ")
            return False
        self.send_line("AUTH_OK")
        session = hashlib.sha256(challenge + self.key + response).digest()
        self.rx = Rc4(hashlib.sha256(session + b"two").digest())
        self.tx = Rc4(hashlib.sha256(session + b"one").digest())
        if self.fault("garbage_after_auth_ok"):
            self.sock.sendall(b"\x00\x01garbage without line end" * 20)
            self.note("S: [garbage]")
            self.tx = None
        return True

#-- -- commands -- --
    def command(self, line):
        word = line.split(" ", 1)[0].rstrip(":")
        self.context = word
        if self.fault("stall"):
            self.stall()
        steps = self.script.get("commands", {}).get(word)
        if steps is not None:
            for step in steps:
                self.step(step)
            return
        replies = self.script.get("replies", {})
        after = self.script.get("after_file", {})
        reply = replies.get(word, "200 OK")
        accepted = reply[:1] == "2"
        if word == "TIME":
            t = self.script.get("time")
            if t is None:
                t = int(time.time() * 10000000) + 116444736000000000
            self.send_reply(self.script.get("time_reply", "200 OK;%d;" % t))
        elif word == "UPLOADMAN":
            self.read_line(), self.read_line(), self.read_line()
            self.send_reply(reply)
            if accepted:
                self.recv_file("upload.man")
                self.send_reply(after.get(word, "200 OK"))
        elif word == "SYNCMAN":
            # The command is always accepted; its reply after the file is the merge's result.
            self.read_line(), self.read_line()
            self.send_reply("200 OK")
            self.recv_file("sync.man")
            merged = after.get(word, reply)
            self.send_reply(merged)
            if merged.startswith("801"):
                self.send_file(self.script.get("error_report", ""))
        elif word == "DOWNLOADMAN":
            self.read_line(), self.read_line()
            self.send_reply(reply)
            if accepted:
                self.send_file(self.script.get("download", self.last_file))
                self.send_reply(after.get(word, "200 OK"))
        elif word == "LISTMAN":
            self.send_reply(reply)
            for item in self.script.get("list", []):
                self.send_line(item)
            if not self.fault("missing_dot"):
                self.send_line(".")
        elif word == "UPDATESESSION":
            self.send_reply(reply)
        elif word == "STARTREQBLOCK":
            self.reqs = []
            while True:
                item = self.read_line()
                if item == "ENDREQBLOCK":
                    break
                if item.startswith("REQ: "):
                    self.reqs.append(item[5:])
            self.send_reply(reply)
            self.send_matches()
        elif word == "STARTBLOCK":
            while True:
                item = self.read_line()
                if item == "ENDBLOCK":
                    break
                if self.script.get("store"):
                    self.store(item)
            self.send_reply(reply)
        elif word == "PUBLISH":
            self.send_reply(reply)
        elif word in ("EXIT", "CLOSE"):
            pass
        else:
            self.send_reply("500 comando sconosciuto")

    def store(self, item):
        # "MATCH: %2d; <label>/<sigla>/<%06d number>; X0<text>[|X<j><text>]...;"
        found = re.match(r"^MATCH: *\d+; ([^;]*); (.*);$", item)
        if not found:
            return
        label_sigla, _, number = found.group(1).rpartition("/")
        for part in found.group(2).split("|"):
            sub = re.match(r"^X(\d+)(.*)$", part)
            if sub and number.isdigit():
                key = "%s/%d/%d" % (label_sigla, int(number), int(sub.group(1)))
                self.stored[key] = sub.group(2)

    def send_matches(self):
        table = self.script.get("matches", {})
        for key in self.reqs:
            if key in self.stored:
                self.send_line(self.stored[key])
                continue
            texts = table.get(key, self.script.get("default_match", ""))
            for text in texts if isinstance(texts, list) else [texts]:
                if isinstance(text, dict):
                    if text.get("close"):
                        raise Closed()
                    self.stall()
                self.send_line(text)
        if not self.fault("missing_dot"):
            self.send_line(".")

    def step(self, step):
        if "read" in step:
            for _ in range(int(step["read"])):
                self.read_line()
        elif "read_until" in step:
            self.reqs = []
            while True:
                item = self.read_line()
                if item == step["read_until"]:
                    break
                if item.startswith("REQ: "):
                    self.reqs.append(item[5:])
        elif "send" in step:
            self.send_reply(step["send"])
        elif "recv_file" in step:
            self.recv_file(step["recv_file"])
        elif "send_file" in step:
            self.send_file(step["send_file"])
        elif "send_matches" in step:
            self.send_matches()
        elif "close" in step:
            raise Closed()
        elif "stall" in step:
            self.stall()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script")
    parser.add_argument("--transcript", required=True)
    parser.add_argument("--workdir")
    parser.add_argument("--salt", default=DEFAULT_SALT)
    parser.add_argument("--secret")
    parser.add_argument("--fault", action="append")
    args = parser.parse_args()
    script = {}
    if args.script:
        with open(args.script, encoding="latin-1") as f:
            script = json.load(f)
    if not args.workdir:
        args.workdir = os.path.dirname(os.path.abspath(args.transcript))
    hub = Hub(args, script)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print(listener.getsockname()[1], flush=True)
    sys.stdout.close()
    while True:
        conn, _ = listener.accept()
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        hub.serve(conn)


if __name__ == "__main__":
    main()
