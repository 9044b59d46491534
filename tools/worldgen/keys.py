"""The desktop keys, as the pause panel lists them. The game's own table is DriveKeys in
src/cockpit/DriveKeys.cpp; a content test checks that this list and it agree."""

KEYS = [
    ("W / Up", "gas"), ("S / Down", "brake"), ("A / Left", "steer left"), ("D / Right", "steer right"),
    ("Space", "handbrake"), ("R", "retarder"), ("H", "horn"), ("L", "lights (off, low beam, high beam)"),
    ("Q", "left signal"), ("E", "right signal"), ("F", "hazard lights"), ("K", "wipers (off, slow, fast)"),
    ("C", "cruise control (above 60 km/h)"), ("Page Up", "gear up (manual gearbox)"),
    ("Page Down", "gear down (manual gearbox)"), ("G", "drive / reverse"), ("V", "next camera"),
    ("T", "couple the trailer (while COUPLE TRAILER shows)"), ("I", "engine start / stop (START at the beginning)"), ("Esc / P", "pause"),
]

KEY_COLOR = "#66FF29"


def line(keys, does):
    return "<color=%s>%s</color>  %s" % (KEY_COLOR, keys, does)


def columns():
    """The list in two columns of text, one binding a line."""
    half = (len(KEYS) + 1) // 2
    return ("\n".join(line(*k) for k in KEYS[:half]), "\n".join(line(*k) for k in KEYS[half:]))
