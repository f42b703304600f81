"""Palettes and lettering of the five themes.

The interface colours (bg, c1, c2, c3) and the wheel colours are the ones the
app itself uses for text and wedges, so the pictures are drawn from the same
values and match what the code paints next to them.
"""


def hexc(rgb):
    return "#%02x%02x%02x" % tuple(rgb)


def mix(a, b, t):
    """Blend colour a towards colour b by t (0..1)."""
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

THEMES = {
    "default": {
        "title": "Default",
        "bg": (233, 239, 225),
        "c1": (100, 100, 100),
        "c2": (241, 102, 101),
        "c3": (100, 100, 100),
        "wheel": [(234, 144, 136), (236, 110, 129), (92, 193, 177), (122, 203, 203),
                  (124, 202, 190), (139, 202, 155), (219, 208, 139), (217, 184, 114),
                  (235, 187, 150)],
        "font": "Comfortaa", "weight": "bold", "style": "normal", "em": 0.66,
        # buttons: fill, darker lip, word colour, word outline
        "btn1": ((241, 102, 101), (196, 70, 72), WHITE, None),
        "btn2": ((92, 193, 177), (58, 150, 136), WHITE, None),
        "field": (255, 255, 255), "field_edge": (122, 203, 203),
        "icon": (92, 193, 177), "icon_dark": (58, 150, 136), "icon_fg": WHITE,
        "ring": (255, 255, 255), "ring_edge": (241, 102, 101), "ring_shade": (215, 225, 210),
        "peg": (241, 102, 101), "peg_hi": (255, 190, 185),
        "hub": (255, 255, 255), "hub_accent": (241, 102, 101),
        "pointer": (241, 102, 101), "pointer_dark": (196, 70, 72),
        "shadow": (120, 140, 110), "shadow_alpha": 0.22,
        "caption_fill": (241, 102, 101), "caption_edge": WHITE, "caption_glow": None,
        "logo_fill": (241, 102, 101), "logo_edge": WHITE, "logo_shadow": (92, 193, 177),
        "topbar": [(241, 102, 101), (219, 208, 139), (92, 193, 177), (122, 203, 203), (236, 110, 129)],
    },
    "christmas": {
        "title": "Christmas",
        "bg": (71, 110, 90),
        "c1": (101, 138, 100),
        "c2": (205, 208, 165),
        "c3": (255, 255, 255),
        "wheel": [(196, 160, 71), (180, 81, 52), (64, 117, 108), (202, 91, 61)],
        "font": "Lobster Two", "weight": "bold", "style": "italic", "em": 0.52,
        "btn1": ((196, 58, 48), (130, 34, 30), (255, 244, 214), (196, 160, 71)),
        "btn2": ((196, 160, 71), (140, 108, 40), (255, 255, 255), (120, 60, 30)),
        "field": (250, 247, 232), "field_edge": (196, 160, 71),
        "icon": (196, 160, 71), "icon_dark": (140, 108, 40), "icon_fg": (255, 252, 235),
        "ring": (170, 40, 36), "ring_edge": (222, 190, 100), "ring_shade": (120, 24, 24),
        "peg": (240, 214, 130), "peg_hi": (255, 248, 210),
        "hub": (196, 58, 48), "hub_accent": (240, 210, 120),
        "pointer": (222, 190, 100), "pointer_dark": (140, 108, 40),
        "shadow": (10, 30, 20), "shadow_alpha": 0.30,
        "caption_fill": (205, 208, 165), "caption_edge": (40, 70, 55), "caption_glow": None,
        "logo_fill": (255, 250, 235), "logo_edge": (180, 40, 36), "logo_shadow": (30, 55, 42),
        "topbar": [(196, 58, 48), (255, 255, 255)],
    },
    "wild-party": {
        "title": "Wild Party",
        "bg": (45, 73, 140),
        "c1": (255, 255, 255),
        "c2": (255, 255, 255),
        "c3": (255, 255, 255),
        "wheel": [(225, 135, 176), (146, 206, 215), (241, 184, 90)],
        "font": "Bebas Neue", "weight": "bold", "style": "normal", "em": 0.42,
        "btn1": ((236, 72, 153), (150, 30, 100), WHITE, None),
        "btn2": ((40, 175, 205), (20, 100, 140), WHITE, None),
        "field": (28, 40, 98), "field_edge": (146, 206, 215),
        "icon": (236, 72, 153), "icon_dark": (150, 30, 100), "icon_fg": WHITE,
        "ring": (26, 32, 80), "ring_edge": (236, 72, 153), "ring_shade": (14, 18, 50),
        "peg": (146, 236, 245), "peg_hi": (255, 255, 255),
        "hub": (26, 32, 80), "hub_accent": (241, 184, 90),
        "pointer": (241, 184, 90), "pointer_dark": (170, 110, 30),
        "shadow": (5, 10, 40), "shadow_alpha": 0.35,
        "caption_fill": (255, 255, 255), "caption_edge": None, "caption_glow": (236, 72, 153),
        "logo_fill": (255, 255, 255), "logo_edge": None, "logo_shadow": (236, 72, 153),
        "topbar": [(236, 72, 153), (146, 206, 215), (241, 184, 90)],
    },
    "halloween": {
        "title": "Halloween",
        "bg": (63, 70, 60),
        "c1": (93, 137, 96),
        "c2": (202, 204, 158),
        "c3": (255, 255, 255),
        "wheel": [(47, 118, 106), (144, 161, 57), (90, 120, 71)],
        "font": "CabinSketch", "weight": "bold", "style": "normal", "em": 0.62,
        "btn1": ((236, 128, 38), (160, 70, 18), (255, 246, 228), (92, 40, 10)),
        "btn2": ((144, 161, 57), (90, 104, 30), (255, 252, 232), (52, 62, 20)),
        "field": (228, 226, 196), "field_edge": (236, 128, 38),
        "icon": (236, 128, 38), "icon_dark": (160, 70, 18), "icon_fg": (40, 30, 25),
        "ring": (52, 46, 60), "ring_edge": (236, 128, 38), "ring_shade": (30, 26, 36),
        "peg": (232, 226, 196), "peg_hi": (255, 255, 240),
        "hub": (236, 128, 38), "hub_accent": (40, 30, 25),
        "pointer": (120, 90, 140), "pointer_dark": (60, 40, 75),
        "shadow": (10, 12, 10), "shadow_alpha": 0.38,
        "caption_fill": (202, 204, 158), "caption_edge": (30, 34, 28), "caption_glow": None,
        "logo_fill": (240, 140, 40), "logo_edge": (30, 26, 22), "logo_shadow": (20, 20, 18),
        "topbar": [(236, 128, 38), (30, 30, 28)],
    },
    "new-year": {
        "title": "Chinese New Year",
        "bg": (238, 225, 211),
        "c1": (159, 95, 35),
        "c2": (174, 128, 68),
        "c3": (100, 100, 100),
        "wheel": [(217, 201, 123), (205, 82, 53), (226, 168, 167), (200, 165, 80)],
        "font": "URW Bookman", "weight": "600", "style": "normal", "em": 0.68,
        "btn1": ((200, 45, 38), (135, 25, 22), (255, 226, 150), None),
        "btn2": ((212, 170, 80), (150, 110, 40), (130, 30, 22), None),
        "field": (253, 248, 240), "field_edge": (200, 165, 80),
        "icon": (200, 45, 38), "icon_dark": (135, 25, 22), "icon_fg": (255, 226, 150),
        "ring": (190, 40, 34), "ring_edge": (226, 186, 96), "ring_shade": (130, 22, 20),
        "peg": (240, 206, 120), "peg_hi": (255, 246, 205),
        "hub": (212, 170, 80), "hub_accent": (190, 40, 34),
        "pointer": (200, 45, 38), "pointer_dark": (135, 25, 22),
        "shadow": (120, 80, 50), "shadow_alpha": 0.22,
        "caption_fill": (174, 128, 68), "caption_edge": (255, 250, 240), "caption_glow": None,
        "logo_fill": (200, 45, 38), "logo_edge": (240, 206, 120), "logo_shadow": (150, 110, 40),
        "topbar": [(200, 45, 38), (226, 186, 96)],
    },
}

ORDER = ["default", "christmas", "wild-party", "halloween", "new-year"]
