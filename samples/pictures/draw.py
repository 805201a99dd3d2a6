#!/usr/bin/env python3
"""Draws the schematic micrographs of the sample that are built from a model of the structure
rather than by hand: martensite, the carbide bands of the ledeburitic tool steel, pearlite in the
electron microscope, white cast iron, and the sample test's pictures (q_*.svg, which the build
turns into JPEG). Each picture comes from a fixed seed, so a run reproduces the files byte for
byte; the labels of the description overlays are placed on constituents the model knows.

    samples/pictures/draw.py REFERENCE_IMG_DIR [--measure]

writes the micrographs and overlays into REFERENCE_IMG_DIR and the test's sources beside itself.
--measure renders each picture with rsvg-convert and prints the area fractions of its phases.
Only the Python standard library is used.
"""

import math
import os
import random
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# Scale of the reference's micrographs: a 400-pixel-wide picture shows 66.7 mm of a print, so at
# a magnification M one pixel is 166.7 / M micrometres. The test's 300-pixel pictures are shown
# 200 pixels wide and use the same print scale at that width.
PRINT_UM_PER_PX_AT_1X = 166.7


# --- geometry -------------------------------------------------------------------------------


def clip_halfplane(poly, a, b, c):
    """Keeps the part of the polygon where a*x + b*y <= c."""
    out = []
    n = len(poly)
    for i in range(n):
        p, q = poly[i], poly[(i + 1) % n]
        fp = a * p[0] + b * p[1] - c
        fq = a * q[0] + b * q[1] - c
        if fp <= 0:
            out.append(p)
        if (fp < 0 < fq) or (fq < 0 < fp):
            t = fp / (fp - fq)
            out.append((p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])))
    return out


def voronoi(seeds, w, h, margin=2):
    box = [(-margin, -margin), (w + margin, -margin), (w + margin, h + margin), (-margin, h + margin)]
    cells = []
    for i, s in enumerate(seeds):
        poly = box
        for j, t in enumerate(seeds):
            if i == j:
                continue
            a, b = t[0] - s[0], t[1] - s[1]
            c = (t[0] ** 2 + t[1] ** 2 - s[0] ** 2 - s[1] ** 2) / 2
            poly = clip_halfplane(poly, a, b, c)
            if not poly:
                break
        cells.append(poly)
    return cells


def relaxed_seeds(rng, n, w, h, rounds=2):
    """Seeds spread more evenly than at random (Lloyd's relaxation), for equiaxed grains."""
    seeds = [(rng.uniform(0, w), rng.uniform(0, h)) for _ in range(n)]
    for _ in range(rounds):
        cells = voronoi(seeds, w, h)
        seeds = [centroid(c) if c else s for c, s in zip(cells, seeds)]
        seeds = [(min(max(x, 1), w - 1), min(max(y, 1), h - 1)) for x, y in seeds]
    return seeds


def area(poly):
    s = 0.0
    for i in range(len(poly)):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % len(poly)]
        s += x1 * y2 - x2 * y1
    return s / 2


def centroid(poly):
    a = area(poly)
    if abs(a) < 1e-9:
        return poly[0]
    cx = cy = 0.0
    for i in range(len(poly)):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % len(poly)]
        f = x1 * y2 - x2 * y1
        cx += (x1 + x2) * f
        cy += (y1 + y2) * f
    return (cx / (6 * a), cy / (6 * a))


def inside(poly, p):
    x, y = p
    hit = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def ray_segment(p, d, a, b):
    """Distance along the ray p + t*d (t > 0) to the segment ab, or None."""
    ex, ey = b[0] - a[0], b[1] - a[1]
    den = d[0] * ey - d[1] * ex
    if abs(den) < 1e-12:
        return None
    t = ((a[0] - p[0]) * ey - (a[1] - p[1]) * ex) / den
    u = ((a[0] - p[0]) * d[1] - (a[1] - p[1]) * d[0]) / den
    if t > 1e-6 and -1e-9 <= u <= 1 + 1e-9:
        return t
    return None


def edges(poly):
    return [(poly[i], poly[(i + 1) % len(poly)]) for i in range(len(poly))]


def dist_point_segment(p, a, b):
    ex, ey = b[0] - a[0], b[1] - a[1]
    l2 = ex * ex + ey * ey
    t = 0 if l2 == 0 else max(0, min(1, ((p[0] - a[0]) * ex + (p[1] - a[1]) * ey) / l2))
    return math.hypot(p[0] - a[0] - t * ex, p[1] - a[1] - t * ey)


def blob(rng, cx, cy, r, n=9, rough=0.25):
    pts = []
    phase = rng.uniform(0, math.tau)
    for k in range(n):
        ang = phase + k * math.tau / n
        rr = r * (1 + rng.uniform(-rough, rough))
        pts.append((cx + rr * math.cos(ang), cy + rr * math.sin(ang)))
    return pts


# --- SVG ------------------------------------------------------------------------------------


def f(v):
    s = "%.1f" % v
    return s[:-2] if s.endswith(".0") else s


def path_d(poly, closed=True):
    d = "M" + "L".join(f(x) + " " + f(y) for x, y in poly)
    return d + ("Z" if closed else "")


def smooth_d(poly):
    """A closed curve through the midpoints of the polygon's edges, its corners as controls."""
    n = len(poly)
    mids = [((poly[i][0] + poly[(i + 1) % n][0]) / 2, (poly[i][1] + poly[(i + 1) % n][1]) / 2)
            for i in range(n)]
    d = "M%s %s" % (f(mids[-1][0]), f(mids[-1][1]))
    for i in range(n):
        c = poly[i]
        m = mids[i]
        d += "Q%s %s %s %s" % (f(c[0]), f(c[1]), f(m[0]), f(m[1]))
    return d + "Z"


def lens_d(p, q, w):
    """A lens (a martensite plate) from p to q, w thick at the middle."""
    mx, my = (p[0] + q[0]) / 2, (p[1] + q[1]) / 2
    dx, dy = q[0] - p[0], q[1] - p[1]
    l = math.hypot(dx, dy) or 1
    nx, ny = -dy / l * w, dx / l * w
    return "M%s %s Q%s %s %s %sQ%s %s %s %sZ" % (
        f(p[0]), f(p[1]), f(mx + nx), f(my + ny), f(q[0]), f(q[1]), f(mx - nx), f(my - ny),
        f(p[0]), f(p[1]))


def grey(v):
    v = max(0, min(255, int(round(v))))
    return "#%02x%02x%02x" % (v, v, v)


def tint(base, dv):
    r, g, b = (int(base[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(c + dv)))) for c in (r, g, b))


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []

    def add(self, s):
        self.body.append(s)

    def noise(self, opacity=0.10, freq=0.9, seed=3):
        """Fine grain of the etched surface, as a film of turbulence over the picture."""
        self.defs.append('<filter id="grain" x="0" y="0" width="100%%" height="100%%">'
                         '<feTurbulence type="fractalNoise" baseFrequency="%s" numOctaves="2" seed="%d"/>'
                         '<feColorMatrix type="saturate" values="0"/></filter>' % (freq, seed))
        self.add('<rect width="%d" height="%d" filter="url(#grain)" opacity="%s"/>'
                 % (self.w, self.h, opacity))

    def vignette(self, strength=0.28):
        self.defs.append('<radialGradient id="vig" cx="50%" cy="50%" r="75%"><stop offset="0.6" '
                         'stop-color="#000" stop-opacity="0"/><stop offset="1" stop-color="#000" '
                         'stop-opacity="' + f(strength) + '"/></radialGradient>')
        self.add('<rect width="%d" height="%d" fill="url(#vig)"/>' % (self.w, self.h))

    def scale_bar(self, um, px_per_um, font=11):
        bar = um * px_per_um
        label = ("%g µm" % um) if um < 1000 else ("%g mm" % (um / 1000))
        k = font / 11.0
        bw = max(bar, 44 * k) + 16 * k
        bh = 24 * k
        x0 = self.w - 6 * k - bw
        y0 = self.h - 7 * k - bh
        cx = x0 + bw / 2
        self.add('<g font-family="DejaVu Sans,Arial,sans-serif" font-size="%s"><rect x="%s" y="%s" '
                 'width="%s" height="%s" rx="3" fill="#000" fill-opacity="0.55"/><rect x="%s" y="%s" '
                 'width="%s" height="%s" fill="#fff"/><text x="%s" y="%s" fill="#fff" '
                 'text-anchor="middle">%s</text></g>'
                 % (f(font), f(x0), f(y0), f(bw), f(bh), f(cx - bar / 2), f(y0 + 17 * k), f(bar),
                    f(3 * k), f(cx), f(y0 + 13 * k), label))

    def text(self, mono=False):
        out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
               % (self.w, self.h, self.w, self.h)]
        defs = list(self.defs)
        if mono:
            defs.append('<filter id="mono"><feColorMatrix type="saturate" values="0"/></filter>')
        if defs:
            out.append("<defs>" + "".join(defs) + "</defs>")
        if mono:
            out.append('<g filter="url(#mono)">')
        out.extend(self.body)
        if mono:
            out.append("</g>")
        out.append('<rect x="0.5" y="0.5" width="%d" height="%d" fill="none" stroke="#3c352c"/>'
                   % (self.w - 1, self.h - 1))
        return "\n".join(out) + "\n</svg>\n"


def away(target):
    """A place for a label box clear of its target: below it in the upper half, else above."""
    x, y = target[0], target[1]
    return (x - 50, y + 34 if y < 150 else y - 54)


class Labels:
    """The description overlay: numbered rings on constituents, each with a label box."""

    def __init__(self):
        self.items = []

    def add(self, number, target, radius, box, text):
        self.items.append((number, target, radius, box, text))

    def text(self):
        out = ['<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300" viewBox="0 0 400 300" '
               'font-family="DejaVu Sans,Arial,sans-serif" font-size="12.5" font-weight="bold">']
        for number, (tx, ty), r, (bx, by), text in self.items:
            caption = "%d %s" % (number, text)
            bw = 7.4 * len(caption) + 10
            bx = min(max(bx, 3), 397 - bw)
            # the leader runs from the ring to the nearer edge of the box
            ex = min(max(tx, bx + 6), bx + bw - 6)
            ey = by + 20 if ty > by + 20 else by
            dx, dy = ex - tx, ey - ty
            l = math.hypot(dx, dy) or 1
            rx, ry = r if isinstance(r, tuple) else (r, r)
            # where the leader leaves the ring (an ellipse for a band, else a circle)
            k = 1 / math.sqrt((dx / l / rx) ** 2 + (dy / l / ry) ** 2)
            sx, sy = tx + dx / l * k, ty + dy / l * k
            for colour, width in (("#fff", 3.2), ("#c40000", 1.5)):
                out.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s"/>'
                           % (f(sx), f(sy), f(ex), f(ey), colour, width))
            for colour, width in (("#fff", 3), ("#d00000", 1.8)):
                out.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="none" stroke="%s" '
                           'stroke-width="%s"/>' % (f(tx), f(ty), f(rx), f(ry), colour, width))
            out.append('<rect x="%s" y="%s" width="%s" height="20" rx="3" fill="#fff" fill-opacity="0.9" '
                       'stroke="#c40000"/><text x="%s" y="%s" fill="#a00000">%s</text>'
                       % (f(bx), f(by), f(bw), f(bx + 5), f(by + 14.5), caption))
        out.append("</svg>")
        return "\n".join(out) + "\n"


# --- martensite -----------------------------------------------------------------------------


def grow_plates(rng, cell, obstacles, variants, count, min_len, aspect):
    """Plates nucleate at random points of the grain and grow both ways until they meet the
    grain boundary or an earlier plate: the first span the grain, later ones fill the gaps."""
    plates = []
    bbox = (min(x for x, _ in cell), min(y for _, y in cell), max(x for x, _ in cell),
            max(y for _, y in cell))
    tries = 0
    while len(plates) < count and tries < count * 40:
        tries += 1
        p = (rng.uniform(bbox[0], bbox[2]), rng.uniform(bbox[1], bbox[3]))
        if not inside(cell, p):
            continue
        if any(dist_point_segment(p, a, b) < 2.5 for a, b in obstacles):
            continue
        ang = rng.choice(variants) + rng.uniform(-0.12, 0.12)
        d = (math.cos(ang), math.sin(ang))
        ends = []
        for sgn in (1, -1):
            dd = (d[0] * sgn, d[1] * sgn)
            best = None
            for a, b in edges(cell) + obstacles:
                t = ray_segment(p, dd, a, b)
                if t is not None and (best is None or t < best):
                    best = t
            ends.append((p[0] + dd[0] * best, p[1] + dd[1] * best))
        length = math.hypot(ends[0][0] - ends[1][0], ends[0][1] - ends[1][1])
        if length < min_len:
            continue
        w = max(0.9, length / aspect)
        plates.append((ends[1], ends[0], w))
        obstacles.append((ends[1], ends[0]))
    return plates


def martensite(seed, w, h, grains, scale_um, px_per_um, carbides=0.0, plates_per_grain=34,
               austenite_patches=0.075, big=False):
    rng = random.Random(seed)
    svg = Svg(w, h)
    svg.add('<rect width="%d" height="%d" fill="#b3a38c"/>' % (w, h))
    seeds = relaxed_seeds(rng, grains, w, h)
    cells = voronoi(seeds, w, h)
    known = {"plate": [], "austenite": [], "carbide": []}
    total = w * h
    ra_area = 0.0
    for cell in cells:
        tone = rng.uniform(-10, 10)
        # fine lath martensite between the plates: a mottled mid tone
        svg.add('<path d="%s" fill="%s"/>' % (path_d(cell), tint("#b3a38c", tone)))
        a_cell = abs(area(cell))
        base = rng.uniform(0, math.pi)
        variants = [base, base + math.pi / 3, base + 2 * math.pi / 3]
        obstacles = []
        plates = grow_plates(rng, cell, obstacles, variants, plates_per_grain, 5, 9.5)
        for p, q, pw in plates:
            shade = rng.uniform(-14, 10)
            svg.add('<path d="%s" fill="%s"/>' % (lens_d(p, q, pw), tint("#5b4834", shade)))
            if pw > 2:
                svg.add('<path d="M%s %sL%s %s" stroke="%s" stroke-width="0.6"/>'
                        % (f(p[0]), f(p[1]), f(q[0]), f(q[1]), tint("#3e2f20", shade)))
            known["plate"].append(((p[0] + q[0]) / 2, (p[1] + q[1]) / 2, pw,
                                   math.hypot(q[0] - p[0], q[1] - p[1])))

        def clear(pt):
            # outside every plate of the grain: a lens is pw / 2 thick each side at its middle
            for p, q, pw in plates:
                l = math.hypot(q[0] - p[0], q[1] - p[1]) or 1
                u = ((pt[0] - p[0]) * (q[0] - p[0]) + (pt[1] - p[1]) * (q[1] - p[1])) / l / l
                if 0 <= u <= 1 and dist_point_segment(pt, p, q) < pw / 2 * (1 - (2 * u - 1) ** 2) + 0.8:
                    return False
            return True

        # retained austenite: light islands in the gaps the plates left, where the last
        # austenite was trapped between them
        want = a_cell * austenite_patches
        got = 0.0
        guard = 0
        c = centroid(cell)
        while got < want and guard < 3000:
            guard += 1
            pt = (c[0] + rng.uniform(-0.6, 0.6) * math.sqrt(a_cell),
                  c[1] + rng.uniform(-0.6, 0.6) * math.sqrt(a_cell))
            r = rng.uniform(2.5, 6.5) * (1.5 if big else 1)
            pts = blob(rng, pt[0], pt[1], r, n=rng.choice((3, 4, 5)), rough=0.35)
            if not inside(cell, pt) or not all(inside(cell, q) and clear(q) for q in pts + [pt]):
                continue
            svg.add('<path d="%s" fill="#efe9dc"/>' % path_d(pts))
            got += abs(area(pts))
            known["austenite"].append((pt, r))
        ra_area += got
        svg.add('<path d="%s" fill="none" stroke="#6f5f4b" stroke-width="0.8"/>' % path_d(cell))
    if carbides:
        want = total * carbides
        got = 0.0
        while got < want:
            p = (rng.uniform(4, w - 4), rng.uniform(4, h - 4))
            r = rng.uniform(1.6, 3.6)
            svg.add('<circle cx="%s" cy="%s" r="%s" fill="#f7f4ec" stroke="#6d5c48" stroke-width="0.6"/>'
                    % (f(p[0]), f(p[1]), f(r)))
            got += math.pi * r * r
            known["carbide"].append((p, r))
    svg.noise(0.08)
    svg.vignette()
    svg.scale_bar(scale_um, px_per_um, font=11 if w == 400 else 13)
    return svg, known, ra_area / total


# --- ledeburitic tool steel -----------------------------------------------------------------


def tool_steel(seed, state, volume=0.24):
    """X210Cr12 after forging: primary (Cr,Fe)7C3 carbides strung out in bands along the
    forming direction (horizontal), fine secondary carbides in the matrix."""
    rng = random.Random(seed)
    w, h = 400, 300
    svg = Svg(w, h)
    matrix = {"annealed": "#cfc4b1", "quenched": "#b8ad9a", "tempered": "#8f806b"}[state]
    svg.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, matrix))
    # martensite after hardening: a faint fine texture; ferrite after annealing: grain outlines
    if state == "annealed":
        for cell in voronoi(relaxed_seeds(rng, 70, w, h), w, h):
            svg.add('<path d="%s" fill="%s" stroke="#a99c86" stroke-width="0.5"/>'
                    % (path_d(cell), tint(matrix, rng.uniform(-6, 6))))
    else:
        for _ in range(900):
            x, y = rng.uniform(0, w), rng.uniform(0, h)
            a = rng.uniform(0, math.pi)
            l = rng.uniform(2, 6)
            svg.add('<path d="M%s %sl%s %s" stroke="%s" stroke-width="0.7" opacity="0.5"/>'
                    % (f(x), f(y), f(l * math.cos(a)), f(l * math.sin(a)),
                       tint(matrix, -28 if state == "tempered" else -22)))
    # bands: wavy horizontal strips where the eutectic network was stretched by forging
    bands = []
    y = rng.uniform(18, 34)
    while y < h - 10:
        bands.append((y, rng.uniform(12, 20), rng.uniform(0, math.tau), rng.uniform(3, 7)))
        y += rng.uniform(58, 76)
    def band_y(b, x):
        return b[0] + b[3] * math.sin(x / 70 + b[2])
    total = w * h
    got = 0.0
    carbides = []
    want = total * volume
    guard = 0
    while got < want and guard < 20000:
        guard += 1
        in_band = rng.random() < 0.9
        x = rng.uniform(-4, w + 4)
        if in_band:
            b = rng.choice(bands)
            yy = band_y(b, x) + rng.gauss(0, b[1] / 2.2)
            r = rng.uniform(4, 12) if rng.random() < 0.6 else rng.uniform(2.5, 5)
        else:
            yy = rng.uniform(0, h)
            r = rng.uniform(2, 6)
        # primary carbides are blocky, somewhat elongated along the bands
        pts = blob(rng, x, yy, r, n=rng.choice((5, 6, 7)), rough=0.3)
        pts = [(x + (px - x) * 1.35, yy + (py - yy) * 0.8) for px, py in pts]
        if any(math.hypot(x - cx, yy - cy) < (r + cr) * 1.05 for cx, cy, cr in carbides):
            continue
        carbides.append((x, yy, r))
        got += abs(area(pts))
        svg.add('<path d="%s" fill="#f6f2e8" stroke="#7d6f5a" stroke-width="0.7"/>' % path_d(pts))
    secondary = 0.0
    for _ in range(700 if state != "quenched" else 450):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        r = rng.uniform(0.5, 1.1)
        secondary += math.pi * r * r
        svg.add('<circle cx="%s" cy="%s" r="%s" fill="#f3eee2"/>' % (f(x), f(y), f(r)))
    svg.noise(0.07)
    svg.vignette()
    svg.scale_bar(20, 500 / PRINT_UM_PER_PX_AT_1X)
    return svg, bands, carbides, (got + secondary) / total


# --- pearlite in the electron microscope ----------------------------------------------------


def pearlite_sem(seed):
    """Secondary-electron picture of nital-etched pearlite: ferrite is attacked and dark, the
    cementite lamellae stand in relief and are bright. Thickness ratio about 1 : 8 (11 % Fe3C)."""
    rng = random.Random(seed)
    w, h = 400, 300
    px = 5000 / PRINT_UM_PER_PX_AT_1X  # pixels per micrometre
    svg = Svg(w, h)
    svg.add('<rect width="%d" height="%d" fill="#3a3a3a"/>' % (w, h))
    seeds = relaxed_seeds(rng, 5, w, h, rounds=3)
    cells = voronoi(seeds, w, h)
    for i, cell in enumerate(cells):
        clip = "c%d" % i
        svg.defs.append('<clipPath id="%s"><path d="%s"/></clipPath>' % (clip, path_d(cell)))
        svg.add('<g clip-path="url(#%s)">' % clip)
        svg.add('<path d="%s" fill="%s"/>' % (path_d(cell), grey(rng.uniform(52, 68))))
        spacing = rng.uniform(0.45, 0.7) * px  # coarse pearlite, 0.45–0.7 µm
        ang = rng.uniform(0, math.pi)
        c = centroid(cell)
        n = int(700 / spacing)
        t = spacing / 8.0
        for k in range(-n, n + 1):
            off = k * spacing + rng.uniform(-0.06, 0.06) * spacing
            # a lamella: a band across the colony, slightly wavy and now and then broken
            dx, dy = math.cos(ang), math.sin(ang)
            nx, ny = -dy, dx
            pts_a, pts_b = [], []
            for s in range(-10, 11):
                along = s * 40
                wig = math.sin(along / 60 + k) * 1.2
                x = c[0] + dx * along + nx * (off + wig)
                y = c[1] + dy * along + ny * (off + wig)
                pts_a.append((x + nx * t / 2, y + ny * t / 2))
                pts_b.append((x - nx * t / 2, y - ny * t / 2))
            poly = pts_a + pts_b[::-1]
            svg.add('<path d="%s" fill="%s"/>' % (path_d(poly), grey(rng.uniform(214, 236))))
        svg.add("</g>")
    for cell in cells:
        svg.add('<path d="%s" fill="none" stroke="#1e1e1e" stroke-width="2.2"/>' % path_d(cell))
    svg.noise(0.10, freq=1.1)
    svg.scale_bar(2, px)
    return svg


# --- white cast iron ------------------------------------------------------------------------


def dendrite(rng, x, y, size, ang):
    """A primary austenite dendrite as a trunk with side arms, as a list of blobs."""
    parts = []
    steps = int(size / 7)
    for s in range(-steps, steps + 1):
        cx = x + math.cos(ang) * s * 7
        cy = y + math.sin(ang) * s * 7
        r = 7.5 * (1 - abs(s) / (steps + 1)) + 3
        parts.append((cx, cy, r))
        if s % 2 == 0 and abs(s) < steps - 1:
            arm = size * 0.35 * (1 - abs(s) / (steps + 1))
            for side in (1, -1):
                a2 = ang + side * math.pi / 2
                for u in range(1, int(arm / 6) + 1):
                    parts.append((cx + math.cos(a2) * u * 6, cy + math.sin(a2) * u * 6,
                                  max(1.8, r * 0.75 * (1 - u * 6 / (arm + 6)))))
    return parts


def white_iron(seed, w=400, h=300, px_per_um=100 / PRINT_UM_PER_PX_AT_1X, font=11):
    """Hypoeutectic white iron (about 3 % C): dendrites of primary austenite, transformed to
    pearlite (dark), in transformed ledeburite: a light cementite matrix with small pearlite
    islands (the "leopard skin")."""
    rng = random.Random(seed)
    svg = Svg(w, h)
    svg.add('<rect width="%d" height="%d" fill="#ece6d8"/>' % (w, h))
    # ledeburite: pearlite islands (former eutectic austenite) in cementite
    for _ in range(int(w * h / 55)):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        r = rng.uniform(1.0, 2.4)
        if rng.random() < 0.5:
            svg.add('<circle cx="%s" cy="%s" r="%s" fill="#6c5a48"/>' % (f(x), f(y), f(r)))
        else:
            a = rng.uniform(0, math.pi)
            l = rng.uniform(2.5, 6)
            svg.add('<path d="M%s %sl%s %s" stroke="#6c5a48" stroke-width="%s" stroke-linecap="round"/>'
                    % (f(x), f(y), f(l * math.cos(a)), f(l * math.sin(a)), f(r * 1.2)))
    dendrites = []
    for _ in range(int(26 * w * h / 120000)):
        x, y = rng.uniform(20, w - 20), rng.uniform(20, h - 20)
        ang = rng.uniform(0, math.pi)
        size = rng.uniform(40, 80)
        parts = dendrite(rng, x, y, size, ang)
        for cx, cy, r in parts:
            svg.add('<circle cx="%s" cy="%s" r="%s" fill="#4e3f31"/>' % (f(cx), f(cy), f(r + 1.2)))
        dendrites.append((x, y, parts))
    svg.noise(0.08)
    svg.vignette()
    svg.scale_bar(100, px_per_um, font=font)
    return svg, dendrites


# --- simple structures for the test ---------------------------------------------------------


def grains_picture(seed, w, h, n, fill, stroke, stroke_w, px_per_um, bar_um, inner=None, font=13):
    rng = random.Random(seed)
    svg = Svg(w, h)
    svg.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, fill))
    cells = voronoi(relaxed_seeds(rng, n, w, h), w, h)
    for cell in cells:
        svg.add('<path d="%s" fill="%s"/>' % (path_d(cell), tint(fill, rng.uniform(-9, 9))))
        if inner:
            inner(rng, svg, cell)
    for cell in cells:
        svg.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s"/>'
                % (path_d(cell), stroke, stroke_w))
    return svg, cells, rng


def lamellae(rng, svg, cell, spacing, colour, width):
    c = centroid(cell)
    ang = rng.uniform(0, math.pi)
    dx, dy = math.cos(ang), math.sin(ang)
    nx, ny = -dy, dx
    clip = "k%d" % len(svg.defs)
    svg.defs.append('<clipPath id="%s"><path d="%s"/></clipPath>' % (clip, path_d(cell)))
    lines = []
    for k in range(-40, 41):
        o = k * spacing
        lines.append("M%s %sL%s %s" % (f(c[0] + nx * o - dx * 120), f(c[1] + ny * o - dy * 120),
                                      f(c[0] + nx * o + dx * 120), f(c[1] + ny * o + dy * 120)))
    svg.add('<path clip-path="url(#%s)" d="%s" stroke="%s" stroke-width="%s"/>'
            % (clip, "".join(lines), colour, width))


def test_pictures():
    """The ten pictures of the sample test, 300 by 300, in greys like a monochrome camera."""
    out = {}
    W = 300
    # shown 200 pixels wide, a 300-pixel picture at M holds 1.5 times the micrometres per pixel
    def ppu(m):
        return m / PRINT_UM_PER_PX_AT_1X * 1.5
    # almost pure iron, 100×: ferrite grains with etched boundaries
    svg, _, _ = grains_picture(11, W, W, 26, "#d9d6cf", "#3b3833", 1.4, ppu(100), 100)
    svg.noise(0.10)
    svg.vignette(0.22)
    svg.scale_bar(100, ppu(100), font=13)
    out["q_ferrite"] = svg
    # C45 normalised, 100×: ferrite (light) and pearlite (dark, unresolved)
    def pearl_dark(rng, svg, cell, share=0.58):
        if rng.random() < share:
            svg.add('<path d="%s" fill="%s"/>' % (path_d(cell), grey(rng.uniform(70, 95))))
    svg, _, _ = grains_picture(12, W, W, 60, "#dcd9d1", "#4a4640", 1.0, ppu(100), 100,
                               inner=pearl_dark)
    svg.noise(0.10)
    svg.vignette(0.22)
    svg.scale_bar(100, ppu(100), font=13)
    out["q_ferrite_pearlite"] = svg
    # eutectoid steel, 500×: pearlite colonies
    svg, _, _ = grains_picture(13, W, W, 14, "#b9b5ac", "#55524c", 0.8, ppu(500), 20,
                               inner=lambda rng, s, c: lamellae(rng, s, c, rng.uniform(3.2, 4.6),
                                                                "#4c4943", 1.1))
    svg.noise(0.09)
    svg.vignette(0.22)
    svg.scale_bar(20, ppu(500), font=13)
    out["q_pearlite"] = svg
    # hypereutectoid steel, 200×: pearlite inside a light network of secondary cementite
    svg, cells, _ = grains_picture(14, W, W, 16, "#9d9991", "#f2f0ea", 4.0, ppu(200), 50,
                                   inner=lambda rng, s, c: lamellae(rng, s, c, rng.uniform(2.2, 3.0),
                                                                    "#4e4b45", 0.9))
    svg.noise(0.09)
    svg.vignette(0.22)
    svg.scale_bar(50, ppu(200), font=13)
    out["q_cementite_network"] = svg
    # soft annealed eutectoid steel, 1000×: globular cementite in ferrite
    def globules(rng, svg, cell):
        c = centroid(cell)
        a = math.sqrt(abs(area(cell)))
        for _ in range(int(abs(area(cell)) / 60)):
            p = (c[0] + rng.uniform(-0.6, 0.6) * a, c[1] + rng.uniform(-0.6, 0.6) * a)
            if inside(cell, p):
                svg.add('<circle cx="%s" cy="%s" r="%s" fill="#34312d"/>'
                        % (f(p[0]), f(p[1]), f(rng.uniform(1.2, 2.6))))
    svg, _, _ = grains_picture(15, W, W, 12, "#e4e1da", "#6d6962", 0.8, ppu(1000), 10,
                               inner=globules)
    svg.noise(0.08)
    svg.vignette(0.22)
    svg.scale_bar(10, ppu(1000), font=13)
    out["q_spheroidite"] = svg
    # the quenched eutectoid steel, 1000×
    svg, known, ra = martensite(16, W, W, 6, 10, ppu(1000), plates_per_grain=40)
    out["q_martensite"] = svg
    # white cast iron, 100×: pearlite dendrites in transformed ledeburite
    out["q_white_iron"] = white_iron(21, W, W, ppu(100), font=13)[0]
    # grey iron, 100×: graphite flakes in pearlite
    rng = random.Random(17)
    svg = Svg(W, W)
    svg.add('<rect width="%d" height="%d" fill="#8d8981"/>' % (W, W))
    for cell in voronoi(relaxed_seeds(rng, 40, W, W), W, W):
        svg.add('<path d="%s" fill="%s"/>' % (path_d(cell), grey(rng.uniform(128, 150))))
    for _ in range(38):
        x, y = rng.uniform(0, W), rng.uniform(0, W)
        a = rng.uniform(0, math.pi)
        l = rng.uniform(25, 60)
        bend = rng.uniform(-12, 12)
        x2, y2 = x + l * math.cos(a), y + l * math.sin(a)
        mx, my = (x + x2) / 2 - bend * math.sin(a), (y + y2) / 2 + bend * math.cos(a)
        svg.add('<path d="M%s %sQ%s %s %s %s" fill="none" stroke="#1f1d1a" stroke-width="%s" '
                'stroke-linecap="round"/>' % (f(x), f(y), f(mx), f(my), f(x2), f(y2),
                                              f(rng.uniform(2.0, 3.4))))
        if rng.random() < 0.5:
            t = rng.uniform(0.3, 0.7)
            bx, by = x + (x2 - x) * t, y + (y2 - y) * t
            b = a + rng.choice((-1, 1)) * rng.uniform(0.4, 0.9)
            lb = l * rng.uniform(0.3, 0.5)
            svg.add('<path d="M%s %sl%s %s" stroke="#1f1d1a" stroke-width="1.8" stroke-linecap="round"/>'
                    % (f(bx), f(by), f(lb * math.cos(b)), f(lb * math.sin(b))))
    svg.noise(0.10)
    svg.vignette(0.22)
    svg.scale_bar(100, ppu(100), font=13)
    out["q_grey_iron"] = svg
    # ductile iron, 100×: nodules with ferrite envelopes in pearlite (as cast), or in pearlite only
    for name, envelopes, seed in (("q_ductile_iron", True, 18), ("q_ductile_pearlitic", False, 19)):
        rng = random.Random(seed)
        svg = Svg(W, W)
        svg.add('<rect width="%d" height="%d" fill="#807c74"/>' % (W, W))
        for cell in voronoi(relaxed_seeds(rng, 30, W, W), W, W):
            svg.add('<path d="%s" fill="%s"/>' % (path_d(cell), grey(rng.uniform(112, 136))))
        nodules = []
        while len(nodules) < 17:
            x, y = rng.uniform(10, W - 10), rng.uniform(10, W - 10)
            r = rng.uniform(9, 15)
            if all(math.hypot(x - a, y - b) > r + c + (22 if envelopes else 8) for a, b, c in nodules):
                nodules.append((x, y, r))
        for x, y, r in nodules:
            if envelopes:
                svg.add('<path d="%s" fill="#dedad1"/>' % smooth_d(blob(rng, x, y, r * 1.75, 10, 0.12)))
        for x, y, r in nodules:
            svg.add('<circle cx="%s" cy="%s" r="%s" fill="#1e1c19"/>' % (f(x), f(y), f(r)))
            svg.add('<circle cx="%s" cy="%s" r="%s" fill="#34312c"/>' % (f(x - r / 4), f(y - r / 4), f(r / 3)))
        svg.noise(0.10)
        svg.vignette(0.22)
        svg.scale_bar(100, ppu(100), font=13)
        out[name] = svg
    # X210Cr12 as cast, 100×: dark dendrites in a light network of eutectic carbides
    rng = random.Random(20)
    svg = Svg(W, W)
    svg.add('<rect width="%d" height="%d" fill="#e3dfd6"/>' % (W, W))
    for _ in range(2400):
        x, y = rng.uniform(0, W), rng.uniform(0, W)
        svg.add('<circle cx="%s" cy="%s" r="%s" fill="#8f8a80"/>' % (f(x), f(y), f(rng.uniform(0.6, 1.4))))
    for _ in range(9):
        x, y = rng.uniform(15, W - 15), rng.uniform(15, W - 15)
        for cx, cy, r in dendrite(rng, x, y, rng.uniform(45, 75), rng.uniform(0, math.pi)):
            svg.add('<circle cx="%s" cy="%s" r="%s" fill="#5a564f"/>' % (f(cx), f(cy), f(r + 2)))
    svg.noise(0.09)
    svg.vignette(0.22)
    svg.scale_bar(100, ppu(100), font=13)
    out["q_ledeburite"] = svg
    return out, ra


# --- measuring ------------------------------------------------------------------------------


def read_png(path):
    """The rows of an 8-bit RGB or RGBA PNG as rsvg-convert writes it, and its bytes per pixel."""
    data = open(path, "rb").read()
    pos = 8
    idat = b""
    while pos < len(data):
        n = int.from_bytes(data[pos:pos + 4], "big")
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            assert body[8] == 8 and body[9] in (2, 6), "expects 8-bit RGB or RGBA"
            bpp = 3 if body[9] == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows = []
    prev = bytearray(stride)
    i = 0
    for _ in range(h):
        ft = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if ft == 1:
                line[x] = (line[x] + a) & 255
            elif ft == 2:
                line[x] = (line[x] + b) & 255
            elif ft == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif ft == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pr) & 255
        rows.append(line)
        prev = line
    return w, h, rows, bpp


def light_fraction(svg_text, threshold, region=None):
    """Share of pixels brighter than the threshold (the light phase), scale bar excluded; the
    vignette and the grain of the surface are left out so that they do not bias the count."""
    svg_text = "\n".join(line for line in svg_text.split("\n")
                         if 'url(#vig)' not in line and 'url(#grain)' not in line)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "p.svg")
        png = os.path.join(tmp, "p.png")
        open(src, "w", encoding="utf-8").write(svg_text)
        subprocess.run(["rsvg-convert", src, "-o", png], check=True)
        w, h, rows, bpp = read_png(png)
    count = n = 0
    for y in range(h):
        for x in range(w):
            if x > w * 0.7 and y > h * 0.86:
                continue
            r, g, b = rows[y][bpp * x], rows[y][bpp * x + 1], rows[y][bpp * x + 2]
            n += 1
            if (r + g + b) / 3 > threshold:
                count += 1
    return count / n


# --- main -----------------------------------------------------------------------------------


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as fh:
        fh.write(text)


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[-5], file=sys.stderr)
        return 2
    img = argv[1]
    measure = "--measure" in argv
    px1000 = 1000 / PRINT_UM_PER_PX_AT_1X
    report = []

    # eutectoid steel quenched from 780 °C: plates and 5–10 % retained austenite
    svg, known, ra = martensite(1, 400, 300, 9, 10, px1000)
    write(os.path.join(img, "m_plate_martensite.svg"), svg.text())
    report.append(("m_plate_martensite", "retained austenite (model)", ra))
    if measure:
        report.append(("m_plate_martensite", "light area (rendered)", light_fraction(svg.text(), 205)))

    # 1.2 % C quenched from 770 °C: the same with undissolved cementite (about 6 %)
    svg, known, ra = martensite(2, 400, 300, 10, 10, px1000, carbides=0.06, austenite_patches=0.09)
    write(os.path.join(img, "m_plate_martensite_carb.svg"), svg.text())
    report.append(("m_plate_martensite_carb", "retained austenite (model)", ra))
    if measure:
        report.append(("m_plate_martensite_carb", "light area (rendered)",
                       light_fraction(svg.text(), 205)))
    plate = max((p for p in known["plate"] if 90 < p[0] < 310 and 70 < p[1] < 230),
                key=lambda p: p[2])
    aus = max((a for a in known["austenite"] if 60 < a[0][0] < 340 and 60 < a[0][1] < 240),
              key=lambda a: a[1])
    carb = max((c for c in known["carbide"] if 60 < c[0][0] < 340 and 60 < c[0][1] < 240
                and math.hypot(c[0][0] - plate[0], c[0][1] - plate[1]) > 60
                and math.hypot(c[0][0] - aus[0][0], c[0][1] - aus[0][1]) > 60),
               key=lambda c: c[1])
    for lang, names in (("en", ("plate martensite", "retained austenite", "undissolved cementite")),
                        ("cz", ("deskový martenzit", "zbytkový austenit", "nerozpuštěný cementit"))):
        lab = Labels()
        lab.add(1, plate[:2], max(6, plate[2] + 3), (plate[0] - 40, plate[1] - 62), names[0])
        lab.add(2, aus[0], aus[1] + 4, (aus[0][0] - 50, aus[0][1] + 38), names[1])
        lab.add(3, carb[0], carb[1] + 4, (carb[0][0] - 60, carb[0][1] - 58), names[2])
        write(os.path.join(img, "a_steel3D0_%s.svg" % lang), lab.text())

    # X210Cr12: 15–20 vol. % carbides, most of them in bands
    for state, seed in (("annealed", 3), ("quenched", 4), ("tempered", 5)):
        svg, bands, carbides, share = tool_steel(seed, state)
        write(os.path.join(img, "m_tool_%s.svg" % state), svg.text())
        report.append(("m_tool_%s" % state, "carbides (sum of the particles)", share))
        if measure:
            report.append(("m_tool_%s" % state, "light area (rendered)", light_fraction(svg.text(), 215)))
        if state == "quenched":
            band = bands[len(bands) // 2]
            def on_band(b, x):
                return b[0] + b[3] * math.sin(x / 70 + b[2])
            bx = 200
            by = on_band(band, bx)
            big = max((c for c in carbides if (c[0] < 110 or c[0] > 290) and 40 < c[0] < 360
                       and 40 < c[1] < 260 and abs(c[1] - on_band(band, c[0])) > 35), key=lambda c: c[2])
            mart = None
            for y in range(30, 270, 3):
                for x in range(60, 340, 3):
                    if (all(math.hypot(x - cx, y - cy) > cr * 1.5 + 10 for cx, cy, cr in carbides)
                            and all(abs(y - on_band(b, x)) > b[1] + 8 for b in bands)
                            and math.hypot(x - big[0], y - big[1]) > 90 and abs(x - bx) > 80):
                        mart = (x, y)
                        break
                if mart:
                    break
            for lang, names in (("en", ("primary carbide", "carbide band", "martensite")),
                                ("cz", ("primární karbid", "karbidický řádek", "martenzit"))):
                lab = Labels()
                lab.add(1, big[:2], big[2] * 1.5 + 5, away(big), names[0])
                lab.add(2, (bx, by), (70, band[1] + 6), (bx - 40, by + band[1] + 22 if by < 150
                                                          else by - band[1] - 46), names[1])
                lab.add(3, mart, 8, away(mart), names[2])
                write(os.path.join(img, "a_toolsteelD0_%s.svg" % lang), lab.text())

    # pearlite at 5000× in the electron microscope
    write(os.path.join(img, "m_pearlite_hi.svg"), pearlite_sem(6).text())
    if measure:
        report.append(("m_pearlite_hi", "bright cementite (rendered)",
                       light_fraction(pearlite_sem(6).text(), 150)))

    # white cast iron, 100×, and its overlay
    svg, dendrites = white_iron(7)
    write(os.path.join(img, "m_white_iron.svg"), svg.text())
    d = min(dendrites, key=lambda d: math.hypot(d[0] - 150, d[1] - 120))
    spot = None
    for y in range(40, 260, 3):
        for x in range(200, 360, 3):
            if math.hypot(x - d[0], y - d[1]) > 130 and all(
                    math.hypot(x - cx, y - cy) > r + 10 for _, _, parts in dendrites for cx, cy, r in parts):
                spot = (x, y)
                break
        if spot:
            break
    for lang, names in (("en", ("primary dendrite (pearlite)", "ledeburite")),
                        ("cz", ("primární dendrit (perlit)", "ledeburit"))):
        lab = Labels()
        lab.add(1, (d[0], d[1]), 10, away(d), names[0])
        lab.add(2, spot, 11, away(spot), names[1])
        write(os.path.join(img, "a_whiteironA0_%s.svg" % lang), lab.text())

    pictures, ra = test_pictures()
    for name, svg in pictures.items():
        # a monochrome camera, like the test's other pictures
        write(os.path.join(HERE, name + ".svg"), svg.text(mono=name in ("q_martensite", "q_white_iron")))
    report.append(("q_martensite", "retained austenite (model)", ra))
    if measure:
        report.append(("q_martensite", "light area (rendered)",
                       light_fraction(pictures["q_martensite"].text(), 205)))
    for name, what, share in report:
        print("%-26s %-30s %5.1f %%" % (name, what, share * 100))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
