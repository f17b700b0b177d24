#pragma once
// The lesson scripts by id: a lesson's script is the table registered under its id, run by the overlay's
// interpreter. RegisterAll adds the 92 of the game (again is harmless: a second registration of an id
// replaces the first); tests may add tables of their own.
#include <string>
#include <string_view>
#include <vector>

#include "tutorial/scripts/TutorialScript.h"

class ScriptRegistry {
 public:
  static void Add(TutorialScript::Script script);
  // Null when no script has that id.
  static const TutorialScript::Script* Find(std::string_view id);
  // Every registered id, in registration order.
  static std::vector<std::string> Ids();
  static void RegisterAll();
  static void Clear();
};

// The tables, one function per family of lessons.
namespace TutorialScripts {
// The 22 lessons of set A.
std::vector<TutorialScript::Script> SetA();
// Ten copies of set-A lessons named without the "zkb_" prefix, three of them with other texts.
std::vector<TutorialScript::Script> Copies(const std::vector<TutorialScript::Script>& setA);
// The 14 scripts of set B and the booster lesson "tutorial_bItem_1" that sets B, C and D share.
std::vector<TutorialScript::Script> SetB();
// The 17 scripts of set C.
std::vector<TutorialScript::Script> SetC();
// The 20 scripts of set D and the nine that belong to no set.
std::vector<TutorialScript::Script> SetD();
std::vector<TutorialScript::Script> Unlisted();
}  // namespace TutorialScripts
