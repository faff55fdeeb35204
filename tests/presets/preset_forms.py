"""The factory presets in every form the build makes, read back as hosts read them: the VST 2.4
program files (.fxp), the LV2 presets of the bundle (parsed by serdi) and the VST 3 preset
files. What each must hold comes from presets/make_presets.py, where the presets are defined.
Shared by the check of the forms and the real-host checks."""

import base64
import os
import re
import struct
import subprocess
import sys
import urllib.parse

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "presets"))
import make_presets  # noqa: E402

# What hosts know the plug-in and its presets by; these never change once shipped.
PLUGIN_URI = "urn:ostrolume:grizzlewick"
STATE_URI = PLUGIN_URI + "#state"
PRESET_URI = PLUGIN_URI + ":preset:"      # + the program file's stem
CLASS_UID = "065E57F666BEB99590A4DD7A79F830F2"
VST3_FOLDER = os.path.join("Ostrolume", "Grizzlewick")  # <vendor>/<effect> in a preset folder
BLOCK_BYTES = 564
# The block's word that each control port's value is.
PORT_WORDS = {"pre_gain": 1, "pre_pan": 2, "post_gain": 3, "shaper_sw": 5, "wet_dry": 136,
              "pre_filter_type": 137, "post_filter_type": 138, "pre_cutoff": 139, "post_cutoff": 140}

RDF = "http://www.w3.org/1999/02/22-rdf-syntax-ns#"
RDFS = "http://www.w3.org/2000/01/rdf-schema#"
LV2 = "http://lv2plug.in/ns/lv2core#"
PSET = "http://lv2plug.in/ns/ext/presets#"
STATE = "http://lv2plug.in/ns/ext/state#"
XSD = "http://www.w3.org/2001/XMLSchema#"


class Preset:
    def __init__(self, file, name, block):
        self.file = file                      # "fold-back.fxp"
        self.stem = file[:-len(".fxp")]       # "fold-back"
        self.name = name                      # "Fold Back"
        self.block = block                    # the 564-byte state block
        self.uri = PRESET_URI + self.stem
        self.vst3_file = name + ".vstpreset"  # hosts name the preset after its file

    def word(self, w):
        return struct.unpack_from("<f", self.block, 4 * w)[0]


def presets():
    """The six, in the generator's order, each with the block it defines."""
    return [Preset(file, name, make_presets.state_block(table, overrides))
            for file, name, table, overrides, _ in make_presets.PRESETS]


def fxp_chunk(image):
    """The block of an opaque program file of this effect, or None."""
    if len(image) < 60 or image[0:4] != b"CcnK" or image[8:12] != b"FPCh" or image[16:20] != b"QxTm":
        return None
    size = struct.unpack(">i", image[56:60])[0]
    return image[60:60 + size] if size == len(image) - 60 else None


def vstpreset(component_state, class_id=CLASS_UID):
    """A VST 3 preset file: header, the chunks 'Comp' (this state) and 'Cont' (empty), their list."""
    list_at = 48 + len(component_state)
    return (b"VST3" + struct.pack("<i", 1) + class_id.encode("ascii") + struct.pack("<q", list_at) +
            component_state + b"List" + struct.pack("<i", 2) +
            b"Comp" + struct.pack("<qq", 48, len(component_state)) + b"Cont" + struct.pack("<qq", list_at, 0))


def read_vstpreset(data):
    """(class id, {chunk id: bytes}) of a VST 3 preset file; ValueError saying what is wrong."""
    if len(data) < 48 or data[0:4] != b"VST3" or struct.unpack_from("<i", data, 4)[0] != 1:
        raise ValueError("no 'VST3' header of version 1")
    class_id = data[8:40].decode("ascii", "replace")
    list_at = struct.unpack_from("<q", data, 40)[0]
    if not 48 <= list_at <= len(data) - 8 or data[list_at:list_at + 4] != b"List":
        raise ValueError(f"no chunk list at {list_at}")
    count = struct.unpack_from("<i", data, list_at + 4)[0]
    if list_at + 8 + 20 * count != len(data):
        raise ValueError(f"a list of {count} entries does not end the {len(data)}-byte file")
    chunks = {}
    for i in range(count):
        at = list_at + 8 + 20 * i
        offset, size = struct.unpack_from("<qq", data, at + 4)
        if offset < 48 or offset + size > list_at:
            raise ValueError(f"chunk {data[at:at + 4]!r} lies outside the data")
        chunks[data[at:at + 4].decode("ascii", "replace")] = data[offset:offset + size]
    return class_id, chunks


_TERM = r'(<[^>]*>|_:\S+|"(?:[^"\\]|\\.)*"(?:\^\^<[^>]*>|@\S+)?)'
_TRIPLE = re.compile(r"^" + _TERM + r" <([^>]*)> " + _TERM + r" \.$")


def triples(path):
    """The file's statements as (subject, predicate, object) through serdi; ValueError if it
    does not parse. IRIs keep their brackets, literals their quotes and datatype."""
    r = subprocess.run(["serdi", "-q", "-i", "turtle", "-o", "ntriples", path], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0:
        raise ValueError(f"serdi rejects {path}: {r.stdout.strip()}")
    out = []
    for line in r.stdout.splitlines():
        m = _TRIPLE.match(line)
        if not m:
            raise ValueError(f"{path}: cannot read the statement {line!r}")
        out.append(m.groups())
    return out


def literal(term):
    """(text, datatype IRI or None) of a literal term."""
    m = re.match(r'^"((?:[^"\\]|\\.)*)"(?:\^\^<([^>]*)>)?', term)
    return (m.group(1), m.group(2)) if m else (None, None)


def _file_of(bundle, iri):
    """The path of a file IRI, which serdi gives relative or, for an absolute path, resolved."""
    if iri.startswith("file://"):
        return urllib.parse.unquote(urllib.parse.urlparse(iri).path)
    return os.path.join(bundle, iri)


def lv2_manifest_presets(bundle):
    """{preset IRI: (its types, the plug-ins it applies to, its file's path)} in the manifest."""
    found = {}
    for s, p, o in triples(os.path.join(bundle, "manifest.ttl")):
        entry = found.setdefault(s, (set(), set(), []))
        if p == RDF + "type":
            entry[0].add(o)
        elif p == LV2 + "appliesTo":
            entry[1].add(o)
        elif p == RDFS + "seeAlso":
            entry[2].append(_file_of(bundle, o.strip("<>")))
    return {s[1:-1]: (types, applies, files[0] if len(files) == 1 else None)
            for s, (types, applies, files) in found.items() if "<" + PSET + "Preset>" in types}


def lv2_preset(path, uri=None):
    """What the preset file says of the preset `uri` (None: the one preset in the file, as in a
    state a host saved): label, applies-to, port values by symbol, and the state's properties
    {key IRI: (literal text, datatype)}."""
    statements = triples(path)
    by_subject = {}
    for s, p, o in statements:
        by_subject.setdefault(s, []).append((p, o))
    if uri is None:
        found = [s for s, p, o in statements if p == RDF + "type" and o == "<" + PSET + "Preset>"]
        me = by_subject[found[0]] if len(found) == 1 else []
    else:
        me = by_subject.get("<" + uri + ">", [])
    labels = [literal(o)[0] for p, o in me if p == RDFS + "label"]
    ports = {}
    for p, node in me:
        if p == LV2 + "port":
            values = dict(by_subject.get(node, []))
            symbol = literal(values.get(LV2 + "symbol", ""))[0]
            value = literal(values.get(PSET + "value", ""))[0]
            ports[symbol] = float(value) if value is not None else None
    state = {}
    for p, node in me:
        if p == STATE + "state":
            for key, value in by_subject.get(node, []):
                state[key] = literal(value)
    return {"labels": labels, "applies": {o for p, o in me if p == LV2 + "appliesTo"},
            "types": {o for p, o in me if p == RDF + "type"}, "ports": ports, "state": state}


def lv2_block(preset):
    """The block in an LV2 preset's state property, or None."""
    text, datatype = preset["state"].get(STATE_URI, (None, None))
    if text is None or datatype != XSD + "base64Binary":
        return None
    return base64.b64decode(text.replace("\\n", ""))
