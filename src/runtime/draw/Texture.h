#pragma once
// Textures: the CPU-side pixels of a Texture2D (rows from the bottom, as engines number them) and the
// run-unique id and version the drawing backend uses to keep its own copy up to date. An image loaded
// deferred keeps its PNG bytes and is decoded at the first read of its pixels (drawing included).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Math.h"

namespace rt {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };
enum class TextureFormat { ARGB32 = 5, RGBA32 = 4, RGB24 = 3, Alpha8 = 1 };

class Texture {
 public:
  Texture();
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Clamp;

  // Run-unique; the backend keys its copies by it.
  int uid() const { return uid_; }
  // Grows whenever the pixels change (Apply, LoadImage, a render into it).
  std::uint64_t version() const { return version_; }
  void Touch() { ++version_; }

 protected:
  int width_ = 0, height_ = 0;

 private:
  int uid_;
  std::uint64_t version_ = 1;
};

class Texture2D : public Texture {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

  TextureFormat format() const { return format_; }
  bool mipChain() const { return mipChain_; }

  // (0, 0) is the bottom-left pixel. Reads outside the texture clamp to its edge; writes outside are ignored.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  // Row by row from the bottom.
  const std::vector<Color32>& GetPixels32() const { return Realized(); }
  std::vector<Color> GetPixels() const;
  // Refused (with an error) when the count is not width × height.
  void SetPixels32(const std::vector<Color32>& pixels);
  void SetPixels(const std::vector<Color>& pixels);
  void Fill(const Color32& c);
  // Makes the pixel changes visible to drawing.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  // Resizes, keeping no pixels (they become transparent black).
  bool Resize(int width, int height);

  // Copies the rectangle (bottom-left origin, pixels) of the active render texture, or of the screen
  // when none is active, into this texture at (destX, destY). Call Apply afterwards, as engines ask.
  void ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);

  std::vector<std::uint8_t> EncodeToPNG() const;
  // Decodes PNG (or another common format) bytes, resizing to the image; false and an error when
  // the bytes do not decode, leaving the texture as it was.
  bool LoadImage(const std::vector<std::uint8_t>& bytes, bool markNonReadable = false);
  bool LoadImage(const std::uint8_t* data, std::size_t size);
  // LoadImage, but a PNG whose frame is sound (its header, every chunk's checksum, the end chunk) only
  // takes the image's size now and is decoded when its pixels are first read: most art of a start is
  // never drawn before the player moves on. Other images decode at once. Bytes that fail to decode then
  // are logged and the texture shows magenta at the image's size.
  bool LoadImageDeferred(std::vector<std::uint8_t> bytes);
  // False while a deferred image waits to be decoded.
  bool decoded() const { return deferred_.empty(); }

  // Shared 4 × 4 textures for untextured drawing and missing art.
  static const std::shared_ptr<Texture2D>& whiteTexture();
  static const std::shared_ptr<Texture2D>& blackTexture();
  static const std::shared_ptr<Texture2D>& magentaTexture();
  static std::shared_ptr<Texture2D> CreateSolid(int width, int height, const Color& c);

 private:
  // The pixels, decoding a deferred image first.
  std::vector<Color32>& Realized() const;
  // Every pixel is about to be replaced: a deferred image need not be decoded.
  void DropDeferred();

  TextureFormat format_;
  bool mipChain_;
  mutable std::vector<Color32> pixels_;
  mutable std::vector<std::uint8_t> deferred_;  // PNG bytes not yet decoded
};

}  // namespace rt
