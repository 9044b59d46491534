"""The welcome scene "cargowaymenu", the game's main menu: the player's truck filmed by
"Bg/RenderCam" into "Textures/WelcomeTruckRT" and shown in the middle, a road backdrop that
slides past (`MoveRoad`) with a traffic truck passing now and then, the distance
leaderboard, the menu buttons (`WelcomeButtons`), the quality notice, the rating prompt and
the loading screen. Laid out on a 1920 x 1080 canvas.
"""
from build import obj, box, sphere, cyl, plane
from ui import UiBuilder, TL, TR, BL, BR, MC, ML, MR, TC, BC, GREEN, IDLE, PANEL, DARK
from vehicles import mesh

SCENE = "cargowaymenu"
TRUCK_RT = "Textures/WelcomeTruckRT"
SPIN = "Animations/WheelSpin"
ROW_SELECTED = "Sprites/Welcome/RowSelected"
INK = (0.08, 0.1, 0.12, 1)
LABEL = (0.72, 0.77, 0.83, 1)
ROW = [0.13, 0.16, 0.2, 0.92]
ORANGE = [0.95, 0.66, 0.23, 1]
BG_POS = (0, 0, 6000)   # the truck's own little stage, far beyond the backdrop's view

# The backdrop: pieces that go round. Roads are 83 m long (three make the loop of 249 m the
# component restarts them over), tree rows 95 m (eight of them, 760 m), hills 600 m (four).
ROAD_LEN, ROADS = 83, 3
TREE_LEN, TREES = 95, 8
HILL_LEN, HILLS = 600, 4
ROAD_Y = -1.99   # the road's top at -1.94, where the passing trucks stand
TRAFFIC = ["Traffic/Truck0", "Traffic/Truck1", "Traffic/Truck2", "Traffic/TruckTrailer0"]


def resources():
    return {
        SPIN: {"asset": "AnimationController", "axis": [1, 0, 0], "degreesPerSecond": 540},
        TRUCK_RT: {"asset": "RenderTexture", "width": 640, "height": 240},
        ROW_SELECTED: {"asset": "Texture", "kind": "solid", "width": 8, "height": 8, "color": "#2E6B1F",
                       "wrap": "clamp"},
    }


def _road(e, i):
    lines = [mesh(e, "Line%d" % k, box(0.15, 0.02, ROAD_LEN / 4 - 4), "Materials/Line",
                  pos=(-2, 0.06, -ROAD_LEN / 2 + ROAD_LEN / 8 + k * ROAD_LEN / 4), shadows=False) for k in range(4)]
    return mesh(e, "Road%d" % i, box(12, 0.1, ROAD_LEN), "Materials/Road", pos=(0, ROAD_Y, ROAD_LEN * (1 - i)),
                shadows=False, children=lines)


def _tree(e, name, x, z, h):
    return obj(name, pos=(x, ROAD_Y, z), children=[
        mesh(e, "Trunk", cyl(0.25, h * 0.4, 8), "Materials/Trunk", pos=(0, h * 0.2, 0), shadows=False),
        mesh(e, "Crown", sphere(h * 0.28, 10, 6), "Materials/TreeCrown", pos=(0, h * 0.62, 0), shadows=False)])


def _tree_row(e, i):
    trees = []
    for k in range(5):
        z = -TREE_LEN / 2 + 9 + k * 19
        trees.append(_tree(e, "L%d" % k, -14 - (k % 2) * 5, z, 7 + (k * 3 % 4)))
        trees.append(_tree(e, "R%d" % k, 13 + ((k + 1) % 2) * 6, z + 7, 6 + (k * 5 % 4)))
    return obj("Trees%d" % i, pos=(0, 0, 380 - TREE_LEN * i), children=trees)


def _hills(e, i):
    hills = [mesh(e, "Left", sphere(1, 16, 10), "Materials/Hill", pos=(-260, ROAD_Y - 20, 0), scale=(220, 90, 300),
                  shadows=False),
             mesh(e, "Right", sphere(1, 16, 10), "Materials/Hill", pos=(300, ROAD_Y - 30, 150), scale=(260, 120, 260),
                  shadows=False)]
    return obj("Hills%d" % i, pos=(0, 0, 600 - HILL_LEN * i), children=hills)


def backdrop(e):
    """"Stage": the main camera and the moving scenery it looks along."""
    roads = [_road(e, i) for i in range(ROADS)]
    trees = [_tree_row(e, i) for i in range(TREES)]
    hills = [_hills(e, i) for i in range(HILLS)]
    ground = mesh(e, "Ground", plane(3000, 3000, 1, 120), "Materials/Grass", pos=(0, ROAD_Y - 0.06, 300), shadows=False)
    cam = obj("Main Camera", tag="MainCamera", pos=(3.5, 4.2, -70), rot=(10, -6, 0), comps=[c for c in [
        e.comp("Camera", fieldOfView=55, near=0.3, far=1400, clearFlags="SolidColor",
               backgroundColor=[0.56, 0.7, 0.85, 1]),
        e.comp("AudioListener")] if c])
    sun = obj("Sun", rot=(42, -35, 0), comps=[e.comp("Light", lightType="Directional", color=[1, 0.96, 0.88, 1],
                                                      intensity=1.1)])
    settings = e.comp("SceneRenderSettings", fog=True, fogMode="Linear", fogColor="#B8C8D6", fogStart=120,
                      fogEnd=900, ambientLight=[0.5, 0.53, 0.58], skyboxColor="#8FB4D8", sun="Stage/Sun")
    path = lambda group, n: ["Stage/%s/%s%d" % (group, n, i) for i in range(
        {"Roads": ROADS, "Trees": TREES, "Hills": HILLS}[group])]
    move = e.comp("MoveRoad", roadSpeed=9, mountainSpeed=1.5, treeSpeed=9, roads=path("Roads", "Road"),
                  mountains=path("Hills", "Hills"), trees=path("Trees", "Trees"), traffic=TRAFFIC)
    return obj("Stage", comps=[c for c in [settings, move] if c], children=[
        cam, sun, ground, obj("Roads", children=roads), obj("Trees", children=trees), obj("Hills", children=hills),
        obj("Traffic")])


def truck_stage(e):
    """"Bg": the shown truck's parent (the controller puts the copy here) and the camera that
    films it, carrying the controller."""
    cam = obj("RenderCam", pos=(6.5, 2.6, 9.6), rot=(6, 219, 0), comps=[c for c in [
        e.comp("Camera", fieldOfView=32, near=0.3, far=60, clearFlags="SolidColor",
               backgroundColor=[0.16, 0.19, 0.24, 1], targetTexture=TRUCK_RT),
        e.comp("WelcomeInit", spin=SPIN, rt=TRUCK_RT, user="UI/LeaderBoard/Users/User", selected=ROW_SELECTED)] if c])
    floor = mesh(e, "Floor", cyl(5, 0.1, 40), "Materials/Vehicle/Black", pos=(0, -0.05, 0), shadows=False)
    light = obj("Light", rot=(35, 210, 0), comps=[e.comp("Light", lightType="Directional", intensity=0.6)])
    return obj("Bg", pos=BG_POS, children=[cam, floor, light])


def _click(e, button):
    return [c for c in [e.call("UI/" + button, "WelcomeButtons", "OnClick")] if c]


def _menu_button(u, path, name, label, anchor, pos, size, color=GREEN, font=34):
    e = u.e
    return u.image(name, anchor, pos, size, color, "Sprites/RoundRect", raycast=True, extra=[c for c in [
        e.comp("WelcomeButtons", Button=name), e.comp("Button", onClick=_click(e, path) or None)] if c],
        children=[u.text("Text", label, size=size, font=font, color=INK, bold=True)])


def _leaderboard(u):
    e = u.e
    row = u.image("User", TC, (0, -35), (450, 70), ROW, "Sprites/RoundRect", active=False, children=[
        u.node("Rank", ML, (40, 0), (56, 56), comps=[], children=[
            u.image("Bg", stretch=True, color=(1, 1, 1, 0.15), sprite="Sprites/Circle"),
            u.text("Text", "1", size=(56, 56), font=24, bold=True)]),
        obj("Img", layer="UI", comps=[u.rect(ML, (100, 0), (44, 44)),
                                      e.comp("RawImage", color=[1, 1, 1, 0.0], raycastTarget=False)]),
        u.text("UserName", "", ML, (270, 14), (300, 34), font=24, align=3),
        u.text("Distance", "", ML, (270, -16), (300, 30), font=20, color=LABEL, align=3)])
    me_call = e.call("Bg/RenderCam", "WelcomeInit", "ChangeLeaderBoard", True)
    toggle = lambda name, label, x, on: u.image(name, TL, (x, -30), (200, 50), PANEL, "Sprites/RoundRect", raycast=True,
                                                 extra=[e.comp("Toggle", isOn=on, graphic="UI/LeaderBoard/Show/%s/On" % name,
                                                               group="UI/LeaderBoard/Show",
                                                               onValueChanged=[me_call] if me_call and name == "Me" else None)],
                                                 children=[u.image("On", stretch=True, color=GREEN, sprite="Sprites/RoundRect"),
                                                           u.text("Text", label, size=(200, 50), font=24, bold=True)])
    show = u.node("Show", TC, (0, -70), (450, 60), comps=[e.comp("ToggleGroup", allowSwitchOff=False)], children=[
        toggle("Me", "AROUND ME", 100, True), toggle("Top", "TOP OF WEEK", 350, False)])
    return u.image("LeaderBoard", MR, (-60, -40), (500, 780), [0.1, 0.12, 0.15, 0.95], "Sprites/RoundRect", pivot=(1, 0.5), raycast=True,
                   children=[
                       u.text("Title", "DISTANCE DRIVEN", TC, (0, -30), (460, 40), font=30, bold=True),
                       show,
                       u.node("Users", TC, (0, -120), (450, 630), pivot=(0.5, 1), children=[row]),
                       u.text("Loading", "Loading...", MC, (0, 0), (420, 60), font=28, color=LABEL),
                       u.text("Error", "The leaderboard could not be loaded.", MC, (0, 0), (440, 90), font=26,
                              color=LABEL, active=False),
                       u.text("Empty", "No distance driven yet.\nDrive to get on the board.", MC, (0, 0), (440, 90),
                              font=26, color=LABEL, active=False)])


def _quality(u):
    e = u.e
    level = lambda name, x: u.image(name, MC, (x, -10), (180, 70), PANEL, "Sprites/RoundRect", children=[
        u.image("Green", stretch=True, color=GREEN, sprite="Sprites/RoundRect", active=False),
        u.text("Text", name.upper(), size=(180, 70), font=26, bold=True)])
    return u.image("Quality", stretch=True, color=(0, 0, 0, 0.5), raycast=True, active=False,
                   extra=[e.comp("ActiveSwitch")], children=[
                       u.image("Bg", MC, (0, 0), (760, 360), DARK, "Sprites/RoundRect", raycast=True, children=[
                           u.text("Text", "", TC, (0, -60), (700, 60), font=30),
                           level("Low", -200), level("Medium", 0), level("High", 200),
                           _close(u, "UI/Quality", "OK", (0, -120))])])


def _close(u, target, label, pos, size=(230, 80)):
    e = u.e
    call = e.call(target, "ActiveSwitch", "Hide")
    return u.image("Close", MC, pos, size, GREEN, "Sprites/RoundRect", raycast=True,
                   extra=[e.comp("Button", onClick=[call] if call else None)],
                   children=[u.text("Text", label, size=size, font=28, color=INK, bold=True)])


def _vote(u):
    e = u.e
    return u.image("Vote", stretch=True, color=(0, 0, 0, 0.5), raycast=True, active=False,
                   extra=[e.comp("ActiveSwitch")], children=[
                       u.image("Bg", MC, (0, 0), (820, 380), DARK, "Sprites/RoundRect", raycast=True, children=[
                           u.text("Text", "Enjoying the road? Rate the game!", TC, (0, -90), (740, 60), font=34),
                           _menu_button(u, "Vote/Bg/Vote", "Vote", "RATE NOW", MC, (-250, -100), (230, 80), font=28),
                           _menu_button(u, "Vote/Bg/NeverVote", "NeverVote", "NEVER", MC, (0, -100), (230, 80),
                                        color=IDLE, font=28),
                           _close(u, "UI/Vote", "LATER", (250, -100))])])


def _message(u):
    return u.image("Message", stretch=True, color=(0, 0, 0, 0.5), raycast=True, active=False,
                   extra=[u.e.comp("ActiveSwitch")], children=[
                       u.image("Bg", MC, (0, 0), (700, 260), DARK, "Sprites/RoundRect", raycast=True, children=[
                           u.text("Text", "", TC, (0, -70), (640, 80), font=30),
                           _close(u, "UI/Message", "OK", (0, -70))])])


def _load_screen(u):
    e = u.e
    path = "UI/LoadScreen/Panel/Slider"
    slider = u.image("Slider", MC, (0, 0), (1200, 44), (1, 1, 1, 0.25), "Sprites/RoundRect", extra=[
        e.comp("Slider", interactable=False, minValue=0, maxValue=1, value=0, fillRect=path + "/Fill Area/Fill")],
        children=[u.node("Fill Area", stretch=True, children=[
            u.image("Fill", stretch=True, color=ORANGE, sprite="Sprites/RoundRect", children=[
                u.text("Text", "% 0", MR, (-60, 0), (120, 40), font=26, color=INK, bold=True)])])])
    return u.image("LoadScreen", stretch=True, color=(0.07, 0.09, 0.12, 1), raycast=True, active=False, children=[
        u.text("Title", "LONGHAUL", MC, (0, 220), (1000, 120), font=96, bold=True, color=ORANGE),
        u.node("Panel", MC, (0, -60), (1300, 200), children=[
            u.text("Label", "Loading the road...", MC, (0, 70), (1000, 50), font=30, color=LABEL), slider])])


def _lobby(u):
    """The multiplayer panel: sign in, a quick game on the local network, the waiting room.
    The lobby itself ("UI/Lobby/Session", InitMultiplayer) stays polled while the panel is
    closed only as long as the panel's object is active; closing it leaves the room."""
    e = u.e
    lobby = "UI/Lobby/Session"

    def step(name, label, method, x):
        call = e.call(lobby, "InitMultiplayer", method)
        return u.image(name, MC, (x, 110), (300, 90), GREEN, "Sprites/RoundRect", raycast=True,
                       extra=[e.comp("Button", onClick=[call] if call else None)],
                       children=[u.text("Text", label, size=(300, 90), font=28, color=INK, bold=True)])

    def line(name, y, size, font):
        return u.text(name, "", MC, (0, y), size, font=font)

    room = u.image("WaitingRoom", MC, (0, -90), (1000, 300), ROW, "Sprites/RoundRect", active=False, extra=[
        e.comp("WaitingRoom", participants="UI/Lobby/Bg/WaitingRoom/Participants",
               progress="UI/Lobby/Bg/WaitingRoom/Progress", status="UI/Lobby/Bg/WaitingRoom/Status")], children=[
        line("Status", 110, (940, 50), 30), line("Progress", 60, (940, 40), 26),
        line("Participants", -50, (940, 180), 26)])
    return u.image("Lobby", stretch=True, color=(0, 0, 0, 0.55), raycast=True, active=False,
                   extra=[e.comp("ActiveSwitch")], children=[
                       u.node("Session", MC, (0, 0), (10, 10), comps=[
                           e.comp("InitMultiplayer", waitingRoom="UI/Lobby/Bg/WaitingRoom")]),
                       u.image("Bg", MC, (0, 0), (1100, 660), DARK, "Sprites/RoundRect", raycast=True, children=[
                           u.text("Title", "MULTIPLAYER", TC, (0, -50), (900, 70), font=44, bold=True, color=ORANGE),
                           u.text("Hint", "Players on this network meet in a room of 2 to 6.", TC, (0, -110),
                                  (1000, 50), font=26, color=LABEL),
                           step("Giris", "SIGN IN", "Giris", -340), step("CreateRoom", "QUICK GAME", "CreateRoom", 0),
                           step("ListRoom", "WAITING ROOM", "ListRoom", 340),
                           room, _close(u, "UI/Lobby", "CLOSE", (0, -280))])])


def menu_ui(e):
    u = UiBuilder(e)
    header = u.image("Header", TL, (40, -30), (620, 110), DARK, "Sprites/RoundRect", pivot=(0, 1), children=[
        u.node("Profile", ML, (70, 0), (90, 90), children=[
            u.node("Image", stretch=True, children=[
                u.image("Mask", stretch=True, color=(1, 1, 1, 0.2), sprite="Sprites/Circle",
                        extra=[e.comp("Mask", showMaskGraphic=True)], children=[
                            obj("Img", layer="UI", comps=[u.rect(stretch=True),
                                                          e.comp("RawImage", color=[1, 1, 1, 0], raycastTarget=False)])])])]),
        u.text("Title", "LONGHAUL", ML, (330, 0), (420, 90), font=64, bold=True, color=ORANGE)])
    truck = u.image("Truck", MC, (-300, 150), (1000, 385), DARK, "Sprites/RoundRect", children=[
        obj("Picture", layer="UI", comps=[u.rect(MC, (0, 0), (980, 367)),
                                          e.comp("RawImage", texture=TRUCK_RT, raycastTarget=False)])])
    links = u.node("Links", TL, (700, -30), (10, 10), pivot=(0, 1), children=[
        _menu_button(u, "Links/Youtube", "Youtube", "VIDEOS", TL, (110, -55), (210, 80), color=IDLE, font=28),
        _menu_button(u, "Links/Facebook", "Facebook", "STORE", TL, (340, -55), (210, 80), color=IDLE, font=28),
        _menu_button(u, "Links/Achievements", "Achievements", "AWARDS", TL, (570, -55), (210, 80), color=IDLE,
                     font=28)])
    children = [
        header, truck,
        _menu_button(u, "Play", "Play", "PLAY", BC, (-390, 150), (420, 130), font=54),
        _menu_button(u, "Play2", "Play2", "PARKING", BC, (-20, 150), (260, 100), color=IDLE, font=34),
        # The lobby's entry: it opens the multiplayer panel.
        u.image("Multiplayer", BC, (270, 150), (300, 100), IDLE, "Sprites/RoundRect", raycast=True, extra=[
            c for c in [e.comp("Button", onClick=[c for c in [e.call("UI/Lobby", "ActiveSwitch", "Show")] if c] or None)]
            if c], children=[u.text("Text", "MULTIPLAYER", size=(300, 100), font=30, color=INK, bold=True)]),
        links, _leaderboard(u), _lobby(u), _quality(u), _vote(u), _message(u), _load_screen(u),
        # The lobby's status line (sign-in, the room asked for, its percentage, "connected").
        u.text("debug", "", TC, (0, -160), (900, 50), font=30, color=LABEL, active=False),
    ]
    canvas = [e.comp("Canvas", referenceResolution=[1920, 1080], match=0.5), e.comp("RectTransform")]
    return obj("UI", layer="UI", comps=canvas, children=children)


def menu_scene(e):
    # Two minutes without input on the menu and the game plays itself.
    attract = [c for c in [e.comp("AttractTimer", idleSeconds=120)] if c]
    return {"objects": [backdrop(e), truck_stage(e), menu_ui(e),
                        obj("EventSystem", comps=[e.comp("EventSystem")] + attract)]}
