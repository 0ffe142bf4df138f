/*
 * Tells the engine's component registry which classes the game has: one add per class, then the
 * same registry goes on to the flow components' own function. It keeps no state of its own, so a
 * new component class needs a line here or in that function.
 */
#include "game/register.h"

#include "game/characters/animator_character.h"
#include "game/characters/enemy.h"
#include "game/characters/lv_up_anim.h"
#include "game/feel/camera_shake.h"
#include "game/feel/drag_hint.h"
#include "game/feel/hit_flash.h"
#include "game/feel/number_pop.h"
#include "game/feel/run_feel.h"
#include "game/feel/throw_aside.h"
#include "game/flow/register_flow.h"
#include "game/level/level.h"
#include "game/level/level_layout.h"
#include "game/objects/coin.h"
#include "game/objects/coin_label.h"
#include "game/objects/label_plate.h"
#include "game/objects/markers.h"
#include "game/objects/movers.h"
#include "game/objects/obstacle.h"
#include "game/objects/rotate_arbitrary.h"
#include "game/objects/virtual_camera.h"
#include "game/objects/world_space_ui.h"
#include "game/player/player.h"
#include "game/skins/wardrobe.h"
#include "platform/core/registry.h"

namespace Game {

void registerGameComponents(engine::ComponentRegistry& registry) {
  using namespace Game::Scripts;
  // Each add passes only the class; what belongs to it comes from the class itself, as with
  // Player, which carries ENGINE_COMPONENT(Player) and lists its authored fields in a static
  // declareFields.
  registry.add<Character::AnimatorCharacter>();
  registry.add<Character::LvUpAnim>();
  registry.add<Character::Enemy>();
  registry.add<Character::Boss>();
  registry.add<Character::Player>();
  registry.add<Level::Level>();
  registry.add<Level::LevelLayout>();
  registry.add<WorldSpaceUi>();
  registry.add<LabelPlate>();
  registry.add<Coin>();
  registry.add<CoinLabel>();
  registry.add<Obstacle::Saw>();
  registry.add<Oscillator>();
  registry.add<Rotor>();
  registry.add<Plumvane::RotateArbitrary>();
  registry.add<VirtualCamera>();
  registry.add<Goal>();
  registry.add<FuryBar>();
  registry.add<Feel::RunFeel>();
  registry.add<Feel::CameraShake>();
  registry.add<Feel::HitFlash>();
  registry.add<Feel::NumberPop>();
  registry.add<Feel::DragHint>();
  registry.add<Feel::ThrowAside>();
  registry.add<Skins::Wardrobe>();
  registry.add<Item::Item>();
  // Last, the flow components join the same registry through one call, so their classes need not
  // be named here.
  Flow::registerFlowComponents(registry);
}

}  // namespace Game
