"""The Debian 11 root of the old-system tests (scripts/make_debian11_root.sh makes it): a folder
of the test's own inside it, removed again afterwards, and commands run there through chroot
with a clean environment. Tests share the root but write only into their own folders, so they
run side by side.

    with Debian11Root(root) as system:
        shutil.copy(module, system.path("Grizzlewick.so"))
        status, output = system.run(["ldd", system.inside("Grizzlewick.so")])
"""

import os
import shutil
import subprocess
import sys
import tempfile

COMPLETE_MARK = ".grizzlewick-root-complete"


class Debian11Root:
    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.folder = None

    def __enter__(self):
        if not os.path.isfile(os.path.join(self.root, COMPLETE_MARK)):
            print(f"FAIL: no Debian 11 root at {self.root}: scripts/setup.sh makes it "
                  "(scripts/make_debian11_root.sh, as root, with debootstrap and the machine's Debian archive)")
            sys.exit(1)
        if os.geteuid() != 0:
            print("FAIL: the Debian 11 tests run programs through chroot, which needs root")
            sys.exit(1)
        self.folder = tempfile.mkdtemp(prefix="grizzlewick-test-", dir=os.path.join(self.root, "tmp"))
        os.chmod(self.folder, 0o755)
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.folder, ignore_errors=True)
        return False

    def path(self, name=""):
        """Where `name` in the test's folder is, seen from here."""
        return os.path.join(self.folder, name)

    def inside(self, name=""):
        """Where `name` in the test's folder is, seen from inside the root."""
        return os.path.join("/", os.path.relpath(self.folder, self.root), name)

    def run(self, cmd, env=None, timeout=300):
        """Runs cmd inside the root, in the test's folder; returns (exit status, output). A
        timeout counts as status None."""
        variables = ["PATH=/usr/bin:/bin", "HOME=" + self.inside(), "TMPDIR=" + self.inside(), "LC_ALL=C"]
        variables += [f"{key}={value}" for key, value in (env or {}).items()]
        full = ["chroot", self.root, "/usr/bin/env", "-i", *variables, "sh", "-c", 'cd "$0" && exec "$@"',
                self.inside(), *cmd]
        try:
            r = subprocess.run(full, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=timeout)
        except subprocess.TimeoutExpired as e:
            out = e.output.decode(errors="replace") if isinstance(e.output, bytes) else (e.output or "")
            return None, out
        return r.returncode, r.stdout

    def describe(self):
        """The system's release and C library, for the log."""
        _, release = self.run(["cat", "/etc/debian_version"])
        _, libc = self.run(["ldd", "--version"])
        return f"Debian {release.strip()}, {libc.splitlines()[0] if libc else 'no ldd'}"
