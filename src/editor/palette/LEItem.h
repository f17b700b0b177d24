#pragma once
// One palette entry (a tool): a toggle of the palette whose kind, code and variant say what a paint stroke
// puts on a cell. A long press (half a second) or the layout's variant buttons open its variants; choosing
// one stores it and makes the entry the current tool (LEHelper::CurrentItem).
#include <functional>
#include <string>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Object.h"
#include "runtime/ui/EventInterfaces.h"

namespace rt::ui {
class Image;
class Toggle;
}  // namespace rt::ui

class LEItem : public rt::Behaviour, public rt::ui::IPointerEnterHandler, public rt::ui::IPointerExitHandler {
  RT_COMPONENT(LEItem, rt::Behaviour, "LEItem")

 public:
  enum class TYPE { PIECE = 0, PANEL = 1, SHADE = 2, ETC = 3, PORTAL = 4, PUZZLE = 5, BLOCKER_H = 6, BLOCKER_V = 7 };
  enum class COLOR { NONE = -1, RANDOM = 0, RED = 1, YELLOW = 2, GREEN = 3, BLUE = 4, ORANGE = 5, COIN = 6 };
  enum class STRENGTH { NONE = -1, s1 = 1, s2, s3, s4, s5, s6, s7, s8, s9, s10, s11, s12 };
  enum class PIECE_STRENGTH {
    NONE = -1, s1 = 1, s2, s3, s4, s5, s6, s7, s8, s9, s10, s11, s12, s13, s14, s15, s16, s17, s18, s19, s20
  };
  enum class SHADED { NONE = -1, ONE = 0, TWO = 1 };
  enum class PORTAL { NONE = 0, IN = 1, OUT = 2 };
  enum class LOCATION { NONE = -1, FRONT = 0, BACK = 1 };

  // The entry's settings (the layout fills them; the selection operations change them).
  TYPE type = TYPE::PIECE;
  COLOR color = COLOR::NONE;
  STRENGTH strength = STRENGTH::NONE;
  PIECE_STRENGTH pieceStrength = PIECE_STRENGTH::NONE;
  SHADED shaded = SHADED::NONE;
  PORTAL portal = PORTAL::NONE;
  rt::Ref<rt::GameObject> variants;  // the object holding the variant buttons, or none
  int index = 0;                     // the piece or panel code, or the sub-kind of an ETC entry
  LOCATION location = LOCATION::NONE;
  int puzzleType = 0;                // a picture's IMAGE_TYPE
  rt::Ref<rt::ui::Image> icon;       // the entry's own image
  std::vector<rt::Ref<rt::ui::Image>> variantImages;
  int blockerH = -1;
  int blockerV = -1;
  bool isMouseOver = false;
  float pressedSec = 0.f;
  // The press under way opened the variants: its release must not close them again.
  bool openedByLongPress = false;
  // A two-by-two entry's four part images: [0] for the placed cell, then its three partners in block order.
  std::vector<rt::Ref<rt::ui::Image>> partImages;
  // The layout makes the variant buttons the first time they are shown (until then `variants` is none).
  std::function<void(LEItem&)> buildVariants;

  TYPE Type() const { return type; }
  COLOR Color() const { return color; }
  STRENGTH Strength() const { return strength; }
  PIECE_STRENGTH PieceStrength() const { return pieceStrength; }
  SHADED Shaded() const { return shaded; }
  PORTAL Portal() const { return portal; }
  int Index() const { return index; }
  LOCATION Location() const { return location; }
  int BlockerH() const { return blockerH; }
  int BlockerV() const { return blockerV; }
  // The toggle on the entry's object, and its target graphic when that is an image.
  rt::ui::Toggle* Switch() const;
  rt::ui::Image* Icon() const;
  // A variant image, or null when the entry has none at that number.
  rt::ui::Image* VariantImage(int n) const;

  void OnPointerEnter(rt::ui::PointerEventData& e) override;
  void OnPointerExit(rt::ui::PointerEventData& e) override;

  // The selection operations, bound to the variant buttons with the variant's number: each stores it,
  // hides the variants and makes the entry the current tool.
  void OnSelectedEmpty(int value);
  void OnSelectedCreator(int value);
  void OnSelectedETC(int value);
  void OnSelectedColor(int value);
  void OnSelectedStrength(int value);
  void OnSelectedPieceStrength(int value);
  void OnSelectedPuzzle(int value);
  void OnSelectedShade(int value);
  void OnSelectedBlockerH(int value);
  void OnSelectedBlockerV(int value);
  // A typed piece strength; a text that is not a whole number changes nothing.
  void OnSelectedInputText(const std::string& text);
  // The entry itself becomes the current tool with what it stores (its toggle turned on).
  void OnSelectedEntry();
  void SetVariantsActive(bool active);
  void UpdateImage(const rt::ui::Image* img);

  // The long press.
  void Update() override;

 private:
  void Choose(bool hideVariants);
};
