"""Component types and their content field names, in one place.

Every component the generator writes goes through `Emitter.comp(type, **values)`. The
keyword names are this generator's own; FIELDS maps each to the field name the loader
expects, so a field renamed in C++ is one edit here. A keyword that the table does not
list is a bug in the generator and stops it at once.

Types the running build does not register yet are left out (and counted), so the content
always loads; `python3 worldgen.py --probe BINARY` asks the build which types exist.
"""

# type -> {keyword: content field}
FIELDS = {
    # ---- UI
    "RectTransform": dict(anchorMin="anchorMin", anchorMax="anchorMax", pivot="pivot",
                          pos="anchoredPosition", size="sizeDelta"),
    "Canvas": dict(referenceResolution="referenceResolution", match="matchWidthOrHeight",
                   sortingOrder="sortingOrder", scaleWithScreenSize="scaleWithScreenSize"),
    "Image": dict(color="color", raycastTarget="raycastTarget", sprite="sprite", imageType="imageType",
                  fillMethod="fillMethod", fillOrigin="fillOrigin", fillAmount="fillAmount",
                  fillClockwise="fillClockwise", preserveAspect="preserveAspect"),
    "RawImage": dict(color="color", raycastTarget="raycastTarget", texture="texture", uvRect="uvRect"),
    "Text": dict(color="color", raycastTarget="raycastTarget", text="text", fontSize="fontSize",
                 alignment="alignment", fontStyle="fontStyle", richText="richText", bestFit="bestFit",
                 bestFitMinSize="bestFitMinSize", lineSpacing="lineSpacing"),
    "Button": dict(interactable="interactable", targetGraphic="targetGraphic", onClick="onClick",
                   normalColor="normalColor", pressedColor="pressedColor"),
    "Toggle": dict(interactable="interactable", isOn="isOn", graphic="graphic", group="group",
                   onValueChanged="onValueChanged"),
    "ToggleGroup": dict(allowSwitchOff="allowSwitchOff"),
    "Slider": dict(interactable="interactable", minValue="minValue", maxValue="maxValue", value="value",
                   fillRect="fillRect", handleRect="handleRect", wholeNumbers="wholeNumbers",
                   onValueChanged="onValueChanged"),
    "Mask": dict(showMaskGraphic="showMaskGraphic"),
    "CanvasGroup": dict(alpha="alpha", interactable="interactable", blocksRaycasts="blocksRaycasts"),
    "EventSystem": dict(),
    "ActiveSwitch": dict(),
    "QuickPause": dict(),
    "OnSettingsEnable": dict(settings="settings", nav="nav", controls="controls", garage="garage",
                             Headercash="Headercash"),
    "MenuEnable": dict(song="song", MenuNav="MenuNav"),
    "MenuChange": dict(settings="settings", nav="nav", controls="controls", garage="garage",
                       settingsSelected="settingsSelected", navSelected="navSelected",
                       controlsSelected="controlsSelected", garageSelected="garageSelected"),
    "SettingMenuButtons": dict(Button="Button"),
    "CompanyStats": dict(),
    "AdsControl": dict(bannerAdUnitId="bannerAdUnitId"),
    "Banner": dict(),
    "DriveKeys": dict(),
    "WelcomeInit": dict(spin="spin", rt="rt", truck="truck", user="user", selected="selected",
                        lastLeaderBoard="lastLeaderBoard"),
    "WelcomeButtons": dict(Button="Button"),
    "InitMultiplayer": dict(waitingRoom="waitingRoom"),
    "AttractTimer": dict(idleSeconds="idleSeconds"),
    "WaitingRoom": dict(participants="participants", progress="progress", status="status"),
    "MoveRoad": dict(roadSpeed="roadSpeed", mountainSpeed="mountainSpeed", treeSpeed="treeSpeed", roads="roads",
                     mountains="mountains", trees="trees", traffic="traffic"),
    "Rate": dict(fbtext="fbtext", instatext="instatext", youtubetext="youtubetext"),
    "socialhandle": dict(Monsterlvl="Monsterlvl", ratenow="ratenow", amount="amount", cargodelivery="cargodelivery",
                         busparking="busparking", russianparking="russianparking", monsterparking="monsterparking",
                         monsterlevelinfo="monsterlevelinfo", mainmenu="mainmenu", sampleURL="sampleURL"),
    "Animator": dict(controller="controller", speed="speed"),
    # ---- render
    "Camera": dict(fieldOfView="fieldOfView", near="nearClipPlane", far="farClipPlane",
                   clearFlags="clearFlags", backgroundColor="backgroundColor", cullingMask="cullingMask",
                   depth="depth", targetTexture="targetTexture", rect="rect", orthographic="orthographic",
                   orthographicSize="orthographicSize"),
    "Light": dict(lightType="lightType", color="color", intensity="intensity", range="range",
                  spotAngle="spotAngle", shadows="shadows", shadowStrength="shadowStrength"),
    "Projector": dict(near="nearClipPlane", far="farClipPlane", fieldOfView="fieldOfView",
                      aspectRatio="aspectRatio", material="material", ignoreLayers="ignoreLayers"),
    "MeshFilter": dict(mesh="mesh"),
    "GrassField": dict(strips="strips", across="across", spacing="spacing", height="height"),
    "MeshRenderer": dict(material="material", materials="materials", castShadows="castShadows",
                         receiveShadows="receiveShadows"),
    "SceneRenderSettings": dict(fog="fog", fogColor="fogColor", fogMode="fogMode", fogStart="fogStartDistance",
                                fogEnd="fogEndDistance", ambientLight="ambientLight",
                                ambientIntensity="ambientIntensity", reflectionIntensity="reflectionIntensity",
                                skyboxColor="skyboxColor", sun="sun", customReflection="customReflection"),
    # ---- audio
    "AudioSource": dict(clip="clip", volume="volume", pitch="pitch", loop="loop", mute="mute",
                        playOnAwake="playOnAwake", spatialBlend="spatialBlend", minDistance="minDistance",
                        maxDistance="maxDistance"),
    "AudioListener": dict(),
    # ---- physics
    "Rigidbody": dict(mass="mass", drag="drag", angularDrag="angularDrag", useGravity="useGravity",
                      isKinematic="isKinematic", centerOfMass="centerOfMass"),
    "BoxCollider": dict(center="center", size="size", isTrigger="isTrigger"),
    "SphereCollider": dict(center="center", radius="radius", isTrigger="isTrigger"),
    "CapsuleCollider": dict(center="center", radius="radius", height="height", direction="direction",
                            isTrigger="isTrigger"),
    "MeshCollider": dict(mesh="mesh", isTrigger="isTrigger", vertices="vertices", triangles="triangles"),
    "ConfigurableJoint": dict(connectedBody="connectedBody", anchor="anchor", connectedAnchor="connectedAnchor",
                              xMotion="xMotion", yMotion="yMotion", zMotion="zMotion",
                              angularXMotion="angularXMotion", angularYMotion="angularYMotion",
                              angularZMotion="angularZMotion", lowAngularXLimit="lowAngularXLimit",
                              highAngularXLimit="highAngularXLimit", angularYLimit="angularYLimit",
                              angularZLimit="angularZLimit", angularXDrive="angularXDrive",
                              angularYZDrive="angularYZDrive", autoConfigureConnectedAnchor="autoConfigureConnectedAnchor"),
    # ---- vehicle
    "WheelCollider": dict(mass="mass", radius="radius", suspensionDistance="suspensionDistance",
                          spring="suspensionSpring", damper="suspensionDamper", targetPosition="targetPosition",
                          forwardStiffness="forwardStiffness", sidewaysStiffness="sidewaysStiffness",
                          rollingResistance="rollingResistance"),
    "Drv_CarControllerV3": dict(
        maxspeed="maxspeed", engineTorque="engineTorque", maxEngineRPM="maxEngineRPM", minEngineRPM="minEngineRPM",
        totalGears="totalGears", gearRatios="gearRatios", firstGearRatio="firstGearRatio",
        topGearRatio="topGearRatio", finalRatio="finalRatio", gearShiftingDelay="gearShiftingDelay",
        brakeTorque="brakeTorque", handbrakeTorque="handbrakeTorque", steerAngle="steerAngle",
        highspeedsteerAngle="highspeedsteerAngle", automaticGear="automaticGear", airDragArea="airDragArea",
        fuelConsumptionSpeed="fuelConsumptionSpeed",
        fuelConsumptionAtCostantSpeed="fuelConsumptionAtCostantSpeed",
        secondsToCover100Km="secondsToCover100Km", COM="COM", frontWheels="frontWheelColliders",
        rearWheels="rearWheelColliders", frontWheelModels="frontWheelModels", rearWheelModels="rearWheelModels",
        engineStartClip="engineStartClip", engineStopClip="engineStopClip", engineClips="engineClips",
        runEngineAtAwake="runEngineAtAwake", frontWheelDrive="frontWheelDrive", rearWheelDrive="rearWheelDrive",
        maxReverseSpeed="maxReverseSpeed", engineBraking="engineBraking"),
    "Drv_TruckTrailer": dict(COM="COM", MinDistance="MinDistance", wheelColliders="wheelColliders",
                             wheelModels="wheelModels", brakeTorque="brakeTorque", airDragArea="airDragArea"),
    "Drv_Chassis": dict(),
    "Drv_Settings": dict(controllerType="controllerType", units="units", uiType="uiType",
                         fixedTimeStep="fixedTimeStep", gearShiftingClips="gearShiftingClips",
                         crashClips="crashClips"),
    "Drv_UIController": dict(),
    "VehicleCameraController": dict(mode="mode", target="target", targetOffset="targetOffset"),
    "VehicleChaseCamera": dict(distance="distance", height="height", lookHeight="lookHeight",
                               rotationDamping="rotationDamping", slot="slot"),
    "CameraMouseOrbit": dict(distance="distance", minDistance="minDistance", maxDistance="maxDistance",
                             orbitArea="orbitArea"),
    "CameraAttachTo": dict(orbitArea="orbitArea"),
    "CameraLookAt": dict(damping="damping"),
    # ---- sky, rain, traffic, spline
    "Sky": dict(dayLengthMinutes="dayLengthMinutes", progressTime="progressTime", latitude="latitude",
                dayOfYear="dayOfYear", solarNoon="solarNoon", northYaw="northYaw", sunIntensity="sunIntensity",
                moonIntensity="moonIntensity", atmosphere="atmosphere", clouds="clouds", colorRange="colorRange",
                light="light", driveRenderSettings="driveRenderSettings"),
    "NightLamps": dict(glowing="glowing", pools="pools", lightName="lightName", lightIntensity="lightIntensity",
                       beams="beams"),
    "Rain": dict(RainIntensity="RainIntensity", sound="sound"),
    "TrafficSpawner": dict(),
    "TrafficLane": dict(id="id", points="points", next="next", left="left", right="right", speedLimit="speedLimit",
                        junction="junction", turn="turn"),
    "TrafficCar": dict(IsTruck="IsTruck", hasTrailer="hasTrailer", trailer="trailer", length="length",
                       width="width"),
    "Spline": dict(closed="closed", resolution="resolution"),
    "SplineFollower": dict(spline="spline", percent="percent", speed="speed", wrapMode="wrapMode",
                           orientation="orientation"),
    "LookAtTarget": dict(target="target"),
    "FollowTarget": dict(target="target", offset="offset"),
    # ---- game
    "Init": dict(setMobileButtons="setMobileButtons", RememberPosition="RememberPosition", isInside="isInside",
                 isInterior="isInterior", startAnimate="startAnimate"),
    "LoadMap": dict(),
    "SetCity": dict(jobs="jobs"),
    "TunnelEnterExit": dict(),
    "TruckDamage": dict(),
    "ConnectCollider": dict(),
    "DeliverArea": dict(),
    "ParkSpot": dict(),
    "JobFunctions": dict(),
    "OpenJobList": dict(),
    "RepairAndGas": dict(Type="Type", price="price"),
    "NavigationPath": dict(NavigateTo="NavigateTo", IsArrowsStraight="IsArrowsStraight"),
    "DashboardButtons": dict(Headlights="Headlights", leftIndicator="leftIndicator",
                             rightIndicator="rightIndicator", leftIndicatorButton="leftIndicatorButton",
                             rightIndicatorButton="rightIndicatorButton", hazardButton="hazardButton",
                             wiperButton="wiperButton"),
    "Drv_DashboardInputs": dict(RPMNeedle="RPMNeedle", KMHLabel="KMHLabel", KMHLabelInside="KMHLabelInside",
                                SpeedType="SpeedType", GearLabel="GearLabel", GearLabelInside="GearLabelInside",
                                Hour="Hour", FuelGuage="FuelGuage", rpmNeedleZero="rpmNeedleZero",
                                rpmNeedleDegrees="rpmNeedleDegrees"),
    "Drv_MobileButtons": dict(gasButton="gasButton", brakeButton="brakeButton", airButton="airButton",
                              leftButton="leftButton", rightButton="rightButton", steeringWheel="steeringWheel",
                              handbrakeButton="handbrakeButton", ccButton="ccButton", gearButton="gearButton",
                              hornButton="hornButton"),
    "SteeringWheel": dict(UI_Element="UI_Element", maximumSteeringAngle="maximumSteeringAngle",
                          wheelReleasedSpeed="wheelReleasedSpeed"),
    "WeatherTs": dict(RoadMaterials="RoadMaterials", rainMinuteMin="rainMinuteMin", rainMinuteMax="rainMinuteMax",
                      durationMin="durationMin", durationMax="durationMax"),
    "Ligtning": dict(strikeSound="strikeSound"),
    "LightFlicker": dict(flickerSpeed="flickerSpeed", flickerInterval="flickerInterval", flickerRange="flickerRange"),
    "WiperAnim": dict(strokeSeconds="strokeSeconds", sweepAngle="sweepAngle"),
    "WindscreenDrops": dict(pixelsPerMetre="pixelsPerMetre", bladeLength="bladeLength"),
    "ParticleSystem": dict(rate="rate", duration="duration", lifetime="lifetime", speed="speed", spread="spread",
                           size="size", color="color", gravity="gravity"),
    "Animation": dict(clips="clips"),
    "MagicBall": dict(flightSeconds="flightSeconds", height="height", radius="radius"),
    "PlayEffects": dict(effects="effects", magicLight="magicLight", fireLight="fireLight", fire="fire", magic="magic",
                        ray="ray"),
    "AnimateLight": dict(intensity="intensity", range="range"),
    "OtherButton": dict(FSButton="FSButton", LinkButton="LinkButton", URL="URL"),
    "ClickBehaviour": dict(cam="cam"),
    "MirrorCamera": dict(),
    "NavigationCamera": dict(navShader="navShader", distance="distance", height="height", marker="marker"),
    "RescueTruck": dict(),
    "TouchControlsFade": dict(),
    # ---- the navigation page: job board, current job, menu map
    "ScrollRect": dict(content="content", viewport="viewport", vertical="vertical", horizontal="horizontal",
                       clamped="clamped"),
    "OrbitMap": dict(NavCam="NavCam"),
    "MenuNavigationCamera": dict(bcolor="bcolor"),
    "CameraOrbit": dict(target="target", distance="distance"),
    "JobList": dict(sampleJob="sampleJob", Headercash="Headercash"),
    "TruckList": dict(Trucks="Trucks", Trailers="Trailers", sampleTruck="sampleTruck", sampleTrailer="sampleTrailer",
                      title="title"),
    "TruckChange": dict(),
    "TruckDetail": dict(),
    "StageOrbit": dict(target="target", distance="distance"),
    # ---- skins, the showroom's small pieces, the achievements page
    "skinevent": dict(ratebutton="ratebutton", subbutton="subbutton", renaulthulkapplybtn="renaulthulkapplybtn",
                      renaultspiderapplybtn="renaultspiderapplybtn", channelUrl="channelUrl"),
    "texture": dict(mainTexture="mainTexture", mainTexture2="mainTexture2", mainTexture3="mainTexture3"),
    "skindaf": dict(mainTexture="mainTexture", mainTexture2="mainTexture2"),
    "truckpos": dict(truck="truck", pos="pos", map="map"),
    "vehicleselect": dict(cargame="cargame", monstergame="monstergame"),
    "reposition": dict(bus1="bus1", bus2="bus2"),
    "rep2": dict(bus1="bus1", bus2="bus2"),
    "AchievementsPage": dict(),
    # ---- the parking-level mode
    "GameTimer": dict(startTime="startTime", display="display", gameoverpanel="gameoverpanel",
                      gameplaypanel="gameplaypanel", lvlclearpanel="lvlclearpanel", pausepanel="pausepanel"),
    "ParkingCollision": dict(levelCount="levelCount"),
    "DroneCollision": dict(levelCount="levelCount"),
    "buslevel": dict(GOLevel="GOLevel", timeLimits="timeLimits"),
    "carlevel": dict(GOLevel="GOLevel", timeLimits="timeLimits"),
    "monsterlevelselection": dict(GOLevel="GOLevel", timeLimits="timeLimits"),
    "mainmenu": dict(menupanel="menupanel", levelpanel="levelpanel", loader="loader", lv2="lv2", lv3="lv3",
                     lv4="lv4", lv5="lv5", lv6="lv6", lv7="lv7", lv8="lv8", lv9="lv9", lv10="lv10",
                     levelCount="levelCount", notice="notice", carButtons="carButtons", carLocks="carLocks",
                     monsterButtons="monsterButtons", monsterLocks="monsterLocks"),
    "Loading": dict(sliders="sliders", carSliders="carSliders", monsterSliders="monsterSliders",
                    MissionName="MissionName", MissionTask="MissionTask"),
    "menuconroller": dict(),
    "LoadingScreen": dict(overlay="overlay", fadeSpeed="fadeSpeed"),
    "LoadSceneButton": dict(SceneID="SceneID"),
    "StartLevel_info": dict(targettask="targettask", skipbutton="skipbutton", firstlevelinfo="firstlevelinfo",
                            otherlevelinfo="otherlevelinfo", tasktext="tasktext"),
}

# Game components; the rest belong to the runtime.
GAME_TYPES = {"Init", "LoadMap", "SetCity", "TunnelEnterExit", "TruckDamage", "ConnectCollider", "DeliverArea", "ParkSpot",
              "OpenJobList", "RepairAndGas", "NavigationPath", "DashboardButtons", "Drv_DashboardInputs",
              "Drv_MobileButtons", "SteeringWheel", "WeatherTs", "Ligtning", "MirrorCamera", "NavigationCamera",
              "RescueTruck", "OnSettingsEnable", "MenuEnable", "MenuChange", "SettingMenuButtons", "CompanyStats",
              "AdsControl", "Banner"}

GAME_TYPES |= {"TouchControlsFade"}
GAME_TYPES |= {"OrbitMap", "MenuNavigationCamera", "CameraOrbit", "JobList", "TruckList"}
GAME_TYPES |= {"JobFunctions"}
GAME_TYPES |= {"TruckChange", "TruckDetail", "StageOrbit"}
GAME_TYPES |= {"LightFlicker", "WiperAnim", "WindscreenDrops", "InitMultiplayer", "WaitingRoom", "MagicBall", "PlayEffects",
               "AnimateLight", "OtherButton", "ClickBehaviour", "AttractTimer"}
GAME_TYPES |= {"skinevent", "texture", "skindaf", "truckpos", "vehicleselect", "reposition", "rep2", "AchievementsPage"}
GAME_TYPES |= {"GameTimer", "ParkingCollision", "DroneCollision", "buslevel", "carlevel", "monsterlevelselection",
               "vehicleselect", "mainmenu", "Loading", "socialhandle", "menuconroller", "StartLevel_info",
               "LoadingScreen", "LoadSceneButton"}

# Registered in every build that has the UI and render systems; assumed when no probe ran.
BASE_TYPES = {"RectTransform", "Canvas", "Image", "RawImage", "Text", "Button", "Toggle", "Slider", "Mask",
              "CanvasGroup", "EventSystem", "Camera", "Light", "Projector", "MeshFilter", "MeshRenderer",
              "SceneRenderSettings"}


class Emitter:
    """Writes components of the available types and keeps count of the ones left out."""

    def __init__(self, available):
        self.available = set(available)
        self.skipped = {}
        self.written = {}

    def has(self, type_name):
        return type_name in self.available

    def comp(self, type_name, **values):
        table = FIELDS.get(type_name)
        if table is None:
            raise KeyError("no field table for component type %r" % type_name)
        if type_name not in self.available:
            self.skipped[type_name] = self.skipped.get(type_name, 0) + 1
            return None
        out = {"type": type_name}
        for k, v in values.items():
            if k == "enabled":
                out["enabled"] = v
                continue
            if k not in table:
                raise KeyError("%s has no field keyword %r" % (type_name, k))
            if v is None:
                continue
            out[table[k]] = v
        self.written[type_name] = self.written.get(type_name, 0) + 1
        return out

    def call(self, target, type_name, method, arg=None):
        """A click or change call to a method of a component, or None when the type is missing."""
        if type_name not in self.available:
            return None
        c = {"target": target, "component": type_name, "method": method}
        if arg is not None:
            c["arg"] = arg
        return c
