// All 92 lesson scripts: each is registered under its name and runs from its first step to its exit on a
// level the test lays out for it (each link's cells one colour as the lesson reaches the link: the refill
// after a link is random), with the player's links on exactly its movable cells and taps on its buttons
// and targets; it closes the overlay. Booster lessons run over the ready popup. Then the tables
// themselves: the ten copies step for step as their originals, and the grants as each script writes them.
#include <algorithm>
#include <set>
#include <sstream>

#include "LessonPlayer.h"
#include "app/records/TutorialGate.h"
#include "framework/store/Wallet.h"
#include "pieces/NormalPiece.h"
#include "runtime/Prefs.h"
#include "runtime/physics/Collider.h"
#include "popups/common/PopupToggle.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/Resources.h"
#include "tutorial/overlay/TutorialOverlayPrefab.h"
#include "framework/platform/Platform.h"
#include "runtime/testing/Fakes.h"
#include "runtime/vendor/ServiceThread.h"
#include "runtime/vendor/Services.h"
#include "tutorial/overlay/TutorialHooks.h"

namespace tuttest {
namespace {

using namespace TutorialScript;

// The 92 script names: set A's 22, the ten copies, sets B and C (tutorial_10_B has none), set D and the
// nine that no set names.
const std::vector<std::string> kScriptNames = {
    "zkb_tutorial_1B", "zkb_tutorial_3B", "zkb_tutorial_5B", "zkb_tutorial_7B", "zkb_tutorial_8B", "zkb_tutorial_16B",
    "zkb_tutorial_18B", "zkb_tutorial_20B", "zkb_tutorial_28B", "zkb_tutorial_31B", "zkb_tutorial_131",
    "zkb_tutorial_161", "zkb_tutorial_151", "zkb_tutorial_281", "zkb_tutorial_321", "zkb_tutorial_351",
    "zkb_tutorial_1101", "zkb_tutorial_item_1", "zkb_tutorial_item_2", "zkb_tutorial_item_3", "zkb_tutorial_bItem_1",
    "zkb_tutorial_bItem_2",
    "tutorial_1B", "tutorial_3B", "tutorial_5B", "tutorial_7B", "tutorial_8B", "tutorial_16B", "tutorial_18B",
    "tutorial_20B", "tutorial_28B", "tutorial_31B",
    "tutorial_1_B", "tutorial_2_B", "tutorial_3_B", "tutorial_5_B", "tutorial_6_B", "tutorial_13_B", "tutorial_20_B",
    "tutorial_21_B", "tutorial_41_B", "tutorial_61_B", "tutorial_item_8_B", "tutorial_item_9_B", "tutorial_item_16_B",
    "tutorial_bItem_1",
    "tutorial_1_C", "tutorial_3_C", "tutorial_4_C", "tutorial_6_C", "tutorial_8_C", "tutorial_13_C", "tutorial_17_C",
    "tutorial_18_C", "tutorial_20_C", "tutorial_28_C", "tutorial_31_C", "tutorial_71_C", "tutorial_131_C",
    "tutorial_161_C", "tutorial_item_1_C", "tutorial_item_2_C", "tutorial_item_3_C",
    "tutorial_1_D", "tutorial_3", "tutorial_5_D", "tutorial_7", "tutorial_8", "tutorial_10", "tutorial_16",
    "tutorial_18", "tutorial_20", "tutorial_26", "tutorial_32", "tutorial_111", "tutorial_131", "tutorial_161",
    "tutorial_241", "tutorial_281", "tutorial_321", "tutorial_351", "tutorial_item_1", "tutorial_item_2",
    "tutorial_1", "tutorial_1101", "tutorial_241_B", "tutorial_281_B", "tutorial_5", "tutorial_7_B", "tutorial_81",
    "tutorial_bItem_1_C", "tutorial_item_3"};

bool IsBooster(const Script& s) {
  for (const Step& step : s.steps)
    if (step.kind == Kind::RaiseCamera) return true;
  return false;
}

class ScriptTableTest : public TutorialTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // Lays a link's cells: one colour, ordinary pieces.
  void LayLink(const Step& step) {
    for (auto [x, y] : LinkCells(step, false))
      if (Board* b = gm->Item(x, y)) b->ResetPiece(gm->GetPieceType<NormalPiece>(), 2, -1);
  }
};

TEST(ScriptRegistryTest, TheNinetyTwoScriptsAreRegisteredUnderTheirNames) {
  rt::ResetAll();
  ScriptRegistry::RegisterAll();
  EXPECT_EQ(kScriptNames.size(), 92u);
  const std::vector<std::string> ids = ScriptRegistry::Ids();
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()), std::set<std::string>(kScriptNames.begin(), kScriptNames.end()));
  EXPECT_EQ(ids.size(), 92u);
  EXPECT_EQ(ScriptRegistry::Find("tutorial_10_B"), nullptr);
  // Every cell of every table lies on the board; every movable index names a cell of its list.
  for (const std::string& id : ids) {
    for (const Step& step : ScriptRegistry::Find(id)->steps) {
      if (step.kind != Kind::Phase || !step.cells) continue;
      EXPECT_EQ(step.pts.size() % 2, 0u) << id;
      for (int v : step.pts) EXPECT_TRUE(v >= 0 && v <= 8) << id;
      if (step.movable) {
        for (int m : *step.movable) EXPECT_LT(2u * static_cast<size_t>(m) + 1, step.pts.size()) << id;
      }
    }
  }
  rt::ResetAll();
}

TEST_P(ScriptTableTest, RunsFromItsFirstStepToItsExit) {
  const Script* script = ScriptRegistry::Find(GetParam());
  ASSERT_NE(script, nullptr);
  // The first link's cells are laid in the level; later ones as the lesson reaches them.
  std::vector<Laid> cells;
  for (const Step& step : script->steps)
    if (step.kind == Kind::Phase && step.cells && step.movable) {
      for (auto [x, y] : LinkCells(step, false)) cells.push_back({x, y, 2});
      break;
    }
  level = LayLevel(cells, 60);
  level->numToGet = {999, 999, 999, 999, 0, 0};
  Start(level.get());
  if (IsBooster(*script)) {
    OpenReadyPopup(1);  // a level without a booster lesson of its own
  }
  TutorialGate::Get().GetAvailable(0);  // set A
  TutorialOverlayHandler::AddNewCondition(script->id, 5000, true, false);
  TutorialGate::Get().Activate(script->id);
  ASSERT_TRUE(TutorialGate::Get().IsShowing());
  LessonPlayer player(*this);
  player.beforeLink = [this](const Step& step) { LayLink(step); };
  EXPECT_EQ(player.Play(*script), "");
  EXPECT_FALSE(TutorialGate::Get().IsShowing());
  EXPECT_FALSE(Overlay()->gameObject()->activeSelf());
  EXPECT_EQ(rt::Prefs::GetInt(script->id, 0), 1);
  EXPECT_TRUE(Overlay()->curtain->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(AllScripts, ScriptTableTest, ::testing::ValuesIn(kScriptNames),
                         [](const auto& info) { return info.param; });

// The ten copies run their set-A originals' steps exactly; three of them show another text.
// Every lesson's message fits its balloon once laid out for it: long lines are wrapped at blanks (the
// words unchanged), and what is still too large is drawn smaller.
TEST(ScriptRegistryTest, EveryMessageFitsItsBalloon) {
  rt::ResetAll();
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  ScriptRegistry::RegisterAll();
  auto* msg = rt::GameObject::Create("msg")->AddComponent<rt::tk::TextMesh>();
  msg->SetFont(rt::tk::RuntimeFont::Get("Bold"));
  int wrapped = 0;
  for (const std::string& id : ScriptRegistry::Ids()) {
    for (const Step& step : ScriptRegistry::Find(id)->steps) {
      if (step.kind != Kind::Phase || step.text.empty()) continue;
      TutorialOverlayPrefab::FitMessage(msg, step.text);
      const rt::Vector2 size = msg->GetMeshDimensionsForString(msg->text());
      EXPECT_LE(size.x, TutorialOverlayPrefab::kBalloonTextWidth + 1e-3f) << id << ": " << step.text;
      EXPECT_LE(size.y, TutorialOverlayPrefab::kBalloonTextHeight + 1e-3f) << id << ": " << step.text;
      // The same words in the same order: only where the lines break changes.
      auto words = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string w; in >> w;) out.push_back(w);
        return out;
      };
      EXPECT_EQ(words(msg->text()), words(step.text));
      wrapped += msg->text() != step.text;
    }
  }
  EXPECT_GT(wrapped, 0) << "some shipped message is wider than its balloon";
  rt::ResetAll();
}

TEST(ScriptCopiesTest, EachCopyIsItsOriginalStepForStepButForThreeTexts) {
  rt::ResetAll();
  ScriptRegistry::RegisterAll();
  struct Override {
    const char* copy;
    size_t step;
    const char* text;
  };
  const Override overrides[] = {{"tutorial_1B", 2, "Keep harvesting cookies\n to reach the goal."},
                                {"tutorial_7B", 0, "Match 7 cookies of the same color\nto get many more special arrows!"},
                                {"tutorial_18B", 0, "Connect cookies and make a circle!"}};
  for (const char* copy : {"tutorial_1B", "tutorial_3B", "tutorial_5B", "tutorial_7B", "tutorial_8B", "tutorial_16B",
                           "tutorial_18B", "tutorial_20B", "tutorial_28B", "tutorial_31B"}) {
    SCOPED_TRACE(copy);
    Script expected = *ScriptRegistry::Find(std::string("zkb_") + copy);
    for (const Override& o : overrides)
      if (std::string_view(o.copy) == copy) {
        EXPECT_NE(expected.steps[o.step].text, o.text);
        expected.steps[o.step].text = o.text;
      }
    EXPECT_EQ(ScriptRegistry::Find(copy)->steps, expected.steps);
  }
  EXPECT_EQ(ScriptRegistry::Find("tutorial_241_B")->steps, ScriptRegistry::Find("tutorial_241")->steps);
  rt::ResetAll();
}

// The grants as each script writes them: reason, economy record and what is refreshed, before the first
// phase; including the odd ones, which are the lessons' own content.
TEST_F(TutorialTest, EachGrantIsMadeAsItsScriptWritesIt) {
  struct Grant {
    const char* id;
    const char* item;
    const char* reason;
    const char* logged;  // "" none
  };
  const Grant grants[] = {
      {"zkb_tutorial_item_1", "hammer", "initial", "IG_HAMMER"},   {"zkb_tutorial_item_2", "magicwand", "initial", "IG_MAGICWAND"},
      {"zkb_tutorial_item_3", "honeybrush", "initial", "IG_HONEYBRUSH"}, {"tutorial_item_8_B", "hammer", "tutorial", "IG_HAMMER"},
      {"tutorial_item_9_B", "magicwand", "tutorial", "IG_MAGICWAND"}, {"tutorial_item_16_B", "honeybrush", "start", "IG_HONEYBRUSH"},
      {"tutorial_item_1_C", "hammer", "tutorial", ""},             {"tutorial_item_2_C", "magicwand", "tutorial", ""},
      {"tutorial_item_3_C", "honeybrush", "tutorial", ""},         {"tutorial_item_1", "hammer", "initial", "IG_HAMMER"},
      {"tutorial_item_2", "magicwand", "initial", "IG_MAGICWAND"}, {"tutorial_item_3", "honeybrush", "initial", "IG_HONEYBRUSH"},
  };
  std::vector<std::string> earned, economy;
  Pallomir::WalletReports::logItemEarn = [&earned](const std::string& id, int change, int, const std::string& where, float) {
    earned.push_back(id + " " + std::to_string(change) + " " + where);
  };
  TutorialHooks::economyLog() = [&economy](std::string_view, std::string_view, std::string_view item, int n) {
    economy.push_back(std::string(item) + " " + std::to_string(n));
  };
  level = LayLevel({});
  // Items unlocked, so their buttons show counts.
  Data::GameDataRecord& record = ::Root::Data()->gameData->record();
  record.HammerUnlocked = record.MagicWandUnlocked = record.HoneyBrushUnlocked = true;
  Start(level.get());
  const int hammers = Pallomir::Wallet::GetItemCount("hammer");
  TutorialGate::Get().GetAvailable(0);
  for (const Grant& g : grants) {
    SCOPED_TRACE(g.id);
    earned.clear();
    economy.clear();
    TutorialOverlayHandler::AddNewCondition(g.id, 5000, true, false);
    TutorialGate::Get().Activate(g.id);
    ASSERT_TRUE(WaitForPhase());
    EXPECT_EQ(earned, std::vector<std::string>{std::string(g.item) + " 3 " + g.reason});
    EXPECT_EQ(economy, *g.logged ? std::vector<std::string>{std::string(g.logged) + " 3"} : std::vector<std::string>{});
    const int button = std::string_view(g.item) == "hammer" ? 0 : std::string_view(g.item) == "magicwand" ? 1 : 2;
    EXPECT_EQ(ItemCountShown(button), std::to_string(Pallomir::Wallet::GetItemCount(g.item))) << "the item button shows the new count";
    // Closed at its first phase, the lesson leaves the items where they are.
    TutorialGate::Get().Close();
  }
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("hammer"), hammers + 12);
  Pallomir::WalletReports::logItemEarn = nullptr;
}

// Without a recorder in its place, a grant's economy record is the economy log's "Economy" event. The
// analytics stand-in is installed before the game starts: the game's services hold on to what they
// find then.
class EconomyEventTest : public TutorialTest {
 protected:
  void BeforeStart() override {
    analytics = std::make_shared<rt::vendor::FakeAnalytics>();
    analytics->autoAnswer = rt::vendor::DependencyStatus::Available;
    rt::vendor::Services::Install(analytics);
  }
  std::shared_ptr<rt::vendor::FakeAnalytics> analytics;
};

TEST_F(EconomyEventTest, AGrantsEconomyRecordIsTheEconomyLogsEvent) {
  Pallomir::Platform::SetCheckAndFixedFirebase(true);
  Pallomir::Platform::SetFinishedCheckFirebase(true);
  level = LayLevel({});
  Start(level.get());
  TutorialGate::Get().Activate(TutorialGate::Get().GetAvailable(33));
  ASSERT_TRUE(WaitForPhase());
  rt::vendor::ServiceThread::Drain();
  std::vector<std::string> economy;
  for (const auto& call : analytics->CallsTo("LogEvent"))
    if (!call.args.empty() && call.args[0] == "Economy") {
      std::string line;
      for (const std::string& a : call.args) line += (line.empty() ? "" : " ") + a;
      economy.push_back(line);
    }
  EXPECT_EQ(economy, std::vector<std::string>{"Economy v1=TUTORIAL v2=IG_HAMMER v3=0 v4=145.44"});
  rt::vendor::ServiceThread::Drain();
}

// "tutorial_bItem_1" grants bombs while pointing at boosterItemA, the score toggle in set A, and its tap
// only clicks the toggle through: the switched-on display is set A's booster lessons' own.
TEST_F(TutorialTest, TheSharedBombLessonPointsAtTheFirstToggleAndOnlyClicksItThrough) {
  // A player who holds no score or bomb booster (a new player starts with some).
  for (const char* id : {"score", "bomb"}) Pallomir::Wallet::Use(id, Pallomir::Wallet::GetItemCount(id), "test", 0.f);
  OpenReadyPopup(1);
  TutorialOverlayHandler::MakeConditionsB();
  TutorialGate::Get().Activate(TutorialGate::Get().GetAvailable(-1));
  ASSERT_TRUE(WaitForPhase());
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("bomb"), 3);
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("score"), 0);
  EXPECT_EQ(Overlay()->boosterItemA.get(), boosters[0]->gameObject()) << "the score toggle";
  EXPECT_FALSE(boosters[0]->countText->gameObject()->activeSelf()) << "refreshed: the score toggle still holds none";
  EXPECT_TRUE(boosters[0]->plus->gameObject()->activeSelf());
  TapAt(BoosterPoint(0));
  EXPECT_TRUE(WaitForClose()) << "the tap ends the lesson";
  EXPECT_FALSE(boosters[0]->toggle->isOn()) << "the switched-on display belongs to set A's lessons";
  EXPECT_TRUE(boosters[0]->button->GetComponent<rt::BoxCollider>()->enabled());
}

}  // namespace
}  // namespace tuttest
