#!/usr/bin/env python3
"""The project names no package archive: set-up takes every address from the machine's own
apt sources, so that a machine with another mirror or a proxy gets its packages from there.

    check_archive_addresses.py ROOT     every tracked file of ROOT (git ls-files; without git,
                                        every file but the build and output folders)
    check_archive_addresses.py --table  the patterns against lines that must and must not match

Prints one line per finding (FILE:LINE: the address) and exits 1 if there is any.
"""
import os
import re
import subprocess
import sys

# Hosts of the Debian and Ubuntu archives and their mirrors, with or without a scheme.
ARCHIVE_HOST = re.compile(
    r"\b(?:deb|security|snapshot|ftp(?:\.[a-z]{2})?|httpredir|cdn-[a-z]+\.deb|incoming|archive|ports|"
    r"[a-z]{2}\.archive)\.(?:debian\.org|ubuntu\.com)\b"
    r"|\bppa\.launchpad(?:content)?\.net\b", re.IGNORECASE)
# Any http(s) URL of a package archive: an archive's top folder, its dists/ or pool/ tree,
# or a URL in an apt source entry (one-line or deb822).
ARCHIVE_URL = re.compile(
    r"https?://[^\s\"'<>)]*/(?:debian|debian-security|debian-ports|debian-archive|ubuntu|ubuntu-ports|"
    r"raspbian|apt)(?:[/\s\"'<>)]|$)"
    r"|https?://[^\s\"'<>)]*/(?:dists|pool)/"
    r"|\bdeb(?:-src)?\s+(?:\[[^\]]*\]\s+)?https?://"
    r"|^\s*URIs:.*https?://", re.IGNORECASE)

SKIPPED_FOLDERS = {".git", "build", "dist", "out"}


def findings(text):
    for number, line in enumerate(text.splitlines(), 1):
        for pattern in (ARCHIVE_HOST, ARCHIVE_URL):
            m = pattern.search(line)
            if m:
                yield number, m.group(0).strip()
                break


def tracked_files(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True, capture_output=True).stdout
        return [f for f in out.decode().split("\0") if f]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for folder, subfolders, names in os.walk(root):
            subfolders[:] = [d for d in subfolders if d not in SKIPPED_FOLDERS and not d.startswith("build-")]
            files += [os.path.relpath(os.path.join(folder, n), root) for n in names]
        return files


def check_tree(root):
    found = 0
    files = tracked_files(root)
    for name in files:
        path = os.path.join(root, name)
        if not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        if b"\0" in data[:8192]:
            continue  # a binary: images, presets
        for number, address in findings(data.decode("utf-8", errors="replace")):
            print(f"{name}:{number}: names an archive: {address}")
            found += 1
    print(f"check_archive_addresses: {len(files)} files, " + (f"{found} archive addresses" if found else "none names an archive"))
    return 1 if found else 0


# Written in pieces, so that this file names no archive itself.
D, U, H = "debian" + ".org", "ubuntu" + ".com", "http"
MUST_MATCH = [
    f"URIs: {H}://deb.{D}/debian",
    f"deb {H}://security.{D}/debian-security bookworm-security main",
    f"  {H}://snapshot.{D}/archive/debian/20250520T000000Z",
    f"mirror=ftp.us.{D}",
    f"see ftp.{D} for mirrors",
    f"{H}://archive.{U}/ubuntu jammy main",
    f"deb-src [signed-by=/usr/share/keyrings/x.gpg] {H}s://mirror.example/debian bookworm main",
    f"deb [arch=amd64] {H}://10.0.0.5:3142/any/path bookworm main",
    f"URIs: {H}s://proxy.example:3142/some/mirror",
    f"wget {H}s://mirror.example/ubuntu/pool/main/b/benchmark/x.deb",
    f"curl -O {H}://local.example/repo/dists/bookworm/Release",
    "add-apt-repository ppa.launchpad" + ".net/owner/name",
]
MUST_NOT_MATCH = [
    "http://lv2plug.in/ns/lv2core#",
    "https://www.gnu.org/licenses/gpl-3.0.html",
    "apt-get source --download-only -q benchmark",
    "Types: deb-src",
    "URIs: taken from the machine's own deb entries",
    "https://www." + D + "/doc/",
    "a deb file is a package",
]


def check_table():
    failures = 0
    for line in MUST_MATCH:
        ok = any(True for _ in findings(line))
        print(("ok   " if ok else "FAIL ") + "flagged: " + line)
        failures += not ok
    for line in MUST_NOT_MATCH:
        ok = not any(True for _ in findings(line))
        print(("ok   " if ok else "FAIL ") + "passed: " + line)
        failures += not ok
    print(f"check_archive_addresses --table: {len(MUST_MATCH) + len(MUST_NOT_MATCH) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(check_table() if sys.argv[1] == "--table" else check_tree(sys.argv[1]))
