#!/usr/bin/env python3
"""A local HTTPS server of promotional panels, for the tests and for seeing a panel in the game.

It makes a throw-away certificate authority and a certificate for 127.0.0.1 with openssl, signs
the panels it serves with minisign (the test key beside this file, and a second key it makes), and
serves them on 127.0.0.1. A second port accepts connections and never answers. When both are
listening it writes "HTTPS_PORT SILENT_PORT" to the port file; the CA is DIR/ca.pem.

Usage: server.py DIR PORTFILE [--port N] [--tamper]
"""
import argparse
import http.server
import os
import shutil
import socket
import ssl
import struct
import subprocess
import sys
import threading
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CHUNK = b"\0" * 65536


def run(*cmd, cwd):
    subprocess.run(cmd, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(d):
    run("openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
        "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=dressup test authority",
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign", cwd=d)
    run("openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
        "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1", cwd=d)
    with open(os.path.join(d, "server.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n")
    run("openssl", "x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
        "-out", "server.pem", "-days", "2", "-extfile", "server.ext", cwd=d)


def sign(d, data, key="test.key", legacy=False, comment="panel"):
    """The .minisig text of data, signed with a key in d."""
    path = os.path.join(d, "to-sign")
    with open(path, "wb") as f:
        f.write(data)
    if os.path.exists(path + ".minisig"):
        os.remove(path + ".minisig")
    run("minisign", "-S", "-s", key, "-m", "to-sign", "-t", comment, *(["-l"] if legacy else []), cwd=d)
    with open(path + ".minisig", "rb") as f:
        return f.read()


def png_declaring(width, height):
    """A tiny PNG whose IHDR declares width x height: a decoder would allocate for all of it."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(b"\0" * 5)) + chunk(b"IEND", b"")


def prepare(d, tamper):
    """The files served, by path."""
    shutil.copy(os.path.join(HERE, "test.key"), d)
    run("minisign", "-G", "-W", "-f", "-p", "other.pub", "-s", "other.key", cwd=d)
    with open(os.path.join(HERE, "example.png"), "rb") as f:
        panel = f.read()
    with open(os.path.join(HERE, "example.png.minisig"), "rb") as f:
        example_sig = f.read()
    good = sign(d, panel)
    tampered = bytearray(panel)
    tampered[len(tampered) // 2] ^= 0x01
    lines = good.split(b"\n")
    lines[2] = b"trusted comment: a comment the studio never signed"
    huge = png_declaring(100000, 100000)
    files = {
        "/good.png": panel, "/good.png.minisig": good,
        "/legacy.png": panel, "/legacy.png.minisig": sign(d, panel, legacy=True),
        "/tampered.png": bytes(tampered), "/tampered.png.minisig": good,
        "/otherkey.png": panel, "/otherkey.png.minisig": sign(d, panel, key="other.key"),
        "/swapped.png": panel, "/swapped.png.minisig": b"\n".join(lines),
        "/nosig.png": panel,
        "/empty.png": b"", "/empty.png.minisig": sign(d, b""),
        "/huge.png": huge, "/huge.png.minisig": sign(d, huge),
        "/notpng.png": b"GIF89a not a panel", "/notpng.png.minisig": sign(d, b"GIF89a not a panel"),
        "/chunked.png.minisig": good,
        # What the game is built to fetch when it is run against this server.
        "/exit.png": bytes(tampered) if tamper else panel, "/exit.png.minisig": example_sig,
        "/final.png": bytes(tampered) if tamper else panel, "/final.png.minisig": example_sig,
    }
    return files


def handler_for(files, port):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            path = self.path.split("?")[0]
            if path == "/chunked.png":
                return self.endless()
            for prefix, scheme in (("/redirect-http", "http"), ("/redirect", "https")):
                if path.startswith(prefix + "/"):
                    return self.reply(302, b"", [("Location", "%s://127.0.0.1:%d%s" % (scheme, port(), path[len(prefix):]))])
            if path in files:
                return self.reply(200, files[path], [("Content-Type", "application/octet-stream")])
            self.reply(404, b"no such panel", [])

        def reply(self, status, body, headers):
            self.send_response(status)
            for k, v in headers:
                self.send_header(k, v)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def endless(self):
            # 64 MiB in chunks, with no length: only a cap in the client stops it early.
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            try:
                for _ in range(1024):
                    self.wfile.write(b"%x\r\n" % len(CHUNK) + CHUNK + b"\r\n")
                self.wfile.write(b"0\r\n\r\n")
            except OSError:
                pass
            self.close_connection = True

    return Handler


def exit_with_parent():
    """Ends the server when whoever started it has gone, even by a crash that ran no clean-up."""
    parent = os.getppid()
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


def silent(sock):
    """Accepts connections and never answers them."""
    held = []
    while True:
        conn, _ = sock.accept()
        held.append(conn)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("dir")
    p.add_argument("portfile")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--tamper", action="store_true", help="serve exit.png and final.png with one byte changed")
    a = p.parse_args()
    os.makedirs(a.dir, exist_ok=True)
    make_certificates(a.dir)
    files = prepare(a.dir, a.tamper)

    class Server(http.server.ThreadingHTTPServer):
        daemon_threads = True

    server = Server(("127.0.0.1", a.port), handler_for(files, lambda: server.server_address[1]))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(a.dir, "server.pem"), os.path.join(a.dir, "server.key"))
    # The handshake happens in the request thread, so one slow client holds up no other.
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)

    quiet = socket.socket()
    quiet.bind(("127.0.0.1", 0))
    quiet.listen(16)
    threading.Thread(target=silent, args=(quiet,), daemon=True).start()
    threading.Thread(target=exit_with_parent, daemon=True).start()

    tmp = a.portfile + ".tmp"
    with open(tmp, "w") as f:
        f.write("%d %d\n" % (server.server_address[1], quiet.getsockname()[1]))
    os.replace(tmp, a.portfile)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
