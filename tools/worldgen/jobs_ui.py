"""The job board, the current-job page and the menu map view on the pause panel's
navigation page, the job point's prompt "UI/ShowJobList", and the trailer catalogue the
board draws from (on the garage page). Laid out on the 1920 x 1080 canvas of "UI".

The navigation page (1720 x 640) holds the player's card "Panel" on the left, the JOBS /
COMPANY switch beside it and the map on the right. The board "Jobs" opens over the card
and the middle (the card is hidden while the board is shown, as the board does); the
current job is shown on the card.
"""
from build import obj
from ui import UiBuilder, BL, BR, TL, TR, BC, TC, MC, GREEN, IDLE, PANEL, DARK

WINDOW = "UI/Paused/Window"
BOARD = WINDOW + "/Navigation"
INK = (0.08, 0.1, 0.12, 1)
LABEL = (0.72, 0.77, 0.83, 1)
ROW = [0.13, 0.16, 0.2, 0.95]
HIGHLIGHT = [0.4, 1.0, 0.16, 0.95]
RED = [0.86, 0.2, 0.16, 1]

# The trailer catalogue in rising level, so the board's draws fall on the trailers the
# player's level allows. (name, price, level, picture colour)
TRAILERS = [("CurtainSide", 0, 1, "#C8221E"), ("Container", 12000, 2, "#1F4FB4"), ("FoodTank", 15000, 3, "#C4C8CE"),
            ("CementTank", 18000, 4, "#8C9096"), ("Refrigerated ", 22000, 6, "#F2F2F0"),
            ("Woods", 25000, 8, "#8A5A2B"), ("FlatBed", 28000, 10, "#3A3D42"),
            ("CarTransporter", 34000, 12, "#EE7A14"), ("OpenTop", 38000, 14, "#2E8B3A"),
            ("Gooseneck", 42000, 16, "#6A2C91"), ("Tipper", 46000, 18, "#F2C318"), ("Overweight", 60000, 20, "#1B1C1F")]


def trailer_sprite(i):
    return "Sprites/Trailers/%d" % (i + 1)


def sprites():
    return {trailer_sprite(i): {"asset": "Texture", "kind": "solid", "width": 8, "height": 8, "color": c,
                                "wrap": "clamp"} for i, (_, _, _, c) in enumerate(TRAILERS)}


def _text(u, name, text, anchor, pos, size, font, align=3, color=(1, 1, 1, 1), bold=False, active=None):
    """A text placed by its top-left corner."""
    return u.node(name, anchor, pos, size, pivot=(0, 1), active=active, comps=[
        u.e.comp("Text", text=text, fontSize=font, color=list(color), alignment=align, fontStyle=1 if bold else None)])


def _label_value(u, name, label, y, x=0, value=""):
    """A caption and its value: the value is the child "Value"."""
    return u.node(name, TL, (x, y), (440, 60), pivot=(0, 1), children=[
        _text(u, "Label", label, TL, (0, 0), (200, 60), 26, color=LABEL),
        _text(u, "Value", value, TL, (200, 0), (240, 60), 30, bold=True)])


def _button(u, name, label, pos, size, calls, color=GREEN, anchor=MC, interactable=None, font=30):
    calls = [c for c in calls if c]
    btn = u.e.comp("Button", onClick=calls or None, interactable=interactable)
    return u.image(name, anchor, pos, size, color, "Sprites/RoundRect", raycast=True, extra=[btn],
                   children=[u.text("Text", label, size=size, font=font, color=INK)])


def _hide(u, path):
    return u.e.call(path, "ActiveSwitch", "Hide")


def sample_row(u):
    """A job row: the button's own image is its selection highlight (off until chosen), drawn
    as a frame round the row's background."""
    w, h = 930, 150
    return u.image("SampleJob", TL, (25, -175), (w, h), HIGHLIGHT, "Sprites/RoundRect", active=False, raycast=True,
                   pivot=(0, 0), extra=[u.e.comp("Button")], children=[
        u.image("Bg", MC, (0, 0), (w - 12, h - 12), ROW, "Sprites/RoundRect"),
        u.image("Trailer", TL, (20, -20), (190, 110), (1, 1, 1, 1), "Sprites/RoundRect", pivot=(0, 1)),
        u.node("Header", TL, (230, -12), (420, 50), pivot=(0, 1), children=[
            u.text("Text", "To", size=(420, 50), font=34, align=3, bold=True)]),
        u.node("Reward", TL, (230, -64), (230, 40), pivot=(0, 1), children=[
            u.text("Value", "", size=(230, 40), font=28, align=3, color=(0.55, 1, 0.4, 1))]),
        u.node("Distance", TL, (470, -64), (180, 40), pivot=(0, 1), children=[
            u.text("Value", "", size=(180, 40), font=28, align=3)]),
        u.node("Load", TL, (230, -104), (230, 36), pivot=(0, 1), children=[
            u.text("Value", "", size=(230, 36), font=22, align=3, color=LABEL)]),
        _text(u, "Rating", "", TL, (660, -64), (250, 40), 24, color=LABEL),
        u.image("Lvl", TL, (660, -12), (150, 46), RED, "Sprites/RoundRect", pivot=(0, 1), children=[
            u.text("Text", "Lvl", size=(150, 46), font=26, bold=True)]),
        u.node("IsOk", TR, (-20, -12), (70, 46), pivot=(1, 1), children=[
            u.image("Ok", MC, (0, 0), (70, 46), GREEN, "Sprites/RoundRect", active=False, children=[
                u.text("Text", "OK", size=(70, 46), font=26, color=INK, bold=True)]),
            u.image("NotOk", MC, (0, 0), (70, 46), RED, "Sprites/RoundRect", children=[
                u.text("Text", "X", size=(70, 46), font=26, bold=True)])]),
    ])


def board_page(u):
    e = u.e
    jobs = BOARD + "/Jobs"
    warn = u.image("Warn", stretch=True, color=(0, 0, 0, 0.6), raycast=True, active=False,
                   extra=[e.comp("ActiveSwitch")], children=[
        u.image("Sure", MC, (0, 0), (760, 360), DARK, "Sprites/RoundRect", raycast=True, children=[
            u.text("Text", "Take this job?\nIts trailer waits at the yard.", pos=(0, 70), size=(700, 160), font=32),
            _button(u, "Yes", "Yes", (-170, -110), (280, 90), []),
            _button(u, "No", "No", (170, -110), (280, 90), [_hide(u, jobs + "/Warn")], color=IDLE)]),
        u.image("NotOk", MC, (0, 0), (860, 440), DARK, "Sprites/RoundRect", raycast=True, active=False, children=[
            u.text("Text", "", pos=(0, 80), size=(800, 240), font=28),
            _button(u, "Ad", "Watch An Ad", (-190, -140), (340, 90),
                    [e.call(BOARD, "JobList", "GetJobFromAd", False)]),
            _button(u, "Close", "Close", (190, -140), (300, 90), [_hide(u, jobs + "/Warn")], color=IDLE)])])
    offer = u.image("JobFromAd", stretch=True, color=(0, 0, 0, 0.6), raycast=True, active=False,
                    extra=[e.comp("ActiveSwitch")], children=[
        u.image("Window", MC, (0, 0), (820, 380), DARK, "Sprites/RoundRect", raycast=True, children=[
            u.text("Text", "Watch an advertisement and take this job once,\nwith a trailer lent for it.",
                   pos=(0, 70), size=(760, 160), font=30),
            _button(u, "Watch", "Watch", (-170, -110), (280, 90), [e.call(BOARD, "JobList", "WatchAd")]),
            _button(u, "No", "No", (170, -110), (280, 90), [_hide(u, jobs + "/JobFromAd")], color=IDLE)])])
    content = obj("Content", layer="UI", comps=[
        e.comp("RectTransform", anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], pos=[0, 0], size=[1, 0])])
    viewport = obj("Viewport", layer="UI", comps=[u.rect(stretch=True)], children=[content])
    scroll = u.image("ScrollView", TL, (0, -60), (1120, 350), PANEL, "Sprites/RoundRect", pivot=(0, 1), raycast=True,
                     extra=[e.comp("Mask", showMaskGraphic=True),
                            e.comp("ScrollRect", content=jobs + "/ScrollView/Viewport/Content",
                                   viewport=jobs + "/ScrollView/Viewport", vertical=True, horizontal=False)],
                     children=[viewport])
    return u.image("Jobs", TL, (40, -110), (1120, 520), (0.09, 0.11, 0.14, 1), "Sprites/RoundRect", pivot=(0, 1),
                   active=False, raycast=True, extra=[e.comp("ActiveSwitch")],
                  children=[
        u.node("Header", TL, (0, 0), (1120, 60), pivot=(0, 1), children=[
            _text(u, "Title", "JOBS", TL, (20, 0), (400, 60), 36, bold=True),
            u.image("Block", TR, (-10, -10), (60, 60), RED, "Sprites/Circle", active=False, pivot=(1, 1), children=[
                u.text("Text", "3", size=(60, 60), font=34, bold=True)])]),
        scroll,
        _text(u, "GoToCity", "Drive into a city to see its jobs.", TL, (0, -160), (1120, 120), 36, align=4,
              active=False),
        u.node("GetJob", TL, (0, -420), (1120, 100), pivot=(0, 1), children=[
            _button(u, "Button", "GET JOB", (0, 0), (420, 86), [], interactable=False)]),
        sample_row(u), warn, offer])


def current_job_parts(u):
    """The card's "NoJob" and "CurrentJob"."""
    e = u.e
    panel = BOARD + "/Panel"
    cur = panel + "/CurrentJob"
    fill = obj("Fill", layer="UI", comps=[
        e.comp("RectTransform", anchorMin=[0, 0], anchorMax=[0.5, 1], size=[0, 0], pos=[0, 0]),
        e.comp("Image", color=list(GREEN), sprite="Sprites/RoundRect", raycastTarget=False)], children=[
        u.text("Km", "", MC, (0, 0), (200, 50), font=26, color=INK, active=False)])
    slider = u.image("Perc", TL, (20, -465), (440, 44), (0.25, 0.28, 0.33, 1), "Sprites/RoundRect", pivot=(0, 1),
                     extra=[e.comp("Slider", minValue=0, maxValue=100, value=0, interactable=False,
                                   fillRect=cur + "/Perc/Fill Area/Fill")], children=[
        obj("Fill Area", layer="UI", comps=[u.rect(stretch=True)], children=[fill])])
    cancel_warn = u.image("Warn", stretch=True, color=(0, 0, 0, 0.6), raycast=True, active=False,
                          extra=[e.comp("ActiveSwitch")], children=[
        u.image("Sure", MC, (0, 0), (460, 360), DARK, "Sprites/RoundRect", raycast=True, children=[
            u.text("Text", "", pos=(0, 70), size=(430, 170), font=28),
            _button(u, "Yes", "Yes", (-110, -110), (190, 80),
                    [e.call(BOARD, "JobList", "CancelJob"), _hide(u, cur + "/Warn")], color=RED),
            _button(u, "No", "No", (110, -110), (190, 80), [_hide(u, cur + "/Warn")], color=IDLE)])])
    current = u.image("CurrentJob", stretch=True, color=(0.09, 0.11, 0.14, 1), sprite="Sprites/RoundRect",
                      active=False, raycast=True, children=[
        _text(u, "Title", "CURRENT JOB", TL, (20, -10), (440, 56), 34, bold=True),
        u.image("Trailer", TL, (20, -76), (150, 90), (1, 1, 1, 1), "Sprites/RoundRect", pivot=(0, 1)),
        _text(u, "Path", "", TL, (185, -76), (290, 90), 30, bold=True),
        _label_value(u, "Reward", "Reward", -190, 20),
        _label_value(u, "Km", "Distance", -245, 20),
        _label_value(u, "CargoDamage", "Cargo damage", -300, 20),
        _label_value(u, "KMP", "Per km", -355, 20),
        _text(u, "Progress", "Route", TL, (20, -420), (440, 40), 24, color=LABEL),
        slider,
        _button(u, "Cancel", "CANCEL JOB", (0, 55), (360, 80), [e.call(cur + "/Warn", "ActiveSwitch", "Show")],
                color=RED, anchor=BC),
        cancel_warn])
    # Under the card's "Deliver cargo ..." hint.
    nojob = u.node("NoJob", BC, (0, 48), (440, 80), children=[
        _button(u, "Button", "JOB BOARD", (0, 0), (400, 76), [e.call(BOARD, "JobList", "SetList")])])
    return [nojob, current]


def map_view(u):
    e = u.e
    return u.node("Nav", TL, (1200, -20), (480, 560), pivot=(0, 1), children=[
        obj("RawImage", layer="UI", comps=[u.rect(stretch=True),
                                           e.comp("RawImage", texture="Textures/MenuMap", raycastTarget=True),
                                           e.comp("OrbitMap", NavCam="Assets/MenuNavigation/NavRig/NavCam")]),
        _text(u, "Hint", "Drag to move the map, scroll to zoom.", BL, (0, -10), (480, 40), 22, color=LABEL)])


def garage(u):
    e = u.e
    trailers = [{"Name": n, "Price": p, "Hp": 0, "Image": trailer_sprite(i), "Level": lvl}
                for i, (n, p, lvl, _) in enumerate(TRAILERS)]
    return u.node("Garage", MC, (0, 0), (100, 100), comps=[e.comp("TruckList", Trailers=trailers)])


def job_prompt(u):
    e = u.e
    return u.node("ShowJobList", BC, (0, 330), (760, 220), active=False, comps=[e.comp("ActiveSwitch")], children=[
        u.image("Bg", MC, (0, 0), (760, 220), DARK, "Sprites/RoundRect", raycast=True, children=[
            u.text("Text", "Job board: see this city's jobs?", pos=(0, 55), size=(700, 70), font=34),
            _button(u, "Yes", "Yes", (-160, -45), (260, 90), []),
            _button(u, "No", "No", (160, -45), (260, 90), [_hide(u, "UI/ShowJobList")], color=IDLE)])])


def _find(node, name):
    return next(c for c in node.get("children", []) if c["name"] == name)


def add_to(ui_root, e):
    """Puts the board, the current job and the map on the pause panel's navigation page,
    the trailer catalogue on its garage page, and the job point's prompt into "UI"."""
    u = UiBuilder(e)
    window = _find(_find(ui_root, "Paused"), "Window")
    page = _find(window, "Navigation")
    page["components"].append(e.comp("JobList", sampleJob=BOARD + "/Jobs/SampleJob", Headercash=WINDOW + "/Header"))
    children = page["children"]
    at = next(i for i, c in enumerate(children) if c["name"] == "Jobs")
    children[at] = board_page(u)
    card = _find(page, "Panel")
    card["components"].append(e.comp("ActiveSwitch"))
    card["children"] += current_job_parts(u)
    children.insert(at, map_view(u))
    # The switch above the board: JOBS builds the board, COMPANY shows the card beside the career page.
    tabs = _find(page, "Pages")
    jobs_tab, company_tab = _find(tabs, "JobsTab"), _find(tabs, "CompanyTab")
    _button_calls(jobs_tab).append(e.call(BOARD, "JobList", "SetList"))
    _button_calls(company_tab).append(e.call(BOARD + "/Panel", "ActiveSwitch", "Show"))
    _find(window, "Garage")["children"].append(garage(u))
    children = ui_root["children"]
    at = next(i for i, c in enumerate(children) if c["name"] == "Paused")
    children.insert(at, job_prompt(u))
    return ui_root


def _button_calls(node):
    button = next(c for c in node["components"] if c["type"] == "Button")
    return button.setdefault("onClick", [])
