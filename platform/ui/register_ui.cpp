/*
 * Hands six component types to the registry passed in, one add call per type; no name is given
 * here, so each type has to supply its own.
 */
#include "platform/ui/register_ui.h"

#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace engine {

void registerUiComponents(ComponentRegistry& registry) {
  registry.add<ui::Canvas>();
  registry.add<ui::RectTransform>();
  registry.add<ui::Image>();
  registry.add<ui::Text>();
  registry.add<ui::Button>();
  registry.add<ui::EventSystem>();
}

}  // namespace engine
