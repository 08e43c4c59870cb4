#!/usr/bin/env python3
# Writes the menu screens from the title to the goal suggestion, the shared
# waves and popup, and the workout's intro, run and dance displays: their
# screen sources (data/cfg/config/Screen/*.cfgs and
# data/cfg/config/Workout/HudGymDance.cfgs) and their sprite sets
# (data/sprites/Menu/MenuA_*.sprites, data/sprites/common/Workout*.sprites).
# Then it checks that every sprite and text id the screens name is authored
# somewhere under data/ (the texts: data/locales/*/menua.txt, written by
# hand). Run it from anywhere after changing a layout; the files it writes are
# checked in.
import glob
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screensA_lib import *  # noqa: E402,F401,F403

# ==== The menu's screens ============================================================

def prev(s, cb="ChangeMenuScreen", arg=None, **kw):
    button(s, "3DButtonPrevious", 4, 218, 20, 60, 22, "PREVIOUS", BTN3("MenuPrevious"), cb=cb, arg=arg, **kw)

def nxt(s, cb="ChangeMenuScreen", arg=None):
    button(s, "3DButtonNext", 192, 218, 20, 60, 22, "NEXT", BTN3("MenuNext"), cb=cb, arg=arg)

def helpbtn(s, tid, name="ButtonHelp"):
    button(s, name, 118, 220, 20, 20, 20, None, BTN3("MenuHelp"), cb="LaunchPopup", arg=tid)

def title(s, name, tid):
    image(s, name + "Back", 0, 6, 60, 256, 24, "MenuTitleBand")
    label(s, name, 12, 10, 50, 232, 16, tid, font="Font_CurrentDay", size=(9.0, 12.0), color=WHITE)

# ---- Screen: the waves every menu screen carries --------------------------------------
s = Screen("config/Screen/Screen.cfgs", """The band of ten scrolling waves behind every menu screen. Each wave is a
pair: "b" starts where "a" is and is moved one width to the left when the
screen is built, so that the two tile the band while they scroll.""")
for i in range(10):
    y = 150 + 9 * i
    h = 26 - i
    alpha = 70 + 12 * (i % 5)
    col = [(48, 194, 161, alpha), (12, 76, 105, alpha), (120, 200, 230, alpha)][i % 3]
    for side in "ab":
        image(s, "Wave%d%s" % (i, side), 0, y, 990 - i, 256, h, "MenuWave%d" % (i % 3), col)
s.write()

# ---- Popup ---------------------------------------------------------------------------
s = Screen("config/Screen/Popup.cfgs", """The message bubble every menu screen can show. Everything starts hidden and
off the screen; the bubble grows from 50 units wide while it opens, and a
press anywhere on the screen-wide button closes it.""")
image(s, "ScreenPopupBackground", 256, 0, 8, 256, 256, "PopupShade", (0, 0, 0, 120), invisible=True)
button(s, "ScreenPopupOverallBtn", 256, 0, 2, 256, 256, None, None, color=(255, 255, 255, 0),
       invisible=True, cb="PopupEvent")
image(s, "ScreenPopupBubble", 256, 150, 6, 50, 44, "PopupBubble", invisible=True)
image(s, "ScreenPopupDown", 256, 193.9, 6, 34.4, 12, "PopupDown", invisible=True)
label(s, "ScreenPopupLabel", 256, 160, 4, 202, 30, "DEFAULT", size=(6.0, 8.0), color=BLUE, multiline=True,
      invisible=True)
s.write()

# ---- Memory --------------------------------------------------------------------------
s = Screen("config/Screen/Memory.cfgs", """The save-and-load screen: the message, its banner and the one button an
error offers (hidden until then).""")
image(s, "MemoryBanner", 0, 92, 60, 256, 66, "MenuBanner")
label(s, "MemoryLabel", 24, 110, 50, 208, 30, "ACCESMEM", multiline=True, color=WHITE)
ext(s, "MemoryButton", 68, 170, 30, 120, 22, ("MenuBarLeft", "MenuBarMid", "MenuBarRight"), (8, 22),
    tid="NAND_OP2", textcolor=WHITE, keepwidth=False, invisible=True, cb="SaveButton")
s.write()

# ---- Welcome -------------------------------------------------------------------------
s = Screen("config/Screen/Welcome.cfgs", """The title screen: the game's name and the hint to press A, both faded in.""")
image(s, "TitleLogo", 48, 30, 60, 160, 60, "MenuLogo")
image(s, "PushButtonABackground", 58, 180, 40, 140, 22, "MenuPushABack")
label(s, "PushButtonALabel", 128, 185, 30, 130, 12, "PUSHA", color=WHITE, align=1)
s.write()

# ---- WelcomeChoice -------------------------------------------------------------------
s = Screen("config/Screen/WelcomeChoice.cfgs", """The main menu: four choices around the centre. The coloured bars of choices
1 and 2 grow to the left from their start cap, those of 3 and 4 to the
right; each bar has its own sprite, sized in the set as wide as the bar.""")
image(s, "WelcomeLabelImage", 68, 6, 60, 120, 22, "WelcomeBand")
label(s, "WelcomeLabel", 88, 11, 50, 80, 12, "WELCOMEGUEST", font="Font_CurrentDay", size=(8.0, 11.0),
      color=WHITE)
label(s, "CenterLabel", 128, 120, 50, 90, 12, "DEFAULT", align=1, color=BLUE)
rows = {1: (True, 70), 2: (True, 160), 3: (False, 70), 4: (False, 160)}
texts = {1: "CHOICE1", 2: "CHOICE2", 3: "CHOICE3", 4: "CHOICE4"}
for n, (left, y) in rows.items():
    if left:
        image(s, "Choice%dColoredStartLabelImage" % n, 104, y, 45, 10, 24, "ChoiceCapStart")
        image(s, "Choice%dColoredLabelImage" % n, 14, y, 46, 90, 24, "Choice%dBar" % n, invisible=True)
        image(s, "Choice%dColoredEndLabelImage" % n, 4, y, 44, 10, 24, "ChoiceCapEnd")
        bx = 14
    else:
        image(s, "Choice%dColoredStartLabelImage" % n, 142, y, 45, 10, 24, "ChoiceCapStart")
        image(s, "Choice%dColoredLabelImage" % n, 152, y, 46, 90, 24, "Choice%dBar" % n, invisible=True)
        image(s, "Choice%dColoredEndLabelImage" % n, 242, y, 44, 10, 24, "ChoiceCapEnd")
        bx = 152
    button(s, "Choice%dLabelButton" % n, bx, y, 10, 90, 24, texts[n], None, textcolor=BLUE, textpos=0,
           cb="FocusOnChoice", arg=str(n))
s.write()

# ---- BeginChoice ---------------------------------------------------------------------
s = Screen("config/Screen/BeginChoice.cfgs", """Profile or guest: two wide buttons of three parts each, side by side.""")
helpbtn(s, "HELP_BEGIN")
for g, (grp, y, tid) in enumerate([("Profile", 90, "BEGINPROFILE"), ("Guest", 140, "BEGINGUEST")]):
    button(s, grp + "LeftButton", 40, y, 20, 12, 30, None, BTN3("BeginButtonLeft"), cb="BeginChoiceCallback",
           arg=str(g))
    button(s, grp + "MidButton", 52, y, 20, 152, 30, tid, BTN3("BeginButtonMid"), textcolor=WHITE, textpos=1,
           align=0, cb="BeginChoiceCallback", arg=str(g))
    button(s, grp + "RightButton", 204, y, 20, 12, 30, None, BTN3("BeginButtonRight"), cb="BeginChoiceCallback",
           arg=str(g))
s.write()

# ---- GUIProfil (one card; loaded once per card with the card's name as prefix) ---------
s = Screen("config/Screen/GUIProfil.cfgs", """The parts of one profile card. The card places and sizes them from its own
rectangle; only the delete icon keeps its size from here. An empty card
shows the invitation to create a profile; the rest appears for a used slot.""")
button(s, "DeleteProfIcon", 0, 0, 3, 14, 14, None, BTN3("DeleteProfIcon"), invisible=True,
       cb="DeleteProfileCallback")
image(s, "HeadImageBackground", 0, 0, 14, 40, 40, "HeadBackground")
image(s, "HeadImage", 0, 0, 13, 40, 40, "")
image(s, "Layer0", 0, 0, 11, 60, 90, "")
image(s, "Layer1", 0, 0, 10, 60, 90, "ProfileUnselected")
image(s, "Layer2Top", 0, 0, 12, 60, 10, "CardTop")
image(s, "Layer2Middle", 0, 0, 15, 60, 70, "CardMiddle")
image(s, "Layer2Bottom", 0, 0, 12, 60, 10, "CardBottom")
label(s, "ProfileName", 0, 0, 6, 60, 10, "DEFAULT", size=(5.5, 7.5), color=DARK, align=1)
label(s, "CreateProfile", 0, 0, 6, 60, 20, "CREATEPROFILE", size=(5.0, 7.0), color=DARK, align=1,
      multiline=True)
label(s, "GoalLabel", 0, 0, 6, 60, 10, "GOALCAPTION", size=(4.5, 6.5), color=BLUE, align=1, invisible=True)
label(s, "GoalTypeLabel", 0, 0, 6, 60, 10, "GOAL0", size=(4.5, 6.5), color=DARK, align=1, invisible=True)
s.write()

# ---- SelectProfile -------------------------------------------------------------------
s = Screen("config/Screen/SelectProfile.cfgs", """Profile choice: three cards, the back and help buttons, and the dialog that
confirms a deletion (hidden until a delete icon is pressed).""")
title(s, "SelectProfileLabel", "SELPROFTITLE")
prev(s, cb="ReturnFromSelectProfileCallback")
helpbtn(s, "HELP_SELPROF")
for i in range(3):
    s.add("QVGUIProfil", "GUIProfil%d" % i, (14 + 80 * i, 55, 4), (70, 110), WHITE, cb="ProfilButtonEvent",
          arg=str(i), elems=[("GUIProfile", [("index", i)])])
image(s, "ConfirmBckgrnd", 0, 0, 2, 256, 256, "PopupShade", (0, 0, 0, 140), invisible=True)
image(s, "ConfirmBanner", 0, 118, 1.5, 256, 96, "MenuBanner", invisible=True)
label(s, "ConfirmLabel", 20, 140, 1, 216, 30, "GUI_HELP_32", multiline=True, color=WHITE, invisible=True)
ext(s, "ConfirmCancelBtn", 40, 184, 0, 80, 22,
    ("SessionButtonUnselectedLeft", "SessionButtonUnselectedMid", "SessionButtonUnselectedRight"), (8, 22),
    tid="CONFIRMRETURN", textcolor=WHITE, invisible=True, cb="ConfirmDeleteProfile", arg="0")
ext(s, "ConfirmValidBtn", 136, 184, 0, 80, 22,
    ("SessionButtonUnselectedRevertRight", "SessionButtonUnselectedMid", "SessionButtonUnselectedRevertLeft"),
    (8, 22), tid="CONFIRMDELETE", textcolor=WHITE, invisible=True, cb="ConfirmDeleteProfile", arg="1")
s.write()

# ---- ProfileManager ------------------------------------------------------------------
s = Screen("config/Screen/ProfileManager.cfgs", """Profile management: four entries; the highlight over each entry takes the
pointer and names the screen it leads to. The side ornaments rest off the
screen and slide in while an entry is highlighted.""")
title(s, "ManageProfileLabel", "MANAGEPROFTITLE")
prev(s, arg="WelcomeChoice")
targets = ["Summary", "SessionList", "History", "SelectProfile"]
for i in range(4):
    y = 50 + 38 * i
    ext(s, "ManageProfile%d" % i, 40, y, 30, 176, 26, ("MenuBarLeft", "MenuBarMid", "MenuBarRight"), (10, 26),
        tid="MANAGEPROF_%d" % i, textcolor=WHITE)
    ext(s, "ManageProfile%dFocus" % i, 36, y - 2, 10, 184, 30,
        ("MenuFocusLeft", "MenuFocusMid", "MenuFocusRight"), (10, 30), cb="ProfileManagerCallback",
        arg=targets[i])
    image(s, "ManageProfile%dFocusLeftImage" % i, -23.6, y, 25, 20, 26, "FocusSideLeft")
    image(s, "ManageProfile%dFocusLeftIcon" % i, -19.6, y + 5, 24, 12, 16, "FocusArrowLeft")
    image(s, "ManageProfile%dFocusRightImage" % i, 280, y, 25, 20, 26, "FocusSideRight")
    image(s, "ManageProfile%dFocusRightIcon" % i, 284, y + 5, 24, 12, 16, "FocusArrowRight")
s.write()

# ---- Summary -------------------------------------------------------------------------
s = Screen("config/Screen/Summary.cfgs", """The new profile's summary: a caption and a value for each answer, the way
back and the button that creates the profile.""")
title(s, "SummaryLabel", "SUMMARYTITLE")
prev(s, arg="ChooseClothes")
button(s, "SummaryValidButton", 180, 218, 20, 72, 22, "CREATEPROF_OK", BTN3("MenuNext"), cb="CreateProfile")
image(s, "SummaryPanel", 8, 38, 60, 130, 170, "SummaryPanel")
caps = [("Name", "SUM_NAME"), ("Sex", "SUM_SEX"), ("Age", "SUM_AGE"), ("Height", "SUM_HEIGHT"),
        ("Weight", "SUM_WEIGHT"), ("Goal", "SUM_GOAL")]
values = ["Name2Label", "Sex2Label", "Age2Label", "Heigh2tLabel", "Weight2Label", "Goal2Label"]
for i, ((cap, tid), val) in enumerate(zip(caps, values)):
    y = 46 + 26 * i
    label(s, cap + "Label", 14, y, 50, 55, 10, tid, size=(5.5, 7.5), color=BLUE)
    label(s, val, 70, y, 50, 64, 10, "DEFAULT", size=(5.5, 7.5), color=DARK)
s.write()

# ---- SetName -------------------------------------------------------------------------
s = Screen("config/Screen/SetName.cfgs", """Name entry: the name being typed, the on-screen keyboard and the way on.""")
title(s, "SetNameLabel", "SETNAMETITLE")
prev(s, cb="SetNamePrevious")
nxt(s, cb="SetNameValidate", arg="SetAge")
helpbtn(s, "HELP_SETNAME", name="HelpButton")
image(s, "ProfileNameBack", 48, 38, 40, 160, 22, "NameField")
label(s, "ProfileNameLabel", 128, 43, 30, 150, 12, "DEFAULT", font="Font_Enigmatic", size=(8.0, 10.0),
      color=DARK, align=1)
s.add("WGKeyboard", "NameKeyboard", (13, 68, 30), (230, 140), WHITE, cb="KeyboardKeyEvent")
s.write()

# ---- SetAge --------------------------------------------------------------------------
s = Screen("config/Screen/SetAge.cfgs", """Age and sex. The age knob runs from y 40 (80 years) to y 190 (5 years),
a track centred on y 115; the sex knob runs from y 101 (man) to y 156
(woman) and starts at the woman's end.""")
title(s, "SetNameLabel", "SETAGETITLE")
prev(s, arg="SetName")
nxt(s, arg="SetIMC")
helpbtn(s, "HELP_SETAGE")
# age track
image(s, "AgeTrack", 60, 40, 70, 8, 165, "SliderTrack")
for i, age in enumerate([5, 10, 20, 30, 40, 50, 60, 70, 80]):
    y = 40 + (80 - age) / 75.0 * 150
    label(s, "YearsLabel%d" % i, 36, round(y + 3, 1), 60, 20, 8, "DEFAULT", font="Font_Enigmatic",
          size=(5.0, 6.5), color=BLUE)
s.add("WGSliderButton", "AgeSliderButton", (52, 115, 20), (24, 14), (255, 255, 255, 0), cb="AgeButtonCallback",
      elems=[("Button", buttonattrs("DEFAULT", "Font_Enigmatic", (5.0, 6.5), None, WHITE, 0)),
             ("Slider", [("min", 40), ("max", 190)])])
image(s, "3DAgeSliderButton", 50, 114, 21, 28, 16, "RevertGraduatedGripButtonUnfocused")
button(s, "AgeSliderButtonPlus", 54, 24, 20, 20, 14, None, BTN3("SliderPlus"), cb="AgeButtonPlusMinusCallback",
       arg="1")
button(s, "AgeSliderButtonMinus", 54, 206, 20, 20, 14, None, BTN3("SliderMinus"),
       cb="AgeButtonPlusMinusCallback", arg="-1")
image(s, "AgeButtonPlusWave", 54, 24, 22, 20, 14, "SliderWave", invisible=True)
image(s, "AgeButtonMinusWave", 54, 206, 22, 20, 14, "SliderWave", invisible=True)
image(s, "YearsLabelImage", 84, 60, 40, 60, 16, "CaptionBand")
label(s, "YearsLabel", 88, 63, 35, 52, 10, "AGECAPTION", size=(5.5, 7.5), color=WHITE)
# sex track
image(s, "SexTrack", 188, 101, 70, 8, 70, "SliderTrack")
s.add("WGSliderButton", "SexSliderButton", (180, 156, 20), (24, 14), (255, 255, 255, 0), cb="SexButtonCallback",
      elems=[("Button", buttonattrs("WOMAN", "Font_Enigmatic", (5.0, 6.5), None, WHITE, 0)),
             ("Slider", [("min", 101), ("max", 156)])])
image(s, "3DSexSliderButton", 178, 155, 21, 28, 16, "GraduatedGripButtonUnfocused")
button(s, "SexSliderButtonUp", 182, 138, 20, 20, 14, None, BTN3("SliderPlus"), cb="SexButtonUpDownCallback",
       arg="1")
button(s, "SexSliderButtonDown", 182, 174, 20, 20, 14, None, BTN3("SliderMinus"), cb="SexButtonUpDownCallback",
       arg="-1")
image(s, "SexButtonUpWave", 182, 138, 22, 20, 14, "SliderWave", invisible=True)
image(s, "SexButtonDownWave", 182, 174, 22, 20, 14, "SliderWave", invisible=True)
image(s, "SexLabelImage", 170, 60, 40, 60, 16, "CaptionBand")
label(s, "SexLabel", 174, 63, 35, 52, 10, "SEXCAPTION", size=(5.5, 7.5), color=WHITE)
# the two figures turning on their ellipse
image(s, "AvatarMan", 104, 150, 40, 30, 50, "ManAvatar")
image(s, "AvatarWoman", 124, 160, 41, 30, 50, "WomanAvatar")
s.write()

# ---- SetIMC --------------------------------------------------------------------------
s = Screen("config/Screen/SetIMC.cfgs", """Height and weight. Both tracks run from y 40 (240 cm, 160 kg) to y 190
(80 cm, 40 kg), centred on y 115.""")
title(s, "CreateProfileLabel", "SETIMCTITLE")
prev(s, arg="SetAge")
nxt(s, arg="Sports")
helpbtn(s, "HELP_SETIMC")
image(s, "Avatar", 108, 70, 40, 40, 110, "WomanAvatar")
for kind, x, grip, cb, marks, labelname in [
        ("Height", 60, "GraduatedGripButtonUnfocused", "Height", 9, "Meters"),
        ("Weight", 188, "RevertGraduatedGripButtonUnfocused", "Weight", 5, "Kg")]:
    image(s, kind + "Track", x, 40, 70, 8, 165, "SliderTrack")
    for i in range(marks):
        v = i / (marks - 1.0)
        y = 190 - v * 150
        lx = x - 26 if kind == "Height" else x + 12
        label(s, "%s%d" % (labelname, i), lx, round(y + 3, 1), 60, 24, 8, "DEFAULT", font="Font_Enigmatic",
              size=(5.0, 6.5), color=BLUE)
    s.add("WGSliderButton", kind + "SliderButton", (x - 8, 115, 20), (24, 14), (255, 255, 255, 0),
          cb=cb + "ButtonCallback",
          elems=[("Button", buttonattrs("DEFAULT", "Font_Enigmatic", (5.0, 6.5), None, WHITE, 0)),
                 ("Slider", [("min", 40), ("max", 190)])])
    image(s, "3D%sSliderButton" % kind, x - 10, 114, 21, 28, 16, grip)
    button(s, kind + "SliderButtonPlus", x - 6, 24, 20, 20, 14, None, BTN3("SliderPlus"),
           cb=cb + "ButtonPlusMinusCallback", arg="1")
    button(s, kind + "SliderButtonMinus", x - 6, 206, 20, 20, 14, None, BTN3("SliderMinus"),
           cb=cb + "ButtonPlusMinusCallback", arg="-1")
    image(s, kind + "ButtonPlusWave", x - 6, 24, 22, 20, 14, "SliderWave", invisible=True)
    image(s, kind + "ButtonMinusWave", x - 6, 206, 22, 20, 14, "SliderWave", invisible=True)
    cx = x + 20 if kind == "Height" else x - 78
    image(s, kind + "LabelImage", cx, 60, 40, 60, 16, "CaptionBand")
    label(s, kind + "Label", cx + 4, 63, 35, 52, 10, kind.upper() + "CAPTION", size=(5.5, 7.5), color=WHITE)
s.write()

# ---- Sports --------------------------------------------------------------------------
s = Screen("config/Screen/Sports.cfgs", """How much sport: one question, five answers from the least to the most, each
with its check box (one group, values 0 to 4).""")
title(s, "CreateProfileLabel", "SPORTSTITLE")
prev(s, arg="SetIMC")
nxt(s, cb="SetAnswerCallback", arg="Suggestion")
helpbtn(s, "HELP_SPORTS")
label(s, "SportsQuestionLabel", 20, 38, 50, 216, 20, "SPORTS_QUEST", multiline=True, color=BLUE)
for i in range(5):
    y = 66 + 29 * i
    button(s, "ExclusiveButton%d" % i, 30, y + 5.5, 15, 7, 7, None,
           ("CheckBoxEmpty", "CheckBoxFocused", "CheckBoxChecked", "CheckBoxEmpty"), cls="WGExclusiveButton",
           extra=[("ExclusiveButton", [("group", 0), ("value", i)])])
    button(s, "Button%d" % i, 48, y - 2, 20, 184, 22, "SPORTS_ANS%d" % i, ("AnswerBar",) * 4, textcolor=WHITE,
           color=DARK,
           textpos=1, align=0, border=0.02, cb="SportsCheckBoxEvent", arg=str(i))
s.write()

# ---- Suggestion ----------------------------------------------------------------------
s = Screen("config/Screen/Suggestion.cfgs", """The goal suggestion: the three goals, their focus and selection marks, the
recommendation and the star beside the recommended goal.""")
title(s, "CreateProfileLabel", "SUGGESTTITLE")
prev(s, arg="Sports")
nxt(s, arg="ChooseAvatar")
helpbtn(s, "HELP_SUGGEST")
image(s, "FollowGoalBackground", 10, 36, 60, 236, 54, "MenuBanner")
label(s, "FollowGoalLabel", 18, 40, 50, 220, 20, "FOLLOWGOAL", multiline=True, color=WHITE)
label(s, "RecommendedGoal", 128, 74, 50, 200, 10, "GOAL0", font="Font_CurrentDay", size=(7.0, 9.0),
      color=WHITE, align=1)
for i in range(3):
    y = 104 + 36 * i
    ext(s, "Goal%dLabel" % i, 60, y, 10, 136, 26, ("GoalBarLeft", "GoalBarMid", "GoalBarRight"), (10, 26),
        tid="GOAL%d" % i, textcolor=WHITE, cb="ChangeGoal", arg=str(i))
    ext(s, "Goal%dFocused" % i, 56, y - 2, 30, 144, 30, ("GoalFocusLeft", "GoalFocusMid", "GoalFocusRight"),
        (10, 30))
    ext(s, "Goal%dSelected" % i, 56, y - 2, 31, 144, 30, ("GoalSelectLeft", "GoalSelectMid", "GoalSelectRight"),
        (10, 30))
image(s, "Star", 36, 105, 25, 20, 20, "Star")
s.write()

# ==== The workout's screens =========================================================

PINK = (255, 0, 121, 255)

def pause(s, cbs, args):
    """The pause menu: a shade, two logos and two buttons of five parts each (all hidden)."""
    image(s, "PauseBackground", 0, 0, 40, 256, 256, "PauseShade", (0, 0, 0, 150), invisible=True)
    image(s, "LogoLeft", 14, 40, 30, 40, 40, "PauseLogo", invisible=True)
    image(s, "LogoRight", 202, 40, 30, 40, 40, "PauseLogo", invisible=True)
    texts = ["PAUSE_RESUME", "PAUSE_QUIT"]
    for b in range(2):
        y = 100 + 44 * b
        image(s, "LeftPartButton%d" % b, 20, y, 12, 16, 26, "RevertBlueRepeat", invisible=True)
        image(s, "MovingLeftPartButton%d" % b, 54.8, y, 11, 16, 26, "BlueFlag", invisible=True)
        button(s, "PauseButton%d" % b, 72, y, 10, 94, 26, texts[b], ("PauseButtonBack",) * 4, textcolor=DARK,
               textpos=0, invisible=True, cb=cbs[b], arg=args[b])
        image(s, "MovingRightPartButton%d" % b, 166.4, y, 11, 16, 26, "RevertBlueFlag", invisible=True)
        image(s, "RightPartButton%d" % b, 220, y, 12, 16, 26, "BlueRepeat", invisible=True)

# ---- StateIntro ----------------------------------------------------------------------
s = Screen("config/Screen/StateIntro.cfgs", """The workout intro's recommendation panel. The speech bubble, its label,
picture, icon and the tip label are made by the intro itself.""")
image(s, "IntroBanner", 0, 100, 60, 256, 50, "IntroBanner")
image(s, "IntroIcon", 8, 110, 55, 24, 28, "IconIntro")
label(s, "IntroLabel", 38, 110, 50, 210, 30, "INTRO_RECOM", multiline=True, color=WHITE)
s.write()

# ---- WorkoutRun ----------------------------------------------------------------------
s = Screen("config/Screen/WorkoutRun.cfgs", """The fitness run's heads-up display: time and calories, the progress bar,
the tempo cells, the list of the session's exercises, the calorie bubbles,
the tip bubble, the pause menu and the summary that closes the session.""")
# counters
image(s, "ContainerLeft", 0, 0, 80, 96, 34, "HudContainerLeft")
label(s, "Fitness0Label", 6, 4, 70, 40, 8, "HUD_TIME", font="Font_Enigmatic", size=(5.0, 6.5), color=WHITE)
label(s, "TimeWorkout", 6, 14, 70, 60, 14, "DEFAULT", font="Font_Enigmatic", size=(9.0, 12.0), color=WHITE)
label(s, "Fitness1Label", 50, 4, 70, 40, 8, "HUD_EXERCISE", font="Font_Enigmatic", size=(5.0, 6.5),
      color=WHITE)
image(s, "ContainerRight", 160, 0, 80, 96, 34, "HudContainerRight")
label(s, "Fitness2Label", 166, 4, 70, 40, 8, "HUD_CALORIES", font="Font_Enigmatic", size=(5.0, 6.5),
      color=WHITE)
label(s, "CaloryLabel", 166, 14, 70, 80, 14, "DEFAULT", font="Font_Enigmatic", size=(9.0, 12.0), color=WHITE)
label(s, "Fitness3Label", 210, 4, 70, 40, 8, "HUD_TEMPO", font="Font_Enigmatic", size=(5.0, 6.5), color=WHITE)
# progress
image(s, "ProgressBarFrame", 96, 10, 76, 64, 12, "ProgressBarFrame")
image(s, "ProgressBar", 98, 12, 75, 60, 8, "ProgressBarFill")
# tempo cells
for i in range(8):
    image(s, "TempoCell%d" % i, 4, 60 + 14 * i, 70, 10, 12, "TempoCell", invisible=True)
    image(s, "TempoRightCell%d" % i, 242, 60 + 14 * i, 70, 10, 12, "TempoCell", invisible=True)
# exercise list
image(s, "CurrentExBackImage", 4, 222, 72, 30, 30, "EasySquareSelected")
image(s, "CurrentExImage", 6, 224, 71, 26, 26, "")
for i in range(12):
    image(s, "ExListBackground%d" % i, 40 + 17 * i, 234, 72, 16, 16, "ExerciseEmptyCell")
    image(s, "ExList%d" % i, 41 + 17 * i, 235, 71, 14, 14, "", invisible=True)
# calorie bubbles
for i in range(1, 6):
    image(s, "ImageBubbleCalory%d" % i, 200, 224, 65, 16, 16, "", invisible=True)
# camera hint (slides in from the left) and the pause hint (from the right)
image(s, "MvCamBackgroundLeft", 0, 38, 78, 8, 16, "HintLeft")
image(s, "MvCamBackgroundRight", 8, 38, 78, 70, 16, "HintMid")
image(s, "MvCamButton", 10, 39, 77, 14, 14, "WiiButtonPlusMinus")
label(s, "MvCamLabel", 26, 42, 76, 50, 8, "HUD_CAMERA", font="Font_Enigmatic", size=(5.0, 6.5), color=WHITE)
image(s, "PauseBackgroundMid", 178, 38, 78, 70, 16, "HintMid")
image(s, "PauseBackgroundRight", 248, 38, 78, 8, 16, "HintRight")
image(s, "PauseButton", 180, 39, 77, 14, 14, "WiiButtonB")
label(s, "PauseLabel", 196, 42, 76, 50, 8, "HUD_PAUSE", font="Font_Enigmatic", size=(5.0, 6.5), color=WHITE)
# tip bubble (hidden; the bubble gives its parts the sprites of the tip's colour)
blue = ["Bubble%s%sBlue" % (r, c) for r in ("Top", "Mid", "Btm") for c in ("Left", "Center", "Right")]
ext(s, "TipBubble", 60, 140, 50, 150, 52, blue[0:3] + blue[3:6] + blue[6:9], (4.4, 3.6), squared=True,
    invisible=True)
image(s, "ImageTabLeft", 66, 132, 49, 6, 10, "TabLeftYellow", invisible=True)
image(s, "ImageTabExtended", 72, 132, 49, 40, 10, "TabExtendedYellow", invisible=True)
image(s, "ImageTabRight", 112, 132, 49, 6, 10, "TabRightYellow", invisible=True)
label(s, "BubbleTabLabel", 92, 133, 48, 40, 8, "TABBUBBLETIP1", font="Font_Enigmatic", size=(5.0, 6.5), align=1,
      color=WHITE, invisible=True)
image(s, "IconBubble", 64, 150, 48, 19.2, 23.3, "IconIntro", invisible=True)
image(s, "BubblePic", 100, 192, 49, 6.8, 7.3, "PicBubbleYellow", invisible=True)
label(s, "BubbleLabel", 136, 146, 47, 100, 40, "DEFAULT", font="Font_Enigmatic", size=(5.5, 8.2), color=DARK, align=1,
      multiline=True, invisible=True)
# pause menu
pause(s, ["OnBackGameButtonCallBack", "OnBackMenuButtonCallBack"], [None, None])
# session summary (hidden until the session ends)
image(s, "Background", 0, 0, 30, 256, 256, "SummaryBackground", invisible=True)
image(s, "WhiteBands", 0, 40, 29, 256, 150, "SummaryBands", invisible=True)
image(s, "WhiteSlide", 0, 196, 29, 256, 20, "SummarySlide", invisible=True)
rows = [("MuscleWorked", 50, "SUM_MUSCLES"), ("TimeSpent", 110, "SUM_TIMESPENT"),
        ("CalorySpent", 150, "SUM_CALSPENT")]
for name, y, tid in rows:
    image(s, name + "LabelImageLeft", 16, y, 28, 8, 18, "SummaryCapLeft", invisible=True)
    image(s, name + "LabelImageMid", 24, y, 28, 90, 18, "SummaryCapMid", invisible=True)
    image(s, "Big%sLabelImageLeft" % name, 120, y, 28, 8, 28, "SummaryValueLeft", invisible=True)
    image(s, "Big%sLabelImageMid" % name, 128, y, 28, 110, 28, "SummaryValueMid", invisible=True)
    label(s, name + "Label", 28, y + 4, 27, 84, 10, tid, size=(5.5, 7.5), color=WHITE, invisible=True)
    if name != "MuscleWorked":
        label(s, "Big%sLabel" % name, 132, y + 6, 27, 100, 14, "DEFAULT", font="Font_CurrentDay",
              size=(8.0, 11.0), color=DARK, invisible=True)
for i in range(10):
    x = 124 + 12 * (i % 5)
    y = 72 + 14 * (i // 5)
    image(s, "MuscleWorkedBg%d" % i, x, y, 27, 12, 12, "MuscleWorkedBg", invisible=True)
    image(s, "MuscleWorked%d" % i, x + 1, y + 1, 26, 10, 10, "", invisible=True)
image(s, "AlphaNote", 196, 190, 26, 30, 30, "", invisible=True)
image(s, "NoteSymbol", 224, 188, 25, 14, 14, "", invisible=True)
label(s, "DebugLabel", 2, 60, 5, 200, 8, "DEFAULT", font="Font_Enigmatic", size=(4.0, 5.0), color=WHITE)
s.write()

# ---- HudGymDance ---------------------------------------------------------------------
s = Screen("config/Workout/HudGymDance.cfgs", """The dance's heads-up display for two dancers (left: player 1, right: the
guest): beat bars, holograms of the next move, target circles, combo squares,
points and calories, the pause menu and the results.""")
image(s, "ProgressSlideFrame", 76, 4, 80, 104, 10, "ProgressBarFrame")
image(s, "ProgressSlideBar", 78, 6, 79, 100, 6, "ProgressBarFill")
for i in range(1, 9):
    image(s, "TempoCell%dLeft" % i, 4, 40 + 12 * i, 70, 10, 10, "TempoCell")
    image(s, "TempoCell%dRight" % i, 242, 40 + 12 * i, 70, 10, 10, "TempoCell")
image(s, "HologramLeft", 20, 120, 60, 40, 50, "HologramEmpty")
image(s, "HologramRight", 196, 120, 60, 40, 50, "HologramEmpty")
for side, cx, nx in [("Left", 13.6, 60), ("Right", 205.6, 176)]:
    image(s, "EmptyCircle" + side, cx, 188.1, 62, 36.8, 19.4, "DanceCircleEmpty")
    image(s, "PosCircle" + side, cx, 188.1, 61, 36.8, 19.4, "DanceCircleFull")
    image(s, "AlphaCircle" + side, cx, 188.1, 60, 36.8, 19.4, "DanceCircleFlash", (255, 255, 255, 0),
          invisible=True)
    for n in range(5):
        image(s, "Number%dCarre%s" % (n, side), nx, 190, 58 - n, 19.8, 23.3, "Combo%d" % n, invisible=n > 0)
    label(s, "Score" + side, cx, 214, 57, 40, 10, "DEFAULT", font="Font_Enigmatic", size=(6.0, 8.0), color=WHITE)
    label(s, "LabelScoreCalory" + side, cx, 226, 57, 50, 8, "DEFAULT", font="Font_Enigmatic", size=(5.0, 6.5),
          color=WHITE)
label(s, "NamePlayer1", 14, 22, 57, 60, 10, "PLAYER1", font="Font_Enigmatic", size=(6.0, 8.0), color=WHITE)
# advice while the dance loads
image(s, "RecomBackground", 0, 100, 56, 256, 50, "IntroBanner")
image(s, "RecomIcon", 8, 110, 55, 24, 28, "IconAdvice")
label(s, "RecomLabel", 38, 110, 54, 210, 30, "DANCE_RECOM", multiline=True, color=WHITE)
# pause menu
pause(s, ["OnBackPauseButtonCallBack", "OnBackPauseButtonCallBack"], ["0", "1"])
# results
image(s, "BigWhiteBarBg", 10, 40, 35, 236, 150, "ResultsWhite", invisible=True)
image(s, "BigBlackBarBg", 10, 60, 34, 236, 20, "ResultsBlack", invisible=True)
image(s, "LittleWhiteBarLeft", 14, 84, 34, 110, 100, "ResultsPanel", invisible=True)
image(s, "LittleWhiteBarRight", 132, 84, 34, 110, 100, "ResultsPanel", invisible=True)
label(s, "LabelDureeText", 20, 64, 33, 60, 10, "DANCE_TIME", size=(5.5, 7.5), color=WHITE, invisible=True)
label(s, "LabelDureeValue", 84, 64, 33, 40, 10, "DEFAULT", size=(5.5, 7.5), color=WHITE, invisible=True)
label(s, "LabelEnergieText", 132, 64, 33, 60, 10, "DANCE_ENERGY", size=(5.5, 7.5), color=WHITE, invisible=True)
bar = ("ResultBarLeft", "ResultBarMid", "ResultBarRight")
for side, x in [("Left", 18), ("Right", 136)]:
    ext(s, "NameImage" + side, x, 88, 32, 100, 16, bar, (6, 16), tid="DEFAULT", textcolor=WHITE, invisible=True)
    ext(s, "CaloryImage" + side, x, 110, 32, 100, 16, bar, (6, 16), tid="DEFAULT", textcolor=WHITE,
        invisible=True)
    ext(s, "ScoreImage" + side, x, 132, 32, 100, 16, bar, (6, 16), tid="DEFAULT", textcolor=WHITE,
        invisible=True)
    image(s, "NoteLetter" + side, x + 10, 154, 31, 26, 26, "", invisible=True)
    image(s, "NoteSign" + side, x + 36, 152, 30, 12, 12, "", invisible=True)
    image(s, "Trophee" + side, x + 52, 152, 31, 24, 28, "", invisible=True)
    image(s, "Burger" + side, x + 78, 156, 31, 20, 20, "HudBurger10", invisible=True)
image(s, "PushButtonABackground", 58, 200, 20, 140, 20, "MenuPushABack", invisible=True)
label(s, "PushButtonALabel", 128, 204, 19, 130, 12, "GUIVALIDATEA", color=WHITE, align=1, invisible=True)
s.write()

# ==== The sprites ===================================================================
SPRITES = os.path.join(ROOT, "data", "sprites")
sets = {}
def sp(setpath, name, w, h, style, c1, c2=None):
    sets.setdefault(setpath, [])
    assert all(n != name for n, *_ in sets[setpath]), name
    need = {"fill": (1, 1), "frame": (1, 2), "round": (1, 2), "disc": (1, 2), "gradient": (2, 2)}[style]
    assert need[0] <= (1 if c2 is None else 2) <= need[1], name
    sets[setpath].append((name, w, h, style, c1, c2))

BLUE = "#0C4C69FF"; GREEN = "#30C2A1FF"; PINK = "#FF0079FF"; DARK = "#120D11FF"; WHITE = "#FFFFFFFF"
LBLUE = "#78C8E6FF"; ORANGE = "#F8B12BFF"

M = "Menu/MenuA_Screens.sprites"
# buttons of every menu screen
for base, c1, c2 in [("MenuPrevious", BLUE, GREEN), ("MenuNext", BLUE, GREEN), ("MenuHelp", GREEN, PINK),
                     ("SliderPlus", BLUE, PINK), ("SliderMinus", BLUE, PINK), ("DeleteProfIcon", "#C40000FF", PINK)]:
    w, h = {"MenuPrevious": (48, 24), "MenuNext": (48, 24), "MenuHelp": (24, 24), "SliderPlus": (24, 16),
            "SliderMinus": (24, 16), "DeleteProfIcon": (16, 16)}[base]
    style = "round" if base not in ("MenuHelp", "DeleteProfIcon") else "disc"
    sp(M, base + "Unfocused", w, h, style, c1)
    sp(M, base + "Focused", w, h, style, c2)
sp(M, "MenuTitleBand", 64, 16, "gradient", BLUE, "#0C4C6900")
sp(M, "MenuBanner", 64, 32, "gradient", "#0C4C69E0", "#30C2A1E0")
sp(M, "MenuLogo", 96, 40, "round", GREEN, BLUE)
sp(M, "WelcomeBand", 48, 24, "round", BLUE)
for i, c in enumerate(["#30C2A1FF", "#0C4C69FF", "#78C8E6FF"]):
    sp(M, "MenuWave%d" % i, 64, 16, "gradient", c, c[:7] + "00")
sp(M, "PopupShade", 8, 8, "fill", "#000000FF")
sp(M, "PopupBubble", 48, 32, "round", WHITE, BLUE)
sp(M, "PopupDown", 16, 12, "fill", WHITE)
sp(M, "MenuBarLeft", 8, 24, "round", BLUE)
sp(M, "MenuBarMid", 32, 24, "fill", BLUE)
sp(M, "MenuBarRight", 8, 24, "round", BLUE)
sp(M, "MenuFocusLeft", 8, 32, "frame", PINK)
sp(M, "MenuFocusMid", 32, 32, "frame", PINK)
sp(M, "MenuFocusRight", 8, 32, "frame", PINK)
sp(M, "FocusSideLeft", 16, 24, "gradient", PINK, GREEN)
sp(M, "FocusSideRight", 16, 24, "gradient", GREEN, PINK)
sp(M, "FocusArrowLeft", 12, 16, "disc", WHITE)
sp(M, "FocusArrowRight", 12, 16, "disc", WHITE)
# the main menu's choices: one bar sprite per choice, as wide as its bar
for n, c in enumerate([GREEN, PINK, ORANGE, LBLUE], 1):
    sp(M, "Choice%dBar" % n, 45, 24, "fill", c)
sp(M, "ChoiceCapStart", 10, 24, "round", BLUE)
sp(M, "ChoiceCapEnd", 10, 24, "round", WHITE)
# profile or guest
for part, w in [("Left", 12), ("Mid", 32), ("Right", 12)]:
    sp(M, "BeginButton%sUnfocused" % part, w, 24, "round" if part != "Mid" else "fill", BLUE)
    sp(M, "BeginButton%sFocused" % part, w, 24, "round" if part != "Mid" else "fill", PINK)
P = "Menu/MenuA_Profile.sprites"
# profile cards
sp(P, "HeadBackground", 40, 40, "disc", "#E6F4F8FF")
sp(P, "ProfileInfo", 32, 48, "gradient", "#FFFFFFFF", "#BFE8F2FF")
sp(P, "ProfileSelected", 32, 48, "frame", PINK)
sp(P, "ProfileUnselected", 32, 48, "frame", BLUE)
sp(P, "CardTop", 32, 12, "round", "#E6F4F8FF")
sp(P, "CardMiddle", 32, 24, "fill", "#E6F4F8FF")
sp(P, "CardBottom", 32, 12, "round", "#E6F4F8FF")
# the confirmation buttons' parts (selected when the pointer is over them)
for look, c in [("Unselected", BLUE), ("Selected", PINK)]:
    for part, w in [("Left", 8), ("Mid", 32), ("Right", 8), ("RevertRight", 8), ("RevertLeft", 8)]:
        sp(P, "SessionButton%s%s" % (look, part), w, 24, "fill" if part == "Mid" else "round", c)
# sliders
sp(P, "SliderTrack", 8, 32, "round", "#BFE8F2FF")
sp(P, "SliderWave", 24, 16, "disc", "#FFFFFF80")
for look, c in [("Focused", PINK), ("Unfocused", BLUE)]:
    sp(P, "GraduatedGripButton" + look, 32, 16, "round", c)
    sp(P, "RevertGraduatedGripButton" + look, 32, 16, "round", c, GREEN)
sp(P, "CaptionBand", 64, 16, "round", BLUE)
sp(P, "AnswerBar", 48, 24, "round", WHITE)
sp(P, "NameField", 48, 24, "frame", BLUE)
sp(P, "SummaryPanel", 32, 48, "round", "#FFFFFFC0")
# sports answers and goals
sp(P, "CheckBoxEmpty", 16, 16, "frame", BLUE)
sp(P, "CheckBoxFocused", 16, 16, "frame", PINK)
sp(P, "CheckBoxChecked", 16, 16, "fill", PINK)
for kind, c in [("Bar", BLUE), ("Focus", GREEN), ("Select", PINK)]:
    sp(P, "Goal%sLeft" % kind, 10, 26, "round" if kind == "Bar" else "frame", c)
    sp(P, "Goal%sMid" % kind, 32, 26, "fill" if kind == "Bar" else "frame", c)
    sp(P, "Goal%sRight" % kind, 10, 26, "round" if kind == "Bar" else "frame", c)
sp(P, "Star", 20, 20, "disc", "#FFD700FF")

W = "common/WorkoutHud.sprites"
sp(W, "BlankSprite", 4, 4, "fill", "#00000000")
# tip bubbles: one nine-slice frame per colour
for colour, c in [("Blue", "#008BC4FF"), ("Yellow", "#F4D03FFF"), ("Red", "#C40000FF"), ("Green", "#6FC400FF"),
                  ("Orange", ORANGE)]:
    for row in ("Top", "Mid", "Btm"):
        for col in ("Left", "Center", "Right"):
            style = "fill" if (row, col) == ("Mid", "Center") else "frame"
            if style == "fill":
                sp(W, "Bubble%s%s%s" % (row, col, colour), 8, 8, style, WHITE)
            else:
                sp(W, "Bubble%s%s%s" % (row, col, colour), 8, 8, style, c, WHITE)
    sp(W, "PicBubble" + colour, 8, 8, "fill", WHITE)
    if colour != "Blue":
        sp(W, "TabLeft" + colour, 8, 12, "round", c)
        sp(W, "TabExtended" + colour, 32, 12, "fill", c)
        sp(W, "TabRight" + colour, 8, 12, "round", c)
for icon, c in [("IconWelcome", "#008BC4FF"), ("IconIntro", "#F4D03FFF"), ("IconCorrect", "#C40000FF"),
                ("IconCheers", "#6FC400FF"), ("IconAdvice", ORANGE)]:
    sp(W, icon, 20, 24, "disc", c)
for n in (1, 2, 5, 10, 20):
    sp(W, "BubbleCalory%d" % n, 16, 16, "disc", ORANGE, WHITE)
# pause menu parts (blue at rest, orange under the pointer)
for colour, c in [("Orange", "#FF0079FF"), ("Blue", "#120D11FF")]:
    sp(W, colour + "Repeat", 16, 24, "gradient", c, WHITE)
    sp(W, "Revert%sRepeat" % colour, 16, 24, "gradient", WHITE, c)
    sp(W, colour + "Flag", 16, 24, "round", c)
    sp(W, "Revert%sFlag" % colour, 16, 24, "round", c, WHITE)
sp(W, "PauseShade", 8, 8, "fill", "#000000FF")
sp(W, "PauseLogo", 40, 40, "disc", PINK, WHITE)
sp(W, "PauseButtonBack", 64, 24, "fill", WHITE)
sp(W, "WiiButtonA", 18, 22, "round", "#C0C0C0FF")
sp(W, "WiiButtonB", 14, 14, "round", "#C0C0C0FF")
sp(W, "WiiButtonPlusMinus", 14, 14, "disc", "#C0C0C0FF")
sp(W, "HintLeft", 8, 16, "round", "#0C4C69C0")
sp(W, "HintMid", 32, 16, "fill", "#0C4C69C0")
sp(W, "HintRight", 8, 16, "round", "#0C4C69C0")
# counters, progress and tempo
sp(W, "HudContainerLeft", 96, 32, "round", "#0C4C69C0")
sp(W, "HudContainerRight", 96, 32, "round", "#0C4C69C0")
sp(W, "ProgressBarFrame", 64, 12, "frame", WHITE)
sp(W, "ProgressBarFill", 64, 8, "gradient", GREEN, PINK)
sp(W, "TempoCell", 10, 12, "round", PINK)
# exercise list
sp(W, "EasySquareSelected", 16, 16, "frame", GREEN)
sp(W, "ExerciseEmptyCell", 16, 16, "frame", "#FFFFFF60")
sp(W, "LittleRelaxIcon", 16, 16, "disc", LBLUE)
sp(W, "RelaxIcon", 32, 32, "disc", LBLUE)
# session summary
sp(W, "SummaryBackground", 8, 8, "gradient", "#0C4C69E0", "#30C2A1E0")
sp(W, "SummaryBands", 64, 32, "gradient", "#FFFFFF40", "#FFFFFF00")
sp(W, "SummarySlide", 64, 16, "fill", "#FFFFFFA0")
sp(W, "SummaryCapLeft", 8, 16, "round", BLUE)
sp(W, "SummaryCapMid", 32, 16, "fill", BLUE)
sp(W, "SummaryValueLeft", 8, 24, "round", WHITE)
sp(W, "SummaryValueMid", 32, 24, "fill", WHITE)
sp(W, "MuscleWorkedBg", 12, 12, "disc", "#FFFFFF80")
# the recommendation panel and the hint to press A
sp(W, "IntroBanner", 128, 48, "gradient", "#0C4C69E0", "#0C4C6900")
sp(W, "MenuPushABack", 128, 24, "round", "#0C4C69C0")

D = "common/WorkoutDance.sprites"
sp(D, "HologramEmpty", 32, 40, "frame", "#FFFFFF40")
sp(D, "DanceCircleEmpty", 40, 20, "frame", WHITE)
sp(D, "DanceCircleFull", 40, 20, "disc", "#6FC400FF")
sp(D, "DanceCircleFlash", 40, 20, "disc", WHITE)
for n, c in enumerate(["#FFFFFF60", GREEN, LBLUE, ORANGE, PINK]):
    sp(D, "Combo%d" % n, 20, 24, "round", c)
sp(D, "ResultsWhite", 64, 48, "round", "#FFFFFFE0")
sp(D, "ResultsBlack", 64, 16, "fill", "#120D11E0")
sp(D, "ResultsPanel", 64, 48, "round", "#E6F4F8FF")
sp(D, "ResultBarLeft", 6, 16, "round", BLUE)
sp(D, "ResultBarMid", 32, 16, "fill", BLUE)
sp(D, "ResultBarRight", 6, 16, "round", BLUE)
sp(D, "HudBurger10", 20, 20, "disc", "#C47A2CFF", "#F8B12BFF")

for path, rows in sets.items():
    p = os.path.join(SPRITES, path)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w", newline="\n") as f:
        for name, w, h, style, c1, c2 in rows:
            f.write("%s %d %d %s %s%s\n" % (name, w, h, style, c1, (" " + c2) if c2 else ""))


# ---- Everything the screens name is authored ------------------------------------------
def authored_sprites():
    names = set()
    for f in glob.glob(os.path.join(SPRITES, "*", "*.sprites")):
        for line in open(f, encoding="utf-8"):
            w = line.split()
            if w and not w[0].startswith("#"):
                names.add(w[0].lower())
    return names


def authored_ids(lang):
    ids = set()
    for f in glob.glob(os.path.join(ROOT, "data", "locales", lang, "*.txt")):
        for line in open(f, encoding="utf-8"):
            t = line.strip()
            if t and not t.startswith("//"):
                ids.add(t.split(",", 1)[0].strip().lower())
    return ids


sprites = authored_sprites()
missing = []
for src in glob.glob(os.path.join(OUT, "config", "*", "*.cfgs")):
    text = open(src, encoding="utf-8").read()
    if HEADER not in text:
        continue
    for key, value in re.findall(r"^\s+(\w+) = (\S+)$", text, re.M):
        if key == "spriteName" or key.endswith("SpriteName") or key.endswith("Image"):
            if value.lower() not in sprites:
                missing.append("%s: sprite %s" % (os.path.relpath(src, ROOT), value))
        if key == "id" or (key == "arg" and value.startswith("HELP_")):
            for lang in ("EN", "DE"):
                if value.lower() not in authored_ids(lang):
                    missing.append("%s: text id %s (%s)" % (os.path.relpath(src, ROOT), value, lang))
for m in sorted(set(missing)):
    print(m)
sys.exit(1 if missing else 0)
