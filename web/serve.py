#!/usr/bin/env python3
"""Serves the browser build (build-web/) as any static file host would, on this machine only.

    web/serve.py build-web                 # a free port on 127.0.0.1, printed
    web/serve.py build-web --port 8080     # that port, or a clear message when it is taken
    web/serve.py build-web --lan           # every interface, for a phone on the same network

Files go out with the type their extension calls for (WebAssembly must be application/wasm to
be compiled while it downloads) and no header the page would depend on: what plays here plays
from any static host. Once serving, one line "serving DIR at URL" goes to standard output, so a
script can wait for it and read the address.
"""

import argparse
import functools
import http.server
import os
import socket
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".bin": "application/octet-stream",
    ".glb": "model/gltf-binary",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ogg": "audio/ogg",
    ".wav": "audio/wav",
    ".ttf": "font/ttf",
    ".tsv": "text/tab-separated-values; charset=utf-8",
    ".txt": "text/plain; charset=utf-8",
    ".css": "text/css; charset=utf-8",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {"": "application/octet-stream", **TYPES}

    def end_headers(self):
        # Every answer is checked again on the next load, so a rebuild shows at the next reload;
        # the service worker keeps its own copies for offline play.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if os.environ.get("POPTOY_SERVE_LOG"):
            sys.stderr.write("serve: %s\n" % (format % args))


def lan_address():
    # The address other machines reach this one at: the interface the default route leaves by
    # (a datagram socket sends nothing when connected).
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(("192.0.2.1", 9))
            return s.getsockname()[0]
        except OSError:
            return None


def main():
    parser = argparse.ArgumentParser(description="Serve the browser build on this machine.")
    parser.add_argument("folder", help="the build's output folder (build-web)")
    parser.add_argument("--port", type=int, default=0, help="the port (default: a free one)")
    parser.add_argument("--lan", action="store_true", help="listen on every interface, not only 127.0.0.1")
    args = parser.parse_args()

    folder = os.path.abspath(args.folder)
    if not os.path.isfile(os.path.join(folder, "index.html")):
        sys.exit("serve: %s has no index.html: build the browser version first (scripts/web-build.sh)" % folder)
    if not 0 <= args.port <= 65535:
        sys.exit("serve: --port takes a number from 0 to 65535, not %d" % args.port)

    bind = "0.0.0.0" if args.lan else "127.0.0.1"
    handler = functools.partial(Handler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer((bind, args.port), handler)
    except OSError as e:
        sys.exit("serve: cannot listen on %s:%d: %s" % (bind, args.port, e.strerror))
    port = server.server_address[1]
    print("serving %s at http://127.0.0.1:%d/" % (folder, port), flush=True)
    if args.lan:
        address = lan_address()
        if address:
            print("on the same network: http://%s:%d/" % (address, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
