/*
 * Covers small helpers for transforms, hierarchies, clock times, named members, label numbers and
 * textures. The tests build little object trees with Child, give them test components and compare
 * the results with values worked out by hand. Failing input is checked too: helpers answer with
 * null, no value, false or a fallback, and several also log an error. The base fixture gives each
 * test a clean world.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "framework/util/QVTool.h"
#include "framework/util/RuvoExtention.h"
#include "framework/util/TextMeshEx.h"
#include "framework/util/TransformExt.h"
#include "framework/util/VQTool.h"
#include "runtime/GameObject.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/draw/Renderer.h"
#include "runtime/draw/Texture.h"

using Pallomir::TransformExt;
using rt::Bounds;
using rt::Vector3;
using VQExtention::RuvoExtention;
using VQExtention::VQTool;

namespace {

// Draws a box of a chosen size around its object.
class BoxRenderer : public rt::Renderer {
  RT_COMPONENT(BoxRenderer, rt::Renderer, "Tests.BoxRenderer")
 public:
  Vector3 size{1, 1, 1};
  // The box is centred on the object, so it reaches half its size to either side.
  Bounds bounds() const override { return Bounds(transform_position(), size); }
};

// Has no behaviour of its own and exists to be found, or not, by its type.
class Marker : public rt::Behaviour {
  RT_COMPONENT(Marker, rt::Behaviour, "Tests.Marker")
};

// The position is local to the parent. Without a parent the object becomes a root, and local and
// world position agree.
rt::GameObject* Child(const char* name, rt::GameObject* parent, Vector3 at = {}) {
  auto* go = rt::GameObject::Create(name, parent ? parent->transform() : nullptr);
  go->transform()->SetLocalPosition(at);
  return go;
}

class HelpersTest : public FrameworkTest {};

TEST_F(HelpersTest, SingleCoordinatesOfATransform) {
  rt::Transform* t = Child("T", nullptr, {1, 2, 3})->transform();
  // From (1, 2, 3): x becomes 5, y becomes 2 + 1 = 3 and z becomes -1, without touching the other
  // coordinates.
  TransformExt::SetLocalPositionX(t, 5);
  TransformExt::AddLocalPositionY(t, 1);
  TransformExt::SetLocalPositionZ(t, -1);
  EXPECT_EQ(t->localPosition(), Vector3(5, 3, -1));
  // Leaves z at -1, so adding 2 further down gives 1.
  TransformExt::SetLocalPositionXY(t, 0, 0);
  TransformExt::AddLocalPositionX(t, 2);
  TransformExt::AddLocalPositionZ(t, 2);
  TransformExt::SetLocalPositionY(t, 7);
  EXPECT_EQ(t->localPosition(), Vector3(2, 7, 1));
  t->SetLocalScale({4, 4, 4});
  TransformExt::SetLocalScaleXY(t, 2, 3);
  EXPECT_EQ(t->localScale(), Vector3(2, 3, 4));
  TransformExt::SetLocalPositionX(nullptr, 1);  // nothing to do, no crash
}

TEST_F(HelpersTest, ComponentAtAChildPath) {
  auto* root = Child("Root", nullptr);
  auto* panel = Child("Panel", root);
  auto* label = Child("Label", panel);
  auto* marker = label->AddComponent<Marker>();
  EXPECT_EQ(TransformExt::GetChildComponentNamed<Marker>(root->transform(), "Panel/Label"), marker);
  // An object without the component and a path that leads nowhere both give null, so a caller
  // can't tell them apart.
  EXPECT_EQ(TransformExt::GetChildComponentNamed<Marker>(root->transform(), "Panel"), nullptr);
  EXPECT_EQ(TransformExt::GetChildComponentNamed<Marker>(root->transform(), "Panel/Missing"), nullptr);
}

TEST_F(HelpersTest, DescendantsInStackOrderAndNoneWithoutChildren) {
  auto* root = Child("Root", nullptr);
  auto* a = Child("A", root);
  auto* b = Child("B", root);
  Child("A1", a);
  Child("B1", b)->AddComponent<Marker>();
  Child("B2", b);
  std::vector<std::string> names;
  auto children = RuvoExtention::GetChildren(root->transform());
  ASSERT_TRUE(children);
  for (rt::Transform* t : *children) names.push_back(t->gameObject()->name());
  // The children of one object are listed together, then the last one pushed is opened first. So
  // B's children come before A1, and the root itself is left out.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "B1", "B2", "A1"}));
  // A leaf gives no value rather than an empty list. The same holds below when descendants exist
  // but none has the component.
  EXPECT_FALSE(RuvoExtention::GetChildren(a->transform()->children()[0]).has_value());

  auto markers = RuvoExtention::GetComponentsInChildren<Marker>(root);
  ASSERT_TRUE(markers);
  EXPECT_EQ(markers->size(), 1u);
  EXPECT_FALSE(RuvoExtention::GetComponentsInChildren<Marker>(a).has_value());

  root->AddComponent<Marker>();
  root->AddComponent<Marker>();
  RuvoExtention::RemoveComponents<Marker>(root);
  // Removal takes effect with the frame, so the components are counted after it.
  Frame();
  EXPECT_TRUE(root->GetComponents<Marker>().empty());
  EXPECT_EQ(b->transform()->children()[0]->gameObject()->GetComponents<Marker>().size(), 1u);  // not descendants
}

TEST_F(HelpersTest, BoundsOfWhatAHierarchyDraws) {
  auto* root = Child("Root", nullptr, {10, 0, 0});
  EXPECT_EQ(RuvoExtention::GetBoundsRecursive(root, false).size(), Vector3::zero());  // no renderer: empty

  Child("Left", root, {-2, 0, 0})->AddComponent<BoxRenderer>();
  auto* right = Child("Right", root, {2, 1, 0});
  right->AddComponent<BoxRenderer>()->size = {2, 2, 2};
  // Far away on purpose: if the hidden object, its child or the box under the particle system were
  // counted, the bounds would reach well beyond the expected corners.
  auto* hidden = Child("Hidden", root, {50, 0, 0});
  hidden->AddComponent<BoxRenderer>();
  Child("UnderHidden", hidden, {0, 50, 0})->AddComponent<BoxRenderer>();
  hidden->SetActive(false);
  auto* sparks = Child("Sparks", root, {-40, 0, 0});
  sparks->AddComponent<rt::ParticleSystem>();
  Child("UnderSparks", sparks, {0, -40, 0})->AddComponent<BoxRenderer>();

  Bounds b = RuvoExtention::GetBoundsRecursive(root, false);
  // Left stands at x 8 with size 1 and begins at 7.5. Right stands at (12, 1, 0) with size 2 and
  // ends at x 13 and y 2. The lowest y, -0.5, comes from Left and the depth of -1 to 1 from Right.
  EXPECT_EQ(b.min(), Vector3(7.5f, -0.5f, -1));
  EXPECT_EQ(b.max(), Vector3(13, 2, 1));
  Bounds mirrored = RuvoExtention::GetBoundsRecursive(root, true);
  // The centre is mirrored through the root at (10, 0, 0): (10.25, 0.75, 0) becomes (9.75, -0.75,
  // 0).
  EXPECT_EQ(mirrored.center, Vector3(20, 0, 0) - b.center);

  rt::LogCapture log;
  Bounds none = RuvoExtention::GetBoundsRecursive(hidden, false);
  EXPECT_EQ(none.size(), Vector3::zero());
  EXPECT_EQ(log.Count(rt::LogType::Error, "can not calculate bounds from a deactivated object"), 1);
}

TEST_F(HelpersTest, NextOccurrenceOfAClockTime) {
  auto pin = [](int h, int m, int s) {
    // The parts are local time but the override takes UTC, so they are converted. This keeps the
    // test independent of the machine's time zone.
    rt::data::DateTime::SetUtcNowOverride(rt::data::DateTime::FromParts(2026, 5, 10, h, m, s)->ToUniversalTime());
  };
  pin(8, 59, 59);
  EXPECT_EQ(VQTool::GetNextTime(9, 0, 0), *rt::data::DateTime::FromParts(2026, 5, 10, 9, 0, 0));
  // Exactly nine o'clock already counts as past, so the answer is a full day later and never the
  // present moment.
  pin(9, 0, 0);
  EXPECT_EQ(VQTool::GetNextTime(9, 0, 0), *rt::data::DateTime::FromParts(2026, 5, 11, 9, 0, 0));
  pin(23, 0, 0);
  EXPECT_EQ(VQTool::GetNextTime(9, 0, 0), *rt::data::DateTime::FromParts(2026, 5, 11, 9, 0, 0));
  rt::LogCapture log;
  // An impossible hour falls back to the current time and logs an error.
  EXPECT_EQ(VQTool::GetNextTime(25, 0, 0), rt::data::DateTime::Now());
  EXPECT_EQ(log.Count(rt::LogType::Error, "VQTool.GetNextTime : not a clock time 25:0:0"), 1);
  rt::data::DateTime::SetUtcNowOverride(std::nullopt);
}

struct Sample {
  int count = 3;
  std::string title = "t";
  float speed_ = 1.5f;
  template <class V>
  void Members(V& v) {
    v("count", count, Pallomir::MemberKind::PublicField);
    v("title", title, Pallomir::MemberKind::PublicField);
    v("Speed", speed_, Pallomir::MemberKind::Property);
  }
};

TEST_F(HelpersTest, MembersByNameAndExactType) {
  Sample s;
  int count = 0;
  EXPECT_TRUE(VQTool::GetMemberValue(s, "count", count));
  EXPECT_EQ(count, 3);
  float speed = 0;
  EXPECT_TRUE(VQTool::GetMemberValue(s, "Speed", speed));
  EXPECT_EQ(speed, 1.5f);
  // Starts at 9 to show that a failed read resets the output to 0 instead of leaving it alone.
  double wrongType = 9;
  EXPECT_FALSE(VQTool::GetMemberValue(s, "count", wrongType));
  EXPECT_EQ(wrongType, 0.0);
  // Wrapped in std::string because the type must match exactly, and a bare literal would be a char
  // pointer.
  EXPECT_TRUE(VQTool::SetMemberValue(s, "title", std::string("new")));
  EXPECT_EQ(s.title, "new");
  EXPECT_FALSE(VQTool::SetMemberValue(s, "missing", 1));
  // An int has no Members function. The call still compiles and reports false.
  int plain = 0;
  EXPECT_FALSE(VQTool::GetMemberValue(plain, "anything", count));
}

TEST_F(HelpersTest, NumberShownByALabel) {
  // Signs and surrounding text are dropped, so "-5" reads as 5, and the group commas are skipped.
  const std::pair<const char*, int> rows[] = {{"+1,250", 1250}, {"-5", 5}, {"x1,500 coins", 1500}, {"007", 7}};
  for (auto& [text, value] : rows) EXPECT_EQ(Pallomir::TextMeshEx::TrimToNumber(text), value) << text;
  rt::LogCapture log;
  EXPECT_EQ(Pallomir::TextMeshEx::TrimToNumber("no digits"), 0);
  EXPECT_EQ(Pallomir::TextMeshEx::TrimToNumber("99,999,999,999"), 0);  // too many for 32 bits
  EXPECT_EQ(log.Count(rt::LogType::Error, "Error : TrimToNumber"), 2);
}

TEST_F(HelpersTest, TextureUtilities) {
  using QVCommon::QVTool;
  auto fill = QVTool::CreateDummyTexture(3, 2, rt::Color(1, 0, 0, 0.5f));
  ASSERT_EQ(fill->width(), 3);
  // An alpha of 0.5 is 127.5 in bytes and is rounded up to 128.
  for (auto& p : fill->GetPixels32()) EXPECT_EQ(p, rt::Color32(255, 0, 0, 128));
  QVTool::ConvertToNonTransparent(fill.get());
  for (auto& p : fill->GetPixels32()) EXPECT_EQ(p.a, 255);

  // A 4 x 4 target of 2 x 2 cells: the first texture takes the top-left cell.
  rt::Texture2D target(4, 4);
  auto red = QVTool::CreateDummyTexture(1, 1, rt::Color::red());
  rt::Texture2D quad(4, 4);  // scaled down by the nearest pixel
  // Reducing 4 x 4 to a 2 x 2 cell takes pixels 0 and 2 in each direction, so these two colours
  // land at the cell's (0, 0) and (1, 1).
  quad.SetPixel(0, 0, rt::Color::green());
  quad.SetPixel(2, 2, rt::Color::blue());
  QVTool::MergeTexture2D(&target, {red.get(), &quad}, 2, 2);
  // Rows count from the bottom, so the top-left cell covers x 0 to 1 and y 2 to 3. The single red
  // pixel is stretched over it.
  EXPECT_EQ(rt::Color32(target.GetPixel(0, 2)), rt::Color32(255, 0, 0, 255));
  EXPECT_EQ(rt::Color32(target.GetPixel(1, 3)), rt::Color32(255, 0, 0, 255));
  EXPECT_EQ(rt::Color32(target.GetPixel(2, 2)), rt::Color32(0, 255, 0, 255));
  EXPECT_EQ(rt::Color32(target.GetPixel(3, 3)), rt::Color32(0, 0, 255, 255));
  EXPECT_EQ(rt::Color32(target.GetPixel(0, 0)), rt::Color32(0, 0, 0, 0));  // no texture: transparent

  // Needed for the two null calls below, whose failed assertions would not be written in an EU
  // country without consent.
  UseCountry("KR");
  rt::LogCapture log;
  QVTool::MergeTexture2D(&target, {red.get()}, 0, 2);
  QVTool::MergeTexture2D(nullptr, {red.get()}, 1, 1);
  QVTool::ConvertToNonTransparent(nullptr);
  EXPECT_EQ(log.Count(rt::LogType::Error, "QVTool.MergeTexture2D : the cell counts must be above 0"), 1);
  EXPECT_EQ(log.Count(rt::LogType::Exception, "[ASSERT]_"), 2);
}

}  // namespace
