// The scripts of condition set B (which the game can be switched to, though it builds only set A), and
// the bomb-booster lesson "tutorial_bItem_1" that sets B, C and D share. "tutorial_10_B" has no script.
#include "tutorial/scripts/ScriptRegistry.h"

namespace TutorialScripts {

using namespace TutorialScript;

// Apart from the shared booster lesson, the ids end in "_B" with an underscore. They are easily
// confused with the ids made by Copies: "tutorial_20_B" here and "tutorial_20B" there are
// different scripts with different paths. Cell lists and Upto follow the same rule as in SetA,
// with Upto one less than the number of entries, counting a repeated first cell.
std::vector<Script> SetB() {
  std::vector<Script> out;

  // One link of four cells: a diagonal step from (2,4) to (3,5), then along row 5 to (5,5). The
  // Wait holds back the text about the chocolates until after the link.
  out.push_back({"tutorial_1_B",
                 {
                     Cells(S(-0.5f, 4), {2, 4, 3, 5, 4, 5, 5, 5}, Upto(3), 0, 1, Then::None,
                           "Link matched Cookies to harvest them!", 1.5f),
                     Wait(1.5f),
                     Focus(D(6.5f, 4), {"missionTarget"}, false, Then::None,
                           "Wow! You've found Chocolates.\nLet's find the rest, too!", 10.f),
                 }});

  // The first link ends with a step up column 5, from (5,6) to (5,7); the second ends with a step
  // sideways, from (1,7) to (2,7), matching the vertical and horizontal arrows the texts name. The
  // third link finishes on (2,7), the cell where the second one stopped, so moving that end means
  // changing both lists.
  out.push_back({"tutorial_2_B",
                 {
                     Cells(S(3.3f, -4), {4, 4, 5, 4, 5, 5, 5, 6, 5, 7}, Upto(4), 0, 1, Then::None,
                           "Match 5 Cookies and\nget Special Vertical Arrows!", 1.f),
                     Cells(S(3.3f, -4), {1, 4, 1, 5, 1, 6, 1, 7, 2, 7}, Upto(4), 0, 1, Then::None,
                           "Match 5 Cookies and\nget Special horizontal Arrows!", 1.f),
                     Cells(D(3.3f, -4), {3, 5, 3, 6, 2, 7}, Upto(2), 0, 1, Then::None, "Link matched Cookies!", 1.f),
                 }});

  // A closed ring listed with its first cell again at the end: nine entries, all movable.
  out.push_back({"tutorial_3_B",
                 {
                     Cells(S(4.5f, -4), {3, 6, 2, 6, 2, 5, 2, 4, 3, 4, 4, 4, 4, 5, 4, 6, 3, 6}, Upto(8), 0, 2, Then::None,
                           "Connect Cookies and make a circle!", 2.f),
                     Focus(D(6.5f, 4), {"missionTarget"}, false, Then::None,
                           "Wasn't it amazing?\nRemember to come back to the first one\nbefore the link ends!", 10.f),
                 }});

  // A single phase that only shows cells. The eleven cells are the 3 x 3 block of columns 2 to 4,
  // rows 4 to 6, with one more on each side in row 5, at (1,5) and (5,5).
  out.push_back({"tutorial_5_B",
                 {
                     Cells(D(-0.2f, 4), {1, 5, 2, 4, 2, 5, 2, 6, 3, 4, 3, 5, 3, 6, 4, 4, 4, 5, 4, 6, 5, 5}, kNoMovable, 0, 0,
                           Then::Look, "Look! Waffles appeared between Cookies!", 3.f),
                 }});

  // A closed ring: (1,5) stands first and last, so nine entries cover eight different cells and
  // Upto(8) takes in the return to the start. Without the repeated cell the list would stop at
  // (2,6) with the ring open. It runs round the three cells (2,5), (3,5) and (4,5).
  out.push_back({"tutorial_6_B",
                 {
                     Cells(D(4.5f, -4), {1, 5, 2, 4, 3, 4, 4, 4, 5, 5, 4, 6, 3, 6, 2, 6, 1, 5}, Upto(8), 0, 2, Then::None,
                           "Connect Cookies and make a circle!", 2.f),
                     Wait(0.5f),
                     Focus(D(6.8f, 4), {"missionTarget"}, false, Then::None,
                           "Execellent! Don't forget this wonderful skill!", 10.f),
                 }});

  // The 4 x 4 block of columns 2 to 5 and rows 3 to 6, column by column.
  out.push_back({"tutorial_13_B",
                 {
                     Cells(D(-0.2f, 4), {2, 3, 2, 4, 2, 5, 2, 6, 3, 3, 3, 4, 3, 5, 3, 6, 4, 3, 4, 4, 4, 5, 4, 6, 5, 3, 5, 4, 5, 5, 5, 6},
                           kNoMovable, 0, 0, Then::Look, "Look! Donut appeared between Cookies!", 3.f),
                 }});

  // Both links keep to the outside of the shown 2 x 2 block. The first goes down column 2, where
  // (2,6), (2,5) and (2,4) touch the block; the second goes down column 5 on the other side, where
  // all three cells touch it. They share no cell, so unlike set A's coin lesson the second does
  // not return to places the first has used.
  out.push_back({"tutorial_20_B",
                 {
                     Cells(SN(-0.2f, 4), {3, 5, 4, 5, 3, 4, 4, 4}, kNoMovable, 0, 0, Then::Look,
                           "Look! There's a Coin bag filled with Coins!", 3.f),
                     Cells(S(-0.2f, 4), {2, 7, 2, 6, 2, 5, 2, 4}, Upto(3), 0, 2, Then::None,
                           "Link Cookies around Coin Bag \n and see what happens!", 3.f),
                     Wait(0.5f),
                     Cells(S(2.3f, 1.8f), {5, 5, 5, 4, 5, 3}, Upto(2), 0, 2, Then::None,
                           "You can link Coins directly to collect them!", 0.f),
                     Wait(0.25f),
                     Focus(D(6.8f, 4), {"missionTarget"}, false, Then::None,
                           "Good job! Collect as many as coins \n and let's get rich!", 10.f),
                 }});

  // The link goes straight along row 5 from column 0 to column 3, four cells with Upto(3).
  out.push_back({"tutorial_21_B",
                 {
                     Cells(S(2.3f, 1.8f), {0, 5, 1, 5, 2, 5, 3, 5}, Upto(3), 0, 3, Then::None,
                           "Match Cookies with the same-colored basket\nto put them into the basket!", 0.f),
                     Focus(D(4.5f, 4), {"missionTarget"}, false, Then::None,
                           "Good job! \nLet's fill in the rest of baskets, too.", 8.f),
                 }});

  // Asks for no link, as neither phase has movable cells. It shows (3,8), then the bottom row from
  // column 1 to column 5, leaving out the two end columns that set A's version includes.
  out.push_back({"tutorial_41_B",
                 {
                     Cells(SN(4.8f, 4), {3, 8}, kNoMovable, 0, 0, Then::Look, "Marshmallow is waiting for Chocolate bath!",
                           8.f),
                     Cells(D(4.8f, 4), {1, 0, 2, 0, 3, 0, 4, 0, 5, 0}, kNoMovable, 0, 0, Then::Look,
                           "Let's remove Cookies under Marshmallow\n until it reaches Chocolate Pots!", 8.f),
                 }});

  // Shows the 2 x 2 block of columns 3 and 4, rows 4 and 5, then asks for one link whose last two
  // cells, (2,5) and (2,4), lie along the block's left side. The script stops there, whereas set
  // A's muffin lesson goes on through two more links.
  out.push_back({"tutorial_61_B",
                 {
                     Cells(SN(-0.2f, 4), {3, 4, 3, 5, 4, 4, 4, 5}, kNoMovable, 0, 0, Then::Look,
                           "There appear Muffin Tins to bake muffins!", 3.f),
                     Cells(S(-0.2f, 4), {1, 6, 2, 5, 2, 4}, Upto(2), 0, 2, Then::None, "Link cookies around the Muffin Tin.",
                           3.f),
                 }});

  // The first phase calls SetButton with no button shown; the second makes no call at all.
  out.push_back({"tutorial_item_8_B",
                 {
                     Grant("hammer", "tutorial", "IG_HAMMER", Refresh::Items),
                     Focus(Buttons{false, false, false, 4.8f, 4}, {"ItemA"}, true, Then::None,
                           "Let's use Hammer to get it out!", 5.f),
                     Cells(kNoButtons, {3, 6}, kNoMovable, 0, 0, Then::Look, "Let's smashing the waffles!", 8.f),
                 }});

  // The grant precedes the phase on ItemB so that the wand is given before the player is told to
  // use it. The mission target phase between them only explains why.
  out.push_back({"tutorial_item_9_B",
                 {
                     Grant("magicwand", "tutorial", "IG_MAGICWAND", Refresh::Items),
                     Focus(SN(4.8f, 4), {"missionTarget"}, false, Then::None, "We need to collect\ntoo many Chocolates!",
                           8.f),
                     Focus(kNoButtons, {"ItemB"}, true, Then::None, "Let's try to using Magic Wand!", 4.f),
                 }});

  // Granted with the reason "start", unlike its neighbours: the lesson's own content.
  out.push_back({"tutorial_item_16_B",
                 {
                     Grant("honeybrush", "start", "IG_HONEYBRUSH", Refresh::Items),
                     Focus(SN(5.8f, 4), {"missionTarget"}, false, Then::None,
                           "We need to collect Waffle & Donut,\nbut Cookies are so mixed up, now.", 9.f),
                     Focus(kNoButtons, {"ItemC"}, true, Then::None, "Let's try using Honey Brush,\nand see what happens!", 4.f),
                 }});

  // Grants bombs while pointing at boosterItemA (the score toggle in set A): the lesson's own content.
  out.push_back({"tutorial_bItem_1",
                 BoosterLesson("bomb", "initial", "R_BOMB", "boosterItemA", "Do you need a help?\nLet's try using Bomb!")});
  return out;
}

}  // namespace TutorialScripts
