#!/usr/bin/python3
"""Drives the real Horavel window through its AT-SPI tree, as a screen reader would.

  atspi_client.py scenario PID FOLDER   uses every command of both screens through
                                        the tree (a project created, timed, paused,
                                        resumed, stopped, exported and deleted), and
                                        checks the events the app raises meanwhile;
                                        FOLDER holds its data.tlg
  atspi_client.py walk PID COUNT        reads every row of a list of COUNT projects
                                        ("Project 0" ...) one at a time, as a screen
                                        reader moving down it does, and prints how
                                        long that took and the app's CPU time for it
                                        and for the seconds after
  atspi_client.py dump PID              prints the app's tree to stdout

Needs the system python3 with python3-pyatspi, and the accessibility bus of the
session the app runs in. Exits 1 on the first failed check, after printing what
failed, the last events heard and the whole tree of the app to stderr; exits 2 when
it cannot run at all.
"""

import csv
import os
import re
import shutil
import subprocess
import sys
import time

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
    import pyatspi
except (ImportError, ValueError) as error:
    print(f"FAIL: pyatspi cannot be imported ({error}); install python3-pyatspi", file=sys.stderr)
    sys.exit(2)

# Every wait polls: the app changes its tree (new rows, a popup, another screen) on
# its own animation clock. A sanitizer build is several times slower, hence the room.
WAIT = 30.0
POLL = 0.2

WINDOW_NAME = "Horavel"
# What the stage widget may be mapped to: it holds the current screen, named after it.
SCREEN_ROLES = {
    pyatspi.ROLE_PANEL,
    pyatspi.ROLE_FILLER,
    pyatspi.ROLE_LAYERED_PANE,
    pyatspi.ROLE_CANVAS,
    pyatspi.ROLE_SECTION,
    pyatspi.ROLE_SCROLL_PANE,
    pyatspi.ROLE_VIEWPORT,
    pyatspi.ROLE_ROOT_PANE,
    pyatspi.ROLE_INTERNAL_FRAME,
}
TEXT_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}
BUTTON = {pyatspi.ROLE_PUSH_BUTTON}
DIALOG = {pyatspi.ROLE_DIALOG}
LABEL = {pyatspi.ROLE_LABEL}
STATUS = {pyatspi.ROLE_STATUS_BAR}
LIST = {pyatspi.ROLE_LIST}
LIST_ITEM = {pyatspi.ROLE_LIST_ITEM}
CLOCK = re.compile(r"(\d+):(\d{2}):(\d{2})")
# The labels that count every second: a screen reader is not to be told each tick.
CLOCK_LABEL = re.compile(r"(Total|Paused) ")


class Failure(Exception):
    pass


def log(message):
    print(message, flush=True)


# --- reading nodes -----------------------------------------------------------------


def safe(call, default=None):
    """A node can vanish between two calls while the app rebuilds its tree."""
    try:
        return call()
    except (GLib.Error, RuntimeError, LookupError, NotImplementedError):
        return default


def role_of(node):
    return safe(node.getRole, pyatspi.ROLE_INVALID)


def name_of(node):
    return safe(lambda: node.name, "") or ""


def description_of(node):
    return safe(lambda: node.description, "") or ""


def states_of(node):
    state_set = safe(node.getState)
    return set(state_set.getStates()) if state_set is not None else set()


def has_state(node, state):
    return state in states_of(node)


def usable(node):
    states = states_of(node)
    return pyatspi.STATE_SENSITIVE in states and pyatspi.STATE_ENABLED in states


def action_names(node):
    action = safe(node.queryAction)
    if action is None:
        return []
    return [safe(lambda i=i: action.getName(i), "?") for i in range(action.nActions)]


def text_of(node):
    text = safe(node.queryText)
    return safe(lambda: text.getText(0, -1), None) if text is not None else None


def children(node):
    count = safe(lambda: node.childCount, 0) or 0
    for i in range(count):
        child = safe(lambda i=i: node.getChildAtIndex(i))
        if child is not None:
            yield child


def walk(root, max_depth=40, max_nodes=5000):
    """All descendants of root, depth first, each time asked afresh."""
    # libatspi may keep names and states from an earlier look, and the app raises no
    # event when, say, a clock label moves on. (Asking for no cache at all instead,
    # with set_cache_mask, hangs libatspi 2.46 on the next call to some apps.)
    safe(root.clear_cache)
    stack = [(child, 1) for child in reversed(list(children(root)))]
    seen = 0
    while stack and seen < max_nodes:
        node, depth = stack.pop()
        seen += 1
        yield node, depth
        if depth < max_depth:
            stack.extend((child, depth + 1) for child in reversed(list(children(node))))


def describe(node):
    role = safe(node.getRoleName, "?")
    line = f"{role} {name_of(node)!r}"
    description = description_of(node)
    if description:
        line += f" description={description!r}"
    states = sorted(pyatspi.stateToString(s) for s in states_of(node))
    line += f" states=[{' '.join(states)}]"
    actions = action_names(node)
    if actions:
        line += f" actions={actions}"
    if role_of(node) in TEXT_ROLES:
        line += f" text={text_of(node)!r}"
    return line


def dump(app, out):
    print(f"{describe(app)} pid={safe(app.get_process_id)}", file=out)
    for node, depth in walk(app):
        print("  " * depth + describe(node), file=out)
    out.flush()


# --- events ------------------------------------------------------------------------

# Qt sends an event only while some client listens for its kind.
EVENT_KINDS = ("object:state-changed", "object:property-change", "object:children-changed", "focus:")
NAME_CHANGED = "object:property-change:accessible-name"
CHILD_ADDED = "object:children-changed:add"
CHILD_REMOVED = "object:children-changed:remove"
FOCUSED = "object:state-changed:focused"


def pump(seconds):
    """Waits, meanwhile handing what came in to the listener: libatspi delivers
    events only while the main context runs."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        # Bounded, so that a flood of events cannot keep the wait from ending.
        for _ in range(200):
            if not context.iteration(False):
                break
        left = deadline - time.monotonic()
        if left <= 0:
            return
        time.sleep(min(0.01, left))


class Heard:
    """One event as it came. Its source, and the child it adds or removes, are read at
    once: by the time a check looks, the node may be gone."""

    def __init__(self, number, event):
        self.number = number
        self.type = event.type or ""
        self.detail1 = event.detail1
        self.detail2 = event.detail2
        self.pid = None
        self.role = pyatspi.ROLE_INVALID
        self.name = ""
        self.child = None

    def read(self, event):
        source = event.source
        if source is not None:
            self.pid = safe(source.get_process_id)
            self.role = role_of(source)
            # For a name change, libatspi has already taken the new name from the event.
            self.name = name_of(source)
        # Only here is the event's data a node of its own (elsewhere it is the source).
        if self.type.startswith("object:children-changed"):
            child = safe(lambda: event.any_data)
            if isinstance(child, Atspi.Accessible):
                self.child = (role_of(child), name_of(child))

    def __str__(self):
        line = (f"#{self.number} {self.type}({self.detail1}, {self.detail2}) from "
                f"{Atspi.role_get_name(self.role)} {self.name!r}")
        if self.child is not None:
            line += f" child {Atspi.role_get_name(self.child[0])} {self.child[1]!r}"
        return line + f" pid {self.pid}"


def event_test(kind, roles=None, name=None, detail1=None, child=None):
    """Whether an event is of kind, from a node of roles named name (a string or a
    test), with detail1, and adds or removes child, a (roles, name) pair."""

    def fits(role, actual, roles, name):
        if roles is not None and role not in roles:
            return False
        return name is None or (name(actual) if callable(name) else actual == name)

    def test(heard):
        return (heard.type == kind
                and fits(heard.role, heard.name, roles, name)
                and (detail1 is None or heard.detail1 == detail1)
                and (child is None or (heard.child is not None and fits(*heard.child, *child))))

    return test


class Recorder:
    """Every event the app raises of the kinds listened for, in the order it came."""

    def __init__(self, pid):
        self.pid = pid
        self.heard = []
        self.listener = Atspi.EventListener.new(self._record)
        for kind in EVENT_KINDS:
            if not safe(lambda kind=kind: self.listener.register(kind), False):
                raise Failure(f"cannot listen for {kind} events")

    def _record(self, event):
        heard = Heard(len(self.heard), event)
        # Kept before its source is read, so the order holds should a read let
        # another event in.
        self.heard.append(heard)
        heard.read(event)

    def mark(self, node):
        """Where a checkpoint starts, before its action. Events raised earlier may
        still be on their way, so first a call to the app (node is any of its nodes):
        the answer comes after whatever the app sent before it, and the pump hands
        those on. The app tells a change on its next frame, though, so a late one
        can still follow: a check looks only for what its action alone can raise."""
        safe(node.clear_cache)
        safe(node.get_state_set)
        pump(0.05)
        return len(self.heard)

    def listing(self, start=0, end=None, limit=60):
        heard = self.heard[start:end]
        lines = [f"    {h}" for h in heard[-limit:]]
        if len(heard) > limit:
            lines.insert(0, f"    ({len(heard) - limit} earlier ones left out)")
        return "\n".join(lines) or "    none"

    def wait_for(self, mark, what, test, timeout=WAIT):
        """Pumps until the app has raised, after mark, an event that passes test."""
        deadline = time.monotonic() + timeout
        while True:
            found = next((h for h in self.heard[mark:] if h.pid == self.pid and test(h)), None)
            if found is not None:
                return found
            if time.monotonic() > deadline:
                raise Failure(f"no event {what} in {timeout:.0f} s; the events since #{mark}:\n"
                              f"{self.listing(mark)}")
            pump(POLL)

    def no_clock_names(self, start, end, when):
        """No name change from the counting labels between the marks start and end."""
        told = [h for h in self.heard[start:end]
                if h.type == NAME_CHANGED and CLOCK_LABEL.match(h.name)]
        if told:
            shown = "\n".join(f"    {h}" for h in told[:20])
            raise Failure(f"{len(told)} name changes from the clock labels {when}:\n{shown}")


# Qt 6.4 tells of a reordered container with ChildrenChanged signals that carry the
# child as a bare string, and libatspi refuses each with a warning: a screen reader
# never hears of that change. The app is to send nothing that ends so, so each one
# is kept, and fails the scenario; every other message passes on.
refused_signals = []


def keep_refused_signals(domain, level, message, *data):
    if "invalid signature" in (message or "") and "ChildrenChanged" in message:
        refused_signals.append(message)
    else:
        GLib.log_default_handler(domain, level, message)


def refusals():
    shown = "\n".join(f"    {message.strip()}" for message in refused_signals[:10])
    return (f"libatspi refused {len(refused_signals)} ChildrenChanged signals from the app "
            f"(the first ones):\n{shown}")


def press_key(window, key):
    """Types key as a user would, into the window once it has the keyboard."""
    if shutil.which("xdotool") is None:
        raise Failure("xdotool is missing")
    deadline = time.monotonic() + WAIT
    while True:
        safe(window.clear_cache)
        if has_state(window, pyatspi.STATE_ACTIVE):
            break
        if time.monotonic() > deadline:
            raise Failure(f"the window never became active, for the key {key}: {describe(window)}")
        pump(POLL)
    done = subprocess.run(["xdotool", "key", key], capture_output=True, text=True, timeout=WAIT)
    if done.returncode != 0:
        raise Failure(f"xdotool key {key} failed: {done.stderr.strip()}")


# --- finding nodes -----------------------------------------------------------------


def matches(node, roles, name):
    if roles is not None and role_of(node) not in roles:
        return False
    actual = name_of(node)
    return name(actual) if callable(name) else actual == name


def locate(root, steps):
    """The first node reached by steps, each (roles, name) searched among the
    descendants of the one before; None when some step finds nothing."""
    node = root
    for roles, name in steps:
        node = next((n for n, _ in walk(node) if matches(n, roles, name)), None)
        if node is None:
            return None
    return node


def spell(steps):
    parts = []
    for roles, name in steps:
        role = "/".join(sorted(Atspi.role_get_name(r) for r in roles)) if roles else "node"
        shown = getattr(name, "shown", None) or repr(name)
        parts.append(f"{role} {shown}")
    return " in ".join(reversed(parts))


def starting(prefix):
    test = lambda text: text.startswith(prefix)  # noqa: E731
    test.shown = f"{prefix!r}…"
    return test


def wait_node(app, steps, condition=None, what="", timeout=WAIT):
    """Polls until steps lead to a node (for which condition holds); returns it."""
    deadline = time.monotonic() + timeout
    node = None
    while True:
        node = locate(app, steps)
        if node is not None and (condition is None or condition(node)):
            return node
        if time.monotonic() > deadline:
            if node is None:
                raise Failure(f"no {spell(steps)} after {timeout:.0f} s")
            raise Failure(f"{spell(steps)} never became {what} in {timeout:.0f} s: {describe(node)}")
        pump(POLL)


def wait_gone(app, steps, timeout=WAIT):
    deadline = time.monotonic() + timeout
    while locate(app, steps) is not None:
        if time.monotonic() > deadline:
            raise Failure(f"{spell(steps)} still there after {timeout:.0f} s")
        pump(POLL)


def wait_usable(app, steps, timeout=WAIT):
    return wait_node(app, steps, usable, "sensitive and enabled", timeout)


def press(node):
    """Runs the node's Press action (by name, else its first one)."""
    action = safe(node.queryAction)
    if action is None or action.nActions < 1:
        raise Failure(f"no action to press on {describe(node)}")
    names = [(safe(lambda i=i: action.getName(i), "") or "").lower() for i in range(action.nActions)]
    index = names.index("press") if "press" in names else 0
    if not safe(lambda: action.doAction(index), False):
        raise Failure(f"action {index} ({names[index]!r}) was refused by {describe(node)}")


def set_text(node, text):
    editable = safe(node.queryEditableText)
    if editable is None:
        raise Failure(f"not editable: {describe(node)}")
    if not safe(lambda: editable.setTextContents(text), False):
        raise Failure(f"setting the text {text!r} was refused by {describe(node)}")
    deadline = time.monotonic() + WAIT
    while text_of(node) != text:
        if time.monotonic() > deadline:
            raise Failure(f"the text reads {text_of(node)!r} after setting it to {text!r}")
        pump(POLL)


# --- the app -----------------------------------------------------------------------


def find_app(pid, timeout=WAIT):
    desktop = pyatspi.Registry.getDesktop(0)
    deadline = time.monotonic() + timeout
    while True:
        for app in children(desktop):
            if safe(app.get_process_id) == pid:
                return app
        if time.monotonic() > deadline:
            seen = [f"{name_of(a)!r} (pid {safe(a.get_process_id)})" for a in children(desktop)]
            raise Failure(f"pid {pid} never showed on the AT-SPI desktop in {timeout:.0f} s; "
                          f"there: {', '.join(seen) or 'nothing'}")
        pump(POLL)


def find_window(app):
    # The window is a direct child of the application, whatever role it maps to.
    deadline = time.monotonic() + WAIT
    while True:
        window = next((c for c in children(app) if name_of(c) == WINDOW_NAME), None)
        if window is not None:
            return window
        if time.monotonic() > deadline:
            raise Failure(f"the app has no window named {WINDOW_NAME!r}")
        pump(POLL)


def screen_of(window):
    """The stage: the outermost container below the window; its name is the screen.
    (Outermost, not first found: a popup's own panels may come before it.)"""
    found = [(depth, n) for n, depth in walk(window) if role_of(n) in SCREEN_ROLES]
    return min(found, key=lambda pair: pair[0])[1] if found else None


def wait_screen(window, name, timeout=WAIT):
    deadline = time.monotonic() + timeout
    while True:
        screen = screen_of(window)
        if screen is not None and name_of(screen) == name:
            return screen
        if time.monotonic() > deadline:
            now = describe(screen) if screen is not None else "no screen container at all"
            raise Failure(f"the screen is not {name!r} after {timeout:.0f} s: {now}")
        pump(POLL)


def seconds(text):
    found = CLOCK.search(text)
    if not found:
        raise Failure(f"no H:MM:SS in {text!r}")
    hours, minutes, secs = (int(g) for g in found.groups())
    return hours * 3600 + minutes * 60 + secs


def total_seconds(app):
    return seconds(name_of(wait_node(app, [(LABEL, starting("Total "))])))


def paused_seconds(app):
    return seconds(name_of(wait_node(app, [(LABEL, starting("Paused "))])))


def read_data(folder):
    try:
        with open(os.path.join(folder, "data.tlg"), "rb") as f:
            return f.read().decode("latin-1")
    except OSError:
        return None


def wait_data(folder, condition, what, timeout=WAIT):
    deadline = time.monotonic() + timeout
    while True:
        data = read_data(folder)
        if data is not None and condition(data):
            return data
        if time.monotonic() > deadline:
            raise Failure(f"data.tlg never {what} in {timeout:.0f} s: {data!r}")
        pump(POLL)


# The data file: "input=", then records cut by RECORD, each of four fields cut by
# FIELD: name, started, total ms, paused ms.
FIELD = "785c3a5154c293db7fa53cf"
RECORD = "758849810f03f37fb788bef"


def saved_total_ms(data, name):
    body = data[len("input="):] if data.startswith("input=") else data
    for record in body.split(RECORD):
        fields = record.split(FIELD)
        if len(fields) == 4 and fields[0] == name:
            try:
                return float(fields[2])
            except ValueError:
                raise Failure(f"the total of {name!r} in data.tlg is {fields[2]!r}")
    return None


def row_names(app):
    """The names of the list's rows, in their order."""
    projects = wait_node(app, [(LIST, "Projects")])
    return [name_of(n) for n, _ in walk(projects) if role_of(n) in LIST_ITEM]


def select_only(app, wanted):
    """Presses rows until the one named wanted is the only one selected (a press on a
    row toggles it)."""
    for other in row_names(app):
        steps = [(LIST, "Projects"), (LIST_ITEM, other)]
        want = other == wanted
        if has_state(wait_node(app, steps), pyatspi.STATE_SELECTED) == want:
            continue
        press(wait_usable(app, steps))
        wait_node(app, steps, lambda n, want=want: has_state(n, pyatspi.STATE_SELECTED) == want,
                  "selected" if want else "unselected")


def read_csv(path):
    try:
        with open(path, newline="", encoding="cp1252") as f:
            return list(csv.reader(f))
    except OSError:
        return None


# --- the scenario ------------------------------------------------------------------


def scenario(pid, folder, events):
    app = find_app(pid)
    log(f"found pid {pid} on the AT-SPI desktop as {name_of(app)!r}")
    window = find_window(app)
    log(f"window: {describe(window)}")
    wait_screen(window, "Projects")
    log("screen: Projects")

    name = "Heard"
    new_task = wait_usable(app, [(BUTTON, "New Task")])
    mark = events.mark(window)
    press(new_task)
    dialog = [(DIALOG, "New Task")]
    wait_node(app, dialog)
    field = wait_node(app, dialog + [(TEXT_ROLES, "Name")])
    events.wait_for(mark, "adding the dialog 'New Task' (children-changed:add)",
                    event_test(CHILD_ADDED, child=(DIALOG, "New Task")))
    events.wait_for(mark, "focusing the text 'Name' (state-changed:focused = 1)",
                    event_test(FOCUSED, TEXT_ROLES, "Name", 1))
    log("events: the New Task popup was added, the focus went to its Name field")
    set_text(field, name)
    press(wait_usable(app, dialog + [(BUTTON, "Create")]))
    row = [(LIST, "Projects"), (LIST_ITEM, name)]
    wait_node(app, row)
    wait_gone(app, dialog)
    wait_data(folder, lambda d: saved_total_ms(d, name) is not None, f"held {name!r}")
    log(f"created {name!r} through the New Task popup")

    # The screen settles (New Task usable again) before the row takes a press.
    wait_usable(app, [(BUTTON, "New Task")])
    mark = events.mark(window)
    press(wait_usable(app, row))
    item = wait_node(app, row, lambda n: has_state(n, pyatspi.STATE_SELECTED), "selected")
    events.wait_for(mark, f"selecting the list item {name!r} (state-changed:selected = 1)",
                    event_test("object:state-changed:selected", LIST_ITEM, name, 1))
    for state in ("enabled", "sensitive"):
        events.wait_for(mark, f"making 'Continue' usable (state-changed:{state} = 1)",
                        event_test(f"object:state-changed:{state}", BUTTON, "Continue", 1))
    log(f"events: {name!r} selected, Continue enabled and sensitive")
    description = description_of(item)
    if not re.search(r"\btotal \d+:\d{2}:\d{2}\b.*\bpaused \d+:\d{2}:\d{2}\b", description, re.I):
        raise Failure(f"the row does not describe its totals: {description!r}")
    mark = events.mark(window)
    press(wait_usable(app, [(BUTTON, "Continue")]))
    wait_screen(window, "Tracking")
    events.wait_for(mark, "renaming the screen 'Tracking' (property-change:accessible-name)",
                    event_test(NAME_CHANGED, SCREEN_ROLES, "Tracking"))
    log("events: the screen was renamed 'Tracking'")
    wait_node(app, [(LABEL, name)])
    wait_node(app, [(LABEL, starting("Started "))])
    wait_node(app, [(LABEL, starting("Paused "))])
    log(f"opened {name!r}: screen Tracking")

    mark = events.mark(window)
    press(wait_usable(app, [(BUTTON, "Start")]))
    wait_node(app, [(STATUS, "Running")])
    events.wait_for(mark, "adding the status bar 'Running' (children-changed:add)",
                    event_test(CHILD_ADDED, child=(STATUS, "Running")))
    log("events: the status 'Running' was added")
    # From here the total counts, which must not be told as name changes. The span
    # lasts three seconds at least, with two ticks seen in it at least.
    running = events.mark(window)
    running_since = time.monotonic()
    first = total_seconds(app)
    pump(2.5)
    deadline = time.monotonic() + WAIT
    later = total_seconds(app)
    while (later < first + 2 or time.monotonic() - running_since < 3) and time.monotonic() < deadline:
        pump(POLL)
        later = total_seconds(app)
    if later < first + 2:
        raise Failure(f"the total went from {first} s only to {later} s while running")
    running_for = time.monotonic() - running_since
    log(f"running: total {first} s, then {later} s")

    before_pause = read_data(folder)
    mark = events.mark(window)
    press(wait_usable(app, [(BUTTON, "Pause")]))
    wait_node(app, [(STATUS, "Paused")])
    wait_node(app, [(BUTTON, "Resume")])
    # An event raised after the span came, so any raised within it came too.
    events.wait_for(mark, "adding the status bar 'Paused' (children-changed:add)",
                    event_test(CHILD_ADDED, child=(STATUS, "Paused")))
    events.no_clock_names(running, mark, "while running")
    log(f"events: the status 'Paused' was added; {running_for:.1f} s of running told no "
        f"Total/Paused name change")
    # A paused project's total stands still (one tick may still land as it stops),
    # while its paused time counts.
    paused = mark
    pump(1.0)
    held = total_seconds(app)
    paused_first = paused_seconds(app)
    pump(2.5)
    if total_seconds(app) != held:
        raise Failure(f"the total moved while paused, from {held} s")
    deadline = time.monotonic() + WAIT
    paused_later = paused_seconds(app)
    while paused_later <= paused_first and time.monotonic() < deadline:
        pump(POLL)
        paused_later = paused_seconds(app)
    if paused_later <= paused_first:
        raise Failure(f"the paused time stayed at {paused_first} s while paused")
    wait_data(folder, lambda d: d != before_pause, "changed after Pause")
    log(f"paused: total holds at {held} s, paused time {paused_first} s, then {paused_later} s")

    paused_ms = saved_total_ms(read_data(folder), name)
    if paused_ms is None:
        raise Failure(f"data.tlg lost {name!r} on Pause: {read_data(folder)!r}")

    # Resume: running again, and the total counts on from where it held.
    mark = events.mark(window)
    press(wait_usable(app, [(BUTTON, "Resume")]))
    wait_node(app, [(STATUS, "Running")])
    wait_node(app, [(BUTTON, "Start")])
    events.wait_for(mark, "adding the status bar 'Running' (children-changed:add)",
                    event_test(CHILD_ADDED, child=(STATUS, "Running")))
    events.wait_for(mark, "renaming the button 'Start' (property-change:accessible-name)",
                    event_test(NAME_CHANGED, BUTTON, "Start"))
    events.no_clock_names(paused, mark, "while paused")
    log("events: the status 'Running' was added again, Resume was renamed Start; the pause "
        "told no Total/Paused name change")
    resumed = mark
    deadline = time.monotonic() + WAIT
    counted = total_seconds(app)
    while counted < held + 2 and time.monotonic() < deadline:
        pump(POLL)
        counted = total_seconds(app)
    if counted < held + 2:
        raise Failure(f"the total went from {held} s only to {counted} s after Resume")
    log(f"resumed: total {held} s, then {counted} s")

    # Stop: the total holds for good, and data.tlg has it.
    mark = events.mark(window)
    press(wait_usable(app, [(BUTTON, "Stop")]))
    wait_node(app, [(STATUS, "Stopped")])
    events.wait_for(mark, "adding the status bar 'Stopped' (children-changed:add)",
                    event_test(CHILD_ADDED, child=(STATUS, "Stopped")))
    events.no_clock_names(resumed, mark, "while running again")
    log("events: the status 'Stopped' was added; running again told no Total/Paused name change")
    stopped = mark
    wait_usable(app, [(BUTTON, "Start")])
    wait_usable(app, [(BUTTON, "Back")])
    for button in ("Pause", "Stop"):
        if usable(wait_node(app, [(BUTTON, button)])):
            raise Failure(f"{button!r} is still offered once stopped")
    data = wait_data(folder, lambda d: (saved_total_ms(d, name) or 0) > paused_ms,
                     f"held more than the {paused_ms:.0f} ms saved at Pause")
    stopped_ms = saved_total_ms(data, name)
    # As with Pause, one tick may still land as it stops.
    pump(1.0)
    stopped_at = total_seconds(app)
    pump(2.5)
    if total_seconds(app) != stopped_at:
        raise Failure(f"the total moved once stopped, from {stopped_at} s to {total_seconds(app)} s")
    if saved_total_ms(read_data(folder), name) != stopped_ms:
        raise Failure(f"data.tlg's total moved once stopped, from {stopped_ms:.0f} ms: {read_data(folder)!r}")
    if abs(stopped_ms / 1000 - stopped_at) > 1.5:
        raise Failure(f"data.tlg holds {stopped_ms:.0f} ms, the screen shows {stopped_at} s")
    log(f"stopped: total holds at {stopped_at} s, data.tlg holds {stopped_ms:.0f} ms")

    mark = events.mark(window)
    press(wait_usable(app, [(BUTTON, "Back")]))
    wait_screen(window, "Projects")
    wait_node(app, row)
    events.wait_for(mark, "renaming the screen 'Projects' (property-change:accessible-name)",
                    event_test(NAME_CHANGED, SCREEN_ROLES, "Projects"))
    events.no_clock_names(stopped, mark, "while stopped")
    log("back on Projects")
    log("events: the screen was renamed 'Projects'; the stop told no Total/Paused name change")

    # Leaving a stopped project adds no time to it.
    pump(1.0)
    data = read_data(folder)
    if saved_total_ms(data, name) != stopped_ms:
        raise Failure(f"Back changed the saved total from {stopped_ms:.0f} ms: {data!r}")
    log(f"data.tlg holds {name!r} with {stopped_ms:.0f} ms")

    # Nothing has the keys yet; the first Tab stop on Projects is the list, on its row,
    # once the screen has settled (until then Tab finds no stop).
    wait_usable(app, [(BUTTON, "New Task")])
    wait_usable(app, row)
    mark = events.mark(window)
    press_key(window, "Tab")
    events.wait_for(mark, f"focusing the list item {name!r} (state-changed:focused = 1)",
                    event_test(FOCUSED, LIST_ITEM, name, 1))
    events.wait_for(mark, f"focusing the list item {name!r} (focus:)",
                    event_test("focus:", LIST_ITEM, name))
    log(f"events: Tab put the focus on the row {name!r}")

    # New Task, then Cancel: the popup goes, and nothing is made of the name typed.
    before = read_data(folder)
    press(wait_usable(app, [(BUTTON, "New Task")]))
    set_text(wait_node(app, dialog + [(TEXT_ROLES, "Name")]), "Dropped")
    mark = events.mark(window)
    press(wait_usable(app, dialog + [(BUTTON, "Cancel")]))
    wait_gone(app, dialog)
    events.wait_for(mark, "removing the popup from the screen (children-changed:remove)",
                    event_test(CHILD_REMOVED, SCREEN_ROLES, "Projects"))
    # The focus leaves the field that went for where Tab had it before the popup: the
    # row, not nothing.
    events.wait_for(mark, f"giving the focus back to the row {name!r} (focus:)",
                    event_test("focus:", LIST_ITEM, name))
    wait_usable(app, [(BUTTON, "New Task")])
    wait_usable(app, row)
    # Time enough for a row or a save that Create would have brought.
    pump(1.0)
    if row_names(app) != [name]:
        raise Failure(f"the list holds {row_names(app)} after Cancel, not only {name!r}")
    if read_data(folder) != before:
        raise Failure(f"Cancel changed data.tlg: {before!r} became {read_data(folder)!r}")
    log("New Task cancelled: the popup left, no row and no change to data.tlg")

    # A second project, for Export to list and Delete to take.
    spare = "Spare"
    press(wait_usable(app, [(BUTTON, "New Task")]))
    set_text(wait_node(app, dialog + [(TEXT_ROLES, "Name")]), spare)
    press(wait_usable(app, dialog + [(BUTTON, "Create")]))
    spare_row = [(LIST, "Projects"), (LIST_ITEM, spare)]
    wait_node(app, spare_row)
    wait_gone(app, dialog)
    wait_data(folder, lambda d: saved_total_ms(d, spare) is not None, f"held {spare!r}")
    if sorted(row_names(app)) != sorted([name, spare]):
        raise Failure(f"the list holds {row_names(app)}, not {name!r} and {spare!r}")
    log(f"created {spare!r}")

    # Export asks for a file in Qt's own Save As dialog, a window of the app's beside
    # the main one; the screen behind it takes no input meanwhile.
    exported = os.path.join(folder, "heard.csv")
    mark = events.mark(window)
    press(wait_usable(app, [(BUTTON, "Export")]))
    save_as = [(DIALOG, "Export")]
    file_name = wait_node(app, save_as + [(TEXT_ROLES, "File name:")])
    events.wait_for(mark, "making the screen insensitive (state-changed:sensitive = 0)",
                    event_test("object:state-changed:sensitive", SCREEN_ROLES, "Projects", 0))
    events.wait_for(mark, "focusing the text 'File name:' (focus:)",
                    event_test("focus:", TEXT_ROLES, "File name:"))
    events.wait_for(mark, "making New Task unusable (state-changed:sensitive = 0)",
                    event_test("object:state-changed:sensitive", BUTTON, "New Task", 0))
    screen = screen_of(window)
    if screen is None or usable(screen):
        raise Failure(f"the screen takes input behind the Save As dialog: "
                      f"{describe(screen) if screen is not None else 'no screen'}")
    for command in ("New Task", "Delete", "Export"):
        behind = locate(app, [(BUTTON, command)])
        if behind is not None and usable(behind):
            raise Failure(f"{command!r} says it can be used behind the Save As dialog: {describe(behind)}")
    log("Export: the Save As dialog has the focus, the screen behind it is insensitive")
    set_text(file_name, exported)
    mark = events.mark(window)
    press(wait_usable(app, save_as + [(BUTTON, "Save")]))
    wait_gone(app, save_as)
    # Polled until both lines are in, should the file be read half written.
    deadline = time.monotonic() + WAIT
    while True:
        lines = read_csv(exported) or []
        by_name = {line[0]: line for line in lines if line}
        if sorted(by_name) == sorted([name, spare]) or time.monotonic() > deadline:
            break
        pump(POLL)
    if sorted(by_name) != sorted([name, spare]) or len(lines) != 2:
        raise Failure(f"{exported} holds {lines!r}, not one line for {name!r} and one for {spare!r}")
    if len(by_name[name]) != 4 or abs(seconds(by_name[name][2]) - stopped_ms / 1000) > 1.5:
        raise Failure(f"the line for {name!r} is {by_name[name]!r}; data.tlg holds {stopped_ms:.0f} ms")
    wait_usable(window, [(SCREEN_ROLES, "Projects")])
    events.wait_for(mark, "making the screen sensitive again (state-changed:sensitive = 1)",
                    event_test("object:state-changed:sensitive", SCREEN_ROLES, "Projects", 1))
    events.wait_for(mark, "giving the screen the focus back (focus:)",
                    event_test("focus:", SCREEN_ROLES, "Projects"))
    log(f"exported through the Save As dialog: {os.path.basename(exported)} has {name!r} "
        f"({by_name[name][2]}) and {spare!r}; the screen has the focus and takes input again")

    # Delete, answered No, then Yes: only the selected project goes.
    select_only(app, spare)
    confirm = [(DIALOG, "Delete")]
    for answer in ("No", "Yes"):
        mark = events.mark(window)
        press(wait_usable(app, [(BUTTON, "Delete")]))
        asking = wait_node(app, confirm)
        if "?" not in description_of(asking):
            raise Failure(f"the Delete dialog asks nothing: {describe(asking)}")
        events.wait_for(mark, "adding the dialog 'Delete' (children-changed:add)",
                        event_test(CHILD_ADDED, child=(DIALOG, "Delete")))
        press(wait_usable(app, confirm + [(BUTTON, answer)]))
        wait_gone(app, confirm)
        if answer == "No":
            # Time enough for a row to go, or a save, that Yes would have brought.
            wait_usable(app, [(BUTTON, "New Task")])
            pump(1.0)
            if sorted(row_names(app)) != sorted([name, spare]):
                raise Failure(f"the list holds {row_names(app)} after No")
            if saved_total_ms(read_data(folder), spare) is None:
                raise Failure(f"No took {spare!r} from data.tlg: {read_data(folder)!r}")
            gone = [h for h in events.heard[mark:] if h.type == CHILD_REMOVED and h.role in LIST]
            if gone:
                raise Failure(f"the list told of a row removed after No: {gone[0]}")
            log(f"Delete answered No: {spare!r} stays in the list and data.tlg")
    wait_gone(app, spare_row)
    events.wait_for(mark, "removing a row from the list (children-changed:remove)",
                    event_test(CHILD_REMOVED, LIST, "Projects"))
    data = wait_data(folder, lambda d: saved_total_ms(d, spare) is None, f"let go of {spare!r}")
    if saved_total_ms(data, name) != stopped_ms:
        raise Failure(f"deleting {spare!r} changed {name!r} in data.tlg: {data!r}")
    wait_usable(app, [(BUTTON, "New Task")])
    if row_names(app) != [name]:
        raise Failure(f"the list holds {row_names(app)} after Yes, not only {name!r}")
    log(f"Delete answered Yes: {spare!r} left the list and data.tlg, {name!r} stays")
    log("events: the dialog 'Delete' was added both times, the list told of its row removed")


def cpu_seconds(pid):
    """The process's user and system time so far."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def walk_rows(pid, count):
    app = find_app(pid)
    rows_there = lambda n: (safe(lambda: n.childCount, 0) or 0) >= count  # noqa: E731
    projects = wait_node(app, [(LIST, "Projects")], rows_there, f"{count} rows long")
    total = projects.childCount
    first = total - count  # the rows come after any nodes of the list's own
    safe(projects.clear_cache)
    cpu_before = cpu_seconds(pid)
    started = time.monotonic()
    for i in range(count):
        row = projects.getChildAtIndex(first + i)
        if row is None or name_of(row) != f"Project {i}":
            raise Failure(f"row {i} of {count} reads {name_of(row) if row else None!r}")
        if i % 997 == 0 and row.getIndexInParent() != first + i:
            raise Failure(f"row {i} says it is child {row.getIndexInParent()} of the list")
    took = time.monotonic() - started
    cpu_walk = cpu_seconds(pid) - cpu_before
    # What the rows now known to the client cost the window while nothing happens.
    cpu_before = cpu_seconds(pid)
    pump(3.0)
    cpu_after = cpu_seconds(pid) - cpu_before
    log(f"walked {count} rows in {took:.2f} s, {cpu_walk:.2f} s of the app's CPU; "
        f"then {cpu_after:.2f} s of its CPU in 3 s at rest")


def main(argv):
    if argv[1:2] == ["walk"] and len(argv) == 4:
        Atspi.set_timeout(15000, 30000)
        try:
            walk_rows(int(argv[2]), int(argv[3]))
            return 0
        except Failure as failure:
            print(f"FAIL: {failure}", file=sys.stderr)
            return 1
    if len(argv) < 3 or argv[1] not in ("scenario", "dump") or (argv[1] == "scenario" and len(argv) != 4):
        print(__doc__, file=sys.stderr)
        return 2
    # A sanitizer build answers slowly; libatspi gives up after 0.8 s by default.
    Atspi.set_timeout(15000, 30000)
    GLib.log_set_handler("dbind", GLib.LogLevelFlags.LEVEL_WARNING, keep_refused_signals, None)
    pid = int(argv[2])
    events = None
    try:
        if argv[1] == "dump":
            dump(find_app(pid), sys.stdout)
        else:
            # Listening from the start, so that every checkpoint can look back.
            events = Recorder(pid)
            scenario(pid, argv[3], events)
            # Whatever the app sent last is in before the count is looked at.
            events.mark(find_window(find_app(pid)))
            if refused_signals:
                raise Failure(refusals())
            log(f"accessibility scenario passed ({len(events.heard)} events heard, "
                f"no signal refused)")
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        if refused_signals and str(failure) != refusals():
            print(refusals(), file=sys.stderr)
        if events is not None:
            print(f"the last events heard:\n{events.listing(limit=30)}", file=sys.stderr)
        try:
            app = find_app(pid, timeout=2)
            print(f"AT-SPI tree of pid {pid}:", file=sys.stderr)
            dump(app, sys.stderr)
        except Failure as missing:
            print(missing, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
