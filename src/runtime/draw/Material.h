#pragma once
// How a renderer draws: a main texture with an offset and scale, colours and numbers by property
// name, and a blend mode. "_Color" and "Main Color" both name the main colour that tints the drawing.
// Shared materials load by name from the resource folder (a JSON file, see Material::FromJson).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "runtime/ColorSource.h"
#include "runtime/Math.h"
#include "runtime/draw/DrawList.h"

namespace rt {

class Texture;

class Material : public IColorSource {
 public:
  Material() = default;
  explicit Material(std::string materialName) : name(std::move(materialName)) {}
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  std::string name;
  std::string shaderName = "Sprites/Default";
  std::shared_ptr<Texture> mainTexture;
  Vector2 mainTextureOffset;
  Vector2 mainTextureScale{1, 1};
  BlendMode blend = BlendMode::Alpha;
  int renderQueue = 3000;

  Color color() const { return GetColor("_Color"); }
  void SetColorValue(const Color& c) { SetColor("_Color", c); }
  // Colours by property name; an unset property reads white (the main colour) or clear (others).
  Color GetColor(std::string_view property) const;
  void SetColor(std::string_view property, const Color& c);
  bool HasProperty(std::string_view property) const;
  float GetFloat(std::string_view property) const;
  void SetFloat(std::string_view property, float v);
  // "_MainTex" is the main texture; other names are kept by name.
  void SetTexture(std::string_view property, std::shared_ptr<Texture> t);
  std::shared_ptr<Texture> GetTexture(std::string_view property) const;
  void SetTextureOffset(std::string_view property, const Vector2& o);
  Vector2 GetTextureOffset(std::string_view property) const;

  // IColorSource: the main colour.
  Color GetColor() const override { return color(); }
  void SetColor(const Color& c) override { SetColorValue(c); }

  // {"color": [r, g, b, a], "texture": "atlases/common", "blend": "alpha|additive|multiply|opaque",
  //  "offset": [x, y], "scale": [x, y], "colors": {"_TintColor": [...]}, "floats": {"_Cutoff": 0.5}}
  static Material FromJson(const nlohmann::json& j);
  // The shared sprite material: white, alpha blended, untextured.
  static const std::shared_ptr<Material>& defaultMaterial();
  // Loads "name" (or "materials/name") from the resource folder; a missing one gives a white
  // material and an error, never null.
  static std::shared_ptr<Material> Load(std::string_view name);

 private:
  static std::string Canonical(std::string_view property);
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::map<std::string, Vector2, std::less<>> offsets_;
};

}  // namespace rt
