// The scripts of the lessons the game offers (condition set A), in the order of the set. Cells are
// (x, y), x the column and y the row counted from the bottom; the texts are the lessons' own, typing slips
// included.
#include "tutorial/scripts/ScriptRegistry.h"

namespace TutorialScripts {

using namespace TutorialScript;

// Builds the list by hand, one push_back for each script. Cell lists are flat, so {1, 4, 2, 4}
// means (1,4) then (2,4), and an odd count would break the pairs. Where the player has to link,
// Upto takes the index of the last cell, one less than the number of cells: four cells go with
// Upto(3). Change both together. In those lists each cell is at most one column and one row from
// the one before. Phases with kNoMovable only show cells and use Then::Look.
std::vector<Script> SetA() {
  std::vector<Script> out;

  // The first link runs straight along row 4; the second turns a corner, down from (1,3) to (1,2)
  // and then right to (3,2). Copies replaces the text of the Focus step by its index, 2, so a step
  // added or removed before it must be matched in kCopies.
  out.push_back({"zkb_tutorial_1B",
                 {
                     Cells(S(-1.7f, 4), {1, 4, 2, 4, 3, 4, 4, 4}, Upto(3), 0, 1, Then::None,
                           "Link matched cookies to harvest them!", 1.5f),
                     Cells(S(-3.2f, 4), {1, 3, 1, 2, 2, 2, 3, 2}, Upto(3), 0, 1, Then::None,
                           "Great! Let's try linking in other directions, too!", 0.f),
                     Focus(D(5.8f, 4), {"missionTarget"}, false, Then::None, "Keep harvesting cookies\nuntil it completes.",
                           9.f),
                 }});

  // The first link must run from (5,7) down to (5,3).
  out.push_back({"zkb_tutorial_3B",
                 {
                     Cells(S(3.3f, -4), {5, 7, 5, 6, 5, 5, 5, 4, 5, 3}, Upto(4), 1, 3, Then::InOrder,
                           "Match 5 cookies and get Special Arrows!", 1.f),
                     Cells(S(2.3f, 1.8f), {4, 3, 5, 3, 6, 3, 7, 3}, Upto(3), 3, 3, Then::None,
                           "Link the arrows with matched cookies\nand see what happens.", 0.f),
                     Cells(D(1.3f, 4), {1, 5, 1, 6, 2, 6, 3, 6, 4, 6}, Upto(4), 3, 3, Then::None,
                           "Let's try to match 5 cookies once again\nand get more speical arrows!", 4.5f),
                 }});

  // The path climbs column 2 from row 2 to row 5, then takes one step right to (3,5): five cells,
  // hence Upto(4).
  out.push_back({"zkb_tutorial_5B",
                 {
                     Cells(S(2.3f, 1.8f), {2, 2, 2, 3, 2, 4, 2, 5, 3, 5}, Upto(4), 0, 3, Then::None,
                           "Match cookies with the same-colored basket\nto put them into the basket!", 0.f),
                     Focus(D(4.5f, 4), {"missionTarget"}, false, Then::None,
                           "Good job! \nLet's fill in the rest of baskets, too.", 8.f),
                 }});

  // The seven cells zigzag between rows 6 and 7 and end at (7,6). The second link runs straight
  // along row 6 and ends on that same cell, so its path depends on where the first one stops.
  // Copies replaces the text of step 0.
  out.push_back({"zkb_tutorial_7B",
                 {
                     Cells(S(0.8f, 4), {1, 6, 2, 7, 3, 6, 4, 7, 5, 6, 6, 7, 7, 6}, Upto(6), 0, 2, Then::None,
                           "Match 7 cookies with the same color\nto get many more special Arrows!", 4.f),
                     Cells(S(0.8f, 4), {5, 6, 6, 6, 7, 6}, Upto(2), 0, 2, Then::None,
                           "Link the arrows with matched cookies\nand see what happens!", 4.f),
                 }});

  // The first phase shows the 3 x 3 block of columns 2 to 4 and rows 4 to 6. The link then stays
  // outside it: (1,5), (1,6) and (1,7) each touch a cell of column 2, while (0,5) only leads up to
  // them.
  out.push_back({"zkb_tutorial_8B",
                 {
                     Cells(SN(-0.2f, 4), {2, 6, 2, 5, 2, 4, 3, 6, 3, 5, 3, 4, 4, 6, 4, 5, 4, 4}, kNoMovable, 0, 0,
                           Then::Look, "Look! Waffles appeared between cookies!", 3.f),
                     Cells(S(1.3f, 4), {0, 5, 1, 5, 1, 6, 1, 7}, Upto(3), 0, 2, Then::None,
                           "Match cookies around Waffles to break!", 4.5f),
                 }});

  // The link goes straight down column 5 from row 7 to row 5. The Wait stands between the link and
  // the text about what was found, so that text does not follow at once.
  out.push_back({"zkb_tutorial_16B",
                 {
                     Cells(S(1.3f, 4), {5, 7, 5, 6, 5, 5}, Upto(2), 0, 2, Then::None,
                           "Match cookies on Ice\nand find what's beneath them!", 4.5f),
                     Wait(1.5f),
                     Focus(D(6.5f, 4), {"missionTarget"}, false, Then::None,
                           "Wow! You've found Chocolates.\nLet's find the rest, too!", 10.f),
                 }});

  // A ring of eight, each cell a neighbour of the one before and the last of the first.
  out.push_back({"zkb_tutorial_18B",
                 {
                     Cells(S(-2.2f, 4), {3, 6, 2, 5, 2, 4, 3, 3, 4, 3, 5, 4, 5, 5, 4, 6}, Upto(7), 0, 2, Then::None,
                           "Connect Cookies and make a circle!", 1.f),
                     Focus(D(6.5f, 4), {"missionTarget"}, false, Then::None,
                           "Wasn't it amazing?\nRemember to come back to the first one\nbefore the link ends!", 10.f),
                 }});

  // The shown cells are the 2 x 2 block of columns 3 and 4, rows 4 and 5. The first link passes
  // down its left side, and the second is the ring of eight that encloses exactly this block. The
  // ring uses (2,5) and (2,4) again, so the two lists name places on the board, not particular
  // cookies. If the block moves, both links have to move with it.
  out.push_back({"zkb_tutorial_20B",
                 {
                     Cells(SN(-0.2f, 4), {3, 5, 4, 5, 3, 4, 4, 4}, kNoMovable, 0, 0, Then::Look,
                           "Look! There's a Coin bag filled with Coins!", 3.f),
                     Cells(S(-0.2f, 4), {2, 6, 2, 5, 2, 4}, Upto(2), 0, 2, Then::None,
                           "Match cookies around it to get Coins!", 3.f),
                     Wait(0.5f),
                     Cells(S(-1.7f, 4), {3, 6, 2, 5, 2, 4, 3, 3, 4, 3, 5, 4, 5, 5, 4, 6}, Upto(7), 0, 2, Then::None,
                           "You can also link Coins to get directly!", 1.5f),
                     Wait(0.5f),
                     Focus(D(6.8f, 4), {"missionTarget"}, false, Then::None, "Good job! Let's collect more and get rich!",
                           10.f),
                 }});

  // The ten shown cells are two groups of five that mirror each other about column 3: (0,1) pairs
  // with (6,1), and (1,4) with (5,4). The link (2,4), (3,4), (4,4) fills the gap in row 4 between
  // the groups, so its two ends touch (1,4) and (5,4).
  out.push_back({"zkb_tutorial_28B",
                 {
                     Cells(SN(14.3f, 1.8f), {0, 1, 0, 2, 0, 3, 1, 1, 5, 1, 6, 1, 6, 2, 6, 3, 1, 4, 5, 4}, kNoMovable, 0, 0,
                           Then::Look, "Look! \nCaramel's about to spread out, soon!", 12.f),
                     Cells(S(14.3f, 1.8f), {2, 4, 3, 4, 4, 4}, Upto(2), 0, 2, Then::None,
                           "Let's remove it by linking cookies next to it!", 12.f),
                 }});

  // Neither phase has movable cells, so this lesson asks for no link. It shows (3,7) first, then
  // the whole bottom row from column 0 to column 6.
  out.push_back({"zkb_tutorial_31B",
                 {
                     Cells(SN(4.8f, 4), {3, 7}, kNoMovable, 0, 0, Then::Look, "Marshmallow is waiting for Chocolate bath!",
                           8.f),
                     Cells(D(4.8f, 4), {0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}, kNoMovable, 0, 0, Then::Look,
                           "Let's remove cookies under Marshmallow\n until it reaches Chocolate Pots!", 8.f),
                 }});

  // The shown cells form a diagonal on which the row is the column plus one, from (1,2) to (7,8).
  // The link takes the middle three, (3,4), (4,5) and (5,6), and after a short Wait the same seven
  // cells are shown again. The first and last lists should stay equal, as both speak of the same
  // panels.
  out.push_back({"zkb_tutorial_131",
                 {
                     Cells(SN(-1.2f, 4), {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8}, kNoMovable, 0, 0, Then::Look,
                           "There are mysterious panels under cookies!", 2.f),
                     Cells(S(-1.2f, 4), {3, 4, 4, 5, 5, 6}, Upto(2), 0, 2, Then::None,
                           "Let's link cookies to see what happens!", 2.f),
                     Wait(0.1f),
                     Cells(D(-1.3f, 4), {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8}, kNoMovable, 0, 0, Then::Look,
                           "It changes cookies placed on it every move!\n Watch out!", 2.f),
                 }});

  // The four shown cells are the corners of the rectangle from (2,3) to (5,6). The link starts
  // outside it at (5,8) and ends on the corner (2,6), so the bomb is the last cell linked, not the
  // first.
  out.push_back({"zkb_tutorial_161",
                 {
                     Cells(SN(-1.2f, 4), {2, 6, 2, 3, 5, 6, 5, 3}, kNoMovable, 0, 0, Then::Look,
                           "Look! There are Bombs with numbers on them!", 2.f),
                     Cells(S(-1.2f, 4), {5, 8, 4, 7, 3, 7, 2, 6}, Upto(3), 0, 2, Then::None,
                           "Link same-colored cookies with the Bombs\n to get rid of it!", 2.f),
                     Focus(D(6.8f, 4), {"missionTarget"}, false, Then::None,
                           "Good job!\n Remerber you will lose if the time runs out.", 10.f),
                 }});

  // The shown cell is the first cell of the link that follows.
  out.push_back({"zkb_tutorial_151",
                 {
                     Cells(SN(6.8f, 4), {3, 1}, kNoMovable, 0, 0, Then::Look, "Do you see Butterfly over there?", 10.f),
                     Cells(S(8.8f, 4), {3, 1, 3, 2, 3, 3, 3, 4}, Upto(3), 0, 2, Then::None,
                           "Connect the butterfly \nwith the same-colored cookies, \n before she flutter away!", 12.f),
                 }});

  // Shows the 2 x 2 block of columns 3 and 4, rows 4 and 5. The link comes in from above, and only
  // its last cell, (3,5), belongs to the block.
  out.push_back({"zkb_tutorial_281",
                 {
                     Cells(SN(-0.2f, 4), {3, 5, 4, 5, 3, 4, 4, 4}, kNoMovable, 0, 0, Then::Look,
                           "There are colorful hats between cookies!", 3.f),
                     Cells(S(-0.2f, 4), {2, 7, 2, 6, 3, 6, 3, 5}, Upto(3), 0, 2, Then::None,
                           "Link the hat with the same-colored cookies \n to see what's inside!", 3.f),
                 }});

  // The first link passes beside the jar at (1,5), with (2,6) and (2,5) touching it. The second
  // goes through (2,5) again and ends on (1,5) itself. The other jar, (5,5), is shown but no link
  // goes near it.
  out.push_back({"zkb_tutorial_321",
                 {
                     Cells(SN(-0.2f, 4), {1, 5, 5, 5}, kNoMovable, 0, 0, Then::Look, "Do you see Juice Jars in the middle?",
                           3.f),
                     Cells(S(-0.2f, 4), {2, 7, 2, 6, 2, 5}, Upto(2), 0, 2, Then::None, "Connect cookies next to Juice Jar!",
                           3.f),
                     Cells(S(-0.2f, 4), {0, 7, 1, 7, 1, 6, 2, 5, 1, 5}, Upto(4), 0, 2, Then::None,
                           "Match with blue-colored cookies this time!", 3.f),
                     Focus(D(5.8f, 4), {"missionTarget"}, false, Then::None,
                           "Great! All blue-colored cookies removed! \n Let's harvest other cookies, too.", 9.f),
                 }});

  // Three links run over the top of the 2 x 2 block of columns 3 and 4, rows 4 and 5. Each
  // contains (2,6) and (3,6), and (3,6) lies directly above the block's cell (3,5). The texts tell
  // the stages of one muffin, so the order of the links matters. The script ends with a Wait,
  // after its last text.
  out.push_back({"zkb_tutorial_351",
                 {
                     Cells(SN(-0.2f, 4), {3, 5, 4, 5, 3, 4, 4, 4}, kNoMovable, 0, 0, Then::Look,
                           "There appear Muffin Tins to bake muffins!", 3.f),
                     Cells(S(-0.2f, 4), {2, 6, 3, 6, 4, 7, 5, 6}, Upto(3), 0, 2, Then::None,
                           "Link cookies around the Muffin Tin.", 3.f),
                     Cells(S(-0.2f, 4), {1, 6, 2, 6, 3, 6}, Upto(2), 0, 2, Then::None,
                           "Good job! You baked a fresh muffin! \n Let's link cookies once again.", 3.f),
                     Wait(0.75f),
                     Cells(S(-0.2f, 4), {2, 6, 3, 6, 4, 6}, Upto(2), 0, 2, Then::None,
                           "What a great decorations! \n Match one more time and \n finish this cupcakes with cherry on top!",
                           3.f),
                     Wait(0.75f),
                     Focus(D(5.8f, 4), {"missionTarget"}, false, Then::None, "Great! Let's bake more cupcakes!", 9.f),
                     Wait(1.5f),
                 }});

  // Direction 0 throughout: the link phases show no hand, yet still wait for the player's link.
  out.push_back({"zkb_tutorial_1101",
                 {
                     Cells(SN(0.f, 4), {3, 5}, kNoMovable, 0, 0, Then::Look,
                           "Let's collect all the colored cookies \n into Candy jar!", 3.f),
                     Cells(S(0.f, 4), {2, 6, 3, 6, 4, 6}, Upto(2), 0, 0, Then::None,
                           "You can collect them by matching next to it!", 3.f),
                     Wait(0.5f),
                     Cells(S(0.f, 4), {4, 5, 4, 4, 3, 4}, Upto(2), 0, 0, Then::None,
                           "Nice! Collect other colored cookies as well \n and see what happens!", 3.f),
                 }});

  // The grant comes first, ahead of the phase that points at ItemA and asks the player to use the
  // hammer. The fourth step argument, true here for the item, is false for the missionTarget
  // phases.
  out.push_back({"zkb_tutorial_item_1",
                 {
                     Grant("hammer", "initial", "IG_HAMMER", Refresh::Items),
                     Cells(SN(4.8f, 4), {3, 8}, kNoMovable, 0, 0, Then::Look, "This cookie is still in the bag!", 8.f),
                     Focus(kNoButtons, {"ItemA"}, true, Then::None, "Let's use Hammer to get it out!", 5.f),
                 }});

  // Grants before pointing at ItemB, as in the hammer lesson, but gives the reason through the
  // mission target instead of a cell, so no board position is fixed here.
  out.push_back({"zkb_tutorial_item_2",
                 {
                     Grant("magicwand", "initial", "IG_MAGICWAND", Refresh::Items),
                     Focus(SN(4.8f, 4), {"missionTarget"}, false, Then::None,
                           "We need to harvest\ntoo many Orange cookies!", 8.f),
                     Focus(kNoButtons, {"ItemB"}, true, Then::None, "Let's try using Magic Wand!", 4.f),
                 }});

  // The same three steps as the magic wand lesson, with ItemC. The name granted and the target
  // pointed at are separate strings and have to be changed as a pair.
  out.push_back({"zkb_tutorial_item_3",
                 {
                     Grant("honeybrush", "initial", "IG_HONEYBRUSH", Refresh::Items),
                     Focus(SN(5.8f, 4), {"missionTarget"}, false, Then::None,
                           "We need to collect Marshmallow,\nbut cookies are so mixed up, now.", 9.f),
                     Focus(kNoButtons, {"ItemC"}, true, Then::None, "Let's try using Honey Brush,\nand see what happens!", 4.f),
                 }});

  // BoosterLesson supplies the steps, so a change to it reaches both booster lessons here and the
  // one at the end of SetB.
  out.push_back({"zkb_tutorial_bItem_1", BoosterLesson("score", "initial", "R_SCORE", "boosterItemA",
                                                       "Too many waffles to collect? \n Let's start with special arrows!")});
  out.push_back({"zkb_tutorial_bItem_2",
                 BoosterLesson("bomb", "initial", "R_BOMB", "boosterItemB", "Do you need a help?\nLet's try using Bomb!")});
  // Copies finds its originals in a list like this by id, so renaming one of the ten scripts it
  // names also needs a change there.
  return out;
}

// Each copy runs its set-A original's steps; three show another text.
std::vector<Script> Copies(const std::vector<Script>& setA) {
  // One row of the table below: which script to copy and, if its text differs, where and to what.
  struct Copy {
    // The copy's own id. The original's id is this with "zkb_" in front.
    const char* id;
    // Counts from 0 over all steps, Wait and Grant included.
    int step;  // index of the phase step whose text differs, or -1
    // Read only when step is 0 or more, so it may be null in rows with -1.
    const char* text;
  };
  // The order of these rows decides the order of the result. Each id needs a "zkb_" counterpart in
  // setA.
  static const Copy kCopies[] = {
      {"tutorial_1B", 2, "Keep harvesting cookies\n to reach the goal."},
      {"tutorial_3B", -1, nullptr},
      {"tutorial_5B", -1, nullptr},
      {"tutorial_7B", 0, "Match 7 cookies of the same color\nto get many more special arrows!"},
      {"tutorial_8B", -1, nullptr},
      {"tutorial_16B", -1, nullptr},
      {"tutorial_18B", 0, "Connect cookies and make a circle!"},
      {"tutorial_20B", -1, nullptr},
      {"tutorial_28B", -1, nullptr},
      {"tutorial_31B", -1, nullptr},
  };
  std::vector<Script> out;
  for (const Copy& c : kCopies) {
    const std::string original = std::string("zkb_") + c.id;
    // The search does not stop at a match: an id found twice gives two copies, and an id not found
    // gives none, with no error.
    for (const Script& s : setA) {
      if (s.id != original) continue;
      // A full copy, since setA is const and the original has to keep its own id and text.
      Script copy = s;
      copy.id = c.id;
      // The test keeps -1 from being cast to a huge size_t. The index itself is not checked
      // against the number of steps, so it has to be valid for that script.
      if (c.step >= 0) copy.steps[static_cast<size_t>(c.step)].text = c.text;
      out.push_back(std::move(copy));
    }
  }
  return out;
}

}  // namespace TutorialScripts
