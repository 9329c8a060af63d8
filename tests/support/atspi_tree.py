#!/usr/bin/python3
"""Prints the accessible tree of one process as a screen reader sees it.

Usage: atspi_tree.py PID
       atspi_tree.py --menu PID SECONDS
       atspi_tree.py --act PID WINDOW NAME ACTION

Popup menus are no children of their application, as with every toolkit: a
screen reader meets them by the focus. With --menu the client waits up to
SECONDS for the focus to land on a menu item of that process and then
prints the menu that holds it as "objects". With --act it does the named
action of the object of that name in the window of that name, as a screen
reader does for its user, and prints whether it found both.

Reads the accessibility bus that AT_SPI_BUS_ADDRESS names through the
registry, as Orca does, and prints one JSON object: "found" (whether the
registry lists an application of that process) and "objects", each with
its path of child indices from the application, the name of the window
it lies in, role, name, description,
states, actions (name and description) and, for text, its text.
"""
import json
import sys

import pyatspi


def describe(node, path, window):
    entry = {
        "path": path,
        "window": window,
        "role": node.getRoleName(),
        "name": node.name or "",
        "description": node.description or "",
        "states": sorted(pyatspi.stateToString(s) for s in node.getState().getStates()),
        "actions": [],
        "parent": "",
    }
    parent = node.parent
    if parent is not None:
        entry["parent"] = parent.getRoleName() + ":" + (parent.name or "")
    try:
        action = node.queryAction()
        entry["actions"] = [[action.getName(i), action.getDescription(i)] for i in range(action.nActions)]
    except NotImplementedError:
        pass
    try:
        text = node.queryText()
        entry["text"] = text.getText(0, -1)
    except NotImplementedError:
        pass
    return entry


def walk(node, path, out, window=""):
    out.append(describe(node, path, window))
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            # The application's children are its windows.
            walk(child, path + [index], out, window if path else (child.name or ""))


def focused_menu(pid, seconds):
    from gi.repository import GLib

    result = {"found": False, "objects": []}

    def on_focus(event):
        item = event.source
        if not event.detail1 or item is None or result["found"]:
            return
        if item.get_process_id() != pid or item.getRole() != pyatspi.ROLE_MENU_ITEM:
            return
        result["found"] = True
        walk(item.parent, [], result["objects"], item.parent.name or "")
        pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop())
    print("listening", flush=True)
    pyatspi.Registry.start()
    print(json.dumps(result, ensure_ascii=False))


def act(pid, window, name, action_name):
    objects = []
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            for index in range(app.childCount):
                top = app.getChildAtIndex(index)
                if top is not None and top.name == window:
                    objects = [top]
    while objects:
        node = objects.pop(0)
        if node.name == name:
            action = node.queryAction()
            for i in range(action.nActions):
                if action.getName(i) == action_name:
                    action.doAction(i)
                    print(json.dumps({"done": True}))
                    return
        objects.extend(node.getChildAtIndex(i) for i in range(node.childCount))
    print(json.dumps({"done": False}))


def main():
    if sys.argv[1] == "--act":
        act(int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5])
        return
    if sys.argv[1] == "--menu":
        focused_menu(int(sys.argv[2]), float(sys.argv[3]))
        return
    pid = int(sys.argv[1])
    desktop = pyatspi.Registry.getDesktop(0)
    result = {"found": False, "objects": []}
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            result["found"] = True
            result["application"] = app.name or ""
            walk(app, [], result["objects"])
    print(json.dumps(result, ensure_ascii=False))


if __name__ == "__main__":
    main()
