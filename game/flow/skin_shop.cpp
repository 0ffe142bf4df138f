/*
 * Builds one tile per skin in the wardrobe's catalogue and keeps the tiles in line with what the
 * player owns and wears. `MakeTiles` runs once at creation and must come before `Refresh`, which
 * only updates tiles that exist. A press on a tile goes to `Choose`, which leaves the decision to
 * the wardrobe, then shows the message and refreshes the tiles. Opening hands the player's object
 * to the preview and closing puts it back, so the two belong together.
 */
#include "game/flow/skin_shop.h"

#include <algorithm>

#include "framework/data/profile.h"
#include "game/flow/feedback.h"
#include "game/flow/game_flow.h"
#include "game/flow/screens.h"
#include "game/player/player.h"
#include "game/skins/wardrobe.h"
#include "platform/core/engine.h"
#include "platform/core/field_traits.h"
#include "platform/core/object.h"
#include "platform/ui/rect_transform.h"

namespace Game::Scripts::Flow {

using Game::Scripts::Skins::Choice;
using Game::Scripts::Skins::Wardrobe;

void SkinTile::declareFields(engine::FieldList<SkinTile>& f) {
  f.add("button", &SkinTile::button);
  f.add("background", &SkinTile::background);
  f.add("body", &SkinTile::body);
  f.add("hat", &SkinTile::hat);
  f.add("nameText", &SkinTile::nameText);
  f.add("priceText", &SkinTile::priceText);
  f.add("coinIcon", &SkinTile::coinIcon);
}

void SkinShop::declareFields(engine::FieldList<SkinShop>& f) {
  f.add("tileTemplate", &SkinShop::tileTemplate);
  f.add("columns", &SkinShop::columns);
  f.add("firstTile", &SkinShop::firstTile);
  f.add("tileStep", &SkinShop::tileStep);
  f.add("coinsText", &SkinShop::coinsText);
  f.add("messageText", &SkinShop::messageText);
  f.add("backButton", &SkinShop::backButton);
  f.add("coinsFormat", &SkinShop::coinsFormat);
  f.add("priceFormat", &SkinShop::priceFormat);
  f.add("wearText", &SkinShop::wearText);
  f.add("wornText", &SkinShop::wornText);
  f.add("tooDearText", &SkinShop::tooDearText);
  f.add("boughtText", &SkinShop::boughtText);
  f.add("tileColor", &SkinShop::tileColor);
  f.add("wornTileColor", &SkinShop::wornTileColor);
  f.add("clickSound", &SkinShop::clickSound);
  f.add("buySound", &SkinShop::buySound);
  f.add("previewTurnSpeed", &SkinShop::previewTurnSpeed);
}

void SkinShop::onCreate() {
  MakeTiles();
  if (engine::ui::Button* back = backButton.get()) {
    engine::Ref<SkinShop> self(this);
    back->addOnClick([self] {
      if (SkinShop* shop = self.get()) shop->Close();
    });
  }
  Refresh();
}

// Copies the template under its own parent. Without a wardrobe or a template the shop simply has
// no tiles. `tiles_` shares its indices with the catalogue, which `Refresh` relies on, so the
// template must carry a `SkinTile`.
void SkinShop::MakeTiles() {
  tiles_.clear();
  const Wardrobe* w = Wardrobe::Instance();
  engine::Object* original = tileTemplate.get();
  if (!w || !original) return;
  engine::Transform* parent = original->transform().parent();
  // Guards the division and modulo below against an authored column count of 0 or less.
  const int perRow = columns > 0 ? columns : 1;
  const int count = static_cast<int>(w->Catalogue().size());
  engine::Ref<SkinShop> self(this);
  for (int i = 0; i < count; ++i) {
    engine::Object& copy = engine().instantiate(*original, parent);
    copy.setName(original->name() + " " + std::to_string(i + 1));
    if (auto* rect = copy.get<engine::ui::RectTransform>()) {
      // A last row that is not full stands in the middle, under the full ones.
      const int row = i / perRow;
      const int inRow = std::min(perRow, count - row * perRow);
      // Half a step for each place missing from the row. With 8 skins in 3 columns, the last row
      // holds 2, so both its tiles move by half of `tileStep.x`; full rows move by 0.
      const float centring = 0.5f * tileStep.x * static_cast<float>(perRow - inRow);
      rect->setAnchoredPosition({firstTile.x + centring + tileStep.x * static_cast<float>(i % perRow), firstTile.y + tileStep.y * static_cast<float>(row)});
    }
    // The copy is activated explicitly, so the template itself can stay hidden in the content.
    ShowObject(copy, true);
    SkinTile* tile = copy.get<SkinTile>();
    if (!tile) continue;
    tiles_.push_back(tile);
    // Remembers the authored x of the price text from the first tile. It has to be read here,
    // before `Refresh` moves the text to 0 on owned tiles; the one value then serves for all
    // tiles.
    if (tiles_.size() == 1)
      if (engine::ui::Text* price = tile->priceText.get())
        if (auto* rect = price->object().get<engine::ui::RectTransform>()) priceShift_ = rect->anchoredPosition().x;
    const Skins::Skin& skin = w->Catalogue()[static_cast<std::size_t>(i)];
    if (engine::ui::Image* body = tile->body.get()) body->setColor(skin.body);
    if (engine::ui::Image* hat = tile->hat.get()) hat->setColor(skin.hat);
    if (engine::ui::Text* name = tile->nameText.get()) name->setText(skin.name);
    // The handler captures the index by value, so each tile keeps its own number after the loop
    // has moved on.
    if (engine::ui::Button* button = tile->button.get())
      button->addOnClick([self, i] {
        if (SkinShop* shop = self.get()) shop->Choose(i);
      });
  }
}

// Null for an index out of range, and also when the tile's reference no longer leads to a tile, so
// callers must test the result.
SkinTile* SkinShop::Tile(int index) const {
  if (index < 0 || index >= TileCount()) return nullptr;
  return tiles_[static_cast<std::size_t>(index)].get();
}

void SkinShop::onUpdate() {
  if (engine().input().keyWentDown(engine::Key::Escape)) {
    Close();
    // Leaves at once so that the preview is not turned in the same frame it was put back.
    return;
  }
  if (preview_.Taken()) {
    // Unscaled time keeps the figure turning at its usual speed even when game time is slowed or
    // stopped.
    previewAngle_ += previewTurnSpeed * engine().time().unscaledDeltaTime;
    // Keeps the angle small, so that float precision does not fade while the shop stays open: 364
    // becomes 4. One subtraction is enough as long as a single frame turns less than 360 degrees.
    if (previewAngle_ >= 360.f) previewAngle_ -= 360.f;
    preview_.Turn(previewAngle_);
  }
}

void SkinShop::Open() {
  ShowObject(object(), true);
  previewAngle_ = 0.f;
  // With no player there is nothing to preview; `Taken` is what `onUpdate` asks before turning.
  if (Game::Scripts::Character::Player* player = Game::Scripts::Character::Player::Instance()) preview_.Take(player->object());
  SetMessage("");
  Refresh();
}

void SkinShop::Close() {
  // Keeps a second close from playing the click and putting the preview back again.
  if (!IsOpen()) return;
  PlayEffect(clickSound);
  preview_.PutBack();
  ShowObject(object(), false);
}

bool SkinShop::IsOpen() const { return object().activeInHierarchy(); }

// Only a purchase updates the game flow's coins and skin goal. The tiles are refreshed after every
// choice, since putting on an owned skin moves the worn mark as well.
void SkinShop::Choose(int index) {
  Wardrobe* w = Wardrobe::Instance();
  if (!w) return;
  const Choice choice = w->Choose(index);
  PlayEffect(choice == Choice::Bought ? buySound : clickSound);
  if (choice == Choice::Bought) {
    SetMessage(FormatMarks(boughtText, {{"{skin}", w->Catalogue()[static_cast<std::size_t>(index)].name}}));
    if (GameFlow* flow = GameFlow::Instance()) {
      flow->ShowCoins();
      flow->ShowSkinGoal();  // the teaser moves on to the next one
    }
  } else {
    // An empty text wipes a message left by an earlier choice, such as a refusal followed by
    // putting on another skin.
    SetMessage(choice == Choice::TooDear ? tooDearText : "");
  }
  Refresh();
}

void SkinShop::SetMessage(const std::string& text) {
  if (engine::ui::Text* message = messageText.get()) message->setText(text);
}

// Needs both the profile, for coins and ownership, and the wardrobe, for the catalogue and the
// worn skin; if either is absent the shop keeps what it shows.
void SkinShop::Refresh() {
  Plumvane::Profile* profile = Plumvane::Profile::Instance();
  const Wardrobe* w = Wardrobe::Instance();
  if (!profile || !w) return;
  if (engine::ui::Text* coins = coinsText.get()) coins->setText(FormatNumber(coinsFormat, profile->CoinAmount()));
  const int worn = w->WornIndex();
  for (int i = 0; i < TileCount(); ++i) {
    SkinTile* tile = Tile(i);
    if (!tile) continue;
    const Skins::Skin& skin = w->Catalogue()[static_cast<std::size_t>(i)];
    // The first skin is everyone's, whether or not an old record lists it.
    const bool owned = i == 0 || Skins::Owns(*profile, skin.name);
    if (engine::ui::Text* price = tile->priceText.get()) {
      // Worn is tested before owned, so the worn skin never reads as merely available; the price
      // appears only on a skin that is neither.
      price->setText(i == worn ? wornText : owned ? wearText : FormatNumber(priceFormat, skin.price));
      // Beside the coin icon while for sale; in the tile's middle once the icon has gone.
      if (auto* rect = price->object().get<engine::ui::RectTransform>()) {
        const engine::Vec2 at = rect->anchoredPosition();
        // Only x is changed; the authored height is kept.
        rect->setAnchoredPosition({owned ? 0.f : priceShift_, at.y});
      }
    }
    if (engine::Object* icon = tile->coinIcon.get()) ShowObject(*icon, !owned);
    if (engine::ui::Image* background = tile->background.get()) background->setColor(i == worn ? wornTileColor : tileColor);
  }
}

}  // namespace Game::Scripts::Flow
