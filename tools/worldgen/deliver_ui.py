"""The delivery's screens in "UI": the park prompt "UI/Autopark", offered in the destination's
delivery area (park automatically, or by hand with the accuracy slider and the wrong-way
sign), and the payout panel "UI/JobDone" with the level ring, the distance and time of the
job, the money and experience rows, the double button and Continue. Both start hidden.
Laid out on the 1920 x 1080 canvas of "UI".
"""
from ui import UiBuilder, BC, TL, TR, MC, ML, MR, GREEN, IDLE, DARK

PANEL = "UI/JobDone"
INK = (0.08, 0.1, 0.12, 1)
LABEL = (0.72, 0.77, 0.83, 1)
ACCENT = (0.4, 1.0, 0.16, 1)
GOLD = (1.0, 0.78, 0.2, 1)
RED = [0.86, 0.2, 0.16, 1]
ROW = [0.13, 0.16, 0.2, 0.95]


def park_prompt(u):
    """Bottom centre, above the pedals; "Bg/Button" is bound at run time to the payout."""
    e = u.e
    path = "UI/Autopark/Bg/Slider"
    slider = u.image("Slider", MC, (0, -40), (640, 110), (0, 0, 0, 0), extra=[
        e.comp("Slider", interactable=False, minValue=0, maxValue=1, value=0.1, fillRect=path + "/Track/Fill")],
        active=False, children=[
            u.text("Label", "PARKING ACCURACY", pos=(0, 30), size=(640, 44), font=28, color=LABEL),
            u.image("Track", MC, (0, -22), (620, 34), (1, 1, 1, 0.18), "Sprites/RoundRect", children=[
                u.image("Fill", stretch=True, color=GREEN, sprite="Sprites/RoundRect")])])
    button = u.image("Button", MC, (0, -40), (560, 100), GREEN, "Sprites/RoundRect", raycast=True,
                     extra=[e.comp("Button")], children=[
                         u.text("Text", "PARK AUTOMATICALLY", size=(560, 100), font=36, color=INK, bold=True)])
    wrong = u.image("Wrong", MC, (0, -40), (560, 100), RED, "Sprites/RoundRect", active=False, children=[
        u.image("Icon", ML, (60, 0), (64, 64), (1, 1, 1, 1), "Sprites/ArrowUp"),
        u.text("Text", "WRONG DIRECTION", pos=(35, 0), size=(460, 100), font=36, bold=True)])
    bg = u.image("Bg", MC, (0, 0), (760, 250), DARK, "Sprites/RoundRect", raycast=True, children=[
        u.text("Title", "DELIVERY POINT", pos=(0, 85), size=(700, 50), font=34, bold=True, color=ACCENT),
        u.text("Hint", "Back the trailer into the marked bay for a bonus", pos=(0, 40), size=(720, 40), font=26,
               color=LABEL),
        button, slider, wrong])
    return u.node("Autopark", BC, (0, 470), (760, 250), active=False, children=[bg])


def _row(u, name, label, y, money, xp, bold=False):
    """One line of the payout: its caption, the money "Content/<name>" and the experience
    "Content/<name>XP" (direct children of Content, as the payout writes them)."""
    font = 38 if bold else 32
    color = ACCENT if bold else (1, 1, 1, 1)
    return [
        u.image("Row" + name, TL, (550, y), (980, 70), ROW if not bold else [0.16, 0.22, 0.14, 0.95],
                "Sprites/RoundRect", children=[
                    u.text("Label", label, ML, (190, 0), (340, 70), font=30 if not bold else 34, color=LABEL,
                           align=3, bold=bold)]),
        u.text(name, money, TL, (660, y), (300, 70), font=font, color=color, align=5, bold=True),
        u.text(name + "XP", xp, TL, (890, y), (200, 70), font=font, color=GOLD, align=5, bold=bold),
    ]


def payout_panel(u):
    e = u.e
    call = lambda m: e.call(PANEL, "JobFunctions", m)
    top = u.node("Top", TL, (550, -225), (1100, 260), children=[
        u.node("Logo", ML, (160, 0), (230, 230), children=[
            u.image("Back", size=(230, 230), color=(1, 1, 1, 0.15), sprite="Sprites/Ring"),
            u.image("Ring", size=(230, 230), color=GREEN, sprite="Sprites/Ring", fill=(4, 2, 0.0)),
            u.image("Badge", size=(150, 150), color=(0.16, 0.2, 0.25, 1), sprite="Sprites/Circle"),
            u.image("Truck", pos=(0, 6), size=(80, 80), color=ACCENT, sprite="Sprites/ArrowUp")]),
        u.text("Lvl", "Lvl 1", TL, (460, -70), (360, 80), font=56, bold=True, align=3),
        u.text("XP", "0 / 1000", TL, (460, -135), (360, 50), font=32, color=GOLD, align=3),
        u.text("XPLabel", "EXPERIENCE", TL, (460, -180), (360, 40), font=24, color=LABEL, align=3),
        u.node("Dist", TR, (-190, -85), (300, 90), children=[
            u.text("Label", "DISTANCE", pos=(0, 25), size=(300, 40), font=24, color=LABEL, align=5),
            u.text("Text", "0 KM", pos=(0, -15), size=(300, 50), font=38, bold=True, align=5)]),
        u.node("Time", TR, (-250, -185), (420, 90), children=[
            u.text("Label", "TIME ON THE ROAD", pos=(0, 25), size=(420, 40), font=24, color=LABEL, align=5),
            u.text("Text", "0d 0h 0m", pos=(0, -15), size=(420, 50), font=38, bold=True, align=5)])])
    rows = (_row(u, "Reward", "Reward", -70, "€ 0,00", "0 XP") +
            _row(u, "Park", "Parking bonus", -150, "-", "-") +
            _row(u, "Damage", "Cargo damage", -230, "€ 0,00", "0 XP") +
            _row(u, "Total", "TOTAL", -320, "€ 0,00", "0 XP", bold=True))
    content = u.node("Content", TL, (550, -530), (1100, 360), children=[
        u.text("MoneyHead", "MONEY", TL, (660, -8), (300, 30), font=22, color=LABEL, align=5),
        u.text("XpHead", "XP", TL, (890, -8), (200, 30), font=22, color=LABEL, align=5)] + rows)
    double = u.image("Double", BC, (-240, 90), (420, 100), [1.0, 0.78, 0.2, 1], "Sprites/RoundRect", raycast=True,
                     extra=[e.comp("Button", onClick=[c for c in [call("Double")] if c] or None)], children=[
                         u.text("Text", "Double reward", size=(420, 100), font=34, color=INK, bold=True)])
    cont = u.image("Continue", BC, (240, 90), (420, 100), GREEN, "Sprites/RoundRect", raycast=True,
                   extra=[e.comp("Button", onClick=[c for c in [call("Continue")] if c] or None)], children=[
                       u.text("Text", "Continue", size=(420, 100), font=34, color=INK, bold=True)])
    panel = u.image("Panel", MC, (0, 0), (1100, 900), (0.09, 0.11, 0.14, 0.97), "Sprites/RoundRect", raycast=True,
                    children=[
                        u.text("Title", "DELIVERED", TL, (550, -55), (1000, 70), font=52, bold=True, color=ACCENT),
                        top, content, double, cont])
    comps = [c for c in [e.comp("JobFunctions")] if c]
    return u.image("JobDone", stretch=True, color=(0, 0, 0, 0.6), raycast=True, active=False, extra=comps,
                   children=[panel])


def add_to(ui_root, e):
    """Puts the park prompt and the payout panel into "UI", under the pause panel."""
    u = UiBuilder(e)
    children = ui_root["children"]
    at = next(i for i, c in enumerate(children) if c["name"] == "Paused")
    children[at:at] = [park_prompt(u), payout_panel(u)]
    return ui_root
