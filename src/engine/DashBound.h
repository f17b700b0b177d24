#pragma once
// A dashed outline: a line mesh round a set of board cells or round a rectangle, drawn with a dash
// texture that can scroll. The controller outlines the level's playable cells with two of them (the
// outline and its shadow); the tutorial outlines what it points at.
//
// Each call of SetBlockPositions or SetRect replaces the mesh: only the latest one exists. The outlines
// share one material, so scrolling one scrolls them all.
#include <memory>
#include <vector>

#include "framework/util/Point.h"
#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Routine.h"

namespace rt {
class Material;
class Mesh;
}

class DashBound : public rt::Behaviour {
  RT_COMPONENT(DashBound, rt::Behaviour, "Puzzle.DashBound")

 public:
  // Size of one cell in local units.
  float blockScale = 1.f;
  // Corner radius in percent of blockScale (cells) or of the rectangle's width.
  float round = 7.f;
  // Line width in percent of blockScale.
  float lineWidth = 15.f;
  // Not read: the texture repeats three times per cell.
  float lineUVScale = 3.f;
  // Handed to the mesh builder in percent of blockScale; the builder does not use it.
  float border = 0.f;

  void SetBlockPositions(const std::vector<Point>& blks);
  void SetRect(const rt::Rect& rc);
  // Starts the endless scrolling of the dashes: one texture width per second.
  void AnimateTex();

  const std::shared_ptr<rt::Mesh>& mesh() const { return mesh_; }
  // The material every outline draws with (a white dash texture that repeats).
  static const std::shared_ptr<rt::Material>& SharedMaterial();
  static void ResetStatics();

  void Awake() override;

 private:
  void Show(std::shared_ptr<rt::Mesh> mesh);
  rt::Routine CoAnimateTex();
  std::shared_ptr<rt::Mesh> mesh_;
};
