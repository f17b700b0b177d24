#pragma once
// Binds a value to a toolkit text mesh: writing a new value rewrites the text (through a converter
// when one is set, which touches the mesh only when its text differs); writing the value it already
// holds touches nothing.
#include <functional>
#include <string>
#include <utility>

#include "runtime/Object.h"
#include "runtime/tk/TextMesh.h"
#include "screens/widgets/SpriteTextExt.h"

template <class T>
class TextWrap {
 public:
  using customConverter = std::function<std::string(const T&)>;

  explicit TextWrap(rt::tk::TextMesh* mesh) : mesh(mesh) {}
  // `formatStr` is kept for the callers that pass one; it is not used.
  TextWrap(rt::tk::TextMesh* mesh, T initVal, std::string formatStr = {}) : mesh(mesh) {
    (void)formatStr;
    setValue(std::move(initVal));
  }

  const T& Value() const { return myValue; }
  void SetValue(T val) {
    if (val == myValue) return;
    myValue = std::move(val);
    rt::tk::TextMesh* m = mesh.get();
    if (!customConv) {
      SpriteTextExt::From(m, myValue);
      return;
    }
    if (!m) return;
    std::string text = customConv(myValue);
    if (text == m->text()) return;
    m->SetText(text);
    m->Commit();
  }
  // Stores the value and always writes its plain text form (no equality test, no converter).
  void setValue(T val) {
    myValue = std::move(val);
    SpriteTextExt::From(mesh.get(), myValue);
  }
  void SetCustomConverter(customConverter conv) { customConv = std::move(conv); }

  rt::Ref<rt::tk::TextMesh> mesh;

 private:
  T myValue{};
  customConverter customConv;
};
