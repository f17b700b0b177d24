// What the play screen writes when an attempt ends: the progress records of the level, its theme and the
// player (saved before the clear popup opens, and the preference store with them, so a kill while the
// popup shows loses nothing), the booster unlocks, the win and fail streaks, and every analytics event
// of the level.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/hud/Mission.h"
#include "app/hud/MissionManager.h"
#include "app/play/PlaySceneHandler.h"
#include "app/play/PlayServices.h"
#include "engine/GameManager.h"
#include "engine/QKVRelay.h"
#include "framework/platform/Profile.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"

namespace {

// The continue popup's prices by the continue taken (its REQUIRE_COIN); a count past the table reads
// its last price.
constexpr int kContinuePrice[] = {120, 160, 190};

const char* DifficultName(QKV_DIFFICULT d) {
  switch (d) {
    case QKV_DIFFICULT::EASY: return "EASY";
    case QKV_DIFFICULT::NORMAL: return "NORMAL";
    case QKV_DIFFICULT::HARD: return "HARD";
  }
  // Reached only by a value outside the named ones, for instance one cast from a number.
  return "NORMAL";
}

const char* ReasonName(GAMEOVER_REASON r) {
  switch (r) {
    case GAMEOVER_REASON::NONE: return "NONE";
    case GAMEOVER_REASON::RESTART: return "RESTART";
    case GAMEOVER_REASON::QUIT: return "QUIT";
    case GAMEOVER_REASON::TIMER: return "TIMER";
    case GAMEOVER_REASON::MOVE: return "MOVE";
    case GAMEOVER_REASON::PENGUIN: return "PENGUIN";
    case GAMEOVER_REASON::TIMEBOMB: return "TIMEBOMB";
    case GAMEOVER_REASON::NO_MORE_TO_MATCH: return "NO_MORE_TO_MATCH";
  }
  return "NONE";
}

// The goal kind name of the analytics texts (PENGUIN and YETI read as MOVE here).
std::string GoalKindName(const Data::Level* l) {
  // The first flag that is set wins: a level with both the snowman and the jewel goal reads
  // SNOWMAN. No level at all reads MOVE.
  if (!l) return "MOVE";
  if (l->isClearChocolateGame) return "SNOWMAN";
  if (l->isGetTypesGame) return "JEWEL";
  if (l->isTreasureGame) return "INGREDIENT";
  if (l->isSpecialJewelGame) return "SPECIAL_JEWEL";
  return "MOVE";
}

// "{0:F2}" in a fixed, culture-free form; a value that is not a number reads 0.00.
std::string Fixed2(double v) {
  // Infinities are caught here as well as NaN, so the text is always a plain number. snprintf cuts
  // a text too long for the buffer instead of writing past it.
  if (!std::isfinite(v)) v = 0.0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string NoBlanks(std::string s) {
  std::erase(s, ' ');
  return s;
}

// The two halves of the stage label; false (the error logged) when it has no ':'.
bool SplitLabel(const std::string& label, std::string& first, std::string& second) {
  // The split is at the first colon, and later ones stay in the second half: "a:b:c" gives "a" and
  // "b:c".
  const size_t colon = label.find(':');
  if (colon == std::string::npos) {
    rt::Log::Error("PlaySceneHandler : the stage label \"" + label + "\" has no ':'; no progression event is sent.");
    return false;
  }
  first = label.substr(0, colon);
  second = label.substr(colon + 1);
  return true;
}

void Progression(IPlayServices::Progression status) {
  std::string first, second;
  if (SplitLabel(GameManager::LastStageNameForGA(), first, second)) PlayServices::Get().ProgressionEvent(status, first, second);
}

}  // namespace

// ---- Texts ----

std::string PlaySceneHandler::GetStageName(bool hasAuthor) const {
  // Builds "000_NORMAL/<episode number>_<episode name>/<level in episode>", with "@author" on
  // request. Level index 27 in the theme with index 3 has e = 1, so the episode number is 1 + 6 +
  // 1 = 008 and the level is 27 % 20 + 1 = 8.
  if (!currentLevel) return {};
  const Data::Root* root = Root::Data();
  // The theme being played wins over the level's own, which is used only when the root or its
  // current theme is null.
  const Data::Theme* theme = root && root->currentTheme ? root->currentTheme : currentLevel->theme;
  const int index = currentLevel->Index();
  // Episodes hold 20 levels and a theme counts as two of them, so the clamp keeps an index of 40
  // or more in the second.
  const int e = std::clamp(index / 20, 0, 1);
  const int themeIndex = theme ? theme->Index() : 0;
  std::string episode;
  // A theme with fewer episodes leaves the name empty, and the text then reads like "008_/8".
  if (theme && e < static_cast<int>(theme->episodes.size())) episode = theme->episodes[static_cast<size_t>(e)]->name;
  char head[32];
  std::snprintf(head, sizeof head, "%03d", e + 2 * themeIndex + 1);
  std::string name = "000_NORMAL/" + std::string(head) + "_" + episode + "/" + std::to_string(index % 20 + 1);
  return hasAuthor ? name + "@" + currentLevel->author : name;
}

std::string PlaySceneHandler::StageTag() const {
  return "Stage_" + std::to_string(currentLevel ? currentLevel->GlobalIndex() : 0);
}

// Joins index, seed, goal kind and difficulty, as in "Stage_12_777_JEWEL_HARD". The goal kind
// comes from the game manager's level when there is a manager, while the index is always taken
// from currentLevel.
std::string PlaySceneHandler::StageKey() const {
  const GameManager* gm = GM();
  return "Stage_" + std::to_string(currentLevel ? currentLevel->GlobalIndex() : 0) + "_" + std::to_string(currentSeed) + "_" +
         GoalKindName(gm ? gm->CurrentLevel() : currentLevel) + "_" + DifficultName(gm ? gm->Difficult() : QKV_DIFFICULT::NORMAL);
}

// ---- Records ----

int PlaySceneHandler::RecordWin(int grade, std::int64_t score) {
  Data::LevelRecord& record = currentLevel->record();
  // Must be read before Cleared is set on the next line, or no win would ever count as the first.
  // SendClearLog uses it later.
  isFirstClear = !record.Cleared;
  record.Cleared = true;
  Data::Root* root = Root::Data();
  // Only a theme's last level has no next one; winning it opens the following theme, which is
  // saved here because the saves below cover just this level and the player.
  if (!currentLevel->Next() && root && root->currentTheme)
    if (Data::Theme* next = root->currentTheme->Next()) {
      next->record().IsOpened = true;
      next->SaveContext();
    }
  const int prevGrade = record.Grade;
  // The relay fires only when the grade rises, so replaying a level for the same or a lower grade
  // tells its listeners nothing.
  if (record.Grade < grade) {
    record.Grade = grade;
    QKVRelay::FireOnClearedLevel(currentLevel);
  }
  if (record.Score < score) record.Score = score;
  if (root && root->gameData) {
    Data::GameDataRecord& player = root->gameData->record();
    // The larger value is kept, so the stored total never falls when the tree counts fewer.
    player.TotalClearedLevelCount = std::max(player.TotalClearedLevelCount, root->TotalClearedLevelCount());
  }
  IPlayServices& services = PlayServices::Get();
  services.LogEvent("RemainMove", {std::to_string(remainMove), StageTag()});
  // Has to come before the player's SaveContext below, or the new unlocks would miss that save.
  CheckCanUnlockBoosters();
  services.LogEvent("Score", {std::to_string(score), StageTag()});
  currentLevel->SaveContext();
  // What the win earned is stored before the clear popup opens.
  if (root && root->gameData) root->gameData->SaveContext();
  rt::Prefs::Save();
  return prevGrade;
}

// Unlocks by the global index of the level just won. The flags are only ever set, so winning an
// early level again takes nothing away. Index 8 gives the hammer and the magic wand, but the honey
// brush waits for 15.
void PlaySceneHandler::CheckCanUnlockBoosters() {
  Data::Root* root = Root::Data();
  if (!root || !root->gameData || !currentLevel) return;
  Data::GameDataRecord& r = root->gameData->record();
  const int g = currentLevel->GlobalIndex();
  if (g >= 0) {
    r.BombUnlocked = true;
    r.MoveUnlocked = true;
    r.ScoreUnlocked = true;
  }
  if (g >= 7) r.HammerUnlocked = true;
  if (g >= 8) r.MagicWandUnlocked = true;
  if (g >= 15) r.HoneyBrushUnlocked = true;
}

// The fail streak belongs to the level and the win streak to the player. Call this after
// SendClearLog(true), which reports the fail streak that is set to 0 here.
void PlaySceneHandler::IncreaseWinCount() {
  if (currentLevel) currentLevel->StraightFailCount(0);
  if (Data::Root* root = Root::Data()) root->StraightWinCount(root->StraightWinCount() + 1);
}

void PlaySceneHandler::IncreaseFailCount() {
  if (Data::Root* root = Root::Data()) root->StraightWinCount(0);
  if (currentLevel) currentLevel->StraightFailCount(currentLevel->StraightFailCount() + 1);
  // The preferences are written at once, unlike in IncreaseWinCount, which leaves that to its
  // caller.
  rt::Prefs::Save();
}

// ---- Stage events ----

void PlaySceneHandler::SendStageStart() {
  // The stage event gets the built name with author and without blanks; the design and progression
  // events use the game manager's label instead. In "clearinfo" -1 marks a start, 1 a win and 0 a
  // fail.
  IPlayServices& services = PlayServices::Get();
  services.StartStageEvent(NoBlanks(GetStageName(true)));
  services.DesignEvent("clearinfo:-1:" + GameManager::LastStageNameForGA());
  Progression(IPlayServices::Progression::Start);
}

// The grade counts for a win only: a fail sends -1 whatever was passed and leaves the grade out of
// the design event.
void PlaySceneHandler::SendStageEnd(bool isWin, int grade) {
  IPlayServices& services = PlayServices::Get();
  const std::string label = GameManager::LastStageNameForGA();
  if (isWin) {
    services.EndStageEvent(true, grade, 0);
    services.DesignEvent("clearinfo:1:" + label + ":" + std::to_string(grade));
    Progression(IPlayServices::Progression::Complete);
  } else {
    services.EndStageEvent(false, -1, 0);
    services.DesignEvent("clearinfo:0:" + label);
    Progression(IPlayServices::Progression::Fail);
  }
}

// Leaving a level is reported as a fail, with the same three events.
void PlaySceneHandler::SendQuitLog() { SendStageEnd(false, -1); }

// ---- Level quality and the clear or fail state ----

std::pair<std::string, std::string> PlaySceneHandler::LevelQuality(bool isWin, int allowedMoves, int remainMove,
                                                                   int extraMoves, int levelAllowedMoves,
                                                                   long long goalTotal, long long goalDone) {
  // A win scores the share of moves left, a fail the missing share of the goals as a negative.
  // With 30 moves allowed and 12 left, 18 are used, which is 60 percent, so the quality is 40.00.
  // With 30 of 40 goal items done it is -25.00.
  double quality = 0.0;
  std::string detail;
  if (isWin) {
    const int used = allowedMoves - remainMove;
    // A timed level allows no moves: there is nothing to measure, and no division by 0.
    const double pct = allowedMoves > 0 ? std::min(static_cast<double>(used) / allowedMoves * 100.0, 100.0) : 100.0;
    quality = 100.0 - pct;
    detail = std::to_string(levelAllowedMoves) + "|" + std::to_string(used) + "|" + std::to_string(extraMoves);
  } else {
    // No goal counts: nothing was achieved towards them.
    const double done = goalTotal > 0 ? static_cast<double>(goalDone) / static_cast<double>(goalTotal) * 100.0 : 0.0;
    quality = -(100.0 - done);
    detail = std::to_string(goalTotal) + "|" + std::to_string(goalDone) + "|" + std::to_string(extraMoves);
  }
  return {Fixed2(quality), detail};
}

void PlaySceneHandler::SendLevelQualityLog(bool isWin) {
  GameManager* gm = GM();
  if (!gm || !currentLevel) return;
  long long total = 0, done = 0;
  // Sums over all goals: one of 20 with a Count() of 5 adds 20 to the total and 15 to the done.
  // Without a mission list both stay 0, and a fail then reads -100.00.
  if (const auto* missions = MissionManager::CurrentMissions())
    for (const Mission* m : *missions) {
      total += m->missionCount();
      done += m->missionCount() - m->Count();
    }
  const auto [quality, detail] =
      LevelQuality(isWin, gm->AllowedMoves(), remainMove, gm->ExtraMoves, currentLevel->allowedMoves, total, done);
  PlayServices::Get().LogEvent("LevelQuality", {GetStageName(false), isWin ? "1" : "0", quality, detail,
                                                std::to_string(currentLevel->GlobalIndex())});
}

// Sends five texts: stage key, score, moves, and two whose meaning depends on the outcome. A win
// fills them with item use and fail streak, then the continues; a fail with the goals' state, then
// the reason.
void PlaySceneHandler::SendClearLog(bool isWin) {
  GameManager* gm = GM();
  if (!gm || !currentLevel) return;
  const Data::Level& l = *currentLevel;
  std::string moves, fourth, fifth;
  if (isWin) {
    moves = std::to_string(l.allowedMoves) + ":" + std::to_string(remainMove);
    // Needs RecordWin to have set isFirstClear and IncreaseWinCount not to have run yet. A
    // repeated clear sends -1, which keeps it apart from a first clear with no fails before it.
    fourth = std::string(didUseItem ? "1" : "0") + "," + std::to_string(isFirstClear ? currentLevel->StraightFailCount() : -1);
    fifth = std::to_string(gm->ContinueCount);
  } else {
    moves = std::to_string(l.allowedMoves) + ":" + std::to_string(l.allowedMoves - gm->Moves());
    // A level of the MOVE kind matches none of the branches and leaves the fourth text empty.
    const std::string kind = GoalKindName(&l);
    if (kind == "SNOWMAN") {
      fourth = std::to_string(l.SnowmanCount()) + ":" + std::to_string(gm->SnowmanCount());
    } else if (kind == "INGREDIENT") {
      // Each pair is the target and what is left of it: 5 ice pops with 2 collected read "5:3".
      fourth = std::to_string(l.icePop) + ":" + std::to_string(l.icePop - gm->IcePopCollectCount) + "," +
               std::to_string(l.icecreamCone) + ":" + std::to_string(l.icecreamCone - gm->IcecreamConeCollectCount);
    } else if (kind == "JEWEL" || kind == "SPECIAL_JEWEL") {
      // One "target:left" entry per colour (or special-piece) target.
      const bool jewel = kind == "JEWEL";
      const std::vector<int>& targets = jewel ? l.numToGet : l.specialJewels;
      for (size_t i = 0; i < targets.size(); ++i) {
        // A count list shorter than the targets reads as 0 from its end on. Targets 10, 0, 8 with
        // the single count 4 give "10:6,0:0,8:8"; a target of 0 keeps its entry, so the position
        // still tells the colour.
        const int got = jewel ? (i < gm->JewelMatchCounts.size() ? gm->JewelMatchCounts[i] : 0)
                              : (i < gm->SpecialMatchCounts.size() ? gm->SpecialMatchCounts[i] : 0);
        if (i > 0) fourth += ",";
        fourth += std::to_string(targets[i]) + ":" + std::to_string(targets[i] - got);
      }
    }
    fifth = ReasonName(gm->GameoverReason);
  }
  PlayServices::Get().LogEvent(isWin ? "ClearState" : "FailState",
                               {StageKey(), std::to_string(gm->Score()), moves, fourth, fifth});
}

// A result of 1 is logged as a video and 2 as a purchase with coins; any other sends 0 for both.
void PlaySceneHandler::ContinueRewardLog(int result) {
  GameManager* gm = GM();
  if (!gm || !currentLevel) return;
  const std::string g = std::to_string(gm->CurrentLevel() ? gm->CurrentLevel()->GlobalIndex() : currentLevel->GlobalIndex());
  // The flag needs a daily reward left and no continue taken so far. A preference not stored yet
  // reads 3, so it counts as a reward left.
  const std::string flag = rt::Prefs::GetInt("Continue.DailyRewardCount", 3) > 0 && gm->ContinueCount == 0 ? "1" : "0";
  const std::string video = result == 1 ? "1" : "0";
  // With one continue taken a purchase logs 160; a count of 5 is clamped to index 2 and logs 190.
  const int priceIndex = std::clamp(gm->ContinueCount, 0, static_cast<int>(std::size(kContinuePrice)) - 1);
  const std::string coins = std::to_string(result == 2 ? kContinuePrice[priceIndex] : 0);
  IPlayServices& services = PlayServices::Get();
  // The first show of an attempt sends two events, this one and the general one below, so the
  // general one covers every show.
  if (gm->ContinueCount == 0) services.LogEvent("ContinueReward", {"ContinueFirstShow", g, flag, video, coins});
  services.LogEvent("ContinueReward", {"ContinueShow", g, flag, video, coins});
}

void PlaySceneHandler::SendLog(const std::string& itemName) {
  PlayServices::Get().LogEvent("Use_Item", {itemName, StageTag()});
}

// ---- Once-per-installation events ----

void PlaySceneHandler::AppsFlyerLogEvent() {
  // Only an exact match counts: a player who comes back on day 4 sends neither day event. The
  // level event below does not depend on the day.
  const int days = Pallomir::Profile::DaysAfterInstall();
  if (days == 3) {
    AppsFlyerTrackRichEvent("af_d3_returned", "1");
    FirebaseLogEvent("fb_d3_returned");
  } else if (days == 2) {
    AppsFlyerTrackRichEvent("af_d2_returned", "1");
    FirebaseLogEvent("fb_d2_returned");
  }
  if (currentLevel && currentLevel->GlobalIndex() == 11) {
    AppsFlyerTrackRichEvent("af_lv11_played", "1");
    FirebaseLogEvent("fb_lv11_played");
  }
}

// Both are once per installation: the services keep the flag (and hold the event while they wait).
void PlaySceneHandler::AppsFlyerTrackRichEvent(const std::string& eventName, const std::string& type) {
  PlayServices::Get().RichEvent(eventName, type);
}

void PlaySceneHandler::FirebaseLogEvent(const std::string& eventName) { PlayServices::Get().FirebaseEvent(eventName); }
