/*
 * Turns a collection's recipes into one PNG and a JSON index that says where each sprite lies in
 * it. Recipes, drawn surfaces and pack items share the same index throughout, so their order must
 * not change between the steps. Pack fills in the positions, Blit copies the pixels there, and the
 * same positions go into the index. Both outputs are completed in memory before the output
 * directory is touched, so an error in drawing, packing or encoding leaves existing files as they
 * were.
 */
#include "Atlas.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>

#include "Packer.h"
#include "Painter.h"

namespace fs = std::filesystem;

namespace artgen {
namespace {

using SurfacePtr = std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)>;

// Copies the sprite into the atlas and repeats its outermost pixels into the gutter, so bilinear
// sampling at the sprite's edge never picks up a neighbour.
void Blit(cairo_surface_t* atlas, cairo_surface_t* sprite, int x0, int y0, int padding) {
  // The position is that of the sprite itself, not of its gutter, so the atlas needs `padding`
  // free pixels on every side of it.
  const int w = cairo_image_surface_get_width(sprite), h = cairo_image_surface_get_height(sprite);
  const int sstride = cairo_image_surface_get_stride(sprite), astride = cairo_image_surface_get_stride(atlas);
  const unsigned char* src = cairo_image_surface_get_data(sprite);
  unsigned char* dst = cairo_image_surface_get_data(atlas);
  for (int y = -padding; y < h + padding; ++y) {
    int sy = std::clamp(y, 0, h - 1);
    // Strides are in bytes, so the row is found on the byte pointer before the cast to 32-bit
    // pixels.
    auto* row = reinterpret_cast<std::uint32_t*>(dst + static_cast<size_t>(y0 + y) * astride);
    auto* srow = reinterpret_cast<const std::uint32_t*>(src + static_cast<size_t>(sy) * sstride);
    // With a width of 10 and a padding of 2, x runs from -2 to 11 and the source column is clamped
    // to 0 to 9.
    for (int x = -padding; x < w + padding; ++x) row[x0 + x] = srow[std::clamp(x, 0, w - 1)];
  }
}

void WriteFileAtomically(const fs::path& path, const std::string& bytes) {
  fs::path tmp = path;
  // Appended to the full name, so the .png and the .json get different temporary files, in the
  // same directory as their targets.
  tmp += ".tmp";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw RecipeError(tmp.string() + ": cannot be written");
  }
  fs::rename(tmp, path);
}

// Cairo hands over the PNG in pieces, so each call appends to the string passed as the closure.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void BuildAtlas(const Collection& c, const fs::path& outDir) {
  std::vector<SurfacePtr> drawn;
  std::vector<PackItem> items;
  for (const SpriteRecipe& s : c.sprites) {
    drawn.emplace_back(DrawSprite(c, s), cairo_surface_destroy);
    items.push_back({s.width, s.height, 0, 0});
  }
  // The size includes the gutters: a single 10x10 sprite with padding 2 gives 14x14 and lies at
  // (2, 2). It is checked before any atlas memory is requested.
  PackResult size = Pack(items, c.padding);
  if (size.width > kMaxAtlasSide || size.height > kMaxAtlasSide)
    throw RecipeError(c.name + ": the atlas would be " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                      ", above " + std::to_string(kMaxAtlasSide) + "; split the collection");

  SurfacePtr atlas(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height), cairo_surface_destroy);
  // Cairo reports failure through the surface's status rather than a null pointer, so this comes
  // before the pixels are used.
  if (cairo_surface_status(atlas.get()) != CAIRO_STATUS_SUCCESS) throw RecipeError(c.name + ": cannot create the atlas");
  // Direct pixel access has to sit between this flush and the mark_dirty below, or cairo may work
  // from stale contents.
  cairo_surface_flush(atlas.get());
  std::memset(cairo_image_surface_get_data(atlas.get()), 0,
              static_cast<size_t>(cairo_image_surface_get_stride(atlas.get())) * size.height);
  for (size_t i = 0; i < items.size(); ++i) Blit(atlas.get(), drawn[i].get(), items[i].x, items[i].y, c.padding);
  cairo_surface_mark_dirty(atlas.get());

  std::string png;
  if (cairo_surface_write_to_png_stream(atlas.get(), AppendBytes, &png) != CAIRO_STATUS_SUCCESS)
    throw RecipeError(c.name + ": cannot encode the atlas PNG");

  // One line per sprite keeps the index readable and its diffs small.
  using Ordered = nlohmann::ordered_json;
  std::string index = "{\n";
  index += "  \"collection\": " + Ordered(c.name).dump() + ",\n";
  index += "  \"atlas\": " + Ordered(c.name + ".png").dump() + ",\n";
  index += "  \"width\": " + std::to_string(size.width) + ",\n";
  index += "  \"height\": " + std::to_string(size.height) + ",\n";
  index += "  \"padding\": " + std::to_string(c.padding) + ",\n";
  index += "  \"sprites\": [\n";
  for (size_t i = 0; i < items.size(); ++i) {
    const SpriteRecipe& s = c.sprites[i];
    Ordered e;
    e["name"] = s.name;
    // The rectangle leaves out the gutter, so readers need not subtract the padding.
    e["rect"] = {items[i].x, items[i].y, s.width, s.height};
    e["pivot"] = {s.pivotX, s.pivotY};
    e["borders"] = {s.borderL, s.borderR, s.borderT, s.borderB};
    e["rotated"] = false;  // always stored upright for now; readers must still honour the flag
    index += "    " + e.dump() + (i + 1 < items.size() ? ",\n" : "\n");
  }
  index += "  ]\n}\n";

  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (ec) throw RecipeError(outDir.string() + ": " + ec.message());
  // The image goes first, so a new index is never in place before the image it describes.
  WriteFileAtomically(outDir / (c.name + ".png"), png);
  WriteFileAtomically(outDir / (c.name + ".json"), index);
}

}  // namespace artgen
