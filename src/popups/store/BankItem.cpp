/*
 * Decides whether a reward row is offered and switches its object on or off to match: a like needs
 * loaded game data not yet liked, a share asks Director, a video is not offered.
 */
#include "popups/store/BankItem.h"

#include "app/root/Director.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "runtime/GameObject.h"

bool BankItem::IsActive() const {
  switch (bankItemType) {
    case BANK_ITEM_TYPE::LIKE: {
      Data::Root* root = ::Root::Data();
      return root && root->gameData && !root->gameData->record().Liked();
    }
    case BANK_ITEM_TYPE::SHARE: return Director::EnableRewardOfShare();
    case BANK_ITEM_TYPE::VIDEO: return false;
  }
  return false;
}

void BankItem::UpdateItem() { gameObject()->SetActive(IsActive()); }
