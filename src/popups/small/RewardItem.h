#pragma once
// The parameter of "RewardPopup": one reward with its kind, count and the popup's two texts.
#include <string>

enum class REWARD_ITEM_TYPE {
  LINER = 0,
  BOMB = 1,
  RAINBOW = 2,
  TIME = 3,
  MOVE = 4,
  HAMMER = 5,
  CROSS = 6,
  SWAP = 7,
  MAGICSTICK = 8,
  COIN = 9,
};

struct RewardItem {
  REWARD_ITEM_TYPE Type = REWARD_ITEM_TYPE::COIN;
  int Count = 0;
  std::string Title;
  std::string Description;
};
