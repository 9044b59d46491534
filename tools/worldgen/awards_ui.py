"""The achievements page: the template "UI/Achievements" (the two leaderboards and every
achievement with its unlock date, filled by AchievementsPage from the game-services client),
placed on the pause panel's navigation page behind a third switch, AWARDS, beside JOBS and
COMPANY. The template stretches over whatever box it is placed in, so another menu (the
welcome scene) can show the same page.
"""
from build import obj, place
from ui import UiBuilder, TL, TR, MC, GREEN, PANEL, WINDOW
import garage_ui

TEMPLATE = "UI/Achievements"
ROOT = "Achievements"
NAV = WINDOW + "/Navigation"
BOX = NAV + "/Awards"
LABEL = (0.72, 0.77, 0.83, 1)
GOLD = (1.0, 0.78, 0.2, 1)
ROW = [0.13, 0.16, 0.2, 0.95]
INK = (0.08, 0.1, 0.12, 1)
TAB_W = 190
ROW_H = 78   # rows are AchievementsPage::kRowHeight (84) apart


def _text(u, name, text, anchor, pos, size, font, align=3, color=(1, 1, 1, 1), bold=False, active=None):
    return garage_ui._text(u, name, text, anchor, pos, size, font, align=align, color=color, bold=bold, active=active)


def _board(u, name, title, x):
    return u.image(name, TL, (x, 0), (272, 100), ROW, "Sprites/RoundRect", pivot=(0, 1), children=[
        _text(u, "Title", title, TL, (14, -8), (250, 30), 20, color=LABEL, bold=True),
        _text(u, "Name", "#1", TL, (14, -50), (60, 40), 26, color=GOLD, bold=True),
        _text(u, "Score", "-", TL, (70, -44), (190, 48), 36, align=5, bold=True)])


def _row(u):
    """One achievement, copied once per achievement under the list's content."""
    return u.image("Row", TL, (0, 0), (560, ROW_H), ROW, "Sprites/RoundRect", pivot=(0, 1), active=False, children=[
        _text(u, "Title", "", TL, (16, -8), (340, 34), 26, bold=True),
        _text(u, "Goal", "", TL, (16, -44), (340, 28), 21, color=LABEL),
        _text(u, "Date", "Locked", TR, (-216, -8), (200, 34), 21, align=5, color=GOLD),
        u.image("Unlocked", TR, (-16, -44), (130, 28), GREEN, "Sprites/RoundRect", pivot=(1, 1), active=False,
                children=[u.text("Text", "UNLOCKED", size=(130, 28), font=18, color=INK, bold=True)])])


def template(e):
    u = UiBuilder(e)
    comps = [c for c in [e.comp("AchievementsPage")] if c]
    return u.image(ROOT, stretch=True, color=PANEL, sprite="Sprites/RoundRect", extra=comps, children=[
        _text(u, "Title", "ACHIEVEMENTS", TL, (20, -12), (360, 50), 34, bold=True),
        _text(u, "Player", "", TR, (-260, -16), (240, 44), 26, align=5, color=LABEL),
        u.node("Boards", TL, (20, -70), (560, 100), pivot=(0, 1), children=[
            _board(u, "Jobs", "COMPLETED JOBS", 0), _board(u, "Distance", "DISTANCE DRIVEN", 288)]),
        _text(u, "Count", "", TL, (20, -180), (560, 36), 24, color=LABEL),
        _text(u, "SignedOut", "Sign in to the game services to keep your achievements.", TL, (20, -180), (560, 36),
              22, color=GOLD, active=False),
        u.node("List", TL, (20, -220), (560, 276), pivot=(0, 1), children=[
            garage_ui._scroll(u, ROOT + "/List", (0, 0), (560, 276)), _row(u)])])


def add_to(ui_root, e):
    """The AWARDS switch and the page's box on the navigation page."""
    u = UiBuilder(e)
    window = garage_ui._find(garage_ui._find(ui_root, "Paused"), "Window")
    page = garage_ui._find(window, "Navigation")
    show = lambda name: e.call(NAV + "/" + name, "ActiveSwitch", "Show")
    hide = lambda name: e.call(NAV + "/" + name, "ActiveSwitch", "Hide")
    tabs = garage_ui._find(page, "Pages")
    for name in ("JobsTab", "CompanyTab"):
        button = next(c for c in garage_ui._find(tabs, name)["components"] if c["type"] == "Button")
        call = hide("Awards")
        if call:
            button.setdefault("onClick", []).append(call)
    tabs["children"].append(u.button("AwardsTab", None, TL, (0, -40), (TAB_W, 70), sprite="Sprites/RoundRect",
                                     label="AWARDS", font=28,
                                     calls=[show("Awards"), show("Panel"), hide("Jobs"), hide("Company")]))
    # Three switches side by side over the 600 units left of the map.
    for i, name in enumerate(("JobsTab", "CompanyTab", "AwardsTab")):
        rect = next(c for c in garage_ui._find(tabs, name)["components"] if c["type"] == "RectTransform")
        rect["anchoredPosition"] = [TAB_W / 2 + i * (TAB_W + 15), -40]
        rect["sizeDelta"] = [TAB_W, 70]
    box = u.node("Awards", TL, (560, -120), (600, 510), pivot=(0, 1), active=False,
                 comps=[e.comp("ActiveSwitch")], children=[place(TEMPLATE)])
    # Under the board and the career page, so a board opened from a yard is never hidden by it.
    at = next(i for i, c in enumerate(page["children"]) if c["name"] == "Jobs")
    page["children"].insert(at, box)
    return ui_root


def resources(e):
    return {TEMPLATE: template(e)}
