/*
 * Keeps the skin catalogue, sells or selects skins against the profile, and dresses the player in
 * the worn one. Wardrobe builds the catalogue from parallel authored lists when it is created; its
 * start and each successful Choose lead to DressPlayer, which reads the worn name back from the
 * profile and hands the matching skin to PutOn. The profile must therefore be written before
 * dressing. The free functions take the profile or model as an argument and work without a
 * Wardrobe.
 */
#include "game/skins/wardrobe.h"

#include <algorithm>
#include <cstdint>

#include "framework/data/profile.h"
#include "game/player/player.h"
#include "platform/core/engine.h"
#include "platform/core/field_traits.h"
#include "platform/core/object.h"
#include "platform/log/log.h"
#include "platform/render/render_components.h"

namespace Game::Scripts::Skins {

engine::Ref<Wardrobe> Wardrobe::instance_;

namespace {

// The first object of that name below `root` (not `root` itself), depth first.
engine::Object* findBelow(engine::Object& root, const std::string& name) {
  engine::Engine& e = root.engine();
  for (engine::ObjectId id : root.transform().childIds()) {
    engine::Object* child = e.object(id);
    if (!child) continue;
    if (child->name() == name) return child;
    // A match deep under the first child wins over a second child of that name, so a repeated part
    // name yields the earlier branch.
    if (engine::Object* found = findBelow(*child, name)) return found;
  }
  return nullptr;
}

// True means the part exists, even if it has no MeshRenderer to paint; PutOn counts on that basis.
bool colour(engine::Object& model, const char* part, engine::Color color) {
  engine::Object* o = findBelow(model, part);
  if (!o) return false;
  if (auto* mesh = o->get<engine::MeshRenderer>()) mesh->color = color;
  return true;
}

}  // namespace

bool Owns(Plumvane::Profile& profile, const std::string& skinName) {
  const std::vector<std::string>* owned = profile.Skins();
  return owned && std::find(owned->begin(), owned->end(), skinName) != owned->end();
}

// Goes by catalogue order, not by price. The pointer leads into `catalogue` and holds only while
// that vector is unchanged.
const Skin* NextSkinToBuy(Plumvane::Profile& profile, const std::vector<Skin>& catalogue) {
  for (const Skin& skin : catalogue)
    if (!Owns(profile, skin.name)) return &skin;
  return nullptr;
}

Choice ChooseSkin(Plumvane::Profile& profile, const Skin& skin) {
  // A profile without a skin list is refused before any coins move; Owns would report the skin as
  // not owned and the purchase would go ahead.
  if (skin.name.empty() || !profile.Skins()) return Choice::Unknown;
  if (Owns(profile, skin.name)) {
    profile.CurrentSkin(skin.name);
    return Choice::Worn;
  }
  const std::int32_t coins = profile.CoinAmount();
  // Exact money is enough: 100 coins buy a skin at 100 and leave 0. A negative price is refused,
  // as subtracting it would add coins.
  if (skin.price < 0 || coins < skin.price) return Choice::TooDear;
  profile.CoinAmount(coins - skin.price);
  profile.UnlockSkin(skin.name);  // appends it and makes it the worn one
  return Choice::Bought;
}

engine::Color BrimShade(engine::Color hat) { return {hat.r * 0.8f, hat.g * 0.8f, hat.b * 0.8f, hat.a}; }

engine::Object* OutfitHolder(engine::Object& model) { return findBelow(model, "Outfit"); }

namespace {

void dressOutfit(engine::Object& model, const Skin& skin) {
  engine::Object* holder = OutfitHolder(model);
  if (!holder) return;
  engine::Engine& e = model.engine();
  // Destruction waits for the end of the frame: the old parts are marked first, so a second
  // change in the same frame marks the copy the first one made as well.
  const std::vector<engine::ObjectId> worn = holder->transform().childIds();
  for (engine::ObjectId id : worn)
    if (engine::Object* part = e.object(id)) e.destroy(*part);
  if (const engine::Object* outfit = skin.outfit.get()) {
    engine::Object& copy = e.instantiate(*outfit, &holder->transform());
    // A copy that comes out inactive would be worn unseen.
    if (!copy.activeSelf()) copy.setActive(true);
  }
}

}  // namespace

// Returns 0 to 2, for "Body" and "Hat"; the outfit and the brim do not count.
int PutOn(engine::Object& model, const Skin& skin) {
  dressOutfit(model, skin);
  int found = 0;
  if (colour(model, "Body", skin.body)) ++found;
  if (colour(model, "Hat", skin.hat)) {
    ++found;
    // The brim is part of the cap: left in the template's colour it stood out from every other
    // skin's cap as a block of another colour, and covered the face of a player lying dead.
    if (engine::Object* hat = findBelow(model, "Hat")) colour(*hat, "Brim", BrimShade(skin.hat));
  }
  return found;
}

void Wardrobe::declareFields(engine::FieldList<Wardrobe>& f) {
  f.add("names", &Wardrobe::names);
  f.add("prices", &Wardrobe::prices);
  f.add("bodyColors", &Wardrobe::bodyColors);
  f.add("hatColors", &Wardrobe::hatColors);
  f.add("outfits", &Wardrobe::outfits);
}

void Wardrobe::onCreate() {
  instance_ = this;
  BuildCatalogue();
}

// The shortest list sets the length: 5 names with 4 prices log an error and give 4 skins. Only
// `outfits` may be empty without complaint, and each skin then gets an empty reference.
void Wardrobe::BuildCatalogue() {
  catalogue_.clear();
  std::size_t count = names.size();
  auto check = [&](const char* list, std::size_t size) {
    if (size != names.size())
      engine::log::error("Wardrobe on '" + object().name() + "': '" + list + "' has " + std::to_string(size) +
                         " entries but 'names' has " + std::to_string(names.size()));
    count = std::min(count, size);
  };
  check("prices", prices.size());
  check("bodyColors", bodyColors.size());
  check("hatColors", hatColors.size());
  if (!outfits.empty()) check("outfits", outfits.size());
  catalogue_.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    catalogue_.push_back({names[i], prices[i], bodyColors[i], hatColors[i], outfits.empty() ? engine::ObjectRef() : outfits[i]});
}

void Wardrobe::onStart() { DressPlayer(); }

// Index 0 is also the answer for no profile, an unknown name or an empty catalogue, so a caller
// must check for emptiness before indexing, as DressPlayer does.
int Wardrobe::WornIndex() const {
  const Plumvane::Profile* profile = Plumvane::Profile::Instance();
  if (!profile) return 0;
  const std::string worn = profile->CurrentSkin();
  for (std::size_t i = 0; i < catalogue_.size(); ++i)
    if (catalogue_[i].name == worn) return static_cast<int>(i);
  return 0;
}

Choice Wardrobe::Choose(int index) {
  Plumvane::Profile* profile = Plumvane::Profile::Instance();
  if (!profile || index < 0 || index >= static_cast<int>(catalogue_.size())) return Choice::Unknown;
  const Choice choice = ChooseSkin(*profile, catalogue_[static_cast<std::size_t>(index)]);
  // After TooDear or Unknown the profile is unchanged, so the player keeps the present look.
  if (choice == Choice::Worn || choice == Choice::Bought) DressPlayer();
  return choice;
}

void Wardrobe::DressPlayer() const {
  if (catalogue_.empty()) return;
  if (Game::Scripts::Character::Player* player = Game::Scripts::Character::Player::Instance())
    PutOn(player->object(), catalogue_[static_cast<std::size_t>(WornIndex())]);
}

}  // namespace Game::Scripts::Skins
