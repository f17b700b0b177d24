#pragma once
// The parameter records and result values of the popups that frame a level, shared by the screens that
// open them (play screen, world map, play overlay) and the popups themselves. A parameter travels as
// the rt::Any of Scene::ShowPopup / QueuePopup, a result as the rt::Any of Scene::ClosePopup; each is
// the record or the enumeration value itself, never a pointer to it.
//
// Popups whose parameter is not a record: "ContinuePopup" and "PlayReadyPopup" take the Data::Level*
// itself, "BuyPopup" a BUY_ITEM_TYPE, "QuitPopup" none.
#include <cstdint>
#include <string_view>

namespace Data {
class Level;
}

enum class RIBBON_TYPE : int { MISSION = 0, COMPLETE = 1 };
enum class CLEAR_RESULT : int { CLOSE = 0, NEXT = 1, REPLAY = 2, QUEST = 3 };
enum class CONTINUE_RESULT : int { CLOSE = 0, REWARD_CONTINUE = 1, COIN_CONTINUE = 2 };
enum class FAIL_RESULT : int { CLOSE = 0, REPLAY = 1 };
enum class QUIT_RESULT : int { RESUME = 0, QUIT = 1 };
enum class READY_RESULT : int { CLOSE = 0, PLAY = 1 };
enum class BUY_ITEM_TYPE : int { BOMB = 0, MOVE = 1, SCORE = 2, HAMMER = 3, MAGICWAND = 4, HONEYBRUSH = 5 };
enum class BUY_RESULT : int { CANCLE = 0, BUY = 1 };

// "RibbonPopup" (MISSION, with the level) and "RibbonBonusPopup" (COMPLETE, without one).
struct RibbonInfo {
  RIBBON_TYPE type = RIBBON_TYPE::MISSION;
  Data::Level* level = nullptr;
};

// "ClearPopup": the level just won, its stars before and now, the final score and the coins earned.
// The score is 64-bit, as the controller counts it.
struct ClearInfo {
  Data::Level* level = nullptr;
  int prevGrade = 0;
  int currGrade = 0;
  std::int64_t score = 0;
  int coin = 0;
};

// "FailPopup": the level that was lost and the attempt's score (kept, not shown).
struct FailInfo {
  Data::Level* level = nullptr;
  std::int64_t score = 0;
};

// The wallet item id of a buy-popup item: the enumerator's name in lower case ("bomb" ... "honeybrush");
// "" for a value outside the enumeration.
std::string_view WalletItemId(BUY_ITEM_TYPE type);
