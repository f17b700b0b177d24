#pragma once
// A small reward row (a like, a share, a video) that no screen shows: whether it would be offered.
#include <string>

#include "runtime/Behaviour.h"

enum class BANK_ITEM_TYPE { LIKE = 0, SHARE = 1, VIDEO = 2 };

class BankItem : public rt::Behaviour {
  RT_COMPONENT(BankItem, rt::Behaviour, "BankItem")

 public:
  BankItem() = default;

  BANK_ITEM_TYPE bankItemType = BANK_ITEM_TYPE::LIKE;
  std::string itemKey;
  int rewardCount = 0;

  bool IsActive() const;
  const std::string& ItemKey() const { return itemKey; }
  int RewardCount() const { return rewardCount; }
  rt::Transform* TF() { return transform(); }
  // Shows the row exactly when it is offered.
  void UpdateItem();
};
