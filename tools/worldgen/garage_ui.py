"""The dealership on the pause panel's garage page "UI/Paused/Window/Garage": the truck list
"Garage" (the TruckList, two columns of rows and the truck's detail view), the trailer list
"Trailers" beside it, the purchase dialog "Buy" and the notice "Warn" shown when the truck
cannot be changed with a trailer coupled. Laid out on the page's 1720 x 640.
"""
from build import obj
from ui import UiBuilder, TL, TR, BL, BR, MC, ML, MR, TC, BC, GREEN, IDLE, PANEL, DARK
import jobs_ui

PAGE = "UI/Paused/Window/Garage"
LIST = PAGE + "/Garage"
INK = (0.08, 0.1, 0.12, 1)
LABEL = (0.72, 0.77, 0.83, 1)
ACCENT = (0.4, 1.0, 0.16, 1)
GOLD = (1.0, 0.78, 0.2, 1)
ROW = [0.13, 0.16, 0.2, 0.95]
RED = [0.86, 0.2, 0.16, 1]

# The truck catalogue in display order: (name, price, engine power, level, picture colour).
TRUCKS = [("Renault", 0, 380, 1, "#D7DCE2"), ("Daf", 45000, 430, 2, "#1F4FB4"), ("Iveco", 60000, 460, 4, "#2C8FD8"),
          ("Volvo", 80000, 500, 6, "#C8221E"), ("Ford", 95000, 520, 8, "#F2F2F0"),
          ("Mercedes", 120000, 560, 10, "#3A3D42"), ("Scania", 150000, 620, 14, "#EE7A14")]


def truck_sprite(name):
    return "Sprites/Trucks/" + name


def sprites():
    return {truck_sprite(n): {"asset": "Texture", "kind": "solid", "width": 8, "height": 8, "color": c, "wrap": "clamp"}
            for n, _, _, _, c in TRUCKS}


def _text(u, name, text, anchor, pos, size, font, align=3, color=(1, 1, 1, 1), bold=False, active=None):
    """A text placed by its top-left corner."""
    return u.node(name, anchor, pos, size, pivot=(0, 1), active=active, comps=[
        u.e.comp("Text", text=text, fontSize=font, color=list(color), alignment=align, fontStyle=1 if bold else None)])


def _button(u, name, label, pos, size, calls, color=GREEN, anchor=MC, font=30, active=None):
    calls = [c for c in calls if c]
    return u.image(name, anchor, pos, size, color, "Sprites/RoundRect", raycast=True, active=active,
                   extra=[u.e.comp("Button", onClick=calls or None)],
                   children=[u.text("Text", label, size=size, font=font, color=INK, bold=True)])


def _price(u, pos, size, font=30):
    """"Price" with the money "Value" and the "Owned" badge in its place once bought."""
    w, h = size
    return u.node("Price", TL, pos, size, pivot=(0, 1), children=[
        _text(u, "Value", "", TL, (0, 0), size, font, color=ACCENT, bold=True),
        u.image("Owned", ML, (80, 0), (160, h), GREEN, "Sprites/RoundRect", active=False, children=[
            u.text("Text", "OWNED", size=(160, h), font=font - 4, color=INK, bold=True)])])


def _lock(u, pos):
    return u.image("Lvl", TR, pos, (150, 48), RED, "Sprites/RoundRect", pivot=(1, 1), active=False, children=[
        u.text("Text", "Lvl", size=(150, 48), font=28, bold=True)])


def _scroll(u, path, pos, size):
    e = u.e
    content = obj("Content", layer="UI", comps=[
        e.comp("RectTransform", anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], pos=[0, 0], size=[1, 0])])
    viewport = obj("Viewport", layer="UI", comps=[u.rect(stretch=True)], children=[content])
    return u.image("ScrollView", TL, pos, size, PANEL, "Sprites/RoundRect", pivot=(0, 1), raycast=True,
                   extra=[e.comp("Mask", showMaskGraphic=True),
                          e.comp("ScrollRect", content=path + "/ScrollView/Viewport/Content",
                                 viewport=path + "/ScrollView/Viewport", vertical=True, horizontal=False)],
                   children=[viewport])


def sample_truck(u):
    """A truck row, 440 x 200, placed by its lower-left corner; the row is its own button."""
    w, h = 440, 200
    return u.image("SampleTruck", TL, (50, -200), (w, h), ROW, "Sprites/RoundRect", pivot=(0, 0), active=False,
                   raycast=True, extra=[u.e.comp("Button")], children=[
        u.node("Header", TL, (16, -10), (408, 44), pivot=(0, 1), children=[
            _text(u, "Text", "", TL, (0, 0), (260, 44), 32, bold=True),
            u.image("Driving", TR, (0, 0), (150, 40), GREEN, "Sprites/RoundRect", pivot=(1, 1), active=False,
                    children=[u.text("Text", "DRIVING", size=(150, 40), font=24, color=INK, bold=True)])]),
        u.image("Truck", TL, (16, -62), (190, 120), (1, 1, 1, 1), "Sprites/RoundRect", pivot=(0, 1)),
        _price(u, (222, -70), (210, 44)),
        u.node("HP", TL, (222, -124), (210, 40), pivot=(0, 1), children=[
            _text(u, "Value", "", TL, (0, 0), (210, 40), 28, color=LABEL)]),
        _lock(u, (-16, -140))])


def sample_trailer(u):
    """A trailer row, 600 x 140, placed by its lower-left corner; the row buys it."""
    w, h = 600, 140
    return u.image("SampleTrailer", TL, (25, -140), (w, h), ROW, "Sprites/RoundRect", pivot=(0, 0), active=False,
                   raycast=True, extra=[u.e.comp("Button")], children=[
        u.node("Header", TL, (216, -12), (370, 44), pivot=(0, 1), children=[
            _text(u, "Text", "", TL, (0, 0), (370, 44), 30, bold=True)]),
        u.image("Truck", TL, (14, -14), (186, 112), (1, 1, 1, 1), "Sprites/RoundRect", pivot=(0, 1)),
        _price(u, (216, -70), (240, 44)),
        _lock(u, (-14, -76))])


def detail(u):
    """The detail view of one truck, over the truck list."""
    e = u.e
    hide = e.call(LIST + "/Detail", "ActiveSwitch", "Hide")
    panel = u.image("Panel", MC, (0, 0), (980, 600), (0.11, 0.13, 0.17, 1), "Sprites/RoundRect", raycast=True, children=[
        u.image("Image", TL, (30, -100), (440, 280), (1, 1, 1, 1), "Sprites/RoundRect", pivot=(0, 1)),
        _text(u, "Name", "", TL, (30, -24), (600, 64), 48, bold=True),
        u.node("Header", TR, (-110, -30), (420, 50), pivot=(1, 1), children=[
            _text(u, "Balance", "", TL, (0, 0), (420, 50), 28, align=5, color=GOLD)]),
        u.node("Price", TL, (510, -110), (440, 60), pivot=(0, 1), children=[
            _text(u, "Label", "PRICE", TL, (0, 0), (200, 60), 26, color=LABEL),
            _text(u, "Value", "", TL, (160, 0), (280, 60), 40, color=ACCENT, bold=True),
            u.image("Owned", ML, (250, 0), (180, 54), GREEN, "Sprites/RoundRect", active=False, children=[
                u.text("Text", "OWNED", size=(180, 54), font=28, color=INK, bold=True)])]),
        u.node("Hp", TL, (510, -190), (440, 60), pivot=(0, 1), children=[
            _text(u, "Label", "POWER (HP)", TL, (0, 0), (200, 60), 26, color=LABEL),
            _text(u, "Value", "", TL, (160, 0), (280, 60), 40, bold=True)]),
        u.image("Lvl", TL, (510, -280), (360, 70), RED, "Sprites/RoundRect", pivot=(0, 1), active=False, children=[
            u.text("Text", "Lvl", size=(360, 70), font=34, bold=True)]),
        _button(u, "BuyButton", "BUY", (-170, -220), (300, 90), [], active=False),
        _button(u, "DriveButton", "DRIVE", (-170, -220), (300, 90), [], active=False),
        _button(u, "Customise", "CUSTOMISE", (170, -220), (300, 90), [], color=IDLE),
        _button(u, "Close", "X", (-40, -40), (64, 64), [hide], color=IDLE, anchor=TR)])
    return u.image("Detail", stretch=True, color=(0, 0, 0, 0.5), raycast=True, active=False,
                   extra=[e.comp("ActiveSwitch")], children=[panel])


def truck_list(u):
    e = u.e
    trucks = [{"Name": n, "Price": p, "Hp": hp, "Image": truck_sprite(n), "Level": lvl} for n, p, hp, lvl, _ in TRUCKS]
    trailers = [{"Name": n, "Price": p, "Hp": 0, "Image": jobs_ui.trailer_sprite(i), "Level": lvl}
                for i, (n, p, lvl, _) in enumerate(jobs_ui.TRAILERS)]
    comps = [c for c in [e.comp("TruckList", Trucks=trucks, Trailers=trailers, sampleTruck=LIST + "/SampleTruck",
                                sampleTrailer=PAGE + "/Trailers/SampleTrailer", title=LIST + "/Title"),
                         e.comp("TruckChange")] if c]
    return u.node("Garage", TL, (0, 0), (1010, 640), pivot=(0, 1), comps=comps, children=[
        _text(u, "Title", "TRUCKS", TL, (10, 0), (600, 50), 36, bold=True),
        _scroll(u, LIST, (0, -50), (1010, 590)),
        sample_truck(u), detail(u)])


def trailer_list(u):
    path = PAGE + "/Trailers"
    return u.node("Trailers", TR, (0, 0), (680, 640), pivot=(1, 1), children=[
        _text(u, "Title", "TRAILERS", TL, (10, 0), (600, 50), 36, bold=True),
        _scroll(u, path, (0, -50), (680, 590)),
        sample_trailer(u)])


def buy_dialog(u):
    e = u.e
    hide = e.call(PAGE + "/Buy", "ActiveSwitch", "Hide")
    return u.image("Buy", stretch=True, color=(0, 0, 0, 0.55), raycast=True, active=False,
                   extra=[e.comp("ActiveSwitch")], children=[
        u.image("NeedMoney", MC, (0, 0), (800, 340), DARK, "Sprites/RoundRect", raycast=True, active=False, children=[
            u.text("Text", "You don't have enough money for this purchase.\nDeliver more cargo and come back.",
                   pos=(0, 60), size=(740, 160), font=32),
            _button(u, "Close", "OK", (0, -100), (260, 90), [hide])]),
        u.image("Sure", MC, (0, 0), (800, 340), DARK, "Sprites/RoundRect", raycast=True, active=False, children=[
            u.text("Text", "", pos=(0, 60), size=(740, 160), font=32),
            _button(u, "Yes", "Yes", (-160, -100), (260, 90), []),
            _button(u, "No", "No", (160, -100), (260, 90), [hide], color=IDLE)])])


def warn(u):
    e = u.e
    hide = e.call(PAGE + "/Warn", "ActiveSwitch", "Hide")
    return u.image("Warn", stretch=True, color=(0, 0, 0, 0.55), raycast=True, active=False,
                   extra=[e.comp("ActiveSwitch")], children=[
        u.image("Bg", MC, (0, 0), (800, 320), DARK, "Sprites/RoundRect", raycast=True, children=[
            u.text("Text", "Uncouple the trailer before you change trucks.", pos=(0, 50), size=(740, 140), font=32),
            _button(u, "OK", "OK", (0, -90), (260, 90), [hide])])])


def _find(node, name):
    return next(c for c in node.get("children", []) if c["name"] == name)


def add_to(ui_root, e):
    """Fills the pause panel's garage page with the dealership (in place of the bare
    catalogue the job board put there) and opens the lists when the GARAGE tab is chosen."""
    u = UiBuilder(e)
    window = _find(_find(ui_root, "Paused"), "Window")
    page = _find(window, "Garage")
    page["children"] = [truck_list(u), trailer_list(u), buy_dialog(u), warn(u)]
    tab = _find(_find(window, "Tabs"), "Garage")
    button = next(c for c in tab["components"] if c["type"] == "Button")
    call = e.call(LIST, "TruckList", "SetList")
    if call:
        button.setdefault("onClick", []).append(call)
    return ui_root
