"""Counts what the running program tells the AT-SPI bus, as a screen reader hears it: a
listener takes every object, window and focus event, as a screen reader's does (and so the
program sends them all).

It holds that:
- a window that opens, from its menu entry until the keys stand on its first control and the
  bus falls quiet, sends at most OPENING_BUDGET events;
- a loop that runs for LOOP_SECONDS sends at most LOOP_RATE events a second on average,
  whatever the loop: the script loop, the ISO15693 inventory loop, the ISO14443-B
  anticollision loop and Auto Detect's infinite loop;
- the keys pressed during a loop are heard at once: the focus a Tab moves is announced
  within HEARD_WITHIN.
It prints the events of each by type, and the loop's passes a second where its log tells them.

Usage: bus_pace.py program-name
Exit status 0: within every bound; 1: what was not, a line each; 2: the bus or the program
did not answer as the counting needs.
"""

import collections
import sys
import time
import traceback

from accessibility_bus import (R, S, Reader, Unreachable, Window, choose_by_keys, do_action,
                               has, listening, pump, wait_for)
from gi.repository import Atspi, GLib

# A screen reader reads the events in the order they come: the control with the keys, which it
# announces with the window's title, comes last. Debian's screen reader took 35 ms an event on
# average on a loaded machine, so 30 events is about a second before it speaks the window.
OPENING_BUDGET = 30
LOOP_RATE = 30
LOOP_SECONDS = 5.0
QUIET = 1.0  # seconds without an event that end an opening
HEARD_WITHIN = 1.0  # seconds from a key during a loop to its announcement


class Counter:
    """Every event the bus carries, with the time it came."""

    def __init__(self):
        self.events = []
        self.listener = Atspi.EventListener.new(self.heard)
        for kind in ("object:", "window:", "focus:"):
            self.listener.register(kind)

    def heard(self, event):
        self.events.append((time.monotonic(), event.type, event))

    def reset(self):
        self.events.clear()

    def by_type(self, events=None):
        return collections.Counter(t for _, t, _ in (self.events if events is None else events))

    def last(self):
        return self.events[-1][0] if self.events else 0.0


def summary(counts):
    return ", ".join(f"{n} {t}" for t, n in counts.most_common())


def settle(counter, seconds=10.0):
    """Pumps until no event came for QUIET seconds, or `seconds` ran out."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        if time.monotonic() - max(counter.last(), 0) >= QUIET:
            return
        time.sleep(0.05)


def pump_for(seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump()
        time.sleep(0.02)


class Pace:
    def __init__(self, program):
        self.reader = Reader(program)
        self.counter = Counter()
        self.faults = []

    def fault(self, text):
        self.faults.append(text)
        print(f"FAIL {text}", flush=True)

    def open(self, menu, entry, caption, log="Log"):
        """Opens the window and counts what the opening sends."""
        w = Window(self.reader, menu, entry, caption, log)
        settle(self.counter)
        self.counter.reset()
        started = time.monotonic()
        w.open()
        # The keys on a control of the window, then quiet.
        wait_for(f"the keys on a control of the {w.title()}",
                 lambda: any(has(c, S.FOCUSED) for c in w.inputs()), 30)
        settle(self.counter)
        events = [e for e in self.counter.events]
        counts = self.counter.by_type(events)
        total = sum(counts.values())
        print(f"opened the {w.title()}: {total} events in "
              f"{(events[-1][0] if events else started) - started:.1f} s: {summary(counts)}",
              flush=True)
        if total > OPENING_BUDGET:
            self.fault(f"opening the {w.title()} sent {total} events, more than "
                       f"{OPENING_BUDGET}: {summary(counts)}")
        return w

    def log_text(self, w):
        text, fault = w.log_text()
        if fault:
            raise Unreachable(fault)
        return text

    def loop(self, w, what, start, stop, marker=None, per_pass=1):
        """Runs a loop for LOOP_SECONDS once it shows in the log, counting the events."""
        before = len(self.log_text(w))
        start()
        wait_for(f"the {what} writing its log", lambda: len(self.log_text(w)) > before, 30)
        pump_for(0.5)
        text = self.log_text(w) if marker else ""
        self.counter.reset()
        begun = time.monotonic()
        pump_for(LOOP_SECONDS)
        elapsed = time.monotonic() - begun
        counts = self.counter.by_type()
        total = sum(counts.values())
        passes = ""
        if marker:
            done = (self.log_text(w).count(marker) - text.count(marker)) / per_pass
            passes = f"; {done / elapsed:.0f} passes a second, {1000 * elapsed / max(done, 1):.2f} ms a pass"
        rate = total / elapsed
        print(f"{what}: {total} events in {elapsed:.1f} s, {rate:.1f} a second{passes}: "
              f"{summary(counts)}", flush=True)
        if rate > LOOP_RATE:
            self.fault(f"the {what} sent {rate:.1f} events a second, more than {LOOP_RATE}: "
                       f"{summary(counts)}")
        stop()

    def heard_at_once(self, what):
        """A Tab pressed during the loop moves the keys, and the bus says so within
        HEARD_WITHIN, as a screen reader needs to speak it."""
        self.counter.reset()
        pressed = time.monotonic()
        Atspi.generate_keyboard_event(0xFF09, None, Atspi.KeySynthType.SYM)  # Tab

        def moved():
            return next((t for t, kind, e in self.counter.events
                         if kind == "object:state-changed:focused" and e.detail1 == 1), None)
        try:
            heard = wait_for(f"the keys moved by a Tab during the {what} announced", moved, 30)
        except Unreachable as e:
            self.fault(str(e))
            return
        late = heard - pressed
        print(f"a Tab during the {what} heard after {late:.2f} s", flush=True)
        if late > HEARD_WITHIN:
            self.fault(f"a Tab during the {what} was heard {late:.2f} s late")


def untick(option, what):
    do_action(option, "SetFocus", what)
    wait_for(f"the keys on {what}", lambda: has(option, S.FOCUSED))
    if has(option, S.CHECKED):
        Atspi.generate_keyboard_event(0x20, None, Atspi.KeySynthType.SYM)
        wait_for(f"{what} unticked", lambda: not has(option, S.CHECKED), 30)


def ended(w, button):
    """The run is over when the button that started it is on again."""
    wait_for(f"the run of {button!r} over", lambda: has(w.button(button), S.ENABLED), 60)


def ticked_loop(p, w, what, box, button, before=None, marker=None, per_pass=1):
    """A loop that runs while its check box `box` is ticked, started by `button` (after
    `before`, which readies the window) and ended by unticking the box, where the keys stand
    during the run."""
    def start():
        if before:
            before()
        choose_by_keys(w.named(box, R.CHECK_BOX), box)
        do_action(w.button(button), "Press", button)

    def stop():
        loop = w.named(box, R.CHECK_BOX)
        p.heard_at_once(what)
        untick(loop, box)
        ended(w, button)

    p.loop(w, what, start, stop, marker, per_pass)


def script_loop(p):
    w = p.open(" Tools", "Script tool", "   TQ73RN script tool", "Script Automation")

    def script():
        Atspi.EditableText.set_text_contents(w.named("Script", R.TEXT),
                                             "TQ73RNDLL_ECHO\nTQ73RNDLL_ECHO")

    ticked_loop(p, w, "script loop", "LOOP ON SCRIPT", "Launch Script", script,
                ">>> TQ73RNDLL_ECHO", 2)


def inventory_loop(p):
    w = p.open("ISO15693", "VEL-C", "   ISO15693  user interface  VEL-C")
    do_action(w.named("Inventory page", R.PAGE_TAB), "Press", "the tab 'Inventory page'")
    w.button("Inventory")
    ticked_loop(p, w, "ISO15693 inventory loop", "Inventory loop", "Inventory")


def anticollision_loop(p):
    w = p.open("ISO14443-B", "SOLA-A", "   ISO14443-B  user interface  SOLA-A")
    ticked_loop(p, w, "ISO14443-B anticollision loop", "Loop", "ISO14443-B Anticollision")


def auto_detect_loop(p):
    w = p.open(" Tools", "Auto Detect tool", "   Auto Detect Tool  user interface  ")

    def start():
        choose_by_keys(w.named("iso15693", R.CHECK_BOX), "the iso15693 protocol")
        choose_by_keys(w.named("infinite loop on all selected protocols", R.RADIO_BUTTON),
                       "the infinite loop")
        do_action(w.button("Launch Auto Detection"), "Press", "Launch Auto Detection")

    def stop():
        stop_button = w.button("Stop Loop")
        p.heard_at_once("Auto Detect loop")
        do_action(stop_button, "Press", "Stop Loop")
        ended(w, "Launch Auto Detection")

    p.loop(w, "Auto Detect loop", start, stop)


def other_windows(p):
    for menu, entry, caption in (
            ("TQ73RN commands", "TQ73RN commands", "   TQ73RN user interface"),
            ("ISO14443-A", "ISO14443-A Cards commands", "   ISO14443-A  user interface  ISO14443-A"),
            ("ISO14443-B", "ISO14443-B Cards commands", "   ISO14443-B  user interface  ISO14443-B"),
            (" Tools", "DEMO-TQ73RN-A tool box", "   DEMO-TQ73RN-A tool box"),
            (" Tools", "Tag Detection tool", "   Tag Detection  user interface  ")):
        p.open(menu, entry, caption)


def main():
    Atspi.set_timeout(5000, 15000)
    p = Pace(sys.argv[1])
    listening()
    try:
        p.reader.start()
        script_loop(p)
        inventory_loop(p)
        anticollision_loop(p)
        auto_detect_loop(p)
        other_windows(p)
    except (Unreachable, GLib.Error) as e:
        print(f"UNREACHABLE: {e}", flush=True)
        return 2
    except Exception:  # a fault of this counter is no verdict on the program
        print("UNREACHABLE: the counter itself failed", flush=True)
        traceback.print_exc()
        return 2
    print(f"{len(p.faults)} faults", flush=True)
    return 1 if p.faults else 0


if __name__ == "__main__":
    sys.exit(main())
