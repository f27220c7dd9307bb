"""Reads the editor's waveform view through AT-SPI, as a screen reader does, drags a range in
its detail pane with the pointer and waits until the view tells the new value: its description
and value change and the change events arrive. Run by atspi_view.sh."""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

RATE = 8000
TIMEOUT = 20.0


def find_view():
    """The accessible named 波形 in the running Mirelo, once it is on the bus."""
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            view = pyatspi.findDescendant(app, lambda a: a is not None and a.name == "波形")
            if view is not None:
                return view
        time.sleep(0.1)
    return None


def fail(message):
    print(message)
    sys.exit(1)


view = find_view()
if view is None:
    fail("no accessible named 波形 on the bus")
if view.getRole() != pyatspi.ROLE_CANVAS:
    fail("role is %s" % view.getRoleName())
print("found:", view.getRoleName(), view.description)
if view.description != "カーソル 0.000 秒、ズーム レベル 0":
    fail("before the drag the value is %r" % view.description)
value = view.queryValue()
if value.maximumValue != 2.0 or value.currentValue != 0.0:
    fail("value %r of %r" % (value.currentValue, value.maximumValue))
x, y, width, height = view.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

# The detail pane starts a third of the way down (the sizing frame is 4 pixels) and shows 2
# pixels a frame from frame 0: a drag from column 160 to 560 + 40 k selects frames 80 to
# 280 + 20 k. Qt learns of the event listener asynchronously, so a drag that comes before it
# is repeated with the next k until a change event arrives.
detail_top = height // 3 + 4 - 2
row = y + (detail_top + height) // 2
events = []


def on_event(event):
    if event.source is not None and event.source.name == "波形":
        events.append(event.type)


def expected(k):
    length = (200 + 20 * k) / RATE
    return "選択範囲 0.010 秒から %.3f 秒間、ズーム レベル 0" % length


def drag(k):
    end = 560 + 40 * k
    if end >= width:
        fail("the view is %d pixels wide, too narrow for the drag" % width)
    commands = ["mousemove", str(x + 160), str(row), "mousedown", "1"]
    for column in range(200, end + 1, 40):
        commands += ["mousemove", str(x + column), str(row)]
    commands += ["mouseup", "1"]
    subprocess.run(["xdotool"] + commands, check=True)


state = {"k": 0, "since": time.monotonic(), "ok": False}
start = time.monotonic()


def poll():
    k = state["k"]
    if view.description == expected(k) and events:
        state["ok"] = True
        pyatspi.Registry.stop()
        return False
    if time.monotonic() - start > TIMEOUT:
        pyatspi.Registry.stop()
        return False
    if time.monotonic() - state["since"] > 2.0 and view.description == expected(k):
        # Told, but before Qt heard of the listener: drag again, a little further.
        state["k"] = k + 1
        state["since"] = time.monotonic()
        drag(k + 1)
    return True


def first_drag():
    drag(0)
    GLib.timeout_add(50, poll)
    return False


pyatspi.Registry.registerEventListener(
    on_event,
    "object:property-change:accessible-value",
    "object:property-change:accessible-description",
)
GLib.idle_add(first_drag)
pyatspi.Registry.start()

k = state["k"]
print("after the drag:", view.description, "events:", sorted(set(events)))
if not state["ok"]:
    fail("expected %r with a change event, have %r and %d events"
         % (expected(k), view.description, len(events)))
if abs(view.queryValue().currentValue - 80 / RATE) > 1e-9:
    fail("value after the drag %r" % view.queryValue().currentValue)
for kind in ("object:property-change:accessible-value",
             "object:property-change:accessible-description"):
    if kind not in events:
        fail("no %s event" % kind)
