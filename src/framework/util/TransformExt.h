#pragma once
// Setting or moving single coordinates of a transform's local position and scale.
#include <string_view>

#include "runtime/GameObject.h"
#include "runtime/Transform.h"

namespace Pallomir {

class TransformExt {
 public:
  static void SetLocalPositionX(rt::Transform* tr, float x) { Edit(tr, [x](rt::Vector3& p) { p.x = x; }); }
  static void SetLocalPositionY(rt::Transform* tr, float y) { Edit(tr, [y](rt::Vector3& p) { p.y = y; }); }
  static void SetLocalPositionZ(rt::Transform* tr, float z) { Edit(tr, [z](rt::Vector3& p) { p.z = z; }); }
  static void SetLocalPositionXY(rt::Transform* tr, float x, float y) {
    Edit(tr, [x, y](rt::Vector3& p) { p.x = x, p.y = y; });
  }
  static void AddLocalPositionX(rt::Transform* tr, float x) { Edit(tr, [x](rt::Vector3& p) { p.x += x; }); }
  static void AddLocalPositionY(rt::Transform* tr, float y) { Edit(tr, [y](rt::Vector3& p) { p.y += y; }); }
  static void AddLocalPositionZ(rt::Transform* tr, float z) { Edit(tr, [z](rt::Vector3& p) { p.z += z; }); }
  static void SetLocalScaleXY(rt::Transform* tr, float x, float y) {
    if (!tr) return;
    rt::Vector3 s = tr->localScale();
    tr->SetLocalScale({x, y, s.z});
  }

  // The component of type T on the descendant at the "/"-separated name path; null when the path leads
  // nowhere or the object has no such component.
  template <class T>
  static T* GetChildComponentNamed(rt::Transform* parent, std::string_view path) {
    if (!parent) return nullptr;
    rt::Transform* child = parent->Find(path);
    return child ? child->gameObject()->GetComponent<T>() : nullptr;
  }

 private:
  template <class F>
  static void Edit(rt::Transform* tr, F change) {
    if (!tr) return;
    rt::Vector3 p = tr->localPosition();
    change(p);
    tr->SetLocalPosition(p);
  }
};

}  // namespace Pallomir
