#!/usr/bin/env python3
"""Draws every picture of the five themes as SVG and renders it to images/.

Usage: make_images.py <repo root> <work dir>

Each picture is an SVG template filled from the theme's palette (themes.py),
rendered with rsvg-convert; lettering is trimmed with ImageMagick so captions
and the logo are only as big as their words.  The work dir keeps the SVGs and
the layout mocks (home screen and wheel) used to check the fit by eye.
"""
import math
import os
import random
import subprocess
import sys

from themes import THEMES, ORDER, WHITE, BLACK, hexc, mix

CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
WORK = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "assets", "build"))


def run(*args):
    subprocess.run(args, check=True)


def svg_doc(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            '<defs>%s</defs>%s</svg>' % (w, h, w, h, defs, body))


def render(name, svg, out, w=None, h=None):
    path = os.path.join(WORK, name + ".svg")
    with open(path, "w") as f:
        f.write(svg)
    args = ["rsvg-convert", "-f", "png", "-o", out]
    if w:
        args += ["-w", str(w), "-h", str(h)]
    run(*(args + [path]))


def font_attrs(t, size):
    return ('font-family="%s" font-weight="%s" font-style="%s" font-size="%g"'
            % (t["font"], t["weight"], t["style"], size))


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def word_size(t, word, size, maxw):
    """Shrinks a font size until the estimated width of the word fits maxw."""
    est = len(word) * size * t["em"]
    return size if est <= maxw else size * maxw / est


# ---------------------------------------------------------------- lettering

def lettering(t, text, size, fill, edge, glow, shadow, out, maxw, maxh, pad=10):
    """Big word art: fill, optional outline, glow and drop shadow, trimmed."""
    w, h = int(len(text) * size * 1.0 + 200), int(size * 2.2)
    x, y = w / 2, h * 0.62
    fa = font_attrs(t, size)
    defs, body = "", ""
    if glow:
        defs += ('<filter id="glow" x="-20%%" y="-40%%" width="140%%" height="180%%">'
                 '<feGaussianBlur stdDeviation="%g"/></filter>' % (size * 0.08))
        body += ('<text x="%g" y="%g" text-anchor="middle" %s fill="%s" stroke="%s" stroke-width="%g" '
                 'filter="url(#glow)">%s</text>' % (x, y, fa, hexc(glow), hexc(glow), size * 0.08, esc(text)))
        body += ('<text x="%g" y="%g" text-anchor="middle" %s fill="none" stroke="%s" stroke-width="%g" '
                 'stroke-linejoin="round">%s</text>' % (x, y, fa, hexc(glow), size * 0.06, esc(text)))
    if shadow:
        d = size * 0.06
        body += ('<text x="%g" y="%g" text-anchor="middle" %s fill="%s" stroke="%s" stroke-width="%g" '
                 'stroke-linejoin="round">%s</text>' % (x + d * 0.4, y + d, fa, hexc(shadow), hexc(shadow),
                                                      size * 0.12 if edge else 0.1, esc(text)))
    if edge:
        body += ('<text x="%g" y="%g" text-anchor="middle" %s fill="%s" stroke="%s" stroke-width="%g" '
                 'stroke-linejoin="round">%s</text>' % (x, y, fa, hexc(edge), hexc(edge), size * 0.12, esc(text)))
    body += '<text x="%g" y="%g" text-anchor="middle" %s fill="%s">%s</text>' % (x, y, fa, hexc(fill), esc(text))
    tmp = os.path.join(WORK, "tmp-letter.png")
    render("letter-" + os.path.basename(out), svg_doc(w, h, body, defs), tmp)
    run(CONVERT, tmp, "-trim", "+repage", "-bordercolor", "none", "-border", str(pad),
        "-resize", "%dx%d>" % (maxw, maxh), out)


def wheel_glyph(t, cx, cy, r, rot=0):
    """A small wheel in the theme's wedge colours, used by the logo and tiles."""
    cols = t["wheel"]
    n = len(cols) if len(cols) >= 5 else len(cols) * 2
    s = ""
    for k in range(n):
        a0 = math.radians(rot + 360 * k / n)
        a1 = math.radians(rot + 360 * (k + 1) / n)
        s += ('<path d="M%g %g L%g %g A%g %g 0 0 1 %g %g Z" fill="%s"/>'
              % (cx, cy, cx + r * math.sin(a0), cy - r * math.cos(a0), r, r,
                 cx + r * math.sin(a1), cy - r * math.cos(a1), hexc(cols[k % len(cols)])))
    s += '<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="%g"/>' % (
        cx, cy, r, hexc(t["ring"]), r * 0.14)
    s += '<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="%g"/>' % (
        cx, cy, r * 1.07, hexc(t["ring_edge"]), r * 0.05)
    s += '<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="%g"/>' % (
        cx, cy, r * 0.2, hexc(t["hub"]), hexc(t["hub_accent"]), r * 0.06)
    return s


def make_title(t, out):
    """The app's name as a logo: a little wheel standing in for the 'o'."""
    size = 150
    fa = font_attrs(t, size)
    w, h = 1400, 300
    y = 200
    defs = ""
    layers = ""
    words = [("R", 0), ("taselect", 1)]
    # lay out "R" + wheel + "taselect" using the estimated advance of the font
    adv_r = size * t["em"] * 1.05
    gap = size * 0.06
    wheel_r = size * 0.33
    rest = size * t["em"] * 8 * 0.98
    total = adv_r + gap + 2 * wheel_r + gap + rest
    x0 = (w - total) / 2
    xr = x0
    xw = x0 + adv_r + gap + wheel_r
    xt = xw + wheel_r + gap
    def txt(x, s, fill, stroke=None, sw=0, extra=""):
        st = ' stroke="%s" stroke-width="%g" stroke-linejoin="round"' % (hexc(stroke), sw) if stroke else ""
        return '<text x="%g" y="%g" %s fill="%s"%s%s>%s</text>' % (x, y, fa, hexc(fill), st, extra, s)
    parts = []
    if t["logo_shadow"]:
        if t["caption_glow"]:
            defs += '<filter id="g" x="-10%" y="-30%" width="120%" height="160%"><feGaussianBlur stdDeviation="9"/></filter>'
            for x, s in ((xr, "R"), (xt, "taselect")):
                parts.append(txt(x, s, t["logo_shadow"], t["logo_shadow"], 10, ' filter="url(#g)"'))
            parts.append('<circle cx="%g" cy="%g" r="%g" fill="%s" filter="url(#g)"/>' % (
                xw, y - size * 0.33, wheel_r * 1.1, hexc(t["logo_shadow"])))
        else:
            d = 9
            for x, s in ((xr, "R"), (xt, "taselect")):
                parts.append(txt(x + 3, s, t["logo_shadow"], t["logo_shadow"], 22 if t["logo_edge"] else 2,
                                 ' transform="translate(0 %d)"' % d))
            parts.append('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (
                xw + 3, y - size * 0.33 + d, wheel_r * 1.12, hexc(t["logo_shadow"])))
    if t["logo_edge"]:
        for x, s in ((xr, "R"), (xt, "taselect")):
            parts.append(txt(x, s, t["logo_edge"], t["logo_edge"], 20))
        parts.append('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (
            xw, y - size * 0.33, wheel_r * 1.12, hexc(t["logo_edge"])))
    for x, s in ((xr, "R"), (xt, "taselect")):
        parts.append(txt(x, s, t["logo_fill"]))
    parts.append(wheel_glyph(t, xw, y - size * 0.33, wheel_r * 0.93, rot=15))
    tmp = os.path.join(WORK, "tmp-title.png")
    render("title-" + t["key"], svg_doc(w, h, "".join(parts), defs), tmp)
    run(CONVERT, tmp, "-trim", "+repage", "-bordercolor", "none", "-border", "12",
        "-resize", "1100x200>", out)


# ---------------------------------------------------------------- buttons

def make_button(t, word, primary, out, w=210, h=100):
    fill, lip, ink, outline = t["btn1" if primary else "btn2"]
    key = t["key"]
    bx, by, bw, bh = 5, 4, w - 10, h - 18
    r = bh / 2 if key in ("default", "wild-party") else 22
    defs = ('<linearGradient id="sh" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
            % (hexc(mix(fill, WHITE, 0.18)), hexc(mix(fill, BLACK, 0.06))))
    body = ""
    # soft shadow, then the lip that makes the button stand up
    body += '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#000" opacity="0.18"/>' % (
        bx + 1, by + 10, bw - 2, bh + 2, r)
    body += '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (bx, by + 8, bw, bh, r, hexc(lip))
    if key == "wild-party":
        neon = fill
        defs += '<filter id="glow" x="-20%" y="-40%" width="140%" height="180%"><feGaussianBlur stdDeviation="3"/></filter>'
        body += '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#1c2462"/>' % (bx, by, bw, bh, r)
        body += ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="none" stroke="%s" stroke-width="7" '
                 'filter="url(#glow)"/>' % (bx + 4, by + 4, bw - 8, bh - 8, r - 4, hexc(neon)))
        body += ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="none" stroke="%s" stroke-width="3"/>'
                 % (bx + 4, by + 4, bw - 8, bh - 8, r - 4, hexc(mix(neon, WHITE, 0.5))))
    else:
        body += '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#sh)"/>' % (bx, by, bw, bh, r)
        body += ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#fff" opacity="0.18"/>'
                 % (bx + 8, by + 5, bw - 16, bh * 0.38, min(r, bh * 0.19)))
        if key in ("christmas", "new-year"):
            gold = t["ring_edge"]
            body += ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="none" stroke="%s" stroke-width="3"/>'
                     % (bx + 6, by + 6, bw - 12, bh - 12, r - 5, hexc(gold if primary else WHITE)))
        if key == "christmas":
            # a cap of snow along the top edge
            snow = "M%g %g " % (bx + 8, by + 14)
            xs = bx + 8
            random.seed(word)
            pts = []
            while xs < bx + bw - 8:
                step = random.uniform(16, 26)
                pts.append("Q%g %g %g %g" % (xs + step / 2, by + 22 + random.uniform(0, 7), xs + step, by + 13))
                xs += step
            snow += " ".join(pts) + " L%g %g Q%g %g %g %g L%g %g Q%g %g %g %g Z" % (
                bx + bw - 8, by + 4, bx + bw - 6, by - 4, bx + bw - 30, by - 3,
                bx + 30, by - 3, bx + 6, by - 4, bx + 8, by + 14)
            body += '<path d="%s" fill="#fff"/>' % snow
            body += '<path d="%s" fill="none" stroke="#c9dcd5" stroke-width="1.5"/>' % snow
    size = word_size(t, word, 46 if key != "wild-party" else 56, bw - 40)
    cy = by + bh / 2 + (4 if key == "christmas" else 0)
    ty = cy + size * 0.36
    fa = font_attrs(t, size)
    if outline:
        body += ('<text x="%g" y="%g" text-anchor="middle" %s fill="%s" stroke="%s" stroke-width="5" '
                 'stroke-linejoin="round">%s</text>' % (w / 2, ty, fa, hexc(outline), hexc(outline), word))
    elif key != "wild-party":
        body += ('<text x="%g" y="%g" text-anchor="middle" %s fill="#000" opacity="0.18">%s</text>'
                 % (w / 2, ty + 2.5, fa, word))
    body += '<text x="%g" y="%g" text-anchor="middle" %s fill="%s">%s</text>' % (w / 2, ty, fa, hexc(ink), word)
    render("btn-%s-%s" % (key, word), svg_doc(w, h, body, defs), out)


def make_apply(out, w=220, h=90):
    fill, lip = (76, 190, 120), (40, 130, 80)
    defs = ('<linearGradient id="sh" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (hexc(mix(fill, WHITE, 0.2)), hexc(fill)))
    bx, by, bw, bh = 4, 3, w - 8, h - 14
    body = '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (bx, by + 7, bw, bh, bh / 2, hexc(lip))
    body += '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#sh)"/>' % (bx, by, bw, bh, bh / 2)
    body += ('<text x="%g" y="%g" text-anchor="middle" font-family="Liberation Sans" font-weight="bold" '
             'font-size="44" fill="#fff">Apply</text>' % (w / 2, by + bh / 2 + 16))
    render("btn-apply", svg_doc(w, h, body, defs), out)


# ---------------------------------------------------------------- icons

def disc(t, s, inner=""):
    c = s / 2
    r = s / 2 - 6
    body = '<circle cx="%g" cy="%g" r="%g" fill="#000" opacity="0.18"/>' % (c, c + 5, r)
    body += '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (c, c + 3, r, hexc(t["icon_dark"]))
    body += '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (c, c, r, hexc(t["icon"]))
    body += ('<path d="M%g %g A%g %g 0 0 1 %g %g" fill="none" stroke="#fff" stroke-width="%g" opacity="0.28" '
             'stroke-linecap="round"/>' % (c - r * 0.7, c - r * 0.35, r * 0.8, r * 0.8, c + r * 0.1, c - r * 0.78, s * 0.05))
    if t["key"] in ("christmas", "new-year"):
        body += '<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="3"/>' % (
            c, c, r - 5, hexc(t["icon_fg"]))
    if t["key"] == "wild-party":
        body += '<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="3" opacity="0.8"/>' % (
            c, c, r - 5, hexc((255, 200, 230)))
    return body + inner


def gear_path(cx, cy, ro, ri, teeth):
    pts = []
    for k in range(teeth * 4):
        a = 2 * math.pi * k / (teeth * 4)
        rr = ro if (k % 4) in (1, 2) else ri
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return "M" + " L".join("%.1f %.1f" % p for p in pts) + " Z"


def make_icon(t, kind, s, out):
    c = s / 2
    fg = hexc(t["icon_fg"])
    if kind == "setting":
        inner = '<path d="%s" fill="%s"/>' % (gear_path(c, c, s * 0.3, s * 0.23, 8), fg)
        inner += '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (c, c, s * 0.1, hexc(t["icon"]))
    elif kind == "close":
        d = s * 0.17
        inner = ('<path d="M%g %g L%g %g M%g %g L%g %g" stroke="%s" stroke-width="%g" stroke-linecap="round"/>'
                 % (c - d, c - d, c + d, c + d, c + d, c - d, c - d, c + d, fg, s * 0.11))
    elif kind == "delete":
        u = s / 80.0
        inner = ('<g transform="translate(%g %g) scale(%g)" fill="%s">'
                 '<rect x="-17" y="-17" width="34" height="6" rx="2"/><rect x="-6" y="-22" width="12" height="6" rx="2"/>'
                 '<path d="M-14 -8 L14 -8 L11.5 20 Q11 23 8 23 L-8 23 Q-11 23 -11.5 20 Z"/></g>'
                 % (c, c, u, fg))
        inner += ('<g transform="translate(%g %g) scale(%g)" stroke="%s" stroke-width="2.6" stroke-linecap="round">'
                  '<path d="M-6 -3 L-5 17 M0 -3 L0 17 M6 -3 L5 17"/></g>' % (c, c, u, hexc(t["icon"])))
    elif kind in ("left", "right"):
        sgn = -1 if kind == "left" else 1
        d = s * 0.16
        inner = ('<path d="M%g %g L%g %g L%g %g Z" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>'
                 % (c + sgn * d * 1.15, c, c - sgn * d * 0.75, c - d * 1.1, c - sgn * d * 0.75, c + d * 1.1,
                    fg, fg, s * 0.06))
    elif kind == "theme":
        u = s / 110.0
        cols = t["wheel"]
        inner = ('<g transform="translate(%g %g) scale(%g)">'
                 '<path d="M0 -30 C-22 -30 -34 -12 -32 4 C-30 22 -14 32 4 30 C14 29 12 20 8 16 C4 11 8 6 14 7 '
                 'C24 9 32 4 32 -6 C32 -20 18 -30 0 -30 Z" fill="%s"/>' % (c, c, u, fg))
        spots = [(-17, -6), (-8, -19), (8, -19), (19, -9)]
        for i, (x, y) in enumerate(spots):
            inner += '<circle cx="%g" cy="%g" r="6" fill="%s"/>' % (x, y, hexc(cols[(i * 2) % len(cols)] if len(cols) > 4 else cols[i % len(cols)]))
        inner += '<circle cx="-12" cy="13" r="6" fill="%s"/>' % hexc(t["icon"])
        inner += '</g>'
    render("icon-%s-%s" % (t["key"], kind), svg_doc(s, s, disc(t, s, inner)), out)


def make_shared_close(out, s=90):
    c = s / 2
    d = s * 0.16
    body = '<circle cx="%g" cy="%g" r="%g" fill="#fff" opacity="0.15"/>' % (c, c, s / 2 - 4)
    body += '<circle cx="%g" cy="%g" r="%g" fill="none" stroke="#fff" stroke-width="4"/>' % (c, c, s / 2 - 5)
    body += ('<path d="M%g %g L%g %g M%g %g L%g %g" stroke="#fff" stroke-width="8" stroke-linecap="round"/>'
             % (c - d, c - d, c + d, c + d, c + d, c - d, c - d, c + d))
    render("icon-close-shared", svg_doc(s, s, body), out)


# ---------------------------------------------------------------- fields

def make_field(t, w, h, out, name):
    edge = t["field_edge"]
    r = h / 2 if t["key"] in ("default", "wild-party") else 18
    body = '<rect x="4" y="6" width="%g" height="%g" rx="%g" fill="#000" opacity="0.14"/>' % (w - 8, h - 9, r)
    body += ('<rect x="4" y="3" width="%g" height="%g" rx="%g" fill="%s" stroke="%s" stroke-width="4"/>'
             % (w - 8, h - 9, r - 1, hexc(t["field"]), hexc(edge)))
    # inset shade along the top so the field reads as a well to type into
    body += ('<rect x="9" y="8" width="%g" height="%g" rx="%g" fill="none" stroke="%s" stroke-width="3" opacity="0.12"/>'
             % (w - 18, h - 19, max(r - 6, 4), "#000" if t["key"] != "wild-party" else "#fff"))
    if t["key"] == "wild-party":
        body += ('<rect x="4" y="3" width="%g" height="%g" rx="%g" fill="none" stroke="%s" stroke-width="8" '
                 'opacity="0.35"/>' % (w - 8, h - 9, r - 1, hexc(edge)))
    if t["key"] == "new-year":
        body += ('<rect x="10" y="9" width="%g" height="%g" rx="%g" fill="none" stroke="%s" stroke-width="1.5"/>'
                 % (w - 20, h - 21, r - 6, hexc(edge)))
    render(name, svg_doc(w, h, body), out)


# ---------------------------------------------------------------- wheel parts

RING_OUT = 547.0
RING_IN = 503.0
PEG_R = 526.0


def make_outer(t, out):
    s = 1100
    c = s / 2
    ring, edge, shade = t["ring"], t["ring_edge"], t["ring_shade"]
    defs = ('<radialGradient id="rg" cx="550" cy="550" r="550" gradientUnits="userSpaceOnUse">'
            '<stop offset="%g" stop-color="%s"/><stop offset="%g" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></radialGradient>'
            % (RING_IN / 550, hexc(shade), (RING_IN + 20) / 550, hexc(ring), hexc(mix(ring, shade, 0.4))))
    defs += ('<linearGradient id="lit" x1="0" y1="0" x2="1" y2="1">'
             '<stop offset="0" stop-color="#fff" stop-opacity="0.35"/><stop offset="0.5" stop-color="#fff" stop-opacity="0"/>'
             '<stop offset="1" stop-color="#000" stop-opacity="0.18"/></linearGradient>')
    annulus = ("M%g %g A%g %g 0 1 0 %g %g A%g %g 0 1 0 %g %g Z M%g %g A%g %g 0 1 1 %g %g A%g %g 0 1 1 %g %g Z"
               % (c, c - RING_OUT, RING_OUT, RING_OUT, c, c + RING_OUT, RING_OUT, RING_OUT, c, c - RING_OUT,
                  c, c - RING_IN, RING_IN, RING_IN, c, c + RING_IN, RING_IN, RING_IN, c, c - RING_IN))
    body = '<path d="%s" fill="url(#rg)" fill-rule="evenodd"/>' % annulus
    body += '<path d="%s" fill="url(#lit)" fill-rule="evenodd"/>' % annulus
    body += '<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="7"/>' % (c, c, RING_OUT - 3.5, hexc(edge))
    body += '<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="5"/>' % (c, c, RING_IN + 2.5, hexc(edge))
    body += '<circle cx="%g" cy="%g" r="%g" fill="none" stroke="#000" stroke-width="3" opacity="0.18"/>' % (c, c, RING_IN + 6.5)
    if t["key"] == "default":
        # a row of tiny dots gives the plain ring a friendly, toy-like finish
        for k in range(60):
            if k % 10 == 0:
                continue
            a = math.radians(k * 6)
            body += '<circle cx="%.1f" cy="%.1f" r="3.2" fill="%s" opacity="0.55"/>' % (
                c + PEG_R * math.sin(a), c - PEG_R * math.cos(a), hexc(mix(t["ring_edge"], WHITE, 0.35)))
    if t["key"] in ("christmas", "new-year"):
        body += '<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="2" stroke-dasharray="10 8" opacity="0.7"/>' % (
            c, c, PEG_R, hexc(edge))
    if t["key"] == "wild-party":
        defs += '<filter id="glow" x="-10%" y="-10%" width="120%" height="120%"><feGaussianBlur stdDeviation="4"/></filter>'
        body += '<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="8" filter="url(#glow)"/>' % (
            c, c, PEG_R, hexc((146, 206, 215)))
        body += '<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="2.5"/>' % (
            c, c, PEG_R, hexc((200, 240, 245)))
    if t["key"] == "halloween":
        random.seed(13)
        for k in range(40):
            a = random.uniform(0, 2 * math.pi)
            rr = random.uniform(RING_IN + 14, RING_OUT - 12)
            body += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#000" opacity="0.22"/>' % (
                c + rr * math.sin(a), c - rr * math.cos(a), random.uniform(2, 5))
    # six pegs, 60 degrees apart from 12 o'clock: the flap ticks on these
    for k in range(6):
        a = math.radians(k * 60)
        px, py = c + PEG_R * math.sin(a), c - PEG_R * math.cos(a)
        body += '<circle cx="%.1f" cy="%.1f" r="15" fill="#000" opacity="0.3"/>' % (px + 2, py + 3)
        body += '<circle cx="%.1f" cy="%.1f" r="14" fill="%s" stroke="%s" stroke-width="2.5"/>' % (
            px, py, hexc(t["peg"]), hexc(mix(t["peg"], BLACK, 0.35)))
        body += '<circle cx="%.1f" cy="%.1f" r="5" fill="%s" opacity="0.9"/>' % (px - 4, py - 4, hexc(t["peg_hi"]))
    render("wheel-outer-" + t["key"], svg_doc(s, s, body, defs), out)


SHADOW_W, SHADOW_H = 1500, 1600


def make_shadow(t, out):
    """A flat long shadow falling down and to the right of the wheel.

    The image's lower-left corner sits 500 left of and 1050 below the wheel
    centre, so the wheel centre is at (500, 550) in the picture.
    """
    cx, cy = 500, 550
    r = 535
    t0, t1 = 40, 470
    a = (cx + t0, cy + t0)
    b = (cx + t1, cy + t1)
    k = r / math.sqrt(2)
    # capsule: the disc swept along the 45 degree line from a to b
    path = ("M%g %g L%g %g A%g %g 0 0 1 %g %g L%g %g A%g %g 0 0 1 %g %g Z"
            % (a[0] + k, a[1] - k, b[0] + k, b[1] - k, r, r, b[0] - k, b[1] + k,
               a[0] - k, a[1] + k, r, r, a[0] + k, a[1] - k))
    col = hexc(t["shadow"])
    al = t["shadow_alpha"]
    defs = ('<linearGradient id="fade" gradientUnits="userSpaceOnUse" x1="%g" y1="%g" x2="%g" y2="%g">'
            '<stop offset="0" stop-color="%s" stop-opacity="%g"/><stop offset="0.55" stop-color="%s" stop-opacity="%g"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></linearGradient>'
            '<filter id="soft" x="-5%%" y="-5%%" width="110%%" height="110%%"><feGaussianBlur stdDeviation="10"/></filter>'
            % (cx, cy, cx + 1000, cy + 1000, col, al, col, al * 0.55, col))
    body = '<path d="%s" fill="url(#fade)" filter="url(#soft)"/>' % path
    # a tighter contact shadow right under the rim
    body += ('<circle cx="%g" cy="%g" r="%g" fill="%s" opacity="%g" filter="url(#soft)"/>'
             % (cx + 14, cy + 18, 540, col, al * 0.6))
    render("wheel-shadow-" + t["key"], svg_doc(SHADOW_W, SHADOW_H, body, defs), out)


def make_hub(t, out, s=220):
    c = s / 2
    r = 96
    hub, acc = t["hub"], t["hub_accent"]
    defs = ('<radialGradient id="hg" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></radialGradient>' % (hexc(mix(hub, WHITE, 0.3)), hexc(mix(hub, BLACK, 0.12))))
    body = '<circle cx="%g" cy="%g" r="%g" fill="#000" opacity="0.25"/>' % (c + 3, c + 8, r)
    body += '<circle cx="%g" cy="%g" r="%g" fill="url(#hg)" stroke="%s" stroke-width="6"/>' % (c, c, r, hexc(t["ring_edge"]))
    key = t["key"]
    if key == "default":
        for k in range(9):
            a0, a1 = math.radians(k * 40), math.radians(k * 40 + 40)
            rr = 62
            body += '<path d="M%g %g L%g %g A%g %g 0 0 1 %g %g Z" fill="%s" opacity="0.9"/>' % (
                c, c, c + rr * math.sin(a0), c - rr * math.cos(a0), rr, rr, c + rr * math.sin(a1), c - rr * math.cos(a1),
                hexc(t["wheel"][k]))
        body += '<circle cx="%g" cy="%g" r="30" fill="#fff" stroke="%s" stroke-width="6"/>' % (c, c, hexc(acc))
        body += '<circle cx="%g" cy="%g" r="10" fill="%s"/>' % (c, c, hexc(acc))
    elif key == "christmas":
        pts = []
        for k in range(10):
            rr = 66 if k % 2 == 0 else 28
            a = math.radians(k * 36)
            pts.append("%.1f %.1f" % (c + rr * math.sin(a), c - rr * math.cos(a)))
        body += '<circle cx="%g" cy="%g" r="78" fill="none" stroke="%s" stroke-width="3" stroke-dasharray="6 6"/>' % (c, c, hexc(acc))
        body += '<path d="M%s Z" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (
            " L".join(pts), hexc(acc), hexc(mix(acc, BLACK, 0.3)))
        body += '<circle cx="%g" cy="%g" r="9" fill="#fff" opacity="0.8"/>' % (c - 6, c - 8)
    elif key == "wild-party":
        # a little mirror ball
        body += '<circle cx="%g" cy="%g" r="70" fill="#c8d2ea"/>' % (c, c)
        random.seed(5)
        for i in range(-4, 5):
            for j in range(-4, 5):
                x, y = c + i * 16, c + j * 16
                if (x - c) ** 2 + (y - c) ** 2 < 62 ** 2:
                    g = random.choice([(225, 135, 176), (146, 206, 215), (241, 184, 90), (255, 255, 255), (170, 180, 215)])
                    body += '<rect x="%g" y="%g" width="14" height="14" rx="2" fill="%s"/>' % (x - 7, y - 7, hexc(g))
        body += '<circle cx="%g" cy="%g" r="70" fill="none" stroke="%s" stroke-width="4"/>' % (c, c, hexc(acc))
        body += '<circle cx="%g" cy="%g" r="12" fill="#fff" opacity="0.85"/>' % (c - 24, c - 26)
    elif key == "halloween":
        # a jack-o'-lantern face
        dark = hexc(acc)
        glow = "#ffd45c"
        body += '<path d="M%g %g q-14 -30 6 -40" stroke="#5a7a30" stroke-width="12" fill="none" stroke-linecap="round"/>' % (c - 2, c - 84)
        for sx in (-1, 1):
            body += '<path d="M%g %g L%g %g L%g %g Z" fill="%s"/>' % (c + sx * 18, c - 8, c + sx * 50, c - 4, c + sx * 34, c - 36, dark)
            body += '<path d="M%g %g L%g %g L%g %g Z" fill="%s" opacity="0.6"/>' % (c + sx * 26, c - 10, c + sx * 42, c - 8, c + sx * 34, c - 24, glow)
        body += ('<path d="M%g %g Q%g %g %g %g L%g %g L%g %g L%g %g L%g %g L%g %g L%g %g Q%g %g %g %g Z" fill="%s"/>'
                 % (c - 58, c + 14, c, c + 80, c + 58, c + 14, c + 38, c + 26, c + 28, c + 14, c + 14, c + 28,
                    c, c + 14, c - 14, c + 28, c - 28, c + 14, c - 38, c + 26, c - 58, c + 14, dark))
    elif key == "new-year":
        body += '<circle cx="%g" cy="%g" r="74" fill="%s" stroke="%s" stroke-width="4"/>' % (c, c, hexc(acc), hexc(mix(hub, WHITE, 0.4)))
        body += ('<rect x="%g" y="%g" width="80" height="80" fill="none" stroke="%s" stroke-width="3" '
                 'transform="rotate(45 %g %g)"/>' % (c - 40, c - 40, hexc(hub), c, c))
        body += ('<text x="%g" y="%g" text-anchor="middle" font-family="Droid Sans Fallback" font-size="78" '
                 'fill="%s">&#31119;</text>' % (c, c + 27, hexc((255, 220, 130))))
    render("hub-" + key, svg_doc(s, s, body, defs), out)


def make_pointer_base(t, out, s=140):
    c = s / 2
    col, dark = t["pointer"], t["pointer_dark"]
    defs = ('<radialGradient id="pg" cx="0.4" cy="0.35" r="0.75"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></radialGradient>' % (hexc(mix(col, WHITE, 0.35)), hexc(col)))
    body = ""
    key = t["key"]
    if key == "christmas":
        # holly leaves behind the cap
        for sx in (-1, 1):
            body += ('<path d="M%g %g Q%g %g %g %g Q%g %g %g %g Z" fill="#3f7a4a" stroke="#27523a" stroke-width="2"/>'
                     % (c, c + 6, c + sx * 40, c - 20, c + sx * 66, c + 16, c + sx * 40, c + 34, c, c + 6))
        body += '<circle cx="%g" cy="%g" r="9" fill="#c43a30"/><circle cx="%g" cy="%g" r="9" fill="#c43a30"/>' % (
            c - 14, c + 40, c + 10, c + 44)
    if key == "new-year":
        # tassel under the knot
        body += '<path d="M%g %g L%g %g" stroke="%s" stroke-width="5"/>' % (c, c + 40, c, c + 52, hexc(t["ring_edge"]))
    body += '<circle cx="%g" cy="%g" r="50" fill="#000" opacity="0.28"/>' % (c + 2, c + 7)
    body += '<circle cx="%g" cy="%g" r="50" fill="url(#pg)" stroke="%s" stroke-width="5"/>' % (c, c, hexc(dark))
    body += '<circle cx="%g" cy="%g" r="34" fill="none" stroke="%s" stroke-width="3" opacity="0.6"/>' % (
        c, c, hexc(mix(col, WHITE, 0.6)))
    gem = {"default": WHITE, "christmas": (196, 58, 48), "wild-party": (236, 72, 153),
           "halloween": (236, 128, 38), "new-year": (240, 206, 120)}[key]
    body += '<circle cx="%g" cy="%g" r="18" fill="%s" stroke="%s" stroke-width="3"/>' % (c, c, hexc(gem), hexc(dark))
    body += '<circle cx="%g" cy="%g" r="6" fill="#fff" opacity="0.8"/>' % (c - 6, c - 6)
    render("pointer1-" + key, svg_doc(s, s, body, defs), out)


def make_flap(t, out, w=60, h=110):
    """The flap hangs from its top centre; the tip reaches into the rim."""
    col, dark = t["pointer"], t["pointer_dark"]
    c = w / 2
    path = "M%g 18 A16 16 0 0 1 %g 18 L%g 78 Q%g 108 %g 78 Z" % (c - 16, c + 16, c + 9, c, c - 9)
    defs = ('<linearGradient id="fg" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (hexc(mix(col, WHITE, 0.3)), hexc(col)))
    body = '<path d="%s" fill="url(#fg)" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (path, hexc(dark))
    body += '<path d="M%g 30 L%g 74" stroke="#fff" stroke-width="3" opacity="0.4" stroke-linecap="round"/>' % (c - 5, c - 3)
    render("flap-" + t["key"], svg_doc(w, h, body, defs), out)


def make_topbar(t, out, w=1536, h=15):
    cols = t["topbar"]
    body = ""
    if t["key"] == "christmas":
        body += '<rect width="%d" height="%d" fill="%s"/>' % (w, h, hexc(cols[1]))
        for x in range(-20, w + 20, 40):
            body += '<path d="M%d 0 L%d 0 L%d %d L%d %d Z" fill="%s"/>' % (x, x + 18, x + 18 + h, h, x + h, h, hexc(cols[0]))
    elif t["key"] in ("halloween", "new-year"):
        body += '<rect width="%d" height="%d" fill="%s"/>' % (w, h, hexc(cols[0]))
        body += '<rect y="%d" width="%d" height="4" fill="%s"/>' % (h - 4, w, hexc(cols[1]))
    else:
        n = len(cols)
        seg = w / n
        for i, col in enumerate(cols):
            body += '<rect x="%g" width="%g" height="%d" fill="%s"/>' % (i * seg, seg + 1, h, hexc(col))
        if t["key"] == "wild-party":
            body = ('<defs><linearGradient id="tb"><stop offset="0" stop-color="#ec4899"/><stop offset="0.5" '
                    'stop-color="#92ced7"/><stop offset="1" stop-color="#f1b85a"/></linearGradient></defs>'
                    '<rect width="%d" height="%d" fill="url(#tb)"/>' % (w, h))
    render("topbar-" + t["key"], svg_doc(w, h, body), out)


# ---------------------------------------------------------------- backgrounds

def snowflake(x, y, r, op):
    s = '<g transform="translate(%.1f %.1f)" stroke="#fff" stroke-width="%.1f" stroke-linecap="round" opacity="%.2f">' % (
        x, y, max(1.5, r * 0.12), op)
    for k in range(6):
        a = math.radians(k * 60)
        ex, ey = r * math.sin(a), -r * math.cos(a)
        s += '<path d="M0 0 L%.1f %.1f"/>' % (ex, ey)
        for f in (0.55,):
            mx, my = ex * f, ey * f
            for da in (-40, 40):
                b = a + math.radians(da)
                s += '<path d="M%.1f %.1f L%.1f %.1f"/>' % (mx, my, mx + r * 0.3 * math.sin(b), my - r * 0.3 * math.cos(b))
    return s + "</g>"


def pine(x, base, h, col, snow=True):
    w = h * 0.55
    s = '<rect x="%g" y="%g" width="%g" height="%g" fill="#3a2a1c"/>' % (x - h * 0.04, base - h * 0.1, h * 0.08, h * 0.12)
    for i in range(3):
        top = base - h + i * h * 0.25
        bot = base - h * 0.55 + i * h * 0.22
        ww = w * (0.55 + i * 0.22)
        s += '<path d="M%g %g L%g %g L%g %g Z" fill="%s"/>' % (x, top, x + ww / 2, bot, x - ww / 2, bot, col)
        if snow:
            s += ('<path d="M%g %g L%g %g Q%g %g %g %g Q%g %g %g %g Z" fill="#fff" opacity="0.85"/>'
                  % (x, top, x + ww * 0.16, top + h * 0.12, x + ww * 0.05, top + h * 0.09, x, top + h * 0.12,
                     x - ww * 0.06, top + h * 0.08, x - ww * 0.16, top + h * 0.12))
    return s


def bat(x, y, s, col, op=1.0):
    return ('<path transform="translate(%.1f %.1f) scale(%.2f)" opacity="%.2f" fill="%s" '
            'd="M0 -6 C4 -14 10 -16 14 -10 C22 -20 40 -18 52 -4 C42 -8 36 -4 34 2 C28 -4 20 -4 16 4 '
            'C12 0 6 0 0 8 C-6 0 -12 0 -16 4 C-20 -4 -28 -4 -34 2 C-36 -4 -42 -8 -52 -4 C-40 -18 -22 -20 -14 -10 '
            'C-10 -16 -4 -14 0 -6 Z"/>' % (x, y, s, op, col))


def pumpkin(x, y, r):
    s = '<g transform="translate(%g %g)">' % (x, y)
    s += '<path d="M0 %g q-6 -22 10 -30" stroke="#4d6a2a" stroke-width="%g" fill="none" stroke-linecap="round"/>' % (-r * 0.8, r * 0.14)
    for dx, rx, col in ((-0.45, 0.6, "#c8641c"), (0.45, 0.6, "#c8641c"), (0, 0.62, "#e67e22")):
        s += '<ellipse cx="%g" cy="0" rx="%g" ry="%g" fill="%s"/>' % (dx * r, rx * r, r * 0.85, col)
    for sx in (-1, 1):
        s += '<path d="M%g %g L%g %g L%g %g Z" fill="#ffd45c"/>' % (sx * r * 0.12, -r * 0.1, sx * r * 0.5, -r * 0.05, sx * r * 0.32, -r * 0.42)
    s += ('<path d="M%g %g Q0 %g %g %g L%g %g L%g %g L%g %g L%g %g Z" fill="#ffd45c"/>'
          % (-r * 0.55, r * 0.18, r * 0.75, r * 0.55, r * 0.18, r * 0.3, r * 0.28, r * 0.12, r * 0.34,
             -r * 0.12, r * 0.34, -r * 0.3, r * 0.28))
    return s + "</g>"


def lantern(x, top, s):
    g = '<g transform="translate(%g %g) scale(%g)">' % (x, top, s)
    g += '<path d="M0 0 L0 60" stroke="#9c6b2a" stroke-width="3"/>'
    g += '<rect x="-22" y="58" width="44" height="14" rx="3" fill="#d9a63d"/>'
    g += '<ellipse cx="0" cy="130" rx="70" ry="62" fill="#d83a2c"/>'
    for rx in (48, 22):
        g += '<ellipse cx="0" cy="130" rx="%d" ry="62" fill="none" stroke="#a8261c" stroke-width="3"/>' % rx
    g += '<ellipse cx="-20" cy="108" rx="16" ry="24" fill="#fff" opacity="0.18"/>'
    g += '<rect x="-22" y="188" width="44" height="14" rx="3" fill="#d9a63d"/>'
    g += '<path d="M0 202 L0 222" stroke="#d9a63d" stroke-width="5"/>'
    for dx in range(-12, 13, 4):
        g += '<path d="M%d 222 L%d 270" stroke="#c8302a" stroke-width="3"/>' % (dx, dx * 1.3)
    g += '<circle cx="0" cy="222" r="7" fill="#d9a63d"/>'
    return g + "</g>"


def cloud(x, y, s, col, op):
    return ('<g transform="translate(%g %g) scale(%g)" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round" opacity="%g">'
            '<path d="M-120 0 L120 0"/><path d="M-60 0 a30 30 0 1 1 40 -28 a34 34 0 1 1 62 8 a24 24 0 1 1 30 20"/>'
            '<path d="M-30 -12 a14 14 0 1 1 18 -10"/><path d="M-120 0 a20 20 0 0 1 20 -20"/></g>' % (x, y, s, col, op))


def make_bg(t, out, w=1536, h=2048):
    key = t["key"]
    bg = t["bg"]
    random.seed(key)
    defs = ""
    body = ""
    if key == "default":
        defs += ('<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
                 '<stop offset="1" stop-color="%s"/></linearGradient>' % (hexc(mix(bg, WHITE, 0.45)), hexc(mix(bg, (200, 220, 200), 0.25))))
        body += '<rect width="%d" height="%d" fill="url(#g)"/>' % (w, h)
        for (x, y, r, ci) in ((-80, 260, 330, 0), (1620, 720, 380, 2), (-120, 1500, 420, 6), (1580, 1900, 360, 1), (760, 2160, 300, 3)):
            body += '<circle cx="%d" cy="%d" r="%d" fill="%s" opacity="0.22"/>' % (x, y, r, hexc(t["wheel"][ci]))
            body += '<circle cx="%d" cy="%d" r="%d" fill="none" stroke="%s" stroke-width="10" opacity="0.25"/>' % (
                x, y, r + 40, hexc(t["wheel"][ci]))
        for i in range(70):
            x, y = random.uniform(0, w), random.uniform(0, h)
            col = hexc(random.choice(t["wheel"]))
            kind = random.random()
            if kind < 0.45:
                body += '<circle cx="%.0f" cy="%.0f" r="%.1f" fill="%s" opacity="0.55"/>' % (x, y, random.uniform(5, 13), col)
            elif kind < 0.75:
                body += ('<rect x="%.0f" y="%.0f" width="26" height="10" rx="5" fill="%s" opacity="0.5" transform="rotate(%d %.0f %.0f)"/>'
                         % (x, y, col, random.randint(0, 180), x, y))
            else:
                body += '<circle cx="%.0f" cy="%.0f" r="%.1f" fill="none" stroke="%s" stroke-width="4" opacity="0.5"/>' % (
                    x, y, random.uniform(8, 16), col)
    elif key == "christmas":
        defs += ('<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
                 '<stop offset="0.6" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
                 % (hexc(mix(bg, (30, 60, 50), 0.35)), hexc(bg), hexc(mix(bg, (20, 50, 40), 0.3))))
        defs += ('<radialGradient id="glow" cx="0.5" cy="0.35" r="0.6"><stop offset="0" stop-color="#fff" stop-opacity="0.12"/>'
                 '<stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient>')
        body += '<rect width="%d" height="%d" fill="url(#g)"/><rect width="%d" height="%d" fill="url(#glow)"/>' % (w, h, w, h)
        for i in range(120):
            body += '<circle cx="%.0f" cy="%.0f" r="%.1f" fill="#fff" opacity="%.2f"/>' % (
                random.uniform(0, w), random.uniform(0, h), random.uniform(2, 6), random.uniform(0.15, 0.5))
        for i in range(26):
            body += snowflake(random.uniform(0, w), random.uniform(0, h * 0.85), random.uniform(14, 38), random.uniform(0.18, 0.45))
        # snowy hills with a row of pines
        body += '<path d="M0 1780 Q380 1660 760 1760 T1536 1700 L1536 2048 L0 2048 Z" fill="#dfeae4" opacity="0.35"/>'
        for x in range(-20, w + 60, 90):
            hh = random.uniform(150, 260)
            body += pine(x + random.uniform(-20, 20), 1860 + random.uniform(-30, 30), hh, "#2c5443")
        body += '<path d="M0 1880 Q400 1800 800 1870 T1536 1840 L1536 2048 L0 2048 Z" fill="#eef4f0"/>'
        body += '<path d="M0 1960 Q500 1900 1000 1960 T1536 1950 L1536 2048 L0 2048 Z" fill="#ffffff"/>'
        # bunting of baubles hanging from the top corners
        for (x, y, r, col) in ((90, 60, 34, "#c43a30"), (210, 120, 26, "#c4a047"), (1440, 70, 34, "#c43a30"), (1330, 130, 26, "#c4a047")):
            body += '<path d="M%d 0 L%d %d" stroke="#cdd0a5" stroke-width="3"/>' % (x, x, y - r)
            body += '<circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (x, y, r, col)
            body += '<circle cx="%d" cy="%d" r="%d" fill="#fff" opacity="0.35"/>' % (x - r // 3, y - r // 3, r // 4)
    elif key == "wild-party":
        defs += ('<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
                 '<stop offset="0.55" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
                 % (hexc(mix(bg, (20, 20, 70), 0.4)), hexc(bg), hexc(mix(bg, (60, 20, 90), 0.55))))
        defs += '<filter id="blur" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="18"/></filter>'
        body += '<rect width="%d" height="%d" fill="url(#g)"/>' % (w, h)
        # spotlight beams from the floor
        for (x0, ang, col) in ((150, 25, "#ec4899"), (1386, -25, "#92ced7"), (768, 0, "#f1b85a"), (450, 12, "#92ced7"), (1090, -10, "#ec4899")):
            a = math.radians(ang)
            tx, ty = x0 + 2100 * math.sin(a), h - 2100 * math.cos(a)
            nx, ny = 260 * math.cos(a), 260 * math.sin(a)
            body += '<path d="M%d %d L%.0f %.0f L%.0f %.0f Z" fill="%s" opacity="0.08"/>' % (
                x0, h + 20, tx - nx, ty - ny, tx + nx, ty + ny, col)
        for i in range(26):
            body += '<circle cx="%.0f" cy="%.0f" r="%.0f" fill="%s" opacity="%.2f" filter="url(#blur)"/>' % (
                random.uniform(0, w), random.uniform(0, h), random.uniform(30, 90),
                random.choice(["#ec4899", "#92ced7", "#f1b85a", "#e187b0"]), random.uniform(0.15, 0.35))
        for i in range(140):
            x, y = random.uniform(0, w), random.uniform(0, h)
            col = random.choice(["#ec4899", "#92ced7", "#f1b85a", "#e187b0", "#ffffff", "#8be3c8"])
            if random.random() < 0.6:
                body += '<rect x="%.0f" y="%.0f" width="%.0f" height="%.0f" fill="%s" opacity="0.7" transform="rotate(%d %.0f %.0f)"/>' % (
                    x, y, random.uniform(10, 22), random.uniform(5, 10), col, random.randint(0, 180), x, y)
            else:
                body += ('<path d="M%.0f %.0f q10 -16 20 0 t20 0" fill="none" stroke="%s" stroke-width="4" opacity="0.6" '
                         'transform="rotate(%d %.0f %.0f)"/>' % (x, y, col, random.randint(0, 180), x, y))
        # streamers hanging from the top
        for x0 in (0, 1536):
            for i in range(3):
                col = ["#ec4899", "#92ced7", "#f1b85a"][i]
                sx = 1 if x0 == 0 else -1
                body += ('<path d="M%d %d Q%d %d %d %d" fill="none" stroke="%s" stroke-width="8" opacity="0.8"/>'
                         % (x0, 20 + i * 40, x0 + sx * 220, 200 + i * 60, x0 + sx * 380, 30 + i * 30, col))
    elif key == "halloween":
        defs += ('<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
                 '<stop offset="0.6" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
                 % (hexc(mix(bg, (40, 36, 60), 0.45)), hexc(bg), hexc(mix(bg, BLACK, 0.35))))
        defs += ('<radialGradient id="moon" cx="0.5" cy="0.5" r="0.5"><stop offset="0.55" stop-color="#f3eccb" stop-opacity="0.5"/>'
                 '<stop offset="1" stop-color="#f3eccb" stop-opacity="0"/></radialGradient>')
        defs += '<filter id="blur" x="-20%" y="-50%" width="140%" height="200%"><feGaussianBlur stdDeviation="30"/></filter>'
        body += '<rect width="%d" height="%d" fill="url(#g)"/>' % (w, h)
        for i in range(60):
            body += '<circle cx="%.0f" cy="%.0f" r="%.1f" fill="#f3eccb" opacity="%.2f"/>' % (
                random.uniform(0, w), random.uniform(0, 1200), random.uniform(1.5, 3.5), random.uniform(0.2, 0.6))
        mx, my = 1330, 560
        body += '<circle cx="%d" cy="%d" r="240" fill="url(#moon)"/>' % (mx, my)
        body += '<circle cx="%d" cy="%d" r="120" fill="#efe6c0"/>' % (mx, my)
        for (dx, dy, r) in ((-40, -30, 22), (30, 40, 16), (45, -45, 10), (-20, 60, 12)):
            body += '<circle cx="%d" cy="%d" r="%d" fill="#d9cfa6" opacity="0.7"/>' % (mx + dx, my + dy, r)
        for (x, y, s) in ((1150, 470, 1.3), (1220, 700, 0.9), (260, 520, 1.1), (140, 760, 0.8), (1440, 860, 0.7), (380, 1020, 0.6)):
            body += bat(x, y, s, "#1c1f1a", 0.9)
        for y in (1300, 1480):
            body += '<ellipse cx="768" cy="%d" rx="1100" ry="60" fill="#cfd6c4" opacity="0.08" filter="url(#blur)"/>' % y
        # hill, bare trees and tombstones
        body += '<path d="M0 1720 Q300 1620 700 1700 T1536 1660 L1536 2048 L0 2048 Z" fill="#2a3028"/>'
        for (x, base, s, flip) in ((150, 1720, 1.0, 1), (1400, 1680, 1.2, -1)):
            body += ('<g transform="translate(%d %d) scale(%g %g)" stroke="#1d211c" stroke-linecap="round" fill="none">'
                     '<path d="M0 0 L0 -260" stroke-width="26"/><path d="M0 -150 Q60 -200 120 -230" stroke-width="14"/>'
                     '<path d="M0 -210 Q-50 -260 -90 -320" stroke-width="12"/><path d="M80 -205 L110 -290" stroke-width="8"/>'
                     '<path d="M0 -250 Q20 -320 10 -380" stroke-width="10"/><path d="M-60 -290 L-110 -300" stroke-width="7"/></g>'
                     % (x, base + 10, s * flip, s))
        for (x, y) in ((420, 1760), (560, 1740), (1050, 1730), (1200, 1760)):
            body += ('<path d="M%d %d L%d %d A45 45 0 0 1 %d %d L%d %d Z" fill="#474e44"/>'
                     % (x - 40, y + 60, x - 40, y, x + 40, y, x + 40, y + 60))
            body += '<path d="M%d %d L%d %d M%d %d L%d %d" stroke="#2e332c" stroke-width="6"/>' % (x, y - 20, x, y + 20, x - 14, y - 6, x + 14, y - 6)
        body += '<path d="M0 1830 Q500 1760 900 1820 T1536 1800 L1536 2048 L0 2048 Z" fill="#1f241e"/>'
        for (x, y, r) in ((300, 1890, 60), (470, 1920, 42), (1240, 1900, 70), (1080, 1935, 40)):
            body += '<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="#ffb040" opacity="0.15" filter="url(#blur)"/>' % (x, y, r * 2, r)
            body += pumpkin(x, y, r)
    elif key == "new-year":
        defs += ('<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
                 '<stop offset="1" stop-color="%s"/></linearGradient>' % (hexc(mix(bg, WHITE, 0.35)), hexc(mix(bg, (220, 190, 160), 0.3))))
        body += '<rect width="%d" height="%d" fill="url(#g)"/>' % (w, h)
        # a faint lattice of coin-like rings
        for y in range(0, h + 120, 120):
            for x in range((y // 120) % 2 * 60, w + 120, 120):
                body += '<circle cx="%d" cy="%d" r="46" fill="none" stroke="#d7b98a" stroke-width="2" opacity="0.28"/>' % (x, y)
        for (x, y, s, op) in ((260, 560, 1.4, 0.45), (1270, 760, 1.2, 0.4), (200, 1300, 1.0, 0.35), (1330, 1500, 1.5, 0.4), (760, 1200, 0.9, 0.2)):
            body += cloud(x, y, s, "#c8a050", op)
        # waves along the foot of the screen
        for row in range(4):
            y = 1880 + row * 50
            for x in range(-100 + (row % 2) * 60, w + 120, 120):
                for rr, col in ((60, "#c83a2c"), (45, "#f2e4cf"), (30, "#d9a63d"), (16, "#f2e4cf")):
                    body += '<circle cx="%d" cy="%d" r="%d" fill="%s" opacity="0.9"/>' % (x, y, rr, col)
        # plum blossom branch
        body += '<path d="M1536 1580 Q1380 1600 1300 1700 Q1250 1760 1180 1770 M1380 1620 Q1360 1540 1420 1500" stroke="#5b3a2a" stroke-width="12" fill="none" stroke-linecap="round"/>'
        for (x, y) in ((1300, 1690), (1190, 1765), (1420, 1500), (1460, 1590), (1350, 1640)):
            for k in range(5):
                a = math.radians(k * 72)
                body += '<circle cx="%.0f" cy="%.0f" r="13" fill="#e98a8a"/>' % (x + 14 * math.sin(a), y - 14 * math.cos(a))
            body += '<circle cx="%d" cy="%d" r="7" fill="#f7d060"/>' % (x, y)
        body += lantern(110, 0, 1.2) + lantern(1426, 0, 1.2) + lantern(250, 0, 0.8) + lantern(1286, 0, 0.8)
    render("bg-" + key, svg_doc(w, h, body, defs), out)


# ---------------------------------------------------------------- mocks

def text_png(text, font, size, rgb, out):
    run(CONVERT, "-background", "none", "-fill", hexc(rgb), "-font", font, "-pointsize", str(size),
        "label:" + text, out)


def composite_centre(base, sprite, x, y_from_top):
    """Puts sprite centred at (x, y) in a 1536 x 2048 canvas measured from the top."""
    w, h = image_size(sprite)
    return ["(", sprite, ")", "-geometry", "+%d+%d" % (round(x - w / 2), round(y_from_top - h / 2)), "-composite"]


def image_size(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True).stdout
    w, h = out.split()
    return int(w), int(h)


FONT_REG = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"


def home_mock(t, d, out):
    """Home screen at its layout positions: the check by eye and the preview."""
    num = os.path.join(WORK, "num-%s.png" % t["key"])
    mx = os.path.join(WORK, "max-%s.png" % t["key"])
    text_png("5", FONT_REG, 72, t["c1"], num)
    text_png("Max : 999", FONT_REG, 45, t["c2"], mx)
    title_y = 150
    cap_y = title_y + 200
    field_y = cap_y + 200
    max_y = field_y + 100
    ok_y = max_y + 200
    args = [CONVERT, os.path.join(d, "bg.jpg")]
    args += composite_centre(None, os.path.join(d, "top-bar.png"), 768, 7.5)
    args += composite_centre(None, os.path.join(d, "title.png"), 768, title_y)
    args += composite_centre(None, os.path.join(d, "txt-number-option.png"), 768, cap_y)
    args += composite_centre(None, os.path.join(d, "icon-setting.png"), 1180, cap_y)
    args += composite_centre(None, os.path.join(d, "field-num-of-option.png"), 768, field_y)
    args += composite_centre(None, num, 768 + 6, field_y)
    args += composite_centre(None, os.path.join(d, "arrow-left.png"), 568, field_y)
    args += composite_centre(None, os.path.join(d, "arrow-right.png"), 968, field_y)
    args += composite_centre(None, mx, 768, max_y)
    args += composite_centre(None, os.path.join(d, "btn-ok.png"), 768, ok_y)
    run(*(args + [out]))


def wedge_png(t, out, n=9):
    s = 1100
    c = s / 2
    body = ""
    cols = t["wheel"]
    for k in range(n):
        a0, a1 = math.radians(360 * k / n), math.radians(360 * (k + 1) / n)
        col = cols[k % len(cols)]
        if k == n - 1 and col == cols[0] and n > 1:
            col = cols[1 % len(cols)]
        body += '<path d="M%g %g L%g %g A510 510 0 0 1 %g %g Z" fill="%s"/>' % (
            c, c, c + 510 * math.sin(a0), c - 510 * math.cos(a0), c + 510 * math.sin(a1), c - 510 * math.cos(a1), hexc(col))
    for k in range(n):
        a = math.radians(360 * (k + 0.5) / n - 90)
        body += ('<text x="%g" y="%g" font-family="Droid Sans Fallback" font-size="65" fill="#fff" '
                 'transform="rotate(%g %g %g)">Option %d</text>' % (c + 130, c + 22, math.degrees(a), c, c, k + 1))
    render("wedges-%s" % t["key"], svg_doc(s, s, body), out)


def wheel_mock(t, d, out):
    """Wheel view: bg, shadow, wedges, ring, flap, pointer and hub in place."""
    wedges = os.path.join(WORK, "wedges-%s.png" % t["key"])
    wedge_png(t, wedges)
    cx, cy = 768, 2048 - (2048 - 150 - 800)   # wheel centre, measured from the top
    sh_w, sh_h = image_size(os.path.join(d, "wheel-long-shadow.png"))
    args = [CONVERT, os.path.join(d, "bg.jpg")]
    args += composite_centre(None, os.path.join(d, "top-bar.png"), 768, 7.5)
    args += composite_centre(None, os.path.join(d, "title.png"), 768, 150)
    # shadow: lower-left corner at (-500, -1050) from the centre, y up
    args += ["(", os.path.join(d, "wheel-long-shadow.png"), ")", "-geometry",
             "+%d+%d" % (cx - 500, cy + 1050 - sh_h), "-composite"]
    args += ["(", wedges, ")", "-geometry", "+%d+%d" % (cx - 550, cy - 550), "-composite"]
    args += ["(", os.path.join(d, "wheel-outer.png"), ")", "-geometry", "+%d+%d" % (cx - 550, cy - 550), "-composite"]
    fw, fh = image_size(os.path.join(d, "wheel-pointer-2.png"))
    args += ["(", os.path.join(d, "wheel-pointer-2.png"), ")", "-geometry", "+%d+%d" % (cx - fw // 2, cy - 585), "-composite"]
    args += composite_centre(None, os.path.join(d, "wheel-pointer-1.png"), cx, cy - 620)
    args += composite_centre(None, os.path.join(d, "wheel-middle-spin.png"), cx, cy)
    args += composite_centre(None, os.path.join(d, "btn-back.png"), 768 - 150, 2048 - 380)
    args += composite_centre(None, os.path.join(d, "btn-home.png"), 768 + 150, 2048 - 380)
    run(*(args + [out]))


def titles_mock(t, d, out):
    """Enter-titles view: heading, a few title rows and the four bottom buttons."""
    args = [CONVERT, os.path.join(d, "bg.jpg")]
    args += composite_centre(None, os.path.join(d, "top-bar.png"), 768, 7.5)
    args += composite_centre(None, os.path.join(d, "title.png"), 768, 150)
    args += composite_centre(None, os.path.join(d, "txt-enter-title.png"), 768, 350)
    args += composite_centre(None, os.path.join(d, "icon-setting.png"), 1180, 350)
    for i in range(5):
        fy = 520 + i * 100
        fh = image_size(os.path.join(d, "field-enter-title.png"))[1]
        args += composite_centre(None, os.path.join(d, "field-enter-title.png"), 768, fy + 50 - fh / 2)
        lab = os.path.join(WORK, "row-%s-%d.png" % (t["key"], i))
        text_png("Option %d" % (i + 1), FONT_REG, 45, t["c1"], lab)
        args += composite_centre(None, lab, 768, fy + 50 - fh / 2)
        num = os.path.join(WORK, "idx-%s-%d.png" % (t["key"], i))
        text_png("%d" % (i + 1), "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf", 75, t["c2"], num)
        args += composite_centre(None, num, 768 - 350, fy + 50 - 40)
    for i, name in enumerate(("btn-back.png", "btn-load.png", "btn-save.png", "btn-start.png")):
        args += composite_centre(None, os.path.join(d, name), 408 + 240 * i, 2048 - 380)
    # a save popup panel to check the themed close icon, field and buttons together
    px, py = 768, 1250
    args += ["(", "-size", "950x600", "xc:" + hexc(t["bg"]), ")", "-geometry", "+%d+%d" % (px - 475, py - 300), "-composite"]
    args += composite_centre(None, os.path.join(d, "icon-close.png"), px + 475 - 80, py - 300 + 80)
    args += composite_centre(None, os.path.join(d, "field-enter-title.png"), px, py - 300 + 600 - 360)
    args += composite_centre(None, os.path.join(d, "btn-save.png"), px - 475 + 355, py - 300 + 600 - 180)
    args += composite_centre(None, os.path.join(d, "btn-back.png"), px - 475 + 595, py - 300 + 600 - 180)
    args += composite_centre(None, os.path.join(d, "icon-delete.png"), px - 475 + 120, py - 300 + 60)
    run(*(args + [out]))


def result_mock(t, d, out):
    args = [CONVERT, os.path.join(d, "bg.jpg")]
    args += composite_centre(None, os.path.join(d, "title.png"), 768, 150)
    args += composite_centre(None, os.path.join(d, "txt-result-is.png"), 768, 450)
    lab = os.path.join(WORK, "res-%s.png" % t["key"])
    text_png("Pizza", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", 100, t["c3"], lab)
    args += composite_centre(None, lab, 768, 630)
    args += composite_centre(None, os.path.join(d, "btn-replay.png"), 768 - 150, 850)
    args += composite_centre(None, os.path.join(d, "btn-home.png"), 768 + 150, 850)
    run(*(args + [out]))


# ---------------------------------------------------------------- per theme

BUTTONS = [("btn-ok.png", "OK", True), ("btn-start.png", "Start", True), ("btn-replay.png", "Replay", True),
           ("btn-back.png", "Back", False), ("btn-load.png", "Load", False), ("btn-save.png", "Save", False),
           ("btn-home.png", "Home", False)]
CAPTIONS = [("txt-number-option.png", "Number of Options"), ("txt-enter-title.png", "Enter Titles"),
            ("txt-result-is.png", "The Result Is")]


def build_theme(key):
    t = dict(THEMES[key])
    t["key"] = key
    d = os.path.join(ROOT, "images", key)
    os.makedirs(d, exist_ok=True)
    p = lambda n: os.path.join(d, n)
    bgpng = os.path.join(WORK, "bg-%s.png" % key)
    make_bg(t, bgpng)
    run(CONVERT, bgpng, "-strip", "-quality", "85", "-sampling-factor", "2x2", p("bg.jpg"))
    make_topbar(t, p("top-bar.png"))
    make_title(t, p("title.png"))
    for name, text in CAPTIONS:
        lettering(t, text, 84, t["caption_fill"], t["caption_edge"], t["caption_glow"],
                  None if t["caption_glow"] else mix(t["bg"], BLACK, 0.35), p(name), 640, 120)
    for name, word, primary in BUTTONS:
        make_button(t, word, primary, p(name))
    make_icon(t, "setting", 110, p("icon-setting.png"))
    make_icon(t, "theme", 110, p("icon-theme.png"))
    make_icon(t, "close", 90, p("icon-close.png"))
    make_icon(t, "delete", 80, p("icon-delete.png"))
    make_icon(t, "left", 110, p("arrow-left.png"))
    make_icon(t, "right", 110, p("arrow-right.png"))
    make_field(t, 260, 120, p("field-num-of-option.png"), "field-num-" + key)
    make_field(t, 470, 92, p("field-enter-title.png"), "field-title-" + key)
    make_outer(t, p("wheel-outer.png"))
    make_shadow(t, p("wheel-long-shadow.png"))
    make_hub(t, p("wheel-middle-spin.png"))
    make_pointer_base(t, p("wheel-pointer-1.png"))
    make_flap(t, p("wheel-pointer-2.png"))

    mocks = os.path.join(WORK, "mock")
    os.makedirs(mocks, exist_ok=True)
    home = os.path.join(mocks, "home-%s.png" % key)
    home_mock(t, d, home)
    wheel = os.path.join(mocks, "wheel-%s.png" % key)
    wheel_mock(t, d, wheel)
    titles_mock(t, d, os.path.join(mocks, "titles-%s.png" % key))
    result_mock(t, d, os.path.join(mocks, "result-%s.png" % key))
    # the preview is the home screen at 936 x 1248, which fits between the
    # popup's 200 header and 600 footer
    run(CONVERT, home, "-resize", "936x1248!", "-strip", "-quality", "85", p("preview.jpg"))
    # the tile: the wheel scene cropped around the wheel, scaled to 502 x 266;
    # its lower 71 pixels sit under the caption bar when not selected
    run(CONVERT, wheel, "-crop", "1536x814+0+%d" % (950 - 430), "+repage", "-resize", "502x266!",
        "-strip", p("theme-selection.png"))


def main():
    os.makedirs(WORK, exist_ok=True)
    keys = sys.argv[3:] or ORDER
    for key in keys:
        build_theme(key)
        print("images/%s done" % key)
    make_apply(os.path.join(ROOT, "images", "btn-apply.png"))
    make_shared_close(os.path.join(ROOT, "images", "icon-close.png"))


if __name__ == "__main__":
    main()
