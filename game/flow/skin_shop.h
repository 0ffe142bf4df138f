// SkinShop: the shop of skins, opened from the start screen, where coins buy skins and an owned
// skin is put on.
//
// A view with behaviour, like the settings panel: it sits on the panel's root object, which is
// authored hidden, so its creation (when the shop is first opened) makes its tiles: one copy of
// the authored `tileTemplate` (a hidden object carrying a SkinTile) for each skin of the
// running level's wardrobe (Wardrobe::Instance(), on the flow's object), laid out in `columns`
// columns from `firstTile` by `tileStep` (reference pixels) under the template's parent, a
// last row that is not full centred under the others. A press on a tile chooses its skin
// (Wardrobe::Choose): an owned one is put on, one the coins reach is bought and put on, any
// other leaves everything as it was and says `tooDearText`; a purchase says `boughtText`. The player standing on the start
// screen is dressed at once. Tiles show the skin's colours, its name, and its price, or
// `wearText` when owned, `wornText` when worn (centred, as no coin icon stands beside it). The back button and the back key close it.
//
// The preview: the shop leaves the player standing on the start screen in view (its layout
// keeps a window over the runner) and turns the runner's model on the spot, `previewTurnSpeed`
// degrees a second of real time, while it is open, so the worn skin and its outfit are seen
// from every side; closing puts the model back as it stood (Turntable). Only the model's parts
// turn, never the player's root, so nothing the rules read moves.
//
// While the shop is open it says so (IsOpen): the start gate reads it to keep every press in
// the shop away from the level, so a press in the shop never starts the run.
#pragma once

#include <string>
#include <vector>

#include "game/skins/turntable.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Game::Scripts::Skins {
class Wardrobe;
}

namespace Game::Scripts::Flow {

// One tile of the shop: the parts the shop fills in.
class SkinTile : public engine::Component {
  ENGINE_COMPONENT(SkinTile)
 public:
  static void declareFields(engine::FieldList<SkinTile>& f);

  engine::Ref<engine::ui::Button> button;
  engine::Ref<engine::ui::Image> background;
  engine::Ref<engine::ui::Image> body;
  engine::Ref<engine::ui::Image> hat;
  engine::Ref<engine::ui::Text> nameText;
  engine::Ref<engine::ui::Text> priceText;
  engine::ObjectRef coinIcon;  // shown beside the price only while the skin is for sale
};

class SkinShop : public engine::Component {
  ENGINE_COMPONENT(SkinShop)
 public:
  static void declareFields(engine::FieldList<SkinShop>& f);

  void onCreate() override;
  void onUpdate() override;

  void Open();
  void Close();
  bool IsOpen() const;
  // Presses the tile of the catalogue's skin at `index`, as a press on it does.
  void Choose(int index);
  // Writes the coins, and each tile's price or state.
  void Refresh();

  int TileCount() const { return static_cast<int>(tiles_.size()); }
  SkinTile* Tile(int index) const;

  engine::ObjectRef tileTemplate;
  int columns = 2;
  engine::Vec2 firstTile{-230.f, 430.f};
  engine::Vec2 tileStep{460.f, -330.f};
  engine::Ref<engine::ui::Text> coinsText;
  engine::Ref<engine::ui::Text> messageText;
  engine::Ref<engine::ui::Button> backButton;
  std::string coinsFormat = "{n}";
  std::string priceFormat = "{n}";
  std::string wearText = "WEAR";
  std::string wornText = "WORN";
  std::string tooDearText = "NOT ENOUGH COINS";
  std::string boughtText = "{skin} IS YOURS!";  // said on a purchase
  engine::Color tileColor = engine::Color::white();
  engine::Color wornTileColor = engine::Color::white();
  std::string clickSound = "click";
  std::string buySound = "coin";
  float previewTurnSpeed = 90.f;

 private:
  void MakeTiles();
  void SetMessage(const std::string& text);

  std::vector<engine::Ref<SkinTile>> tiles_;
  Skins::Turntable preview_;
  float previewAngle_ = 0.f;
  float priceShift_ = 0.f;  // the price's authored offset from the tile's middle, beside the coin icon
};

}  // namespace Game::Scripts::Flow
