// Images loaded deferred: the PNG's frame is checked at load, the pixels are decoded at the first read
// (drawing included), and damage is refused at load or, when only the inflated data is bad, shown in
// magenta once read.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DrawFixture.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/draw/SpriteAtlas.h"
#include "runtime/tk/SpriteCollection.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 5 × 3 picture in which every pixel differs, as PNG.
Bytes Picture() {
  rt::Texture2D t(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      t.SetPixel(x, y, rt::Color32(static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(80 * y), 200, 255));
  return t.EncodeToPNG();
}

std::uint32_t Crc(const std::uint8_t* p, size_t n) {
  std::uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// The offset of the first chunk of a type (its length field), or 0.
size_t Chunk(const Bytes& png, const char* type) {
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t length = (size_t{png[at]} << 24) | (size_t{png[at + 1]} << 16) | (size_t{png[at + 2]} << 8) | png[at + 3];
    if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
    at += 12 + length;
  }
  return 0;
}

void Reseal(Bytes& png, size_t chunk) {
  const size_t length = (size_t{png[chunk]} << 24) | (size_t{png[chunk + 1]} << 16) | (size_t{png[chunk + 2]} << 8) | png[chunk + 3];
  const std::uint32_t crc = Crc(&png[chunk + 4], length + 4);
  for (int i = 0; i < 4; ++i) png[chunk + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
}

class DeferredImageTest : public DrawTest {};

TEST_F(DeferredImageTest, APngTakesItsSizeAtLoadAndItsPixelsAtTheFirstRead) {
  const Bytes png = Picture();
  rt::Texture2D eager(1, 1), deferred(1, 1);
  ASSERT_TRUE(eager.LoadImage(png));
  const auto version = deferred.version();
  ASSERT_TRUE(deferred.LoadImageDeferred(png));
  EXPECT_FALSE(deferred.decoded());
  EXPECT_EQ(deferred.width(), 5);
  EXPECT_EQ(deferred.height(), 3);
  EXPECT_GT(deferred.version(), version) << "the backends take the new image";
  EXPECT_EQ(rt::Color32(deferred.GetPixel(4, 2)), rt::Color32(eager.GetPixel(4, 2)));
  EXPECT_TRUE(deferred.decoded());
  const auto& a = deferred.GetPixels32();
  const auto& b = eager.GetPixels32();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(rt::Color32)), 0);
}

TEST_F(DeferredImageTest, ADamagedFrameIsRefusedAtLoadAndTheTextureKeptAsItWas) {
  const Bytes png = Picture();
  const size_t idat = Chunk(png, "IDAT"), iend = Chunk(png, "IEND");
  ASSERT_GT(idat, 0u);
  ASSERT_GT(iend, idat);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  Bytes flipped = png;
  flipped[idat + 9] ^= 0x5a;
  cases.push_back({"a byte of the image data changed", flipped});
  cases.push_back({"cut before the end chunk", Bytes(png.begin(), png.begin() + static_cast<long>(iend))});
  cases.push_back({"cut inside the image data", Bytes(png.begin(), png.begin() + static_cast<long>(idat + 10))});
  Bytes longer = png;
  longer[idat] = 0x7f;  // the data claims more bytes than there are
  cases.push_back({"a chunk longer than the file", longer});
  Bytes wide = png;
  wide[16] = wide[17] = wide[18] = wide[19] = 0;  // zero pixels wide
  Reseal(wide, 8);
  cases.push_back({"a header of no width", wide});
  Bytes noData = png;
  std::memcpy(&noData[idat + 4], "abCD", 4);  // an ancillary chunk of no meaning: no image data is left
  Reseal(noData, idat);
  cases.push_back({"no image data", noData});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::LogCapture log;
    rt::Texture2D t(2, 2);
    EXPECT_FALSE(t.LoadImageDeferred(c.bytes));
    EXPECT_EQ(log.Count(rt::LogType::Error, "not an image"), 1);
    EXPECT_EQ(t.width(), 2);
    EXPECT_TRUE(t.decoded());
  }
}

TEST_F(DeferredImageTest, DataThatDoesNotInflateBehindASoundFrameShowsMagentaWhenRead) {
  Bytes png = Picture();
  const size_t idat = Chunk(png, "IDAT");
  const size_t length = (size_t{png[idat + 2]} << 8) | png[idat + 3];
  for (size_t i = 2; i < length; ++i) png[idat + 8 + i] = 0xff;  // the zlib header stays, the stream does not
  Reseal(png, idat);
  rt::LogCapture log;
  rt::Texture2D t(1, 1);
  t.name = "spoilt";
  ASSERT_TRUE(t.LoadImageDeferred(png));
  EXPECT_EQ(log.Count(rt::LogType::Error), 0);
  EXPECT_EQ(rt::Color32(t.GetPixel(1, 1)), rt::Color32(255, 0, 255, 255));
  EXPECT_EQ(t.GetPixels32().size(), 15u) << "at the size the header gave";
  EXPECT_EQ(log.Count(rt::LogType::Error, "\"spoilt\" could not be decoded"), 1) << "reported once";
}

TEST_F(DeferredImageTest, ReplacingEveryPixelOrTheSizeNeedsNoDecode) {
  const Bytes png = Picture();
  rt::Texture2D filled(1, 1), set(1, 1), resized(1, 1);
  for (rt::Texture2D* t : {&filled, &set, &resized}) ASSERT_TRUE(t->LoadImageDeferred(png));
  filled.Fill(rt::Color32(1, 2, 3, 4));
  set.SetPixels32(std::vector<rt::Color32>(15, rt::Color32(9, 9, 9, 9)));
  ASSERT_TRUE(resized.Resize(2, 2));
  EXPECT_EQ(rt::Color32(filled.GetPixel(4, 2)), rt::Color32(1, 2, 3, 4));
  EXPECT_EQ(rt::Color32(set.GetPixel(0, 0)), rt::Color32(9, 9, 9, 9));
  EXPECT_EQ(resized.GetPixels32().size(), 4u);
  EXPECT_EQ(rt::Color32(resized.GetPixel(1, 1)), rt::Color32(0, 0, 0, 0));
}

// The shipped atlases: loaded undecoded, decoded by the frame that draws them, and one texture for the
// sprite renderers and the toolkit's collections alike.
TEST_F(DeferredImageTest, AnAtlasIsDecodedByTheFirstFrameThatDrawsIt) {
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  auto atlas = rt::Resources::Load<rt::SpriteAtlas>("common");
  ASSERT_TRUE(atlas->valid());
  EXPECT_FALSE(atlas->texture()->decoded());
  EXPECT_EQ(rt::tk::SpriteCollection::Load("common")->texture, atlas->texture()) << "decoded and kept once";

  MakeCamera(1.f);
  auto* go = rt::GameObject::Create("shown");
  go->AddComponent<rt::SpriteRenderer>()->SetSprite("common", "piece_red");
  rt::Color32 c = Screenshot()->GetPixel(32, 32);
  EXPECT_TRUE(atlas->texture()->decoded());
  EXPECT_GT(c.r, 200);
  EXPECT_GT(c.r - c.g, 80);
}

}  // namespace
