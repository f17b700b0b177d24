/*
 * Stores a material's values by property name and builds materials from JSON resources. Names pass
 * through Canonical first, so aliases reach the same value, and "_MainTex" leads to the public
 * main texture members instead of the maps. Load finds the text, has it parsed and passes it to
 * FromJson; when either step fails it logs an error and returns a plain material with the
 * requested name. A constant at the end registers Load with Resources as the loader for materials.
 */
#include "runtime/draw/Material.h"

#include <nlohmann/json.hpp>

#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/draw/Texture.h"
#include "runtime/data/Json.h"

namespace rt {

// Gives the key under which a property is stored. An empty name means the main colour, and unknown
// names pass unchanged, with upper and lower case kept distinct.
std::string Material::Canonical(std::string_view p) {
  if (p == "Main Color" || p == "_Color" || p.empty()) return "_Color";
  if (p == "_MainTex" || p == "Base (RGB)" || p == "Texture") return "_MainTex";
  return std::string(p);
}

Color Material::GetColor(std::string_view property) const {
  std::string key = Canonical(property);
  auto it = colors_.find(key);
  if (it != colors_.end()) return it->second;
  return key == "_Color" ? Color::white() : Color::clear();
}

void Material::SetColor(std::string_view property, const Color& c) { colors_[Canonical(property)] = c; }

// The main colour and main texture count as present even when unset. Otherwise a stored key is
// enough, so a texture set to null still counts, while an offset alone does not.
bool Material::HasProperty(std::string_view property) const {
  std::string key = Canonical(property);
  return key == "_Color" || key == "_MainTex" || colors_.count(key) || floats_.count(key) || textures_.count(key);
}

float Material::GetFloat(std::string_view property) const {
  auto it = floats_.find(Canonical(property));
  return it == floats_.end() ? 0.f : it->second;
}

void Material::SetFloat(std::string_view property, float v) { floats_[Canonical(property)] = v; }

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> t) {
  std::string key = Canonical(property);
  // The renderers read mainTexture directly, so a "_MainTex" entry in the map would never be
  // drawn.
  if (key == "_MainTex") mainTexture = std::move(t);
  else textures_[key] = std::move(t);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
  std::string key = Canonical(property);
  if (key == "_MainTex") return mainTexture;
  auto it = textures_.find(key);
  return it == textures_.end() ? nullptr : it->second;
}

void Material::SetTextureOffset(std::string_view property, const Vector2& o) {
  std::string key = Canonical(property);
  if (key == "_MainTex") mainTextureOffset = o;
  else offsets_[key] = o;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
  std::string key = Canonical(property);
  if (key == "_MainTex") return mainTextureOffset;
  auto it = offsets_.find(key);
  return it == offsets_.end() ? Vector2() : it->second;
}

namespace {
// Needs an array of at least three numbers, otherwise the result is white. Without a fourth number
// alpha is 1: [1, 0.5, 0] reads as (1, 0.5, 0, 1).
Color ReadColor(const nlohmann::json& j) {
  Color c = Color::white();
  if (j.is_array() && j.size() >= 3) {
    c.r = j[0].get<float>();
    c.g = j[1].get<float>();
    c.b = j[2].get<float>();
    c.a = j.size() > 3 ? j[3].get<float>() : 1.f;
  }
  return c;
}
Vector2 ReadVec2(const nlohmann::json& j, Vector2 fallback) {
  if (j.is_array() && j.size() >= 2) return {j[0].get<float>(), j[1].get<float>()};
  return fallback;
}
}  // namespace

// Keys that are absent leave the defaults of a new Material in place.
Material Material::FromJson(const nlohmann::json& j) {
  Material m;
  m.name = j.value("name", std::string());
  if (j.contains("color")) m.SetColor("_Color", ReadColor(j["color"]));
  if (j.contains("offset")) m.mainTextureOffset = ReadVec2(j["offset"], {});
  if (j.contains("scale")) m.mainTextureScale = ReadVec2(j["scale"], {1, 1});
  std::string blend = j.value("blend", std::string("alpha"));
  // An unknown word falls through to Alpha, the same as leaving the key out.
  m.blend = blend == "additive" ? BlendMode::Additive
            : blend == "multiply" ? BlendMode::Multiply
            : blend == "opaque"   ? BlendMode::Opaque
                                  : BlendMode::Alpha;
  // Applied after "color", so a "_Color" or "Main Color" entry in here wins over it.
  if (j.contains("colors") && j["colors"].is_object())
    for (auto& it : j["colors"].items()) m.SetColor(it.key(), ReadColor(it.value()));
  if (j.contains("floats") && j["floats"].is_object())
    for (auto& it : j["floats"].items())
      if (it.value().is_number()) m.SetFloat(it.key(), it.value().get<float>());
  if (j.contains("texture") && j["texture"].is_string()) {
    std::string tex = j["texture"].get<std::string>();
    auto bytes = Resources::LoadBytes(tex);
    // The name is tried as written first, then with the extension: "atlases/common", then
    // "atlases/common.png".
    if (!bytes) bytes = Resources::LoadBytes(tex + ".png");
    auto t = std::make_shared<Texture2D>(1, 1);
    if (bytes && t->LoadImage(*bytes)) {
      t->name = tex;
      if (j.value("wrap", std::string()) == "repeat") t->wrapMode = TextureWrapMode::Repeat;
      m.mainTexture = t;
    } else {
      Log::Error("Material \"" + m.name + "\": texture \"" + tex + "\" not found");
      m.mainTexture = Texture2D::magentaTexture();
    }
  }
  return m;
}

const std::shared_ptr<Material>& Material::defaultMaterial() {
  // One instance serves the whole process, so a change made through this pointer shows on
  // everything that draws with it.
  static auto m = std::make_shared<Material>("Sprites-Default");
  return m;
}

// Each call reads the resource again and returns a separate Material; nothing is cached here.
std::shared_ptr<Material> Material::Load(std::string_view name) {
  std::string n(name);
  auto text = Resources::LoadText(n);
  if (!text) text = Resources::LoadText("materials/" + n);
  auto m = std::make_shared<Material>(n);
  if (!text) {
    Log::Error("Material \"" + n + "\" not found in the resource folder");
    return m;
  }
  auto read = data::ReadJson<Material>(*text, [](const nlohmann::json& j) { return FromJson(j); });
  if (!read) {
    Log::Error("Material \"" + n + "\" is not readable: " + read.error());
    return m;
  }
  *m = std::move(read).value();
  // The parsed material replaced the whole object, including the name given above, so a file
  // without a name gets the requested one back.
  if (m->name.empty()) m->name = n;
  return m;
}

namespace {
// The constant exists only so that its initialiser runs the registration during static
// initialisation, with no explicit call.
const bool g_materialLoader = [] {
  Resources::RegisterLoader<Material>([](std::string_view n) { return Material::Load(n); });
  return true;
}();
}  // namespace

}  // namespace rt
