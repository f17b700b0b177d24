// Drawing canvases: overlay canvases over the cameras in screen pixels, camera canvases through their
// camera, group alpha and hidden graphics, and text glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DrawFixture.h"
#include "runtime/draw/Font.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasDrawer.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

using namespace rt;
using namespace rt::ui;

namespace {
GameObject* Panel(Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Color c) {
  GameObject* go = CreateUIObject("Panel", parent);
  auto* r = go->GetComponent<RectTransform>();
  r->SetAnchors(anchorMin, anchorMax);
  r->SetSizeDelta({0, 0});
  go->AddComponent<Image>()->SetColor(c);
  return go;
}
}  // namespace

class UiDrawTest : public DrawTest {};

TEST_F(UiDrawTest, OverlayCanvasDrawsOverTheCamerasInScreenPixels) {
  MakeCamera(1.f, Color::black());
  MakeSquare("blue", Color::blue(), {0, 0, 0}, 2.f);  // fills the 64 x 64 screen
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  // The left half red; on top of it a green quarter at the bottom-left.
  Panel(canvas->transform(), {0, 0}, {0.5f, 1}, Color::red());
  Panel(canvas->transform(), {0, 0}, {0.25f, 0.25f}, Color::green());
  auto shot = Screenshot();
  EXPECT_TRUE(Near(shot->GetPixel(40, 40), Color32(0, 0, 255, 255)));  // right half: the camera's sprite
  EXPECT_TRUE(Near(shot->GetPixel(10, 40), Color32(255, 0, 0, 255)));
  EXPECT_TRUE(Near(shot->GetPixel(5, 5), Color32(0, 255, 0, 255)));    // rows from the bottom
}

TEST_F(UiDrawTest, OverlayListCarriesGroupAlphaAndSkipsHiddenGraphics) {
  Screen::SetSize(800, 600);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* box = CreateUIObject("Box", canvas->transform());
  auto* r = box->GetComponent<RectTransform>();
  r->SetAnchors({0, 0}, {0, 0});
  r->SetSizeDelta({100, 50});
  r->SetAnchoredPosition({100, 100});
  box->AddComponent<Image>()->SetColor(Color::white());
  box->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* hidden = CreateUIObject("Hidden", canvas->transform());
  hidden->AddComponent<Image>()->CrossFadeAlpha(0.f);
  Canvas::ForceUpdateCanvases();

  DrawList list;
  BuildOverlayDrawList(list, 800, 600);
  ASSERT_EQ(list.items().size(), 1u);
  ASSERT_EQ(list.vertices().size(), 4u);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const DrawVertex& v : list.vertices()) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    EXPECT_EQ(v.color.a, 128);
  }
  // Pixels 50..150 across, and 75..125 up from the bottom, i.e. rows 475..525 from the top.
  EXPECT_FLOAT_EQ(minX, 50);
  EXPECT_FLOAT_EQ(maxX, 150);
  EXPECT_FLOAT_EQ(minY, 475);
  EXPECT_FLOAT_EQ(maxY, 525);
}

TEST_F(UiDrawTest, CameraCanvasFillsItsCameraView) {
  Camera* cam = MakeCamera(3.f, Color::black());
  GameObject* canvasObject = GameObject::Create("Canvas");
  auto* canvas = canvasObject->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  canvas->planeDistance = 5.f;
  Panel(canvasObject->transform(), {0.5f, 0}, {1, 1}, Color::red());  // the right half
  auto shot = Screenshot();
  EXPECT_TRUE(Near(shot->GetPixel(48, 32), Color32(255, 0, 0, 255)));
  EXPECT_TRUE(Near(shot->GetPixel(16, 32), Color32(0, 0, 0, 255)));
  // In front of the camera at the plane distance, spanning its view.
  auto corners = canvas->rectTransform()->GetWorldCorners();
  EXPECT_NEAR(corners[0].x, -3.f, 1e-4f);
  EXPECT_NEAR(corners[2].y, 3.f, 1e-4f);
  EXPECT_NEAR(corners[0].z, -5.f, 1e-4f);
}

TEST_F(UiDrawTest, TextIsOneQuadPerGlyphInsideItsRectangle) {
  auto font = Font::Default();
  if (!font || !font->valid()) GTEST_SKIP() << "no default font";
  Screen::SetSize(800, 600);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* label = CreateUIObject("Label", canvas->transform());
  label->GetComponent<RectTransform>()->SetSizeDelta({300, 100});
  auto* text = label->AddComponent<Text>();
  text->SetFontSize(20);
  text->SetAlignment(TextAnchor::MiddleCenter);
  text->SetText("Hi");
  EXPECT_EQ(text->mesh().currentVertCount(), 8);
  text->Append(" you");
  const VertexHelper& vh = text->mesh();
  EXPECT_EQ(vh.currentVertCount(), 20);  // five glyphs; the space only advances
  for (const UIVertex& v : vh.vertices()) {
    EXPECT_GT(v.position.x, -150.f);
    EXPECT_LT(v.position.x, 150.f);
    EXPECT_GT(v.position.y, -50.f);
    EXPECT_LT(v.position.y, 50.f);
  }
  EXPECT_EQ(text->mainTexture(), font->texture().get());
}

// Small text at any sub-pixel position: every glyph, the thin ones (i, l, j, !) too, leaves pixels
// inside its quad.
TEST_F(UiDrawTest, EveryGlyphOfSmallTextShowsAtAnySubPixelPosition) {
  auto font = Font::Default();
  if (!font || !font->valid()) GTEST_SKIP() << "no default font";
  const int width = 240, height = 40;
  Screen::SetSize(width, height);
  Camera* cam = MakeCamera(1.f, Color::black());
  GameObject* canvas = GameObject::Create("Canvas");
  auto* c = canvas->AddComponent<Canvas>();
  GameObject* label = CreateUIObject("Label", canvas->transform());
  auto* rect = label->GetComponent<RectTransform>();
  rect->SetAnchors({0, 0}, {1, 1});
  rect->SetSizeDelta({0, 0});
  auto* text = label->AddComponent<Text>();
  text->SetAlignment(TextAnchor::MiddleLeft);
  text->SetColor(Color::white());
  // A camera canvas is drawn through its camera, here far from the world's origin as screens are.
  for (RenderMode mode : {RenderMode::ScreenSpaceOverlay, RenderMode::ScreenSpaceCamera}) {
    c->renderMode = mode;
    c->worldCamera = cam;
    c->planeDistance = 5.f;
    cam->transform()->SetPosition({mode == RenderMode::ScreenSpaceCamera ? -3000.f : 0.f, 0.f, -10.f});
    for (const char* line : {"TimeGiven", "allowedMoves", "Fill jelly! il|l"})
      for (int size : {9, 11, 13})
        for (float shift : {0.f, 0.25f, 0.5f, 0.75f}) {
          text->SetText(line);
          text->SetFontSize(size);
          rect->SetAnchoredPosition({shift, 0.f});
          auto shot = Screenshot();
          const std::vector<UIVertex>& v = text->mesh().vertices();
          ASSERT_EQ(v.size() % 4, 0u);
          for (size_t q = 0; q < v.size(); q += 4) {
            float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
            for (size_t k = q; k < q + 4; ++k) {
              x0 = std::min(x0, v[k].position.x), x1 = std::max(x1, v[k].position.x);
              y0 = std::min(y0, v[k].position.y), y1 = std::max(y1, v[k].position.y);
            }
            // The label's rectangle is the screen's, centred on its pivot.
            const float ox = width * 0.5f + shift, oy = height * 0.5f;
            int lit = 0;
            for (int y = static_cast<int>(std::floor(y0 + oy)); y < static_cast<int>(std::ceil(y1 + oy)); ++y)
              for (int x = static_cast<int>(std::floor(x0 + ox)); x < static_cast<int>(std::ceil(x1 + ox)); ++x)
                lit += Color32(shot->GetPixel(x, y)).r > 60 ? 1 : 0;
            EXPECT_GT(lit, 0) << (mode == RenderMode::ScreenSpaceCamera ? "camera canvas: " : "overlay: ") << "glyph " << q / 4 << " of \"" << line << "\" at size " << size << ", shifted " << shift;
          }
        }
  }
}

TEST_F(UiDrawTest, MasksClipWhatTheyHoldAndTintsKeepTheColour) {
  Screen::SetSize(800, 600);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  // A 200 x 200 viewport at pixels 300..500 x 200..400 holding a 100 x 400 strip that sticks out above
  // and below, and a box wholly outside.
  GameObject* view = CreateUIObject("View", canvas->transform());
  view->GetComponent<RectTransform>()->SetSizeDelta({200, 200});
  view->AddComponent<RectMask2D>();
  GameObject* strip = CreateUIObject("Strip", view->transform());
  strip->GetComponent<RectTransform>()->SetSizeDelta({100, 400});
  auto* image = strip->AddComponent<Image>();
  image->SetColor(Color(1, 0.5f, 0, 1));
  image->SetStateTint(Color(0.5f, 1, 1, 1));
  GameObject* outside = CreateUIObject("Outside", view->transform());
  outside->GetComponent<RectTransform>()->SetAnchoredPosition({500, 0});
  outside->AddComponent<Image>();
  Canvas::ForceUpdateCanvases();

  DrawList list;
  BuildOverlayDrawList(list, 800, 600);
  ASSERT_EQ(list.items().size(), 1u);  // the outside box is clipped away entirely
  float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
  for (const DrawVertex& v : list.vertices()) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    // The tint multiplies the colour as drawn; the image keeps its own colour.
    EXPECT_TRUE(Near(v.color, Color32(128, 128, 0, 255)));
  }
  EXPECT_NEAR(minX, 350, 1e-3f);
  EXPECT_NEAR(maxX, 450, 1e-3f);
  EXPECT_NEAR(minY, 200, 1e-3f);
  EXPECT_NEAR(maxY, 400, 1e-3f);
  EXPECT_EQ(image->color(), Color(1, 0.5f, 0, 1));
}

TEST_F(UiDrawTest, AMaskClipsWhatItHoldsAtAnyDepthUntilItIsSwitchedOffOrGone) {
  Screen::SetSize(800, 600);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* view = CreateUIObject("View", canvas->transform());
  view->GetComponent<RectTransform>()->SetSizeDelta({200, 200});
  auto* mask = view->AddComponent<RectMask2D>();
  GameObject* row = CreateUIObject("Row", view->transform());
  GameObject* strip = CreateUIObject("Strip", row->transform());
  strip->GetComponent<RectTransform>()->SetSizeDelta({100, 400});
  strip->AddComponent<Image>();
  auto height = [] {
    Canvas::ForceUpdateCanvases();
    DrawList list;
    BuildOverlayDrawList(list, 800, 600);
    float minY = 1e9f, maxY = -1e9f;
    for (const DrawVertex& v : list.vertices()) minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    return maxY - minY;
  };
  EXPECT_NEAR(height(), 200, 1e-3f);  // clipped by the mask two levels up
  mask->SetEnabled(false);
  EXPECT_NEAR(height(), 400, 1e-3f);
  mask->SetEnabled(true);
  EXPECT_NEAR(height(), 200, 1e-3f);
  DestroyImmediate(mask);
  EXPECT_NEAR(height(), 400, 1e-3f);
}

// A graphic drawn frame after frame is drawn as it stands each time: after its Transform is moved
// directly, its colour changed, a group's alpha above it changed, or the mask that clips it moved.
TEST_F(UiDrawTest, AGraphicDrawnAgainFollowsEveryChangeOfWhatItIsDrawnFrom) {
  Screen::SetSize(800, 600);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* view = CreateUIObject("View", canvas->transform());
  view->GetComponent<RectTransform>()->SetSizeDelta({200, 200});  // pixels 300..500 x 200..400
  view->AddComponent<RectMask2D>();
  GameObject* box = CreateUIObject("Box", view->transform());
  box->GetComponent<RectTransform>()->SetSizeDelta({100, 100});
  auto* image = box->AddComponent<Image>();
  auto* group = box->AddComponent<CanvasGroup>();
  struct Drawn {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    Color32 color;
  };
  auto draw = [] {
    Canvas::ForceUpdateCanvases();
    DrawList list;
    BuildOverlayDrawList(list, 800, 600);
    Drawn d;
    for (const DrawVertex& v : list.vertices()) {
      d.minX = std::min(d.minX, v.x), d.maxX = std::max(d.maxX, v.x);
      d.minY = std::min(d.minY, v.y), d.maxY = std::max(d.maxY, v.y);
      d.color = v.color;
    }
    return d;
  };
  auto expect = [](const Drawn& d, float minX, float maxX, float minY, float maxY, Color32 c, const char* what) {
    EXPECT_NEAR(d.minX, minX, 1e-3f) << what;
    EXPECT_NEAR(d.maxX, maxX, 1e-3f) << what;
    EXPECT_NEAR(d.minY, minY, 1e-3f) << what;
    EXPECT_NEAR(d.maxY, maxY, 1e-3f) << what;
    EXPECT_TRUE(Near(d.color, c)) << what;
  };
  expect(draw(), 350, 450, 250, 350, Color32(255, 255, 255, 255), "first");
  expect(draw(), 350, 450, 250, 350, Color32(255, 255, 255, 255), "unchanged");
  box->transform()->SetLocalPosition({100, 0, 0});  // half out of the view on the right
  expect(draw(), 450, 500, 250, 350, Color32(255, 255, 255, 255), "moved");
  image->SetColor(Color::red());
  expect(draw(), 450, 500, 250, 350, Color32(255, 0, 0, 255), "recoloured");
  group->alpha = 0.5f;
  expect(draw(), 450, 500, 250, 350, Color32(255, 0, 0, 128), "faded");
  view->GetComponent<RectTransform>()->SetAnchoredPosition({0, 50});  // the view and the box 50 up
  expect(draw(), 450, 500, 200, 300, Color32(255, 0, 0, 128), "view moved");
  DestroyImmediate(group);
  expect(draw(), 450, 500, 200, 300, Color32(255, 0, 0, 255), "group gone");
}
