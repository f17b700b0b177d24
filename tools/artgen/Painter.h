#pragma once
// Draws one sprite's op list with cairo onto a surface of the sprite's size.
#include <cairo.h>

#include "Recipe.h"

namespace artgen {

// Returns a new ARGB32 surface (caller destroys); throws RecipeError on a bad op.
cairo_surface_t* DrawSprite(const Collection& collection, const SpriteRecipe& sprite);

}  // namespace artgen
