#!/usr/bin/env python3
"""Writes the replays of level 1 that the end-to-end tests play.

A route is a list of holds (from z, to z, x): the player must be at x (local units across the
track) while it runs from one z to the other, which covers an item's depth plus its own. The
finger presses at frame PRESS at (540, 600) and from then on drags towards the next hold's x at
most STEP pixels a frame, as a quick thumb would; one unit across is 100 pixels from the press
point. The press starts the level in its own frame, and the level's step runs before the
player's, so the player runs in that frame already: its z in frame f is (f - PRESS + 1) / 6.

Run it again after changing level 1 (content/levels/level01.json) and check the routes still
fit: it stops with a message when a hold cannot be reached in time.
"""
import json
import os

PRESS = 30
STEP = 24.0
ANCHOR = 540.0
Y = 600

def z_at(frame):
    return (frame - PRESS + 1) * 10.0 / 60.0

def event(frame, phase, x):
    return json.dumps({"f": frame, "touch": {"id": 0, "phase": phase, "x": round(x, 2), "y": Y}}, separators=(",", ":"))

def route(holds, until_z=195.0, lift_z=None, repress_frame=None, extra=()):
    lines = [event(PRESS, "began", ANCHOR)]
    finger = ANCHOR
    frame = PRESS + 1
    lifted = False
    while z_at(frame) < until_z:
        z = z_at(frame)
        if lift_z is not None and z >= lift_z and not lifted:
            lines.append(event(frame, "ended", finger))
            lifted = True
        if not lifted:
            target = None
            for z0, z1, x in holds:
                if z1 >= z:
                    target = (z0, x)
                    break
            if target is not None:
                want = ANCHOR + 100.0 * target[1]
                if z >= target[0] and abs(finger - want) > 0.01:
                    raise SystemExit("hold at z %.1f (x %.2f) not reached in time" % (target[0], target[1]))
                step = max(-STEP, min(STEP, want - finger))
                if abs(step) > 0.01:
                    finger += step
                    lines.append(event(frame, "moved", finger))
        frame += 1
    if repress_frame is not None:
        lines.append(event(repress_frame, "began", ANCHOR))
    lines.extend(extra)
    return lines

START = [(13.9, 16.1, -2), (28.9, 31.1, 0), (40.9, 43.1, -2), (53.9, 56.1, -2.3), (66.9, 69.1, -2)]
REST = [(104.9, 111.1, 2.4), (120.9, 123.1, 0), (134.9, 137.1, -2), (148.9, 157.1, 0), (164.9, 167.1, 2),
        (176.9, 179.5, 2.6)]

ROUTES = {
    # Two gloves from 9 on the left, enemy 10 with 11, and on to the boss with 120: held to the end.
    "good_route": (START + [(78.9, 86.1, -2), (95.9, 98.1, 2)] + REST, {}),
    # One glove in the middle (10), enemy 9 on the left (19); the finger lifts before the goal and
    # presses again a second after it.
    # It holds the middle until past the second left-hand glove (z 85), so as not to clip it.
    "ten_vs_nine": (START + [(80.9, 86.1, 0), (95.9, 98.1, -2)] + REST, {"lift_z": 182.0, "repress_frame": 1230}),
    # One glove in the middle (10), then into enemy 10.
    "ten_vs_ten": (START + [(80.9, 86.1, 0), (95.9, 98.1, 2)], {"until_z": 100.0}),
    # Into the saw on the right at z 82 with 9.
    "saw": (START + [(80.9, 83.1, 2)], {"until_z": 84.0}),
}

def drags():
    # 150 pixels right, then 400 (past the edge: the anchor is carried), then back by 50.
    return [event(PRESS, "began", ANCHOR), event(40, "moved", ANCHOR + 150), event(50, "moved", ANCHOR + 400),
            event(60, "moved", ANCHOR + 350)]

def tap_only():
    # One tap to start, and no drag at all: the first-time player who does not steer.
    return [event(PRESS, "began", ANCHOR), event(PRESS + 2, "ended", ANCHOR)]

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, (holds, options) in ROUTES.items():
        with open(os.path.join(here, name + ".jsonl"), "w") as f:
            f.write("\n".join(route(holds, **options)) + "\n")
    with open(os.path.join(here, "drags.jsonl"), "w") as f:
        f.write("\n".join(drags()) + "\n")
    with open(os.path.join(here, "tap_only.jsonl"), "w") as f:
        f.write("\n".join(tap_only()) + "\n")

if __name__ == "__main__":
    main()
