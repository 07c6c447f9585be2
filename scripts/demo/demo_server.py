#!/usr/bin/env python3
"""A stand-in for the maker's catalogue server, on 127.0.0.1 only, for trying the program
on a machine without internet.

    demo_server.py <folder>

Writes into <folder>: the catalogue's files and pictures, a fake applications folder (one
product installed at an older version, one current), and a recording launcher program
that stands in for the system's installer; then serves the catalogue and prints
"ROOT <address>" once it listens. Downloads are sent at a modest pace so that the
progress overlay can be watched.
"""
import http.server
import os
import plistlib
import random
import socketserver
import sys
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from make_pictures import Canvas, text_width  # noqa: E402

PRODUCTS = [
    # name, category, version, size text, file, colours (top, bottom)
    ("Velvet Keys", 1, "1.2.0", "3 MB", "velvet-keys-1.2.0.pkg", (120, 40, 70), (40, 10, 30)),
    ("Sonic Loom", 1, "2.4.1", "3 MB", "sonic-loom-2.4.1.zip", (30, 90, 140), (10, 30, 60)),
    ("Drift Echo", 2, "2.0.0", "3 MB", "drift-echo-2.0.0.pkg", (40, 120, 90), (10, 40, 30)),
    ("Grain Garden", 1, "1.0.3", "3 MB", "grain-garden-1.0.3.pkg", (150, 110, 30), (60, 40, 10)),
    ("Tape Atelier", 2, "3.1.0", "3 MB", "tape-atelier-3.1.0.pkg", (90, 60, 140), (30, 20, 60)),
]

INSTALLED = [("Velvet Keys", "1.0.0", "com.tarvello.velvetkeys"), ("Drift Echo", "2.0.0", "com.tarvello.driftecho")]

FILE_SIZE = 3 * 1024 * 1024
PACE = 768 * 1024  # bytes per second


def picture(path, name, top, bottom):
    canvas = Canvas(648, 243)

    def gradient(_x, y):
        t = y / 242
        return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)

    canvas.rounded_rect(0, 0, 648, 243, 18, gradient)
    canvas.disc(84, 121, 52, (240, 132, 40, 255), ring=10)
    scale = 6 if text_width(name, 6) < 470 else 5
    canvas.text(160, 121 - 21, name, scale, (246, 246, 246, 255))
    canvas.write_png(path)


def package(path, name, seed):
    rng = random.Random(seed)
    with open(path, "wb") as out:
        out.write(("xar! demo installer package for " + name + "\n").encode())
        out.write(rng.randbytes(FILE_SIZE - out.tell()))


def prepare(folder):
    stamp = os.path.join(folder, ".prepared")
    if os.path.exists(stamp):
        return

    files = os.path.join(folder, "files")
    images = os.path.join(folder, "images")
    apps = os.path.join(folder, "Applications")
    for d in (files, images, apps):
        os.makedirs(d, exist_ok=True)

    for i, (name, _cat, _version, _size, file_name, top, bottom) in enumerate(PRODUCTS):
        picture(os.path.join(images, file_name.split("-")[0] + ".png"), name, top, bottom)
        target = os.path.join(files, file_name)
        if file_name.endswith(".zip"):
            package_path = target + ".tmp"
            package(package_path, name, i)
            with zipfile.ZipFile(target, "w", zipfile.ZIP_STORED) as archive:
                archive.write(package_path, name + ".pkg")
                archive.writestr("ReadMe.txt", "Demo archive for " + name + "\n")
            os.remove(package_path)
        else:
            package(target, name, i)

    package(os.path.join(files, "velvet-keys-1.2.0.exe"), "Velvet Keys for Windows", 99)
    with open(os.path.join(files, "user-manual.pdf"), "wb") as out:
        out.write(b"%PDF-1.4\n% demo manual\n")
    with open(os.path.join(files, "factory-presets.zip"), "wb") as out:
        with zipfile.ZipFile(out, "w") as archive:
            archive.writestr("Presets/Init.preset", "demo\n")

    for name, version, identifier in INSTALLED:
        contents = os.path.join(apps, name + ".app", "Contents")
        os.makedirs(contents, exist_ok=True)
        with open(os.path.join(contents, "Info.plist"), "wb") as out:
            plistlib.dump({"CFBundleName": name, "CFBundleShortVersionString": version,
                           "CFBundleIdentifier": identifier}, out, fmt=plistlib.FMT_XML)

    launcher_folder = os.path.join(folder, "bin")
    os.makedirs(launcher_folder, exist_ok=True)
    launcher = os.path.join(launcher_folder, "xdg-open")
    log = os.path.join(folder, "opened.log")
    with open(launcher, "w") as out:
        out.write("#!/bin/sh\n"
                  "# Demo stand-in for the system's installer and file manager: records only.\n"
                  f"printf '%s\\n' \"$*\" >> '{log}'\n"
                  "printf 'Fetchwright demo: would open %s\\n' \"$*\" >&2\n")
    os.chmod(launcher, 0o755)
    open(stamp, "w").close()


def catalogue(root):
    entries = []
    for i, (name, cat, version, size, file_name, _t, _b) in enumerate(PRODUCTS):
        image = root + "images/" + file_name.split("-")[0] + ".png"
        entries.append(f'<File DIDN="{100 + i}" PIDN="{i}" PID="{i}" CAT="{cat}" ImageURL="{image}" '
                       f'FileURL="{file_name}" VersionString="{version}" SizeString="{size}" '
                       f'Installer="1" Mac="1">{name}</File>')
    entries += [
        '<File DIDN="200" CAT="5" Installer="1" Windows="1" FileURL="velvet-keys-1.2.0.exe" VersionString="1.2.0">Velvet Keys</File>',
        '<File DIDN="201" CAT="5" Installer="1" Windows="1" Mac="1" FileURL="velvet-keys-1.2.0.pkg" VersionString="1.2.0">Velvet Keys</File>',
        '<File DIDN="202" CAT="5" Linux="1" FileURL="user-manual.pdf">User Manual</File>',
        '<File DIDN="203" CAT="6" FileURL="factory-presets.zip">Factory Presets</File>',
    ]
    return ('<?xml version="1.0" encoding="utf-8"?>\n'
            f'<Downloads BaseURL="{root}files/">\n  ' + "\n  ".join(entries) + "\n</Downloads>\n")


class Handler(http.server.SimpleHTTPRequestHandler):
    root = ""

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path == "/xmldownloads.asp":
            return self.reply(catalogue(self.root).encode(), "text/xml; charset=utf-8")
        if path == "/" and "a=dl" in self.path:
            return self.reply(b"OK", "text/plain")
        if path.startswith("/files/"):
            return self.paced(path)
        return super().do_GET()

    def reply(self, body, kind):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def paced(self, path):
        local = self.translate_path(path)
        if not os.path.isfile(local):
            return self.send_error(404)
        size = os.path.getsize(local)
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(size))
        self.end_headers()
        chunk = PACE // 10
        with open(local, "rb") as source:
            try:
                while True:
                    data = source.read(chunk)
                    if not data:
                        break
                    self.wfile.write(data)
                    time.sleep(0.1)
            except (BrokenPipeError, ConnectionResetError):
                pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    folder = os.path.abspath(sys.argv[1])
    prepare(folder)
    os.chdir(folder)
    server = Server(("127.0.0.1", 0), Handler)
    Handler.root = f"http://127.0.0.1:{server.server_address[1]}/"
    print("ROOT " + Handler.root, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
