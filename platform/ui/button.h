// Button: runs its click callbacks when the pointer or a finger goes down and up over it.
//
// A button is hit through the graphics (raycast targets) on its object and its descendants:
// the event system finds the topmost graphic under the pointer and gives the press to the
// nearest button on that graphic's object or its ancestors. A click needs the press and the
// release over the same button, with the button interactable, enabled and shown at both ends.
// The callbacks are code, not content: they are not copied with the object.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace engine::ui {

class Button : public Component {
  ENGINE_COMPONENT(Button)

 public:
  using Callback = std::function<void()>;
  using CallbackId = std::uint64_t;

  static void declareFields(FieldList<Button>& f) { f.add("interactable", &Button::interactable_); }

  void onCreate() override;

  bool interactable() const { return interactable_; }
  void setInteractable(bool value) { interactable_ = value; }

  // Returns an id for removeOnClick. Callbacks run in the order they were added.
  CallbackId addOnClick(Callback callback);
  void removeOnClick(CallbackId id);
  void clearOnClick() { callbacks_.clear(); }
  // Runs the callbacks now, whatever the button's state (code that clicks on purpose). A
  // callback added or removed by a callback takes effect from the next click.
  void click();

 private:
  struct Entry {
    CallbackId id;
    Callback callback;
  };
  bool interactable_ = true;
  std::vector<Entry> callbacks_;
  CallbackId nextId_ = 1;
};

}  // namespace engine::ui
