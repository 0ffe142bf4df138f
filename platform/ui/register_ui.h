// Registers the user-interface components with their content names: "Canvas",
// "RectTransform", "Image", "Text", "Button", "EventSystem".
#pragma once

namespace engine {

class ComponentRegistry;

void registerUiComponents(ComponentRegistry& registry);

}  // namespace engine
