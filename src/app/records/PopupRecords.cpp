/*
 * Maps buy-popup items to wallet ids; the returned views point at string literals and so stay
 * valid throughout the run.
 */
#include "app/records/PopupRecords.h"

std::string_view WalletItemId(BUY_ITEM_TYPE type) {
  switch (type) {
    case BUY_ITEM_TYPE::BOMB: return "bomb";
    case BUY_ITEM_TYPE::MOVE: return "move";
    case BUY_ITEM_TYPE::SCORE: return "score";
    case BUY_ITEM_TYPE::HAMMER: return "hammer";
    case BUY_ITEM_TYPE::MAGICWAND: return "magicwand";
    case BUY_ITEM_TYPE::HONEYBRUSH: return "honeybrush";
  }
  return "";
}
