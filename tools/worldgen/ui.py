"""The world scene's interface "UI": dashboard, touch controls, the black transition overlay,
panels the services open, and the "Tutorial" template. Laid out on a 1920 x 1080 canvas.
"""
import math

from build import obj, vec
import keys

GREEN = [0.4, 1.0, 0.16, 0.78]   # the active tint
IDLE = [1, 1, 1, 0.78]
PANEL = [0.06, 0.08, 0.11, 0.72]
DARK = [0.1, 0.12, 0.15, 0.85]

BL, BR, TL, TR, BC, TC, MC = (0, 0), (1, 0), (0, 1), (1, 1), (0.5, 0), (0.5, 1), (0.5, 0.5)
ML, MR = (0, 0.5), (1, 0.5)


class UiBuilder:
    def __init__(self, e):
        self.e = e

    def rect(self, anchor=MC, pos=(0, 0), size=(100, 100), pivot=None, stretch=False):
        if stretch:
            return self.e.comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0], pos=[0, 0])
        return self.e.comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor),
                           pivot=list(pivot) if pivot else None, pos=vec(*pos), size=vec(*size))

    def node(self, name, anchor=MC, pos=(0, 0), size=(100, 100), children=(), comps=(), active=None, pivot=None,
             stretch=False):
        return obj(name, layer="UI", active=active, comps=[self.rect(anchor, pos, size, pivot, stretch)] + list(comps),
                   children=children)

    def image(self, name, anchor=MC, pos=(0, 0), size=(100, 100), color=(1, 1, 1, 1), sprite=None, children=(),
              active=None, raycast=False, extra=(), fill=None, pivot=None, stretch=False):
        kw = {}
        if fill:
            kw = dict(imageType=3, fillMethod=fill[0], fillOrigin=fill[1], fillAmount=fill[2])
        comps = [self.e.comp("Image", color=list(color), sprite=sprite, raycastTarget=raycast, **kw)] + list(extra)
        return self.node(name, anchor, pos, size, children, comps, active, pivot, stretch)

    def text(self, name, text, anchor=MC, pos=(0, 0), size=(300, 60), font=32, color=(1, 1, 1, 1), align=4,
             active=None, bold=False, children=()):
        comps = [self.e.comp("Text", text=text, fontSize=font, color=list(color), alignment=align,
                             fontStyle=1 if bold else None)]
        return self.node(name, anchor, pos, size, children, comps, active)

    def button(self, name, key=None, anchor=MC, pos=(0, 0), size=(120, 120), color=IDLE, sprite="Sprites/Circle",
               children=(), active=None, label=None, font=28, hold=False, calls=()):
        """A dashboard button; `key` is what it hands to the dashboard's click dispatch
        (other `calls` are made as well)."""
        calls = [c for c in calls if c]
        if key:
            c = self.e.call("UI/DashBoard", "DashboardButtons", "OnClick", key)
            if c:
                calls.append(c)
        ch = list(children)
        if label is not None:
            ch.append(self.text("Text", label, size=size, font=font, color=(0.08, 0.1, 0.12, 1)))
        extra = [self.e.comp("Button", onClick=calls or None)]
        if hold:
            extra.append(self.e.comp("Drv_UIController"))
        return self.image(name, anchor, pos, size, color, sprite, ch, active, raycast=True, extra=extra)

    def hold(self, name, anchor, pos, size, label, color=IDLE, sprite="Sprites/RoundRect", children=(), active=None):
        """A press-and-hold control (pedals, steering buttons, horn)."""
        ch = list(children) + [self.text("Text", label, size=size, font=30, color=(0.08, 0.1, 0.12, 1))]
        return self.image(name, anchor, pos, size, color, sprite, ch, active, raycast=True,
                          extra=[self.e.comp("Drv_UIController")])


# The rev counter reads 0 to 2,500 rpm over a 270-degree arc, from lower left (7:30)
# clockwise to lower right (4:30); the trucks idle at 650 and reach the limiter at
# 2,200 to 2,400. The needle stands straight up at z = 0 and turns anticlockwise with z,
# so the gauges set it to z = 135 - rpm x 270 / 2500 (RPMNeedleRotation is rpm / 70).
DIAL_RPM = 2500.0
DIAL_SWEEP = 270.0
DIAL_RED_RPM = 2200.0
RPM_NEEDLE_ZERO = DIAL_SWEEP / 2
RPM_NEEDLE_DEGREES = round(DIAL_SWEEP * 70 / DIAL_RPM, 4)


def dial_angle(rpm):
    """Clockwise from straight up, degrees."""
    return -DIAL_SWEEP / 2 + DIAL_SWEEP * rpm / DIAL_RPM


def rev_dial(u):
    """The face: the arc, its red end, a tick every 250 rpm (long ones at each 500, numbered
    in hundreds) and the needle."""
    rot = lambda o, clockwise: dict(o, rotation=vec(0, 0, -clockwise, n=2))
    # A radial fill from the bottom runs clockwise; turning the image moves its start.
    arc = rot(u.image("Scale", size=(276, 276), color=(1, 1, 1, 0.55), sprite="Sprites/DialArc",
                      fill=(4, 0, DIAL_SWEEP / 360)), dial_angle(0) - 180)
    red = rot(u.image("Red", size=(276, 276), color=(0.93, 0.2, 0.12, 0.9), sprite="Sprites/DialArc",
                      fill=(4, 0, (dial_angle(DIAL_RPM) - dial_angle(DIAL_RED_RPM)) / 360)),
              dial_angle(DIAL_RED_RPM) - 180)
    parts = [u.image("Dial", size=(300, 300), color=PANEL, sprite="Sprites/Circle"), arc, red]
    for i in range(int(DIAL_RPM / 250) + 1):
        rpm = i * 250
        a = dial_angle(rpm)
        major = i % 2 == 0
        length = 22 if major else 12
        r = 138 - length / 2
        color = (0.93, 0.2, 0.12, 1) if rpm > DIAL_RED_RPM else (0.92, 0.94, 0.96, 1)
        tick = u.image("Tick%d" % rpm, pos=(r * math.sin(math.radians(a)), r * math.cos(math.radians(a))),
                       size=(4 if major else 3, length), color=color)
        parts.append(rot(tick, a))
        if major:
            parts.append(u.text("Rpm%d" % rpm, str(rpm // 100), pos=(92 * math.sin(math.radians(a)),
                                                                     92 * math.cos(math.radians(a))),
                                size=(50, 30), font=22, color=(0.85, 0.88, 0.92, 1)))
    parts.append(u.text("RpmUnit", "x100", pos=(0, 66), size=(60, 20), font=15, color=(0.7, 0.75, 0.8, 1)))
    parts.append(u.image("RpmNeedle", size=(8, 124), pivot=(0.5, 0), color=(0.93, 0.26, 0.16, 1)))
    return parts


def dashboard(u):
    e = u.e
    gauge = lambda name, pos, label, color, msg_text: u.node(name, BC, pos, (170, 170), children=[
        u.image("Back", size=(170, 170), color=PANEL, sprite="Sprites/Circle"),
        u.image("Radial", size=(150, 150), color=color, sprite="Sprites/Ring", fill=(4, 2, 1.0)),
        u.text("Label", label, pos=(0, -8), size=(150, 50), font=26),
        u.image("Message", pos=(0, 150), size=(360, 90), color=(0, 0, 0, 0), active=False, children=[
            u.image("Image", size=(360, 90), color=DARK, sprite="Sprites/RoundRect", children=[
                u.text("Text", msg_text, size=(340, 80), font=26)])]),
    ])
    fuel = gauge("Fuel", (-250, 150), "FUEL", (0.95, 0.75, 0.15, 1), "Low fuel!")
    fuel["children"].append(u.button("FuelRunOut", "FuelRunOut", pos=(0, 0), size=(170, 170),
                                     color=(1, 0, 0, 0.78), active=False, label="SERVICE", font=26))
    damage = gauge("TruckDamage", (250, 150), "TRUCK", (0.3, 0.85, 0.35, 1), "")
    damage["children"].append(u.button("Wreck", "Wreck", pos=(0, 0), size=(170, 170), color=(1, 0, 0, 0.78),
                                       active=False, label="REPAIR", font=26))
    rpm = u.node("RPM", BC, (0, 230), (300, 300), children=rev_dial(u) + [
        u.text("Speed", "0", pos=(0, -55), size=(200, 70), font=56, bold=True),
        u.text("Unit", "KM/H", pos=(0, -100), size=(200, 40), font=24, color=(0.8, 0.85, 0.9, 1)),
        u.text("Gear", "N", pos=(0, 30), size=(120, 60), font=40, color=(0.4, 1, 0.16, 1)),
    ])
    # The distance left, on a strip just below the mini-map (which is drawn after the
    # dashboard and would hide it). Anchored at the bottom like the other dashboard parts,
    # so that the intro can slide it out of view.
    nav = u.node("Nav", BR, (-200, 585), (340, 60), children=[
        u.image("Bg", size=(340, 60), color=PANEL, sprite="Sprites/RoundRect"),
        u.node("Text", size=(340, 56), children=[u.text("KmLeft", "", size=(340, 56), font=32)])])
    bottom = u.image("BottomBg", BC, (0, 0), (1400, 60), color=PANEL, pivot=(0.5, 0), children=[
        u.text("CurrentJob", "No job", anchor=BC, pos=(-180, 30), size=(900, 56), font=30),
        u.text("CargoDamage", "Cargo damaged!", anchor=BC, pos=(-180, 30), size=(900, 56), font=30,
               color=(1, 0.35, 0.3, 1), active=False),
        u.image("Right", BC, (492, 30), (400, 60), color=(0, 0, 0, 0.25), children=[
            u.text("Hour", "12:00", size=(380, 56), font=32)]),
    ])
    # The cab view: speed and gear between the gauges, the distance above them, and the two mirror views
    # (flipped, as a mirror shows them) where the mini-map and the menu buttons leave room.
    def mirror_view(side, anchor, x):
        return u.image("Mirror" + side, anchor, (x, -370), (296, 196), color=DARK, sprite="Sprites/RoundRect",
                       children=[obj("View", layer="UI", comps=[
                           u.rect(MC, (0, 0), (280, 180)),
                           e.comp("RawImage", texture="Textures/Mirror" + side, uvRect=[1, 0, -1, 1],
                                  raycastTarget=False)])])
    incam = u.node("InCam", stretch=True, active=False, children=[
        u.image("Bg", BC, (0, 150), (300, 80), color=PANEL, sprite="Sprites/RoundRect"),
        u.text("Speed", "0", BC, pos=(-45, 150), size=(170, 70), font=44, bold=True),
        u.text("Gear", "N", BC, pos=(85, 150), size=(100, 70), font=40, color=(0.4, 1, 0.16, 1)),
        u.text("KmLeft", "", BC, pos=(0, 240), size=(400, 60), font=34),
        mirror_view("L", TL, 200), mirror_view("R", TR, -200),
    ])
    dash_comps = [
        e.comp("DashboardButtons", Headlights="UI/DashBoard/Headlights Button",
               leftIndicator="UI/DashBoard/LeftIndicator", rightIndicator="UI/DashBoard/RightIndicator",
               leftIndicatorButton="UI/Controls/Button/SignalLeft", rightIndicatorButton="UI/Controls/Button/SignalRight",
               hazardButton="UI/OtherButtons/Hazard", wiperButton="UI/OtherButtons/Wiper"),
        e.comp("Drv_DashboardInputs", RPMNeedle="UI/DashBoard/RPM/RpmNeedle", rpmNeedleZero=RPM_NEEDLE_ZERO,
               rpmNeedleDegrees=RPM_NEEDLE_DEGREES, KMHLabel="UI/DashBoard/RPM/Speed",
               KMHLabelInside="UI/DashBoard/InCam/Speed", SpeedType="UI/DashBoard/RPM/Unit",
               GearLabel="UI/DashBoard/RPM/Gear", GearLabelInside="UI/DashBoard/InCam/Gear",
               Hour="UI/DashBoard/BottomBg/Right/Hour", FuelGuage="UI/DashBoard/Fuel/Radial"),
        e.comp("DriveKeys"),
    ]
    return u.node("DashBoard", stretch=True, comps=dash_comps, children=[
        rpm, fuel, damage, nav, bottom, incam,
        u.image("NavPercentage", TC, (0, -24), (600, 16), color=(0.4, 1, 0.16, 0.9), fill=(0, 0, 0.0),
                active=False),
        u.button("Change Camera Button", "Camera", TR, (-90, -90), (110, 110), children=[
            u.text("Text", "1/3", size=(110, 110), font=30, color=(0.08, 0.1, 0.12, 1))]),
        u.button("Headlights Button", "Headlight", TR, (-220, -90), (110, 110), label="LIGHT", font=24),
        # The tow truck: road assistance for a truck that is stuck or on its side.
        u.button("Tow Button", None, TR, (-350, -90), (110, 110), label="TOW", font=24,
                 calls=[u.e.call(RESCUE, "RescueTruck", "ShowUI")]),
        u.image("LeftIndicator", TC, (-70, -60), (60, 52), color=(1, 1, 1, 1), sprite="Sprites/ArrowLeft"),
        u.image("RightIndicator", TC, (70, -60), (60, 52), color=(1, 1, 1, 1), sprite="Sprites/ArrowRight"),
    ])


def controls(u):
    e = u.e
    # Each layout carries its own signal buttons and horn; the signals sit low beside the
    # gauges, under the thumbs. Everything stays in the bottom 450 units, which the intro
    # slides the controls down by.
    def signals(horn_pos=(255, 330), horn_size=(150, 90), horn_sprite="Sprites/RoundRect"):
        return [u.button("SignalLeft", "LeftIndicator", BL, (560, 110), (90, 90), sprite="Sprites/ArrowLeft"),
                u.button("SignalRight", "RightIndicator", BR, (-575, 110), (90, 90), sprite="Sprites/ArrowRight"),
                u.hold("Horn", BL, horn_pos, horn_size, "HORN", sprite=horn_sprite)]
    buttons = u.node("Button", stretch=True, children=[
        u.hold("Left", BL, (140, 150), (200, 200), "", children=[
            u.image("Arrow", size=(110, 110), sprite="Sprites/ArrowLeft", color=(0.08, 0.1, 0.12, 1))]),
        u.hold("Right", BL, (370, 150), (200, 200), "", children=[
            u.image("Arrow", size=(110, 110), sprite="Sprites/ArrowRight", color=(0.08, 0.1, 0.12, 1))]),
    ] + signals())
    # The brake and the retarder move over to the left in this layout: the horn makes room.
    tilt = u.node("Accelerometer", stretch=True, active=False, children=signals(horn_pos=(300, 330)))
    # The rim turns under the finger; the horn sits in the hub (a drag that starts there is
    # too near the centre to turn the wheel anyway).
    wheel = u.node("SteeeringWheel", stretch=True, active=False, children=[
        u.image("Steering Wheel", BL, (260, 250), (380, 380), color=(0.85, 0.88, 0.92, 0.85), sprite="Sprites/Ring",
                raycast=True, children=[
                    u.image("Spoke", pos=(0, 0), size=(312, 26), color=(0.85, 0.88, 0.92, 0.85)),
                    u.image("Mark", pos=(0, 170), size=(24, 34), color=(0.93, 0.26, 0.16, 1))],
                extra=[e.comp("SteeringWheel", UI_Element="UI/Controls/SteeeringWheel/Steering Wheel",
                              maximumSteeringAngle=270, wheelReleasedSpeed=400)]),
    ] + signals(horn_pos=(260, 250), horn_size=(124, 124), horn_sprite="Sprites/Circle"))
    # The D/R selector: a faint arrow (up for drive, turned down for reverse) behind the letter.
    gear = u.button("Gear", "Gear", BR, (-470, 230), (120, 200), sprite="Sprites/RoundRect", children=[
        u.image("img", pos=(1.5, 11.3), size=(110, 150), sprite="Sprites/ArrowUp", color=(0.08, 0.1, 0.12, 0.3)),
        u.text("Text", "D", pos=(1.4, 13.9), size=(100, 60), font=48, bold=True, color=(0.08, 0.1, 0.12, 1))])
    manual = u.node("ManualGear", stretch=True, active=False, children=[
        u.button("Up", "GearUp", BR, (-294.7, 137.3), (160, 85), sprite="Sprites/RoundRect", label="+"),
        u.button("Down", "GearDown", BR, (-294.7, 42.3), (160, 85), sprite="Sprites/RoundRect", label="-")])
    comps = [e.comp("Drv_MobileButtons", gasButton="UI/Controls/Gas", brakeButton="UI/Controls/Brake",
                    airButton="UI/Controls/Air", leftButton="UI/Controls/Button/Left",
                    rightButton="UI/Controls/Button/Right",
                    steeringWheel="UI/Controls/SteeeringWheel/Steering Wheel", handbrakeButton="UI/Controls/Handbrake",
                    ccButton="UI/Controls/CC", gearButton="UI/Controls/Gear", hornButton="UI/Controls/Button/Horn"),
             # Driven from the keyboard or a pad, the on-screen controls fade out of the way.
             e.comp("CanvasGroup"), e.comp("TouchControlsFade")]
    # The pedals' first child is the graphic the tilt layout mirrors when it moves them to the
    # left: a grip strip on the side toward the screen's edge. The label comes after it and
    # always reads the right way round.
    def grip(size):
        return u.node("Icon", size=size, children=[
            u.image("Grip", BR, (-16, size[1] / 2), (12, size[1] - 40), color=(0.08, 0.1, 0.12, 0.25),
                    sprite="Sprites/RoundRect")])
    return u.node("Controls", stretch=True, comps=comps, children=[
        buttons, tilt, wheel,
        u.hold("Gas", BR, (-120, 220), (170, 300), "GAS", color=(0.75, 1, 0.7, 0.8)),
        u.hold("Brake", BR, (-310, 190), (170, 230), "BRAKE", color=(1, 0.75, 0.7, 0.8), children=[grip((170, 230))]),
        u.hold("Air", BR, (-310, 390), (150, 110), "RET", children=[grip((150, 110))]),
        u.hold("Handbrake", BR, (-120, 412), (150, 76), "P"),
        u.button("CC", "CC", BR, (-470, 400), (100, 100), children=[
            u.image("CC", size=(76, 76), sprite="Sprites/Ring", color=(1, 1, 1, 0.78))]),
        gear, manual,
        u.button("ConnectTrailer", "ConnectTrailer", BC, (0, 330), (300, 100), sprite="Sprites/RoundRect",
                 color=GREEN, active=False, label="COUPLE TRAILER", font=30),
    ])


def close_button(u, target, pos):
    """An "OK" button that hides the panel `target` (which carries an ActiveSwitch)."""
    call = u.e.call(target, "ActiveSwitch", "Hide")
    return u.image("OK", MC, pos, (200, 70), GREEN, "Sprites/RoundRect", raycast=True,
                   extra=[u.e.comp("Button", onClick=[call] if call else None)],
                   children=[u.text("Text", "OK", size=(200, 70), font=32, color=(0.08, 0.1, 0.12, 1))])


PAUSED = "UI/Paused"
WINDOW = PAUSED + "/Window"
TAB_ON = [0.18, 0.42, 0.12, 1]   # the selected tab's highlight (a sprite of this colour)
LABEL = (0.85, 0.89, 0.93, 1)
INK = (0.08, 0.1, 0.12, 1)
PAGE_POS, PAGE_SIZE = (0, -50), (1720, 640)

# The four pages, their tabs and their icons (normal and selected).
PAGES = [("Settings", "settings", "SETTINGS", "Ring"), ("Navigation", "nav", "NAVIGATION", "ArrowUp"),
         ("Controls", "controls", "CONTROLS", "Circle"), ("Garage", "garage", "GARAGE", "RoundRect")]


def setting_toggle(u, group_path, name, key, label, pos, size=(230, 70)):
    """A toggle of a group of the settings pages; its change calls SettingMenuButtons.OnClicked."""
    e = u.e
    path = group_path + "/" + name
    call = e.call(path, "SettingMenuButtons", "OnClicked")
    return u.image(name, TL, pos, size, IDLE, "Sprites/RoundRect", raycast=True, pivot=(0, 1), extra=[
        e.comp("Toggle", group=group_path, graphic=path + "/Check", isOn=False, onValueChanged=[call] if call else None),
        e.comp("SettingMenuButtons", Button=key),
    ], children=[
        u.image("Check", stretch=True, color=GREEN, sprite="Sprites/RoundRect"),
        u.text("Text", label, size=size, font=30, color=INK)])


def setting_group(u, page_path, name, title, options, pos, width=760):
    """A titled row of toggles of which one is on (options: (name, key, label))."""
    path = page_path + "/" + name
    toggles = [setting_toggle(u, path, n, key, label, (i * 245, -50)) for i, (n, key, label) in enumerate(options)]
    return u.node(name, TL, pos, (width, 130), pivot=(0, 1), comps=[u.e.comp("ToggleGroup")], children=[
        u.text("Label", title, TL, (width / 2, -20), (width, 40), font=30, color=LABEL, align=3)] + toggles)


def setting_slider(u, page_path, name, key, title, lo, hi, value, pos, width=760):
    """A titled slider; its changes call SettingMenuButtons.OnClicked."""
    e = u.e
    path = page_path + "/" + name + "/Slider"
    call = e.call(path, "SettingMenuButtons", "OnClicked")
    slider = u.image("Slider", TL, (0, -70), (width - 40, 26), (1, 1, 1, 0.35), "Sprites/RoundRect", raycast=True,
                     pivot=(0, 0.5), extra=[
                         e.comp("Slider", minValue=lo, maxValue=hi, value=value, fillRect=path + "/Fill",
                                handleRect=path + "/Handle", onValueChanged=[call] if call else None),
                         e.comp("SettingMenuButtons", Button=key),
                     ], children=[
                         u.image("Fill", stretch=True, color=GREEN, sprite="Sprites/RoundRect"),
                         u.image("Handle", size=(44, 30), color=(1, 1, 1, 1), sprite="Sprites/Circle")])
    return u.node(name, TL, pos, (width, 110), pivot=(0, 1), children=[
        u.text("Label", title, TL, (width / 2, -20), (width, 40), font=30, color=LABEL, align=3), slider])


def social_group(u, page_path, pos, width=760):
    """The maker's pages: each button opens its page, and its first visit here pays once
    (its label then reads "Received"); which page a button serves is its object's tag."""
    e = u.e
    path = page_path + "/Social"
    buttons = []
    for i, (tag, name, label, method, field) in enumerate([("fb", "Facebook", "FACEBOOK", "facebook", "fbtext"),
                                                           ("insta", "Instagram", "INSTAGRAM", "insta", "instatext"),
                                                           ("youtube", "Youtube", "YOUTUBE", "youtube", "youtubetext")]):
        here = path + "/" + name
        call = e.call(here, "Rate", method)
        b = u.image(name, TL, (i * 245, -50), (230, 70), IDLE, "Sprites/RoundRect", raycast=True, pivot=(0, 1), extra=[
            c for c in [e.comp("Button", onClick=[call] if call else None),
                        e.comp("Rate", **{field: here + "/Text"})] if c],
            children=[u.text("Text", label + " +5000", size=(230, 70), font=22, color=INK, bold=True)])
        b["tag"] = tag
        buttons.append(b)
    return u.node("Social", TL, pos, (width, 130), pivot=(0, 1), children=[
        u.text("Label", "Follow us (a reward on your first visit)", TL, (width / 2, -20), (width, 40), font=30,
               color=LABEL, align=3)] + buttons)


def settings_page(u):
    path = WINDOW + "/Settings"
    left, right = 40, 820
    return u.node("Settings", MC, PAGE_POS, PAGE_SIZE, active=False, comps=[u.e.comp("ActiveSwitch")], children=[
        setting_group(u, path, "Quality", "Graphics quality", [("Low", "QualityLow", "Low"),
                                                              ("Medium", "QualityMedium", "Medium"),
                                                              ("High", "QualityHigh", "High")], (left, -20)),
        setting_group(u, path, "Resolution", "Render resolution", [("100", "Res100", "Full"), ("75", "Res75", "2/3"),
                                                                   ("50", "Res50", "Half")], (left, -170)),
        setting_group(u, path, "Shadows", "Shadows", [("On", "ShadowOn", "On"), ("Off", "ShadowOff", "Off")],
                      (left, -320)),
        u.node("Clock", TL, (left, -470), (760, 130), pivot=(0, 1), children=[
            u.text("Label", "Time of day", TL, (380, -20), (760, 40), font=30, color=LABEL, align=3),
            u.image("Time", TL, (0, -50), (475, 70), IDLE, "Sprites/RoundRect", raycast=True, pivot=(0, 1), extra=[
                u.e.comp("Button", onClick=[c for c in [u.e.call(path + "/Clock/Time", "SettingMenuButtons",
                                                                 "OnClicked")] if c] or None),
                u.e.comp("SettingMenuButtons", Button="Time")],
                children=[u.text("Text", "One hour later", size=(475, 70), font=30, color=INK)])]),
        setting_group(u, path, "Grass", "Grass", [("On", "GrassOn", "On"), ("Off", "GrassOff", "Off")], (right, -20)),
        setting_group(u, path, "Bloom", "Bloom", [("On", "BloomOn", "On"), ("Off", "BloomOff", "Off")], (right, -170)),
        setting_group(u, path, "Color", "Colour grading", [("On", "ColorOn", "On"), ("Off", "ColorOff", "Off")],
                      (right, -320)),
        social_group(u, path, (right, -470)),
    ])


def controls_page(u):
    """The steering layout, gearbox, sensitivity and volume, and the desktop keys."""
    path = WINDOW + "/Controls"
    left, right = keys.columns()
    return u.node("Controls", MC, PAGE_POS, PAGE_SIZE, active=False, comps=[u.e.comp("ActiveSwitch")], children=[
        setting_group(u, path, "Controllers", "Steering", [("Button", "ControllerButton", "Buttons"),
                                                           ("Tilt", "ControllerTilt", "Tilt"),
                                                           ("Steering", "ControllerSteer", "Wheel")], (40, -20)),
        setting_group(u, path, "Gear", "Gearbox", [("Auto", "GearAutomatic", "Automatic"),
                                                   ("Manual", "GearManual", "Manual")], (820, -20)),
        setting_slider(u, path, "Sensitivity", "Sensitivity", "Steering sensitivity", -1, 1, 0, (40, -165)),
        setting_slider(u, path, "Sound", "Sound", "Volume", 0, 1, 1, (820, -165)),
        u.node("Keys", TL, (40, -290), (1640, 360), pivot=(0, 1), children=[
            u.text("Title", "Keyboard and controller", TL, (820, -20), (1640, 40), font=30, color=LABEL, align=3),
            u.text("Keys", left, TL, (390, -205), (780, 320), font=26, align=0),
            u.text("Keys2", right, TL, (1210, -205), (780, 320), font=26, align=0)]),
    ])


def navigation_page(u):
    """The player's card, and beside it the job board and the career page ("Company")."""
    e = u.e
    path = WINDOW + "/Navigation"
    card = u.image("Panel", TL, (40, -20), (480, 610), PANEL, "Sprites/RoundRect", pivot=(0, 1), children=[
        u.node("Header", TC, (0, -60), (460, 80), children=[u.text("Name", "Guest", size=(460, 80), font=40, bold=True)]),
        u.node("Profile", MC, (0, -40), (460, 460), children=[u.node("Panel", size=(460, 460), children=[
            u.node("Logo", MC, (0, 60), (260, 260), children=[
                u.image("Back", size=(260, 260), color=(1, 1, 1, 0.15), sprite="Sprites/Ring"),
                u.image("Ring", size=(260, 260), color=GREEN, sprite="Sprites/Ring", fill=(4, 2, 0.0)),
                u.node("Mask", size=(180, 180), children=[u.image("Logo", size=(180, 180), color=(0, 0, 0, 0))])]),
            u.text("Experience", "12", pos=(0, 75), size=(200, 90), font=72, bold=True),
            u.text("Caption", "LEVEL", pos=(0, 20), size=(200, 40), font=26, color=LABEL),
            u.text("Hint", "Deliver cargo to earn\nexperience and money.", pos=(0, -100), size=(440, 80), font=28,
                   color=LABEL)])])])

    def show_only(name):
        return [c for c in [e.call(path + "/" + name, "ActiveSwitch", "Show"),
                            e.call(path + "/" + ("Jobs" if name == "Company" else "Company"), "ActiveSwitch", "Hide")]
                if c]

    sub_tabs = u.node("Pages", TL, (560, -20), (1120, 80), pivot=(0, 1), children=[
        u.button("JobsTab", None, TL, (120, -40), (240, 70), sprite="Sprites/RoundRect", label="JOBS", font=28,
                 calls=show_only("Jobs")),
        u.button("CompanyTab", None, TL, (380, -40), (240, 70), sprite="Sprites/RoundRect", label="COMPANY", font=28,
                 calls=show_only("Company"))])
    jobs = u.node("Jobs", TL, (560, -120), (1120, 510), pivot=(0, 1), active=False,
                  comps=[e.comp("ActiveSwitch")], children=[
                      u.text("Text", "Drive into a city's yard to see the jobs it offers.", size=(1080, 120), font=32,
                             color=LABEL)])
    rows = [("TrucksVal", "Trucks owned"), ("TrailersVal", "Trailers owned"), ("JobsVal", "Jobs done"),
            ("MoneyEarnedVal", "Money earned"), ("MoneySpentVal", "Money spent"),
            ("DistanceDrivenVal", "Distance driven")]
    # Beside the card and left of the map (x 1200 on), which the job board puts on this page.
    company = u.image("Company", TL, (560, -120), (600, 510), PANEL, "Sprites/RoundRect", pivot=(0, 1),
                      extra=[e.comp("ActiveSwitch"), e.comp("CompanyStats")], children=[
        u.node("Content", stretch=True, children=[
            u.text("Name", "Guest", TL, (300, -45), (560, 60), font=38, bold=True),
            u.node("Labels", TL, (30, -100), (330, 330), pivot=(0, 1), children=[
                u.text("L" + v, label, TL, (165, -27 - 55 * i), (330, 54), font=30, color=LABEL, align=3)
                for i, (v, label) in enumerate(rows)]),
            u.node("Vals", TL, (360, -100), (210, 330), pivot=(0, 1), children=[
                u.text(v, "", TL, (105, -27 - 55 * i), (210, 54), font=30, bold=True, align=5)
                for i, (v, _) in enumerate(rows)]),
            u.text("Xp", "", BL, (180, 45), (330, 60), font=30, color=LABEL, align=3),
            u.text("Lvl", "", BR, (-110, 45), (200, 60), font=34, bold=True, color=(0.4, 1, 0.16, 1), align=5)])])
    return u.node("Navigation", MC, PAGE_POS, PAGE_SIZE, comps=[e.comp("ActiveSwitch")],
                  children=[card, sub_tabs, jobs, company])


def garage_page(u):
    return u.node("Garage", MC, PAGE_POS, PAGE_SIZE, active=False, comps=[u.e.comp("ActiveSwitch")], children=[
        u.node("Truck", TL, (40, -20), (1640, 200), pivot=(0, 1), children=[
            u.text("Label", "Your truck", TL, (820, -20), (1640, 40), font=30, color=LABEL, align=3),
            u.text("Name", "Renault", TL, (820, -90), (1640, 80), font=56, bold=True, align=3)]),
        u.text("Text", "Trucks, trailers, paint and upgrades are bought here.", TL, (860, -280), (1640, 60),
               font=30, color=LABEL, align=3),
    ])


def tab_bar(u):
    """MenuChange with the four tabs; a tab shows its page and hides the others."""
    e = u.e
    tabs = []
    for i, (name, _, label, icon) in enumerate(PAGES):
        calls = [e.call(WINDOW + "/Tabs", "MenuChange", "OnMenuChanged", name)]
        for other, _, _, _ in PAGES:
            calls.append(e.call(WINDOW + "/" + other, "ActiveSwitch", "Show" if other == name else "Hide"))
        tabs.append(u.image(name, TL, (30 + i * 425, -45), (405, 84), (1, 1, 1, 0), "Sprites/Menu/Tab", raycast=True,
                            pivot=(0, 0.5), extra=[e.comp("Button", onClick=[c for c in calls if c] or None)],
                            children=[u.image("Image", ML, (50, 0), (48, 48), (1, 1, 1, 1), "Sprites/" + icon),
                                      u.text("Text", label, pos=(30, 0), size=(300, 84), font=32, bold=True)]))
    sel = {key + "Selected": "Sprites/Menu/" + icon + "On" for _, key, _, icon in PAGES}
    refs = {key: WINDOW + "/Tabs/" + name for name, key, _, _ in PAGES}
    return u.node("Tabs", TC, (0, -170), (1740, 90), comps=[e.comp("MenuChange", **refs, **sel)], children=tabs)


def pause_panel(u):
    """The pause panel: the game stands still while it is shown. The tab bar switches its
    pages: settings, navigation (the player, the jobs and the career), controls (with the
    keys, so a player on the desktop finds them) and garage."""
    e = u.e
    header = u.node("Header", TC, (0, -65), (1740, 110), children=[
        u.text("Title", "PAUSED", ML, (170, 0), (340, 90), font=52, bold=True, align=3),
        u.text("Caption", "BALANCE", MR, (-560, 0), (300, 60), font=28, color=LABEL, align=5),
        obj("Balance", tag="cash", layer="UI", comps=[
            u.rect(MR, (-200, 0), (380, 90)),
            e.comp("Text", text="", fontSize=48, color=[0.4, 1, 0.16, 1], alignment=5, fontStyle=1)])])
    footer = u.node("Footer", BC, (0, 65), (1740, 110), comps=[e.comp("Banner")], children=[
        u.button("Continue", None, MC, (-190, 0), (340, 90), sprite="Sprites/RoundRect", color=GREEN,
                 label="Continue", font=34, calls=[e.call(PAUSED, "QuickPause", "Close")]),
        u.button("Menu", "Quit", MC, (190, 0), (340, 90), sprite="Sprites/RoundRect", label="Main menu", font=34)])
    # The pages sit straight under the window, between the tab bar and the footer.
    pages = [settings_page(u), navigation_page(u), controls_page(u), garage_page(u)]
    window = u.image("Window", MC, (0, 0), (1800, 1000), color=(0.09, 0.11, 0.14, 0.97), sprite="Sprites/RoundRect",
                     raycast=True,
                     children=[header, tab_bar(u)] + pages + [footer])
    panel = {key: WINDOW + "/" + name for name, key, _, _ in PAGES}
    return u.image("Paused", stretch=True, color=(0, 0, 0, 0.55), raycast=True, active=False,
                   extra=[e.comp("QuickPause"), e.comp("OnSettingsEnable", Headercash=WINDOW + "/Header", **panel)],
                   children=[window])


def pause_button(u):
    """The dashboard's pause button "UI/Pause"; it also carries the menu's music and fade."""
    e = u.e
    b = u.button("Pause", None, TL, (80, -80), (110, 110), label="II", font=40,
                 calls=[e.call(PAUSED, "QuickPause", "Open")])
    menu = e.comp("MenuEnable", song="Audio/MenuMusic", MenuNav=WINDOW + "/Tabs")
    if menu:
        b["components"].append(menu)
    return b


RESCUE = "UI/RescueMenu"


def rescue_menu(u, panel):
    """Road assistance: the offer, pay, an advertisement instead, or close; the dashboard's
    "TOW" button opens it."""
    e = u.e
    menu = panel("RescueMenu", "Call road assistance?", [
        u.button("Yes", None, MC, (-200, -170), (320, 100), sprite="Sprites/RoundRect", label="Pay",
                 calls=[e.call(RESCUE, "RescueTruck", "Rescue", False)]),
        u.button("Video", None, MC, (200, -170), (320, 100), sprite="Sprites/RoundRect", color=GREEN,
                 label="Watch Video", calls=[e.call(RESCUE, "RescueTruck", "Video")]),
        u.button("Close", None, TR, (-40, -40), (64, 64), label="X", font=30,
                 calls=[e.call(RESCUE, "RescueTruck", "HideUI")])])
    rescue = e.comp("RescueTruck")
    if rescue:
        menu["components"].append(rescue)
    return menu


def build_ui(e):
    u = UiBuilder(e)
    panel = lambda name, title, buttons: u.image(name, stretch=True, color=(0, 0, 0, 0.45), raycast=True, active=False,
                                                 children=[u.image("Bg" if name == "RepairGas" else "Window", MC,
                                                                   (0, 0), (900, 520), color=DARK,
                                                                   sprite="Sprites/RoundRect", raycast=True,
                                                                   children=[u.text("Text", title, pos=(0, 90),
                                                                                    size=(820, 280), font=32)] + buttons)])
    repair = panel("RepairGas", "", [
        u.button("Pay", None, MC, (-200, -170), (320, 100), sprite="Sprites/RoundRect", label="Pay"),
        u.button("Watch", None, MC, (200, -170), (320, 100), sprite="Sprites/RoundRect", color=GREEN,
                 label="Watch Video")])
    rescue = rescue_menu(u, panel)
    canvas = [e.comp("Canvas", referenceResolution=[1920, 1080], match=0.5), e.comp("RectTransform")]
    children = [
        u.image("OrBitArea", stretch=True, color=(0, 0, 0, 0), raycast=True, extra=[e.comp("Drv_UIController")]),
        dashboard(u),
        u.image("NavMask", TR, (-200, -320), (340, 280), color=(1, 1, 1, 1), sprite="Sprites/RoundRect",
                extra=[e.comp("Mask", showMaskGraphic=False)], children=[
                    obj("Masked", layer="UI", comps=[u.rect(MC, (0, 0), (340, 280)),
                                                     e.comp("RawImage", texture="Textures/MiniMap",
                                                            raycastTarget=False)])]),
        pause_button(u),
        u.node("OtherButtons", TL, (210, -80), (110, 110), children=[
            u.button("Toggle", "OtherButtons", MC, (0, 0), (110, 110), label="...", font=40),
            u.button("Wiper", "Wiper", MC, (130, 0), (110, 110), label="WIPE", font=22, active=False),
            u.button("Hazard", "HazardLights", MC, (260, 0), (110, 110), label="HAZ", font=24, active=False),
            u.button("StartEngine", "StartStop", MC, (390, 0), (110, 110), label="ENG", font=24, active=False),
            u.button("Quit", "Quit", MC, (0, -130), (110, 110), label="MENU", font=22)]),
        controls(u),
        u.button("StartEngine", "StartEngine", MC, (0, -120), (260, 260), color=(0.9, 0.2, 0.15, 0.9),
                 active=False, label="START", font=44),
        # The one-time notice comes up high on the screen, clear of the road and the truck.
        u.image("Warn", TC, (0, -250), (900, 170), color=DARK, sprite="Sprites/RoundRect", active=False, raycast=True,
                extra=[e.comp("ActiveSwitch")], children=[
                    u.text("Text", "Drive carefully: collisions damage your truck and its cargo.", pos=(0, 35),
                           size=(860, 80), font=30),
                    close_button(u, "UI/Warn", (0, -40))]),
        repair, rescue, pause_panel(u),
        u.text("debug", "", TL, (480, -200), (900, 80), font=24, color=(1, 1, 0.4, 1), active=False),
        u.image("Transition", stretch=True, color=(0, 0, 0, 1), raycast=False),
    ]
    return obj("UI", layer="UI", comps=canvas, children=children)


def tutorial(e):
    """The first-start greeting, a child of "UI": "Start/Page1/Shadow/Welcome" gets the
    player's name. It lets pointers through, so driving works while it is shown."""
    u = UiBuilder(e)
    page1 = u.node("Page1", TC, (0, -330), (900, 300), children=[
        u.image("Shadow", size=(900, 300), color=DARK, sprite="Sprites/RoundRect", children=[
            u.text("Welcome", "Welcome Driver", pos=(0, 105), size=(860, 70), font=44, bold=True),
            u.text("Body", "Press START, pick a job at your city's yard and deliver the trailer.\n"
                           "Drive with the pedals and the wheel, or W/S to drive and A/D to steer.",
                   pos=(0, 10), size=(860, 120), font=28),
            close_button(u, "Tutorial", (0, -100)),
        ])])
    return obj("Tutorial", layer="UI", comps=[u.rect(stretch=True), e.comp("ActiveSwitch")], children=[
        u.node("Start", stretch=True, children=[page1])])


def audio():
    """The pause panel's music."""
    return {"Audio/MenuMusic": {"asset": "AudioClip", "synth": "menutune", "tempo": 96}}


def sprites():
    """Round and rounded shapes for the interface, as textures; the pause panel's tab
    highlight and the selected forms of its tab icons."""
    menu = {
        "Sprites/Menu/Tab": {"asset": "Texture", "kind": "solid", "width": 8, "height": 8, "color": "#2E6B1F",
                             "wrap": "clamp"},
        "Sprites/Menu/RingOn": {"asset": "Texture", "kind": "ring", "width": 128, "height": 128, "color": "#66FF29",
                                "color2": "#66FF2900", "thickness": 0.22, "wrap": "clamp"},
        "Sprites/Menu/CircleOn": {"asset": "Texture", "kind": "circle", "width": 128, "height": 128,
                                  "color": "#66FF29", "color2": "#66FF2900", "wrap": "clamp"},
        "Sprites/Menu/ArrowUpOn": {"asset": "Texture", "kind": "arrow", "width": 64, "height": 64, "color": "#66FF29",
                                   "vertical": True, "wrap": "clamp", "filter": "bilinear"},
        "Sprites/Menu/RoundRectOn": {"asset": "Texture", "kind": "solid", "width": 8, "height": 8, "color": "#66FF29",
                                     "wrap": "clamp"},
    }
    return dict(menu, **{
        "Sprites/Circle": {"asset": "Texture", "kind": "circle", "width": 128, "height": 128, "color": "#FFFFFF",
                           "color2": "#FFFFFF00", "wrap": "clamp"},
        "Sprites/Ring": {"asset": "Texture", "kind": "ring", "width": 128, "height": 128, "color": "#FFFFFF",
                         "color2": "#FFFFFF00", "thickness": 0.22, "wrap": "clamp"},
        "Sprites/DialArc": {"asset": "Texture", "kind": "ring", "width": 256, "height": 256, "color": "#FFFFFF",
                            "color2": "#FFFFFF00", "thickness": 0.07, "wrap": "clamp"},
        "Sprites/RoundRect": {"asset": "Texture", "kind": "solid", "width": 8, "height": 8, "color": "#FFFFFF",
                              "wrap": "clamp"},
        "Sprites/ArrowLeft": {"asset": "Texture", "kind": "arrow", "width": 64, "height": 64, "color": "#FFFFFF",
                              "flip": True, "wrap": "clamp", "filter": "bilinear"},
        "Sprites/ArrowRight": {"asset": "Texture", "kind": "arrow", "width": 64, "height": 64, "color": "#FFFFFF",
                               "wrap": "clamp", "filter": "bilinear"},
        "Sprites/ArrowUp": {"asset": "Texture", "kind": "arrow", "width": 64, "height": 64, "color": "#FFFFFF",
                            "vertical": True, "wrap": "clamp", "filter": "bilinear"},
        "Textures/MiniMap": {"asset": "RenderTexture", "width": 360, "height": 300},
        # The mirror cameras of the cab draw into these, 20 times a second.
        "Textures/MirrorL": {"asset": "RenderTexture", "width": 320, "height": 208},
        "Textures/MirrorR": {"asset": "RenderTexture", "width": 320, "height": 208},
        # The world reflection the start-up captures once and the materials mirror.
        "Cubemap": {"asset": "RenderTexture", "dimension": "Cube", "width": 128},
    })
