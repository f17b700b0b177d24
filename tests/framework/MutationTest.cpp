// Seeded mutation tests of the framework's decoders of outside input: the string tables (CSV), the
// control-center replies (cipher text and JSON) and the JSON settings assets. Thousands of damaged
// inputs each: nothing crashes, and every refusal is logged.
#include <filesystem>
#include <string>

#include "PlatformFixture.h"
#include "framework/platform/ControlCenter.h"
#include "framework/platform/Encryptor.h"
#include "framework/platform/Locale.h"
#include "framework/platform/PlatformContext.h"
#include "framework/platform/Share.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSound.h"
#include "framework/theme/QVTheme.h"
#include "runtime/Resources.h"
#include "runtime/data/Json.h"
#include "support/Files.h"
#include "support/Mutate.h"
#include "support/TempDir.h"

using namespace Pallomir;
namespace fs = std::filesystem;

namespace {

constexpr int kMutations = 2000;

std::string Shipped(const std::string& file) {
  std::string text = nib::test::ReadFile(fs::path(NIB_SOURCE_DIR) / "assets" / "resources" / file);
  EXPECT_FALSE(text.empty()) << file;
  return text;
}

class MutationTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    rt::Resources::SetRoot(dir.Path());
  }
  nib::test::TempDir dir{"nib_mutation"};
};

TEST_F(MutationTest, StringTables) {
  nib::test::Mutator mutate(13);
  const std::string shipped = Shipped("StringTable.csv");
  int refused = 0;
  for (int i = 0; i < kMutations; ++i) {
    std::string text = mutate.Mutate(shipped);
    dir.Write("StringTable.csv", text);
    ASSERT_TRUE(rt::ResetOne(rt::Layer::Framework, "Locale"));
    rt::LogCapture log;
    bool read = Locale::LoadStringTable("StringTable");
    if (!read) {
      ++refused;
      EXPECT_TRUE(log.Contains("stringTable [StringTable]")) << "case " << i;
    }
    EXPECT_EQ(read, Locale::ParseStringTable(text, Locale::name()).ok()) << "case " << i;
    Locale::GetString("common_cancel");
  }
  // Past the bounds: refused and logged, never read.
  std::string rows = "LANG,a\n";
  for (size_t r = 0; r <= Locale::kMaxTableRows; ++r) rows += "EN,x\n";
  for (const std::string& text : {rows, std::string(Locale::kMaxTableBytes + 1, 'a')}) {
    dir.Write("StringTable.csv", text);
    rt::LogCapture log;
    EXPECT_FALSE(Locale::LoadStringTable("StringTable"));
    EXPECT_EQ(log.Count(rt::LogType::Error, "stringTable [StringTable] is not readable"), 1);
  }
}

TEST_F(MutationTest, ControlCenterReplies) {
  constexpr const char* kKey = "0123456789abcdef";
  Diagnostics::Debugger::SetEnableLocalLog(true);  // the parser's refusals go to the engine log too
  const std::string reply =
      R"({"protocolVer":"2.1","userLv":1024,"message":[{"idx":"7","title":"Hi","desc":"A%20gift","item":"coin",)"
      R"("amount":"5","needAck":"0","url":""},{"idx":"8","title":"","desc":"Text","item":"","amount":"","needAck":"1","url":"x"}]})";
  const std::string cipher = Encryptor::Encrypt(reply, kKey, kKey);
  nib::test::Mutator mutate(14);
  for (int i = 0; i < kMutations; ++i) {
    // The cipher text as it arrives: decoded whole, or refused with a reason.
    auto plain = Encryptor::Decrypt(mutate.Mutate(cipher), kKey, kKey);
    if (!plain) {
      EXPECT_FALSE(plain.error().empty()) << "case " << i;
    }
    // The deciphered JSON: read, or refused with a logged line.
    std::string text = mutate.Mutate(reply);
    if (text.empty()) continue;  // asserted on, not parsed
    rt::LogCapture log;
    auto data = ControlCenter::ParseControlCenterInfo(text);
    if (!data) {
      EXPECT_FALSE(data.error().empty());
      EXPECT_TRUE(log.Contains("ControlCenter.ParseControlCenterInfo")) << "case " << i;
    } else {
      for (const auto& m : data->message) EXPECT_FALSE(m.item.empty() && m.desc.empty()) << "case " << i;
    }
  }
}

// One settings asset: each damaged text is read, or refused with the asset's name in the log.
template <class T>
void MutateSettings(nib::test::TempDir& dir, const std::string& name, std::uint32_t seed) {
  const std::string shipped = Shipped(name + ".json");
  nib::test::Mutator mutate(seed);
  for (int i = 0; i < kMutations / 4; ++i) {
    std::string text = mutate.Mutate(shipped);
    dir.Write(name + ".json", text);
    rt::LogCapture log;
    rt::Resources::LoadSettings<T>(name);
    bool readable = rt::data::ReadJson<T>(text, [](const nlohmann::json& j) { return T::FromJson(j); }).ok();
    EXPECT_EQ(log.Count(rt::LogType::Error, "Resources.LoadSettings : '" + name + "' is not readable"), readable ? 0 : 1)
        << name << " case " << i;
  }
}

TEST_F(MutationTest, JsonSettingsAssets) {
  MutateSettings<ControlCenter::ControlCenterSettings>(dir, "ControlCenterSettings", 21);
  MutateSettings<ShareSettings>(dir, "ShareSettings", 22);
  MutateSettings<PlatformContext::Settings>(dir, "PlatformContext", 23);
  MutateSettings<QVPool>(dir, "QVPoolSetting", 24);
  MutateSettings<QVSound>(dir, "QVSoundSettings", 25);
  MutateSettings<QVTheme>(dir, "QVThemeSettings", 26);
}

}  // namespace
