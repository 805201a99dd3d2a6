#!/usr/bin/env python3
"""Draws the sample reference's diagrams that are computed from data: the whole Fe–Fe3C
diagram with its points, the continuous-cooling (CCT) diagram of 42CrMo4, the notch toughness
of 42CrMo4 against the tempering temperature and the zones of a chilled casting, each in Czech
and English.

    samples/pictures/diagrams.py REFERENCE_IMG_DIR

Only the Python standard library is used; the output is the same at every run.
"""

import math
import os
import sys

FONT = "DejaVu Sans,Arial,sans-serif"
INK = "#1a1a1a"
LINE = "#1f1f1f"
POINT = "#1f3a68"
GRID = "#e4dfd4"


def f(v):
    s = "%.1f" % v
    return s[:-2] if s.endswith(".0") else s


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


class Plot:
    """A frame with axes; x may be logarithmic. Data coordinates go through X() and Y()."""

    def __init__(self, w, h, box, xr, yr, logx=False):
        self.w, self.h = w, h
        self.l, self.t, self.r, self.b = box
        self.xr, self.yr, self.logx = xr, yr, logx
        self.out = []
        self.top = []
        self.halo = False  # a white edge keeps labels legible where lines cross them

    def X(self, x):
        a, b = self.xr
        if self.logx:
            x, a, b = math.log10(x), math.log10(a), math.log10(b)
        return self.l + (x - a) / (b - a) * (self.r - self.l)

    def Y(self, y):
        a, b = self.yr
        return self.b - (y - a) / (b - a) * (self.b - self.t)

    def P(self, pts):
        return " ".join("%s,%s" % (f(self.X(x)), f(self.Y(y))) for x, y in pts)

    def add(self, s):
        self.out.append(s)

    def grid(self, xs, ys):
        for x in xs:
            self.add('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="1"/>'
                     % (f(self.X(x)), f(self.t), f(self.X(x)), f(self.b), GRID))
        for y in ys:
            self.add('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="1"/>'
                     % (f(self.l), f(self.Y(y)), f(self.r), f(self.Y(y)), GRID))

    def area(self, pts, fill, opacity=1):
        self.add('<polygon points="%s" fill="%s" fill-opacity="%s" stroke="none"/>'
                 % (self.P(pts), fill, f(opacity)))

    def line(self, pts, colour=LINE, width=1.6, dash=None):
        self.add('<polyline points="%s" fill="none" stroke="%s" stroke-width="%s"%s '
                 'stroke-linejoin="round"/>' % (self.P(pts), colour, f(width),
                                                ' stroke-dasharray="%s"' % dash if dash else ""))

    def text(self, x, y, s, size=11, anchor="middle", colour=INK, bold=False, data=True, top=False):
        px, py = (self.X(x), self.Y(y)) if data else (x, y)
        item = ('<text x="%s" y="%s" font-size="%s" text-anchor="%s" fill="%s"%s%s>%s</text>'
                % (f(px), f(py), f(size), anchor, colour, ' font-weight="bold"' if bold else "",
                   ' stroke="#fff" stroke-width="3" paint-order="stroke"' if self.halo and data else "", s))
        (self.top if top else self.out).append(item)

    def point(self, x, y, name, dx=5, dy=-5, anchor="start", size=11):
        self.top.append('<circle cx="%s" cy="%s" r="3" fill="%s"/>' % (f(self.X(x)), f(self.Y(y)), POINT))
        self.text(self.X(x) + dx, self.Y(y) + dy, name, size=size, anchor=anchor, colour=POINT,
                  bold=True, data=False, top=True)

    def axes(self, xticks, yticks, xlabel, ylabel, xfmt=str, yfmt=str):
        self.add('<rect x="%s" y="%s" width="%s" height="%s" fill="none" stroke="#222" stroke-width="1.2"/>'
                 % (f(self.l), f(self.t), f(self.r - self.l), f(self.b - self.t)))
        for x in xticks:
            self.add('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="#222"/>'
                     % (f(self.X(x)), f(self.b), f(self.X(x)), f(self.b + 4)))
            self.text(self.X(x), self.b + 16, xfmt(x), data=False)
        for y in yticks:
            self.add('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="#222"/>'
                     % (f(self.l - 4), f(self.Y(y)), f(self.l), f(self.Y(y))))
            self.text(self.l - 7, self.Y(y) + 4, yfmt(y), anchor="end", data=False)
        self.text((self.l + self.r) / 2, self.h - 6, xlabel, size=12, data=False)
        cy = (self.t + self.b) / 2
        self.out.append('<text x="13" y="%s" font-size="12" text-anchor="middle" fill="%s" '
                        'transform="rotate(-90 13 %s)">%s</text>' % (f(cy), INK, f(cy), ylabel))

    def svg(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
                'font-family="%s">\n<rect width="%d" height="%d" fill="#ffffff"/>'
                % (self.w, self.h, self.w, self.h, FONT, self.w, self.h))
        return head + "\n" + "\n".join(self.out + self.top) + "\n</svg>\n"


def decimal(lang):
    return (lambda v: ("%g" % v).replace(".", ",")) if lang == "cz" else (lambda v: "%g" % v)


def sub(s):
    """Roman superscript markers of cementite: Fe₃C^I, ^II, ^III as a smaller span."""
    for mark in ("III", "II", "I"):
        s = s.replace("Fe₃C" + mark, "Fe₃C<tspan font-size='8.5'>%s</tspan>" % mark)
    return s


# --- the Fe–Fe3C diagram ------------------------------------------------------------------

# The points of the metastable system (wt. % C, °C).
POINTS = {
    "A": (0, 1538), "B": (0.53, 1495), "C": (4.3, 1147), "D": (6.67, 1227), "E": (2.14, 1147),
    "F": (6.67, 1147), "G": (0, 912), "H": (0.09, 1495), "J": (0.17, 1495), "K": (6.67, 727),
    "N": (0, 1394), "P": (0.02, 727), "Q": (0.0, 20), "S": (0.77, 727),
}


def a3(c):
    """GS: the end of ferrite's forming on cooling, 912 °C at 0 % C to 727 °C at 0.77 %."""
    return 912 - 218 * c ** 0.628


def acm(c):
    """SE: carbon's solubility in austenite, 727 °C at 0.77 % to 1147 °C at 2.14 %."""
    return 727 + 420 * ((c - 0.77) / 1.37) ** 0.87


def fe_fe3c(lang):
    en = lang == "en"
    p = Plot(560, 478, (56, 14, 540, 404), (0, 6.67), (0, 1600))
    p.grid([1, 2, 3, 4, 5, 6], [200, 400, 600, 800, 1000, 1200, 1400, 1600])
    A, B, C, D, E, F, G, H, J, K, N, P_, Q, S = (POINTS[k] for k in "ABCDEFGHJKNPQS")
    gs = [(c / 20 * 0.77, a3(c / 20 * 0.77)) for c in range(21)]
    se = [(0.77 + c / 20 * 1.37, acm(0.77 + c / 20 * 1.37)) for c in range(21)]
    # fields: the melt and austenite tinted as in the other diagrams of the reference
    p.area([A, B, C, D, (6.67, 1600), (0, 1600)], "#fbe3e3")
    p.area([N, J, E] + se[::-1] + gs[::-1][1:], "#fff0cc")
    # liquidus ABCD, solidus AHJECF, peritectic HJB, eutectic ECF, eutectoid PSK
    p.line([A, B, C, D])
    p.line([A, H])
    p.line([H, B])
    p.line([J, E])
    p.line([E, F])
    p.line([P_, K])
    p.line(gs)
    p.line(se)
    p.line([G, P_])
    p.line([P_, (0.008, 20)], width=1.2)
    p.line([N, H], width=1.2)
    p.line([N, J], width=1.2)
    p.line([(6.67, 0), D], width=1.2)
    # fields
    t = lambda x, y, s, **k: p.text(x, y, sub(s), **k)
    t(2.2, 1430, "L", size=16, bold=True)
    t(1.2, 1330, "L + γ", size=12)
    t(5.5, 1250, "L + Fe₃CI", size=11)
    t(0.62, 1060, "γ", size=17, bold=True)
    t(0.62, 1000, ("(austenite)" if en else "(austenit)"), size=10, colour="#6a5a30")
    t(1.75, 860, "γ + Fe₃CII", size=11)
    t(3.2, 960, "γ + Fe₃CII + Ld", size=11)
    t(5.45, 960, "Fe₃CI + Ld", size=11)
    t(0.36, 760, "α+γ", size=9.5)
    t(0.4, 420, "α + P", size=11)
    t(1.45, 420, "P + Fe₃CII", size=11)
    t(3.2, 420, "P + Fe₃CII + Ld′", size=11)
    t(5.45, 420, "Fe₃CI + Ld′", size=11)
    t(0.09, 600, "α", size=10, anchor="start")
    t(0.36, 1560, "L + δ", size=9, anchor="start")
    t(0.04, 1460, "δ", size=9, anchor="start")
    # the points, their names placed clear of the lines
    p.point(*A, "A", dx=5, dy=-5)
    p.point(*B, "B", dx=4, dy=-6)
    p.point(*H, "H", dx=-2, dy=13, anchor="end")
    p.point(*J, "J", dx=4, dy=13)
    p.point(*N, "N", dx=6, dy=4)
    p.point(*G, "G", dx=6, dy=4)
    p.point(*P_, "P", dx=5, dy=14)
    p.point(*Q, "Q", dx=6, dy=-4)
    p.point(*S, "S", dx=0, dy=15, anchor="middle")
    p.point(*E, "E", dx=0, dy=-8, anchor="middle")
    p.point(*C, "C", dx=0, dy=-8, anchor="middle")
    p.point(*F, "F", dx=-6, dy=-6, anchor="end")
    p.point(*D, "D", dx=-6, dy=-4, anchor="end")
    p.point(*K, "K", dx=-6, dy=-6, anchor="end")
    num = decimal(lang)
    for (c, tt), s in (((0.77, 727), "0,77 %" if not en else "0.77 %"), ((2.14, 1147), "2,14 %" if not en else "2.14 %"),
                       ((4.3, 1147), "4,3 %" if not en else "4.3 %")):
        p.text(p.X(c) + (24 if c == 2.14 else 0), p.Y(tt) + (27 if c == 0.77 else 15), s, size=9.5,
               colour=POINT, data=False)
    for tt, s in ((1495, "1495 °C"), (1147, "1147 °C"), (727, "727 °C"), (912, "912 °C")):
        if tt == 912:
            p.text(p.X(0) + 30, p.Y(912) - 4, s, size=9.5, colour=POINT, anchor="start", data=False)
        elif tt == 1495:
            p.text(p.X(0.6) + 6, p.Y(1495) + 4, s, size=9.5, colour=POINT, anchor="start", data=False)
        else:
            p.text(p.X(6.67) - 34, p.Y(tt) + 13, s, size=9.5, colour=POINT, anchor="end", data=False)
    p.text(p.X(0.3) + 6, p.Y(a3(0.3)) - 5, "A3", size=9.5, colour=POINT, anchor="start", data=False)
    p.text(p.X(1.75) + 4, p.Y(acm(1.75)) + 12, "Acm", size=9.5, colour=POINT, anchor="start", data=False)
    p.text(p.X(4.0), p.Y(727) - 4, "A1", size=9.5, colour=POINT, data=False)
    # steels and cast irons under the axis
    y = 404 + 28
    for a, b, s in ((0, 2.14, "steels" if en else "oceli"), (2.14, 6.67, "cast irons (white)" if en else "litiny (bílé)")):
        p.add('<path d="M%s %sv-4H%sv4" fill="none" stroke="%s" stroke-width="1"/>'
              % (f(p.X(a) + 2), f(y), f(p.X(b) - 2), POINT))
        p.text((p.X(a) + p.X(b)) / 2, y + 12, s, size=9.5, colour=POINT, data=False)
    p.axes([0, 1, 2, 3, 4, 5, 6, 6.67], [0, 200, 400, 600, 800, 1000, 1200, 1400, 1600],
           "carbon content (wt. %)" if en else "obsah uhlíku (hm. %)",
           "temperature (°C)" if en else "teplota (°C)", xfmt=num)
    legend = (("Ld – ledeburite (γ + Fe₃C)", "Ld′ – transformed ledeburite (P + Fe₃C)", "P – pearlite (α + Fe₃C)")
              if en else ("Ld – ledeburit (γ + Fe₃C)", "Ld′ – přeměněný ledeburit (P + Fe₃C)", "P – perlit (α + Fe₃C)"))
    for i, s in enumerate(legend):
        p.text(2.75, 1540 - i * 55, s, size=9.5, anchor="start", colour="#5b5448")
    return p.svg()


# --- CCT diagram of 42CrMo4 ---------------------------------------------------------------


def cct(lang):
    """Continuous cooling of 42CrMo4 austenitised at 850 °C (a schematic of published diagrams):
    ferrite and pearlite only on slow cooling, bainite between them and martensite."""
    en = lang == "en"
    p = Plot(400, 320, (52, 14, 388, 272), (1, 1e5), (0, 900), logx=True)
    p.halo = True
    p.grid([10, 100, 1000, 10000], [100, 200, 300, 400, 500, 600, 700, 800])
    # transformation fields: start curves (solid) closed by their end curves (dashed)
    fp_start = [(3000, 770), (400, 752), (120, 735), (55, 715), (38, 690), (40, 660), (55, 630), (90, 600)]
    fp_end = [(90, 600), (400, 590), (2000, 610), (6000, 640), (30000, 660)]
    b_start = [(90, 600), (30, 560), (14, 520), (9, 470), (8.5, 430), (10, 390), (16, 350), (30, 330)]
    b_end = [(30, 330), (150, 330), (700, 350), (3000, 400), (6000, 450), (8000, 500), (7000, 560), (4000, 590)]
    p.area(fp_start + fp_end[1:] + [(30000, 770)], "#f3d9a4", 0.55)
    p.area(b_start + b_end[1:] + [(2000, 610), (400, 590)], "#bcd3ee", 0.6)
    p.line(fp_start, width=1.6)
    p.line(fp_end, width=1.3, dash="5 3")
    p.line(b_start, width=1.6)
    p.line(b_end, width=1.3, dash="5 3")
    ms = [(1, 330), (30, 330), (150, 320), (700, 300)]
    p.line(ms, colour="#a32020", width=1.6)
    for tt, s in ((790, "Ac3 ≈ 790 °C"), (745, "Ac1 ≈ 745 °C")):
        p.line([(1, tt), (1e5, tt)], colour=POINT, width=1, dash="3 3")
        p.text(1.15, tt + 5, s, size=9.5, colour=POINT, anchor="start", top=True)
    p.text(1.15, 340, "Ms ≈ 330 °C", size=9.5, colour="#a32020", anchor="start", top=True)
    p.text(3, 600, "A", size=14, bold=True)
    p.text(600, 690, "F + P", size=12, bold=True)
    p.text(250, 460, "B", size=14, bold=True)
    p.text(4, 200, "M", size=14, bold=True)
    # cooling curves from 850 °C (Newton's law, time constants in seconds) and the hardness
    # each one leaves, read at room temperature
    labels = ((3, "650 HV", "M"), (15, "540 HV", "M + B"), (60, "420 HV", "B + M"),
              (300, "300 HV", "F + P + B"), (2500, "220 HV", "F + P"))
    for tau, hv, what in labels:
        pts = []
        t = 0.5
        while t < 1e5:
            tt = 20 + 830 * math.exp(-t / tau)
            if t >= 1:
                pts.append((t, tt))
            if tt < 60:
                break
            t *= 1.12
        p.line(pts, colour="#555", width=1.1)
        x, y = pts[-1]
        p.add('<rect x="%s" y="%s" width="46" height="15" rx="3" fill="#fff" stroke="#555"/>'
              % (f(p.X(x) - 23), f(p.Y(y) - 2)))
        p.text(p.X(x), p.Y(y) + 9.5, hv, size=9, data=False)
    p.axes([1, 10, 100, 1000, 10000, 100000], [0, 100, 200, 300, 400, 500, 600, 700, 800, 900],
           "time (s, log scale)" if en else "čas (s, logaritmická stupnice)",
           "temperature (°C)" if en else "teplota (°C)",
           xfmt=lambda v: {1: "1", 10: "10", 100: "10²", 1000: "10³", 10000: "10⁴", 100000: "10⁵"}[v])
    return p.svg()


# --- notch toughness against the tempering temperature -----------------------------------


def toughness(lang):
    """KV of oil-quenched 42CrMo4 at room temperature after tempering for 2 h (approximate):
    a trough at 250–400 °C (tempered-martensite embrittlement), then a steep rise; slow cooling
    through about 575–400 °C after high-temperature tempering lowers it (temper embrittlement)."""
    en = lang == "en"
    p = Plot(400, 320, (52, 14, 352, 272), (0, 700), (0, 140))
    p.grid([100, 200, 300, 400, 500, 600, 700], [20, 40, 60, 80, 100, 120, 140])
    p.area([(250, 0), (400, 0), (400, 140), (250, 140)], "#f3c9c9", 0.6)
    p.area([(400, 0), (575, 0), (575, 140), (400, 140)], "#e8ddc4", 0.7)
    water = [(20, 14), (100, 20), (200, 32), (250, 28), (300, 22), (350, 24), (400, 32), (450, 44),
             (500, 58), (550, 74), (600, 95), (650, 118), (680, 126)]
    slow = [(450, 40), (500, 46), (550, 56), (600, 74), (650, 98), (680, 108)]
    p.line(water, colour="#a32020", width=2.4)
    for x, y in water:
        p.add('<circle cx="%s" cy="%s" r="2.6" fill="#a32020"/>' % (f(p.X(x)), f(p.Y(y))))
    p.line(slow, colour="#1f5fa8", width=2, dash="6 3")
    p.line([(0, 35), (700, 35)], colour=POINT, width=1, dash="3 3")
    p.halo = True
    p.text(p.X(0) + 4, p.Y(35) - 4, "KV ≥ 35 J (EN 10083-3, 16–40 mm)", size=9, colour=POINT,
           anchor="start", data=False)
    words = {
        "en": (("tempered-", "martensite", "embrittlement"), ("temper", "embrittle-", "ment"),
               "cooled in air", ("cooled slowly", "through 575–400 °C"), "quenched"),
        "cz": (("křehkost", "popuštěného", "martenzitu"), ("popouštěcí", "křehkost"),
               "chlazeno na vzduchu", ("pomalu chlazeno", "přes 575–400 °C"), "kaleno"),
    }[lang]
    for i, s in enumerate(words[0]):
        p.text(325, 133 - i * 7, s, size=8.5, colour="#8a2020")
    for i, s in enumerate(words[1]):
        p.text(487, 133 - i * 7, s, size=8.5, colour="#6a5a30")
    p.text(555, 104, words[2], size=10, colour="#a32020", bold=True, anchor="end")
    p.text(470, 20, words[3][0], size=10, colour="#1f5fa8", bold=True, anchor="start")
    p.text(470, 13, words[3][1], size=9, colour="#1f5fa8", anchor="start")
    p.text(24, 6, words[4], size=9, colour="#a32020", anchor="start")
    p.axes([0, 100, 200, 300, 400, 500, 600, 700], [0, 20, 40, 60, 80, 100, 120, 140],
           "tempering temperature (°C)" if en else "teplota popouštění (°C)",
           "notch toughness KV (J)" if en else "nárazová práce KV (J)")
    return p.svg()


# --- zones of a chilled casting -----------------------------------------------------------


def chill(lang):
    en = lang == "en"
    w, h = 400, 300
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" font-family="%s">'
           % (w, h, w, h, FONT), '<rect width="%d" height="%d" fill="#ffffff"/>' % (w, h)]
    # sand mould around the casting, a metal chill on its left face
    out.append('<rect x="20" y="40" width="360" height="170" fill="#d9c9a3"/>')
    seed = 7
    for _ in range(420):
        # sand grains from a small linear congruential generator, the same at every run
        seed = (seed * 1103515245 + 12345) % 2 ** 31
        x = 22 + seed % 356
        seed = (seed * 1103515245 + 12345) % 2 ** 31
        y = 42 + seed % 166
        out.append('<circle cx="%d" cy="%d" r="1" fill="#bca97c"/>' % (x, y))
    out.append('<rect x="20" y="40" width="34" height="170" fill="#7d8791" stroke="#4c545c"/>')
    # the casting: white, mottled, grey from the chill inwards
    zones = (("#f2efe6", 54, 110), ("url(#mottle)", 110, 160), ("#8f8d88", 160, 346))
    out.insert(1, '<defs><linearGradient id="mottle" x1="0" x2="1" y1="0" y2="0">'
                  '<stop offset="0" stop-color="#f2efe6"/><stop offset="1" stop-color="#8f8d88"/>'
                  '</linearGradient></defs>')
    for fill, a, b in zones:
        out.append('<rect x="%d" y="70" width="%d" height="110" fill="%s"/>' % (a, b - a, fill))
    # flakes of graphite in the grey part, islands of grey in the mottled part
    for _ in range(70):
        seed = (seed * 1103515245 + 12345) % 2 ** 31
        x = 165 + seed % 170
        seed = (seed * 1103515245 + 12345) % 2 ** 31
        y = 76 + seed % 98
        out.append('<path d="M%d %dq4 -3 9 -1" stroke="#2b2a27" stroke-width="1.3" fill="none"/>' % (x, y))
    for i in range(14):
        x = 115 + (i * 23) % 40
        y = 78 + (i * 41) % 95
        out.append('<circle cx="%d" cy="%d" r="%d" fill="#9b9893"/>' % (x, y, 2 + i % 3))
    out.append('<rect x="54" y="70" width="292" height="110" fill="none" stroke="#333" stroke-width="1.4"/>')
    # each zone named above the mould, with a leader down to it; the chill and the sand below
    labels = (("white iron", "bílá litina", 82, 18, 82, 70), ("mottled iron", "melírovaná litina", 150, 33, 135, 70),
              ("grey iron", "šedá litina", 253, 18, 253, 70), ("metal chill", "kovové chladítko", 72, 228, 37, 210),
              ("sand mould", "písková forma", 330, 228, 330, 210))
    for en_s, cz_s, x, y, tx, ty in labels:
        out.append('<path d="M%d %dL%d %d" stroke="#555" stroke-width="1"/>' % (x, y + (3 if y < ty else -11), tx, ty))
        out.append('<text x="%d" y="%d" font-size="11" text-anchor="middle" fill="%s" font-weight="bold" '
                   'stroke="#fff" stroke-width="3" paint-order="stroke">%s</text>' % (x, y, INK, en_s if en else cz_s))
    out.append('<text x="82" y="196" font-size="9.5" text-anchor="middle" fill="%s">%s</text>'
               % (POINT, "ledeburite + pearlite" if en else "ledeburit + perlit"))
    out.append('<text x="253" y="196" font-size="9.5" text-anchor="middle" fill="%s">%s</text>'
               % (POINT, "flake graphite + pearlite" if en else "lupínkový grafit + perlit"))
    # the cooling rate falls away from the chill
    out.append('<path d="M60 262H330" stroke="#a32020" stroke-width="2"/><path d="M330 262l-8 -4v8z" fill="#a32020"/>')
    out.append('<text x="195" y="282" font-size="10.5" text-anchor="middle" fill="#a32020">%s</text>'
               % ("slower cooling away from the chill: less chill, more graphite" if en
                  else "dál od chladítka pomalejší chladnutí: méně zákalky, více grafitu"))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) != 2:
        print("usage: diagrams.py REFERENCE_IMG_DIR", file=sys.stderr)
        return 2
    img = argv[1]
    for lang in ("en", "cz"):
        for name, draw in (("d_fe_fe3c", fe_fe3c), ("d_cct_42crmo4", cct), ("d_toughness", toughness),
                           ("d_chill", chill)):
            with open(os.path.join(img, "%s_%s.svg" % (name, lang)), "w", encoding="utf-8", newline="\n") as fh:
                fh.write(draw(lang))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
