"""The window as a screen reader finds it over AT-SPI, read from outside the
program: the tool selector's label, current tool and the events of a change,
and a name on every field, button and list of the main window, a prompt and
the second-text dialog. run.sh starts the window and the session first."""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 20  # seconds for anything the window does in answer
KEY_TAB, KEY_DOWN, KEY_UP = 0xFF09, 0xFF54, 0xFF52  # X keysyms

# What a user reads or operates: each needs a name of its own or a label.
NAMED_ROLES = {
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX,
    pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE,
}

failures = []


def check(condition, what):
    print(("ok      " if condition else "FAILED  ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def pump(seconds=0.05):
    """Lets events from the window arrive."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def wait_for(find, what):
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        try:
            found = find()
        except Exception:  # the window is still building its tree
            found = None
        if found:
            return found
        pump(0.1)
    print("FAILED  waiting for " + what, flush=True)
    sys.exit(1)


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def first(node, role, name=None):
    for found in descendants(node):
        if found.getRole() == role and (name is None or found.name == name):
            return found
    return None


def labels(node):
    return [relation.getTarget(i).name
            for relation in node.getRelationSet() if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())]


def spoken_name(node):
    """The name, else the label: what a screen reader says for the control."""
    if node.name.strip():
        return node.name
    return next((label for label in labels(node) if label.strip()), "")


def selected_items(selector):
    selector.clearCache()
    items = [item for item in descendants(selector) if item.getRole() == pyatspi.ROLE_LIST_ITEM]
    return [item.name for item in items if item.getState().contains(pyatspi.STATE_SELECTED)]


def check_everything_named(top, where):
    unnamed = [f"{node.getRoleName()} in {where}" for node in [top, *descendants(top)]
               if node.getRole() in NAMED_ROLES and not spoken_name(node)]
    check(not unnamed, f"every field, button and list of {where} has a name" + (f": not {unnamed}" if unnamed else ""))


def press(top, button_name):
    button = wait_for(lambda: first(top, pyatspi.ROLE_PUSH_BUTTON, button_name), f'the button "{button_name}"')
    button.queryAction().doAction(0)


def press_keys(keysym, times=1):
    for _ in range(times):
        pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
        pump(0.05)


def state(node, kind):
    node.clearCache()
    return node.getState().contains(kind)


def tab_to(window, node):
    """Gives the window the keyboard and tabs on to the control, as a user would."""
    # With no window manager nobody activates the window: its X window is given the keyboard.
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{window.name}$",
                    "windowfocus", "--sync"], check=True, timeout=TIMEOUT)
    wait_for(lambda: state(window, pyatspi.STATE_ACTIVE), "the window to be active")
    for _ in range(20):
        if state(node, pyatspi.STATE_FOCUSED):
            return
        press_keys(KEY_TAB)
        pump(0.1)
    check(False, f"Tab reaches the {node.getRoleName()}")
    sys.exit(1)


def windows_besides(application, main):
    return [window for window in application if window is not None and window != main
            and window.getState().contains(pyatspi.STATE_SHOWING)]


def close_messages(application, main):
    """Closes what a run leaves open (its messages), each read first."""
    pump(0.3)
    for window in windows_besides(application, main):
        check_everything_named(window, f'the message "{spoken_name(window)}"')
        press(window, "OK")
    wait_for(lambda: not windows_besides(application, main), "the messages to close")


events = []


def heard(event):
    """Keeps what each event tells: its kind, where from, and the text it carries."""
    events.append((event.type, event.source.getRole(), event.source.name,
                   event.any_data if isinstance(event.any_data, str) else None))


def main():
    application = wait_for(lambda: next((app for app in pyatspi.Registry.getDesktop(0)
                                         if app is not None and app.name == "lexiweave"), None),
                           "the program on the accessibility bus")
    window = wait_for(lambda: next((window for window in application
                                    if window is not None and window.name == "Lexiweave Software"), None),
                      "the main window")

    # The selector: its label, its current tool, and the tool after Down.
    selector = wait_for(lambda: first(window, pyatspi.ROLE_COMBO_BOX), "the tool selector")
    check(labels(selector) == ["Manipulation Options"], f"the selector is labelled by its frame: {labels(selector)}")
    check(selector.name == "Number Each Text Line", f'the selector says its tool: "{selector.name}"')
    check(selected_items(selector) == ["Number Each Text Line"],
          f"the tool is the list's selected entry: {selected_items(selector)}")

    # What a screen reader listens for: Qt sends a combo box's changes only to
    # those who listen for changes of value too.
    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name",
                                           "object:value-changed", "object:selection-changed",
                                           "object:state-changed:selected")
    tab_to(window, selector)
    events.clear()
    press_keys(KEY_DOWN)
    wait_for(lambda: selector.name == "Remove Duplicate Lines", "the selector's new tool")
    pump(0.5)
    check(selector.name == "Remove Duplicate Lines", f'after Down the selector says "{selector.name}"')
    check(selected_items(selector) == ["Remove Duplicate Lines"],
          f"after Down the new tool is the list's selected entry: {selected_items(selector)}")
    told = [carried for kind, role, _, carried in events
            if kind == "object:property-change:accessible-name" and role == pyatspi.ROLE_COMBO_BOX]
    check(told and told[-1] == "Remove Duplicate Lines", f"the name-change event carries the new tool: {told}")
    check(any(kind == "object:selection-changed" and role == pyatspi.ROLE_COMBO_BOX and name == "Remove Duplicate Lines"
              for kind, role, name, _ in events), "the selection-changed event comes from the selector with its new tool")
    check(any(kind.startswith("object:state-changed:selected") and name == "Remove Duplicate Lines"
              for kind, _, name, _ in events), "the new tool's entry tells it is selected")

    check_everything_named(window, "the main window")

    # A prompt: "Add Line Breaks (Text Match Related)" asks for its text.
    press(window, "Load Sample/Example Text")
    press_keys(KEY_UP, 8)
    wait_for(lambda: selector.name == "Add Line Breaks (Text Match Related)", "the prompt's tool")
    press(window, "Start Manipulating")
    prompt = wait_for(lambda: next(iter(windows_besides(application, window)), None), "the prompt")
    field = wait_for(lambda: first(prompt, pyatspi.ROLE_TEXT) or first(prompt, pyatspi.ROLE_ENTRY), "its field")
    check(spoken_name(field).startswith("Add line break after each occurrence"),
          f'the prompt\'s field is named by its question: "{spoken_name(field)}"')
    check_everything_named(prompt, "the prompt")
    press(prompt, "Cancel")
    close_messages(application, window)

    # The second-text dialog of "Compare Text Lines".
    press_keys(KEY_DOWN, 2)
    wait_for(lambda: selector.name == "Compare Text Lines", "the two-text tool")
    press(window, "Start Manipulating")
    dialog = wait_for(lambda: next(iter(windows_besides(application, window)), None), "the second-text dialog")
    box = wait_for(lambda: first(dialog, pyatspi.ROLE_TEXT), "its box")
    check(box.name == "Insert multiline text:", f'the dialog\'s box is named by its label: "{box.name}"')
    check(labels(box) == [" Insert multiline text:"], f"the dialog's box is labelled by its label: {labels(box)}")
    check_everything_named(dialog, "the second-text dialog")
    press(dialog, "Cancel")
    close_messages(application, window)

    if failures:
        print(f"{len(failures)} failed", flush=True)
        sys.exit(1)
    print("all passed", flush=True)


main()
