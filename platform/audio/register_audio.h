// Registers the audio components with their content names: "AudioSource".
#pragma once

namespace engine {

class ComponentRegistry;

void registerAudioComponents(ComponentRegistry& registry);

}  // namespace engine
