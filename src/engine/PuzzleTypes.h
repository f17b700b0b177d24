#pragma once
// Small shared vocabulary of the puzzle layer: the level and game-item enumerations, the goal enums
// the relay carries (the level data owns their values), the cell's portal role and the callback type.
#include <functional>

#include "leveldata/Kinds.h"

// The state of a level.
enum class QKV_GAMESTATE : int { PENDING = 0, PLAY = 1, PAUSE = 2, SHUFFLE = 3, FINAL = 4, BONUS = 5, OVER = 6 };

// Why a level ended.
enum class GAMEOVER_REASON : int {
  NONE = 0,
  RESTART = 1,
  QUIT = 2,
  TIMER = 3,
  MOVE = 4,
  PENGUIN = 5,
  TIMEBOMB = 6,
  NO_MORE_TO_MATCH = 7,
};

// Why a level was lost as the controller records it (nothing writes it: it stays NONE).
enum class FAIL_REASON : int { NONE = 0, SCORE = 1, SHADED = 2, SNOWMAN = 3, JEWEL = 4, ICECREAM = 5, SPECIAL_JEWEL = 6, PENGUIN = 7, YETI = 8 };

// How hard a level's colours make it: six colours HARD, five NORMAL, fewer EASY.
enum class QKV_DIFFICULT : int { EASY = 0, NORMAL = 1, HARD = 2 };

// The in-level boosters.
enum class GAME_ITEM : int { NONE = 0, BOMB = 1, HAMMER = 2, MAGICWAND = 3, HONEYBRUSH = 4 };

// The pre-level boosters, also the index of GameManager::startItems.
enum class START_ITEM : int { SCORE = 0, BOMB = 1, MOVE = 2, CONTINUE_MOVE = 3 };

// The goal enumerations are the level data's: their values index its arrays.
using BLOCKER_TYPE = Data::BlockerType;
using SJ_COMBINE_TYPE = Data::SjCombineType;
using TREASURE_TYPE = Data::TreasureType;

// The goal kinds of a level; a goal icon is named by one and an index within it.
enum class GAME_MODE : int {
  TIMER = 0,
  MOVE = 1,
  ICE = 2,
  SNOWMAN = 3,
  JEWEL = 4,
  INGREDIENT = 5,
  SPECIAL_JEWEL = 6,
  PENGUIN = 7,
  YETI = 8,
  FAIRY = 9,
  BOSS = 10,
  SNOW = 11,
  DOUGHNUT = 12,
  CUPCAKE = 13,
  BLOCKER = 14,
  CAGE = 15,
  PACKAGE = 16,
  GETTIMEBOMB = 17,
  PUZZLE = 18,
  BONUS = 19,
  CANDYJAR = 20,
  COUNT = 21,
};

// A cell's portal role: IN is the entrance (pieces leave there), OUT the exit (pieces arrive there).
enum class PORTAL_TYPE : int { NONE = 0, IN = 1, OUT = 2 };

// Completion callbacks of cells, records and kinds. A lambda that captures at most two pointers is
// stored without a heap allocation, which the hit path relies on.
using Action = std::function<void()>;
using ActionBool = std::function<void(bool)>;

class Board;
class GamePiece;
class BoardPanel;
class PieceDefinition;
class PanelDefinition;
class GameManager;
class LineBreaker;
