/*
 * Drives one screen's play loop as a chain of callbacks. Entering hands a level to ReadyGame,
 * which seeds the generator and resets the board; the ribbon's closing runs StartGame, and the
 * relay later brings the result to OnGameOver. From there each popup's result picks the next step,
 * and another attempt comes back through ResetGame and its fade. currentLevel is the state they
 * share: ReadyGame nulls it to refuse a level, so callers check it before opening the ribbon.
 * AdoptBoard has to succeed first, because much of the flow uses GM() without a null test.
 */
#include "app/play/PlaySceneHandler.h"

#include <algorithm>

#include "app/play/PlayLayouts.h"
#include "app/play/PlayOverlayHandler.h"
#include "app/play/PlayPopups.h"
#include "app/play/PlayServices.h"
#include "app/records/PopupRecords.h"
#include "app/records/StarterPackPopupState.h"
#include "app/records/TutorialGate.h"
#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/GamePiece.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/util/QVTool.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "pieces/blockers/TimeBombPiece.h"
#include "pieces/rockets/CoinBag.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/data/DateTime.h"
#include "runtime/draw/Camera.h"
#include "runtime/physics/PointerEvents.h"
#include "runtime/tk/Sprite.h"
#include "screens/scene/Scene.h"
#include "screens/transitions/Transition.h"

using Pallomir::Diagnostics::Debugger;

RT_MESSAGES(PlaySceneHandler, {"OnEscape", &PlaySceneHandler::OnEscape},
            {"MarkOnUseItem", &PlaySceneHandler::MarkOnUseItem});

namespace {

constexpr const char* kFailStarterPackDateKey = "DAILY_FAIL_STARTER_PACK_DATE";
// The zeros are literal text, so formatting drops the time of day: an instant on the 10th at
// 15:30, moved on a day, is stored as the 11th at 00:00:00.
constexpr const char* kDateFormat = "yyyy/MM/dd 00:00:00";

// A missing cell or one without a panel definition gives false, so only a cell known to hold the
// empty panel counts as empty.
bool IsEmptyPanel(const Board* b) {
  const PanelDefinition* pnd = b ? b->PND() : nullptr;
  return pnd && pnd->Is(Data::PanelCode::EmptyPanel);
}

}  // namespace

// Null until AdoptBoard has taken a controller over.
GameManager* PlaySceneHandler::GM() const { return gameManager; }

void PlaySceneHandler::Awake() {
  // Director.InspectPublicField(this) is an empty hook; nothing to call.
  if (cam) camOrgPos = cam->transform()->localPosition();
}

// Repeated calls with the same controller change nothing. With a camera designed at (0, 0, -10)
// and a board at (3, 1, 0), camOrgPos becomes (3, 1, -10); a later controller at (5, 0, 0) gives
// (5, 0, -10), since the offset is added to the design position and not to the previous result.
bool PlaySceneHandler::AdoptBoard() {
  GameManager* gm = QKVUtils::GM;
  if (!gm) return false;
  if (gm == gameManager) return true;
  // Has to run before gameManager is assigned: the null test is what marks the first adoption,
  // while camOrgPos still holds the value read in Awake.
  if (!gameManager) camDesign_ = camOrgPos;  // the camera's place before any board: (0, 0, -distance)
  gameManager = gm;
  boardLocal_ = transform()->InverseTransformPoint(gm->transform()->position());
  if (boardFrame) {
    boardFrame->transform()->SetLocalPosition(boardLocal_);
    // Once shadowArea is set the frame is only moved for a later controller, not laid out again.
    if (!shadowArea) PlayLayouts::LayOutBoard(boardFrame->transform(), gm, shadowArea, topMask);
  }
  camOrgPos = camDesign_ + boardLocal_;
  if (cam) cam->transform()->SetLocalPosition(camOrgPos);
  // The curtain that swallows touches while a popup is open stands between the camera and the board.
  if (rt::GameObject* curtain = Scene::GetCurtain(gameObject())) {
    const rt::Vector3 c = curtain->transform()->localPosition();
    // Only x and y follow the board; z is kept so that the curtain's depth does not change.
    curtain->transform()->SetLocalPosition({boardLocal_.x, boardLocal_.y, c.z});
  }
  return true;
}

// Reads the live camera position, so call it after moving the camera. Without a camera it falls
// back to camOrgPos.
rt::Vector3 PlaySceneHandler::CameraOnBoard() const {
  const rt::Vector3 p = cam ? cam->transform()->localPosition() : camOrgPos;
  return {p.x - boardLocal_.x, p.y - boardLocal_.y, p.z - boardLocal_.z};
}

// ---- Entering and leaving ----

void PlaySceneHandler::OnEnterScene(const rt::Any& param) {
  Data::Level* level = nullptr;
  // The value is looked up by its exact pointer type, so const and non-const levels each need
  // their own probe.
  if (auto* l = rt::AnyAs<Data::Level*>(param)) level = *l;
  else if (auto* cl = rt::AnyAs<const Data::Level*>(param)) level = const_cast<Data::Level*>(*cl);
  Debugger::Assert(level != nullptr, "PlaySceneHandler.OnEnterScene : Param is wrong.");
  // The level is tested first, so no board is adopted for a missing one; inside the branch a
  // non-null level therefore means that AdoptBoard failed.
  if (!level || !AdoptBoard()) {
    rt::Log::Error(std::string("PlaySceneHandler.OnEnterScene : ") + (level ? "no level controller" : "no level to play") +
                   "; back to the world map.");
    Scene::ChangeTo("WorldScene", std::string("NONE"));
    return;
  }
  if (cam) rt::PointerEvents::SetCamera(cam);
  Scene::ShowOverlay("PlayOverlay");
  // The handlers are attached before ReadyGame resets the board, so a ready signal raised during
  // that reset would already reach OnGameReady.
  Subscribe();
  ReadyGame(level);
  if (currentLevel != level) return;  // refused: on the way back to the map
  ShowRibbon();
  GameManager* gm = GM();
  if (shadowArea)
    if (Board* first = gm->Item(0, 0)) {
      const rt::Vector3 p = first->LocalPosition();
      shadowArea->transform()->SetLocalPosition({p.x, p.y, 2.f});
    }
  if (topMask) {
    rt::Vector3 p = topMask->transform()->localPosition();
    // 4.5 cell sizes is half the height of the nine rows that Repositioning scans; x and z stay as
    // laid out.
    p.y = 4.5f * gm->Size();
    topMask->transform()->SetLocalPosition(p);
  }
  // Cleared on entry only: ResetGame leaves it alone, so it carries over between attempts on the
  // same visit.
  isFirstClear = false;
  PlayMusic();
  AppsFlyerLogEvent();
}

void PlaySceneHandler::OnLeaveScene() {
  Scene::CloseOverlay("PlayOverlay");
  Unsubscribe();
  QVSoundHelper::StopBGM(0, false, 0.5f);
  // The controller's continue count is zeroed here so that a level left midway does not use up
  // continues of the next one.
  if (GameManager* gm = GM()) gm->ContinueCount = 0;
  TutorialGate::Get().Close();
  // The shared pointer is cleared before the bag goes back, so nothing can reach a pooled object
  // through it. The occupancy test keeps a bag that is already back in the pool from being
  // returned twice.
  if (CoinBag* bag = CoinBag::Current) {
    CoinBag::Current = nullptr;
    if (QVPool::IsOccupied(bag->gameObject())) QVPool::Abandon(bag->gameObject());
  }
  rt::PointerEvents::SetCamera(nullptr);
}

// The flag keeps a second entry without a leave from adding the handlers twice, which would run
// OnGameOver twice for one result. Passing this as owner lets Unsubscribe drop all three without
// keeping handles.
void PlaySceneHandler::Subscribe() {
  if (subscribed_) return;
  subscribed_ = true;
  QKVRelay::OnGameOver.Add([this](bool isWin, int grade, std::int64_t score) { return OnGameOver(isWin, grade, score); }, this);
  QKVRelay::OnGameReady.Add([this] { OnGameReady(); }, this);
  QKVRelay::OnStartBonus.Add([this] { OnStartBonus(); }, this);
}

void PlaySceneHandler::Unsubscribe() {
  subscribed_ = false;
  QKVRelay::OnGameOver.RemoveOwner(this);
  QKVRelay::OnGameReady.RemoveOwner(this);
  QKVRelay::OnStartBonus.RemoveOwner(this);
}

void PlaySceneHandler::PlayMusic() {
  // ResetGame also comes through here, so the playing test lets the track run on across attempts
  // instead of restarting it.
  if (QVSoundHelper::EnableBGM() && !QVSoundHelper::IsPlaying("play_bgm")) QVSoundHelper::PlayBGM("play_bgm", 0, true, true);
}

// ---- Setting a level up ----

void PlaySceneHandler::ReadyGame(Data::Level* level) {
  Debugger::Assert(level != nullptr, "PlaySceneHandler.ReadyGame : Level is null.");
  if (!level) return;
  // Set before the calls below, since UpdateBackground and UpdateRandomSeed read it.
  currentLevel = level;
  Data::Root* root = Root::Data();
  if (root && !root->currentTheme) root->currentTheme = root->ThemeAt(0);
  UpdateBackground();
  // Seeding comes before Reset so that whatever the reset draws from the engine's generator
  // follows currentSeed.
  UpdateRandomSeed();
  GM()->Reset(level, false);
  // A level with no cell to play cannot be shown: back to the map with a message.
  const auto& cells = GM()->Boards();
  // This is also true for an empty cell list, so a board without cells is refused as well. One
  // cell without a panel definition is enough to accept the level.
  if (std::all_of(cells.begin(), cells.end(), [](const Board* b) { return IsEmptyPanel(b); })) {
    rt::Log::Error("PlaySceneHandler.ReadyGame : the level " + level->key + " has no cell to play; back to the world map.");
    // The null is the refusal signal: OnEnterScene and CoResetGame both test currentLevel and then
    // skip the ribbon.
    currentLevel = nullptr;
    Scene::ChangeTo("WorldScene", std::string("NONE"));
  }
}

void PlaySceneHandler::UpdateBackground() {
  if (background && currentLevel) background->SetSprite(currentLevel->isBossGame ? "bg_boss" : "bg_play");
}

// Used seeds are remembered per theme name and level index for as long as this handler lives. A
// level's first visit accepts any draw; later visits redraw until the seed is new to that level.
void PlaySceneHandler::UpdateRandomSeed() {
  Data::Root* root = Root::Data();
  const std::string key = (root && root->currentTheme ? root->currentTheme->name : std::string()) +
                          std::to_string(currentLevel ? currentLevel->Index() : 0);
  auto draw = [this] {
    // An injected source is clamped, so 150 becomes 99 and -3 becomes 0. Each draw also seeds the
    // generator, which leaves the last accepted draw in force.
    const int seed = drawSeed ? std::clamp(drawSeed(), 0, kSeedCount - 1) : QVCommon::QVTool::EngineRandomRange(0, kSeedCount);
    QVCommon::QVTool::SetSeed(seed);
    return seed;
  };
  int seed = draw();
  auto it = usedSeedDict.find(key);
  if (it != usedSeedDict.end()) {
    std::vector<int>& used = it->second;
    // Recorded seeds are distinct and below kSeedCount, so a full list means that none is left.
    // Emptying it also guarantees that the search for a free seed below stops before kSeedCount.
    if (static_cast<int>(used.size()) >= kSeedCount) used.clear();
    auto isUsed = [&used](int s) { return std::find(used.begin(), used.end(), s) != used.end(); };
    for (int tries = 0; isUsed(seed); ++tries) {
      // With 0, 1, 2 and 5 used and a source stuck on 5, a thousand redraws are made; then the
      // scan settles on 3 and seeds the generator with it.
      if (tries < 10 * kSeedCount) {
        seed = draw();
        continue;
      }
      // A source that keeps drawing used seeds cannot stall the level: the first free one is taken.
      seed = 0;
      while (isUsed(seed)) ++seed;
      QVCommon::QVTool::SetSeed(seed);
    }
  } else {
    it = usedSeedDict.emplace(key, std::vector<int>{}).first;
  }
  currentSeed = seed;
  // Recorded only after the loop, otherwise the chosen seed would count as used and be rejected.
  it->second.push_back(seed);
}

void PlaySceneHandler::Repositioning() {
  GameManager* gm = GM();
  if (!cam || !gm) return;
  // Starts from the stored origin rather than the camera's present place, so repeated calls do not
  // add up.
  rt::Vector3 pos = camOrgPos;
  IPlayServices& services = PlayServices::Get();
  // Lowering the camera by half the banner's world height moves the board up on the screen by the
  // same amount.
  if (services.BannerActive())
    pos.y -= QVCommon::QVTool::ConvertPixelToWorldLength(cam, static_cast<float>(services.BannerHeightInPixel())) * 0.5f;
  // A missing cell counts as unused, but an existing cell without a panel definition counts as
  // used.
  auto used = [gm](int x, int y) {
    const Board* b = gm->Item(x, y);
    return b && (!b->PND() || !IsEmptyPanel(b));
  };
  auto column = [&](int x) {
    for (int y = 0; y < 9; ++y)
      if (used(x, y)) return true;
    return false;
  };
  auto row = [&](int y) {
    for (int x = 0; x < 9; ++x)
      if (used(x, y)) return true;
    return false;
  };
  // Finds the used rectangle and centres the camera on it. With columns 2 to 8 in use, (2 + 8 - 8)
  // * 0.5 moves it one cell to the right; a full board gives 0. If nothing is used, the scans end
  // at 8 and 0, which also gives 0.
  int left = 0, right = 8, top = 8, bottom = 0;
  while (left < 8 && !column(left)) ++left;
  while (right > 0 && !column(right)) --right;
  while (top > 0 && !row(top)) --top;
  while (bottom < 8 && !row(bottom)) ++bottom;
  pos.x += gm->Size() * static_cast<float>(left + right - 8) * 0.5f;
  pos.y += gm->Size() * static_cast<float>(bottom + top - 8) * 0.5f;
  cam->transform()->SetLocalPosition(pos);
  // Taken after the move, so the tutorial and the overlay's mask both get the final framing.
  const rt::Vector3 onBoard = CameraOnBoard();
  TutorialGate::Get().SetCamPos(onBoard);
  Scene::SendMessage<PlayOverlayHandler>("UpdateMaskPositionAndSize", rt::Any(onBoard));
}

// ---- Relay ----

void PlaySceneHandler::OnGameReady() {
  didUseItem = false;
  Repositioning();
}

void PlaySceneHandler::OnStartBonus() {
  // Keeps the moves left at the moment the bonus starts: 30 allowed and 22 made gives 8, and an
  // overrun gives 0.
  if (GameManager* gm = GM()) remainMove = std::max(0, gm->AllowedMoves() - gm->Moves());
}

void PlaySceneHandler::MarkOnUseItem(const std::string& itemName) {
  // Stays set until the next OnGameReady clears it.
  didUseItem = true;
  SendLog(itemName);
}

// ---- Starting, the back key ----

void PlaySceneHandler::StartGame() {
  GameManager* gm = GM();
  // Only a pending level can start, so a repeated call on a running or finished one has no effect
  // and sends no second stage start.
  if (!gm || !currentLevel || gm->State() != QKV_GAMESTATE::PENDING) return;
  gm->StartGame();
  SendStageStart();
  const std::string id = TutorialGate::Get().GetAvailable(currentLevel->GlobalIndex());
  if (!id.empty()) TutorialGate::Get().Activate(id);
}

void PlaySceneHandler::OnEscape() {
  GameManager* gm = GM();
  // Outside active play the key is ignored. While a tutorial shows, the first press only closes
  // it, and another is needed for the quit popup.
  if (!gm || gm->State() != QKV_GAMESTATE::PLAY) return;
  if (TutorialGate::Get().IsShowing()) {
    TutorialGate::Get().Close();
    return;
  }
  gm->Pause();
  Scene::ShowPopup("QuitPopup", {}, [this](const rt::Any& result) {
    // RESUME is the fallback, so a result of the wrong type resumes the level instead of ending
    // it.
    if (PlayPopups::Result(result, "QuitPopup", QUIT_RESULT::RESUME) != QUIT_RESULT::QUIT) {
      GM()->Resume();
      return;
    }
    SendQuitLog();
    GM()->EndGame(GAMEOVER_REASON::QUIT);
    GM()->ContinueCount = 0;
    SendLevelQualityLog(false);
    SendClearLog(false);
    ShowReadyPopup(currentLevel);
  });
}

// ---- The end of a level ----

int PlaySceneHandler::OnGameOver(bool isWin, int grade, std::int64_t score) {
  GameManager* gm = GM();
  if (!gm || !currentLevel) return 0;
  if (!isWin) {
    // The continue and fail popups copy the goal bar: the last move's items still flying to it would
    // be shown as still open there.
    if (gm->IsAnimateGain()) StartCoroutine(CoOfferAfterFlights(score));
    else OfferAfterLoss(score);
    return 0;
  }
  // Runs before the clear popup, which needs the grade held before this win as well as the new
  // one.
  const int prevGrade = RecordWin(grade, score);
  ShowClearPopup(prevGrade, grade, score, gm->CoinCount());
  SendLevelQualityLog(true);
  SendClearLog(true);
  IncreaseWinCount();
  gm->ContinueCount = 0;
  rt::Prefs::Save();
  return 0;
}

void PlaySceneHandler::ShowContinuePopup(std::int64_t score) {
  Scene::ShowPopup("ContinuePopup", currentLevel, [this, score](const rt::Any& param) {
    const CONTINUE_RESULT result = PlayPopups::Result(param, "ContinuePopup", CONTINUE_RESULT::CLOSE);
    ContinueRewardLog(static_cast<int>(result));
    if (result == CONTINUE_RESULT::REWARD_CONTINUE || result == CONTINUE_RESULT::COIN_CONTINUE) {
      // Raised before ContinueGame, which puts the count in its log name: the first continue is
      // logged as Continue_1.
      GM()->ContinueCount += 1;
      ContinueGame();
      Scene::SendMessage<PlayOverlayHandler>("UpdateItems");
      return;
    }
    // Any other result, including one of the wrong type, ends the attempt with the score captured
    // when the popup opened.
    ShowFailPopup(score);
  });
}

void PlaySceneHandler::ContinueGame() {
  GameManager* gm = GM();
  // When a bomb ended a move-limited level, every bomb on the board gets 5 more, so one standing
  // at 0 resumes at 5. This has to come before the controller continues.
  if (currentLevel && currentLevel->isMaxMovesGame && gm->DidGameOverByTimeBomb())
    for (GamePiece* bomb : gm->GetPieces<TimeBombPiece>()) bomb->SetFallBackTime(bomb->FallBackTime() + 5);
  SendLog("Continue_" + std::to_string(gm->ContinueCount));
  gm->ContinueGame();
}

void PlaySceneHandler::ShowFailPopup(std::int64_t score) {
  IncreaseFailCount();
  GM()->ContinueCount = 0;
  Scene::ShowPopup("FailPopup", FailInfo{currentLevel, score}, [this](const rt::Any& param) { OnCloseFailPopup(param); });
  SendStageEnd(false, -1);
  SendLevelQualityLog(false);
  SendClearLog(false);
}

void PlaySceneHandler::OnCloseFailPopup(const rt::Any& param) {
  Debugger::Assert(rt::AnyAs<FAIL_RESULT>(param) != nullptr, "PlaySceneHandler.PlayReadyCallback : Param is wrong.");
  const FAIL_RESULT result = PlayPopups::Result(param, "FailPopup", FAIL_RESULT::CLOSE);
  // The player's choice is held back until the starter-pack step has finished, so the two popups
  // do not compete with the scene change or the ready popup.
  CheckStarterPackPopup("fail", [this, result](bool shown) {
    if (shown) {
      // Stored only when the offer was really shown. It blocks further offers after a failure
      // until the next midnight.
      rt::Prefs::SetString(kFailStarterPackDateKey, rt::data::DateTime::Now().AddDays(1).Format(kDateFormat));
      rt::Prefs::Save();
    }
    if (result == FAIL_RESULT::REPLAY)
      ShowReadyPopup(currentLevel);
    else
      ChangeScene("WorldScene", std::string("NONE"));
  });
}

void PlaySceneHandler::ShowClearPopup(int prevGrade, int grade, std::int64_t score, int coin) {
  Scene::ShowPopup("ClearPopup", ClearInfo{currentLevel, prevGrade, grade, score, coin},
                   [this](const rt::Any& param) { ClearCallback(param); });
  SendStageEnd(true, grade);
}

void PlaySceneHandler::ClearCallback(const rt::Any& param) {
  Debugger::Assert(param.has_value(), "PlaySceneHandler.ClearCallback : param is null");
  // The result is captured by value because the callback may run after this call has returned,
  // when the queued popup closes.
  CheckStarterPackPopup("clear", [this, param](bool) { ProcessClearResult(param); });
}

void PlaySceneHandler::ProcessClearResult(const rt::Any& param) {
  // QUEST, and a result that is not a CLEAR_RESULT (logged), do nothing.
  switch (PlayPopups::Result(param, "ClearPopup", CLEAR_RESULT::QUEST)) {
    // A replay goes straight to the reset, without the ready popup that a failed attempt's replay
    // opens.
    case CLEAR_RESULT::REPLAY: ResetGame(currentLevel); break;
    case CLEAR_RESULT::NEXT: {
      Data::Level* next = NextLevelOf(currentLevel);
      if (!next) {
        ChangeScene("WorldScene", std::string("NONE"));
      } else if (next->GlobalIndex() == kShowReadyLevel) {
        ChangeScene("WorldScene", std::string("SHOW_READY"));
      } else {
        // The root is moved on before the ready popup opens, because UpdateRandomSeed and
        // NextLevelOf read its current theme. It stays moved even if the player closes that popup.
        if (Data::Root* root = Root::Data()) {
          root->currentLevel = next;
          root->currentTheme = next->theme;
        }
        ShowReadyPopup(next);
      }
      break;
    }
    case CLEAR_RESULT::CLOSE: ChangeScene("WorldScene", std::string("NONE")); break;
    default: break;
  }
}

Data::Level* PlaySceneHandler::NextLevelOf(Data::Level* level) const {
  if (!level) return nullptr;
  Data::Level* next = level->Next();
  // With level 10 a cleared bonus, the step from 9 leads to 11. The test is made once, so 11 is
  // returned even if it is a cleared bonus too.
  if (next && next->isBonusGame && next->record().Cleared) next = next->Next();
  if (!next) {
    Data::Root* root = Root::Data();
    // The following theme is found through the root's current theme, not the level's own, so the
    // two have to agree here.
    Data::Theme* theme = root ? root->currentTheme : nullptr;
    Data::Theme* after = theme ? theme->Next() : nullptr;
    next = after ? after->LevelAt(0) : nullptr;
  }
  return next;
}

// The callback runs once on either route: at once with false when there is no offer, or with true
// when the popup closes, whether or not the pack was bought. Any word other than "fail" follows
// the clear rules.
void PlaySceneHandler::CheckStarterPackPopup(const std::string& where, std::function<void(bool)> callback) {
  bool offer = StarterPackPopupState::IsClearStarterPackStage();
  if (where == "fail") {
    const std::string stored = rt::Prefs::GetString(kFailStarterPackDateKey);
    // A missing or unreadable date parses to nothing and does not block the offer.
    const auto date = rt::data::DateTime::ParseExact(stored, kDateFormat);
    // A player who bought the pack is not offered it again.
    offer = offer && !StarterPackPopupState::IsPurchased() && (!date || rt::data::DateTime::Now() > *date);
  } else {
    offer = offer && !StarterPackPopupState::IsShowed();
  }
  if (!offer) {
    callback(false);
    return;
  }
  Scene::QueuePopup("StarterPackPopup", {}, [this, callback](const rt::Any& result) {
    if (PlayPopups::Result(result, "StarterPackPopup", false))
      if (auto* overlay = dynamic_cast<PlayOverlayHandler*>(GM()->playOverlayHandler)) overlay->ResetItems();
    callback(true);
  });
}

void PlaySceneHandler::ShowReadyPopup(Data::Level* level) {
  Debugger::Assert(level != nullptr, "PlaySceneHandler.ShowReadyPopup : level is null");
  if (!level) return;
  // currentLevel still names the finished level while this popup is open; only PLAY switches it,
  // through ResetGame.
  Scene::QueuePopup("PlayReadyPopup", level, [this, level](const rt::Any& result) {
    if (PlayPopups::Result(result, "PlayReadyPopup", READY_RESULT::CLOSE) == READY_RESULT::PLAY)
      ResetGame(level);
    else
      ChangeScene("WorldScene", std::string("NONE"));
  });
}

void PlaySceneHandler::ChangeScene(const std::string& scene, const rt::Any& param) { Scene::ChangeTo(scene, param); }

// ---- Another attempt on this screen ----

void PlaySceneHandler::ResetGame(Data::Level* level) {
  PlayMusic();
  Debugger::Assert(level != nullptr, "PlaySceneHandler.ResetGame : Level is null.");
  if (!level) return;
  currentLevel = level;
  StartCoroutine(CoResetGame());
}

void PlaySceneHandler::OfferAfterLoss(std::int64_t score) {
  GameManager* gm = GM();
  if (!gm || !currentLevel) return;
  // Counts 0, 1 and 2 still get an offer, and 3 goes to the fail popup. A board with no match left
  // goes there whatever the count.
  if (gm->GameoverReason != GAMEOVER_REASON::NO_MORE_TO_MATCH && gm->ContinueCount < kMaxContinues) {
    ShowContinuePopup(score);
  } else {
    gm->ContinueCount = 0;
    ShowFailPopup(score);
  }
}

rt::Routine PlaySceneHandler::CoOfferAfterFlights(std::int64_t score) {
  while (GM() && GM()->IsAnimateGain()) co_yield nullptr;
  // Frames may have passed while waiting, so OfferAfterLoss checks the controller and the level
  // again.
  OfferAfterLoss(score);
}

// The board is rebuilt between the two halves of the fade. A refused level skips the ribbon, but
// the fade in still runs so that the screen does not stay covered.
rt::Routine PlaySceneHandler::CoResetGame() {
  FadeTransition fade;
  co_yield fade.CoTransitionOut(0.5f);
  ReadyGame(currentLevel);
  if (currentLevel) ReadyRibbonPopup();
  co_yield fade.CoTransitionIn(0.5f);
}

void PlaySceneHandler::ReadyRibbonPopup() {
  // Start items are allocated only on this path; the first attempt after entering goes to
  // ShowRibbon directly.
  GM()->AllocateStartItems(nullptr);
  ShowRibbon();
}

void PlaySceneHandler::ShowRibbon() {
  // The level starts when the ribbon closes; a ribbon that cannot be shown must not leave it unstarted.
  if (!Scene::ShowPopup("RibbonPopup", RibbonInfo{RIBBON_TYPE::MISSION, currentLevel}, [this](const rt::Any&) { StartGame(); })) {
    rt::Log::Warning("PlaySceneHandler : the mission ribbon could not be shown; the level starts at once.");
    StartGame();
  }
}

// ---- Operations nothing in the game calls ----

void PlaySceneHandler::RetryGame() { ResetGame(currentLevel); }

void PlaySceneHandler::ReadyAndStartGame(Data::Level* level) {
  Debugger::Assert(level != nullptr, "PlaySceneHandler.ReadyAndStartGame : Level is null.");
  StartGame();
}

void PlaySceneHandler::OnEnableFrogJump(bool enable) {
  Scene::SendMessage<PlayOverlayHandler>("ShowBoardMask", rt::Any(enable));
}

std::string PlaySceneHandler::GetModeName() const {
  const Data::Level* l = GM() ? GM()->CurrentLevel() : nullptr;
  if (!l) return "MOVE";
  // The first matching flag wins, so a level with both isGetTypesGame and isTreasureGame set
  // reports JEWEL.
  if (l->isClearChocolateGame) return "SNOWMAN";
  if (l->isGetTypesGame) return "JEWEL";
  if (l->isTreasureGame) return "INGREDIENT";
  if (l->isSpecialJewelGame) return "SPECIAL_JEWEL";
  if (l->isPenguinGame) return "PENGUIN";
  if (l->isYetiGame) return "YETI";
  return "MOVE";
}

std::string PlaySceneHandler::GetParameterStringForWorldScene() const {
  if (!currentLevel) return "NONE";
  const Data::Root* root = Root::Data();
  const Data::Theme* nextTheme = currentLevel->theme ? currentLevel->theme->Next() : nullptr;
  const bool hasNext = currentLevel->Next() || nextTheme;
  const bool below = root && currentLevel->GlobalIndex() < root->maxLevel;
  // True as well when there is no next theme. A first clear of level 30 with a maximum of 40, a
  // next level and an unopened next theme gives MOVE; once that theme is opened it gives NONE.
  const bool closed = !nextTheme || !const_cast<Data::Theme*>(nextTheme)->record().IsOpened;
  return hasNext && below && closed && isFirstClear ? "MOVE" : "NONE";
}

void PlaySceneHandler::CallEditScene() {
  // The running stage event is ended as not won before the screen is left.
  SendStageEnd(false, -1);
  Scene::ChangeTo("LevelEditorScene", currentLevel);
}
