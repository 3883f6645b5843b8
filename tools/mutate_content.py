#!/usr/bin/env python3
"""Mutation run of the shipped content: what both checks pass, the game must play.

    tools/mutate_content.py --game build-asan/marblechain --cases 2000 --jobs 8

Each case takes one shipped content file (a level, a template file or a scene), damages it
one way (a value of another type, an extreme number, deep nesting, a missing or a
duplicated key, list elements gone, a cut-off file), writes it into a --content-dir folder of its own and runs
`--check-content` and `--check-levels` on it. When both pass, the game plays: the damaged
level, or a level that uses the damaged template, with the bot (--autoplay) for --seconds
of game time; a damaged scene is opened on its own. The game must then exit 0 with no
sanitizer report and within its time. Every failing case is kept under --out with the
file, the command and its output; the figures are printed at the end.

The run is seeded (--seed), so a case can be run again alone: --only CASE.
"""
import argparse
import collections
import concurrent.futures
import copy
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
from fuzz_seeds import read_content_json  # noqa: E402

CONTENT = os.path.join(ROOT, "content")
MAX_JOBS = 8
SANITIZER = re.compile(r"runtime error|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer")

EXTREMES = [0, -1, 1, 2, 1e-10, 1e-30, -1e-30, 1e30, -1e30, 3.4e38, -3.4e38, 3.4028234e38, 1.7e308, 2147483647,
            -2147483648, 2147483648, 4294967295, 9007199254740993, 0.5, -0.5, 1e6, 255, 256, 65536]
OTHER_TYPES = [None, True, False, "", "x", "1", "Sphere1", [], [0], [0, 0, 0], {}, {"a": 1}, 7, -7.5]
KINDS = ["type", "extreme", "nesting", "missing", "duplicate", "truncate"]


def walk(doc, path=()):
    """Every (path, value) of a document, the root included."""
    yield path, doc
    if isinstance(doc, dict):
        for k, v in doc.items():
            yield from walk(v, path + (k,))
    elif isinstance(doc, list):
        for i, v in enumerate(doc):
            yield from walk(v, path + (i,))


def put(doc, path, value):
    if not path:
        return value
    node = doc
    for p in path[:-1]:
        node = node[p]
    node[path[-1]] = value
    return doc


def mutate(rng, text, doc, kind):
    """Damaged text and a word on what was done."""
    places = list(walk(doc))
    if kind == "truncate":
        cut = rng.randrange(0, max(1, len(text)))
        return text[:cut], "cut at byte %d of %d" % (cut, len(text))
    if kind == "duplicate":
        # The same key twice in one object, the second with another value: JSON readers keep one.
        objs = [(p, v) for p, v in places if isinstance(v, dict) and v]
        path, obj = rng.choice(objs)
        key = rng.choice(list(obj))
        value = rng.choice(EXTREMES + OTHER_TYPES)
        marker = "__duplicate_%d__" % rng.randrange(1 << 30)
        d = copy.deepcopy(doc)
        node = d
        for p in path:
            node = node[p]
        node[marker] = value
        out = json.dumps(d, indent=1).replace('"%s"' % marker, json.dumps(key), 1)
        return out, "key %s of %s twice, the second %s" % (key, "/".join(map(str, path)), json.dumps(value))
    if kind == "missing":
        lists = [(p, v) for p, v in places if isinstance(v, list) and v]
        if lists and rng.random() < 0.3:
            # Elements gone from a list: a path of one node, a wave list of none.
            path, old = rng.choice(lists)
            keep = rng.choice([0, 1, 2])
            d = put(copy.deepcopy(doc), path, copy.deepcopy(old[:keep]))
            return json.dumps(d, indent=1), "%s cut to %d of %d" % ("/".join(map(str, path)), keep, len(old))
        keyed = [(p, v) for p, v in places if len(p) > 0 and isinstance(p[-1], str)]
        path, _ = rng.choice(keyed)
        d = copy.deepcopy(doc)
        node = d
        for p in path[:-1]:
            node = node[p]
        del node[path[-1]]
        return json.dumps(d, indent=1), "removed %s" % "/".join(map(str, path))
    leaves = [(p, v) for p, v in places if len(p) > 0]
    if kind == "extreme":
        numbers = [(p, v) for p, v in leaves if isinstance(v, (int, float)) and not isinstance(v, bool)]
        path, _ = rng.choice(numbers or leaves)
        value = rng.choice(EXTREMES)
        if rng.random() < 0.3:
            value = -value if isinstance(value, (int, float)) else value
        what = "%s = %s" % ("/".join(map(str, path)), json.dumps(value))
    elif kind == "type":
        path, old = rng.choice(leaves)
        choices = [v for v in OTHER_TYPES + EXTREMES[:3] if type(v) is not type(old)]
        value = rng.choice(choices)
        what = "%s: %s -> %s" % ("/".join(map(str, path)), type(old).__name__, json.dumps(value))
    else:  # nesting
        path, old = rng.choice(leaves)
        depth = rng.choice([2, 5, 9, 20, 63, 64, 65, 200])
        value = old
        for _ in range(depth):
            value = [value] if rng.random() < 0.7 else {"k": value}
        what = "%s nested %d deep" % ("/".join(map(str, path)), depth)
    d = put(copy.deepcopy(doc), path, value)
    return json.dumps(d, indent=1), what


def shipped_files():
    files = []
    for folder in ("levels", "templates", "scenes"):
        for f in sorted(os.listdir(os.path.join(CONTENT, folder))):
            if f.endswith(".json"):
                files.append("%s/%s" % (folder, f))
    return files


def level_users(levels):
    """Template name -> the levels that name it as their paths or quad."""
    users = collections.defaultdict(list)
    for n, doc in levels.items():
        for key in ("paths", "quad"):
            if isinstance(doc.get(key), str):
                users[doc[key]].append(n)
    return users


def run(cmd, timeout):
    start = time.monotonic()
    try:
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout, check=False)
        return p.returncode, (p.stdout + p.stderr).decode("utf-8", "replace"), time.monotonic() - start
    except subprocess.TimeoutExpired as e:
        out = ((e.stdout or b"") + (e.stderr or b"")).decode("utf-8", "replace")
        return "timeout", out, time.monotonic() - start


def one_case(args, index, plan):
    rel, kind, seed = plan
    rng = random.Random(seed)
    path = os.path.join(CONTENT, rel)
    text = open(path, encoding="utf-8").read()
    doc = read_content_json(path)
    damaged, what = mutate(rng, text, doc, kind)
    work = tempfile.mkdtemp(prefix="marblechain-mutant-")
    try:
        overlay = os.path.join(work, "content")
        os.makedirs(os.path.dirname(os.path.join(overlay, rel)))
        with open(os.path.join(overlay, rel), "w", encoding="utf-8") as f:
            f.write(damaged)
        result = {"case": index, "file": rel, "kind": kind, "what": what, "seed": seed}
        for check in ("--check-content", "--check-levels"):
            code, out, _ = run([args.game, "--content-dir", overlay, check], args.check_timeout)
            if code == "timeout" or SANITIZER.search(out) or (code not in (0, 1)):
                result.update(outcome="check failed", command=check, code=code, output=out[-4000:])
                return result, damaged
            if code != 0:
                result["outcome"] = "refused"
                return result, damaged
        # Both checks pass: the game must play it.
        cmd = [args.game, "--headless", "--content-dir", overlay, "--data-dir", os.path.join(work, "data"),
               "--seed", str(seed % 100000 + 1)]
        if rel.startswith("scenes/"):
            scene = doc.get("index", 0) if isinstance(doc, dict) and isinstance(doc.get("index"), int) else 0
            cmd += ["--scene", str(scene), "--seconds", str(min(args.seconds, 5))]
            if scene == 2:
                cmd += ["--level", str(rng.randint(1, args.levels)), "--autoplay", "1"]
        else:
            if rel.startswith("levels/"):
                level = int(re.search(r"Level_(\d+)", rel).group(1))
            else:
                names = doc.get("templates", {}) if isinstance(doc, dict) else {}
                used = [n for name in names for n in args.users.get(name, [])]
                level = rng.choice(used) if used else rng.randint(1, args.levels)
            cmd += ["--level", str(level), "--autoplay", str(rng.choice([1, 0.65, 0.35])), "--seconds",
                    str(args.seconds)]
        code, out, took = run(cmd, args.play_timeout)
        result.update(command=" ".join(cmd[1:]), code=code, seconds=round(took, 2))
        if code == 0 and not SANITIZER.search(out):
            result["outcome"] = "played"
        else:
            result.update(outcome="game failed", output=out[-4000:])
        return result, damaged
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "marblechain"))
    ap.add_argument("--cases", type=int, default=2000)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--seconds", type=float, default=30, help="game time each played case runs")
    ap.add_argument("--check-timeout", type=float, default=60)
    ap.add_argument("--play-timeout", type=float, default=300)
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "mutants"))
    ap.add_argument("--only", type=int, help="run this case alone")
    args = ap.parse_args()
    if args.jobs < 1 or args.jobs > MAX_JOBS:
        ap.error("--jobs is 1 to %d" % MAX_JOBS)
    if not os.access(args.game, os.X_OK):
        ap.error("no game program at %s" % args.game)

    files = shipped_files()
    levels = {int(re.search(r"Level_(\d+)", f).group(1)): read_content_json(os.path.join(CONTENT, f))
              for f in files if f.startswith("levels/")}
    args.levels = max(levels)
    args.users = level_users(levels)
    rng = random.Random(args.seed)
    # Half the cases damage a level, the rest the templates and scenes the levels use.
    others = [f for f in files if not f.startswith("levels/")]
    plans = []
    for _ in range(args.cases):
        rel = rng.choice([f for f in files if f.startswith("levels/")]) if rng.random() < 0.5 else rng.choice(others)
        plans.append((rel, rng.choice(KINDS), rng.randrange(1 << 31)))
    indexes = [args.only] if args.only is not None else range(len(plans))

    # Sanitizer reports end the run with an error, leaks included.
    os.environ.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1")
    os.environ.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    os.makedirs(args.out, exist_ok=True)
    counts = collections.Counter()
    by_kind = collections.defaultdict(collections.Counter)
    failures = []
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(one_case, args, i, plans[i]) for i in indexes]
        for done, fut in enumerate(concurrent.futures.as_completed(futures), 1):
            result, damaged = fut.result()
            counts[result["outcome"]] += 1
            by_kind[result["kind"]][result["outcome"]] += 1
            if result["outcome"] in ("game failed", "check failed"):
                failures.append(result)
                keep = os.path.join(args.out, "case-%d" % result["case"])
                os.makedirs(os.path.join(keep, os.path.dirname(result["file"])), exist_ok=True)
                with open(os.path.join(keep, result["file"]), "w", encoding="utf-8") as f:
                    f.write(damaged)
                with open(os.path.join(keep, "result.json"), "w", encoding="utf-8") as f:
                    json.dump(result, f, indent=1)
                print("FAIL case %d: %s %s (%s): %s" % (result["case"], result["file"], result["kind"], result["what"],
                                                       result["code"]), flush=True)
            if done % 100 == 0:
                print("%d cases, %s" % (done, dict(counts)), flush=True)
    print("\n%d cases in %.0f s with %d jobs (seed %d, %g s of play each)" %
          (sum(counts.values()), time.monotonic() - started, args.jobs, args.seed, args.seconds))
    for outcome in ("refused", "played", "check failed", "game failed"):
        print("  %-13s %d" % (outcome, counts[outcome]))
    for kind in KINDS:
        print("  %-10s %s" % (kind, dict(by_kind[kind])))
    if failures:
        print("failing cases kept in %s" % args.out)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
