#pragma once
// A goal line of older screen layouts: a check, a picture and two labels. Nothing reads or writes it;
// layouts may still carry it.
#include "runtime/Behaviour.h"
#include "runtime/Object.h"

namespace rt::tk {
class Sprite;
class TextMesh;
}  // namespace rt::tk

class MissionItem : public rt::Behaviour {
  RT_COMPONENT(MissionItem, rt::Behaviour, "MissionItem")

 public:
  MissionItem() = default;
  rt::Ref<rt::GameObject> check;
  rt::Ref<rt::tk::Sprite> icon;
  rt::Ref<rt::tk::TextMesh> missionText;
  rt::Ref<rt::tk::TextMesh> missionFailText;
};
