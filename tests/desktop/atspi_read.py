#!/usr/bin/python3
"""Reads Tavik's main window through the accessibility bus, as a screen reader does.

Usage: atspi_read.py PROGRAM_FOLDER

The program folder (the build's bin/, with the program and its sample data) is copied, so that
the settings it writes stay in the copy. The program starts once in Czech and once in English;
each time every control shown must have a name, and a few of them the name of the language.
Needs a display, the session bus and python3-pyatspi (scripts/test-desktop provides them).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

# Roles a user works with: each needs a name of its own.
NAMED_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_TREE,
    pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_LIST,
    pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_MENU,
    pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_ENTRY,
}

# Names a screen reader must find in each language (role, name).
EXPECTED = {
    0: [
        (pyatspi.ROLE_MENU_ITEM, "Soubor"),
        (pyatspi.ROLE_FILLER, "úvodní stránka"),
        (pyatspi.ROLE_TREE, "témata"),
        (pyatspi.ROLE_PUSH_BUTTON, "předchozí"),
        (pyatspi.ROLE_PUSH_BUTTON, "následující"),
        (pyatspi.ROLE_RADIO_BUTTON, "levý panel"),
        (pyatspi.ROLE_PUSH_BUTTON, "zobrazit dva panely"),
    ],
    1: [
        (pyatspi.ROLE_MENU_ITEM, "File"),
        (pyatspi.ROLE_FILLER, "title page"),
        (pyatspi.ROLE_TREE, "topics"),
        (pyatspi.ROLE_PUSH_BUTTON, "previous"),
        (pyatspi.ROLE_PUSH_BUTTON, "next"),
        (pyatspi.ROLE_RADIO_BUTTON, "left panel"),
        (pyatspi.ROLE_PUSH_BUTTON, "show two panels"),
    ],
}


def find_application(pid, timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:  # an application going away meanwhile
                continue
        time.sleep(0.5)
    return None


def walk(node, path, into, depth=0):
    if node is None or depth > 30:
        return
    try:
        role = node.getRole()
        name = node.name or ""
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return
    if not showing and depth > 1:
        return
    here = f"{path}/{node.getRoleName()}[{name}]"
    into.append((here, role, name))
    # The inside of a page is the page's own; the program names the view.
    if role in (pyatspi.ROLE_DOCUMENT_WEB, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE,
                pyatspi.ROLE_LIST):
        return
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        walk(child, here, into, depth + 1)


def read(folder, language):
    with open(os.path.join(folder, "tavik.ini"), "w", encoding="utf-8") as ini:
        ini.write(f"[Main]\nlanguage={language}\n")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    program = subprocess.Popen([os.path.join(folder, "tavik")], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    problems = []
    try:
        app = find_application(program.pid)
        if app is None:
            return [f"language {language}: the program never reached the accessibility bus"]
        # The first page and the tree come up once the window is shown.
        time.sleep(3)
        nodes = []
        for i in range(app.childCount):
            walk(app.getChildAtIndex(i), "", nodes)
        found = {(role, name) for _, role, name in nodes}
        for path, role, name in nodes:
            if role in NAMED_ROLES and not name.strip():
                problems.append(f"language {language}: {path}: no name")
        for role, name in EXPECTED[language]:
            if (role, name) not in found:
                problems.append(f"language {language}: no {role} "
                                f"named \"{name}\"")
        print(f"language {language}: {len(nodes)} accessible objects read")
        if os.environ.get("TAVIK_ATSPI_DUMP"):
            for path, _, _ in nodes:
                print("  " + path)
    finally:
        program.terminate()
        try:
            program.wait(timeout=20)
        except subprocess.TimeoutExpired:
            program.kill()
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as work:
        folder = os.path.join(work, "tavik")
        shutil.copytree(sys.argv[1], folder, symlinks=True,
                        ignore=shutil.ignore_patterns("tavik.ini"))
        problems = read(folder, 0) + read(folder, 1)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
