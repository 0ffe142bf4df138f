// The window front-end of `plumvane`: the game in a portrait window with OpenGL ES 3, the
// mouse as the finger, sound through OpenAL.
//
// runDesktop opens the window (540 x 960 by default, resizable; --screen WIDTHxHEIGHT sets its
// size), runs the session until it is over or the window is closed, and returns the process's
// exit status: 0 after a run, 2 when the session cannot start or, with --window, when no window
// can be opened. Without --window a failure to open the window falls back to the headless
// front-end, so `plumvane` on a machine whose display gives no OpenGL ES still runs.
//
// Time: an interactive run steps the engine by the real time between frames (at most 0.1 s,
// so a stall is not a leap) and paces itself to the target frame rate (60 unless the game sets
// another). A scripted run (--frames or --input) steps by the fixed 1 / --fps like the headless
// front-end and does not wait, so a window replays a run frame for frame as headless does.
// Input: the left mouse button and the pointer's moves are the primary pointer, which the game
// reads as it reads a finger; A, D, Space, Enter, the arrow keys, Escape (back) and F12 go to
// the game. F12 also writes a screenshot. Losing focus or being minimised pauses the game
// (the pause handlers run) and stops its frames until the window is back. Closing the window
// quits: the quit handlers run and the session writes its end.
#pragma once

#include "app/common/options.h"

namespace app {

int runDesktop(const RunOptions& options);

}  // namespace app
