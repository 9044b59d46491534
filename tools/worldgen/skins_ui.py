"""The two alternative skins and the showroom's small pieces.

- "Truck/Skins/1" and "Truck/Skins/2": the skin textures; the Renault's cab and body carry a
  `texture` component and the Daf's a `skindaf`, which put a skin into their main texture.
- The skins panel "UI/Paused/Window/Garage/Skins" (`skinevent`): rating the game unlocks the
  first skin, subscribing to the video channel the second; an APPLY button takes the place of
  each once it is unlocked. The garage list's SKINS button opens it.
- The templates "Menu/Showroom" (`truckpos`: the shown truck put on its stand) and
  "Menu/Modes" (`vehicleselect`, `reposition`, `rep2`: the mode menu's alternatives), for the
  welcome scene's showroom and mode menus.
"""
from build import obj
from ui import UiBuilder, TL, TR, MC, GREEN, IDLE, DARK
import garage_ui

PAGE = garage_ui.PAGE
PANEL = PAGE + "/Skins"
SKINS = {"Truck/Skins/1": ("STRIPES", {"kind": "stripes", "count": 6, "color": "#3FAF3A", "color2": "#23282E"}),
         "Truck/Skins/2": ("CHEQUERS", {"kind": "checker", "cells": 8, "color": "#C8221E", "color2": "#1F4FB4"})}
SKINNED = {"Renault": "texture", "Daf": "skindaf"}
PARTS = ("Chassis/Head", "Chassis/Body")
CHANNEL_URL = "https://longhaul.example/channel"
LABEL = (0.72, 0.77, 0.83, 1)


def textures():
    return {path: dict({"asset": "Texture", "width": 64, "height": 64}, **desc) for path, (_, desc) in SKINS.items()}


def _child(node, path):
    for name in path.split("/"):
        node = next(c for c in node.get("children", []) if c["name"] == name)
    return node


def dress(res, e):
    """The skinned parts of the trucks that wear skins."""
    for truck, kind in SKINNED.items():
        template = res["Truck/" + truck]
        for part in PARTS:
            comp = e.comp(kind, mainTexture="Truck/Skins/1", mainTexture2="Truck/Skins/2")
            if comp:
                _child(template, part).setdefault("components", []).append(comp)
    return res


def _skin(u, name, skin, x, unlock_name, unlock_label, unlock_method, apply_method):
    e = u.e
    title, _ = SKINS[skin]
    call = lambda m: e.call(PANEL, "skinevent", m)
    return u.node(name, MC, (x, -20), (380, 300), children=[
        obj("Picture", layer="UI", comps=[u.rect(MC, (0, 70), (300, 140)),
                                          e.comp("RawImage", texture=skin, raycastTarget=False)]),
        u.text("Name", title, pos=(0, -30), size=(380, 44), font=30, bold=True),
        garage_ui._button(u, unlock_name, unlock_label, (0, -100), (300, 80), [call(unlock_method)], font=26),
        garage_ui._button(u, "Apply", "APPLY", (0, -100), (300, 80), [call(apply_method)], font=26, active=False)])


def panel(u):
    e = u.e
    hide = e.call(PANEL, "ActiveSwitch", "Hide")
    comps = [c for c in [e.comp("ActiveSwitch"),
                         e.comp("skinevent", ratebutton=PANEL + "/Bg/First/Rate", subbutton=PANEL + "/Bg/Second/Subscribe",
                                renaulthulkapplybtn=PANEL + "/Bg/First/Apply",
                                renaultspiderapplybtn=PANEL + "/Bg/Second/Apply", channelUrl=CHANNEL_URL)] if c]
    return u.image("Skins", stretch=True, color=(0, 0, 0, 0.55), raycast=True, active=False, extra=comps, children=[
        u.image("Bg", MC, (0, 0), (900, 500), DARK, "Sprites/RoundRect", raycast=True, children=[
            u.text("Title", "TRUCK SKINS", pos=(0, 205), size=(600, 60), font=40, bold=True),
            u.text("Hint", "For the Renault and the Daf: rate the game for the first skin,\n"
                           "subscribe to our video channel for the second.",
                   pos=(0, 145), size=(840, 70), font=24, color=LABEL),
            _skin(u, "First", "Truck/Skins/1", -210, "Rate", "RATE THE GAME", "Rateus", "hulkapply"),
            _skin(u, "Second", "Truck/Skins/2", 210, "Subscribe", "SUBSCRIBE", "subscribe", "spiderapply"),
            garage_ui._button(u, "Close", "X", (-40, -40), (64, 64), [hide], color=IDLE, anchor=TR)])])


def open_button(u):
    """SKINS, in the truck list's title row."""
    e = u.e
    calls = [e.call(PANEL, "ActiveSwitch", "Show"), e.call(PANEL, "skinevent", "checkstatus")]
    return garage_ui._button(u, "Skins", "SKINS", (-120, -25), (200, 48), calls, color=IDLE, anchor=TR, font=24)


# ---- the welcome scene's showroom and mode menu, as templates it places

def showroom(e):
    """The shown truck goes on its stand, side-on, when the showroom is made."""
    comps = [c for c in [e.comp("truckpos", truck="Showroom/Truck", pos="Showroom/Stand", map="Showroom/Map")] if c]
    return obj("Showroom", comps=comps, children=[obj("Stand", pos=(0, 0, 6)), obj("Truck"), obj("Map")])


def modes(e):
    """The mode menu: the cargo game or the monster-truck game shown by the stored choice, and
    two alternative vehicles of which `reposition` shows the second and `rep2` the first."""
    u = UiBuilder(e)
    root = "Modes"
    buses = [c for c in [e.comp("reposition", bus1=root + "/Buses/Bus1", bus2=root + "/Buses/Bus2"),
                         e.comp("rep2", bus1=root + "/Buses/Bus1", bus2=root + "/Buses/Bus2")] if c]
    comps = [c for c in [e.comp("vehicleselect", cargame=root + "/Cargo", monstergame=root + "/Monster")] if c]
    back = e.call(root + "/Buses", "rep2", "change")
    return u.node(root, stretch=True, comps=comps, children=[
        u.text("Cargo", "CARGO", size=(400, 80), font=40, bold=True, active=False),
        u.text("Monster", "MONSTER TRUCK", size=(400, 80), font=40, bold=True, active=False),
        u.node("Buses", TL, (0, 0), (400, 200), pivot=(0, 1), comps=buses, children=[
            u.text("Bus1", "BUS 1", pos=(0, 40), size=(300, 60), font=32),
            u.text("Bus2", "BUS 2", pos=(0, 40), size=(300, 60), font=32, active=False),
            garage_ui._button(u, "Back", "BACK", (0, -50), (200, 60), [back], color=GREEN, font=24)])])


def resources(e):
    out = textures()
    out["Menu/Showroom"] = showroom(e)
    out["Menu/Modes"] = modes(e)
    return out
