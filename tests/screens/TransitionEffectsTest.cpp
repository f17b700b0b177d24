// The scene fader, the spotlight effect with its meshes and covering plane, and the popup animation.
#include <cmath>

#include "ScreensFixture.h"
#include "framework/tasks/TaskManager.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/GUI.h"
#include "runtime/draw/Mesh.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/tween/Tweens.h"
#include "screens/transitions/GUISceneFader.h"
#include "screens/transitions/GUISceneSpotlight.h"
#include "screens/scene/PopupAnimation.h"

// Checks the full-screen scene effects and the popup's entrance and exit by stepping frames of a
// fixed length and reading the state they leave. The fader and the spotlight are driven through
// static calls, and what one call sets up carries over to the next, so later steps of a test
// depend on earlier ones. The spotlight tests scale or swap the spot, then measure the area of the
// cover mesh around it. The popup tests use a hand-built popup whose camera size fixes how far the
// panel travels.
class TransitionEffectsTest : public ScreensTest {};

TEST_F(TransitionEffectsTest, TheFaderStartsAtThirtyPercentGoesToBlackAndBackAndDrawsNothingWhenClear) {
  GUISceneFader::FadeOut(0.35f, 1.f);
  GUISceneFader* fader = GUISceneFader::Instance();
  ASSERT_NE(fader, nullptr);
  EXPECT_FLOAT_EQ(fader->fadeColor.a, 0.3f);
  EXPECT_EQ(fader->gameObject()->scene().name(), "DontDestroyOnLoad");  // kept across engine scenes
  // 35 steps of 0.01 s add up to the 0.35 s given to FadeOut, so alpha has run from 0.3 to 1; the
  // tolerance takes up rounding in the summed steps.
  Frames(35, 0.01);
  EXPECT_NEAR(fader->fadeColor.a, 1.f, 1e-5f);
  GUISceneFader::FadeIn(0.35f);
  // 0.18 s of 0.35 s is about half-way, so alpha lies strictly between its ends and OnGUI has
  // something to draw. The 17 steps further down finish this same fade.
  Frames(18, 0.01);
  EXPECT_GT(fader->fadeColor.a, 0.f);
  EXPECT_LT(fader->fadeColor.a, 1.f);
  int before = rt::GUI::pendingCount();
  fader->OnGUI();
  EXPECT_EQ(rt::GUI::pendingCount(), before + 1);
  EXPECT_EQ(rt::GUI::depth, 0);  // the GUI state is left as it was found
  Frames(17, 0.01);
  EXPECT_EQ(fader->fadeColor, rt::Color(0.f, 0.f, 0.f, 0.f));
  before = rt::GUI::pendingCount();
  fader->OnGUI();
  EXPECT_EQ(rt::GUI::pendingCount(), before);
  GUISceneFader::FadeOut(0.1f, 0.5f);
  EXPECT_EQ(GUISceneFader::Instance(), fader);  // one fader for the run
}

TEST_F(TransitionEffectsTest, SpotMeshesAreFansAroundTheCentreWithTheirCounts) {
  struct Row {
    std::shared_ptr<rt::Mesh> (*make)();
    const char* name;
    int vertices;
    int indices;
    float step;
  };
  // A rim of n points around one centre vertex gives n + 1 vertices, 3n indices and a step of 360
  // / n degrees: 30 points give 31, 90 and 12. The star has 10 rim points, the second of them at
  // radius 0.5.
  const Row rows[] = {{&GUISceneSpotlight::GetCircleMesh, "Circle Mesh", 31, 90, -12.f},
                      {&GUISceneSpotlight::GetHexagonMesh, "Hexagon Mesh", 7, 18, -60.f},
                      {&GUISceneSpotlight::GetStarMesh, "Star Mesh", 11, 30, -36.f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto mesh = row.make();
    EXPECT_NE(mesh, row.make());  // a new mesh each call
    EXPECT_EQ(mesh->name, row.name);
    ASSERT_EQ(mesh->vertexCount(), row.vertices);
    ASSERT_EQ(static_cast<int>(mesh->triangles.size()), row.indices);
    EXPECT_EQ(mesh->vertices[0], rt::Vector3::zero());
    EXPECT_EQ(mesh->vertices[1], rt::Vector3(0.f, 1.f, 0.f));  // the first point straight up
    // Vertex 2 lies one step on, clockwise.
    float r = row.vertices == 11 ? 0.5f : 1.f;
    // The step is negative, so -sin(a) is positive and the point lies to the right of the first:
    // for the star, -36 degrees gives about (0.294, 0.405).
    float a = row.step * rt::Mathf::Deg2Rad;
    EXPECT_NEAR(mesh->vertices[2].x, -r * std::sin(a), 1e-5f);
    EXPECT_NEAR(mesh->vertices[2].y, r * std::cos(a), 1e-5f);
    // Triangles (0, k, k + 1), the last closing on vertex 1.
    EXPECT_EQ(mesh->triangles[0], 0);
    EXPECT_EQ(mesh->triangles[1], 1);
    EXPECT_EQ(mesh->triangles[2], 2);
    // For the circle these are entries 88 and 89, holding 30 and 1: the fan closes by reusing the
    // first rim vertex, not by a duplicate of it.
    EXPECT_EQ(mesh->triangles[row.indices - 2], row.vertices - 1);
    EXPECT_EQ(mesh->triangles[row.indices - 1], 1);
    EXPECT_TRUE(mesh->IndicesValid());
  }
}

namespace {
// Sums half the absolute cross product of two edges for each triangle, so winding does not matter,
// but overlapping triangles would count twice. An empty mesh gives 0. The result is in the mesh's
// own units, before any transform scale.
float Area(const rt::Mesh& mesh) {
  float sum = 0.f;
  for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
    rt::Vector3 a = mesh.vertices[mesh.triangles[i]], b = mesh.vertices[mesh.triangles[i + 1]], c = mesh.vertices[mesh.triangles[i + 2]];
    sum += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.f;
  }
  return sum;
}
}  // namespace

TEST_F(TransitionEffectsTest, TheSpotlightClosesToNothingOpensToTheWholeViewAndPutsItselfAway) {
  GUISceneSpotlight::Show(0.3f, "Spotlight");
  rt::GameObject* effect = GUISceneSpotlight::spotlight();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->name(), "spotlightTransition");
  EXPECT_EQ(effect->transform()->localPosition(), rt::Vector3(0.f, 0.f, -150.f));
  rt::Vector2 view = GUISceneSpotlight::GetScreenSize();
  // The spot shapes have radius 1, so a scale of twice the view's diagonal puts even the sides of
  // the 30-gon well outside the plane's corners, which are half a diagonal from its centre.
  EXPECT_NEAR(GUISceneSpotlight::amount(), 2.f * view.magnitude(), 1e-4f);
  EXPECT_EQ(GUISceneSpotlight::plane()->transform()->localScale(), rt::Vector3(view.x, view.y, 0.1f));
  rt::Transform* spot = GUISceneSpotlight::spot()->transform();
  float amount = GUISceneSpotlight::amount();
  EXPECT_EQ(spot->localScale(), rt::Vector3(amount, amount, 1.f));
  Frame();
  // Uncovered at the start: the hole is larger than the plane, so the cover has no area.
  EXPECT_NEAR(Area(*GUISceneSpotlight::plane()->GetComponent<rt::MeshFilter>()->sharedMesh()), 0.f, 1e-4f);
  // 0.3 s closes the spot completely and leaves the cover whole. Its area is then 1, not view.x *
  // view.y, because the view's size is in the plane's scale and not in its mesh.
  Frames(30, 0.01);
  EXPECT_EQ(spot->localScale(), rt::Vector3::zero());
  EXPECT_NEAR(Area(*GUISceneSpotlight::plane()->GetComponent<rt::MeshFilter>()->sharedMesh()), 1.f, 1e-4f);

  // Half-way the cover is the plane less the spot's polygon (a 30-gon of radius 1, in the plane's units).
  spot->SetLocalScale({1.f, 1.f, 1.f});
  Frame();
  // Thirty triangles of 0.5 * sin(12 degrees) make about 3.119 square units; dividing by the
  // view's area turns that into a share of the plane's unit square.
  float hole = 0.5f * 30.f * std::sin(12.f * rt::Mathf::Deg2Rad) / (view.x * view.y);
  EXPECT_NEAR(Area(*GUISceneSpotlight::plane()->GetComponent<rt::MeshFilter>()->sharedMesh()), 1.f - hole, 1e-4f);

  GUISceneSpotlight::Hide(0.3f, "HexagonSpotlight");
  // 30 degrees is half the hexagon's 60 degree step, so a flat side points up instead of a corner.
  EXPECT_NEAR(spot->localEulerAngles().z, 30.f, 1e-3f);
  EXPECT_EQ(GUISceneSpotlight::spot()->GetComponent<rt::MeshFilter>()->sharedMesh()->name, "Hexagon Mesh");
  Frames(30, 0.01);
  // One frame beyond the 0.3 s, after which the effect must be inactive and the spot back at zero
  // scale.
  Frame();
  EXPECT_FALSE(effect->activeSelf());
  EXPECT_EQ(spot->localScale(), rt::Vector3::zero());
}

TEST_F(TransitionEffectsTest, OnceTheCustomImageIsTheSpotItStaysTheSpot) {
  GUISceneSpotlight::Show(0.1f, "Custom");
  rt::GameObject* custom = GUISceneSpotlight::GetCustomObject();
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(GUISceneSpotlight::spot(), custom);
  EXPECT_EQ(custom->transform()->parent(), GUISceneSpotlight::spotlight()->transform());
  EXPECT_EQ(custom->transform()->localPosition(), rt::Vector3(0.f, 0.f, 5.f));
  // 0.2 s is twice the length of the effect, so it has run out before the next call.
  Frames(20, 0.01);
  GUISceneSpotlight::Hide(0.1f, "Custom");
  Frames(20, 0.01);
  GUISceneSpotlight::Show(0.1f, "Spotlight");
  EXPECT_EQ(GUISceneSpotlight::spot(), custom);
  float amount = GUISceneSpotlight::amount();
  EXPECT_EQ(custom->transform()->localScale(), rt::Vector3(amount, amount, 1.f));
}

// ---- Popup animation -------------------------------------------------------------------------------

class PopupAnimationTest : public ScreensTest {
 protected:
  // The fields are filled before Measure, which takes the panel's present position as its rest; a
  // test that moves the panel has to call it again. The backdrop starts inactive so that a show
  // can be seen to switch it on.
  void SetUp() override {
    ScreensTest::SetUp();
    rt::GameObject* popup = rt::GameObject::Create("Popup");
    camera = rt::GameObject::Create("cam", popup->transform())->AddComponent<rt::Camera>();
    camera->transform()->SetLocalPosition({0.f, 0.f, -10.f});
    camera->orthographicSize = 6.4f;  // a view 12.8 units high
    panel = rt::GameObject::Create("panel", popup->transform())->transform();
    bg = rt::GameObject::Create("bg", popup->transform());
    bg->SetActive(false);
    anim = popup->AddComponent<PopupAnimation>();
    anim->cam = camera;
    anim->target = panel;
    anim->bg = bg;
    anim->Measure();
  }
  rt::Camera* camera = nullptr;
  rt::Transform* panel = nullptr;
  rt::GameObject* bg = nullptr;
  PopupAnimation* anim = nullptr;
};

TEST_F(PopupAnimationTest, WithoutDirectionsTheShowAndCloseReportAtOnceAndOnlyTheBackdropChanges) {
  bool shown = false, closed = false;
  anim->AnimateShow([&] { shown = true; });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(bg->activeSelf());
  anim->AnimateClose([&] { closed = true; });
  EXPECT_TRUE(closed);
  EXPECT_FALSE(bg->activeSelf());
  EXPECT_EQ(panel->localPosition(), rt::Vector3::zero());
  // With no direction set the routine is already finished at its first step, so whoever waits on
  // it loses no frame.
  rt::Routine show = anim->CoShowAnimation();
  EXPECT_FALSE(show.MoveNext());  // no frame to wait for
}

TEST_F(PopupAnimationTest, AShowUpStartsAViewBelowAndSettlesWhereThePanelRests) {
  panel->SetLocalPosition({1.f, 2.f, 0.f});
  anim->Measure();
  anim->showDirection = PopupAnimation::DIRECTION::UP;
  bool shown = false;
  anim->AnimateShow([&] { shown = true; });
  EXPECT_EQ(panel->localPosition(), rt::Vector3(0.f, -12.8f, 0.f));  // a place in the parent, not an offset
  // 0.69 s is just too short and 0.71 s just long enough, which pins the default show to about 0.7
  // s.
  Frames(69, 0.01);
  EXPECT_FALSE(shown);
  Frames(2, 0.01);
  EXPECT_TRUE(shown);
  EXPECT_EQ(panel->localPosition(), rt::Vector3(1.f, 2.f, 0.f));
  // The fixed directions use the view's height sideways too.
  anim->showDirection = PopupAnimation::DIRECTION::LEFT;
  // An empty callback is accepted. LEFT names the way the panel moves, so it starts on the right,
  // at +12.8.
  anim->AnimateShow({});
  EXPECT_EQ(panel->localPosition(), rt::Vector3(12.8f, 0.f, 0.f));
  anim->showDirection = PopupAnimation::DIRECTION::RANDOM;
  anim->AnimateShow({});
  rt::Vector3 start = panel->localPosition();
  rt::Vector2 size = anim->screenSize();
  // The choice is random, so the test only asks for one of the four edge positions.
  bool known = start == rt::Vector3(0.f, size.y, 0.f) || start == rt::Vector3(0.f, -size.y, 0.f) ||
               start == rt::Vector3(size.x, 0.f, 0.f) || start == rt::Vector3(-size.x, 0.f, 0.f);
  EXPECT_TRUE(known) << start.ToString();
}

TEST_F(PopupAnimationTest, ACloseDuringTheShowKillsItAndMovesFromWhereThePanelIs) {
  anim->showDirection = PopupAnimation::DIRECTION::UP;
  anim->closeDirection = PopupAnimation::DIRECTION::DOWN;
  // The flag is shared because the coroutine keeps its own copy of the pointer; it is set only
  // once the inner routine has ended.
  auto routine = std::make_shared<bool>(false);
  struct Run {
    static rt::Routine Watch(rt::Routine inner, std::shared_ptr<bool> ended) {
      co_yield std::move(inner);
      *ended = true;
    }
  };
  Pallomir::TaskManager::StartRoutine(Run::Watch(anim->CoShowAnimation(), routine));
  Frames(10, 0.01);
  rt::Vector3 midway = panel->localPosition();
  EXPECT_NE(midway, rt::Vector3::zero());
  bool closed = false;
  anim->AnimateClose([&] { closed = true; });
  EXPECT_EQ(panel->localPosition(), midway);
  // A show left running would make this 2, and both would pull at the panel.
  EXPECT_EQ(rt::tw::PlayingCount(), 1);  // the show's sequence is gone; only the close runs
  Frame(0.01);
  Frame(0.01);
  EXPECT_TRUE(*routine);  // the replaced show's routine ends instead of waiting for ever
  Frames(31, 0.01);
  EXPECT_TRUE(closed);
  EXPECT_EQ(panel->localPosition(), rt::Vector3(0.f, -12.8f, 0.f));
}

TEST_F(PopupAnimationTest, AShowThatEndsFarFromThePanelsRestReportsTwoFramesLate) {
  anim->showDirection = PopupAnimation::DIRECTION::UP;
  anim->showDuration = 0.1f;
  bool shown = false;
  anim->AnimateShow([&] { shown = true; });
  // Measured again while still far below (as after a change of layout): the show ends away from it.
  anim->Measure();
  // 0.11 s takes the 0.1 s show to its end at 0, while the rest position measured last is 12.8
  // units lower, so the callback is held back for the two frames below.
  Frames(11, 0.01);
  EXPECT_TRUE(log->Contains("FIXME : PopupAnimation Wait 2 frame"));
  EXPECT_FALSE(shown);
  Frame();
  Frame();
  EXPECT_TRUE(shown);
}
