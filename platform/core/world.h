// The world: the slot tables of objects and components, their tag and type indexes, the
// structure and type versions, and the lists of changed objects.
//
// A handle (index + generation) names a slot; a released slot's generation moves on, so every
// handle to what it held resolves to none from then on. The world keeps the tables and their
// indexes consistent and knows nothing of scenes, handlers or the frame: the engine decides
// when things are made, marked and released and calls the world to record it.
//
// The structure version changes with everything a find or an active-in-hierarchy test depends
// on (the engine calls structureChanged() for its part of that); versions are unique across
// worlds, so a cache never mistakes one world's for another's. The indexes keep no order (a
// leaving entry's place is taken by the last one); the finds sort what they take from them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace engine {

class Engine;

class World {
 public:
  World() = default;
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Object* object(ObjectId id) const {
    if (id.generation == 0 || id.index >= objects_.size()) return nullptr;
    const ObjectSlot& slot = objects_[id.index];
    return slot.generation == id.generation ? slot.object.get() : nullptr;
  }
  Component* component(ComponentId id) const {
    if (id.generation == 0 || id.index >= components_.size()) return nullptr;
    const ComponentSlot& slot = components_[id.index];
    return slot.generation == id.generation ? slot.component.get() : nullptr;
  }
  // Slots in index order, live or not (teardown walks them); none for an empty slot.
  std::size_t objectSlotCount() const { return objects_.size(); }
  Object* objectInSlot(std::size_t index) const { return objects_[index].object.get(); }
  std::size_t objectCount() const;
  std::size_t componentCount() const;

  // A new object of `engine` in a free slot, in no scene and under no parent.
  Object& makeObject(Engine& engine, std::string name);
  // Takes the component into a free slot and the index of its type; returns its handle.
  ComponentId placeComponent(std::unique_ptr<Component> component);
  Component& componentIn(ComponentId id) const { return *components_[id.index].component; }
  // Empty the slot (the object leaves its tag's index first); handles to it resolve to none.
  void releaseObjectSlot(Object& object);
  // A component's release: it leaves its type's index, then its slot is emptied (handles to it
  // resolve to none), then the slot is free for a new component. The engine runs its own
  // bookkeeping between the three.
  void unindexComponent(const Component& component);
  void emptyComponentSlot(ComponentId id) { components_[id.index].component.reset(); }
  void freeComponentSlot(ComponentId id);

  // ---- indexes ----
  void retag(Object& object, std::string tag);
  // Objects per tag ("Untagged" is not indexed); components per concrete type, with the
  // structure version at the type's last change (0: none yet).
  using TagIndex = std::map<std::string, std::vector<ObjectId>, std::less<>>;
  struct TypeEntry {
    std::vector<ComponentId> ids;
    std::uint64_t version = 0;
  };
  using TypeIndex = std::unordered_map<std::type_index, TypeEntry>;
  const TagIndex& tagged() const { return tagged_; }
  const TypeIndex& byType() const { return byType_; }

  // ---- versions ----
  std::uint64_t structureVersion() const { return structureVersion_; }
  void structureChanged();
  std::uint64_t typeVersion(const std::type_info& type) const {
    const TypeEntry* entry = findEntry(type);
    return entry ? entry->version : 0;
  }
  void typeChanged(const Component& c) { entryOf(typeid(c)).version = structureVersion_; }

  // ---- changes (Engine::changedObjects) ----
  void noteChanged(Object& o) {
    if (o.changeListed_) return;
    o.changeListed_ = true;
    changed_.push_back(o.id());
  }
  void noteEverythingChanged() { everythingChanged_ = true; }
  // The changes listed so far become the current ones; new ones are listed afresh.
  void takeChanges();
  const std::vector<ObjectId>& changedNow() const { return changedNow_; }
  bool everythingChangedNow() const { return everythingChangedNow_; }
  const std::vector<ObjectId>& changesSinceSwap() const { return changed_; }
  bool everythingChangedSinceSwap() const { return everythingChanged_; }

 private:
  struct ObjectSlot {
    std::unique_ptr<Object> object;
    std::uint32_t generation = 1;
  };
  struct ComponentSlot {
    std::unique_ptr<Component> component;
    std::uint32_t generation = 1;
  };
  std::vector<ObjectSlot> objects_;
  std::vector<std::uint32_t> freeObjects_;
  std::vector<ComponentSlot> components_;
  std::vector<std::uint32_t> freeComponents_;
  // A type's entry. A std::type_index hashes and compares the type's name; every component made
  // and released looks its type up twice, so the entries are also found by the address of the
  // type's descriptor (a type with more than one descriptor has an address for each, all naming
  // the one entry; an unordered_map's entries stay where they are as it grows).
  TypeEntry& entryOf(const std::type_info& type);
  const TypeEntry* findEntry(const std::type_info& type) const;
  TagIndex tagged_;
  TypeIndex byType_;
  std::unordered_map<const std::type_info*, TypeEntry*> entryByAddress_;
  const std::type_info* lastType_ = nullptr;
  TypeEntry* lastEntry_ = nullptr;
  std::uint64_t structureVersion_ = 0;
  std::vector<ObjectId> changed_, changedNow_;
  bool everythingChanged_ = true, everythingChangedNow_ = false;
};

}  // namespace engine
