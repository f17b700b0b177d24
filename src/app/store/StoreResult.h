#pragma once
// What a purchase, a restore or the store's preparation ended with. Callers get the value's name as
// text ("success", "InvalidPriceId", ...), or the platform's own failure-reason name for failures the
// platform reports ("UserCancelled", "PaymentDeclined", ...); they test for "success".
#include <string_view>

namespace Pallomir::Store {

enum class RESULT {
  success = 0,
  InvalidId = 1,
  InvalidPriceId = 2,
  NullCallback = 3,
  Uninitialized = 4,
  NullProduct = 5,
  UnavailableProduct = 6,
  NullPurchaseEventArgs = 7,
  FailRestoreTransactions = 8,
  NetworkNotReachable = 9,
  // A preparation, or a purchase, asked for while one is under way.
  AlreadyOnProccess = 10,
};

// The value's name, spelled as callers compare it.
const char* ToString(RESULT result);
inline bool IsSuccess(std::string_view result) { return result == "success"; }

}  // namespace Pallomir::Store
