// The scripts of condition set C (which the game can be switched to, though it builds only set A). Its
// item lessons grant with the reason "tutorial" and write no economy record.
#include "tutorial/scripts/ScriptRegistry.h"

namespace TutorialScripts {

using namespace TutorialScript;

// Several lessons repeat set A's cells, but the lists are written out again rather than shared, so
// a change made in SetA does not reach this set. As there, an Upto argument is one less than the
// number of entries in its cell list, and a list without movable cells is only shown.
std::vector<Script> SetC() {
  std::vector<Script> out;

  // The first link has three cells, a diagonal step from (3,3) to (4,4) and one to the right, so
  // it takes Upto(2). The second goes down and then right, with four cells and Upto(3). The two
  // share no cell.
  out.push_back({"tutorial_1_C",
                 {
                     Cells(S(1.4f, 4), {3, 3, 4, 4, 5, 4}, Upto(2), 0, 1, Then::None, "Link matched cookies to harvest them!",
                           4.5f),
                     Cells(S(1.4f, 4), {1, 3, 1, 2, 2, 2, 3, 2}, Upto(3), 0, 1, Then::None,
                           "Great!\nLet's try linking in other directions, too!", 4.5f),
                     Focus(D(5.8f, 4), {"missionTarget"}, false, Then::None, "Keep harvesting cookies\n to reach the goal.",
                           9.f),
                 }});

  // The lists build on one another. The first link runs along row 5 and ends at (5,5); the second
  // goes through that cell on its way from (4,6) to (5,4); the third starts again from (1,5),
  // where the first began. Moving the first link therefore means checking the other two.
  out.push_back({"tutorial_3_C",
                 {
                     Cells(S(0.7f, 4), {1, 5, 2, 5, 3, 5, 4, 5, 5, 5}, Upto(4), 1, 3, Then::InOrder,
                           "Match 5 cookies and get Special Arrows!", 3.8f),
                     Cells(S(0.7f, 4), {4, 6, 5, 6, 5, 5, 5, 4}, Upto(3), 3, 3, Then::None,
                           "Link the arrows with matched cookies\nand see what happens.", 3.8f),
                     Cells(D(0.7f, 4), {1, 5, 2, 4, 3, 4, 3, 5, 3, 6}, Upto(4), 3, 3, Then::None,
                           "Let's try to match 5 cookies once again\nand get more speical arrows!", 3.5f),
                 }});

  // The first path is long but open: left along row 6, down column 1, then right along row 4 to
  // (5,4). Its nine entries are nine different cells, unlike the nine-entry rings of set B, where
  // the first cell is repeated. The second link comes down column 5 and ends on (5,4), the cell
  // where the first one stopped, to join the arrow its text speaks of.
  out.push_back({"tutorial_4_C",
                 {
                     Cells(S(5.1f, -4), {4, 6, 3, 6, 2, 6, 1, 5, 1, 4, 2, 4, 3, 4, 4, 4, 5, 4}, Upto(8), 1, 3, Then::InOrder,
                           "Let's connect cookies as long as possible.", 2.8f),
                     Cells(S(4.7f, -4), {5, 6, 5, 5, 5, 4}, Upto(2), 1, 3, Then::InOrder,
                           "Look!\nThere's Powerful Special Arrow!\nLet's connect with it!", 2.f),
                     Focus(D(5.8f, 4), {"missionTarget"}, false, Then::None,
                           "See?\n'Long line match' is one of the great strategy!", 9.f),
                 }});

  // Uses the same path as set A's basket lesson: up column 2 from row 2 to row 5, then right to
  // (3,5).
  out.push_back({"tutorial_6_C",
                 {
                     Cells(S(-0.8f, 4), {2, 2, 2, 3, 2, 4, 2, 5, 3, 5}, Upto(4), 0, 3, Then::None,
                           "Match cookies with the same-colored basket\nto put them into the basket!", 2.f),
                     Focus(D(5.6f, 4), {"missionTarget"}, false, Then::None,
                           "Good job!\nLet's fill in the rest of baskets, too.", 8.f),
                 }});

  // Shows the 3 x 3 block of columns 2 to 4, rows 4 to 6. The link bends round its upper left
  // corner without entering it: (1,6) lies beside (2,6), while (2,7) and (3,7) lie above the top
  // row.
  out.push_back({"tutorial_8_C",
                 {
                     Cells(SN(1.6f, 4), {2, 6, 2, 5, 2, 4, 3, 6, 3, 5, 3, 4, 4, 6, 4, 5, 4, 4}, kNoMovable, 0, 0, Then::Look,
                           "Look! Waffles appeared between cookies!", 4.7f),
                     Cells(S(1.3f, 4), {1, 6, 2, 7, 3, 7}, Upto(2), 0, 2, Then::None, "Match cookies around Waffles to break!",
                           4.7f),
                 }});

  // The 3 x 4 block of columns 2 to 4 and rows 7 down to 4, row by row.
  out.push_back({"tutorial_13_C",
                 {
                     Cells(SN(1.6f, 4), {2, 7, 3, 7, 4, 7, 2, 6, 3, 6, 4, 6, 2, 5, 3, 5, 4, 5, 2, 4, 3, 4, 4, 4}, kNoMovable, 0,
                           0, Then::Look, "Look! Waffles are covered with Cream!", 4.7f),
                     Cells(S(1.6f, 4), {2, 6, 3, 6, 4, 6}, Upto(2), 0, 2, Then::None,
                           "If you want to get this,\nyou need to break it 'Twice'!", 4.7f),
                 }});

  // The link steps diagonally from (3,7) to (4,6), then down to (4,5). The Wait separates it from
  // the text that tells the player what was found, so keep it between the two.
  out.push_back({"tutorial_17_C",
                 {
                     Cells(S(1.5f, 4), {3, 7, 4, 6, 4, 5}, Upto(2), 0, 2, Then::None,
                           "Match cookies on Ice\nand find what's beneath them!", 4.7f),
                     Wait(1.5f),
                     Focus(D(7.f, 4), {"missionTarget"}, false, Then::None,
                           "Wow! You've found Chocolates.\nLet's find the rest, too!", 10.f),
                 }});

  // A closed ring of four listed with its first cell again at the end.
  out.push_back({"tutorial_18_C",
                 {
                     Cells(S(1.f, 4), {3, 5, 4, 4, 3, 3, 2, 4, 3, 5}, Upto(4), 0, 2, Then::None,
                           "Let's draw a Circle from one cookie.\nConnect until it reached at start point!", 4.2f),
                     Focus(D(6.5f, 4), {"missionTarget"}, false, Then::None,
                           "ANY SHAPE of circle's Okay!\nBack to the first one before the link ends!", 10.f),
                 }});

  // The cell lists, waits and texts are those of set A's coin lesson; the numbers given to S and
  // SN and those after the texts differ in the Cells phases. The second link is a ring of eight
  // that encloses the 2 x 2 block shown first, listed without repeating (3,6), so Upto(7) covers
  // it.
  out.push_back({"tutorial_20_C",
                 {
                     Cells(SN(0.8f, 4), {3, 5, 4, 5, 3, 4, 4, 4}, kNoMovable, 0, 0, Then::Look,
                           "Look! There's a Coin bag filled with Coins!", 4.f),
                     Cells(S(0.8f, 4), {2, 6, 2, 5, 2, 4}, Upto(2), 0, 2, Then::None, "Match cookies around it to get Coins!",
                           4.f),
                     Wait(0.5f),
                     Cells(S(0.8f, 4), {3, 6, 2, 5, 2, 4, 3, 3, 4, 3, 5, 4, 5, 5, 4, 6}, Upto(7), 0, 2, Then::None,
                           "You can also link Coins to get directly!", 4.f),
                     Wait(0.5f),
                     Focus(D(6.8f, 4), {"missionTarget"}, false, Then::None, "Good job! Let's collect more and get rich!",
                           10.f),
                 }});

  // The ten shown cells lie around (3,3), which is not listed itself. The link dips in the middle:
  // (2,5) and (4,5) lie above the shown cells (2,4) and (4,4), and (3,4) fits between those two.
  // None of the linked cells is a shown one.
  out.push_back({"tutorial_28_C",
                 {
                     Cells(SN(11.2f, 4), {2, 4, 4, 4, 1, 3, 2, 3, 4, 3, 5, 3, 2, 2, 3, 2, 4, 2, 3, 1}, kNoMovable, 0, 0,
                           Then::Look, "Look!\nCaramel's about to spread out, soon!", 14.f),
                     Cells(S(7.8f, -4), {2, 5, 3, 4, 4, 5}, Upto(2), 0, 2, Then::None,
                           "Let's remove it by linking cookies next to it!", 5.5f),
                 }});

  // Step 2 has movable cells but direction 0: no hand, and only the player's link ends it.
  out.push_back({"tutorial_31_C",
                 {
                     Cells(SN(11.2f, 4), {3, 4, 3, 0}, kNoMovable, 0, 0, Then::Look,
                           "Marshmallows are\nwaiting for Chocolate bath!", 14.f),
                     Cells(S(9.f, 4), {3, 3, 3, 2, 3, 1}, Upto(2), 0, 0, Then::None,
                           "Let's remove cookies under Marshmallow\nuntil it reaches Chocolate Pots!", 12.f),
                     Cells(D(6.4f, 4), {4, 8, 4, 0}, kNoMovable, 0, 0, Then::Look, "There's another one.\nLet's try once more!",
                           9.4f),
                 }});

  // The eighteen shown cells form a diamond, listed row by row from the top: 2, 4, 6, 4 and 2
  // cells in rows 6 down to 2. The link stays above it. (2,7) and (3,7) touch the diamond at
  // (3,6), while (4,8) is two rows above (4,6) and touches nothing shown.
  out.push_back({"tutorial_71_C",
                 {
                     Cells(SN(-1.5f, 4),
                           {3, 6, 4, 6, 2, 5, 3, 5, 4, 5, 5, 5, 1, 4, 2, 4, 3, 4, 4, 4, 5, 4, 6, 4, 2, 3, 3, 3, 4, 3, 5, 3, 3, 2, 4, 2},
                           kNoMovable, 0, 0, Then::Look, "Donuts appear and make it hard to harvest!", 1.5f),
                     Cells(S(1.3f, 4), {2, 7, 3, 7, 4, 8}, Upto(2), 0, 2, Then::None,
                           "Collect all Donuts \n by matching cookies around them!", 4.5f),
                 }});

  // The steps match those of "zkb_tutorial_131" one for one, so an edit to either usually belongs
  // in both. The diagonal is listed twice and should stay the same in both places; the link covers
  // its middle three cells.
  out.push_back({"tutorial_131_C",
                 {
                     Cells(SN(-1.2f, 4), {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8}, kNoMovable, 0, 0, Then::Look,
                           "There are mysterious panels under cookies!", 2.f),
                     Cells(S(-1.2f, 4), {3, 4, 4, 5, 5, 6}, Upto(2), 0, 2, Then::None,
                           "Let's link cookies to see what happens!", 2.f),
                     Wait(0.1f),
                     Cells(D(-1.3f, 4), {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8}, kNoMovable, 0, 0, Then::Look,
                           "It changes cookies placed on it every move!\n Watch out!", 2.f),
                 }});

  // The steps match those of "zkb_tutorial_161". Of the four shown cells only (2,6) is in the
  // link, as its last cell, so the link's end has to move if that bomb does.
  out.push_back({"tutorial_161_C",
                 {
                     Cells(SN(-1.2f, 4), {2, 6, 2, 3, 5, 6, 5, 3}, kNoMovable, 0, 0, Then::Look,
                           "Look! There are Bombs with numbers on them!", 2.f),
                     Cells(S(-1.2f, 4), {5, 8, 4, 7, 3, 7, 2, 6}, Upto(3), 0, 2, Then::None,
                           "Link same-colored cookies with the Bombs\n to get rid of it!", 2.f),
                     Focus(D(6.8f, 4), {"missionTarget"}, false, Then::None,
                           "Good job!\n Remerber you will lose if the time runs out.", 10.f),
                 }});

  // Direction 2 but no movable list and touch off: no hand, every cell's mask touchable.
  out.push_back({"tutorial_item_1_C",
                 {
                     Grant("hammer", "tutorial", "", Refresh::Items),
                     Cells(SN(4.8f, 4), {3, 8, 3, 7, 3, 6}, kNoMovable, 0, 2, Then::Look,
                           "This Marshmallow is blocked by a waffle!", 8.f),
                     Focus(kNoButtons, {"ItemA"}, true, Then::None, "Let's use Hammer to break it out!", 5.f),
                 }});

  // The two Focus phases are the same as in set A's magic wand lesson; only the Grant arguments
  // differ. The grant still has to come before the phase on ItemB.
  out.push_back({"tutorial_item_2_C",
                 {
                     Grant("magicwand", "tutorial", "", Refresh::Items),
                     Focus(SN(4.8f, 4), {"missionTarget"}, false, Then::None,
                           "We need to harvest\ntoo many Orange cookies!", 8.f),
                     Focus(kNoButtons, {"ItemB"}, true, Then::None, "Let's try using Magic Wand!", 4.f),
                 }});

  // Differs from set A's honey brush lesson only in its id and Grant arguments. The mission target
  // phase gives the reason, then ItemC is pointed at with no buttons passed.
  out.push_back({"tutorial_item_3_C",
                 {
                     Grant("honeybrush", "tutorial", "", Refresh::Items),
                     Focus(SN(5.8f, 4), {"missionTarget"}, false, Then::None,
                           "We need to collect Marshmallow,\nbut cookies are so mixed up, now.", 9.f),
                     Focus(kNoButtons, {"ItemC"}, true, Then::None, "Let's try using Honey Brush,\nand see what happens!", 4.f),
                 }});
  return out;
}

}  // namespace TutorialScripts
