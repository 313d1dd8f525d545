#!/usr/bin/env python3
"""Writes the desktop dialogs' words, read from their Qt forms, as a module the site's dialogs
import, so that each title, label and button has one home.

Usage: forms-to-js.py OUTPUT.js FORM.ui...

The module's default export maps each form's class (AboutDialog, ...) to its window title and,
by widget name, the texts a person reads: text, title, accessibleName, suffix and the form's
own string properties (a button's word that the dialog's code adds, a line it fills), with the
keyboard mnemonics ("&Input port:") taken out as the browser has none. A button box lists its
standard buttons' words."""

import json
import sys
import xml.etree.ElementTree as ET

# The words Qt gives a button box's standard buttons.
STANDARD_BUTTONS = {"Ok": "OK", "Cancel": "Cancel", "Close": "Close", "Yes": "Yes", "No": "No"}
TEXT_PROPERTIES = ("text", "title", "accessibleName", "suffix")


def without_mnemonic(text):
    return text.replace("&&", "\0").replace("&", "").replace("\0", "&")


def read_form(path):
    root = ET.parse(path).getroot()
    form = root.find("widget")
    texts = {"windowTitle": ""}
    for prop in form.findall("property"):
        if prop.get("name") == "windowTitle":
            texts["windowTitle"] = prop.findtext("string", "")
    for widget in form.iter("widget"):
        if widget is form:
            continue
        words = {}
        for prop in widget.findall("property"):
            name = prop.get("name")
            string = prop.find("string")
            # A form's own (dynamic) string properties hold words its dialog's code shows.
            wanted = name in TEXT_PROPERTIES or prop.get("stdset") == "0"
            if wanted and string is not None and string.get("notr") != "true":
                words[name] = without_mnemonic(string.text or "")
            elif name == "standardButtons":
                buttons = (prop.findtext("set") or "").split("|")
                words["buttons"] = [STANDARD_BUTTONS[b.split("::")[-1]] for b in buttons if b]
        if words:
            texts[widget.get("name")] = words
    return root.findtext("class"), texts


def main():
    output, forms = sys.argv[1], sys.argv[2:]
    texts = dict(read_form(path) for path in forms)
    with open(output, "w", encoding="utf-8") as out:
        out.write("// Written at build time from the desktop's forms (res/*.ui); change the words there.\n")
        out.write("export default " + json.dumps(texts, ensure_ascii=False, indent=1) + ";\n")


if __name__ == "__main__":
    main()
