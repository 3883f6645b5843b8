#!/usr/bin/env python3
"""Path layout generator and checker.

Builds the generated path sets from a few shape primitives (lines, arcs, spirals),
resamples each path to nodes about 0.5 apart, checks the geometry rules of
docs/level-format.md on the spline the game builds from the nodes, and writes the
layouts into content/templates/paths.json (hand-made layouts there are kept).

    tools/pathgen.py --check            check every path set in the templates
    tools/pathgen.py --write            (re)write the generated layouts, then check
    tools/pathgen.py --list             name, length and clearance of each generated layout
"""
import argparse
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PATHS_FILE = os.path.join(ROOT, "content", "templates", "paths.json")
BOSS_FILE = os.path.join(ROOT, "content", "templates", "bosspaths.json")

SPACING = 0.5          # node spacing
LANE_GAP = 0.6         # least distance between neighbouring lanes
X_LIMIT = 3.0          # paths stay inside x -3..3
Y_LOW, Y_HIGH = -4.5, 5.5
CANNON = (0.0, -4.8)   # where the levels place the launcher
CLEARANCE = 1.26       # least distance of a path from the launcher (as --check-levels asks)
# Screen furniture over the board (ruby counter, pause button, ultimate meter): a marble
# under them is hard to see, so generated layouts keep a ball radius clear of them.
HUD_BOXES = [((2.06, 4.75), (3.27, 5.25)), ((2.44, 5.4), (3.2, 6.2)), ((2.5, -5.3), (3.26, -4.55))]
BALL_RADIUS = 0.26
HOLE_END = 3.0         # the stretch before a hole that must be in sight on a two-path board


# --- shape primitives: each returns a list of (x, y) points, densely sampled ---

def line(a, b, step=0.05):
    n = max(1, int(math.dist(a, b) / step))
    return [(a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n) for i in range(n + 1)]


def arc(c, r, a0, a1, step=0.05, ry=None):
    """Arc round c from angle a0 to a1 (degrees); ry makes it elliptical."""
    ry = r if ry is None else ry
    n = max(2, int(abs(math.radians(a1 - a0)) * max(r, ry) / step))
    out = []
    for i in range(n + 1):
        t = math.radians(a0 + (a1 - a0) * i / n)
        out.append((c[0] + r * math.cos(t), c[1] + ry * math.sin(t)))
    return out


def spiral(c, rx, ry, gap, a0, turns, direction=-1, step=0.05, shape=None, scale=False):
    """Spiral round c starting at angle a0 (degrees) with radii rx, ry, shrinking by gap a turn
    (negative gap grows); with scale, gap is the fraction of the radii lost a turn. shape maps an angle to a unit-shape point (circle by default)."""
    shape = shape or (lambda t: (math.cos(t), math.sin(t)))
    out = []
    total = turns * 2 * math.pi
    t = 0.0
    while t <= total:
        k = t / (2 * math.pi) * gap
        u, v = shape(math.radians(a0) + direction * t)
        sx, sy = (rx * (1 - k), ry * (1 - k)) if scale else (rx - k, ry - k)
        out.append((c[0] + sx * u, c[1] + sy * v))
        r = max(0.3, min(sx, sy))
        t += step / r
    return out


def rhombus(t):
    u, v = math.cos(t), math.sin(t)
    s = abs(u) + abs(v)
    return (u / s, v / s)


def join(*parts):
    out = []
    for p in parts:
        if out and math.dist(out[-1], p[0]) < 1e-6:
            p = p[1:]
        out.extend(p)
    return out


def resample(points, spacing=SPACING, closed=False):
    """Nodes along the polyline, spacing apart, the last node on the end."""
    total = sum(math.dist(points[i], points[i + 1]) for i in range(len(points) - 1))
    n = max(1, round(total / spacing))
    step = total / n
    nodes = [points[0]]
    acc, i, want = 0.0, 0, step
    while len(nodes) < n:
        seg = math.dist(points[i], points[i + 1])
        if acc + seg >= want:
            f = (want - acc) / seg
            nodes.append((points[i][0] + (points[i + 1][0] - points[i][0]) * f,
                          points[i][1] + (points[i + 1][1] - points[i][1]) * f))
            want += step
        else:
            acc += seg
            i += 1
    nodes.append(points[0] if closed else points[-1])
    return [[round(x, 2), round(y, 2), 0] for x, y in nodes]


def mirror(points):
    return [(-x, y) for x, y in points]


# --- the layouts ---

def columns():
    xs = [-2.75, -1.65, -0.55, 0.55, 1.65, 2.75]
    top, low = 4.4, [-3.5, -3.5, -2.4, -2.4, -3.3, -3.3]
    r = 0.55
    parts = [line((xs[0], 5.5), (xs[0], low[0]))]
    for k in range(5):
        a, b = xs[k], xs[k + 1]
        c = (a + b) / 2
        if k % 2 == 0:  # bottom turn, then up
            y = max(low[k], low[k + 1])
            parts += [line((a, low[k]), (a, y)), arc((c, y), r, 180, 360), line((b, y), (b, top))]
        else:  # top turn, then down
            parts += [arc((c, top), r, 180, 0), line((b, top), (b, low[k + 1]))]
    parts[-1] = line((xs[5], low[5]), (xs[5], 3.6))  # the hole clear of the ruby counter
    return [join(*parts)]


def rainbow():
    # Nested arches over the launcher, entering at the bottom left.
    c = (0, -3.7)
    r = 0.4
    return [join(arc(c, 2.98, 180, 0, ry=9.1), arc((2.58, c[1]), r, 0, -180),
                 arc(c, 2.18, 0, 180, ry=8.3), arc((-1.78, c[1]), r, 180, 360),
                 arc(c, 1.38, 180, 90, ry=7.5))]


def cup():
    # Nested U shapes open at the top, over the launcher.
    base = 0.4
    radii = [2.95, 2.3, 1.65]
    parts = [line((-radii[0], 5.5), (-radii[0], base))]
    for k, r in enumerate(radii):
        if k % 2 == 0:
            parts.append(arc((0, base), r, 180, 360))
            parts.append(line((r, base), (r, 4.1)))
            if k + 1 < len(radii):
                nr = radii[k + 1]
                parts.append(arc(((r + nr) / 2, 4.1), (r - nr) / 2, 0, 180))
                parts.append(line((nr, 4.1), (nr, base)))
        else:
            parts.append(arc((0, base), r, 0, -180))
            parts.append(line((-r, base), (-r, 4.1)))
            if k + 1 < len(radii):
                nr = radii[k + 1]
                parts.append(arc((-(r + nr) / 2, 4.1), (r - nr) / 2, 180, 0))
                parts.append(line((-nr, 4.1), (-nr, base)))
    parts[-1] = line((radii[-1], base), (radii[-1], 3.6))
    return [join(*parts)]


def diamond():
    return [spiral((0, 1.0), 3.0, 4.4, 0.3, 90, 2.0, direction=-1, shape=rhombus, scale=True)]


def triangle_shape(t):
    # A triangle with its apex up and its corners on the unit circle.
    a = (t - math.pi / 2) % (2 * math.pi / 3) - math.pi / 3
    r = 0.5 / math.cos(a)
    return (math.cos(t) * r, math.sin(t) * r)


def pyramid():
    return [spiral((0, -0.5), 3.4, 5.9, 0.34, 90, 1.9, direction=1, shape=triangle_shape, scale=True)]


def rounded(corners, r):
    """Polyline through corners with each inner corner cut by an arc of radius r."""
    out = [corners[0]]
    for i in range(1, len(corners) - 1):
        p, q, n = corners[i - 1], corners[i], corners[i + 1]
        d1 = (q[0] - p[0], q[1] - p[1]); l1 = math.hypot(*d1)
        d2 = (n[0] - q[0], n[1] - q[1]); l2 = math.hypot(*d2)
        rr = min(r, l1 / 2, l2 / 2)
        a = (q[0] - d1[0] / l1 * rr, q[1] - d1[1] / l1 * rr)
        b = (q[0] + d2[0] / l2 * rr, q[1] + d2[1] / l2 * rr)
        out += line(out[-1], a)[1:]
        # quadratic curve a -> q -> b
        for k in range(1, 11):
            t = k / 10
            out.append(((1 - t) ** 2 * a[0] + 2 * (1 - t) * t * q[0] + t * t * b[0],
                        (1 - t) ** 2 * a[1] + 2 * (1 - t) * t * q[1] + t * t * b[1]))
    out += line(out[-1], corners[-1])[1:]
    return out


def scroll():
    # Out of one spiral at the top and into another below: an S of two coils.
    top = spiral((0, 3.3), 0.8, 0.8, -0.66, -90, 2.0, direction=-1)
    bottom = spiral((0, -0.8), 2.0, 2.0, 0.66, 90, 2.0, direction=1)
    return [join(top, bottom)]


def funnel():
    # Rows narrowing towards the middle of the board, hole above the launcher.
    corners = [(-3.0, 4.3)]
    y, w = 4.3, 2.8
    for k in range(8):
        s = 1 if k % 2 == 0 else -1
        corners.append((s * w, y))
        y -= 0.7
        w -= 0.25
        corners.append((s * w, y))
    corners[-1] = (corners[-1][0] * 0.3, y)
    return [rounded(corners, 0.3)]


def hairpins():
    # Four tall hairpins hanging from the top row, hole at the bottom right.
    corners = [(-3.0, 5.4), (2.8, 5.4)]
    xs = [2.8, 1.6, 0.4, -0.8, -2.0]
    pts = [(-3.0, 5.4), (2.8, 5.4), (2.8, 4.3)]
    return [join(line((-3.0, 4.45), (2.4, 4.45)), arc((2.4, 3.95), 0.5, 90, 0), line((2.9, 3.95), (2.9, -3.6)),
                  arc((2.35, -3.6), 0.55, 0, -180), line((1.8, -3.6), (1.8, 3.3)), arc((1.25, 3.3), 0.55, 0, 180),
                  line((0.7, 3.3), (0.7, -2.2)), arc((0.15, -2.2), 0.55, 0, -180), line((-0.4, -2.2), (-0.4, 3.3)),
                  arc((-0.95, 3.3), 0.55, 0, 180), line((-1.5, 3.3), (-1.5, -3.4)), arc((-2.05, -3.4), 0.55, 0, -180),
                  line((-2.6, -3.4), (-2.6, 2.6)))]


def wide_spiral():
    # A rounded rectangle spiral unwinding from the centre to the edges of the board.
    def rect(t):
        u, v = math.cos(t), math.sin(t)
        p = 6
        s = (abs(u) ** p + abs(v) ** p) ** (1 / p)
        return (u / s, v / s)
    pts = spiral((0, 0.65), 2.9, 3.75, 0.66, 90, 2.6, direction=-1, shape=rect)
    return [list(reversed(pts))]


def lanes():
    # Long shallow diagonals across the whole board, each row 1.3 lower than the last.
    corners = [(-3.0, 4.9), (2.7, 4.2), (2.7, 3.5), (-2.7, 2.5), (-2.7, 1.6), (2.7, 0.6), (2.7, -0.3),
               (-2.7, -1.3), (-2.7, -2.2), (1.6, -3.0)]
    return [rounded(corners, 0.45)]


def orbit():
    # A closed oval round the whole board with bays between its lobes.
    pts = []
    n = 720
    for i in range(n + 1):
        t = 2 * math.pi * i / n + math.pi / 2
        r = 1 - ORBIT_BAY * (1 - math.cos(7 * (t - math.pi / 2))) / 2
        pts.append((2.95 * r * math.cos(t), 0.9 + 4.35 * r * math.sin(t)))
    return [pts]


def wavy_columns(xs, tops, bottoms, amp=0.15, waves=3.0):
    """Columns down and up in turn (the first one down), each wiggling sideways; the turn
    between two columns sits at the lower of their tops or the higher of their bottoms."""
    turns = [max(bottoms[k], bottoms[k + 1]) if k % 2 == 0 else min(tops[k], tops[k + 1]) for k in range(len(xs) - 1)]
    parts = []
    for k, x in enumerate(xs):
        down = k % 2 == 0
        start = (tops[k] if down else bottoms[k]) if k == 0 else turns[k - 1]
        end = turns[k] if k < len(turns) else (bottoms[k] if down else tops[k])
        n = 200
        parts.append([(x + amp * math.sin(waves * 2 * math.pi * i / n), start + (end - start) * i / n) for i in range(n + 1)])
        if k < len(turns):
            c, r = (x + xs[k + 1]) / 2, abs(xs[k + 1] - x) / 2
            left = x < c
            if down:
                parts.append(arc((c, turns[k]), r, 180 if left else 0, 360 if left else -180))
            else:
                parts.append(arc((c, turns[k]), r, 180 if left else 0, 0 if left else 180))
    return join(*parts)


def twin_wave():
    # Three wavy columns on each half of the board, in at the top of the outer edge.
    left = wavy_columns([-2.75, -1.65, -0.55], [4.4, 4.4, 4.4], [-2.9, -2.9, -2.7], amp=0.12, waves=3.0)
    return [left, mirror(left)]


def ripple():
    # Three wide wavy columns across the whole board, the middle one lifted above the launcher.
    return [wavy_columns([-2.55, 0.0, 2.55], [4.3, 3.2, 3.2], [-2.4, -2.4, -3.3], amp=0.25, waves=3.5)]


def wedge():
    # A triangular spiral winding inwards, apex down over the launcher.
    flip = lambda t: (triangle_shape(t)[0], -triangle_shape(t)[1])
    return [spiral((0, 1.0), 3.45, 4.6, 0.38, -90, 2.2, direction=-1, shape=flip, scale=True)]


def twin_cup():
    # Two nested cups on each half of the board, in at the top of the outer side.
    cx, ro, ri, low = -1.65, 1.3, 0.55, -2.2
    t = (ro - ri) / 2
    left = join(line((cx - ro, 4.4), (cx - ro, low)), arc((cx, low), ro, 180, 360), line((cx + ro, low), (cx + ro, 4.0)),
                arc((cx + ro - t, 4.0), t, 0, 180), line((cx + ri, 4.0), (cx + ri, low)), arc((cx, low), ri, 0, -180),
                line((cx - ri, low), (cx - ri, 3.4)))
    return [left, mirror(left)]


def twin_arch():
    # Two nested arches on each half of the board, in from the outer foot, out at the inner.
    cx, ro, ri, foot, top = -1.65, 1.3, 0.55, -3.3, 3.1
    t = (ro - ri) / 2
    left = join(line((cx - ro, foot), (cx - ro, top)), arc((cx, top), ro, 180, 0), line((cx + ro, top), (cx + ro, foot)),
                arc((cx + ro - t, foot), t, 0, -180), line((cx + ri, foot), (cx + ri, top)), arc((cx, top), ri, 0, 180),
                line((cx - ri, top), (cx - ri, foot)))
    return [left, mirror(left)]


ORBIT_BAY = 0.3

LAYOUTS = {
    "Path_Columns": (columns, "six full-height columns over the whole board, the middle pair lifted above the launcher"),
    "Path_Rainbow": (rainbow, "three nested arches over the launcher, entering at the bottom left, hole at the top centre"),
    "Path_Cup": (cup, "three nested cups open at the top, entering at the top left"),
    "Path_Diamond": (diamond, "a diamond spiral winding inwards from the top"),
    "Path_Pyramid": (pyramid, "a triangular spiral winding inwards, apex up"),
    "Path_Scroll": (scroll, "an S of two coils: out of a small coil at the top and into a larger one below"),
    "Path_Funnel": (funnel, "rows narrowing towards the middle of the board, hole above the launcher"),
    "Path_Hairpin": (hairpins, "a top row, then tall hairpins down the whole board"),
    "Path_WideSpiral": (wide_spiral, "a rounded rectangle spiral unwinding from the centre to the edges of the board"),
    "Path_Lanes": (lanes, "long sloping rows across the whole board, hole above the launcher on the right"),
    "Path_Orbit": (orbit, "a closed loop with seven deep bays round the whole board; balls enter and sink at the top"),
    "Path_TwinWave": (twin_wave, "three wavy columns on each half of the board, entering at the top of the outer edges"),
    "Path_TwinCup": (twin_cup, "two nested cups on each half of the board, entering at the top of the outer sides"),
    "Path_Ripple": (ripple, "three wide wavy columns across the whole board, the middle one lifted above the launcher"),
    "Path_Wedge": (wedge, "a triangular spiral winding inwards, apex down over the launcher"),
    "Path_TwinArch": (twin_arch, "two nested arches on each half of the board, entering at the outer feet"),
}


# --- the game's spline and the checks ---

def waypoints(nodes):
    nodes = [tuple(n[:2]) for n in nodes]
    if len(nodes) < 2:
        return nodes
    p = [(2 * nodes[0][0] - nodes[1][0], 2 * nodes[0][1] - nodes[1][1])] + nodes + \
        [(2 * nodes[-1][0] - nodes[-2][0], 2 * nodes[-1][1] - nodes[-2][1])]
    if nodes[0] == nodes[-1]:
        p[0], p[-1] = p[-3], p[2]
    C = len(p); S = C - 3; N = 5 * C
    out = []
    for i in range(1, N + 1):
        t = i / N
        s = min(int(t * S), S - 1); u = t * S - s
        a, b, c, d = p[s:s + 4]
        out.append(tuple(0.5 * ((-a[k] + 3 * b[k] - 3 * c[k] + d[k]) * u ** 3 + (2 * a[k] - 5 * b[k] + 4 * c[k] - d[k]) * u ** 2 +
                                (-a[k] + c[k]) * u + 2 * b[k]) for k in range(2)))
    return out


def seg_dist(p, a, b):
    """Distance of point p from the segment a-b."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    ll = dx * dx + dy * dy
    t = 0 if ll == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / ll))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


def check_set(name, paths, hud=False):
    problems, info = [], []
    wps = [waypoints(n) for n in paths]
    for k, (nodes, w) in enumerate(zip(paths, wps)):
        for (x0, y0), (x1, y1) in HUD_BOXES if hud else []:
            m = BALL_RADIUS
            if any(x0 - m < p[0] < x1 + m and y0 - m < p[1] < y1 + m for p in w):
                problems.append(f"{name} path {k}: passes under the screen furniture at x {x0}..{x1}, y {y0}..{y1}")
        gaps = [math.dist(nodes[i][:2], nodes[i + 1][:2]) for i in range(len(nodes) - 1)]
        if gaps and (max(gaps) > 0.56 or min(gaps) < 0.2):
            problems.append(f"{name} path {k}: node spacing {min(gaps):.2f} to {max(gaps):.2f}")
        xs = [p[0] for p in w]; ys = [p[1] for p in w]
        if min(xs) < -X_LIMIT - 0.01 or max(xs) > X_LIMIT + 0.01 or min(ys) < Y_LOW - 0.01 or max(ys) > Y_HIGH + 0.01:
            problems.append(f"{name} path {k}: leaves the board area x[{min(xs):.2f},{max(xs):.2f}] y[{min(ys):.2f},{max(ys):.2f}]")
        clear = min(math.dist(p, CANNON) for p in w)
        if clear < CLEARANCE:
            problems.append(f"{name} path {k}: {clear:.2f} from the launcher")
        arc_len = [0.0]
        for i in range(len(w) - 1):
            arc_len.append(arc_len[-1] + math.dist(w[i], w[i + 1]))
        closed = nodes[0] == nodes[-1]
        worst = 9.0
        for i in range(0, len(w), 2):
            for j in range(i + 2, len(w), 2):
                along = arc_len[j] - arc_len[i]
                if closed:
                    along = min(along, arc_len[-1] - along)
                if along < 1.6:
                    continue
                worst = min(worst, math.dist(w[i], w[j]))
        if worst < LANE_GAP:
            problems.append(f"{name} path {k}: lanes {worst:.2f} apart")
        info.append((arc_len[-1], clear, worst))
    # On a two-path board the other chain never clears for good: some of the last stretch
    # before each hole must be in a straight shot from the launcher past the other path.
    for k in range(len(wps)) if len(wps) == 2 else []:
        other = wps[1 - k][::2]
        tail, acc, i = [], 0.0, len(wps[k]) - 1
        while i > 0 and acc < HOLE_END:
            tail.append(wps[k][i])
            acc += math.dist(wps[k][i], wps[k][i - 1])
            i -= 1
        if all(any(seg_dist(q, CANNON, p) < 2 * BALL_RADIUS for q in other) for p in tail):
            problems.append(f"{name} path {k}: the last {HOLE_END} before its hole lie behind path {1 - k}")
    for a in range(len(wps)):
        for b in range(a + 1, len(wps)):
            d = min(math.dist(p, q) for p in wps[a][::2] for q in wps[b][::2])
            if d < LANE_GAP:
                problems.append(f"{name}: paths {a} and {b} come {d:.2f} apart")
    return problems, info


def load_sets(path):
    with open(path) as f:
        doc = json.load(f)
    out = {}
    for name, t in doc["templates"].items():
        out[name] = [c["nodes"] for c in t["components"] if c["type"] == "PathNodes"]
    return doc, out


def dump_paths(doc):
    """The paths document in the file's layout: one template a block, six nodes a line."""
    lines = ["{", '  "format": %s,' % doc["format"], '  "comment": %s,' % json.dumps(doc["comment"]), '  "templates": {']
    names = list(doc["templates"])
    for ti, name in enumerate(names):
        t = doc["templates"][name]
        lines.append("    %s: {" % json.dumps(name))
        if "comment" in t:
            lines.append('      "comment": %s,' % json.dumps(t["comment"]))
        lines.append('      "tag": %s,' % json.dumps(t["tag"]))
        lines.append('      "components": [')
        comps = t["components"]
        for ci, c in enumerate(comps):
            end = "," if ci + 1 < len(comps) else ""
            if c["type"] != "PathNodes":
                lines.append("        %s%s" % (json.dumps(c, separators=(", ", ": ")).replace("{", "{ ", 1)[:-1] + " }", end))
                continue
            lines.append('        { "type": "PathNodes", "nodes": [')
            nodes = c["nodes"]
            for i in range(0, len(nodes), 6):
                row = ", ".join("[%s, %s, %s]" % tuple(fmt(v) for v in n) for n in nodes[i:i + 6])
                lines.append("            " + row + ("," if i + 6 < len(nodes) else ""))
            lines.append("        ] }" + end)
        lines.append("      ]")
        lines.append("    }" + ("," if ti + 1 < len(names) else ""))
    lines += ["  }", "}"]
    return "\n".join(lines) + "\n"


def fmt(v):
    if isinstance(v, str):  # a number as the file wrote it
        return v
    if v == 0 and math.copysign(1, v) < 0:
        return "-0"
    if v == int(v):
        return str(int(v))
    return repr(round(v, 2))


def build():
    out = {}
    for name, (fn, comment) in LAYOUTS.items():
        paths = fn()
        out[name] = (comment, [resample(p, closed=math.dist(p[0], p[-1]) < 1e-6) for p in paths])
    return out


def plot(sets, out):
    """A contact sheet of path sets: one panel each, path 0 red, path 1 blue, launcher black."""
    import zlib, struct
    W, H, cols = 136, 256, 6
    rows = (len(sets) + cols - 1) // cols
    img = bytearray([255] * (W * cols * H * rows * 3))
    stride = W * cols * 3

    def dot(px, py, col, r=1):
        for dx in range(-r, r + 1):
            for dy in range(-r, r + 1):
                x, y = px + dx, py + dy
                if 0 <= x < W * cols and 0 <= y < H * rows:
                    o = y * stride + x * 3
                    img[o:o + 3] = bytes(col)

    for idx, (name, paths) in enumerate(sets.items()):
        ox, oy = (idx % cols) * W, (idx // cols) * H
        tx = lambda x: ox + int((x + 3.4) / 6.8 * (W - 1))
        ty = lambda y: oy + int((6.4 - y) / 12.8 * (H - 1))
        for x in range(W):
            dot(ox + x, oy, (0, 0, 0), 0); dot(ox + x, oy + H - 1, (0, 0, 0), 0)
        for y in range(H):
            dot(ox, oy + y, (0, 0, 0), 0); dot(ox + W - 1, oy + y, (0, 0, 0), 0)
        for k, nodes in enumerate(paths):
            col = [(220, 30, 30), (30, 60, 220)][k % 2]
            w = waypoints(nodes)
            for p in w:
                dot(tx(p[0]), ty(p[1]), col, 0)
            dot(tx(w[0][0]), ty(w[0][1]), (0, 160, 0), 3)
            dot(tx(w[-1][0]), ty(w[-1][1]), (0, 0, 0), 3)
        dot(tx(CANNON[0]), ty(CANNON[1]), (120, 120, 120), 5)
    raw = b"".join(b"\0" + bytes(img[y * stride:(y + 1) * stride]) for y in range(H * rows))

    def chunk(t, d):
        c = struct.pack(">I", len(d)) + t + d
        return c + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W * cols, H * rows, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--write", action="store_true")
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--plot", metavar="PNG", help="draw the generated layouts (with --all, every path set)")
    ap.add_argument("--all", action="store_true")
    args = ap.parse_args()
    if args.plot:
        if args.all:
            sets = {}
            for file in (PATHS_FILE, BOSS_FILE):
                sets.update(load_sets(file)[1])
        else:
            sets = {name: paths for name, (_, paths) in build().items()}
        plot(sets, args.plot)
        return 0
    if args.list:
        for name, (comment, paths) in build().items():
            problems, info = check_set(name, paths, hud=True)
            print(name, " ".join(f"len {l:.1f} clear {c:.2f} lanes {g:.2f}" for l, c, g in info))
            for p in problems:
                print("  ", p)
        return 0
    if args.write:
        with open(PATHS_FILE) as f:
            doc = json.load(f, parse_int=str, parse_float=str)
        for name, (comment, paths) in build().items():
            doc["templates"][name] = {"comment": comment, "tag": "Paths",
                                      "components": [{"type": "Paths"}] + [{"type": "PathNodes", "nodes": p} for p in paths]}
        with open(PATHS_FILE, "w") as f:
            f.write(dump_paths(doc))
    bad = 0
    for file in (PATHS_FILE, BOSS_FILE):
        _, sets = load_sets(file)
        for name, paths in sets.items():
            problems, _ = check_set(name, paths, hud=name in LAYOUTS)
            for p in problems:
                print(p)
            bad += len(problems)
    print("path sets are fine" if not bad else f"{bad} problems")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
