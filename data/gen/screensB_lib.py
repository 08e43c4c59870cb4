# Shared pieces of the menu screens' writer (screensB.py): the widget element
# form the screen builder reads, the sprite lines and the check tables.
#
# A screen file is an element tree: one "Object" element per widget, holding
# "classname" and a "Widget" child with the base attributes, then the child
# of its class ("Image", "Label", "Button", "ExtensibleImage"). Numbers with
# several values are written comma-separated, as the field tokenizer splits
# them.

WHITE = (255, 255, 255, 255)
DARK = (18, 13, 17, 255)
BLUE = (12, 76, 105, 255)
GREEN = (48, 194, 161, 255)
PINK = (255, 0, 121, 255)
GREY = (128, 128, 128, 255)
CLEAR = (255, 255, 255, 0)

FONT_BODY = "Font_Enigmatic"
FONT_TITLE = "Font_Lucida"
FONT_DAY = "Font_CurrentDay"


def num(v):
    if isinstance(v, int):
        return str(v)
    s = "%.4f" % v
    s = s.rstrip("0").rstrip(".")
    return s if s not in ("-0", "") else "0"


def nums(values):
    return ", ".join(num(v) for v in values)


class Screen:
    def __init__(self, name, title=None):
        self.name = name           # file base name under config/Screen/
        self.objects = []          # (classname, widget attrs, class child name, class attrs)
        self.names = set()

    def add(self, cls, name, x, y, z, w, h, color=WHITE, callback=None, arg=None,
            invisible=False, **attrs):
        assert name not in self.names, (self.name, name)
        assert "#" not in name and " " not in name and "," not in name, name
        self.names.add(name)
        widget = [("name", name), ("position", nums((x, y, z))), ("dimension", nums((w, h))),
                  ("color", nums(color))]
        if invisible:
            widget.append(("invisible", "1"))
        if callback:
            widget.append(("callback", callback))
            widget.append(("arg", str(arg) if arg is not None else "0"))
        child = {"WGImage": "Image", "WGLabel": "Label", "WGButton": "Button",
                 "WGExtensibleImage": "ExtensibleImage"}.get(cls)
        items = []
        for k, v in attrs.items():
            if isinstance(v, (tuple, list)):
                v = nums(v)
            elif isinstance(v, float) or isinstance(v, int):
                v = num(v)
            items.append((k, v))
        if child is None:
            assert not items, (name, items)
        self.objects.append((cls, widget, child, items))
        return name

    # --- the usual widgets -------------------------------------------------
    def image(self, name, x, y, z, w, h, sprite, color=WHITE, **kw):
        return self.add("WGImage", name, x, y, z, w, h, color, spriteName=sprite, **kw)

    def label(self, name, x, y, z, text_id, font=FONT_BODY, size=(6, 7.5), color=DARK,
              align=0, multiline=0, w=0, h=0, **kw):
        extra = {}
        if multiline:
            extra["multiline"] = 1
        return self.add("WGLabel", name, x, y, z, w, h, color, id=text_id, font=font,
                        fontsize=size, alignment=align, **extra, **kw)

    def button(self, name, x, y, z, w, h, sprites=None, callback=None, arg=None,
               text_id=None, font=FONT_BODY, size=(6, 7.5), text_color=DARK, color=WHITE,
               **kw):
        attrs = {}
        if sprites:
            u, f = sprites[0], sprites[1]
            a = sprites[2] if len(sprites) > 2 else f
            d = sprites[3] if len(sprites) > 3 else u
            attrs.update(unfocusedSpriteName=u, focusedSpriteName=f,
                         activatedSpriteName=a, disabledSpriteName=d)
        if text_id:
            attrs.update(id=text_id, font=font, fontSize=size, textColor=text_color,
                         textPosition=0, alignment=1)
        if not attrs:
            # A button element without a key reads as missing: a plain hit
            # area keeps one.
            attrs.update(borderRatio=0)
        return self.add("WGButton", name, x, y, z, w, h, color, callback=callback, arg=arg,
                        **attrs, **kw)

    def bar(self, name, x, y, z, w, h, parts, cap=None, text_id=None, font=FONT_BODY,
            size=(6, 7.5), text_color=DARK, callback=None, arg=None, color=WHITE, **kw):
        """A three-piece bar (left cap, stretching middle, right cap) of fixed width."""
        cw = cap if cap is not None else h * 0.5
        attrs = dict(squared=0, notext=0 if text_id else 1, leftImage=parts[0],
                     middleImage=parts[1], rightImage=parts[2], imageWidth=(cw, h), keepwidth=1)
        if text_id:
            attrs.update(font=font, fontSize=size, id=text_id, textColor=text_color,
                         alignment=1)
        return self.add("WGExtensibleImage", name, x, y, z, w, h, color, callback=callback,
                        arg=arg, **attrs, **kw)

    def area(self, name, x, y, z, w, h, callback, arg):
        """A widget that draws nothing and only takes the pointer."""
        return self.add("WGWidget", name, x, y, z, w, h, WHITE, callback=callback, arg=arg)

    # --- output --------------------------------------------------------------
    def source(self, header):
        out = [header, ""]
        for cls, widget, child, items in self.objects:
            out.append("Object {")
            out.append("    classname = %s" % cls)
            out.append("    Widget {")
            for k, v in widget:
                out.append("        %s = %s" % (k, v))
            out.append("    }")
            if child:
                out.append("    %s {" % child)
                for k, v in items:
                    out.append("        %s = %s" % (k, v))
                out.append("    }")
            out.append("}")
        return "\n".join(out) + "\n"

    def flat_keys(self):
        """The keys the compiler makes of the source (to check the limits)."""
        keys = [("ChildCountObject", str(len(self.objects)))]
        for i, (cls, widget, child, items) in enumerate(self.objects):
            p = "Object%d" % i
            keys.append((p + "classname", cls))
            keys.append((p + "ChildCountWidget", "1"))
            keys += [(p + "Widget0" + k, v) for k, v in widget]
            if child:
                keys.append((p + "ChildCount" + child, "1"))
                keys += [(p + child + "0" + k, v) for k, v in items]
        return keys

    def sprites_used(self):
        for cls, widget, child, items in self.objects:
            for k, v in items:
                if k in ("spriteName", "unfocusedSpriteName", "focusedSpriteName",
                         "activatedSpriteName", "disabledSpriteName", "leftImage",
                         "middleImage", "rightImage"):
                    yield v

    def ids_used(self):
        for cls, widget, child, items in self.objects:
            for k, v in items:
                if k == "id":
                    yield v
            wd = dict(widget)
            if wd.get("callback") == "LaunchPopup":
                yield wd["arg"]

    def fonts_used(self):
        for cls, widget, child, items in self.objects:
            for k, v in items:
                if k == "font":
                    yield v

    def callbacks_used(self):
        for cls, widget, child, items in self.objects:
            wd = dict(widget)
            if "callback" in wd:
                yield wd["callback"]

    def classes_used(self):
        for cls, widget, child, items in self.objects:
            yield cls

    def widget_classes(self):
        return {dict(w)["name"]: cls for cls, w, c, i in self.objects}


class SpriteSet:
    def __init__(self, name, about):
        self.name = name
        self.about = about
        self.lines = []
        self.names = set()

    def add(self, name, w, h, style, *colours, caption=None):
        assert name.lower() not in self.names, name
        self.names.add(name.lower())
        line = "%s %d %d %s %s" % (name, w, h, style, " ".join(colours))
        if caption:
            line += ' "%s"' % caption
        self.lines.append(line)

    def source(self, header):
        return header + "# " + self.about + "\n\n" + "\n".join(self.lines) + "\n"


def read_locale(path):
    """Ids of a locale source: one entry a line, `ID, "sound", "text", time`."""
    ids = {}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            s = line.strip()
            if not s or s.startswith("//"):
                continue
            ident = s.split(",", 1)[0].strip()
            assert len(ident) <= 15, (path, n, ident)
            # The fonts draw Latin-1; a label holds at most 512 characters.
            assert all(ord(ch) <= 255 for ch in s), (path, n, "a character outside Latin-1")
            assert len(s) <= 512, (path, n, "text too long")
            assert ident not in ids, (path, n, ident)
            ids[ident] = n
    return ids
