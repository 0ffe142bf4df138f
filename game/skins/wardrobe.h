// Wardrobe: the skins a player can wear, what they cost, which ones the player owns and wears,
// and putting the worn one on the player's model.
//
// The catalogue is authored on the component as parallel lists (one entry per skin, in shop
// order): `names`, `prices` (coins), `bodyColors` (the colour of the model's "Body"),
// `hatColors` (the colour of its "Hat") and, optionally, `outfits`: for each skin a template of
// shaped parts (a crown, a cape, horns, a trail of sparks...) placed in the model's own axes,
// or null for a skin that only recolours; an empty `outfits` list means no skin has any. The
// first skin is the one every player owns from the
// start ("Boy" in the shipped content, the name the profile gives a fresh record); a catalogue
// whose lists differ in length is a content error, logged at creation naming the list, and
// only the skins all lists describe are offered.
//
// What is owned and worn lives in the profile (Plumvane::Profile): `skins` holds the names of
// the skins bought, in the order they were bought, and `currentSkin` the index of the worn one
// in that list, so the save file keeps its format. A name in the record that the catalogue
// does not know (a skin of a later version, a damaged record) stays in the record untouched;
// the model then wears the first skin.
//
// At its start (the level has been made) the wardrobe puts the worn skin on the player of the
// running level: it looks the model's parts up by name then, once, and colours the
// MeshRenderer of the child named "Body" and of the one named "Hat". A model without a hat
// (or without a body) keeps what it has. The skin's outfit is copied under the model's child
// named "Outfit" (an empty holder, so effects that move the model's parts move the outfit
// too), after the outfit worn before is destroyed; a model without that holder wears none.
// Nothing runs per frame. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/math/color.h"

namespace engine {
class Object;
}

namespace Plumvane {
class Profile;
}

namespace Game::Scripts::Skins {

struct Skin {
  std::string name;
  int price = 0;
  engine::Color body = engine::Color::white();
  engine::Color hat = engine::Color::white();
  engine::ObjectRef outfit;  // a template of shaped parts, or none
};

// What choosing a skin in the shop did.
enum class Choice {
  Worn,     // owned already: now worn
  Bought,   // paid for with coins, now owned and worn
  TooDear,  // not owned and the coins do not reach its price: nothing changed
  Unknown,  // no such skin, or no profile: nothing changed
};

// The rules of buying and wearing, on a profile. `skin` must be one of the catalogue's.
Choice ChooseSkin(Plumvane::Profile& profile, const Skin& skin);
// Whether the profile's record lists the skin as bought.
bool Owns(Plumvane::Profile& profile, const std::string& skinName);
// The first skin of the shop's order the profile has not bought (what the player saves up
// for); none when every skin is owned.
const Skin* NextSkinToBuy(Plumvane::Profile& profile, const std::vector<Skin>& catalogue);

// Colours the model's "Body" and "Hat" (children at any depth below `model`, the first found
// of each name) with the skin's colours, and a "Brim" below the hat a shade darker than the hat.
// Dresses the model's "Outfit" holder in the skin's outfit (none takes off the one worn).
// Returns how many of the two parts (body and hat) were found.
int PutOn(engine::Object& model, const Skin& skin);
// The model's outfit holder, "Outfit" at any depth below `model`, or none.
engine::Object* OutfitHolder(engine::Object& model);
engine::Color BrimShade(engine::Color hat);

class Wardrobe : public engine::Component {
  ENGINE_COMPONENT(Wardrobe)
 public:
  static void declareFields(engine::FieldList<Wardrobe>& f);

  void onCreate() override;
  void onStart() override;

  // The wardrobe created last, while it lives.
  static Wardrobe* Instance() { return instance_.get(); }

  const std::vector<Skin>& Catalogue() const { return catalogue_; }
  // The index in the catalogue of the skin the profile says is worn; 0 (the first skin) when
  // the profile names none the catalogue knows.
  int WornIndex() const;
  // Chooses the skin at `index` of the catalogue (ChooseSkin), and dresses the running
  // level's player in what is worn afterwards.
  Choice Choose(int index);
  // Puts the worn skin on the running level's player, if there is one.
  void DressPlayer() const;

  // Authored.
  std::vector<std::string> names;
  std::vector<int> prices;
  std::vector<engine::Color> bodyColors;
  std::vector<engine::Color> hatColors;
  std::vector<engine::ObjectRef> outfits;

 private:
  void BuildCatalogue();

  static engine::Ref<Wardrobe> instance_;
  std::vector<Skin> catalogue_;
};

}  // namespace Game::Scripts::Skins
