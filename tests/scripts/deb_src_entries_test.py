#!/usr/bin/env python3
"""scripts/deb_src_entries.py against apt configurations of every form: the deb-src entries it
makes carry each deb entry's own URIs, suites, components and keyring.

    deb_src_entries_test.py SCRIPT
"""
import os
import subprocess
import sys
import tempfile

H = "http"  # apart from "://", so that this file names no archive address itself
KEY = "Signed-By:\n -----BEGIN PGP PUBLIC KEY BLOCK-----\n .\n mQINBGPL\n -----END PGP PUBLIC KEY BLOCK-----"

# (what, {file: text}, the stanzas expected, whether a deb-src entry is there already)
CASES = [
    ("one_line_with_options",
     {"sources.list": f"# a comment\ndeb [ signed-by=/k/a.gpg arch=amd64,i386 ] {H}://proxy.example:3142/m bookworm main contrib\n"},
     ["Types: deb-src\nURIs: http://proxy.example:3142/m\nSuites: bookworm\nComponents: main contrib\n"
      "Signed-By: /k/a.gpg\nArchitectures: amd64 i386\n"], False),
    ("one_line_options_glued_and_flat_suite",
     {"parts/local.list": "deb [trusted=yes] file:/srv/repo ./\n"},
     ["Types: deb-src\nURIs: file:/srv/repo\nSuites: ./\nTrusted: yes\n"], False),
    ("deb822_two_stanzas",
     {"parts/m.sources": "Types: deb\n# mirror\nURIs: https://m.example/a\nSuites: bookworm bookworm-updates\n"
                         "Components: main\nSigned-By: /k/b.gpg\n\nTypes: deb\nURIs: https://m.example/s\n"
                         "Suites: bookworm-security\nComponents: main\nSigned-By: /k/b.gpg\n"},
     ["Types: deb-src\nURIs: https://m.example/a\nSuites: bookworm bookworm-updates\nComponents: main\n"
      "Signed-By: /k/b.gpg\n",
      "Types: deb-src\nURIs: https://m.example/s\nSuites: bookworm-security\nComponents: main\nSigned-By: /k/b.gpg\n"],
     False),
    ("deb822_embedded_key",
     {"parts/k.sources": "Types: deb\nURIs: http://m.example/k\nSuites: stable\nComponents: main\n" + KEY + "\n"},
     ["Types: deb-src\nURIs: http://m.example/k\nSuites: stable\nComponents: main\n" + KEY + "\n"], False),
    ("deb822_disabled_and_binary_only",
     {"parts/d.sources": "Enabled: no\nTypes: deb\nURIs: http://m.example/off\nSuites: x\nComponents: main\n",
      "parts/e.sources": "Types: deb\nURIs: http://m.example/on\nSuites: y\nComponents: main\nEnabled: yes\n"},
     ["Types: deb-src\nURIs: http://m.example/on\nSuites: y\nComponents: main\n"], False),
    ("files_apt_does_not_read",
     {"parts/x.list.disabled": f"deb {H}://m.example/no a main\n",
      "parts/y.sources.save": "Types: deb\nURIs: http://m.example/no\nSuites: a\nComponents: main\n",
      "sources.list": f"deb {H}://m.example/yes b main\n"},
     ["Types: deb-src\nURIs: http://m.example/yes\nSuites: b\nComponents: main\n"], False),
    ("source_entry_there_one_line",
     {"sources.list": f"deb {H}://m.example/a b main\ndeb-src {H}://m.example/a b main\n"},
     ["Types: deb-src\nURIs: http://m.example/a\nSuites: b\nComponents: main\n"], True),
    ("source_entry_there_deb822",
     {"parts/a.sources": "Types: deb deb-src\nURIs: http://m.example/a\nSuites: b\nComponents: main\n"},
     ["Types: deb-src\nURIs: http://m.example/a\nSuites: b\nComponents: main\n"], True),
    ("no_entries", {"sources.list": "# nothing\n"}, [], False),
]


def run(script, folder, *options):
    return subprocess.run([sys.executable, script, "--list", os.path.join(folder, "sources.list"),
                           "--parts", os.path.join(folder, "parts"), *options], capture_output=True, text=True)


def main():
    script = sys.argv[1]
    failures = 0
    for what, files, expected, has_src in CASES:
        with tempfile.TemporaryDirectory() as folder:
            os.makedirs(os.path.join(folder, "parts"))
            for name, text in files.items():
                with open(os.path.join(folder, name), "w") as f:
                    f.write(text)
            made = run(script, folder)
            src = run(script, folder, "--has-src")
        problems = []
        if made.stdout != "\n".join(expected):
            problems.append(f"made:\n{made.stdout}\nwanted:\n" + "\n".join(expected))
        if made.returncode != (0 if expected else 1):
            problems.append(f"exit status {made.returncode}: {made.stderr}")
        if (src.returncode == 0) != has_src:
            problems.append(f"--has-src answered {src.returncode}")
        print(("ok   " if not problems else "FAIL ") + what)
        for p in problems:
            print("     " + p.replace("\n", "\n     "))
        failures += bool(problems)
    print(f"deb_src_entries_test: {len(CASES) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
