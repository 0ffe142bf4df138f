/*
 * Hands out slots for objects and components and keeps the tag and type indexes in step with them.
 * Each indexed entry stores its own place in its list, so removal moves the last entry into the
 * hole and corrects that entry's place. A component is released in three calls:
 * unindexComponent(), emptyComponentSlot(), then freeComponentSlot().
 */
#include "platform/core/world.h"

namespace engine {

namespace {
// Shared by every world, so that a version names one state of one world.
std::uint64_t g_lastStructureVersion = 0;
constexpr std::string_view kUntagged = "Untagged";

// A free slot of `table` (the last one freed, else a new one at the end) and the handle that
// names it now.
template <class Handle, class Slot>
Handle takeSlot(std::vector<Slot>& table, std::vector<std::uint32_t>& free) {
  std::uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(table.size());
    table.emplace_back();
  }
  Handle id;
  id.index = index;
  // The generation was already moved on at release, so a reused slot gives a handle that differs
  // from the old one.
  id.generation = table[index].generation;
  return id;
}
}  // namespace

std::size_t World::objectCount() const {
  std::size_t n = 0;
  for (const auto& s : objects_) n += s.object ? 1 : 0;
  return n;
}

std::size_t World::componentCount() const {
  std::size_t n = 0;
  for (const auto& s : components_) n += s.component ? 1 : 0;
  return n;
}

Object& World::makeObject(Engine& engine, std::string name) {
  const ObjectId id = takeSlot<ObjectId>(objects_, freeObjects_);
  ObjectSlot& slot = objects_[id.index];
  slot.object = std::make_unique<Object>(engine, id);
  slot.object->setName(std::move(name));
  // Stays valid when the table grows, because the slot owns the object through a pointer.
  return *slot.object;
}

ComponentId World::placeComponent(std::unique_ptr<Component> component) {
  const ComponentId id = takeSlot<ComponentId>(components_, freeComponents_);
  ComponentSlot& slot = components_[id.index];
  component->id_ = id;
  slot.component = std::move(component);
  Component& c = *slot.component;
  auto& sameType = entryOf(typeid(c)).ids;
  c.byTypePlace_ = static_cast<std::uint32_t>(sameType.size());
  sameType.push_back(id);
  return id;
}

void World::releaseObjectSlot(Object& o) {
  const std::uint32_t index = o.id().index;
  // Must run while the object is still in its slot, since retag() may reach it through the table.
  if (o.tag_ != kUntagged) retag(o, std::string(kUntagged));
  ObjectSlot& slot = objects_[index];
  slot.object.reset();
  structureChanged();
  // Zero marks a none handle, so a generation that wraps round skips to 1.
  if (++slot.generation == 0) slot.generation = 1;
  freeObjects_.push_back(index);
}

// The component must still be in its slot: its dynamic type picks the list, and it may itself be
// the last entry. Releasing a from a, b, c leaves c, b, with c's place set to 0.
void World::unindexComponent(const Component& released) {
  auto& sameType = entryOf(typeid(released)).ids;
  const ComponentId last = sameType.back();
  sameType[released.byTypePlace_] = last;
  components_[last.index].component->byTypePlace_ = released.byTypePlace_;
  sameType.pop_back();
}

World::TypeEntry& World::entryOf(const std::type_info& type) {
  // A component made or released asks twice in a row (its index, then its type's version).
  if (&type == lastType_) return *lastEntry_;
  auto it = entryByAddress_.find(&type);
  TypeEntry* entry = it != entryByAddress_.end() ? it->second : nullptr;
  if (!entry) {
    entry = &byType_[std::type_index(type)];
    entryByAddress_.emplace(&type, entry);
  }
  lastType_ = &type;
  lastEntry_ = entry;
  return *entry;
}

// Creates no entry, so asking about a type never placed leaves the index unchanged.
const World::TypeEntry* World::findEntry(const std::type_info& type) const {
  if (auto it = entryByAddress_.find(&type); it != entryByAddress_.end()) return it->second;
  auto it = byType_.find(std::type_index(type));
  return it == byType_.end() ? nullptr : &it->second;
}

void World::freeComponentSlot(ComponentId id) {
  ComponentSlot& slot = components_[id.index];
  if (++slot.generation == 0) slot.generation = 1;
  freeComponents_.push_back(id.index);
}

void World::retag(Object& o, std::string tag) {
  // An unchanged tag returns early and leaves the structure version alone, so caches stay valid.
  if (o.tag_ == tag) return;
  if (o.tag_ != kUntagged) {
    auto it = tagged_.find(o.tag_);
    if (it != tagged_.end()) {
      auto& list = it->second;
      const ObjectId last = list.back();
      list[o.tagPlace_] = last;
      objects_[last.index].object->tagPlace_ = o.tagPlace_;
      list.pop_back();
      // Tags without objects are dropped from the index.
      if (list.empty()) tagged_.erase(it);
    }
  }
  o.tag_ = std::move(tag);
  if (o.tag_ != kUntagged) {
    auto& list = tagged_[o.tag_];
    o.tagPlace_ = static_cast<std::uint32_t>(list.size());
    list.push_back(o.id());
  }
  structureChanged();
}

void World::structureChanged() { structureVersion_ = ++g_lastStructureVersion; }

void World::takeChanges() {
  // Swapping reuses the storage of both lists.
  changedNow_.swap(changed_);
  changed_.clear();
  for (ObjectId id : changedNow_)
    if (Object* o = object(id)) o->changeListed_ = false;
  everythingChangedNow_ = everythingChanged_;
  everythingChanged_ = false;
}

}  // namespace engine
