#!/usr/bin/env python3
"""Seeds and dictionaries for the fuzz targets, made from the shipped content.

    tools/fuzz_seeds.py OUT [--game build/marblechain]

Writes OUT/<target>/ (the seeds), OUT/<target>.dict (a libFuzzer dictionary) and
OUT/<target>.max_len (the size of the largest seed, shipped corpus included) for each
target of tests/fuzz/. Nothing here is committed: the seeds follow content/ as it is.

  content_reader           every level file
  template_instantiation   every template file and every scene
  settings                 saves the game writes in a few short headless runs (--game)
  prefs_value              the stored values of those saves, as the target reads them
  script                   the input scripts of the tests
  level_link               every level file as a link's document, with its path's nodes

Without --game (or when the program is missing) the saves come from the committed
corpus alone.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CONTENT = os.path.join(ROOT, "content")
FUZZ = os.path.join(ROOT, "tests", "fuzz")

# tests/fuzz/prefs_value/fuzz.cpp picks its key by the first byte, modulo this list.
PREFS_KEYS = ["coins", "unlocked_level", "current_level", "num_star_level_3", "booster_2_number",
              "music_enabled", "android_version", "ask_rate_time", "numof_enter_scene_Map", "other"]

SCRIPT_WORDS = ["tap", "down", "move", "up", "key", "press", "dump", "quit", "escape", "return",
                "space", "backspace", "left", "right", "f1", "#", "\n", "0.5", "-1", "1e9"]


def read_content_json(path):
    """The content's JSON allows comments; strip them outside strings."""
    text = open(path, encoding="utf-8").read()
    out, i, n, in_str = [], 0, len(text), False
    while i < n:
        c = text[i]
        if in_str:
            out.append(c)
            if c == "\\" and i + 1 < n:
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                in_str = False
        elif c == '"':
            in_str = True
            out.append(c)
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
            continue
        else:
            out.append(c)
        i += 1
    return json.loads("".join(out))


def json_words(doc, words):
    """Every key, and every short string value, of a document."""
    if isinstance(doc, dict):
        for k, v in doc.items():
            words.add('"%s"' % k)
            json_words(v, words)
    elif isinstance(doc, list):
        for v in doc:
            json_words(v, words)
    elif isinstance(doc, str) and 0 < len(doc) <= 40 and "\n" not in doc:
        words.add(json.dumps(doc))


def write_dict(path, words):
    with open(path, "w", encoding="utf-8") as f:
        for i, w in enumerate(sorted(words)):
            # libFuzzer's dictionary: name="value", with \\ and \" escaped and bytes as \xNN.
            esc = "".join(c if 32 <= ord(c) < 127 and c not in '\\"' else
                          ("\\" + c if c in '\\"' else "".join("\\x%02x" % b for b in c.encode())) for c in w)
            f.write('w%d="%s"\n' % (i, esc))


def copy_all(paths, folder):
    os.makedirs(folder, exist_ok=True)
    for p in paths:
        shutil.copyfile(p, os.path.join(folder, os.path.basename(p)))


def listing(folder, ext):
    return sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(ext))


def real_saves(game, out):
    """Saves the game writes: a level played a little, the map, a purchase of rubies."""
    runs = [
        ["--level", "1", "--seconds", "4", "--script", os.path.join(ROOT, "tests", "data", "replay", "play.txt")],
        ["--level", "14", "--seconds", "3", "--autoplay", "1"],
        ["--scene", "1", "--seconds", "1", "--ruby", "250", "--unlock-level", "40"],
        ["--seconds", "2", "--script", os.path.join(ROOT, "tests", "web", "flow.txt")],
    ]
    saves = []
    for k, args in enumerate(runs):
        data = tempfile.mkdtemp(prefix="marblechain-seed-")
        try:
            subprocess.run([game, "--headless", "--seed", str(k + 1), "--data-dir", data] + args,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=False)
            src = os.path.join(data, "settings.json")
            if os.path.isfile(src):
                dst = os.path.join(out, "save-%d.json" % (k + 1))
                shutil.copyfile(src, dst)
                saves.append(dst)
        except (OSError, subprocess.SubprocessError):
            pass
        finally:
            shutil.rmtree(data, ignore_errors=True)
    return saves


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out")
    ap.add_argument("--game", help="the game program, to write real saves with")
    a = ap.parse_args()
    out = os.path.abspath(a.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)

    levels = listing(os.path.join(CONTENT, "levels"), ".json")
    templates = listing(os.path.join(CONTENT, "templates"), ".json")
    scenes = listing(os.path.join(CONTENT, "scenes"), ".json")
    copy_all(levels, os.path.join(out, "content_reader"))
    copy_all(templates, os.path.join(out, "template_instantiation"))
    copy_all(scenes, os.path.join(out, "template_instantiation"))

    words = set()
    for p in levels:
        json_words(read_content_json(p), words)
    write_dict(os.path.join(out, "content_reader.dict"), words | {"1e30", "3.4e38", "-0", "[", "]", "{", "}"})
    words = set()
    for p in templates + scenes:
        json_words(read_content_json(p), words)
    write_dict(os.path.join(out, "template_instantiation.dict"), words | {"1e30", "3.4e38", "[", "]", "{", "}"})

    settings = os.path.join(out, "settings")
    os.makedirs(settings)
    saves = real_saves(a.game, settings) if a.game and os.access(a.game, os.X_OK) else []
    prefs = os.path.join(out, "prefs_value")
    os.makedirs(prefs)
    words = {'"format"', '"values"'}
    for p in saves + listing(os.path.join(FUZZ, "settings", "corpus"), ".json"):
        try:
            values = json.load(open(p, encoding="utf-8")).get("values", {})
        except (ValueError, OSError):
            continue
        for key, value in values.items():
            words.add('"%s"' % key)
            if key in PREFS_KEYS and isinstance(value, str):
                name = "%s-%s" % (os.path.splitext(os.path.basename(p))[0], key)
                with open(os.path.join(prefs, name), "wb") as f:
                    f.write(bytes([PREFS_KEYS.index(key)]) + value.encode())
    write_dict(os.path.join(out, "settings.dict"), words)
    write_dict(os.path.join(out, "prefs_value.dict"), {'"%s"' % k for k in PREFS_KEYS} | {"==", "true", "false"})

    scripts = [os.path.join(ROOT, "tests", "data", "replay", "play.txt"), os.path.join(ROOT, "tests", "web", "flow.txt")]
    copy_all([p for p in scripts if os.path.isfile(p)], os.path.join(out, "script"))
    write_dict(os.path.join(out, "script.dict"), set(SCRIPT_WORDS))

    # A link's document for each level: the fields, and its path set's nodes in hundredths.
    nodes = {}
    for p in templates:
        for name, t in read_content_json(p).get("templates", {}).items():
            paths = [[round(v * 100) for node in c.get("nodes", []) for v in node[:2]]
                     for c in t.get("components", []) if c.get("type") == "PathNodes"]
            if paths:
                nodes[name] = paths
    links = os.path.join(out, "level_link")
    os.makedirs(links)
    words = {'"n"', '"level"', '"paths"'}
    for p in levels:
        fields = read_content_json(p)
        json_words(fields, words)
        doc = {"n": 1, "level": {k: v for k, v in fields.items() if k != "paths"},
               "paths": nodes.get(fields.get("paths"), [[0, 0, 100, 100]])}
        with open(os.path.join(links, os.path.basename(p)), "wb") as f:
            f.write(b"\x02" + json.dumps(doc, separators=(",", ":")).encode())
    write_dict(os.path.join(out, "level_link.dict"), words | {"-", "_", "[", "]", "{", "}"})

    # The largest seed, the committed corpus included, sets libFuzzer's length limit.
    for name in sorted(os.listdir(FUZZ)):
        corpus = os.path.join(FUZZ, name, "corpus")
        if not os.path.isdir(corpus):
            continue
        seeds = os.path.join(out, name)
        os.makedirs(seeds, exist_ok=True)
        sizes = [os.path.getsize(os.path.join(d, f)) for d in (seeds, corpus) for f in os.listdir(d)
                 if os.path.isfile(os.path.join(d, f))]
        with open(os.path.join(out, name + ".max_len"), "w") as f:
            f.write("%d\n" % max(sizes + [4096]))
        print("%s: %d seeds, the largest %d bytes" % (name, len(os.listdir(seeds)), max(sizes + [0])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
