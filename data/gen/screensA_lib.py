# What data/gen/screensA.py writes its widget sources with: one Screen per
# file, one call per widget, the element of each class as the widget reads it.
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "data", "cfg")
HEADER = "# Written by data/gen/screensA.py: change the layout there and run it again."

def fmt(v):
    if isinstance(v, bool):
        return "1" if v else "0"
    if isinstance(v, (tuple, list)):
        return ",".join(fmt(x) for x in v)
    if isinstance(v, float):
        s = ("%.2f" % v).rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)

class Screen:
    def __init__(self, path, comment):
        self.path = path
        self.comment = comment
        self.objs = []
        self.names = set()
    def add(self, cls, name, pos, dim, color=(255, 255, 255, 255), invisible=False, cb=None, arg=None,
            sounds=None, elems=()):
        assert name not in self.names, name
        assert 0 <= pos[2] < 1000, name
        self.names.add(name)
        w = [("name", name), ("position", pos), ("dimension", dim), ("color", color)]
        if invisible:
            w.append(("invisible", 1))
        if cb:
            w.append(("callback", cb))
        if arg is not None:
            w.append(("arg", arg))
        if sounds:
            w.extend(sounds)
        self.objs.append((cls, w, list(elems)))
    def write(self):
        lines = [HEADER] + ["# " + l for l in self.comment.strip().split("\n")]
        for cls, w, elems in self.objs:
            lines.append("")
            lines.append("Object {")
            lines.append("    classname = " + cls)
            lines.append("    Widget {")
            for k, v in w:
                lines.append("        %s = %s" % (k, fmt(v)))
            lines.append("    }")
            for en, attrs in elems:
                lines.append("    %s {" % en)
                for k, v in attrs:
                    lines.append("        %s = %s" % (k, fmt(v)))
                lines.append("    }")
            lines.append("}")
        p = os.path.join(OUT, self.path)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w", newline="\n") as f:
            f.write("\n".join(lines) + "\n")

# widget kinds -------------------------------------------------------------
BLUE = (12, 76, 105, 255)
GREEN = (48, 194, 161, 255)
DARK = (18, 13, 17, 255)
WHITE = (255, 255, 255, 255)

def image(s, name, x, y, z, w, h, sprite, color=WHITE, **kw):
    # a picture the code fills in later starts with the transparent sprite
    attrs = [("spriteName", sprite or "BlankSprite")]
    s.add("WGImage", name, (x, y, z), (w, h), color, elems=[("Image", attrs)], **kw)

def label(s, name, x, y, z, w, h, tid, font="Font_Lucida", size=(6.0, 8.0), color=BLUE, align=0,
          multiline=False, **kw):
    attrs = [("id", tid), ("font", font), ("fontsize", size), ("alignment", align)]
    if multiline:
        attrs.append(("multiline", 1))
    s.add("WGLabel", name, (x, y, z), (w, h), color, elems=[("Label", attrs)], **kw)

def buttonattrs(tid, font, size, sprites, textcolor, textpos, align=1, border=None, multiline=False):
    a = []
    if tid:
        a += [("id", tid), ("font", font), ("fontSize", size), ("textColor", textcolor),
              ("textPosition", textpos), ("alignment", align)]
    if sprites:
        u, f, ac, d = sprites
        a += [("unfocusedSpriteName", u), ("focusedSpriteName", f), ("activatedSpriteName", ac),
              ("disabledSpriteName", d)]
    if multiline:
        a.append(("multiline", 1))
    if border is not None:
        a.append(("borderRatio", border))
    if not a:
        a.append(("borderRatio", 0))
    return a

def button(s, name, x, y, z, w, h, tid=None, sprites=None, font="Font_Lucida", size=(6.0, 8.0),
           textcolor=DARK, textpos=0, align=1, border=None, color=WHITE, cls="WGButton", extra=(), **kw):
    elems = [("Button", buttonattrs(tid, font, size, sprites, textcolor, textpos, align, border))]
    elems += list(extra)
    s.add(cls, name, (x, y, z), (w, h), color, elems=elems, **kw)

def ext(s, name, x, y, z, w, h, parts, partsize, tid=None, font="Font_Lucida", size=(6.0, 8.0),
        textcolor=DARK, align=1, squared=False, keepwidth=True, multiline=False, color=WHITE, **kw):
    a = []
    if squared:
        a.append(("squared", 1))
    if tid is None:
        a.append(("notext", 1))
    a += [("leftImage", parts[0]), ("middleImage", parts[1]), ("rightImage", parts[2]),
          ("imageWidth", partsize), ("keepwidth", 1 if keepwidth else 0)]
    if squared:
        a += [("midLeftImage", parts[3]), ("midCenterImage", parts[4]), ("midRightImage", parts[5]),
              ("btmLeftImage", parts[6]), ("btmCenterImage", parts[7]), ("btmRightImage", parts[8])]
    if tid is not None:
        a += [("font", font), ("fontSize", size), ("id", tid), ("textColor", textcolor), ("alignment", align)]
        if multiline:
            a.append(("multiline", 1))
    s.add("WGExtensibleImage", name, (x, y, z), (w, h), color, elems=[("ExtensibleImage", a)], **kw)

BTN3 = lambda base: (base + "Unfocused", base + "Focused", base + "Focused", base + "Unfocused")
