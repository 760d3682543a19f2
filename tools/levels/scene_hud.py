"""The gameplay canvas every level scene starts from (HUD, panels, the objective panel, the rate
panel, the loading cover) and the scene's sound manager; each generator adjusts its copy."""

from scene_kit import (POLICE_BLUE, NAVY, BADGE, AID_GREEN, obj, rect, FILL, image, text, label, button,
                       panel, bar, front_end_piece)


def hud(focus):
    blue, green, red, grey = POLICE_BLUE, "#2E8B4A", "#B3362A", "#3C4656"
    controls = obj("Controls", components=[FILL], children=[
        obj("Stick", components=[rect((0, 0), pivot=(0, 0), pos=(40, 40), size=(220, 220)),
                                 image("#0F2A5750"),
                                 {"type": "OnScreenJoystick", "handle": "Canvas/HUD/Controls/Stick/Handle",
                                  "movementRange": 80}],
            children=[obj("Handle", components=[rect(size=(96, 96)), image("#FFFFFF70", raycastTarget=False)])]),
        obj("Jump", components=[rect((1, 0), pivot=(1, 0), pos=(-40, 150), size=(120, 120)), image(blue + "C0"),
                                {"type": "OnScreenButton", "buttonName": "Jump"}],
            children=[label("Label", "Jump", 26)]),
        obj("Bite", components=[rect((1, 0), pivot=(1, 0), pos=(-180, 40), size=(120, 120)), image(NAVY + "C0"),
                                {"type": "OnScreenButton", "buttonName": "Fire1"}],
            children=[label("Label", "Bite", 26)]),
        obj("Run", components=[rect((1, 0), pivot=(1, 0), pos=(-40, 20), size=(120, 110)), image(grey + "C0"),
                               {"type": "OnScreenButton", "buttonName": "Fire2"}],
            children=[label("Label", "Run", 26)]),
    ])
    hud_children = [
        obj("Map Frame", components=[rect((0, 1), pivot=(0, 1), pos=(30, -11.4), size=(200, 200)),
                                     image("#101014DD", raycastTarget=False)],
            children=[obj("Map", components=[{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                              "sizeDelta": [-10, -10]}])]),
        obj("Health", active=False, components=[rect((0, 1), pivot=(0, 1), pos=(30, -222), size=(200, 34))],
            children=[label("Icon", "HP", 20, BADGE, "MiddleLeft"),
                      bar("Bar", rect((0, 0.5), (1, 0.5), (0, 0.5), (40, 0), (-40, 30)), "#3A1A1A", AID_GREEN)]),
        bar("TimeBar", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -14), size=(300, 70)), "#1A2433", AID_GREEN,
            [label("Seconds", "60", 40, "#FFFFFF", "MiddleCenter"),
             obj("Drain", components=[{"type": "missionTimeBar", "fill": "Canvas/HUD/TimeBar/Back/Fill"}])]),
        bar("DistanceBar", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -92), size=(420, 40)), "#1A2433", "#FF0000",
            [label("Metres", "0m", 26, "#FFFFFF", "MiddleCenter")]),
        dict(bar("BombBar", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 150), size=(520, 56)), "#331A1A", BADGE,
            [label("Caption", "Defusing the bomb: stay close!", 22, "#FFFFFF",
                   r=rect((0.5, 1), pivot=(0.5, 0), pos=(0, 4), size=(520, 30)))]), active=False),
        obj("PickUp", active=False, components=[rect((0.5, 0), pivot=(0.5, 0), pos=(0, 230), size=(300, 80)),
                                                image(AID_GREEN), {"type": "OnScreenButton", "buttonName": "pickUp"}],
            children=[label("Label", "Pick up  [F]", 30)]),
        front_end_piece("cash.json"),
        button("PauseButton", "Pause", rect((1, 1), pivot=(1, 1), pos=(-20, -20), size=(150, 60)), NAVY,
               "pauseButton"),
        controls,
        obj("Blood", active=False, components=[FILL, image("#C0101840", raycastTarget=False)]),
        label("Help", "WASD: run   Shift: faster   Space: jump   J: bite   F: pick up   Q/E: view   Esc: pause",
              18, "#FFFFFFD0", "MiddleCenter", r=rect((0.5, 1), pivot=(0.5, 1), pos=(0, -138), size=(820, 26))),
    ]
    panels = [
        panel("0 Pause", NAVY, [
            label("Title", "Paused", 52, r=rect(pos=(0, 150), size=(680, 80))),
            button("Resume", "Resume", rect(pos=(0, 40), size=(260, 70)), blue, "resumeButton"),
            button("Restart", "Restart", rect(pos=(-170, -110), size=(220, 70)), grey, "restartButton"),
            button("Home", "Menu", rect(pos=(170, -110), size=(220, 70)), grey, "mainMenuButton")]),
        panel("1 Win", green, [
            label("Title", "Mission Complete", 52, r=rect(pos=(0, 160), size=(680, 80))),
            label("Reward", "Good dog! Your reward is on the counter.", 28, r=rect(pos=(0, 80), size=(680, 50))),
            button("Next", "Next Level", rect(pos=(0, -30), size=(260, 70)), blue, "nextLevelButton"),
            button("Restart", "Play Again", rect(pos=(-190, -150), size=(240, 70)), grey, "restartButton"),
            button("Home", "Menu", rect(pos=(190, -150), size=(240, 70)), grey, "mainMenuButton")]),
        panel("2 Fail", red, [
            label("Title", "Mission Failed", 52, r=rect(pos=(0, 160), size=(680, 80))),
            label("TextFailedMessage", "", 32, r=rect(pos=(0, 80), size=(680, 60))),
            button("Restart", "Try Again", rect(pos=(-170, -120), size=(240, 70)), blue, "restartButton"),
            button("Home", "Menu", rect(pos=(170, -120), size=(240, 70)), grey, "mainMenuButton")]),
        panel("3 FailMessage", red, [
            label("Title", "Mission Failed", 52, r=rect(pos=(0, 150), size=(680, 80))),
            label("Message", "", 32, r=rect(pos=(0, 40), size=(680, 100))),
            button("Restart", "Try Again", rect(pos=(-170, -130), size=(240, 70)), blue, "restartButton"),
            button("Home", "Menu", rect(pos=(170, -130), size=(240, 70)), grey, "mainMenuButton")]),
        panel("4 ContinueOffer", NAVY, [
            label("Title", "Out of time!", 52, r=rect(pos=(0, 160), size=(680, 80))),
            label("Countdown", "5", 64, BADGE, r=rect(pos=(0, 60), size=(200, 90))),
            button("WatchVideo", "Watch a video: +40 s", rect(pos=(0, -50), size=(380, 70)), "#B8860B",
                   "watchVideoTime", 26, "GameController", "gameController"),
            button("NoThanks", "No thanks", rect(pos=(0, -150), size=(240, 64)), grey, "watchVideoCancelButton", 26,
                   "GameController", "gameController")]),
    ] + [obj(f"{n} Unused", components=[FILL]) for n in range(5, 10)] + [
        panel("10 OpenWorld", NAVY, [label("Title", "Mission", 48, r=rect(pos=(0, 150), size=(680, 80)))])]
    objective = obj("ObjectivePanel", active=False, components=[FILL, image("#000000A0")], children=[
        obj("Frame", components=[rect(size=(820, 400)), image(NAVY)], children=[
            label("Heading", "Your mission", 46, BADGE, r=rect(pos=(0, 140), size=(760, 70))),
            obj("Objective", active=False, components=[rect(pos=(0, 20), size=(760, 170)),
                                                       text("", 30, "#FFFFFF", "MiddleCenter")]),
            button("OK", "Let's go!", rect(pos=(0, -140), size=(300, 70)), "#2E8B4A",
                   "OK_gameplayStart", 28)])])
    objective["children"][0]["children"][2]["active"] = False
    canvas = obj("Canvas", components=[
        {"type": "RectTransform"},
        {"type": "Canvas", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5},
        {"type": "gameUIController", "timeText": "Canvas/HUD/TimeBar/Seconds",
         "GP_things": ["Canvas/HUD/PauseButton", "Canvas/HUD/Controls", "Canvas/HUD/Help"],
         "PauseMenu_things": [], "panels": "Canvas/Panels", "objectivePanel": "Canvas/ObjectivePanel",
         "objectiveText": "Canvas/ObjectivePanel/Frame/Objective",
         "levelFailedMessage": "Canvas/Panels/3 FailMessage/Frame/Message", "typing": True, "speedTyping": 0.02,
         "panelTYP": "Canvas/ObjectivePanel/Frame/Objective", "buttonTYP": "Canvas/ObjectivePanel/Frame/OK",
         "startFromObjective": True, "loadingImg": "Canvas/Loading", "total_vc_seconds": 5,
         "countdown_text": "Canvas/Panels/4 ContinueOffer/Frame/Countdown", "minimap": "Canvas/HUD/Map Frame",
         "gpHealthShow": "Canvas/HUD/Health", "healthBar": "Canvas/HUD/Health/Bar/Back/Fill",
         "BloodScreen": "Canvas/HUD/Blood", "TextFailMessage": "Canvas/Panels/2 Fail/Frame/TextFailedMessage",
         "thisGameControls": {"pickUpButton": "Canvas/HUD/PickUp"}},
        # The panels' own keys are the front end's navigation; during play Escape or pad Start pauses
        # (pad B is the dog's run button).
        {"type": "missionKeys", "cancel": ["Canvas/HUD/PauseButton"], "cancelName": "Pause"},
    ], children=[
        obj("HUD", components=[FILL], children=hud_children),
        obj("Panels", components=[FILL], children=panels),
        objective,
        obj("RatePanel", active=False, components=[rect(size=(600, 260)), image(NAVY)], children=[
            label("Ask", "Enjoying K9 Patrol? Rate us!", 34, r=rect(pos=(0, 60), size=(560, 80))),
            button("Yes", "Rate now", rect(pos=(-130, -60), size=(220, 64)), "#B8860B", "rateButtonYes", 26,
                   "GameController", "gameController"),
            button("Later", "Later", rect(pos=(130, -60), size=(220, 64)), "#3C4656", "SetActive", 26,
                   "Canvas/RatePanel", "GameObject")]),
        focus,
        obj("Loading", components=[FILL, image("#0F2A57")], children=[label("Text", "Loading...", 40)]),
    ])
    # The "Later" button closes the rate panel itself.
    canvas["children"][3]["children"][2]["components"][2]["onClick"] = [
        {"target": "Canvas/RatePanel", "component": "GameObject", "method": "setActive", "arg": False}]
    return canvas


def sound_manager():
    sources = [("Error", "Click"), ("Fuel", "Coin"), ("Grunt", "Bark"), ("CrashFollowUp", "Coin"),
               ("Crash", "Bark"), ("Nitro", "EngineLoop"), ("Crash2", "Click")]
    children = [obj(n, components=[{"type": "AudioSource", "clip": c, "playOnAwake": False,
                                    "loop": n == "Nitro"}]) for n, c in sources]
    children.append(obj("TaskComplete", components=[{"type": "AudioSource", "playOnAwake": False}]))
    return obj("SoundManager", components=[{"type": "soundManager", "taskClips": ["Coin"],
                                            "taskCompAS": "SoundManager/TaskComplete",
                                            "etcSounds": [f"SoundManager/{n}" for n, _ in sources],
                                            "aClips": ["Coin", "Bark"]}], children=children)
