/*
 * Reads a JSON recipe file into a checked Collection and fills in "$" variables. LoadCollection
 * parses the text and hands it to ParseCollection, which takes the templates before the sprites
 * because each sprite's "template" is looked up among them. Op lists are checked here only for
 * being lists and having values for their variables; the ops themselves are judged by the painter
 * when drawn. Problems found by these checks throw RecipeError with the place in the recipe.
 */
#include "Recipe.h"

#include <fstream>
#include <set>
#include <sstream>

namespace artgen {
namespace {

// Makes a misspelt key an error; otherwise it would be ignored and a default used in its place.
void RequireKnownKeys(const Json& obj, std::initializer_list<const char*> known, const std::string& where) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool found = false;
    for (const char* k : known) found = found || it.key() == k;
    if (!found) throw RecipeError(where + ": unknown key '" + it.key() + "'");
  }
}

int IntIn(const Json& v, int lo, int hi, const std::string& what) {
  if (!v.is_number_integer()) throw RecipeError(what + " must be a whole number");
  // Compared as long long before narrowing, since 4294967297 cut down to a 32-bit int would become
  // 1 and pass the range check.
  auto n = v.get<long long>();
  if (n < lo || n > hi) throw RecipeError(what + " must be between " + std::to_string(lo) + " and " + std::to_string(hi));
  return static_cast<int>(n);
}

// Brings both forms to one object that has "params" and "ops", so Painter's Use can index them
// without checking.
Json NormaliseTemplate(const Json& t, const std::string& where) {
  // A template is either a bare op list or {"params": defaults, "ops": [...]}.
  if (t.is_array()) return Json{{"params", Json::object()}, {"ops", t}};
  if (!t.is_object()) throw RecipeError(where + ": a template is an op list or an object with \"ops\"");
  RequireKnownKeys(t, {"params", "ops", "note"}, where);
  Json params = t.value("params", Json::object());
  if (!params.is_object()) throw RecipeError(where + ": \"params\" must be an object");
  if (!t.contains("ops") || !t["ops"].is_array()) throw RecipeError(where + ": \"ops\" must be an op list");
  return Json{{"params", params}, {"ops", t["ops"]}};
}

// Expects templates already normalised and returns a recipe with at least one op.
SpriteRecipe ParseSprite(const Json& s, const std::string& where, const Json& templates) {
  if (!s.is_object()) throw RecipeError(where + ": a sprite is an object");
  RequireKnownKeys(s, {"name", "size", "pivot", "borders", "template", "vars", "ops", "note"}, where);
  SpriteRecipe r;
  if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
    throw RecipeError(where + ": every sprite needs a non-empty \"name\"");
  r.name = s["name"].get<std::string>();
  std::string at = where + " '" + r.name + "'";

  if (!s.contains("size")) throw RecipeError(at + ": missing \"size\"");
  const Json& size = s["size"];
  if (size.is_array()) {
    if (size.size() != 2) throw RecipeError(at + ": \"size\" is [width, height] or one number");
    r.width = IntIn(size[0], 1, 2048, at + ": width");
    r.height = IntIn(size[1], 1, 2048, at + ": height");
  } else {
    r.width = r.height = IntIn(size, 1, 2048, at + ": size");
  }

  if (s.contains("pivot")) {
    const Json& p = s["pivot"];
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
      throw RecipeError(at + ": \"pivot\" is [x, y] in fractions of the size");
    r.pivotX = p[0].get<double>();
    r.pivotY = p[1].get<double>();
  }

  if (s.contains("borders")) {
    const Json& b = s["borders"];
    if (b.is_array() && b.size() == 4) {
      r.borderL = IntIn(b[0], 0, r.width, at + ": left border");
      r.borderR = IntIn(b[1], 0, r.width, at + ": right border");
      r.borderT = IntIn(b[2], 0, r.height, at + ": top border");
      r.borderB = IntIn(b[3], 0, r.height, at + ": bottom border");
    } else if (b.is_number()) {
      // The shorter side is only a first limit: on a 40 by 20 sprite 15 passes here, but 15 + 15
      // exceeds 20 and fails below, so 10 is the largest that works.
      int n = IntIn(b, 0, std::min(r.width, r.height), at + ": border");
      r.borderL = r.borderR = r.borderT = r.borderB = n;
    } else {
      throw RecipeError(at + ": \"borders\" is [left, right, top, bottom] in pixels or one number");
    }
    // Each border can fit alone while the pair does not: 25 and 25 on a width of 40. A sum equal
    // to the size is allowed and leaves no middle.
    if (r.borderL + r.borderR > r.width || r.borderT + r.borderB > r.height)
      throw RecipeError(at + ": borders are wider than the sprite");
  }

  // The same variables serve the template and the sprite's own ops.
  Json vars = s.value("vars", Json::object());
  if (!vars.is_object()) throw RecipeError(at + ": \"vars\" must be an object");
  if (s.contains("template")) {
    if (!s["template"].is_string()) throw RecipeError(at + ": \"template\" must be a template name");
    if (!templates.contains(s["template"].get<std::string>()))
      throw RecipeError(at + ": unknown template '" + s["template"].get<std::string>() + "'");
    // The template becomes an ordinary "use" op at the front of the list, so the sprite's own ops
    // paint on top of it.
    r.ops.push_back(Json{{"op", "use"}, {"template", s["template"]}, {"vars", vars}});
  }
  if (s.contains("ops")) {
    if (!s["ops"].is_array()) throw RecipeError(at + ": \"ops\" must be an op list");
    for (const Json& op : Substitute(s["ops"], vars, at)) r.ops.push_back(op);
  }
  // Also catches an "ops" list that is present but empty.
  if (r.ops.empty()) throw RecipeError(at + ": no \"template\" and no \"ops\": the sprite would be empty");
  return r;
}

}  // namespace

// Replaces only strings that start with "$" and have a name after it, and the value keeps its
// type: with r = 12, "$r" becomes the number 12. "a$r" and a lone "$" stay as they are. Inserted
// values are not scanned again, so variables cannot loop, and object keys are left alone.
Json Substitute(const Json& value, const Json& vars, const std::string& where) {
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    if (s.size() > 1 && s[0] == '$') {
      std::string key = s.substr(1);
      if (!vars.contains(key)) throw RecipeError(where + ": no value for variable '" + s + "'");
      return vars[key];
    }
    return value;
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& v : value) out.push_back(Substitute(v, vars, where));
    return out;
  }
  if (value.is_object()) {
    Json out = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
      // A nested use passes its own vars on; those are substituted here, the template's body later.
      out[it.key()] = Substitute(it.value(), vars, where);
    }
    return out;
  }
  return value;
}

Collection ParseCollection(const Json& root, const std::string& name) {
  if (!root.is_object()) throw RecipeError(name + ": a recipe file is a JSON object");
  RequireKnownKeys(root, {"padding", "palette", "templates", "sprites", "note"}, name);
  Collection c;
  c.name = name;
  if (root.contains("padding")) c.padding = IntIn(root["padding"], 0, 16, name + ": padding");
  c.palette = root.value("palette", Json::object());
  if (!c.palette.is_object()) throw RecipeError(name + ": \"palette\" must map names to colours");
  // Only the type is checked here; the hex form is tested when a drawn op uses the colour.
  for (auto it = c.palette.begin(); it != c.palette.end(); ++it)
    if (!it.value().is_string()) throw RecipeError(name + ": palette colour '" + it.key() + "' must be a colour text");
  Json templates = root.value("templates", Json::object());
  if (!templates.is_object()) throw RecipeError(name + ": \"templates\" must map names to templates");
  for (auto it = templates.begin(); it != templates.end(); ++it)
    c.templates[it.key()] = NormaliseTemplate(it.value(), name + ": template '" + it.key() + "'");

  if (!root.contains("sprites") || !root["sprites"].is_array() || root["sprites"].empty())
    throw RecipeError(name + ": \"sprites\" must be a non-empty list");
  std::set<std::string> names;
  int index = 0;
  for (const Json& s : root["sprites"]) {
    SpriteRecipe r = ParseSprite(s, name + ": sprite " + std::to_string(index++), c.templates);
    // insert reports false in second when the name is already in the set.
    if (!names.insert(r.name).second) throw RecipeError(name + ": sprite name '" + r.name + "' is used twice");
    c.sprites.push_back(std::move(r));
  }
  return c;
}

Collection LoadCollection(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw RecipeError(file.string() + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  // With exceptions turned off, bad text yields a discarded value, which the next line turns into
  // a RecipeError naming the file.
  Json root = Json::parse(ss.str(), nullptr, false, true);  // comments allowed in recipes
  if (root.is_discarded()) throw RecipeError(file.string() + ": not valid JSON");
  // The file name without its extension becomes the collection's name, so icons.json gives
  // "icons", which also opens later error messages.
  return ParseCollection(root, file.stem().string());
}

}  // namespace artgen
