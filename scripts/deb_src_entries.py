#!/usr/bin/env python3
"""The deb-src entries that match a machine's own deb entries, for apt-get source.

    deb_src_entries.py [--list FILE] [--parts DIR]            print them (deb822 stanzas)
    deb_src_entries.py --has-src [--list FILE] [--parts DIR]  exit 0 if a deb-src entry is
                                                              configured already, else 1

Reads what apt reads: FILE (default /etc/apt/sources.list) and, in DIR (default
/etc/apt/sources.list.d), every *.list (one-line entries) and *.sources (deb822 stanzas).
Each enabled deb entry gives one deb-src stanza with the same URIs, suites, components and
options (the keyring among them), so sources come from wherever the machine's packages do:
its mirror, its proxy, its keyring. Prints nothing, and exits 1, if there is no deb entry.
"""
import argparse
import glob
import os
import sys

# One-line options whose deb822 field is not simply the option capitalised.
FIELD_OF_OPTION = {"arch": "Architectures", "lang": "Languages", "target": "Targets"}


def field_name(option):
    return FIELD_OF_OPTION.get(option, "-".join(w.capitalize() for w in option.split("-")))


def one_line_entries(text):
    """(types, fields) of each entry of a .list file; fields in deb822 form."""
    for raw in text.splitlines():
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        words = line.split()
        kind, words = words[0], words[1:]
        options = []
        if words and words[0].startswith("["):
            # "[ a=b c=d ]" or "[a=b c=d]": up to the word that ends with "]"
            opts = []
            while words:
                w = words.pop(0)
                opts.append(w)
                if w.endswith("]"):
                    break
            inner = " ".join(opts).strip("[] ")
            for opt in inner.split():
                name, eq, value = opt.partition("=")
                if eq and not name.endswith(("+", "-")):
                    options.append((field_name(name), value.replace(",", " ")))
        if len(words) < 2:
            continue
        fields = [("URIs", words[0]), ("Suites", words[1])]
        if len(words) > 2:
            fields.append(("Components", " ".join(words[2:])))
        yield [kind], fields + options


def deb822_stanzas(text):
    """(types, fields) of each stanza of a .sources file; a field's continuation lines kept."""
    stanza = []
    for raw in text.splitlines() + [""]:
        if raw.startswith("#"):
            continue
        if not raw.strip():
            if stanza:
                fields = [(name, value) for name, value in stanza]
                types = next((v.split() for n, v in fields if n.lower() == "types"), [])
                enabled = next((v.strip().lower() for n, v in fields if n.lower() == "enabled"), "yes")
                if enabled != "no":
                    yield types, [(n, v) for n, v in fields if n.lower() not in ("types", "enabled")]
                stanza = []
            continue
        if raw[0] in " \t" and stanza:
            name, value = stanza[-1]
            stanza[-1] = (name, value + "\n" + raw)
            continue
        name, _, value = raw.partition(":")
        stanza.append((name.strip(), value.strip()))


def entries(list_file, parts):
    files = [(list_file, one_line_entries)] if os.path.isfile(list_file) else []
    for path in sorted(glob.glob(os.path.join(parts, "*"))):
        if path.endswith(".list"):
            files.append((path, one_line_entries))
        elif path.endswith(".sources"):
            files.append((path, deb822_stanzas))
    for path, read in files:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        yield from read(text)


def stanza_text(fields):
    # A value that starts on the next line (an embedded key) leaves no blank after the colon.
    lines = ["Types: deb-src"] + [f"{name}:{value}" if value.startswith("\n") else f"{name}: {value}"
                                  for name, value in fields]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--list", default="/etc/apt/sources.list")
    parser.add_argument("--parts", default="/etc/apt/sources.list.d")
    parser.add_argument("--has-src", action="store_true")
    args = parser.parse_args()
    found = list(entries(args.list, args.parts))
    if args.has_src:
        return 0 if any("deb-src" in types for types, _ in found) else 1
    stanzas = [stanza_text(fields) for types, fields in found if "deb" in types]
    sys.stdout.write("\n".join(stanzas))
    return 0 if stanzas else 1


if __name__ == "__main__":
    sys.exit(main())
