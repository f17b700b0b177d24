// Seeded mutations of the stored wallet record: thousands of damaged records, none may crash a load or a
// save, every record not taken whole is refused in the log and kept aside byte for byte.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "FrameworkFixture.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "runtime/Application.h"
#include "runtime/data/Encoding.h"
#include "CatalogueFixture.h"
#include "support/Mutate.h"

namespace {

using Pallomir::Wallet;

class WalletMutationTest : public FrameworkTest {
 protected:
  void TearDown() override {
    Wallet::Reset();
    FrameworkTest::TearDown();
  }
  static void MakeCatalogue() {
    nibtest::MakeCatalogue({{"coin", 1}, {"bomb", 1}, {"move", 1}, {"adfree", 1, false}, {"theme_0", 1, false}});
  }
};

// Whether the wallet takes the record whole: an array of (listed id, finite number) pairs.
bool TakenWhole(const std::string& text) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_array()) return false;
  for (size_t i = 0; i + 1 < j.size(); i += 2) {
    if (!j[i].is_string() || !j[i + 1].is_number()) return false;
    if (!std::isfinite(j[i + 1].get<double>())) return false;
    const std::string id = j[i].get<std::string>();
    if (id != "coin" && id != "bomb" && id != "move" && id != "adfree" && id != "theme_0") return false;
  }
  return true;
}

// The kept-aside list holds the record as its text or as its bytes.
bool KeptAside(const std::string& text) {
  auto kept = nlohmann::json::parse(rt::Prefs::GetString("wallet_inventory.unread"), nullptr, false);
  if (!kept.is_array()) return false;
  for (const auto& k : kept) {
    if (k.is_string() && k.get<std::string>() == text) return true;
    if (k.is_object() && k.contains("base64") && *rt::data::Base64Decode(k["base64"].get<std::string>()) == text)
      return true;
  }
  return false;
}

TEST_F(WalletMutationTest, DamagedRecordsNeverStopASaveAndAreKeptAside) {
  const std::string stored[] = {R"(["coin", 350, "bomb", 2, "move", 0, "adfree", 1])",
                                R"(["coin", 2147483647, "theme_0", 1, "bomb", -1])"};
  nib::test::HarshMutator mutator(5u);
  int refused = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string text = mutator.Mutate(stored[i % 2]);
    Wallet::Reset();
    rt::ResetAll();
    rt::Prefs::DeleteAll();
    rt::Prefs::SetString("wallet_inventory", text);
    rt::LogCapture log;
    MakeCatalogue();
    const bool whole = TakenWhole(text);
    if (!whole) {
      ++refused;
      ASSERT_GE(log.Count(rt::LogType::Warning), 1) << "a silent refusal: " << text;
    }
    Wallet::Gain("coin", 5, "clear", 0);
    Wallet::Use("bomb", 1, "", 0);
    ASSERT_TRUE(Wallet::Save()) << text;
    rt::Application::Pause(true);  // the catalogue saves again
    rt::Application::Pause(false);
    if (!whole && !text.empty()) {
      ASSERT_TRUE(KeptAside(text)) << "lost: " << text;
    }
    // What was saved reads back whole.
    ASSERT_TRUE(TakenWhole(rt::Prefs::GetString("wallet_inventory"))) << rt::Prefs::GetString("wallet_inventory");
  }
  EXPECT_GT(refused, 500);
}

}  // namespace
