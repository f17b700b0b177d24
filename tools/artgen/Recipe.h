#pragma once
// A recipe file: one atlas ("collection") named after the file, holding sprites drawn from op lists.
// The format is described in assets/art/README.md.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace artgen {

using Json = nlohmann::json;

// Every fault in a recipe: the message names the file, sprite and op so authors can find it.
struct RecipeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SpriteRecipe {
  std::string name;
  int width = 0;
  int height = 0;
  double pivotX = 0.5;  // fractions of the size, from the top-left corner, y down
  double pivotY = 0.5;
  int borderL = 0, borderR = 0, borderT = 0, borderB = 0;
  Json ops = Json::array();  // the sprite's own ops, template use first, variables already substituted
};

struct Collection {
  std::string name;
  int padding = 2;
  Json palette = Json::object();    // colour name -> colour text
  Json templates = Json::object();  // template name -> {"params": {...}, "ops": [...]}
  std::vector<SpriteRecipe> sprites;
};

Collection LoadCollection(const std::filesystem::path& file);
Collection ParseCollection(const Json& root, const std::string& name);

// Replaces every string "$var" anywhere in the value by vars[var]; an unknown variable is a RecipeError.
Json Substitute(const Json& value, const Json& vars, const std::string& where);

}  // namespace artgen
