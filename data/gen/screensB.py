#!/usr/bin/env python3
# Writes the menu screens from the custom session's name to the edited
# session strip: their screen sources (data/cfg/config/Screen/*.cfgs), their
# sprite sets (data/sprites/Menu/MenuB_*.sprites) and the reference rows of
# the names the game looks up on them (game/QVDiscNames_MenuB.cpp). It checks
# that every widget the game looks up is on its screen exactly once, that the
# compiled keys keep within the key file's limits, and that every sprite and
# text id a screen names is authored (the texts: data/locales/*/menub.txt,
# written by hand). Run it from anywhere after changing a layout; the files it
# writes are checked in.
import os
import sys

sys.dont_write_bytecode = True

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screensB_lib import (WHITE, DARK, BLUE, GREY, CLEAR, PINK, FONT_BODY, FONT_TITLE, Screen,
                          SpriteSet, read_locale)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
HEADER = "# Written by data/gen/screensB.py: change the layout there and run it again."

screens = []
lookups = {}      # screen file base name -> widget names the game looks up


def new_screen(name, looked_up):
    s = Screen(name)
    screens.append(s)
    lookups[name] = list(looked_up)
    return s


# ---- shared parts ------------------------------------------------------------

def nav(s, prev=None, nxt=None, help_=None, help_name="ButtonHelp"):
    """The three navigation buttons; each given as (callback, arg)."""
    if prev:
        s.button("3DButtonPrevious", 15.4, 217.3, 12, 30, 30, ("MBArrowLeft", "MBArrowLeftFocus"),
                 prev[0], prev[1])
    if nxt:
        s.button("3DButtonNext", 210.6, 217.3, 12, 30, 30, ("MBArrowRight", "MBArrowRightFocus"),
                 nxt[0], nxt[1])
    if help_:
        s.button(help_name, 113, 221, 12, 30, 26, ("MBHelp", "MBHelpFocus"), "LaunchPopup", help_)


def title(s, name, text_id, y=8):
    s.label(name, 128, y, 30, text_id, FONT_TITLE, (7.5, 9.5), BLUE, align=1)


def panel(s, name, x, y, w, h, z=80):
    s.image(name, x, y, z, w, h, "MBPanel", (255, 255, 255, 200))


def advert(s, y):
    """The warning panel shown when the player leaves the recommendation."""
    s.image("AdvertChangeLeft", 30, y, 50, 8, 22, "MBAdvertLeft")
    s.image("AdvertChangeMid", 38, y, 50, 180, 22, "MBAdvertMid")
    s.image("AdvertChangeRight", 218, y, 50, 8, 22, "MBAdvertRight")
    s.image("AdvertChangeIcon", 40, y + 3, 40, 16, 16, "MBAdvertIcon")
    s.label("AdvertChangeLabel", 60, y + 5, 30, "MB_ADVERT", size=(4.5, 5.5), color=DARK, multiline=1, w=154, h=8)


ADVERT = ["AdvertChangeLeft", "AdvertChangeMid", "AdvertChangeRight", "AdvertChangeIcon",
          "AdvertChangeLabel"]

# ---- SetCustomSessionName ----------------------------------------------------
s = new_screen("SetCustomSessionName", ["CustomSessionName", "3DButtonPrevious", "3DButtonNext",
                                        "ButtonHelp", "SessionNameLabel"])
title(s, "CustomSessionName", "MB_T_SESSNAME")
s.image("SessionNameField", 48, 32, 60, 160, 24, "MBNameField")
s.label("SessionNameLabel", 56, 38, 30, "DEFAULT", FONT_TITLE, (8, 10), DARK)
# 10 columns by 5 rows of 20 x 22: the keys are named after the keyboard.
s.add("WGKeyboard", "SessionKeyboard", 28, 70, 20, 200, 110, WHITE,
      callback="KeyboardSessionKeyEvent", arg="0")
nav(s, ("SetNameSessionCallback", "ExercisesList"), ("SetNameSessionCallback", "SessionList"),
    "MB_H_SESSNAME")

# ---- Advice --------------------------------------------------------------------
s = new_screen("Advice", ["AdviceBalloon", "AdviceBalloonPick", "AdviceBalloonLabel",
                          "TypicalSessionButton", "CustomSessionButton", "BackgroundSessionChoice",
                          "ButtonHelp", "Banner", "BannerLabel"])
title(s, "AdviceTitle", "MB_T_ADVICE")
s.image("AdviceBalloon", 44, 132, 60, 168, 80, "MBBalloon")
s.image("AdviceBalloonPick", 150, 118, 61, 18, 16, "MBBalloonPick")
s.label("AdviceBalloonLabel", 52, 150, 30, "DEFAULT", size=(5.5, 7), multiline=1, w=152, h=8)
s.image("BackgroundSessionChoice", 28, 78, 70, 200, 66, "MBPanel", (255, 255, 255, 200))
s.bar("TypicalSessionButton", 40, 86, 20, 176, 22,
      ("SessionButtonUnselectedLeft", "SessionButtonUnselectedMid", "SessionButtonUnselectedRight"),
      text_id="MB_TYPICAL", callback="TypeSeanceCallback", arg="0")
s.bar("CustomSessionButton", 40, 114, 20, 176, 22,
      ("SessionButtonUnselectedRevertRight", "SessionButtonUnselectedMid",
       "SessionButtonUnselectedRevertLeft"),
      text_id="MB_CUSTOM", callback="TypeSeanceCallback", arg="1")
s.image("Banner", 28, 138, 60, 200, 34, "MBBanner")
s.label("BannerLabel", 36, 150, 30, "MB_BANNER", size=(5.5, 7), multiline=1, w=184, h=8)
nav(s, ("ChangeMenuScreen", "WelcomeChoice"), ("NextButtonCallback", "0"), "GUI_HELP_14")

# ---- ChooseWorkout ---------------------------------------------------------------
s = new_screen("ChooseWorkout", ["WKTypeRenfo", "WKTypeCardio", "WKTypeStretch", "WKLevelBegin",
                                 "WKLevelInter", "WKLevelAdv", "SugWkBtn"] + ADVERT +
               ["TotaleTimeLeft", "TotaleTimeMid", "TotaleTimeRight", "TotalTimeLess",
                "TotalTimeMore", "TotalTimeLabel"])
title(s, "ChooseWorkoutTitle", "MB_T_WORKOUT")
s.label("WorkoutTypeLabel", 20, 30, 30, "MB_WK_TYPE", size=(5.5, 7), color=BLUE)
for i, (name, tid) in enumerate([("WKTypeRenfo", "MB_STRENGTH"), ("WKTypeCardio", "MB_CARDIO"),
                                 ("WKTypeStretch", "MB_STRETCH")]):
    s.button(name, 20 + 75 * i, 42, 15, 66, 22, ("MBChoice", "MBChoiceFocus", "MBChoiceOn", "MBChoiceOn"),
             "WkTypeCallback", str(i), tid)
s.label("WorkoutLevelLabel", 20, 72, 30, "MB_WK_LEVEL", size=(5.5, 7), color=BLUE)
for i, (name, tid) in enumerate([("WKLevelBegin", "MB_BEGINNER"), ("WKLevelInter", "MB_INTERMED"),
                                 ("WKLevelAdv", "MB_ADVANCED")]):
    s.button(name, 20 + 75 * i, 84, 15, 66, 22, ("MBChoice", "MBChoiceFocus", "MBChoiceOn", "MBChoiceOn"),
             "WkLevelCallback", str(i), tid)
s.image("TotaleTimeLeft", 40, 118, 50, 8, 24, "MBTimeLeft")
s.image("TotaleTimeMid", 48, 118, 50, 160, 24, "MBTimeMid")
s.image("TotaleTimeRight", 208, 118, 50, 8, 24, "MBTimeRight")
s.button("TotalTimeLess", 50, 121, 15, 18, 18, ("MBMinus", "MBMinusFocus"), "TimeButtonCallback", "-1")
s.button("TotalTimeMore", 188, 121, 15, 18, 18, ("MBPlus", "MBPlusFocus"), "TimeButtonCallback", "1")
s.label("TotalTimeLabel", 128, 127, 30, "DEFAULT", size=(5, 6.5), align=1)
s.button("SugWkBtn", 70, 150, 15, 116, 20, ("MBSmallButton", "MBSmallButtonFocus"),
         "RecomButtonCallback", "0", "MB_RECOMMEND", size=(5, 6.5))
advert(s, 180)
nav(s, ("ChangeMenuScreen", "Advice"), ("ValidateWorkout", "0"), "MB_H_WORKOUT")

# ---- ChooseExercise --------------------------------------------------------------
GROUP_ROWS = ["MB_GRP_SHOULDER", "MB_GRP_ARMS", "MB_GRP_WAIST", "MB_GRP_CHEST", "MB_GRP_THIGHS",
              "MB_GRP_BUTTOCKS", "MB_GRP_ABS", "MB_GRP_BACK", "MB_GRP_CALVES"]
names = ["3DButtonNext"]
for r in range(9):
    names += ["MinusButton%d" % r, "PlusButton%d" % r, "MuscGrp%d" % r, "Digit%d" % r]
s = new_screen("ChooseExercise", names + ["SugWkBtn"] + ADVERT + ["TotalTimeLabel"])
title(s, "ChooseExerciseTitle", "MB_T_EXERCISE")
for r in range(9):
    y = 26 + 16 * r
    s.bar("MuscGrp%d" % r, 30, y, 40, 120, 14, ("MBGroupLeft", "MBGroupMid", "MBGroupRight"),
          text_id=GROUP_ROWS[r], size=(5, 6.5))
    s.button("MinusButton%d" % r, 158, y, 15, 14, 14, ("MBMinus", "MBMinusFocus"),
             "PlusMinusCallback", str(-(r + 1)))
    s.label("Digit%d" % r, 183, y + 3, 30, "DEFAULT", size=(6, 7.5), align=1)
    s.button("PlusButton%d" % r, 194, y, 15, 14, 14, ("MBPlus", "MBPlusFocus"),
             "PlusMinusCallback", str(r + 1))
s.button("SugWkBtn", 30, 172, 15, 96, 16, ("MBSmallButton", "MBSmallButtonFocus"),
         "RecomButtonCallback2", "0", "MB_RECOMMEND", size=(4.5, 6))
s.label("TotalTimeLabel", 134, 176, 30, "DEFAULT", size=(4.5, 6))
advert(s, 193)
nav(s, ("ChangeMenuScreen", "ChooseWorkout"), ("ValidateExos", "0"), "MB_H_EXERCISE")

# ---- ChooseRoom -------------------------------------------------------------------
names = ["BigRoomImage"]
for i in range(6):
    names += ["IconRoom%d" % i, "TitleRoom%d" % i, "LabelRoom%d" % i, "IconRoomFocus%d" % i,
              "TitleRoomFocus%d" % i, "LabelFocusRoom%d" % i, "IconRoomFocusUp%d" % i,
              "IconRoomFocusDown%d" % i]
s = new_screen("ChooseRoom", names + ["FrameArrow"])
title(s, "ChooseRoomTitle", "MB_T_ROOM")
s.image("BigRoomFrame", 46, 24, 61, 164, 104, "MBPictureFrame")
s.image("BigRoomImage", 48, 26, 60, 160, 100, "BigRoom0")
for i in range(6):
    x = 17 + 37.5 * i
    s.image("TitleRoom%d" % i, x, 140, 45, 34, 14, "RoomUnselected")
    s.label("LabelRoom%d" % i, x + 17, 143, 30, "DEFAULT", size=(6, 7.5), color=GREY, align=1)
    s.image("IconRoom%d" % i, x + 3, 158, 45, 28, 28, "MBRoomIcon%d" % i)
    s.image("TitleRoomFocus%d" % i, x - 2, 137, 44, 38, 18, "MBRoomTitleFocus")
    s.label("LabelFocusRoom%d" % i, x + 17, 141, 29, "MB_NUM%d" % (i + 1), FONT_TITLE, (7, 9), WHITE,
            align=1)
    s.image("IconRoomFocus%d" % i, x - 1, 156, 44, 36, 32, "MBRoomIconFocus%d" % i)
    s.image("IconRoomFocusUp%d" % i, x + 12, 130, 43, 10, 6, "MBArrowUpSmall")
    s.image("IconRoomFocusDown%d" % i, x + 12, 190, 43, 10, 6, "MBArrowDownSmall")
    # The room's views swap while the pointer is over it: the pointer is
    # taken by this area, which stays in place in both views.
    s.area("RoomArea%d" % i, x - 2, 130, 8, 38, 66, "RoomCallback", str(i))
s.image("FrameArrow", 17 + 10, 198, 40, 14, 10, "MBFrameArrow")
nav(s, ("ChooseRoomPrevious", "0"), ("ChangeMenuScreen", "MusicRoom"), "MB_H_ROOM")

# ---- ChooseChore -------------------------------------------------------------------
CHORES = ["RealButtonChore%d" % k for k in range(1, 7)] + ["RealButtonChore%d+" % k for k in range(1, 7)]
PANEL = ["ExtImgOnePlayerBgdTop", "ExtImgOnePlayerBgdMiddle", "ExtImgOnePlayerBgdBtm",
         "ExtImgTwoPlayerBgdTop", "ExtImgTwoPlayerBgdMiddle", "ExtImgTwoPlayerBgdBtm"]
s = new_screen("ChooseChore", ["3DButtonPrevious", "3DButtonNext", "ButtonHelp"] + CHORES +
               ["ImageOnePlayer", "ImageTwoPlayers", "LabelOnePlayer", "LabelTwoPlayers"] + PANEL +
               ["PlayAloneOrNotLabel", "PlayAloneOrNotBg", "ExtImgBackgroundTop",
                "ExtImgBackgroundMiddle", "ExtImgBackgroundBtm", "ChoreTitle"])
s.label("ChoreTitle", 128, 8, 30, "CHORETITLE", FONT_TITLE, (7.5, 9.5), BLUE, align=1)
s.bar("ExtImgBackgroundTop", 20, 30, 70, 216, 8, ("MBPanelTopLeft", "MBPanelTop", "MBPanelTopRight"), cap=8)
s.bar("ExtImgBackgroundMiddle", 20, 38, 70, 216, 156, ("MBPanelLeft", "MBPanelMid", "MBPanelRight"), cap=8)
s.bar("ExtImgBackgroundBtm", 20, 194, 70, 216, 8, ("MBPanelBtmLeft", "MBPanelBtm", "MBPanelBtmRight"), cap=8)
for k, name in enumerate(CHORES):
    x = 30 if k < 6 else 132
    y = 44 + 25 * (k % 6)
    s.button(name, x, y, 15, 94, 22, ("MBChoreButton", "MBChoreButtonFocus"), "SelectChore", str(k),
             "MB_CHORE%02d" % (k + 1), size=(5, 6.5))
s.image("PlayAloneOrNotBg", 30, 40, 66, 196, 18, "MBQuestionBar")
s.label("PlayAloneOrNotLabel", 128, 45.5, 30, "MB_HOWMANY", size=(4.5, 6), color=WHITE, align=1)
for side, x in (("One", 30), ("Two", 134)):
    s.bar("ExtImg%sPlayerBgdTop" % side, x, 64, 65, 92, 8, ("MBPanelTopLeft", "MBPanelTop", "MBPanelTopRight"), cap=8)
    s.bar("ExtImg%sPlayerBgdMiddle" % side, x, 72, 65, 92, 96, ("MBPanelLeft", "MBPanelMid", "MBPanelRight"), cap=8)
    s.bar("ExtImg%sPlayerBgdBtm" % side, x, 168, 65, 92, 8, ("MBPanelBtmLeft", "MBPanelBtm", "MBPanelBtmRight"), cap=8)
s.image("ImageOnePlayer", 46, 78, 15, 60, 60, "OnePlayerBlue", callback="SelectNbPlayers", arg="1")
s.label("LabelOnePlayer", 76, 148, 30, "MB_ONEPLAYER", size=(5.5, 7), align=1)
s.image("ImageTwoPlayers", 150, 78, 15, 60, 60, "TwoPlayersBlue", callback="SelectNbPlayers", arg="2")
s.label("LabelTwoPlayers", 180, 148, 30, "MB_TWOPLAYERS", size=(5.5, 7), align=1)
nav(s, ("ValidateChore", "0"), ("ValidateChore", "1"), "GUI_HELP_25")

# ---- ChooseAvatar ------------------------------------------------------------------
FACES = ["Female_European_Head", "Female_African_Head", "Female_Asian_Head"]
names = []
for i in range(1, 4):
    names += ["Face%dImage" % i, "BackFace%dImageSelected" % i, "BackFace%dImageOver" % i]
s = new_screen("ChooseAvatar", names + ["3DButtonPrevious", "3DButtonNext", "HelpButton", "TitleLabel",
                                        "FaceLabel", "FaceLabelImage"])
title(s, "TitleLabel", "MB_T_AVATAR")
s.image("FaceLabelImage", 16, 28, 50, 96, 18, "MBLabelPlate")
s.label("FaceLabel", 64, 33, 30, "MB_FACE", size=(5.5, 7), color=WHITE, align=1)
for i in range(1, 4):
    y = 52 + 54 * (i - 1)
    s.image("BackFace%dImageSelected" % i, 36, y, 45, 52, 50, "MBFaceSelected")
    s.image("BackFace%dImageOver" % i, 36, y, 46, 52, 50, "MBFaceOver")
    s.image("Face%dImage" % i, 40, y + 3, 15, 44, 44, FACES[i - 1], callback="ChangeSelectedFace",
            arg=str(i - 1))
nav(s, ("ChangeMenuScreen", "Suggestion"), ("ChangeMenuScreen", "ChooseClothes"), "MB_H_AVATAR",
    help_name="HelpButton")

# ---- ChooseClothes -----------------------------------------------------------------
names = []
for i in range(1, 5):
    names += ["BackFace%dImageSelected" % i, "BackFace%dImageOver" % i, "Outfit%dImage" % i]
s = new_screen("ChooseClothes", names + ["3DButtonPrevious", "3DButtonNext", "HelpButton",
                                         "ChooseClothesLabel"])
title(s, "ChooseClothesLabel", "MB_T_CLOTHES")
for i in range(1, 5):
    y = 30 + 46 * (i - 1)
    s.image("BackFace%dImageSelected" % i, 36, y, 45, 44, 44, "MBFaceSelected")
    s.image("BackFace%dImageOver" % i, 36, y, 46, 44, 44, "MBFaceOver")
    s.image("Outfit%dImage" % i, 40, y + 4, 15, 36, 36, "FemaleOutfit%d" % i,
            callback="ChangeSelectedOutfit", arg=str(i - 1))
nav(s, ("ChangeMenuScreen", "ChooseAvatar"), ("ChangeMenuScreen", "Summary"), "MB_H_CLOTHES",
    help_name="HelpButton")

# ---- Options -----------------------------------------------------------------------
OPTIONS = [("OptionLanguage", "MB_OPT_LANGUAGE"), ("OptionCamera", "MB_OPT_CAMERA"),
           ("OptionButton", "MB_OPT_BUTTONS"), ("Credits", "MB_OPT_CREDITS")]
names = []
for i in range(4):
    w = "Options%dFocused" % i
    names += ["Options%dUnfocused" % i, w, w + "LeftImage", w + "LeftIcon", w + "RightImage",
              w + "RightIcon"]
s = new_screen("Options", names + ["ManageProfileLabel", "3DButtonPrevious"])
title(s, "ManageProfileLabel", "MB_T_OPTIONS")
for i, (state, tid) in enumerate(OPTIONS):
    y = 48 + 38 * i
    s.bar("Options%dUnfocused" % i, 36, y, 40, 184, 26, ("MBOptionLeft", "MBOptionMid", "MBOptionRight"),
          text_id=tid, size=(7, 9), cap=13)
    w = "Options%dFocused" % i
    s.bar(w, 36, y, 20, 184, 26, ("MBOptionFocusLeft", "MBOptionFocusMid", "MBOptionFocusRight"),
          text_id=tid, size=(7, 9), text_color=WHITE, cap=13, callback="OptionsChoiceCallback", arg=state)
    # The ornaments wait off the screen where the pointer's leaving puts them.
    s.image(w + "LeftImage", -23.6, y + 1, 35, 20, 24, "MBOrnamentLeft")
    s.image(w + "LeftIcon", -19.6, y + 6, 34, 12, 14, "MBOrnamentIcon")
    s.image(w + "RightImage", 280, y + 1, 35, 20, 24, "MBOrnamentRight")
    s.image(w + "RightIcon", 284, y + 6, 34, 12, 14, "MBOrnamentIcon")
nav(s, ("ChangeMenuScreen", "WelcomeChoice"))

# ---- OptionLanguage ----------------------------------------------------------------
FLAGS = ["FR", "EN", "DE", "ES", "IT", "DA", "DU", "NO", "PT", "SW", "FN"]
s = new_screen("OptionLanguage", ["Flag%d" % i for i in range(11)])
title(s, "LanguageTitle", "MB_T_LANGUAGE")
for i in range(11):
    r, c = divmod(i, 4)
    x = 26 + 54 * c + (27 if r == 2 else 0)
    s.image("Flag%d" % i, x, 44 + 48 * r, 15, 40, 26, "Flag_" + FLAGS[i], GREY, callback="SetLanguage",
            arg=str(i))
nav(s, ("ChangeMenuScreen", "Options"))

# ---- OptionCamera ------------------------------------------------------------------
s = new_screen("OptionCamera", ["3DButtonPrevious"] + ["CameraFilter%dSelected" % i for i in range(9)])
title(s, "CameraTitle", "MB_T_CAMERA")
s.image("CameraRoomPlan", 48, 30, 70, 160, 150, "MBCameraPlan")
for i in range(9):
    r, c = divmod(i, 3)
    x, y = 62 + 48 * c, 42 + 44 * r
    s.image("CameraFilter%dIcon" % i, x + 8, y + 5, 40, 20, 20, "MBCameraIcon")
    # Alpha 0: only the chosen position's highlight shows; each still takes the pointer.
    s.image("CameraFilter%dSelected" % i, x, y, 15, 36, 30, "MBCameraSelected", CLEAR,
            callback="OnCameraButtonCallBack", arg=str(i))
s.label("CameraHint", 128, 186, 30, "MB_CAMERA_HINT", size=(5, 6.5), align=1, multiline=1, w=200, h=8)
nav(s, ("OnReturnCamButtonCallBack", "0"))

# ---- OptionButton ------------------------------------------------------------------
s = new_screen("OptionButton", [])
title(s, "ButtonTitle", "MB_T_BUTTONS")
s.image("RemoteImage", 30, 34, 60, 44, 160, "MBRemote")
for k, tid in enumerate(["MB_BTN_POINT", "MB_BTN_A", "MB_BTN_B", "MB_BTN_PLUS", "MB_BTN_MINUS",
                         "MB_BTN_HOME"]):
    s.label("ButtonHelpLabel%d" % k, 90, 44 + 26 * k, 30, tid, size=(5.5, 7), multiline=1, w=156, h=8)
nav(s, ("ChangeMenuScreen", "Options"))

# ---- Credits -----------------------------------------------------------------------
s = new_screen("Credits", ["Lbl%d" % i for i in range(20)])
s.image("CreditsBackground", 0, 0, 90, 256, 256, "MBCreditsBack")
for i in range(20):
    s.label("Lbl%d" % i, 128, 256, 30, "DEFAULT", FONT_BODY, (12, 13.7), DARK, align=1, invisible=True)
nav(s, ("ChangeMenuScreen", "Options"))

# ---- SessionList -------------------------------------------------------------------
names = ["3DButtonPrevious", "3DButtonNext", "ButtonHelp", "ConfirmCancelBtn", "ConfirmValidBtn",
         "ConfirmBckgrnd", "ConfirmBanner", "ConfirmLabel"]
for r in range(5):
    names += [w + str(r) for w in ("OverallButton", "BtnSession", "ImgNum", "LabelNum", "LabelTitle",
                                   "ButtonEdit", "ButtonDelete")]
s = new_screen("SessionList", names + ["ButtonPagePrevious", "ButtonPageNext", "LabelPages",
                                       "ButtonNewSession"])
title(s, "SessionListTitle", "MB_T_SESSIONS")
for r in range(5):
    y = 32 + 28 * r
    s.bar("BtnSession%d" % r, 34, y, 50, 156, 24, ("ExtButton2Left", "ExtButton2Mid", "ExtButton2Right"), cap=10)
    s.image("ImgNum%d" % r, 40, y + 3, 40, 18, 18, "MBSessionNum")
    s.label("LabelNum%d" % r, 49, y + 8, 30, "DEFAULT", size=(5.5, 7), color=WHITE, align=1)
    s.label("LabelTitle%d" % r, 64, y + 8, 30, "DEFAULT", size=(5.5, 7))
    s.area("OverallButton%d" % r, 34, y, 10, 156, 24, "SelectSession", str(r))
    s.button("ButtonEdit%d" % r, 196, y + 2, 9, 20, 20, ("MBEdit", "MBEditFocus", "MBEditFocus", "MBEditOff"),
             "EditSupprSession", "0")
    s.button("ButtonDelete%d" % r, 220, y + 2, 9, 20, 20,
             ("MBDelete", "MBDeleteFocus", "MBDeleteFocus", "MBDeleteOff"), "EditSupprSession", "1")
s.button("ButtonPagePrevious", 82, 174, 15, 16, 16, ("MBArrowLeftSmall", "MBArrowLeftSmallFocus"),
         "ChangePage", "-1")
s.label("LabelPages", 128, 178, 30, "DEFAULT", size=(5.5, 7), align=1)
s.button("ButtonPageNext", 158, 174, 15, 16, 16, ("MBArrowRightSmall", "MBArrowRightSmallFocus"),
         "ChangePage", "1")
s.button("ButtonNewSession", 70, 194, 15, 116, 18, ("MBSmallButton", "MBSmallButtonFocus"),
         "NewSession", "0", "MB_NEWSESSION", size=(5, 6.5))
# The deletion's confirmation: its background keeps the pointer off the list.
s.image("ConfirmBckgrnd", 0, 0, 7, 256, 256, "MBShade", (255, 255, 255, 160))
s.image("ConfirmBanner", 28, 118, 6, 200, 72, "MBBanner")
s.label("ConfirmLabel", 36, 140, 5, "DEFAULT", size=(5, 6.5), multiline=1, w=184, h=8)
s.bar("ConfirmCancelBtn", 36, 194, 5, 88, 20,
      ("SessionButtonUnselectedLeft", "SessionButtonUnselectedMid", "SessionButtonUnselectedRight"),
      text_id="MB_CANCEL", size=(5.5, 7), callback="ConfirmCallback", arg="0")
s.bar("ConfirmValidBtn", 132, 194, 5, 88, 20,
      ("SessionButtonUnselectedRevertRight", "SessionButtonUnselectedMid",
       "SessionButtonUnselectedRevertLeft"),
      text_id="MB_DELETE", size=(5.5, 7), callback="ConfirmCallback", arg="1")
nav(s, ("EditBack", "0"), ("ValidateSessionList", "0"), "MB_H_SESSIONS")

# ---- ExercicesList -----------------------------------------------------------------
CELLS = ["1%d" % k for k in range(5)] + ["2%d" % k for k in range(5)]
names = ["3DButtonPrevious", "3DButtonNext", "ButtonHelp"]
names += ["ButtonIconExercise" + c for c in CELLS] + ["ImageIconExercise" + c for c in CELLS]
names += ["LabelDescExercise", "LabelDescNbExercises", "LabelDescDuree", "ButtonBigArrowLeft",
          "ButtonBigArrowRight", "MuscleIconImage", "ImageBoxReplace", "ImageBoxAdd", "ImageBoxSuppress"]
s = new_screen("ExercicesList", names)
title(s, "ExercisesTitle", "MB_T_EDITOR")
s.image("MuscleIconImage", 14, 26, 40, 40, 40, "IconMuscleShoulder")
s.button("ButtonGroupPrevious", 12, 70, 15, 14, 14, ("MBArrowLeftSmall", "MBArrowLeftSmallFocus"),
         "ChangeExerciseGroup", "0")
s.button("ButtonGroupNext", 42, 70, 15, 14, 14, ("MBArrowRightSmall", "MBArrowRightSmallFocus"),
         "ChangeExerciseGroup", "1")
for k, c in enumerate(CELLS):
    x = 74 + 24 * (k % 5)
    y = 26 if k < 5 else 54
    s.image("ImageIconExercise" + c, x, y, 16, 19.2, 23.3, "EasySquareUnselected")
    s.button("ButtonIconExercise" + c, x, y, 15, 19.2, 23.3, ("EpaulesIcon",) * 4,
             "SelectExerciceFromTable", str(k), color=(7, 81, 101, 255))
s.button("ButtonBigArrowLeft", 60, 40, 15, 10, 20, ("MBArrowLeftSmall", "MBArrowLeftSmallFocus",
                                                    "MBArrowLeftSmallFocus", "MBArrowLeftSmallOff"),
         "GetNextExercisesFromTab", "0")
s.button("ButtonBigArrowRight", 196, 40, 15, 10, 20, ("MBArrowRightSmall", "MBArrowRightSmallFocus",
                                                      "MBArrowRightSmallFocus", "MBArrowRightSmallOff"),
         "GetNextExercisesFromTab", "1")
s.label("LabelDescExercise", 16, 86, 30, "DEFAULT", size=(5, 6.5), multiline=1, w=224, h=8)
s.label("LabelDescNbExercises", 16, 126, 30, "DEFAULT", size=(4.5, 6))
s.label("LabelDescDuree", 16, 136, 30, "DEFAULT", size=(4.5, 6))
for k, (img, tid) in enumerate([("ImageBoxReplace", "MB_REPLACE"), ("ImageBoxAdd", "MB_ADD"),
                                ("ImageBoxSuppress", "MB_REMOVE")]):
    x = 30 + 68 * k
    s.image(img, x, 150, 40, 60, 18, "LittleStrippedButtonGreen")
    s.button(img.replace("Image", "Button"), x, 150, 15, 60, 18, None, "UpdateExercisesList", str(k),
             tid, size=(5, 6.5))
# The edited session's strip runs under the entries the editor adds at y 179.9.
s.image("StripBackground", 0, 176, 80, 256, 31, "MBStripBack", (255, 255, 255, 200))
s.image("StripCursor", 116.4, 177, 79, 23.2, 29, "MBStripCursor")
nav(s, ("BackCallback", "0"), ("ValidateSession", "0"), "MB_H_EDITOR")

# ---- History -------------------------------------------------------------------------
names = ["DateLbl", "Header0LeftArrow", "Header0RightArrow"]
names += ["WeekBackground%d" % w for w in range(6)]
for w in range(6):
    for d in range(7):
        names += ["Day%d%d" % (w, d), "Day%d%dIcon" % (w, d), "Day%d%dLbl" % (w, d)]
names += ["Header1Week", "Header1KCal"]
for r in range(11):
    names += ["List%d" % r] + ["List%d%s" % (r, p) for p in ("Date", "Duration", "Cal", "TimeMedal",
                                                              "CalMedal", "LaurelMedal", "TrophMedal",
                                                              "Note")]
names += ["Header2LeftArrow", "Header2RightArrow", "Header2Duration", "Header2Cals", "Header2Pages"]
s = new_screen("History", names)
s.label("DateLbl", 65, 28.5, 30, "DEFAULT", FONT_TITLE, (5.5, 7), BLUE, align=1)
s.button("Header0LeftArrow", 8, 26, 15, 12, 14, ("MBArrowLeftSmall", "MBArrowLeftSmallFocus",
                                                "MBArrowLeftSmallFocus", "MBArrowLeftSmallOff"),
         "ChangeCalendarMonth", "-1")
s.button("Header0RightArrow", 110, 26, 15, 12, 14, ("MBArrowRightSmall", "MBArrowRightSmallFocus",
                                                   "MBArrowRightSmallFocus", "MBArrowRightSmallOff"),
         "ChangeCalendarMonth", "1")
s.label("HistoryTitle", 128, 8, 30, "MB_T_HISTORY", FONT_TITLE, (7.5, 9.5), BLUE, align=1)
for d, tid in enumerate(["MB_MON", "MB_TUE", "MB_WED", "MB_THU", "MB_FRI", "MB_SAT", "MB_SUN"]):
    s.label("DayName%d" % d, 14 + 17 * d, 66, 30, tid, size=(4, 5), color=BLUE, align=1)
for w in range(6):
    y = 75 + 22.6 * w
    s.bar("WeekBackground%d" % w, 3, y, 60, 124, 22, ("CalWeekLeft", "CalWeekMid", "CalWeekRight"), cap=6)
    s.area("WeekArea%d" % w, 3, y, 8, 124, 22, "WeekButtonCallback", str(w))
    for d in range(7):
        x = 6 + 17 * d
        s.image("Day%d%d" % (w, d), x, y + 1, 50, 16, 20, "CalCell")
        s.image("Day%d%dIcon" % (w, d), x + 2, y + 2, 45, 12, 8, "CalRenfo")
        s.label("Day%d%dLbl" % (w, d), x + 8, y + 10.5, 30, "DEFAULT", FONT_BODY, (4.5, 5.4), PINK, align=1)
s.label("Header1Week", 191, 26, 30, "DEFAULT", size=(3.6, 4.6), color=BLUE, align=1)
s.label("ListHeadDate", 134, 38, 30, "MB_COL_DATE", size=(4, 5), color=BLUE)
s.label("ListHeadTime", 170, 38, 30, "MB_COL_TIME", size=(4, 5), color=BLUE)
s.label("Header1KCal", 196, 38, 30, "CAL", size=(4, 5), color=BLUE)
s.label("ListHeadMedals", 214, 38, 30, "MB_COL_MEDALS", size=(4, 5), color=BLUE)
for r in range(11):
    y = 47 + 14.5 * r
    s.bar("List%d" % r, 130, y, 60, 124, 13, ("CalListLeft1", "CalListMiddle1", "CalListRight1"), cap=5)
    s.label("List%dDate" % r, 133, y + 4, 30, "DEFAULT", size=(3.6, 4.6))
    s.label("List%dDuration" % r, 172, y + 4, 30, "DEFAULT", size=(3.6, 4.6))
    s.label("List%dCal" % r, 192, y + 4, 30, "DEFAULT", size=(3.6, 4.6))
    for k, (part, sprite) in enumerate([("TimeMedal", "CalTime1"), ("CalMedal", "CalBurger1"),
                                        ("LaurelMedal", "CalLaurel1"), ("TrophMedal", "CalTrop1"),
                                        ("Note", "CalNote1")]):
        s.image("List%d%s" % (r, part), 212 + 8.4 * k, y + 1.5, 40, 8, 10, sprite)
s.button("Header2LeftArrow", 134, 210, 15, 10, 10, ("MBArrowLeftSmall", "MBArrowLeftSmallFocus",
                                                   "MBArrowLeftSmallFocus", "MBArrowLeftSmallOff"),
         "ChangeListPage", "-1")
s.label("Header2Pages", 162, 212, 30, "DEFAULT", size=(3.6, 4.6), align=1)
s.button("Header2RightArrow", 180, 210, 15, 10, 10, ("MBArrowRightSmall", "MBArrowRightSmallFocus",
                                                    "MBArrowRightSmallFocus", "MBArrowRightSmallOff"),
         "ChangeListPage", "1")
s.label("Header2Duration", 200, 212, 30, "DEFAULT", size=(3.6, 4.6))
s.label("Header2Cals", 224, 212, 30, "DEFAULT", size=(3.6, 4.6))
nav(s, ("ChangeMenuScreen", "WelcomeChoice"))

# ---- Nutrition -----------------------------------------------------------------------
names = ["Header0Left0", "Header0Right0", "Header0Left1", "Header0Right1", "Header0Icon0",
         "Header0Icon1", "NextMealButton", "EveryMealButton", "Header0Label0", "Header0Label1",
         "Header2Left0", "Header2Right0", "Header2Left1", "Header2Right1", "Header2Icon0",
         "Header2Icon1", "Header2Button0", "Header2Button1", "Header2Label0", "Header2Label1",
         "Frame5Up", "Frame5Mid", "Frame5Down"]
for d in range(7):
    names += ["ListA%d" % d, "ListAFocus%d" % d, "ListALabel%d" % d, "ListAButton%d" % d]
names += ["ListBCell%d" % n for n in range(28)]
for m in range(4):
    names += ["Header1Cell%d" % m, "Header1Icon%d" % m, "Header1Button%d" % m]
names += ["MenuItem%d" % k for k in range(5)]
s = new_screen("Nutrition", names)
title(s, "NutritionTitle", "MB_T_NUTRITION")
for t, (x, icon, tid, button, arg) in enumerate([(10, "MBNutriDatedIcon", "MB_NEXTMEALS", "NextMealButton", "0"),
                                                 (118, "MBNutriGridIcon", "MB_EVERYMEAL", "EveryMealButton", "1")]):
    s.image("Header0Left%d" % t, x, 24, 60, 52, 18, "NutriHeader0Left")
    s.image("Header0Right%d" % t, x + 52, 24, 60, 52, 18, "NutriHeader0Right")
    s.image("Header0Icon%d" % t, x + 5, 26, 45, 14, 14, icon, DARK)
    s.label("Header0Label%d" % t, x + 22, 30, 30, tid, size=(4.5, 5.8), color=DARK)
    s.button(button, x, 24, 12, 104, 18, None, "NutriCallback0", arg)
s.image("Frame5Up", 10, 46, 70, 104, 6, "MBFrameTop")
s.image("Frame5Mid", 10, 52, 70, 104, 150, "MBFrameMid")
s.image("Frame5Down", 10, 202, 70, 104, 6, "MBFrameBottom")
for d in range(7):
    y = 54 + 21 * d
    s.image("ListA%d" % d, 12, y, 60, 100, 19, "MBDayRow")
    s.bar("ListAFocus%d" % d, 12, y, 55, 100, 19, ("MBDayFocusLeft", "MBDayFocusMid", "MBDayFocusRight"), cap=6)
    s.label("ListALabel%d" % d, 16, y + 3, 30, "DEFAULT", size=(3.2, 4.4), multiline=1, w=94, h=8)
    s.button("ListAButton%d" % d, 12, y, 12, 100, 19, None, "NutriCallback1", str(d))
for n in range(28):
    r, c = divmod(n, 7)
    # A disabled cell (the dated view) shows nothing.
    s.button("ListBCell%d" % n, 13 + 14.5 * c, 52 + 17 * r, 15, 13, 13,
             ("NutriCell", "NutriFocusCell", "NutriFocusCell", "MBClear"), "NutriCallback3", str(n),
             "DEFAULT", size=(4.5, 5.5))
for t, (x, icon, tid, arg) in enumerate([(10, "MBSummerIcon", "MB_SUMMER", "0"),
                                         (62, "MBWinterIcon", "MB_WINTER", "1")]):
    s.image("Header2Left%d" % t, x, 180, 60, 26, 17, "NutriHeader0RevertLeft")
    s.image("Header2Right%d" % t, x + 26, 180, 60, 26, 17, "NutriHeader0RevertRight")
    s.image("Header2Icon%d" % t, x + 3, 182.5, 45, 12, 12, icon, DARK)
    s.label("Header2Label%d" % t, x + 17, 186, 30, tid, size=(4.2, 5.4), color=DARK)
    s.button("Header2Button%d" % t, x, 180, 12, 52, 17, None, "NutriCallback4", arg)
for m, (icon, tid) in enumerate([("MBMealBreakfast", "MB_BREAKFAST"), ("MBMealLunch", "MB_LUNCH"),
                                 ("MBMealSnack", "MB_SNACK"), ("MBMealDinner", "MB_DINNER")]):
    x = 120 + 33.5 * m
    s.image("Header1Cell%d" % m, x, 46, 60, 32, 24, "NutriLunchUnfocus")
    s.image("Header1Icon%d" % m, x + 8, 48, 45, 16, 16, icon, DARK)
    s.label("MealLabel%d" % m, x + 16, 72, 30, tid, size=(3.6, 4.6), color=BLUE, align=1)
    s.button("Header1Button%d" % m, x, 46, 12, 32, 24, None, "NutriCallback2", str(m))
for k in range(5):
    s.bar("MenuItem%d" % k, 120, 84 + 24 * k, 50, 134, 20, ("MBDishLeft", "MBDishMid", "MBDishRight"),
          text_id="DEFAULT", size=(3.6, 4.6), cap=8)
nav(s, ("ChangeMenuScreen", "WelcomeChoice"))

# ---- MusicRoom -----------------------------------------------------------------------
names = ["CurrentTrackTime", "CurrentTrackName", "MusicPlayPause", "MusicPauseUnfocus", "MusicProgressBar"]
for i in range(10):
    names += ["List%d" % i, "MusicTrack%d" % i, "TrackNumber%d" % i, "TrackTitle%d" % i,
              "TrackDuration%d" % i]
s = new_screen("MusicRoom", names)
title(s, "MusicTitle", "MB_T_MUSIC")
for i in range(10):
    y = 26 + 15 * i
    s.bar("List%d" % i, 20, y, 60, 216, 14, ("MusicItemLeft", "MusicItemMid", "MusicItemRight"), cap=7)
    s.image("MusicTrack%d" % i, 24, y + 2, 45, 10, 10, "MusicItemTrack")
    s.label("TrackNumber%d" % i, 42, y + 4.5, 30, "DEFAULT", size=(4.5, 5.5), color=WHITE, align=1)
    s.label("TrackTitle%d" % i, 52, y + 4.5, 30, "DEFAULT", size=(4.5, 5.5))
    s.label("TrackDuration%d" % i, 230, y + 4.5, 30, "DEFAULT", size=(4.5, 5.5), align=2)
    s.area("TrackArea%d" % i, 20, y, 10, 216, 14, "MusicItemCallback", str(i))
s.button("MusicPrevTrack", 56, 182, 15, 16, 16, ("MBPrevTrack", "MBPrevTrackFocus"), "MusicPlayerCallback", "-1")
s.image("MusicPauseUnfocus", 78, 180, 18, 20, 20, "MBPauseIcon")
s.button("MusicPlayPause", 78, 180, 15, 20, 20, ("EmptyField", "MusicPlayFocus", "MusicPlayFocus"),
         "MusicPlayerCallback", "0")
s.button("MusicNextTrack", 104, 182, 15, 16, 16, ("MBNextTrack", "MBNextTrackFocus"), "MusicPlayerCallback", "1")
s.label("CurrentTrackName", 128, 184, 30, "DEFAULT", size=(5, 6.5), color=BLUE)
s.label("CurrentTrackTime", 232, 184, 30, "DEFAULT", size=(5, 6.5), color=BLUE, align=2)
s.image("MusicProgressBack", 128, 195, 50, 104, 5, "MBProgressBack")
# Its sprite's width is cut by the player as the track runs: a sprite of its own.
s.image("MusicProgressBar", 128, 195, 45, 104, 5, "MBProgressFill")
nav(s, ("MusicNextPrevCallback", "0"), ("MusicNextPrevCallback", "1"), "MB_H_MUSIC")


# ==== sprites ==========================================================================

def c(hexrgba):
    return "#" + hexrgba


sets = []


def new_set(name, about):
    st = SpriteSet(name, about)
    sets.append(st)
    return st


INK = c("120d11ff")
TEAL = c("0c4c69ff")
AQUA = c("30c2a1ff")
ROSE = c("ff0079ff")
SNOW = c("ffffffff")
PALE = c("e8f4f6ff")
MIST = c("ffffffc0")

st = new_set("MenuB_Controls", "navigation, choice and small buttons of the menu screens")
st.add("MBArrowLeft", 48, 48, "disc", TEAL, SNOW)
st.add("MBArrowLeftFocus", 48, 48, "disc", AQUA, SNOW)
st.add("MBArrowRight", 48, 48, "disc", TEAL, SNOW)
st.add("MBArrowRightFocus", 48, 48, "disc", AQUA, SNOW)
st.add("MBHelp", 48, 40, "round", TEAL, SNOW, caption="i")
st.add("MBHelpFocus", 48, 40, "round", AQUA, SNOW, caption="i")
st.add("MBArrowLeftSmall", 24, 24, "disc", TEAL, caption="-")
st.add("MBArrowLeftSmallFocus", 24, 24, "disc", AQUA, caption="-")
st.add("MBArrowLeftSmallOff", 24, 24, "disc", c("8c9aa0ff"), caption="-")
st.add("MBArrowRightSmall", 24, 24, "disc", TEAL, caption="+")
st.add("MBArrowRightSmallFocus", 24, 24, "disc", AQUA, caption="+")
st.add("MBArrowRightSmallOff", 24, 24, "disc", c("8c9aa0ff"), caption="+")
st.add("MBArrowUpSmall", 20, 12, "fill", ROSE)
st.add("MBArrowDownSmall", 20, 12, "fill", ROSE)
st.add("MBMinus", 28, 28, "round", TEAL, SNOW, caption="-")
st.add("MBMinusFocus", 28, 28, "round", AQUA, SNOW, caption="-")
st.add("MBPlus", 28, 28, "round", TEAL, SNOW, caption="+")
st.add("MBPlusFocus", 28, 28, "round", AQUA, SNOW, caption="+")
st.add("MBChoice", 96, 32, "round", SNOW, TEAL)
st.add("MBChoiceFocus", 96, 32, "round", c("bfeee3ff"), TEAL)
st.add("MBChoiceOn", 96, 32, "round", ROSE, SNOW)
st.add("MBSmallButton", 96, 24, "round", TEAL, SNOW)
st.add("MBSmallButtonFocus", 96, 24, "round", AQUA, SNOW)
st.add("MBEdit", 32, 32, "round", TEAL, SNOW, caption="E")
st.add("MBEditFocus", 32, 32, "round", AQUA, SNOW, caption="E")
st.add("MBEditOff", 32, 32, "round", c("8c9aa040"), caption="E")
st.add("MBDelete", 32, 32, "round", c("b0204aff"), SNOW, caption="X")
st.add("MBDeleteFocus", 32, 32, "round", ROSE, SNOW, caption="X")
st.add("MBDeleteOff", 32, 32, "round", c("8c9aa040"), caption="X")
st.add("MBClear", 4, 4, "fill", c("00000000"))

st = new_set("MenuB_Panels", "panels, banners, bars and frames of the menu screens")
st.add("MBPanel", 64, 64, "round", PALE, TEAL)
st.add("MBShade", 8, 8, "fill", c("000000ff"))
st.add("MBBanner", 128, 40, "round", SNOW, TEAL)
st.add("MBBalloon", 128, 64, "round", SNOW, ROSE)
st.add("MBBalloonPick", 24, 24, "disc", SNOW, ROSE)
st.add("MBNameField", 128, 24, "frame", TEAL, SNOW)
st.add("MBLabelPlate", 96, 20, "round", TEAL)
st.add("MBQuestionBar", 128, 20, "round", TEAL)
st.add("MBPictureFrame", 128, 80, "frame", SNOW, c("00000000"))
for part, (w, h) in (("TopLeft", (8, 8)), ("Top", (8, 8)), ("TopRight", (8, 8)), ("Left", (8, 16)),
                     ("Mid", (8, 16)), ("Right", (8, 16)), ("BtmLeft", (8, 8)), ("Btm", (8, 8)),
                     ("BtmRight", (8, 8))):
    st.add("MBPanel" + part, w, h, "fill", c("f4fafbe0"))
st.add("MBAdvertLeft", 8, 24, "fill", c("ffd23cff"))
st.add("MBAdvertMid", 16, 24, "fill", c("ffe58aff"))
st.add("MBAdvertRight", 8, 24, "fill", c("ffd23cff"))
st.add("MBAdvertIcon", 24, 24, "disc", c("ff8a00ff"), SNOW, caption="!")
st.add("MBTimeLeft", 8, 24, "fill", TEAL)
st.add("MBTimeMid", 16, 24, "fill", c("e8f4f6ff"))
st.add("MBTimeRight", 8, 24, "fill", TEAL)
st.add("MBGroupLeft", 8, 16, "fill", TEAL)
st.add("MBGroupMid", 16, 16, "gradient", PALE, c("c4e3eaff"))
st.add("MBGroupRight", 8, 16, "fill", TEAL)
st.add("MBOptionLeft", 16, 32, "fill", TEAL)
st.add("MBOptionMid", 16, 32, "gradient", PALE, c("c4e3eaff"))
st.add("MBOptionRight", 16, 32, "fill", TEAL)
st.add("MBOptionFocusLeft", 16, 32, "fill", ROSE)
st.add("MBOptionFocusMid", 16, 32, "gradient", ROSE, c("c0005cff"))
st.add("MBOptionFocusRight", 16, 32, "fill", ROSE)
st.add("MBOrnamentLeft", 24, 32, "round", AQUA)
st.add("MBOrnamentRight", 24, 32, "round", AQUA)
st.add("MBOrnamentIcon", 16, 16, "disc", SNOW)
st.add("MBCreditsBack", 64, 64, "gradient", c("e8f4f6f0"), c("bfe0e8f0"))
st.add("MBRemote", 48, 160, "round", SNOW, c("8c9aa0ff"))
st.add("MBCameraPlan", 128, 120, "frame", TEAL, c("e8f4f6d0"))
st.add("MBCameraIcon", 24, 24, "disc", TEAL, SNOW)
st.add("MBCameraSelected", 40, 32, "round", ROSE)
st.add("MBFrameArrow", 16, 12, "fill", ROSE)
st.add("MBChoreButton", 96, 24, "round", SNOW, TEAL)
st.add("MBChoreButtonFocus", 96, 24, "round", c("bfeee3ff"), TEAL)

st = new_set("MenuB_Rooms", "the room choice's pieces")
st.add("RoomSelected", 48, 20, "round", ROSE)
st.add("RoomUnselected", 48, 20, "round", c("dfe9ecff"))
st.add("MBRoomTitleFocus", 48, 24, "round", ROSE, SNOW)
for i, (col, cap) in enumerate([("f2cf7aff", "Beach"), ("5aa9e6ff", "Yacht"), ("c89f7aff", "Loft1"),
                                ("b98ee0ff", "Loft2"), ("8fcf8aff", "Flat"), ("e67aa9ff", "Dance")]):
    st.add("MBRoomIcon%d" % i, 40, 40, "round", c(col), caption=cap)
    st.add("MBRoomIconFocus%d" % i, 48, 44, "round", c(col), ROSE, caption=cap)

st = new_set("MenuB_Sessions", "the custom sessions' lists and the exercise editor")
st.add("ExtButton2Left", 16, 32, "fill", c("dfe9ecff"))
st.add("ExtButton2Mid", 16, 32, "fill", c("eef5f7ff"))
st.add("ExtButton2Right", 16, 32, "fill", c("dfe9ecff"))
st.add("ExtButton4Left", 16, 32, "fill", c("c0005cff"))
st.add("ExtButton4Mid", 16, 32, "fill", ROSE)
st.add("ExtButton4Right", 16, 32, "fill", c("c0005cff"))
st.add("MBSessionNum", 24, 24, "disc", TEAL)
st.add("EasySquareUnselected", 24, 28, "frame", c("30c2a1ff"))
st.add("MediumSquareUnselected", 24, 28, "frame", c("f8b12bff"))
st.add("MediumSquareSelected", 24, 28, "frame", c("f8b12bff"), c("f8b12b60"))
st.add("HardSquareUnselected", 24, 28, "frame", ROSE)
st.add("HardSquareSelected", 24, 28, "frame", ROSE, c("ff007960"))
st.add("SeparationBar", 6, 28, "fill", TEAL)
st.add("LittleStrippedButtonGreen", 64, 20, "hstripes", AQUA, c("5fd6bcff"), AQUA)
st.add("LittleStrippedButtonBlue", 64, 20, "hstripes", TEAL, c("2a7594ff"), TEAL)
st.add("MBStripBack", 16, 32, "gradient", c("e8f4f6ff"), c("c4e3eaff"))
st.add("MBStripCursor", 28, 34, "frame", ROSE)

st = new_set("MenuB_Calendar", "the history calendar and its list")
st.add("CalHistoryCircle", 24, 16, "disc", c("00000000"), ROSE)
st.add("CalHistory", 24, 16, "disc", ROSE)
st.add("CalRenfo", 24, 16, "fill", c("f8b12bff"), caption="S")
st.add("CalCardio", 24, 16, "fill", c("ff5050ff"), caption="C")
st.add("CalStretch", 24, 16, "fill", AQUA, caption="F")
st.add("CalToday", 24, 28, "round", ROSE, SNOW)
st.add("CalCell", 24, 28, "round", SNOW, c("c4e3eaff"))
st.add("CalWeekLeft", 8, 24, "fill", c("e8f4f680"))
st.add("CalWeekMid", 16, 24, "fill", c("e8f4f680"))
st.add("CalWeekRight", 8, 24, "fill", c("e8f4f680"))
st.add("CalWeekFocusLeft", 8, 24, "fill", c("30c2a1c0"))
st.add("CalWeekFocusMid", 16, 24, "fill", c("30c2a1c0"))
st.add("CalWeekFocusRight", 8, 24, "fill", c("30c2a1c0"))
for shade, col in (("0", "ffffffff"), ("1", "e2eef1ff")):
    st.add("CalListLeft" + shade, 8, 16, "fill", c(col))
    st.add("CalListMiddle" + shade, 16, 16, "fill", c(col))
    st.add("CalListRight" + shade, 8, 16, "fill", c(col))

st = new_set("MenuB_Medals", "the history list's medals and grades (time, calories, laurels, trophies, scores)")
for g in range(1, 4):
    st.add("CalTime%d" % g, 16, 20, "disc", c(["cd7f32ff", "c0c0c0ff", "ffd700ff"][g - 1]), TEAL, caption="T")
    st.add("CalBurger%d" % g, 16, 20, "disc", c(["cd7f32ff", "c0c0c0ff", "ffd700ff"][g - 1]), ROSE, caption="K")
    st.add("CalLaurel%d" % g, 16, 20, "disc", c(["cd7f32ff", "c0c0c0ff", "ffd700ff"][g - 1]), AQUA, caption="L")
for g in range(1, 5):
    st.add("CalTrop%d" % g, 16, 20, "round", c(["cd7f32ff", "c0c0c0ff", "ffd700ff", "b9f2ffff"][g - 1]),
           caption="%d" % g)
for g in range(0, 9):
    st.add("CalNote%d" % g, 16, 20, "round", TEAL, caption="%d" % g)

st = new_set("MenuB_Nutrition", "the nutrition advice's tabs, cells and dish boxes")
st.add("NutriLunchFocus", 32, 24, "round", ROSE)
st.add("NutriLunchUnfocus", 32, 24, "round", c("dfe9ecff"))
st.add("NutriFocusCell", 24, 24, "round", ROSE)
st.add("NutriCell", 24, 24, "round", SNOW, TEAL)
for tab, col in (("0", "dfe9ecff"), ("1", "ff0079ff")):
    for side in ("Left", "Right"):
        st.add("NutriHeader%s%s" % (tab, side), 32, 20, "fill", c(col))
        st.add("NutriHeader%sRevert%s" % (tab, side), 32, 20, "fill", c(col))
st.add("MBNutriDatedIcon", 20, 20, "frame", SNOW)
st.add("MBNutriGridIcon", 20, 20, "plus", c("00000000"), SNOW)
st.add("MBSummerIcon", 20, 20, "disc", c("ffd23cff"))
st.add("MBWinterIcon", 20, 20, "disc", c("bfe0e8ff"), SNOW)
st.add("MBMealBreakfast", 20, 20, "disc", c("80d12eff"))
st.add("MBMealLunch", 20, 20, "disc", c("f8b12bff"))
st.add("MBMealSnack", 20, 20, "disc", c("30c2a1ff"))
st.add("MBMealDinner", 20, 20, "disc", c("586cbaff"))
st.add("MBFrameTop", 32, 8, "fill", TEAL)
st.add("MBFrameMid", 32, 32, "fill", c("f4fafbe0"))
st.add("MBFrameBottom", 32, 8, "fill", TEAL)
st.add("MBDayRow", 64, 20, "fill", c("eef5f7ff"))
st.add("MBDayFocusLeft", 8, 20, "fill", ROSE)
st.add("MBDayFocusMid", 16, 20, "fill", ROSE)
st.add("MBDayFocusRight", 8, 20, "fill", ROSE)
st.add("MBDishLeft", 8, 24, "fill", AQUA)
st.add("MBDishMid", 16, 24, "fill", c("f4fafbff"))
st.add("MBDishRight", 8, 24, "fill", AQUA)

st = new_set("MenuB_Music", "the music room's player and track rows")
st.add("MusicPauseFocus", 32, 32, "vstripes", AQUA, c("00000000"), AQUA)
st.add("MusicPlayFocus", 32, 32, "disc", AQUA, SNOW)
st.add("MusicItemFocusLeft", 8, 16, "fill", ROSE)
st.add("MusicItemFocusMid", 16, 16, "fill", ROSE)
st.add("MusicItemFocusRight", 8, 16, "fill", ROSE)
st.add("MusicItemTrackFocus", 16, 16, "disc", SNOW)
st.add("MusicItemLeft", 8, 16, "fill", c("dfe9ecff"))
st.add("MusicItemMid", 16, 16, "fill", c("eef5f7ff"))
st.add("MusicItemRight", 8, 16, "fill", c("dfe9ecff"))
st.add("MusicItemTrack", 16, 16, "disc", TEAL)
st.add("MBPauseIcon", 32, 32, "vstripes", TEAL, c("00000000"), TEAL)
st.add("MBPrevTrack", 24, 24, "disc", TEAL, SNOW)
st.add("MBPrevTrackFocus", 24, 24, "disc", AQUA, SNOW)
st.add("MBNextTrack", 24, 24, "disc", TEAL, SNOW)
st.add("MBNextTrackFocus", 24, 24, "disc", AQUA, SNOW)
st.add("MBProgressBack", 64, 8, "fill", c("dfe9ecff"))
st.add("MBProgressFill", 64, 8, "fill", ROSE)

st = new_set("MenuB_Dance", "the choreography choice's player pictures and the launch fade")
st.add("OnePlayerOrange", 64, 64, "figure", c("ff8a00ff"))
st.add("OnePlayerBlue", 64, 64, "figure", c("2a7594ff"))
st.add("TwoPlayersOrange", 64, 64, "figure", c("ff8a00ff"))
st.add("TwoPlayersBlue", 64, 64, "figure", c("2a7594ff"))
st.add("WhiteImage", 8, 8, "fill", SNOW)

st = new_set("MenuB_Avatars", "the avatar choice's frames and the outfit choice's pictures")
st.add("MBFaceSelected", 56, 56, "round", ROSE)
st.add("MBFaceOver", 56, 56, "round", c("30c2a1c0"))
for i, col in enumerate(["ff0079ff", "30c2a1ff", "586cbaff", "f8b12bff"], 1):
    st.add("FemaleOutfit%d" % i, 48, 48, "figure", c(col))
    st.add("ManOutfit%d" % i, 48, 48, "figure", c(col))

# ==== checks ===========================================================================

# Sprites and texts the screens use that other sources author: the sprite sets
# of data/sprites/Menu (faces, flags, group and muscle icons, room pictures),
# the shared menu and workout sets (the session bars, a difficulty square, the
# empty field) and the texts of menua.txt and catalogue.txt.
GROUP_ICONS = ["EpaulesIcon", "BrasIcon", "TailleIcon", "PoitrineIcon", "CuissesIcon", "FessiersIcon",
               "AbdosIcon", "CardioIcon", "DosIcon", "MolletsIcon", "StretchIcon"]
GROUP_PICTURES = ["IconMuscleShoulder", "IconMuscleArms", "IconMuscleOblique", "IconMusclePectoral",
                  "IconMuscleThigh", "IconMuscleBum", "IconMuscleAbdominal", "IconMuscleCardio",
                  "IconMuscleBack", "IconMuscleCalfs", "IconMuscleStretch"]
EXTERNAL_SPRITES = set(
    ["%s_%s_Head" % (sx, o) for sx in ("Female", "Male") for o in ("European", "African", "Asian")]
    + ["Flag_" + f for f in FLAGS] + GROUP_ICONS + GROUP_PICTURES + ["BigRoom%d" % k for k in range(6)]
    + ["SessionButton%s%s" % (l, p) for l in ("Selected", "Unselected")
       for p in ("Left", "Mid", "Right", "RevertLeft", "RevertRight")]
    + ["EasySquareSelected", "EmptyField"])
EXTERNAL_IDS = {"DEFAULT", "CAL", "MN", "DE_WORKDESC009"}

def load_ids(lang):
    return read_locale(os.path.join(ROOT, "data", "locales", lang, "menub.txt"))


KNOWN_CLASSES = {"WGWidget", "WGButton", "WGImage", "WGLabel", "WGExtensibleImage", "WGSliderButton",
                 "WGKeyboard", "WGExclusiveButton", "QVGUIProfil"}
FONTS = {"Font_Enigmatic", "Font_Lucida", "Font_CurrentDay"}

problems = []
sprites_defined = {n.lower() for st in sets for n in st.names} | {n.lower() for n in EXTERNAL_SPRITES}
en, de = load_ids("EN"), load_ids("DE")
for t in EXTERNAL_IDS:
    if t in en or t in de:
        problems.append("text id %s is authored in menua.txt or catalogue.txt: not here" % t)
    en.setdefault(t, 0)
    de.setdefault(t, 0)
for st in sets:
    for n in st.names:
        if n in {e.lower() for e in EXTERNAL_SPRITES}:
            problems.append("sprite %s of %s is authored elsewhere" % (n, st.name))
for s in screens:
    for n in lookups[s.name]:
        if n not in s.names:
            problems.append("%s: the game looks up %s, not on the screen" % (s.name, n))
    for k, v in s.flat_keys():
        if len(k) > 63 or len(v) > 127:
            problems.append("%s: key %s = %s over the limits" % (s.name, k, v))
    for sp in s.sprites_used():
        if sp.lower() not in sprites_defined:
            problems.append("%s: sprite %s not authored" % (s.name, sp))
    for t in s.ids_used():
        if t not in en or t not in de:
            problems.append("%s: text id %s not in EN and DE" % (s.name, t))
    for f in s.fonts_used():
        if f not in FONTS:
            problems.append("%s: font %s" % (s.name, f))
    for cl in s.classes_used():
        if cl not in KNOWN_CLASSES:
            problems.append("%s: class %s" % (s.name, cl))


# ==== the reference rows ===============================================================

SCREEN_FILES = [s.name for s in screens]
CALLBACKS = [
    "KeyboardSessionKeyEvent", "SetNameSessionCallback", "NextButtonCallback", "TypeSeanceCallback",
    "WkTypeCallback", "WkLevelCallback", "RecomButtonCallback", "TimeButtonCallback", "ValidateWorkout",
    "PlusMinusCallback", "RecomButtonCallback2", "ValidateExos", "RoomCallback", "ChooseRoomPrevious",
    "SelectChore", "SelectNbPlayers", "ValidateChore", "ChangeSelectedFace", "ChangeSelectedOutfit",
    "OptionsChoiceCallback", "SetLanguage", "OnCameraButtonCallBack", "OnReturnCamButtonCallBack",
    "SelectSession", "EditSupprSession", "ChangePage", "NewSession", "ValidateSessionList", "ConfirmCallback",
    "SelectExerciceFromTable", "ChangeExerciseGroup", "GetNextExercisesFromTab", "BackCallback",
    "UpdateExercisesList", "ChangeCurrentUberIndex", "ValidateSession", "ChangeCalendarMonth",
    "WeekButtonCallback", "ChangeListPage", "NutriCallback0", "NutriCallback1", "NutriCallback2",
    "NutriCallback3", "NutriCallback4", "MusicItemCallback", "MusicPlayerCallback", "MusicNextPrevCallback",
    "ChangeMenuScreen", "LaunchPopup", "EditBack"]
CLASSES = ["WGWidget", "WGButton", "WGImage", "WGLabel", "WGExtensibleImage", "WGKeyboard"]
SPRITES = (
    ["SessionButton%s%s" % (l, p) for l in ("Selected", "Unselected")
     for p in ("Left", "Mid", "Right", "RevertLeft", "RevertRight")]
    + ["RoomSelected", "RoomUnselected"] + ["BigRoom%d" % k for k in range(6)]
    + ["OnePlayerOrange", "OnePlayerBlue", "TwoPlayersOrange", "TwoPlayersBlue", "WhiteImage"]
    + ["%s_%s_Head" % (sx, o) for sx in ("Female", "Male") for o in ("European", "African", "Asian")]
    + ["FemaleOutfit%d" % i for i in range(1, 5)] + ["ManOutfit%d" % i for i in range(1, 5)]
    + ["ExtButton%d%s" % (n, p) for n in (2, 4) for p in ("Left", "Mid", "Right")]
    + GROUP_ICONS + GROUP_PICTURES
    + ["%sSquare%s" % (d, l) for d in ("Easy", "Medium", "Hard") for l in ("Selected", "Unselected")]
    + ["SeparationBar", "LittleStrippedButtonGreen", "LittleStrippedButtonBlue"]
    + ["CalHistoryCircle", "CalHistory", "CalRenfo", "CalCardio", "CalStretch", "CalToday", "CalCell"]
    + ["CalWeek%s%s" % (f, p) for f in ("Focus", "") for p in ("Left", "Mid", "Right")]
    + ["CalList%s%d" % (p, n) for n in (0, 1) for p in ("Left", "Middle", "Right")]
    + ["CalTime%d" % g for g in range(1, 4)] + ["CalBurger%d" % g for g in range(1, 4)]
    + ["CalTrop%d" % g for g in range(1, 5)] + ["CalNote%d" % g for g in range(1, 9)]
    + ["NutriLunchFocus", "NutriLunchUnfocus", "NutriFocusCell", "NutriCell"]
    + ["NutriHeader%d%s" % (n, p) for n in (0, 1) for p in ("Left", "Right", "RevertLeft", "RevertRight")]
    + ["MusicPauseFocus", "MusicPlayFocus", "EmptyField", "MusicItemFocusLeft", "MusicItemFocusMid",
       "MusicItemFocusRight", "MusicItemTrackFocus", "MusicItemLeft", "MusicItemMid", "MusicItemRight",
       "MusicItemTrack"])
OPTIONAL_SPRITES = ["CalLaurel%d" % g for g in range(1, 4)] + ["CalNote0"]
TEXT_IDS = (
    ["GUI_HELP_31a", "GUI_HELP_31b", "FIRSTTIMEA", "FIRSTTIMEB", "SESSION_REST", "SESSION_ALREADY", "DEFAULT"]
    + ["ADV_A%02d" % n for n in range(1, 10)] + ["ADV_B%02d" % n for n in range(1, 12)]
    + ["GUI_HELP_14", "GUI_HELP_37", "GUESTSESSION", "LEISURESESSION", "TIMEESTIMATED", "MN",
       "GUI_TITLE_5", "CHORETITLE", "GUI_HELP_30", "GUI_HELP_25", "CREDITS_1", "CREDITS_2s", "CREDITS_3",
       "GUI_HELP_33", "PAGE"]
    + ["QV_" + m for m in ("JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST",
                           "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER")]
    + ["QV_" + d for d in ("MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY")]
    + ["CAL", "CALWEEK1", "CALWEEK2", "TODAYMEAL", "MEALOF", "CUSTOMSESSION0a", "CUSTOMSESSION0",
       "CUSTOMSESSION1b", "CUSTOMSESSION1", "GUI_HELP_19a", "DE_WORKDESC009"])
SOUNDS = ["LaunchDance", "LaunchFitness", "SelectGM", "Ambient"]
for t in TEXT_IDS:
    if t not in en or t not in de:
        problems.append("rows: text id %s not in EN and DE" % t)
for sp in SPRITES + OPTIONAL_SPRITES:
    if sp.lower() not in sprites_defined:
        problems.append("rows: sprite %s not authored" % sp)

if problems:
    print("\n".join(problems))
    sys.exit(1)


def const_name(base):
    return "kScreen" + base


def write(path, text):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


for s in screens:
    write("data/cfg/config/Screen/%s.cfgs" % s.name, s.source(HEADER))
for st in sets:
    write("data/sprites/Menu/%s.sprites" % st.name, st.source(HEADER + "\n"))

MENU = '"config/Menu/Menu.cfg"'
rows = []


def row(kind, name, where="nullptr", flags="0"):
    rows.append("    {WGDiscKind::%s, %s, %s, %s}," % (kind, name, where, flags))


def q(t):
    return '"%s"' % t


rows.append("    // The screen files and the widgets the game looks up on each.")
for s in screens:
    row("Screen", "QVDisc::" + const_name(s.name))
    for n in lookups[s.name]:
        row("Widget", q(n), "QVDisc::" + const_name(s.name))
rows.append("    // The classes and the callbacks these screens name.")
for cl in CLASSES:
    row("WidgetClass", q(cl))
for cb in CALLBACKS:
    row("Callback", q(cb))
rows.append("    // Sprites the game sets by name, from the menu level's sets.")
for sp in SPRITES:
    row("Sprite", q(sp), MENU)
for sp in OPTIONAL_SPRITES:
    row("Sprite", q(sp), MENU, "kWGDiscOptional")
rows.append("    // Fonts the game gives labels by name.")
for f in ("Font_Enigmatic", "Font_Lucida", "Font_CurrentDay"):
    row("Font", q(f), MENU)
rows.append("    // Sounds the game plays or stops in the menu level.")
for sd in SOUNDS:
    row("Sound", q(sd), MENU)
rows.append("    // Text ids the game shows by name (the credits from CREDITS_1 on).")
for t in TEXT_IDS:
    row("TextId", q(t))
rows.append("    // The coach's and the trainees' animations and the editor's fallback.")
row("Animation", q("FEMALE_STAND_WELCOME"), q("config/Menu/Coach.cfg"))
row("Animation", q("FEMALE_STAND_WAIT"), q("config/Menu/Coach.cfg"))
for o in ("European", "Asian", "African"):
    row("Animation", q("FEMALE_STAND_WAIT"), q("config/Menu/Trainee%sWoman.cfg" % o))
    row("Animation", q("MALE_STAND_WAIT"), q("config/Menu/Trainee%sMan.cfg" % o))
row("Animation", "QVDisc::kEditorFallbackAnimation")

cpp = """// Written by data/gen/screensB.py from its tables of the names the game looks
// up; change them there and run it again.
#include "QVDiscNames.h"

namespace {

const WGDiscName kMenuBRows[] = {
%s
};

}  // namespace

const WGDiscName* QVDiscNames_MenuB(int32_t* count)
{
    *count = int32_t(sizeof kMenuBRows / sizeof kMenuBRows[0]);
    return kMenuBRows;
}
""" % "\n".join(rows)
write("game/QVDiscNames_MenuB.cpp", cpp)

consts = ["// ---- The menu screens from the custom session's name to the edited session strip ----",
          "namespace QVDisc {"]
for s in screens:
    consts.append('constexpr const char* %s = "config/Screen/%s";' % (const_name(s.name), s.name))
consts.append('// The editor\'s coach shows this animation when an exercise has none.')
consts.append('constexpr const char* kEditorFallbackAnimation = "animations/FEMALE_STAND_RENFO_DEBOUT.anm";')
consts.append("}  // namespace QVDisc")
consts.append("// ---- end of the menu screens from the custom session's name ----")
header_path = os.path.join(ROOT, "game", "QVDiscNames.h")
with open(header_path, encoding="utf-8") as f:
    header = f.read()
block = "\n".join(consts) + "\n"
start = header.find(consts[0])
if start >= 0:
    end = header.index(consts[-1], start) + len(consts[-1]) + 1
    header = header[:start] + block + header[end:]
else:
    anchor = 'const WGDiscName* QVDiscNames_MenuB(int32_t* count);\n'
    at = header.index(anchor) + len(anchor)
    header = header[:at] + "\n" + block + header[at:]
write("game/QVDiscNames.h", header)
print("%d screens, %d widgets, %d sets, %d rows" % (len(screens), sum(len(s.objects) for s in screens),
                                                    len(sets), len(rows)))
