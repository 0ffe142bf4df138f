// The mixer of the desktop front-end: plays the audio sources' voices through OpenAL.
//
// What the game reads back (playing or not, position) comes from the same bookkeeping as the
// silent mixer, on the clock it is given (the engine's real time), so the game sees a voice end
// at the same frame whether or not a sound device is there; OpenAL only makes the sound. A
// voice that waits for its delay starts sounding at the first update() after its start time
// (update runs once a frame, in the draw step). Clips are uploaded once, at their first voice,
// and freed when no voice and no one else holds them.
//
// createOpenAlMixer fails (null, with the reason) when no sound device or context can be opened,
// as on a machine without sound; the front-end then keeps the silent mixer. The mixer must be
// destroyed before the process ends its use of OpenAL; it closes its device itself. Main
// thread only. Only front-ends that link plumvane_backend_openal may call it.
//
// outputAllowed, when given, holds back the OpenAL context until it returns true (asked at
// each update): a browser lets sound start only after the user's first gesture, and warns
// on the console about every sound tried before it. The voices keep their time meanwhile;
// looping ones start sounding when output begins.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/audio/mixer.h"

namespace engine::audio {

[[nodiscard]] std::unique_ptr<Mixer> createOpenAlMixer(std::function<double()> clock, std::string* error,
                                                       std::function<bool()> outputAllowed = nullptr);

}  // namespace engine::audio
