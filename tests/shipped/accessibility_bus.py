"""Reads every tool window of the running program through the AT-SPI bus, as a screen
reader meets it, and says what such a reader could not hear.

Each window is opened by its menu entry, the menu item's own action. In every view of it
that the bus can bring up (a command of the console's list, a protocol option, a tab page,
a set-up panel) it holds that:
- every input that can take the keys has a role that says what it is, and a name, and no
  two inputs of the view are heard by the same name (case and spaces ignored);
- every list is labelled: a labelled-by relation to an object with a name, since the bus
  names a list by its current value;
- every view of results (a list or a table) takes the keys and is read as a table;
- the window's log, the object named by its caption, gives its lines as text: after a
  command that logs (or the exchange the window logs as it opens), its text holds the
  entry the log shows; and when the log takes the keys, the bus announces that text.
- a view of results is heard by the caption over it after a command titled that caption
  anew (the ISO15693 window's results after Initiate), which shows or hides nothing.
The names are read as the view shows, before any key reaches it.

Usage: accessibility_bus.py program-name
Exit status 0: every window heard in full; 1: what was not, each line naming the window,
the view and the object; 2: the bus or the program did not answer as the reading needs.
"""

import os
import re
import sys
import time
import traceback
import warnings

import pyatspi  # noqa: F401  (sets up the client library the bus is read with)
from gi.repository import Atspi, GLib

# The action names are read by the call this client library's version still names so.
warnings.filterwarnings("ignore", category=DeprecationWarning)

S = Atspi.StateType
R = Atspi.Role

# Roles that tell a listener nothing of what an input is.
ROLELESS = {R.FILLER, R.PANEL, R.UNKNOWN, R.INVALID, R.REDUNDANT_OBJECT, R.SECTION,
            R.GROUPING, R.FRAME, R.WINDOW, R.SCROLL_PANE, R.LAYERED_PANE, R.VIEWPORT}
# Read as text, not worked: a caption that the mouse may select still is no input.
READ_ONLY_ROLES = {R.LABEL, R.STATIC, R.HEADING, R.IMAGE, R.SEPARATOR}
# Judged as one input; what lies inside (a list's items, a table's cells, a popup) is theirs.
WHOLE = {R.COMBO_BOX, R.LIST, R.LIST_BOX, R.TABLE, R.TREE, R.TREE_TABLE, R.TEXT,
         R.ENTRY, R.PASSWORD_TEXT, R.SPIN_BUTTON, R.MENU_BAR, R.MENU, R.POPUP_MENU}

# Views of results: a user working by the keys must reach them, and hear them as tables.
RESULTS = {R.LIST, R.LIST_BOX, R.TABLE, R.TREE, R.TREE_TABLE}

WAIT = 10.0  # seconds any one thing may take to show
# Seconds an answer that an action brings (an entry in a log, the bus announcing where the
# keys went) may take: it is waited for as it comes, so a long deadline costs nothing where
# it comes at once, and a machine loaded by a whole test suite still gets there.
ANSWER_WAIT = 60.0


class Unreachable(Exception):
    """The bus or the program did not do what the reading needs."""


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, seconds=WAIT):
    deadline = time.monotonic() + seconds
    while True:
        pump()
        try:
            found = probe()
        except GLib.Error:
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise Unreachable(f"{what} did not come within {seconds:.0f} s")
        time.sleep(0.05)


def has(o, state):
    return o.get_state_set().contains(state)


def children(o):
    return [c for c in (o.get_child_at_index(i) for i in range(o.get_child_count())) if c]


def descendants(o):
    """Every showing descendant, in reading order, none inside a whole input (`WHOLE`)."""
    for c in children(o):
        if not has(c, S.SHOWING):
            continue
        yield c
        if c.get_role() not in WHOLE:
            yield from descendants(c)


def fold(name):
    return re.sub(r"\s+", "", name).casefold()


def spoken(text):
    return re.sub(r"\s+", " ", text).strip()


def labels(o):
    names = []
    for relation in o.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            for i in range(relation.get_n_targets()):
                names.append(relation.get_target(i).get_name() or "")
    return names


def heard_name(o):
    """The name the bus gives an input: a list's is its label's (its own is its value)."""
    if o.get_role() == R.COMBO_BOX:
        return " ".join(n for n in labels(o) if n.strip())
    return o.get_name() or ""


def do_action(o, name, what):
    for i in range(o.get_n_actions()):
        if o.get_action_name(i) == name:
            o.do_action(i)
            pump()
            return
    raise Unreachable(f"{what} has no {name} action")


def press_key(keysym):
    Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)
    pump()


def choose_by_keys(option, what):
    """Ticks an option as a keyboard user does: the keys to it, then the space bar unless
    it is ticked already."""
    do_action(option, "SetFocus", what)
    wait_for(f"the keys on {what}", lambda: has(option, S.FOCUSED))
    if not has(option, S.CHECKED):
        press_key(0x20)
        wait_for(f"{what} ticked", lambda: has(option, S.CHECKED))


def role_name(o):
    return o.get_role_name() or "?"


class Window:
    def __init__(self, reader, menu, entry, caption, log):
        self.reader = reader
        self.menu, self.entry, self.caption, self.log = menu, entry, caption, log
        self.frame = None
        self.views = 0

    def title(self):
        return f"{self.entry!r} window ({self.caption.strip()!r})"

    def open(self):
        self.reader.choose(self.menu, self.entry)
        self.frame = wait_for(f"the {self.title()}", self.find_frame)
        wait_for(f"the controls of the {self.title()}",
                 lambda: any(has(c, S.FOCUSABLE) for c in descendants(self.frame)))

    def find_frame(self):
        for w in children(self.reader.area()):
            if w.get_name() == self.caption and has(w, S.SHOWING):
                return w
        return None

    def inputs(self, results=None):
        """The shown inputs that are on and take the keys, and hold no other such input. The
        window's body (the scroll area it shows in, its viewport and the window's own widget
        in it, three deep) takes the keys only for a click beside the controls, or where the
        window holds no input at all, and is no input. The shown views of results, with the
        input before each, go to `results` when it is given."""
        found = []

        def walk(o, depth):
            holds = False
            for c in children(o):
                if not has(c, S.SHOWING):
                    continue
                role = c.get_role()
                if results is not None and role in RESULTS:
                    results.append((c, found[-1] if found else None))
                inner = role not in WHOLE and walk(c, depth + 1)
                focusable = has(c, S.FOCUSABLE) and has(c, S.ENABLED)
                body = depth < 3 and role == R.FILLER
                if focusable and not inner and not body and role not in READ_ONLY_ROLES:
                    found.append(c)
                holds = holds or inner or focusable
            return holds

        walk(self.frame, 0)
        return found

    def named(self, name, role=None):
        for o in descendants(self.frame):
            if o.get_name() == name and o.get_role() not in READ_ONLY_ROLES and (
                    role is None or o.get_role() == role):
                return o
        return None

    def button(self, name):
        return wait_for(f"the button {name!r} in the {self.title()}",
                        lambda: self.named(name, R.PUSH_BUTTON))

    def read_view(self, view):
        self.views += 1
        previous = "first"
        seen = {}
        results = []
        since = 0  # inputs since the last one with a name, to tell nameless ones apart
        for o in self.inputs(results):
            role = o.get_role()
            name = heard_name(o)
            what = f"{role_name(o)} {o.get_name()!r}"
            since += 1
            where = f"input {since} after {previous}" if previous != "first" else \
                f"input {since} of the window"
            if role in ROLELESS:
                self.reader.fault(self, view, where, f"{what} takes the keys as a "
                                  f"{role_name(o)}, a role that does not say what it is")
            if role == R.COMBO_BOX:
                if not name.strip():
                    self.reader.fault(self, view, where, f"list {o.get_name()!r} has no "
                                      "label: it is heard by its value alone")
            elif not name.strip():
                label = " ".join(n.strip() for n in labels(o) if n.strip())
                also = f", only a label relation to {label!r}" if label else ""
                self.reader.fault(self, view, where, f"{what} has no name{also}")
            if name.strip():
                key = fold(name)
                if key in seen and seen[key] is not o:
                    self.reader.fault(self, view, where, f"{role_name(o)} and "
                                      f"{role_name(seen[key])} are both heard as {name!r}")
                seen.setdefault(key, o)
                previous = repr(name)
                since = 0
        for o, before in results:
            where = f"after {before.get_name()!r}" if before else "before any input"
            if not has(o, S.FOCUSABLE):
                self.reader.fault(self, view, where, f"{role_name(o)} {o.get_name()!r} of "
                                  "results cannot take the keys")
            elif "Table" not in o.get_interfaces():
                self.reader.fault(self, view, where, f"{role_name(o)} {o.get_name()!r} is "
                                  "not read as a table")

    def check_results_name(self, view, name, ran):
        """A view of results is heard by `name` once the command that titled its caption so has
        run (`ran`): a caption renamed renames what it stands for."""
        wait_for(f"the end of the command of the {view}", ran, ANSWER_WAIT)

        def named():
            return next((o for o in descendants(self.frame)
                         if o.get_role() in RESULTS and o.get_name() == name), None)
        try:
            wait_for(f"a view of results named {name!r}", named)
        except Unreachable:
            heard = ", ".join(repr(o.get_name()) for o in descendants(self.frame)
                              if o.get_role() in RESULTS)
            self.reader.fault(self, view, "", f"no view of results is heard as {name!r}, the "
                              f"caption over it; they are heard as {heard or 'nothing'}")

    def log_text(self):
        log = self.named(self.log)
        if log is None:
            return None, f"no object is named {self.log!r}, the log's caption"
        if "Text" not in log.get_interfaces():
            return None, (f"the log {self.log!r} is a {role_name(log)} without the text "
                          "interface: none of its lines can be read")
        return Atspi.Text.get_text(log, 0, -1) or "", None

    def check_log(self, view, entry, after=None):
        """The log holds `entry` (spaces and line ends as one space), once `after` ran."""
        if after:
            after()
        if self.log_text()[1]:
            self.reader.fault(self, view, "", self.log_text()[1])
            return
        try:
            wait_for(f"the entry {entry!r}",
                     lambda: spoken(entry) in spoken(self.log_text()[0] or ""), ANSWER_WAIT)
        except Unreachable:
            shown = spoken(self.log_text()[0] or "")
            self.reader.fault(self, view, "", f"the log's text does not hold {entry!r}; it "
                              f"reads {shown[-160:]!r}")

    def check_log_keys(self):
        """What the bus announces when the log takes the keys (as Tab gives them) is the
        log's text under the log's caption, not a part of it without a name or a role."""
        log = self.named(self.log)
        if log is None:
            return  # said already
        # From the button beside it, so that the log does not hold the keys already. The
        # button's own announcement may come after the log's action: it is not the log's.
        save = self.button("Save Log")
        do_action(save, "SetFocus", "Save Log")
        wait_for("the keys on Save Log", lambda: has(save, S.FOCUSED), ANSWER_WAIT)
        announced = self.reader.focus_events
        announced.clear()
        do_action(log, "SetFocus", f"the log {self.log!r}")

        def after_save():
            return next((o for o in reversed(announced) if not (
                o.get_role() == R.PUSH_BUTTON and o.get_name() == "Save Log")), None)
        try:
            source = wait_for(f"the bus announcing the keys in the log {self.log!r}", after_save,
                              ANSWER_WAIT)
        except Unreachable as e:
            heard = ", ".join(f"{role_name(o)} {o.get_name()!r}" for o in announced)
            raise Unreachable(f"{e}; it announced {heard or 'nothing'}; the log "
                              f"{'has' if has(log, S.FOCUSED) else 'has not'} the keys")
        role, name = source.get_role(), source.get_name() or ""
        if role in ROLELESS or fold(name) != fold(self.log) or \
                "Text" not in source.get_interfaces():
            self.reader.fault(self, "with the keys in the log", "", f"the bus announces "
                              f"{role_name(source)} {name!r} as taking the keys, not the "
                              f"log's text named {self.log!r}")

    def setup_views(self, buttons):
        for name in buttons:
            do_action(self.button(name), "Press", f"the button {name!r}")
            cancel = self.button("Cancel")
            self.read_view(f"set-up of {name!r}")
            do_action(cancel, "Press", f"the Cancel of the set-up of {name!r}")
            wait_for(f"the end of the set-up of {name!r}",
                     lambda: self.named("Cancel", R.PUSH_BUTTON) is None)


def listening():
    """Says the reader's listeners are registered (the harness starts the program then): a
    program asks which events are listened to as it starts."""
    path = os.environ.get("TQ_READER_LISTENING")
    if path:
        with open(path, "w", encoding="utf-8"):
            pass


class Reader:
    def __init__(self, program):
        self.program = program
        self.faults = []
        self.windows_read = 0
        # What a screen reader follows: the objects the bus says took the keys.
        self.focus_events = []
        self.listener = Atspi.EventListener.new(
            lambda e: e.detail1 == 1 and self.focus_events.append(e.source))
        self.listener.register("object:state-changed:focused")

    def fault(self, window, view, where, text):
        """Says a fault once a window and place, in the first view that shows it."""
        key = (window.title(), text, where)
        if key not in self.faults:
            self.faults.append(key)
            place = f" ({where})" if where else ""
            print(f"FAIL {window.title()}, {view}: {text}{place}", flush=True)

    def start(self):
        desktop = Atspi.get_desktop(0)

        def application():
            for c in children(desktop):
                if c.get_name() == self.program:
                    return c
            return None

        app = wait_for(f"the program {self.program!r} on the AT-SPI registry", application, 30)
        self.main = wait_for("the main window", lambda: next(
            (c for c in children(app) if "simulated board" in (c.get_name() or "")), None))
        self.menubar = next(o for o in descendants(self.main) if o.get_role() == R.MENU_BAR)
        # The menus come on once the start-up detection found the board.
        wait_for("the menus, on after the start-up detection",
                 lambda: all(has(m, S.ENABLED) for m in children(self.menubar)), 30)
        print(f"found {self.program!r} on the bus: {self.main.get_name().strip()!r}", flush=True)

    def area(self):
        return next(c for c in children(self.main) if c.get_role() == R.LAYERED_PANE)

    def choose(self, menu, entry):
        for top in children(self.menubar):
            if top.get_name() == menu:
                for popup in children(top):
                    for item in children(popup):
                        if item.get_name() == entry:
                            do_action(item, "Press", f"the menu entry {menu!r} > {entry!r}")
                            return
        raise Unreachable(f"no menu entry {menu!r} > {entry!r} on the bus")


# The console: every command of its list, chosen as a user does, with the arrows from the
# list that has the keys when the window opens, and last, the list back on Protocol Select,
# every protocol option of it (the keys then leave the list).
def read_console(w):
    w.read_view("as opened")
    command = wait_for("the console's command list", lambda: next(
        (o for o in w.inputs() if o.get_role() == R.COMBO_BOX and has(o, S.FOCUSED)), None))
    items = [i.get_name() for c in children(command) for i in children(c)]
    select = next((i for i in items if i.strip().endswith(": Protocol Select")), None)
    if len(items) < 2 or select is None:
        raise Unreachable(f"the console's command list offers {items!r}")

    def choose(item, key):
        # A key that comes while a command still runs is not taken: it is pressed again
        # until the list shows the command, as a user would.
        wait_for("the keys on the console's command list", lambda: has(command, S.FOCUSED))
        before = command.get_name()
        for _ in range(5):
            if command.get_name() != before:
                break
            press_key(key)
            try:
                wait_for(f"the console's command {item!r}",
                         lambda: command.get_name() == item, 2)
                return
            except Unreachable:
                pass
        raise Unreachable(f"the console's command list never showed {item!r}; it shows "
                          f"{command.get_name()!r}")

    for item in items[1:]:
        choose(item, 0xFF54)  # Down
        w.read_view(f"command {item!r}")
        if item.strip().endswith(": IDN"):
            w.check_log(f"command {item!r}", ">>> TQ73RNDll_KVCmd, 01 0100",
                        after=lambda: do_action(w.button("Send frame"), "Press",
                                                "the IDN's Send frame"))
    for item in reversed(items[items.index(select):-1]):
        choose(item, 0xFF52)  # Up
    options = [o.get_name() for o in w.inputs() if o.get_role() == R.RADIO_BUTTON]
    if not options:
        raise Unreachable("Protocol Select shows no protocol option")
    for name in options:
        choose_by_keys(w.named(name, R.RADIO_BUTTON), f"the protocol option {name!r}")
        w.read_view(f"command {select!r}, option {name!r}")


ECHO = ">>> TQ73RNDLL_ECHO <<< 5500"
KILL = ["Write Single Block", "Write AFI", "Write DSFID", "Write Kill", "Kill"]
PASSWORDS = ["Write Single Block", "Write AFI", "Write DSFID", "Write Sector Password",
             "Lock Sector Password", "Present Sector Password"]


def read_iso15693(setups):
    def read(w):
        w.read_view("as opened")
        w.check_log("as opened", ECHO)
        # Each page by the button it shows.
        for tab, shows in (("User Mode page", "Read Single Block"), ("Inventory page", "Inventory"),
                           ("User Mode page", "Read Single Block")):
            do_action(w.named(tab, R.PAGE_TAB), "Press", f"the tab {tab!r}")
            w.button(shows)
            w.read_view(f"tab {tab!r}")
        # A command that titles the results' frame anew, which shows or hides nothing; then
        # back to the page of the set-ups.
        do_action(w.named("Inventory page", R.PAGE_TAB), "Press", "the tab 'Inventory page'")
        initiate = w.button("Initiate")
        do_action(initiate, "Press", "Initiate")
        w.check_results_name("after Initiate", "INITIATE response",
                             lambda: has(initiate, S.ENABLED))
        do_action(w.named("User Mode page", R.PAGE_TAB), "Press", "the tab 'User Mode page'")
        w.setup_views(setups)
    return read


def read_tag_window(setups):
    def read(w):
        w.read_view("as opened")
        w.check_log("as opened", ECHO)
        w.setup_views(setups)
    return read


def read_board_tools(w):
    w.read_view("as opened")
    w.check_log("after Echo", "TQ73RNDLL_ECHO",
                after=lambda: do_action(w.button("Echo"), "Press", "Echo"))


def read_auto_detect(w):
    w.read_view("as opened")

    def launch():
        choose_by_keys(w.named("iso15693", R.CHECK_BOX), "the iso15693 protocol")
        do_action(w.button("Launch Auto Detection"), "Press", "Launch Auto Detection")
    w.check_log("after a detection", ECHO, after=launch)


def read_tag_detection(w):
    w.read_view("as opened")
    w.check_log("after a detection", ECHO,
                after=lambda: do_action(w.button("Launch Tag Detection"), "Press",
                                        "Launch Tag Detection"))


def read_script(w):
    w.read_view("as opened")

    def run():
        script = w.named("Script", R.TEXT)
        if script is None or "EditableText" not in script.get_interfaces():
            raise Unreachable("the script's text cannot be written through the bus")
        Atspi.EditableText.set_text_contents(script, "TQ73RNDLL_ECHO")
        do_action(w.button("Launch Script"), "Press", "Launch Script")
    w.check_log("after a script", ECHO, after=run)


def read_plain(w):
    w.read_view("as opened")


def windows(reader):
    def win(menu, entry, caption, log, read):
        return Window(reader, menu, entry, caption, log), read

    iso15693 = [(p, KILL) for p in ("VEL-C", "VEL-D", "VELS-A")] + [
        (p, PASSWORDS) for p in ("VELS-CX", "DUONX-AE", "DUONX-BE", "DUONX-C", "DUONX-DE")]
    return ([win("TQ73RN commands", "TQ73RN commands", "   TQ73RN user interface", "Log",
                 read_console)]
            + [win("ISO15693", p, "   ISO15693  user interface  " + p, "Log",
                   read_iso15693(s)) for p, s in iso15693]
            + [win("ISO14443-B", "ISO14443-B Cards commands",
                   "   ISO14443-B  user interface  ISO14443-B", "Log", read_tag_window([]))]
            + [win("ISO14443-B", p, "   ISO14443-B  user interface  " + p, "Log",
                   read_tag_window(["Write Single Block"]))
               for p in ("SOLA-A", "SOLT-A", "SOLA-B", "SOLA-C", "SOLX-A")]
            + [win("ISO14443-A", "ISO14443-A Cards commands",
                   "   ISO14443-A  user interface  ISO14443-A", "Log",
                   read_tag_window(["Write", "Compatibility Write"])),
               win("ISO14443-A", "TOPAZ", "   ISO14443-A  user interface  TOPAZ", "Log",
                   read_tag_window(["Write_E", "Write_NE"])),
               win("ISO18092", "ISO18092 Cards commands",
                   "   ISO18092  user interface  ISO18092", "Log", read_tag_window([])),
               win(" Tools", "DEMO-TQ73RN-A tool box", "   DEMO-TQ73RN-A tool box", "Log",
                   read_board_tools),
               win(" Tools", "Auto Detect tool", "   Auto Detect Tool  user interface  ", "Log",
                   read_auto_detect),
               win(" Tools", "Tag Detection tool", "   Tag Detection  user interface  ", "Log",
                   read_tag_detection),
               win(" Tools", "Script tool", "   TQ73RN script tool", "Script Automation",
                   read_script),
               win("Help", "Script Help", "   Script Help", None, read_plain),
               win("Help", "About ...", "About TQ73RN_Development_Software", None,
                   read_plain)])


def main():
    Atspi.set_timeout(5000, 15000)  # every call on the bus: a reply within 5 s
    reader = Reader(sys.argv[1])
    listening()
    started = time.monotonic()
    where = "at the start"
    try:
        reader.start()
        for window, read in windows(reader):
            where = f"in the {window.title()}"
            begun = time.monotonic()
            window.open()
            read(window)
            if window.log:
                window.check_log_keys()
            reader.windows_read += 1
            print(f"read the {window.title()}: {window.views} views in "
                  f"{time.monotonic() - begun:.1f} s", flush=True)
    except (Unreachable, GLib.Error) as e:
        print(f"UNREACHABLE {where}: {e}", flush=True)
        return 2
    except Exception:  # a fault of this reader is no verdict on the program
        print(f"UNREACHABLE {where}: the reader itself failed", flush=True)
        traceback.print_exc()
        return 2
    print(f"read {reader.windows_read} windows through the bus in "
          f"{time.monotonic() - started:.1f} s; {len(reader.faults)} faults", flush=True)
    return 1 if reader.faults else 0


if __name__ == "__main__":
    sys.exit(main())
