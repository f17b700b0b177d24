/*
 * Gives each result the text that callers compare, so these strings must stay equal to what
 * IsSuccess and the facade's "Uninitialized" test expect.
 */
#include "app/store/StoreResult.h"

namespace Pallomir::Store {

const char* ToString(RESULT result) {
  switch (result) {
    case RESULT::success: return "success";
    case RESULT::InvalidId: return "InvalidId";
    case RESULT::InvalidPriceId: return "InvalidPriceId";
    case RESULT::NullCallback: return "NullCallback";
    case RESULT::Uninitialized: return "Uninitialized";
    case RESULT::NullProduct: return "NullProduct";
    case RESULT::UnavailableProduct: return "UnavailableProduct";
    case RESULT::NullPurchaseEventArgs: return "NullPurchaseEventArgs";
    case RESULT::FailRestoreTransactions: return "FailRestoreTransactions";
    case RESULT::NetworkNotReachable: return "NetworkNotReachable";
    case RESULT::AlreadyOnProccess: return "AlreadyOnProccess";
  }
  // Reached just for a number outside the enum; the empty text does not count as success.
  return "";
}

}  // namespace Pallomir::Store
