// The stored wallet record: loading it with the catalogue, spending, crediting and saving. Saving must
// never fail for a damaged record, and what it saves must read back whole.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "framework/store/Wallet.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "CatalogueFixture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nibfuzz::Start({R"(["coin", 350, "bomb", 2, "move", 0, "adfree", 1])", R"(["coin", 2147483647, "theme_0", 1])"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  Pallomir::Wallet::Reset();
  rt::ResetAll();
  rt::Prefs::DeleteAll();
  rt::Prefs::SetString("wallet_inventory", std::string(reinterpret_cast<const char*>(data), size));
  rt::LogCapture log;
  nibtest::MakeCatalogue({{"coin", 1}, {"bomb", 1}, {"move", 1}, {"adfree", 1, false}, {"theme_0", 1, false}});
  Pallomir::Wallet::Gain("coin", 5, "clear", 0.125f);
  Pallomir::Wallet::Use("bomb", 1, "", 0);
  nibfuzz::Require(Pallomir::Wallet::Save());
  auto saved = nlohmann::json::parse(rt::Prefs::GetString("wallet_inventory"), nullptr, false);
  nibfuzz::Require(saved.is_array());
  return 0;
}
