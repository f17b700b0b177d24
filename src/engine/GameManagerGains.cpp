// Score and goal gains of the controller: every destroyed piece, panel layer or collected object adds
// score, some count towards a goal, and collected objects fly to their goal icons on the play overlay.
// Each goal's display event fires only when its item lands, and the flights in the air are counted
// (GainFlights) so the bonus ribbon waits for the last of them.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/BlockPoint.h"
#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GameManager.h"
#include "engine/GamePiece.h"
#include "engine/PanelDefinition.h"
#include "engine/PieceDefinition.h"
#include "engine/Puzzle.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSoundHelper.h"
#include "leveldata/LevelTree.h"
#include "pieces/specials/LineBreaker.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/draw/SpriteRenderer.h"

using Data::PanelCode;
using Data::PieceCode;

namespace {

// Pool key of the plain carrier object that GainedItem dresses anew for each flight. Packages,
// puzzle pictures, penguins and cupcakes fly as objects of their own instead.
constexpr const char* kGainedItem = "GainedMissionItem";
constexpr float kScoreRise = 0.5f;
constexpr float kScoreDepth = 10.f;

// The lower-case colour names of the package sprites ("package_red" ...), by colour index.
constexpr const char* kPackageColors[] = {"red", "yellow", "green", "blue", "orange", "coin"};

// floor(num x 1.1) in whole numbers, so 15 gives 16 and 9 stays 9 whatever the float rounding.
int WithExtraScore(int num) {
  // Widened to 64 bits before the multiplication, because a num above INT32_MAX / 11 would
  // overflow an int here.
  const std::int64_t scaled = static_cast<std::int64_t>(num) * 11;
  // Division truncates towards zero, so the negative branch rounds down by hand: -15 gives -165,
  // then -(174 / 10) = -17, the floor of -16.5.
  const std::int64_t q = scaled >= 0 ? scaled / 10 : -((-scaled + 9) / 10);
  // Scores near the ends of the int range stick at the limit instead of wrapping to the other
  // sign.
  return static_cast<int>(std::clamp<std::int64_t>(q, INT32_MIN, INT32_MAX));
}

rt::SpriteRenderer* SpriteOf(rt::GameObject* go) {
  if (!go) return nullptr;
  if (auto* s = go->GetComponent<rt::SpriteRenderer>()) return s;
  return go->GetComponentInChildren<rt::SpriteRenderer>(true);
}

// An index outside the list reads as a target of 0, so a level may list fewer kinds than the enum
// has. Callers that subtract a count of at least 1 then get a negative remainder, which they treat
// as no goal.
int Count(const std::vector<int>& values, int index) {
  return index >= 0 && index < static_cast<int>(values.size()) ? values[static_cast<size_t>(index)] : 0;
}

}  // namespace

// ---- Score ----

void GameManager::IncreaseScore(int num, Point pt, int colorIndex) {
  const Board* b = Item(pt);
  // Where the point has no cell, the popup place is worked out from the grid coordinates times
  // size_, so the score still counts and shows.
  IncreaseScore(num, b ? b->Position() : transform()->TransformPoint({pt.X * size_, pt.Y * size_, 0.f}), colorIndex);
}

void GameManager::IncreaseScoreOfUnmadeBonus(std::int64_t tokens) {
  // The extra is rounded per token, not on the sum: with a bonusScore of 15, three tokens add 3 x
  // 16 = 48, not floor(49.5) = 49. The whole amount is added in one step with a single event and
  // no popups.
  const int each = ExtraScore ? WithExtraScore(bonusScore) : bonusScore;
  if (tokens <= 0 || each == 0) return;
  score_ += tokens * each;  // at most 2^31 tokens of at most 2^31 each: within 64 bits
  QKVRelay::FireOnChangeScore(score_);
}

// The total and its event come before the popup, so a pool that yields no BlockPoint costs only
// the visual. A negative num lowers the score and is reported, but shows no popup. The number
// shown is the one after the extra, equal to what was added.
void GameManager::IncreaseScore(int num, const rt::Vector3& position, int colorIndex) {
  if (ExtraScore) num = WithExtraScore(num);
  if (num == 0) return;
  score_ += num;
  QKVRelay::FireOnChangeScore(score_);
  if (num < 0) return;
  if (auto* point = QVPool::GetItem<BlockPoint>("BlockPoint", transform())) {
    point->transform()->SetPosition(position + rt::Vector3{0.f, kScoreRise, -kScoreDepth});
    point->ShowPoint(colorIndex, num);
  }
}

// ---- Goal counters ----

void GameManager::CollectSpecialJewel(SJ_COMBINE_TYPE type) {
  const int t = static_cast<int>(type);
  if (t < 0 || t >= static_cast<int>(SpecialMatchCounts.size())) return;
  // Counted even when no level is set or the type is no goal; only the event below depends on the
  // target.
  const int count = ++SpecialMatchCounts[static_cast<size_t>(t)];
  const int remaining = currentLevel_ ? Count(currentLevel_->specialJewels, t) - count : -1;
  // With a target of 3, the third jewel fires with 0 remaining and the fourth gives -1 and stays
  // silent. A missing level uses the same -1.
  if (remaining >= 0) QKVRelay::FireOnCollectSpecialJewel(type, remaining);
}

void GameManager::CollectBlocker(PieceDefinition* kind, Point pt) {
  if (!currentLevel_ || !currentLevel_->isClearBlockerGame || !kind || !kind->IsBlockerPiece()) return;
  // Two blocker kinds are told apart here: MagicBubblePiece counts as DOUGHNUT, and every other
  // blocker piece as INCREASER_HOLDER.
  const BLOCKER_TYPE type = kind->Is(PieceCode::MagicBubblePiece) ? BLOCKER_TYPE::DOUGHNUT : BLOCKER_TYPE::INCREASER_HOLDER;
  const int t = static_cast<int>(type);
  const int count = ++BlockerCounts[static_cast<size_t>(t)];
  const int remaining = Count(currentLevel_->blockers, t) - count;
  if (remaining < 0) return;
  // This event reports the new remainder at once, while the display event waits for the flight
  // started below. A point without a cell gets the first event but no flight, hence no display
  // event.
  QKVRelay::FireOnCollectBlocker(type, remaining);
  if (Board* bd = Item(pt)) AnimateGainBlocker(bd, type, remaining);
}

// ---- Flights ----

Action GameManager::BeginFlight(InlineAction onLand) { return gainFlights_.Begin(std::move(onLand)); }

// Finds the sprite of a template through a cache keyed by its name. An empty name gives null
// without touching the pool or the cache.
std::shared_ptr<rt::Sprite> GameManager::MoldSprite(std::string_view templateName) {
  if (templateName.empty()) return nullptr;
  if (auto it = moldSprites_.find(templateName); it != moldSprites_.end()) return it->second;
  // Built once, read and destroyed: only the sprite is kept.
  std::shared_ptr<rt::Sprite> sprite;
  if (rt::GameObject* copy = rt::Instantiate(QVPool::Instance()->GetMold(templateName))) {
    if (rt::SpriteRenderer* s = SpriteOf(copy)) sprite = s->sprite();
    // The shared pointer taken above keeps the sprite alive after its object is gone.
    rt::DestroyImmediate(copy);
  }
  // A null result is stored too, so a template without a sprite is instantiated once and not again
  // on each gain.
  moldSprites_.emplace(std::string(templateName), sprite);
  return sprite;
}

rt::GameObject* GameManager::GainedItem(Board* bd, const std::shared_ptr<rt::Sprite>& sprite, const rt::Vector3& scale,
                                        bool fitted) {
  rt::GameObject* item = QVPool::GetItem(kGainedItem, transform());
  // Without a cell there is no place to start from, so the carrier goes back as the pool gave it,
  // with no sprite, position or scale set. Null means the pool had none.
  if (!item || !bd) return item;
  if (rt::SpriteRenderer* s = SpriteOf(item)) {
    s->SetSprite(sprite);
    // The carrier is reused, so a tint left on it by an earlier use would colour this sprite.
    s->color = rt::Color::white();
  }
  item->transform()->SetPosition(bd->Position());
  item->transform()->SetLocalScale(scale);
  // Fitting comes last because it has to work on the sprite and scale just set.
  if (fitted) QKVUtils::autoScale(item);
  return item;
}

namespace {
// The sprite the piece's view shows now (its kind's mould for its colour), else the mould's own.
std::shared_ptr<rt::Sprite> ShownSprite(GamePiece* gp) {
  rt::SpriteRenderer* s = gp ? SpriteOf(gp->GO()) : nullptr;
  return s ? s->sprite() : nullptr;
}
// A piece without a view, or no piece at all, counts as unit scale, so the flying item keeps a
// usable size.
rt::Vector3 ViewScale(GamePiece* gp) {
  rt::GameObject* go = gp ? gp->GO() : nullptr;
  return go ? go->transform()->localScale() : rt::Vector3{1, 1, 1};
}
}  // namespace

void GameManager::AnimateGainJewel(GamePiece* gp, int remain, int colorIndex) {
  Board* bd = gp ? gp->Owner() : nullptr;
  std::shared_ptr<rt::Sprite> sprite = ShownSprite(gp);
  // Fallback for a piece whose view is gone or shows nothing: the sprite is taken from the mould
  // of its kind for this colour.
  if (!sprite && gp && gp->PD()) sprite = MoldSprite(gp->PD()->GetMold(colorIndex));
  GainItem item;
  item.object = GainedItem(bd, sprite, ViewScale(gp), false);
  item.mode = GAME_MODE::JEWEL;
  // A colour the level sets no target for has no icon of its own and is sent to index 0.
  item.index = currentLevel_ && Count(currentLevel_->numToGet, colorIndex) > 0 ? colorIndex : 0;
  // Only plain numbers are captured, so the piece may be recycled during the flight. The remainder
  // shown is the one at launch, whatever is collected meanwhile.
  PlayOverlay()->AnimateGainMissionItem(item, BeginFlight([colorIndex, remain] {
    QKVRelay::FireOnCollectJewelForDisplay(colorIndex, remain);
  }));
}

void GameManager::AnimateGainCoin(GamePiece* gp, int coinCount, int) {
  GainItem item;
  item.object = GainedItem(gp ? gp->Owner() : nullptr, ShownSprite(gp), ViewScale(gp), false);
  item.mode = GAME_MODE::BONUS;
  // Sound and counter both wait for the landing, so they match the coin's arrival.
  PlayOverlay()->AnimateGainMissionItem(item, BeginFlight([coinCount] {
    QVSoundHelper::Play("coin_get", false, 1.f);
    QKVRelay::FireOnCollectCoinForDisplay(coinCount);
  }));
}

void GameManager::AnimateGainPackage(GamePiece* gp, int remain, int colorIndex) {
  Board* bd = gp ? gp->Owner() : nullptr;
  const bool known = colorIndex >= 0 && colorIndex < static_cast<int>(std::size(kPackageColors));
  GainItem item;
  // An index outside the table falls back to entry 0: colour 3 asks for "package_blue", colour 9
  // for "package_red". The object keeps its own sprite; just position and scale are set here.
  item.object = QVPool::GetItem(std::string("package_") + kPackageColors[known ? colorIndex : 0], transform());
  if (item.object && bd) {
    item.object->transform()->SetPosition(bd->Position());
    item.object->transform()->SetLocalScale(ViewScale(gp) * 0.5f);
  }
  item.mode = GAME_MODE::PACKAGE;
  PlayOverlay()->AnimateGainMissionPackage(item, BeginFlight([remain] { QKVRelay::FireOnCollectPackageForDisplay(remain); }));
}

void GameManager::AnimateGainPuzzle(Board* bd) {
  if (!bd) return;
  // Read at launch, before the cell gives up its picture, and kept by value for the landing event.
  const int count = PuzzleCount();
  GainItem item;
  // The picture flies: the cell lets go of it, so the overlay gives it back to the pool alone.
  ::Puzzle* picture = bd->TakePuzzle();
  item.object = picture ? picture->gameObject() : nullptr;
  item.mode = GAME_MODE::PUZZLE;
  item.layerOrder = bd->LayerOrder();
  PlayOverlay()->AnimateGainMissionPuzzle(item, BeginFlight([count] { QKVRelay::FireOnCollectPuzzleForDisplay(count); }));
}

void GameManager::AnimateGainTreasure(Board* bd, TREASURE_TYPE tt, int remain) {
  // The sprite and scale come from the piece on the cell, so this has to run before that piece is
  // removed; the same holds for the blocker and penguin flights.
  GamePiece* gp = bd ? bd->Piece() : nullptr;
  std::shared_ptr<rt::Sprite> sprite = ShownSprite(gp);
  if (!sprite && gp && gp->PD()) sprite = MoldSprite(gp->PD()->GetMold(gp->ColorIndex));
  GainItem item;
  item.object = GainedItem(bd, sprite, ViewScale(gp), false);
  item.mode = GAME_MODE::INGREDIENT;
  item.index = static_cast<int>(tt);
  item.exitMarker = TreasureMarker(bd);
  PlayOverlay()->AnimateGainMissionTreasure(item, BeginFlight([tt, remain] {
    QKVRelay::FireOnCollectTreasureForDisplay(tt, remain);
  }));
}

void GameManager::AnimateGainBlocker(Board* bd, BLOCKER_TYPE tt, int remain) {
  GamePiece* gp = bd ? bd->Piece() : nullptr;
  std::shared_ptr<rt::Sprite> sprite = ShownSprite(gp);
  if (!sprite && gp && gp->PD()) sprite = MoldSprite(gp->PD()->GetMold(gp->ColorIndex));
  GainItem item;
  // Unlike the treasure, a blocker ignores the scale of its view: it starts from unit scale and is
  // then fitted.
  item.object = GainedItem(bd, sprite, {1, 1, 1}, true);
  item.mode = GAME_MODE::BLOCKER;
  item.index = static_cast<int>(tt);
  PlayOverlay()->AnimateGainMissionItem(item, BeginFlight([tt, remain] {
    QKVRelay::FireOnCollectBlockerForDisplay(tt, remain);
  }));
}

void GameManager::AnimateGainPenguin(Board* bd, int remain) {
  GamePiece* gp = bd ? bd->Piece() : nullptr;
  GainItem item;
  // The penguin's own gained view (its kind dresses it in the cell's colour).
  item.object = QVPool::GetItem("GainedPenguin", transform());
  if (item.object && bd) {
    item.object->transform()->SetPosition(bd->Position());
    item.object->transform()->SetLocalScale(ViewScale(gp));
    // The object is dressed by message, and one without a ResetSprite handler is left as it is
    // rather than reported as an error.
    item.object->SendMessage("ResetSprite", rt::Any(bd->ColorIndex()), rt::SendMessageOptions::DontRequireReceiver);
  }
  item.mode = GAME_MODE::PENGUIN;
  PlayOverlay()->AnimateGainMissionPenguin(item, BeginFlight([remain] { QKVRelay::FireOnChangeRemainPenguinForDisplay(remain); }));
}

// Shared start of the goals that fly as a mould's sprite instead of the view on the cell. An empty
// template name gives a carrier with a null sprite.
GainItem GameManager::FittedGain(Board* bd, std::string_view templateName, GAME_MODE mode) {
  GainItem item;
  item.object = GainedItem(bd, MoldSprite(templateName), {1, 1, 1}, true);
  item.mode = mode;
  return item;
}

namespace {
// The view points into the definition's own string, so it is valid only while that skin list is
// unchanged; callers use it at once.
std::string_view FirstSkin(const std::vector<std::string>* skin) { return skin && !skin->empty() ? skin->front() : std::string_view{}; }
// Panel goals (snow, cage, candy jar) take their picture from the panel's skin, while the doughnut
// takes it from the piece's skin through PieceSkin.
const std::vector<std::string>* PanelSkin(const Board* bd) { return bd && bd->PND() ? &bd->PND()->skin : nullptr; }
const std::vector<std::string>* PieceSkin(const Board* bd) { return bd && bd->PD() ? &bd->PD()->skin : nullptr; }
}  // namespace

void GameManager::AnimateGainSnow(Board* bd, int remain) {
  const GainItem item = FittedGain(bd, FirstSkin(PanelSkin(bd)), GAME_MODE::SNOW);
  PlayOverlay()->AnimateGainMissionItem(item, BeginFlight([this, remain] {
    // The count is read again on landing and the larger value wins: launched with 4 remaining, it
    // shows 6 if the count has grown to 6, but still 4 if it has dropped to 3. Time bombs and
    // doughnuts do the same.
    QKVRelay::FireOnCollectSnowForDisplay(std::max(remain, SnowCount()));
  }));
}

void GameManager::AnimateGainCupcake(Board* bd, int remain) {
  GainItem item;
  item.object = QVPool::GetItem("Cupcake", transform());
  if (item.object && bd) {
    item.object->transform()->SetPosition(bd->Position());
    QKVUtils::autoScale(item.object);
  }
  item.mode = GAME_MODE::CUPCAKE;
  // The layer order of the cell travels with the item; a missing cell gives 0.
  item.layerOrder = bd ? bd->LayerOrder() : 0;
  PlayOverlay()->AnimateGainMissionCupcake(item, BeginFlight([remain] { QKVRelay::FireOnCollectCupcakeForDisplay(remain); }));
}

void GameManager::AnimateGainTimeBomb(Board* bd, int remain) {
  const GainItem item = FittedGain(bd, bd && bd->PD() ? std::string_view(bd->PD()->GetMissionMold()) : std::string_view{},
                                   GAME_MODE::GETTIMEBOMB);
  PlayOverlay()->AnimateGainMissionItem(item, BeginFlight([this, remain] {
    QKVRelay::FireOnCollectTimeBombForDisplay(std::max(remain, TimeBombCount()));
  }));
}

void GameManager::AnimateGainDoughnut(Board* bd, int remain) {
  const GainItem item = FittedGain(bd, FirstSkin(PieceSkin(bd)), GAME_MODE::DOUGHNUT);
  PlayOverlay()->AnimateGainMissionItem(item, BeginFlight([this, remain] {
    QKVRelay::FireOnCollectDoughnutForDisplay(std::max(remain, DoughnutCount()));
  }));
}

void GameManager::AnimateGainCage(Board* bd, int remain) {
  const GainItem item = FittedGain(bd, FirstSkin(PanelSkin(bd)), GAME_MODE::CAGE);
  // The launch value is shown as it is, with no second count on landing, and likewise for the
  // candy jar.
  PlayOverlay()->AnimateGainMissionItem(item, BeginFlight([remain] { QKVRelay::FireOnCollectCageForDisplay(remain); }));
}

void GameManager::AnimateGainCandyJar(Board* bd, int remain) {
  const GainItem item = FittedGain(bd, FirstSkin(PanelSkin(bd)), GAME_MODE::CANDYJAR);
  PlayOverlay()->AnimateGainMissionItem(item, BeginFlight([remain] { QKVRelay::FireOnCollectCandyJarForDisplay(remain); }));
}

void GameManager::AnimateToPackage(GamePiece* gp, int) {
  // The target is copied at launch because the piece's own field may name another cell by the time
  // the item lands. Without a target no flight begins, so nothing is added to the flight count.
  Board* target = gp ? gp->TargetBoard : nullptr;
  if (!target) return;
  rt::GameObject* object = GainedItem(gp->Owner(), ShownSprite(gp), ViewScale(gp), false);
  PlayOverlay()->AnimateGainPackageItem(object, target, BeginFlight([this, gp, target] {
    target->Hit(startDelay);
    // Cleared only if it still names the cell just hit, so a target given to the piece during the
    // flight survives. The piece is used here again and must stay valid until the landing.
    if (gp->TargetBoard == target) gp->TargetBoard = nullptr;
  }));
}

void GameManager::AnimateToIncrease(Board* a, Board* b, Action onComplete) {
  if (!b) return;
  // At launch the token on the target cell is only shrunk; it is taken off the cell on landing.
  if (LineBreaker* token = b->Breaker()) token->ScaleOut();
  PlayOverlay()->AnimateToIncrease(a, b, BeginFlight([this, b, onComplete = std::move(onComplete)] {
    if (b->IsFilled()) b->RemovePiece(true);
    // Looked up afresh, since the cell may have lost or changed its token during the flight.
    if (LineBreaker* token = b->Breaker()) {
      token->Remove();
      b->RemoveBreaker();
    }
    // The panel is reset after piece and token are gone, and onComplete runs last, so the caller
    // sees the cell in its final state.
    b->ResetPanel(PanelTypeAt(static_cast<int>(PanelCode::SnowmanPanel)), 0, {});
    if (onComplete) onComplete();
  }));
}

void GameManager::AnimateFireRocket(rt::GameObject* go, Board* startBoard, Board* targetBoard, float startSec,
                                    InlineAction onComplete) {
  // Wrapping the caller's callback makes the rocket count as a flight in the air like the
  // collected items, so the bonus ribbon waits for it too.
  PlayOverlay()->AnimateFireRocket(go, startBoard, targetBoard, startSec, BeginFlight(std::move(onComplete)));
}
