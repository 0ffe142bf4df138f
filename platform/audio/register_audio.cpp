/*
 * Adds the audio source component type to the registry it is given.
 */
#include "platform/audio/register_audio.h"

#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"

namespace engine {

void registerAudioComponents(ComponentRegistry& registry) { registry.add<audio::AudioSource>(); }

}  // namespace engine
