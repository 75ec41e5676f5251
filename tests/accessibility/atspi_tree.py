#!/usr/bin/python3
"""The application's accessibility tree as a screen reader reads it, through AT-SPI.

Starts the application in demo mode on a virtual display, with its own home and data folders, on
the session bus this test was given (run it under dbus-run-session: the accessibility bus is
started from there on first use). Fails on any control a person can operate (a push button, a
check box, a menu item, a toggle, a text field, ...) that has no name, and on any button, menu
entry or combo box that does not answer a press, on the sign-in screen, on every page of the
sidebar, in the menus and in every sheet it opens; every sheet is opened by AT-SPI actions alone,
as a screen reader's user would. It completes a to-do and opens it in the inspector the same way.

  atspi_tree.py APP            the walk (exit status 0 when every check passed)
  atspi_tree.py APP --dump     prints the tree of the window as it first shows, then exits
  atspi_tree.py APP --dump --signed-out     the same of the sign-in screen
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi

# Operable roles: each needs a name a person can hear.
OPERABLE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM,
    pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_LINK,
}

# What must answer a press: buttons, menu entries (a menu bar's too) and combo boxes.
PRESSABLE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_COMBO_BOX,
}
# Qt lists a "Press" of its own for every push button, which does nothing; an item that answers
# the press itself (an `Accessible.onPressAction` handler) adds one more.
QT_OWN_PRESS = {pyatspi.ROLE_PUSH_BUTTON: 1}

failures = []
reported = set()


def fail(message):
    failures.append(message)
    print("FAIL: " + message, flush=True)


def wait_for(what, predicate, seconds=20.0):
    """The first true value of predicate() within the time, else None (and a failure)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            value = predicate()
        except Exception:  # the tree changes under the walk: try again
            value = None
        if value:
            return value
        time.sleep(0.1)
    fail("timed out waiting for " + what)
    return None


def children(node):
    try:
        count = node.childCount
    except Exception:
        return []
    out = []
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            child = None
        if child is not None:
            out.append(child)
    return out


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def walk(node, depth=0, limit=60, hidden=False):
    """Every showing node under node, with its depth; with hidden, also those scrolled away."""
    if depth > limit:
        return
    for child in children(node):
        if not hidden and not showing(child):
            continue
        yield child, depth
        yield from walk(child, depth + 1, limit, hidden)


def role(node):
    try:
        return node.getRole()
    except Exception:
        return None


def name(node):
    try:
        return node.name or ""
    except Exception:
        return ""


def describe(node):
    try:
        text = "%s %r" % (node.getRoleName(), name(node))
        if node.description:
            text += " (%s)" % node.description
        state = node.getState()
        if state.contains(pyatspi.STATE_CHECKABLE):
            text += " [checked]" if state.contains(pyatspi.STATE_CHECKED) else " [not checked]"
        return text
    except Exception as e:
        return "<gone: %s>" % e


def dump(root, out=sys.stdout):
    for node, depth in walk(root):
        print("  " * depth + describe(node), file=out)


def path_of(node):
    parts = []
    while node is not None and role(node) not in (pyatspi.ROLE_APPLICATION, None):
        parts.append(describe(node))
        try:
            node = node.parent
        except Exception:
            break
    return " < ".join(parts[:4])


def nodes(root, predicate):
    return [n for n, _ in walk(root) if predicate(n)]


def find(root, role_wanted, name_wanted=None):
    for n, _ in walk(root):
        if role(n) == role_wanted and (name_wanted is None or name(n) == name_wanted):
            return n
    return None


def act(node, *action_names):
    """Runs the first of the actions the node offers; False when it offers none of them."""
    try:
        action = node.queryAction()
    except NotImplementedError:
        return False
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in action_names:
        if wanted in names:
            action.doAction(names.index(wanted))
            return True
    fail("%s offers %s, none of %s" % (describe(node), names, list(action_names)))
    return False


def said(node):
    """What a screen reader says for the node: its name; a password field's Qt's bridge never
    names (whatever `Accessible.name` says), so there its description, which holds the field's
    placeholder."""
    if role(node) == pyatspi.ROLE_PASSWORD_TEXT:
        try:
            return name(node) or node.description or ""
        except Exception:
            return ""
    return name(node)


def check_names(root, where):
    unnamed = nodes(root, lambda n: (role(n) in OPERABLE or menu_bar_entry_node(n)) and not said(n).strip())
    for node in unnamed:
        path = path_of(node)
        if path not in reported:  # once, however many pages show it
            reported.add(path)
            fail("%s: a %s without a name: %s" % (where, node.getRoleName(), path))
    return len(unnamed) == 0


def action_names(node):
    try:
        action = node.queryAction()
        return [action.getName(i) for i in range(action.nActions)]
    except Exception:
        return []


def answers_press(node):
    return action_names(node).count("Press") > QT_OWN_PRESS.get(role(node), 0)


def menu_bar_entry_node(node):
    """A menu bar's entry, which Qt gives the menu bar's own role."""
    try:
        return role(node) == pyatspi.ROLE_MENU_BAR and role(node.parent) == pyatspi.ROLE_MENU_BAR
    except Exception:
        return False


def check_presses(root, where):
    silent = nodes(root, lambda n: (role(n) in PRESSABLE or menu_bar_entry_node(n))
                   and not answers_press(n))
    for node in silent:
        path = path_of(node)
        if ("press", path) not in reported:
            reported.add(("press", path))
            fail("%s: a %s that does not answer a press (%s): %s"
                 % (where, node.getRoleName(), action_names(node), path))
    return len(silent) == 0


def check(root, where):
    """Every operable control under root is named, and every button and menu entry answers."""
    named = check_names(root, where)
    return check_presses(root, where) and named


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        try:
            if app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def frame_of(app):
    for child in children(app):
        if role(child) in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW) and showing(child):
            return child
    return None


def dialog(root):
    return find(root, pyatspi.ROLE_DIALOG)


def close_dialog(frame, sheet, where):
    """Closes a sheet with one of its own buttons, as a person who cannot use Escape would."""
    for label in ("Cancel", "Close", "Done", "Not now", "OK"):
        button = find(sheet, pyatspi.ROLE_PUSH_BUTTON, label)
        if button is not None:
            act(button, "Press")
            if wait_for(where + " to close", lambda: not showing(sheet), 10):
                return True
            return False
    fail("%s has no Cancel, Close or Done button" % where)
    return False


def start_display(tmp):
    """A virtual X display of our own; returns (process, DISPLAY)."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1440x900x24",
                             "-nolisten", "tcp"], pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    deadline = time.monotonic() + 15
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        chunk = os.read(read_fd, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_fd)
    if not number.strip():
        xvfb.kill()
        raise SystemExit("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def start_app(app_path, tmp, display, arguments):
    env = dict(os.environ)
    for key in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
        folder = os.path.join(tmp, key.lower())
        os.makedirs(folder, exist_ok=True)
        env[key] = folder
    runtime = os.path.join(tmp, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env["XDG_RUNTIME_DIR"] = runtime
    env["DISPLAY"] = display
    env["QT_QPA_PLATFORM"] = "xcb"
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    env["QT_ACCESSIBILITY"] = "1"
    env.pop("WAYLAND_DISPLAY", None)
    # Under AddressSanitizer the slow unwinder (which the suite's leak suppressions need) unwinds
    # at every allocation through libgcc, under libgcc's lock of registered frames; Mesa's
    # llvmpipe registers the frames of the code it compiles, and libgcc allocates while holding
    # that lock: the render thread waits on itself at the first frames, and the window, shown
    # but never answering, has no children on the bus. The walk reads no leak report of the
    # application, so the application unwinds the fast way.
    if "ASAN_OPTIONS" in env:
        env["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=1"
    log = open(os.path.join(tmp, "app.log"), "w")
    return subprocess.Popen([app_path, "-velto_demo_mode", "YES"] + arguments, env=env,
                            stdout=log, stderr=subprocess.STDOUT)


def is_row(node):
    return role(node) in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_PUSH_BUTTON) and any(
        role(child) == pyatspi.ROLE_CHECK_BOX for child in children(node))


def sidebar_pages(frame):
    """The sidebar's rows that show a page: buttons that can be selected."""
    out = []
    for n, _ in walk(frame):
        try:
            if role(n) == pyatspi.ROLE_PUSH_BUTTON and n.getState().contains(pyatspi.STATE_SELECTABLE):
                out.append(name(n))
        except Exception:
            continue
    return out


def open_from_options(frame, pages, entry, where):
    """Opens the sheet of a page's options menu entry, checks it and closes it; False when the
    walk cannot go on. The person's own lists, which have every entry, come last in the sidebar."""
    for page in reversed(pages):
        row = find(frame, pyatspi.ROLE_PUSH_BUTTON, page)
        if row is None:
            continue
        act(row, "Press")
        time.sleep(0.3)
        options = find(frame, pyatspi.ROLE_PUSH_BUTTON, "List options")
        if options is None:
            continue
        act(options, "Press")
        menu = wait_for("the options menu", lambda: find(frame, pyatspi.ROLE_POPUP_MENU), 10)
        if menu is None:
            return False
        check(menu, "the options menu of %r" % page)
        item = find(menu, pyatspi.ROLE_MENU_ITEM, entry)
        if item is None:
            # Only a key closes a menu, and keys do not reach the window here.
            fail("the options menu of %r has no %r" % (page, entry))
            return False
        sheet = open_sheet(frame, item, where)
        if sheet is None:
            return False
        return close_dialog(frame, sheet, where)
    fail("no page offers %r in its options" % entry)
    return True


def open_sheet(frame, opener, where, seconds=10):
    """Presses opener and returns the sheet it opens, checked; None when none opens."""
    if opener is None:
        fail("nothing opens %s" % where)
        return None
    act(opener, "Press")
    sheet = wait_for(where, lambda: dialog(frame), seconds)
    if sheet is None:
        return None
    if not name(sheet).strip():
        fail("%s has no name" % where)
    time.sleep(0.3)
    check(sheet, where)
    return sheet


def menu_bar_entry(frame, title):
    return next(iter(nodes(frame, lambda n: menu_bar_entry_node(n) and name(n) == title)), None)


def open_menu(frame, opener, where):
    """Presses opener and returns the menu it opens, checked; None when none opens."""
    if opener is None:
        fail("nothing opens %s" % where)
        return None
    act(opener, "Press")
    menu = wait_for(where, lambda: find(frame, pyatspi.ROLE_POPUP_MENU), 10)
    if menu is not None:
        time.sleep(0.2)
        check(menu, where)
    return menu


def the_menu_bar(frame):
    """The menu bar's menus, each named without its "&" and opened by a press; one of each menu's
    entries is pressed, which closes it (only a key closes a menu otherwise). The File menu's
    import opens the import sheet."""
    for title, entry in (("Edit", "Find To-Dos"), ("View", "Refresh"), ("File", "Import To-Dos\u2026")):
        opener = menu_bar_entry(frame, title)
        if opener is None:
            fail("the menu bar has no entry named %r" % title)
            continue
        menu = open_menu(frame, opener, "the %s menu" % title)
        if menu is None:
            continue
        item = find(menu, pyatspi.ROLE_MENU_ITEM, entry)
        if item is None:
            fail("the %s menu has no %r" % (title, entry))
            return False
        act(item, "Press")
        if not wait_for("the %s menu to close" % title, lambda: not showing(menu), 10):
            return False
        if title == "File":
            sheet = wait_for("the import sheet", lambda: dialog(frame), 10)
            if sheet is None:
                return False
            if not name(sheet).strip():
                fail("the import sheet has no name")
            time.sleep(0.3)
            check(sheet, "the import sheet")
            if not close_dialog(frame, sheet, "the import sheet"):
                return False
        time.sleep(0.3)
    return True


def the_signed_out_walk(frame):
    """The sign-in screen, its menu bar and the demo account sheet."""
    check(frame, "the sign-in screen")
    link = find(frame, pyatspi.ROLE_PUSH_BUTTON, "Sign in with a demo account")
    sheet = open_sheet(frame, link, "the demo account sheet")
    if sheet is not None:
        close_dialog(frame, sheet, "the demo account sheet")


def the_walk(frame):
    # A prompt may greet a new person (reminders, reading e-mail): it is checked and closed first.
    for _ in range(3):
        prompt = dialog(frame)
        if prompt is None:
            break
        where = "the prompt %r" % name(prompt)
        if not name(prompt).strip():
            fail("a prompt has no name")
        check(prompt, where)
        if not close_dialog(frame, prompt, where):
            return
        time.sleep(0.3)
    check(frame, "the window")

    # Every page of the sidebar.
    pages = wait_for("the sidebar's rows", lambda: sidebar_pages(frame), 10) or []
    for page in pages:
        row = find(frame, pyatspi.ROLE_PUSH_BUTTON, page)
        if row is None:
            fail("the sidebar row %r went away" % page)
            continue
        act(row, "Press")
        if wait_for("the page %r" % page,
                    lambda: row.getState().contains(pyatspi.STATE_SELECTED), 10):
            time.sleep(0.3)  # the page's rows are laid out after it loads
            check(frame, "the page %r" % page)

    # Sheets opened from the window and from Today: each is named, and closes by a button of its own.
    first = find(frame, pyatspi.ROLE_PUSH_BUTTON, pages[0]) if pages else None
    if first is not None:
        act(first, "Press")
        time.sleep(0.5)
    for opener, where in (("New to-do", "the quick-add sheet"), ("Settings", "the settings sheet"),
                          ("New list", "the list editor"), ("Suggestions", "the suggestions sheet"),
                          ("Needs a new date", "the sheet of to-dos that need a new date")):
        button = next(iter(nodes(frame, lambda n: role(n) == pyatspi.ROLE_PUSH_BUTTON
                                 and name(n).startswith(opener))), None)
        if button is None:
            fail("no %r button" % opener)
            continue
        act(button, "Press")
        sheet = wait_for(where, lambda: dialog(frame), 10)
        if sheet is None:
            continue
        if not name(sheet).strip():
            fail("%s has no name" % where)
        time.sleep(0.3)
        check(sheet, where)
        # Quick add's deadline: its day and its time's spin boxes show once it is added.
        if opener == "New to-do":
            add_deadline = find(sheet, pyatspi.ROLE_PUSH_BUTTON, "Add deadline")
            if add_deadline is None:
                fail("the quick-add sheet has no Add deadline")
            else:
                act(add_deadline, "Press")
                if wait_for("the deadline's time", lambda: find(sheet, pyatspi.ROLE_SPIN_BUTTON), 10):
                    check(sheet, where + " with a deadline")
        if not close_dialog(frame, sheet, where):
            return  # a sheet left open would stand in front of the rest of the walk

    # The people sheet, which the settings sheet's People opens once it has closed itself.
    settings = open_sheet(frame, find(frame, pyatspi.ROLE_PUSH_BUTTON, "Settings"), "the settings sheet")
    if settings is not None:
        # Further down the sheet than it shows.
        people_button = next(iter(n for n, _ in walk(settings, hidden=True)
                                  if role(n) == pyatspi.ROLE_PUSH_BUTTON and name(n) == "People"), None)
        if people_button is None:
            fail("the settings sheet has no People button")
            return
        act(people_button, "Press")
        wait_for("the settings sheet to close", lambda: not showing(settings), 10)
        people = wait_for("the people sheet", lambda: dialog(frame), 10)
        if people is None:
            return
        if not name(people).strip():
            fail("the people sheet has no name")
        time.sleep(0.5)
        check(people, "the people sheet")
        if not close_dialog(frame, people, "the people sheet"):
            return

    # The menu bar's menus, and the import sheet.
    if not the_menu_bar(frame):
        return

    # A list's options menu, and the sheets two of its entries open.
    for entry, where in (("Edit list", "the list editor of a list"), ("Share list", "the sharing sheet")):
        if not open_from_options(frame, pages, entry, where):
            return

    # Back to the first page; complete its first open to-do by its check box.
    first = find(frame, pyatspi.ROLE_PUSH_BUTTON, pages[0]) if pages else None
    if first is not None:
        act(first, "Press")
        time.sleep(0.5)
    box = wait_for("a to-do's check box",
                   lambda: find(frame, pyatspi.ROLE_CHECK_BOX, "Mark as done"), 10)
    if box is not None:
        act(box, "Toggle", "Press")
        wait_for("the to-do to be checked",
                 lambda: box.getState().contains(pyatspi.STATE_CHECKED), 5)
        # The store completes it a moment later; the undo offer comes as an alert, which a screen
        # reader announces when it shows, and holds its Undo button.
        offer = wait_for("the undo offer", lambda: find(frame, pyatspi.ROLE_ALERT, "Done"), 10)
        if offer is not None and find(offer, pyatspi.ROLE_PUSH_BUTTON, "Undo") is None:
            fail("the undo offer has no Undo button")

    # Open a to-do in the inspector through its row: the item that holds a check box.
    row = wait_for("a to-do's row", lambda: next(iter(nodes(frame, is_row)), None), 10)
    if row is not None:
        said = name(row)  # the title first, then the rest
        act(row, "Press")
        inspector = wait_for("the inspector",
                             lambda: find(frame, pyatspi.ROLE_PANEL, "To-do details"), 10)
        if inspector is not None:
            time.sleep(0.3)
            check(inspector, "the inspector")
            # Its own buttons answer too: the star marks the to-do important and back.
            for now, then in (("Mark as important", "Remove importance"),
                              ("Remove importance", "Mark as important")):
                star = find(inspector, pyatspi.ROLE_PUSH_BUTTON, now)
                if star is not None:
                    act(star, "Press")
                    wait_for("the inspector's star to say %r" % then,
                             lambda: find(inspector, pyatspi.ROLE_PUSH_BUTTON, then), 10)
                    break
            else:
                fail("the inspector has no star")
            # The menus of its date rows, and the date picker one of their entries opens.
            for openers, where in ((("Add due date", "Due "), "the due date menu"),
                                   (("Remind me",), "the reminder menu")):
                row_button = next(iter(nodes(inspector, lambda n: role(n) == pyatspi.ROLE_PUSH_BUTTON
                                             and name(n).startswith(openers))), None)
                menu = open_menu(frame, row_button, where)
                if menu is None:
                    continue
                if not name(menu).strip():
                    fail("%s has no name" % where)
                pick = find(menu, pyatspi.ROLE_MENU_ITEM, "Pick a date and time")
                if pick is None:
                    fail("%s has no entry that picks a date" % where)
                    return
                sheet = open_sheet(frame, pick, "the date picker of %s" % where)
                if sheet is None or not close_dialog(frame, sheet, "the date picker"):
                    return
            title_field = find(inspector, pyatspi.ROLE_TEXT, "To-do")
            if title_field is None:
                fail("the inspector has no field named To-do")
            else:
                try:
                    text = title_field.queryText().getText(0, -1)
                except Exception:
                    text = ""
                if not text or not said.startswith(text + ", "):
                    fail("the inspector shows %r, the row said %r" % (text, said))


def run(app_path, tmp, display, arguments, walk, dump_only=False):
    """Starts the application with arguments, walks its window and ends it."""
    app = start_app(app_path, tmp, display, arguments)
    try:
        node = wait_for("the application on the accessibility bus", lambda: find_app(app.pid), 30)
        frame = node and wait_for("the window", lambda: frame_of(node), 30)
        if frame is None:
            return
        # The first control either screen shows.
        wait_for("the window's controls",
                 lambda: find(frame, pyatspi.ROLE_PUSH_BUTTON, "New to-do")
                 or find(frame, pyatspi.ROLE_PUSH_BUTTON, "Continue with Google"), 30)
        time.sleep(0.5)
        if dump_only:
            dump(frame)
        else:
            walk(frame)
    finally:
        app.send_signal(signal.SIGTERM)
        try:
            app.wait(5)
        except subprocess.TimeoutExpired:
            app.kill()
            app.wait()


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    app_path = sys.argv[1]
    dump_only = "--dump" in sys.argv[2:]
    signed_out = "--signed-out" in sys.argv[2:]
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        raise SystemExit("run under dbus-run-session: the test needs a session bus of its own")
    tmp = tempfile.mkdtemp(prefix="velto-atspi-")
    xvfb, display = start_display(tmp)
    started = time.monotonic()
    try:
        if dump_only:
            run(app_path, tmp, display, ["-velto_demo_signed_out", "YES"] if signed_out else [], None, True)
            return 0
        run(app_path, tmp, display, ["-velto_demo_signed_out", "YES"], the_signed_out_walk)
        run(app_path, tmp, display, [], the_walk)
    finally:
        xvfb.terminate()
        try:
            xvfb.wait(5)
        except subprocess.TimeoutExpired:
            xvfb.kill()
        if failures:
            try:
                with open(os.path.join(tmp, "app.log")) as log:
                    print("--- the application's output ---\n" + log.read()[-4000:])
            except OSError:
                pass
        shutil.rmtree(tmp, ignore_errors=True)
    print("the walk took %.1f s" % (time.monotonic() - started))
    print("%d passed, %d failed" % (0 if failures else 1, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
