/*
 * Draws small scenes and checks what comes out: pixels read back, screen rectangles, draw lists
 * and frame statistics. A test sets up a camera, adds what it should see, then asks for a picture,
 * because headless frames draw only on request. On the 64-pixel screen a camera of size 1 shows
 * one unit as 32 pixels, with the origin at pixel (32, 32). The active render texture, the screen
 * size, the GUI's depth and colour and the draw-every-frame switch are shared by all code, so the
 * order in which they are set matters.
 */
#include "DrawFixture.h"
#include "runtime/Log.h"
#include "runtime/draw/GUI.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/draw/RenderTexture.h"
#include "runtime/draw/ScreenCapture.h"

namespace {

using rt::Color32;

TEST_F(DrawTest, RenderTextureCaptureOfACameraReadsBackRedWhereTheQuadIs) {
  auto* cam = MakeCamera(1.f, rt::Color::clear());
  // A red engine quad of half a unit in the upper-right quadrant.
  auto* quad = rt::CreatePrimitiveQuad("quad");
  quad->transform()->SetPosition({0.5f, 0.5f, 0});
  // A side of 0.5 about 0.5 runs from 0.25 to 0.75. The 32-pixel target shows two units, 16 pixels
  // each with the origin at 16, so the edges fall at 16 + 4 = 20 and 16 + 12 = 28.
  quad->transform()->SetLocalScale({0.5f, 0.5f, 1});
  quad->GetComponent<rt::MeshRenderer>()->material()->SetColor("_Color", rt::Color::red());

  auto rt = rt::RenderTexture::GetTemporary(32, 32, 16);
  cam->targetTexture = rt;
  cam->SetEnabled(false);  // renders only on request, as a capture camera does
  rt::RenderTexture* previous = rt::RenderTexture::active();
  // ReadPixels takes its pixels from the active render texture, so the target is made active
  // before the read, and the previous one is put back before the temporary is released.
  rt::RenderTexture::SetActive(rt.get());
  cam->Render();
  rt::Texture2D tex(32, 32);
  tex.ReadPixels(rt::Rect(0, 0, 32, 32), 0, 0);
  tex.Apply();
  rt::RenderTexture::SetActive(previous);
  rt::RenderTexture::ReleaseTemporary(rt);

  // World (0.5, 0.5) is pixel (24, 24) from the bottom-left; the quad spans pixels 20..28.
  EXPECT_TRUE(Near(tex.GetPixel(24, 24), Color32(255, 0, 0, 255)));
  EXPECT_TRUE(Near(tex.GetPixel(21, 27), Color32(255, 0, 0, 255)));
  EXPECT_TRUE(Near(tex.GetPixel(8, 8), Color32(0, 0, 0, 0))) << "cleared to the camera's transparent background";
  EXPECT_TRUE(Near(tex.GetPixel(24, 8), Color32(0, 0, 0, 0))) << "below the quad: rows are not flipped";

  // And it survives a PNG round trip.
  rt::Texture2D back(1, 1);
  ASSERT_TRUE(back.LoadImage(tex.EncodeToPNG()));
  EXPECT_EQ(back.width(), 32);
  EXPECT_TRUE(Near(back.GetPixel(24, 24), Color32(255, 0, 0, 255)));
}

TEST_F(DrawTest, CullingMaskAndClearFlagsDecideWhatACameraDraws) {
  auto* cam = MakeCamera(1.f, rt::Color::green());
  auto* sq = MakeSquare("sq", rt::Color::red(), {0, 0, 0}, 2.f);
  sq->gameObject()->layer = 5;
  // All bits set but bit 5, the square's layer; −1 below sets them all.
  cam->cullingMask = ~(1 << 5);
  EXPECT_TRUE(Near(Screenshot()->GetPixel(32, 32), Color32(0, 255, 0, 255)));
  cam->cullingMask = -1;
  EXPECT_TRUE(Near(Screenshot()->GetPixel(32, 32), Color32(255, 0, 0, 255)));
  EXPECT_TRUE(sq->isVisible());
  EXPECT_EQ(sq->ScreenRect(*cam), rt::Rect(0, 0, 64, 64)) << "the 2-unit square fills the 64-pixel screen";
  sq->transform()->SetPosition({10, 0, 0});
  // Visibility is found anew by drawing, so a picture is taken just for that and dropped.
  Screenshot();
  EXPECT_FALSE(sq->isVisible()) << "off the camera's view";
}

TEST_F(DrawTest, ZeroSizeScreenOrCameraDrawsNothingAndStaysFinite) {
  auto* cam = MakeCamera(1.f, rt::Color::green());
  MakeSquare("sq", rt::Color::red(), {0, 0, 0});
  rt::DrawList list;
  struct Case {
    int w, h;
    float size;
    rt::Rect viewport;
  };
  // In turn: no screen at all, a camera of size 0, a viewport of no width, a screen of no height.
  for (Case c : {Case{0, 0, 1.f, {0, 0, 1, 1}}, Case{64, 64, 0.f, {0, 0, 1, 1}}, Case{64, 64, 1.f, {0, 0, 0, 1}}, Case{64, 0, 1.f, {0, 0, 1, 1}}}) {
    rt::Screen::SetSize(c.w, c.h);
    cam->orthographicSize = c.size;
    cam->rect = c.viewport;
    rt::Graphics::BuildDrawList(*cam, c.w, c.h, list);
    EXPECT_TRUE(list.empty()) << c.w << "x" << c.h << " size " << c.size;
    // Switched on so that the headless frame really draws at these sizes, and off again so that
    // later frames go back to drawing on request.
    rt::Graphics::SetDrawEveryFrame(true);
    Frame();  // must neither crash nor divide by zero
    rt::Graphics::SetDrawEveryFrame(false);
  }
}

TEST_F(DrawTest, GuiLabelsDrawOverTheCamerasDeeperFirst) {
  MakeCamera(1.f, rt::Color::black());
  MakeSquare("sq", rt::Color::red(), {0, 0, 0}, 2.f);
  auto white = rt::Texture2D::CreateSolid(32, 32, rt::Color::white());
  struct Painter : rt::Behaviour {
    std::shared_ptr<rt::Texture2D> tex;
    void OnGUI() override {
      rt::GUIStyle style;
      style.normal.background = tex;
      // Depth and colour are static and apply to the labels that follow, so they are set before
      // each one. The lower depth is in front.
      rt::GUI::depth = 5;  // behind the next label
      rt::GUI::color = rt::Color::blue();
      rt::GUI::Label(rt::Rect(0, 0, 40, 40), "", style);
      rt::GUI::depth = -1000;
      rt::GUI::color = rt::Color(0, 1, 0, 1);
      rt::GUI::Label(rt::Rect(-10, -10, 30, 30), "", style);  // top-left corner of the screen
    }
  };
  auto* p = rt::GameObject::Create("gui")->AddComponent<Painter>();
  p->tex = white;
  auto shot = Screenshot();
  // GUI y runs down from the top: screen row 63 is GUI row 0.
  EXPECT_TRUE(Near(shot->GetPixel(5, 58), Color32(0, 255, 0, 255))) << "the depth −1000 label is in front";
  // Screen row 40 is GUI row 23: past the green label, which ends at 20, and inside the blue one,
  // which ends at 40.
  EXPECT_TRUE(Near(shot->GetPixel(30, 40), Color32(0, 0, 255, 255)));
  EXPECT_TRUE(Near(shot->GetPixel(50, 10), Color32(255, 0, 0, 255))) << "the camera's drawing under the GUI";
  EXPECT_EQ(rt::GUI::pendingCount(), 0);
}

TEST_F(DrawTest, HeadlessFramesDrawOnlyWhenAsked) {
  MakeCamera();
  Frame();
  EXPECT_EQ(rt::Graphics::lastFrameStats().cameras, 0) << "no screenshot, no drawing";
  // The request alone draws nothing; the next frame draws the camera and writes the file.
  rt::ScreenCapture::CaptureScreenshot((dir_ / "a.png").string());
  Frame();
  EXPECT_EQ(rt::Graphics::lastFrameStats().cameras, 1);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "a.png"));
  rt::LogCapture log;
  rt::ScreenCapture::CaptureScreenshot((dir_ / "missing-dir" / "b.png").string());
  Frame();
  EXPECT_EQ(log.Count(rt::LogType::Error, "could not be written"), 1);
}

}  // namespace

namespace {

TEST_F(DrawTest, TextureOffsetAndScaleRepeatOrClampInsteadOfBlankingTheBatch) {
  MakeCamera(1.f);
  auto stripes = std::make_shared<rt::Texture2D>(16, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) stripes->SetPixel(x, y, x < 8 ? rt::Color::red() : rt::Color::blue());
  stripes->filterMode = rt::FilterMode::Point;
  stripes->wrapMode = rt::TextureWrapMode::Repeat;
  stripes->Apply();
  auto* quad = rt::CreatePrimitiveQuad("q");
  quad->transform()->SetLocalScale({2, 2, 1});  // the whole screen
  rt::Material* m = quad->GetComponent<rt::MeshRenderer>()->material();
  m->mainTexture = stripes;
  m->mainTextureScale = {2, 1};  // the texture twice across: red, blue, red, blue
  auto shot = Screenshot();
  // A stripe is 64 / 4 = 16 pixels wide; each sample lies 4 pixels into its own, clear of the
  // edges.
  const int xs[4] = {4, 20, 36, 52};
  const Color32 want[4] = {{255, 0, 0, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(shot->GetPixel(xs[i], 32), want[i])) << "quarter " << i;

  stripes->wrapMode = rt::TextureWrapMode::Clamp;
  m->mainTextureScale = {1, 1};
  m->mainTextureOffset = {0.5f, 0};  // clamped: blue from the middle on, still drawn
  shot = Screenshot();
  // Pixel 60 maps to about 0.945 + 0.5 = 1.445, beyond the texture, and clamps to its last column,
  // which is blue.
  EXPECT_TRUE(Near(shot->GetPixel(60, 32), Color32(0, 0, 255, 255)));
  EXPECT_FALSE(Near(shot->GetPixel(4, 32), Color32(0, 0, 0, 255))) << "not blank";
}

}  // namespace
