"""The dealership on the pause panel's garage page "UI/Paused/Window/Garage": the truck list
"Garage" (the TruckList, two columns of rows and the truck's detail view), the trailer list
"Trailers" beside it, the purchase dialog "Buy", the notice "Warn" shown when the truck
cannot be changed with a trailer coupled, and the skins panel "Skins" (skins_ui.py). Laid out
on the page's 1720 x 640. It also adds the achievements page to the navigation page
(awards_ui.py).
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


def _picture(u, name, pos, size):
    """A picture of a truck or trailer, drawn from its model at run time (the catalogue's
    sprite without a GPU)."""
    return obj(name, layer="UI", comps=[u.rect(TL, pos, size, pivot=(0, 1)),
                                        u.e.comp("RawImage", color=[1, 1, 1, 1], raycastTarget=False)])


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
        _picture(u, "Truck", (16, -62), (192, 120)),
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
        _picture(u, "Truck", (14, -14), (180, 112)),
        _price(u, (216, -70), (240, 44)),
        _lock(u, (-14, -76))])


def detail(u):
    """The detail view of one truck, over the truck list."""
    e = u.e
    hide = e.call(LIST + "/Detail", "ActiveSwitch", "Hide")
    panel = u.image("Panel", MC, (0, 0), (980, 600), (0.11, 0.13, 0.17, 1), "Sprites/RoundRect", raycast=True, children=[
        _picture(u, "Image", (30, -100), (448, 280)),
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
        _button(u, "Customise", "CUSTOMISE", (170, -220), (300, 90),
                [hide, e.call(EDITOR, "TruckDetail", "SetTruck")], color=IDLE),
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
    import awards_ui
    import skins_ui
    page["children"] = [truck_list(u), trailer_list(u), buy_dialog(u), warn(u), skins_ui.panel(u), editor(u)]
    # The SKINS button in the truck list's title row.
    page["children"][0]["children"].insert(1, skins_ui.open_button(u))
    awards_ui.add_to(ui_root, e)
    tab = _find(_find(window, "Tabs"), "Garage")
    button = next(c for c in tab["components"] if c["type"] == "Button")
    call = e.call(LIST, "TruckList", "SetList")
    if call:
        button.setdefault("onClick", []).append(call)
    return ui_root


# ---------------------------------------------------------------- the customisation editor
EDITOR = PAGE + "/Editor"
STAGE_POS = (0, -3000, 0)   # far below the world, out of every driving camera's reach
# The item options of each slot: (item number, price label).
OPTIONS = {"Top": [(1, "€ 2,500"), (2, "€ 1,800")],
           "Middle": [(1, "€ 1,200"), (2, "€ 1,500"), (3, "€ 2,000")],
           "Bottom": [(1, "€ 900"), (2, "€ 1,400"), (3, "€ 3,000")]}
SLOT_TITLES = {"Top": "ROOF", "Middle": "SIDES", "Bottom": "BUMPER"}


def render_textures():
    return {"Textures/TruckDetail": {"asset": "RenderTexture", "width": 1000, "height": 560}}


def stage(e):
    """"Assets/TruckDetail": a turntable floor, the preview truck's place at its centre, and
    the orbiting camera that draws into "Textures/TruckDetail"."""
    from vehicles import mesh
    from build import cyl
    cam = obj("Camera", pos=(6, 3, -7), layer="Upgrade", comps=[c for c in [
        e.comp("Camera", fieldOfView=45, near=0.3, far=80, cullingMask=["Upgrade"], targetTexture="Textures/TruckDetail",
               clearFlags="SolidColor", backgroundColor=[0.16, 0.19, 0.24, 1]),
        e.comp("StageOrbit", target="Assets/TruckDetail", distance=10)] if c])
    floor = mesh(e, "Floor", cyl(7, 0.2, 48), "Materials/Vehicle/Black", pos=(0, -0.1, 0), layer="Upgrade",
                 shadows=False)
    return obj("TruckDetail", pos=STAGE_POS, layer="Upgrade", active=False, children=[floor, cam])


def add_stage(assets_root, e):
    assets_root["children"].append(stage(e))
    return assets_root


def _option(u, slot, item, label):
    e = u.e
    call = e.call(EDITOR, "TruckDetail", "Instiate" + slot, item)
    return u.image(str(item), TL, (150 + (item - 1) * 150, -40), (140, 96), ROW, "Sprites/RoundRect", pivot=(0, 1),
                   raycast=True, extra=[e.comp("Button", onClick=[call] if call else None)], children=[
        u.image("Selected", stretch=True, color=GREEN, sprite="Sprites/RoundRect", active=False),
        u.text("Name", "Item %d" % item, pos=(0, 22), size=(140, 40), font=26, bold=True),
        u.text("Price", label, pos=(0, -22), size=(140, 40), font=24, color=GOLD),
        u.text("Owned", "OWNED", pos=(0, -22), size=(140, 40), font=24, color=GOLD, active=False)])


def _slot(u, slot, y):
    e = u.e
    remove = e.call(EDITOR, "TruckDetail", "RemoveSelection", slot)
    return u.node(slot, TL, (0, y), (680, 140), pivot=(0, 1), children=[
        _text(u, "Title", SLOT_TITLES[slot], TL, (0, -60), (140, 40), 28, bold=True, color=LABEL)] +
        [_option(u, slot, n, lbl) for n, lbl in OPTIONS[slot]] + [
        _button(u, "Remove", "X", (610, -88), (60, 60), [remove], color=RED, anchor=TL, active=False)])


def _swatches(u, name, title, method, y):
    from materials import PAINT
    e = u.e
    buttons = []
    for i, (color, hexc) in enumerate(PAINT.items()):
        call = e.call(EDITOR, "TruckDetail", method, color)
        rgb = [int(hexc[k:k + 2], 16) / 255 for k in (1, 3, 5)] + [1]
        buttons.append(u.image(color, TL, (130 + i * 54, 0), (46, 46), rgb, "Sprites/RoundRect", pivot=(0, 1),
                               raycast=True, extra=[e.comp("Button", onClick=[call] if call else None)]))
    return u.node(name, TL, (0, y), (680, 50), pivot=(0, 1), children=[
        _text(u, "Title", title, TL, (0, -4), (130, 40), 26, bold=True, color=LABEL)] + buttons)


def editor(u):
    e = u.e
    call = lambda m: e.call(EDITOR, "TruckDetail", m)
    show_sure = e.call(EDITOR + "/Sure", "ActiveSwitch", "Show")
    hide_sure = e.call(EDITOR + "/Sure", "ActiveSwitch", "Hide")
    hide_money = e.call(EDITOR + "/NoMoney", "ActiveSwitch", "Hide")
    view = obj("View", layer="UI", comps=[u.rect(TL, (0, 0), (1000, 560), pivot=(0, 1)),
                                          e.comp("RawImage", texture="Textures/TruckDetail", raycastTarget=True)])
    options = u.node("Options", TR, (0, -10), (680, 430), pivot=(1, 1), children=[
        _slot(u, "Top", 0), _slot(u, "Middle", -140), _slot(u, "Bottom", -280)])
    colors = u.node("Colors", TR, (0, -450), (680, 110), pivot=(1, 1), children=[
        _swatches(u, "Cab", "CAB", "ChangeHeadColor", 0), _swatches(u, "Body", "BODY", "ChangeColor", -58)])
    apply = _button(u, "Apply", "Total : € 0,00", (-250, 40), (420, 80), [show_sure], anchor=BR)
    close = _button(u, "Close", "BACK", (-600, 40), (220, 80), [call("Close")], color=IDLE, anchor=BR)
    sure = u.image("Sure", stretch=True, color=(0, 0, 0, 0.55), raycast=True, active=False,
                   extra=[e.comp("ActiveSwitch")], children=[
        u.image("Bg", MC, (0, 0), (820, 340), DARK, "Sprites/RoundRect", raycast=True, children=[
            u.text("Text", "", pos=(0, 60), size=(760, 160), font=32),
            _button(u, "Yes", "Yes", (-160, -100), (260, 90), [call("ApplyChanges")]),
            _button(u, "No", "No", (160, -100), (260, 90), [hide_sure], color=IDLE)])])
    nomoney = u.image("NoMoney", stretch=True, color=(0, 0, 0, 0.55), raycast=True, active=False,
                      extra=[e.comp("ActiveSwitch")], children=[
        u.image("Bg", MC, (0, 0), (800, 300), DARK, "Sprites/RoundRect", raycast=True, children=[
            u.text("Text", "You don't have enough money for these changes.", pos=(0, 50), size=(740, 120), font=32),
            _button(u, "OK", "OK", (0, -90), (260, 90), [hide_money, hide_sure])])])
    comps = [c for c in [e.comp("TruckDetail")] if c]
    return u.image("Editor", stretch=True, color=(0.09, 0.11, 0.14, 1), raycast=True, active=False, extra=comps,
                   children=[view, _text(u, "Hint", "Drag to turn the truck, scroll to zoom.", BL, (10, 70), (600, 40),
                                         22, color=LABEL),
                             options, colors, close, apply, sure, nomoney])
