#include <algorithm>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace engine::ui {

namespace {
// UI elements need a rectangle; one placed by its transform alone keeps its place.
void ensureRect(Object& o) {
  if (o.get<RectTransform>()) return;
  RectTransform::addKeepingPlace(o);
}
}  // namespace

void Graphic::onCreate() { ensureRect(object()); }

RectTransform* Graphic::rectTransform() const { return object().get<RectTransform>(); }

void Image::setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.f, 1.f); }

void Button::onCreate() { ensureRect(object()); }

Button::CallbackId Button::addOnClick(Callback callback) {
  const CallbackId id = nextId_++;
  callbacks_.push_back({id, std::move(callback)});
  return id;
}

void Button::removeOnClick(CallbackId id) {
  callbacks_.erase(std::remove_if(callbacks_.begin(), callbacks_.end(), [id](const Entry& e) { return e.id == id; }),
                   callbacks_.end());
}

void Button::click() {
  // A callback may add or remove callbacks, or destroy this button's object: run a copy.
  std::vector<Entry> run = callbacks_;
  for (Entry& e : run)
    if (e.callback) e.callback();
}

}  // namespace engine::ui
