// The scripts of condition set D (which the game can be switched to, though it builds only set A) and
// the nine scripts that no set names. Several are near copies of each other; their differences are the
// lessons' own content.
#include "tutorial/scripts/ScriptRegistry.h"

namespace TutorialScripts {

using namespace TutorialScript;

namespace {
// Seven (x, y) pairs, (1,2) to (7,8), with y one more than x in each. Both panel phases of
// "tutorial_131" take a copy of this list, so a change here alters what is shown before and after
// its link.
const std::vector<int> kDiagonal = {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8};
}  // namespace

// Builds the whole list anew on each call. Cells takes its points as a flat list, two numbers per
// cell, and wherever a movable list is given it covers the full path: four cells are eight numbers
// and go with Upto(3). Adding or removing a cell therefore means changing the Upto argument too.
// The cells of each link also follow one another as neighbours, straight or diagonal, with x and y
// changing by at most one. Phases with kNoMovable use Then::Look and leave pivot and hand code at
// 0.
std::vector<Script> SetD() {
  std::vector<Script> out;

  // Differs from "tutorial_1" only in the cells of its two links, which both include a diagonal
  // step here, such as (3,3) to (4,4). The button K and the text K both have dlgBound subtracted,
  // so their distance is fixed whatever dlgBound is: 1.5 - (-1.7) = 3.2 in the link phases, and 9
  // - 5.8 = 3.2 in the last one.
  out.push_back({"tutorial_1_D",
                 {
                     Cells(S(-1.7f, 4), {3, 2, 3, 3, 4, 4, 5, 4}, Upto(3), 0, 1, Then::None,
                           "Link matched Cookies to harvest them!", 1.5f),
                     Cells(S(-1.7f, 4), {1, 2, 1, 3, 1, 4, 2, 5}, Upto(3), 0, 1, Then::None,
                           "Great! Let's try linking in other directions, too!", 1.5f),
                     Focus(D(5.8f, 4), {"missionTarget"}, false, Then::None, "Keep harvesting cookies\n to reach the goal.",
                           9.f),
                 }});

  // The first link must run from (5,7) down to (5,3); the cell phases use pivots 1 and 3.
  out.push_back({"tutorial_3",
                 {
                     Cells(S(3.3f, -4), {5, 7, 5, 6, 5, 5, 5, 4, 5, 3}, Upto(4), 1, 3, Then::InOrder,
                           "Match 5 Cookies and get Special Arrows!", 1.f),
                     Cells(S(2.3f, 1.8f), {4, 3, 5, 3, 6, 3, 7, 3}, Upto(3), 3, 3, Then::None,
                           "Link the arrows with matched Cookies\nand see what happens.", 0.f),
                     Cells(D(1.3f, 4), {1, 5, 1, 6, 2, 6, 3, 6, 4, 6}, Upto(4), 3, 3, Then::None,
                           "Let's try to match 5 Cookies once again\nand get more speical arrows!", 4.5f),
                 }});

  // The same lesson as "tutorial_5" with a sixth cell, (3,6), at the end of the link, so Upto goes
  // from 4 to 5. A change to the texts or heights of one has to be made in both to keep them
  // alike.
  out.push_back({"tutorial_5_D",
                 {
                     Cells(S(2.3f, 1.8f), {2, 2, 2, 3, 2, 4, 2, 5, 3, 5, 3, 6}, Upto(5), 0, 3, Then::None,
                           "Match Cookies with the same-colored basket\nto put them into the basket!", 0.f),
                     Focus(D(4.5f, 4), {"missionTarget"}, false, Then::None,
                           "Good job! \nLet's fill in the rest of baskets, too.", 8.f),
                 }});

  // The first link zigzags between rows 6 and 7 across columns 1 to 7, each step a diagonal. The
  // second is straight along row 6 and reuses (5,6) and (7,6), so it counts on what the board
  // holds there after the first link has been played. No phase with a done button follows.
  out.push_back({"tutorial_7",
                 {
                     Cells(S(0.8f, 4), {1, 6, 2, 7, 3, 6, 4, 7, 5, 6, 6, 7, 7, 6}, Upto(6), 0, 2, Then::None,
                           "Match 7 cookies of the same color\nto get many more special arrows!", 4.f),
                     Cells(S(0.8f, 4), {5, 6, 6, 6, 7, 6}, Upto(2), 0, 2, Then::None,
                           "Link the arrows with matched Cookies\nand see what happens!", 4.f),
                 }});

  // The first phase shows the 3 by 3 block of columns 2 to 4 and rows 4 to 6. The link then ends
  // with three cells in column 1, just outside the block: (1,5) and (1,6) lie directly beside
  // (2,5) and (2,6).
  out.push_back({"tutorial_8",
                 {
                     Cells(SN(-0.2f, 4), {2, 6, 2, 5, 2, 4, 3, 6, 3, 5, 3, 4, 4, 6, 4, 5, 4, 4}, kNoMovable, 0, 0,
                           Then::Look, "Look! Waffles appeared between Cookies!", 3.f),
                     Cells(S(1.3f, 4), {0, 5, 1, 5, 1, 6, 1, 7}, Upto(3), 0, 2, Then::None,
                           "Match Cookies around Waffles to break!", 4.5f),
                 }});

  // The square of columns 3 and 4, rows 4 and 5, is shown first. The six-cell link then goes round
  // two of its sides, along row 6 from column 2 to 5 and on through column 5 to row 4. The third
  // phase is a separate link in column 7, and the short waits hold back the phase that follows
  // each of them.
  out.push_back({"tutorial_10",
                 {
                     Cells(SN(-0.2f, 4), {3, 5, 4, 5, 3, 4, 4, 4}, kNoMovable, 0, 0, Then::Look,
                           "Look! There's a Coin bag filled with Coins!", 3.f),
                     Cells(S(-0.2f, 4), {2, 6, 3, 6, 4, 6, 5, 6, 5, 5, 5, 4}, Upto(5), 0, 2, Then::None,
                           "Link Cookies around Coin Bag \n and see what happens!", 3.f),
                     Wait(0.5f),
                     Cells(S(2.3f, 1.8f), {7, 6, 7, 5, 7, 4, 7, 3}, Upto(3), 0, 2, Then::None,
                           "You can link Coins directly to collect them!", 0.f),
                     Wait(0.25f),
                     Focus(D(6.8f, 4), {"missionTarget"}, false, Then::None,
                           "Good job! Collect as many as coins \n and let's get rich!", 10.f),
                 }});

  // One straight link in column 5, from row 7 to row 5. The 1.5 s wait comes between the link and
  // the goal phase, so the praise does not appear the moment the link is done.
  out.push_back({"tutorial_16",
                 {
                     Cells(S(1.3f, 4), {5, 7, 5, 6, 5, 5}, Upto(2), 0, 2, Then::None,
                           "Match Cookies on Ice\nand find what's beneath them!", 4.5f),
                     Wait(1.5f),
                     Focus(D(6.5f, 4), {"missionTarget"}, false, Then::None,
                           "Wow! You've found Chocolates.\nLet's find the rest, too!", 10.f),
                 }});

  // Eight cells that form a ring: the last, (4,6), is a direct neighbour of the first, (3,6). The
  // first cell is not listed again, so the path as given stops one step short of closing and Upto
  // ends at 7.
  out.push_back({"tutorial_18",
                 {
                     Cells(S(4.5f, -4), {3, 6, 2, 5, 2, 4, 3, 3, 4, 3, 5, 4, 5, 5, 4, 6}, Upto(7), 0, 2, Then::None,
                           "Connect Cookies and make a circle!", 2.f),
                     Focus(D(6.5f, 4), {"missionTarget"}, false, Then::None,
                           "Wasn't it amazing?\nRemember to come back to the first one\nbefore the link ends!", 10.f),
                 }});

  // The ring of "tutorial_18" with its first cell again at the end: nine entries, all movable.
  out.push_back({"tutorial_20",
                 {
                     Cells(SN(3.8f, 1.8f), {3, 6, 2, 5, 2, 4, 3, 3, 4, 3, 5, 4, 5, 5, 4, 6, 3, 6}, Upto(8), 0, 2, Then::None,
                           "Wow! This is the second chance \n to link and make a circle!", 1.5f),
                     Wait(0.5f),
                     Focus(D(6.8f, 4), {"missionTarget"}, false, Then::None,
                           "Execellent! Don't forget this wonderful skill!", 10.f),
                 }});

  // The ten cells shown are symmetric about column 3: (0,1) pairs with (6,1), and (1,4) with
  // (5,4). The link fills the gap in row 4 between those last two, so its ends (2,4) and (4,4)
  // each touch a shown cell.
  out.push_back({"tutorial_26",
                 {
                     Cells(SN(14.3f, 1.8f), {0, 1, 0, 2, 0, 3, 1, 1, 5, 1, 6, 1, 6, 2, 6, 3, 1, 4, 5, 4}, kNoMovable, 0, 0,
                           Then::Look, "Look! \nCaramel's about to spread out, soon!", 12.f),
                     Cells(S(14.3f, 1.8f), {2, 4, 3, 4, 4, 4}, Upto(2), 0, 2, Then::None,
                           "Let's remove it by linking Cookies next to it!", 12.f),
                 }});

  // Neither phase has a movable list, so this script contains no link step. It shows (3,7), then
  // the seven cells of row 0, and the buttons change from skip and next to done for the closing
  // phase, while the heights stay the same.
  out.push_back({"tutorial_32",
                 {
                     Cells(SN(4.8f, 4), {3, 7}, kNoMovable, 0, 0, Then::Look, "Marshmallow is waiting for Chocolate bath!",
                           8.f),
                     Cells(D(4.8f, 4), {0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}, kNoMovable, 0, 0, Then::Look,
                           "Let's remove Cookies under Marshmallow\n until it reaches Chocolate Pots!", 8.f),
                 }});

  // Ends after the link's 0.1 s wait, without a goal phase.
  out.push_back({"tutorial_111",
                 {
                     Cells(SN(-0.2f, 4), {3, 3, 3, 4, 4, 3, 4, 4}, kNoMovable, 0, 0, Then::Look,
                           "Look! Rocket Bombs are ready to launch!", 3.f),
                     Cells(S(-1.2f, 4), {2, 7, 3, 6, 2, 5, 3, 4}, Upto(3), 0, 2, Then::None,
                           "Match same-colored Cookies \n to launch rocket bombs!", 2.f),
                     Wait(0.1f),
                 }});

  // The link takes three neighbouring cells out of the diagonal, (3,4), (4,5) and (5,6). Movable
  // indexes count within a step's own points, so this is Upto(2), although the same cells stand at
  // positions 2 to 4 of kDiagonal. After a 0.1 s wait the full diagonal is shown again, this time
  // with a done button.
  out.push_back({"tutorial_131",
                 {
                     Cells(SN(-1.2f, 4), kDiagonal, kNoMovable, 0, 0, Then::Look, "There are mysterious panels under Cookies!",
                           2.f),
                     Cells(S(-1.2f, 4), {3, 4, 4, 5, 5, 6}, Upto(2), 0, 2, Then::None,
                           "Let's link Cookies to see what happens!", 2.f),
                     Wait(0.1f),
                     Cells(D(-1.3f, 4), kDiagonal, kNoMovable, 0, 0, Then::Look,
                           "It changes Cookies placed on it every move!\n Watch out!", 2.f),
                 }});

  // The four cells shown are the corners of a rectangle, columns 2 and 5 by rows 3 and 6. The link
  // runs from (5,8) to (2,6), so it ends on one of those corners, and moving that corner means
  // moving the end of the link.
  out.push_back({"tutorial_161",
                 {
                     Cells(SN(-1.2f, 4), {2, 6, 2, 3, 5, 6, 5, 3}, kNoMovable, 0, 0, Then::Look,
                           "Look! There are Bombs with numbers on them!", 2.f),
                     Cells(S(-1.2f, 4), {5, 8, 4, 7, 3, 7, 2, 6}, Upto(3), 0, 2, Then::None,
                           "Link same-colored Cookies with the Bombs\n to get rid of it!", 2.f),
                     Focus(D(6.8f, 4), {"missionTarget"}, false, Then::None,
                           "Good job!\n Remerber you will lose if the time runs out.", 10.f),
                 }});

  // The cell shown, (3,1), is also where the link starts before it goes along column 3 to (3,4).
  // Unlisted() looks this script up by its id to make "tutorial_241_B": an edit to these steps
  // changes both lessons, and renaming the id would drop the copy without any error.
  out.push_back({"tutorial_241",
                 {
                     Cells(SN(6.8f, 4), {3, 1}, kNoMovable, 0, 0, Then::Look, "Do you see Butterfly over there?", 10.f),
                     Cells(S(8.8f, 4), {3, 1, 3, 2, 3, 3, 3, 4}, Upto(3), 0, 2, Then::None,
                           "Connect the butterfly \nwith the same-colored cookies, \n before she flutter away!", 12.f),
                 }});

  // The link enters the shown square with its last cell, (3,5). "tutorial_281_B" has the same
  // first phase and texts, but a link that takes in two cells of the square.
  out.push_back({"tutorial_281",
                 {
                     Cells(SN(-0.2f, 4), {3, 5, 4, 5, 3, 4, 4, 4}, kNoMovable, 0, 0, Then::Look,
                           "There are colorful hats between cookies!", 3.f),
                     Cells(S(-0.2f, 4), {2, 7, 2, 6, 3, 6, 3, 5}, Upto(3), 0, 2, Then::None,
                           "Link the hat with the same-colored cookies \n to see what's inside!", 3.f),
                 }});

  // The first link ends at (2,5), beside the shown cell (1,5). The second passes through (2,5)
  // again and ends on (1,5) itself, so it relies on a new cookie having taken the place of the one
  // harvested there.
  out.push_back({"tutorial_321",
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

  // Three links are played next to the same shown square, whose upper row is 5. They run along row
  // 6, apart from the detour to (4,7) in the first, and (2,6) and (3,6) belong to all three. The
  // last 1.5 s wait comes after the goal phase and so delays the end of the lesson.
  out.push_back({"tutorial_351",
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

  // The grant comes first, so that the wallet holds the hammers and the item buttons have been
  // told to update before "ItemA" is put in focus. That last phase passes no buttons, which means
  // no SetButton call, and sets the targeted flag.
  out.push_back({"tutorial_item_1",
                 {
                     Grant("hammer", "initial", "IG_HAMMER", Refresh::Items),
                     Cells(SN(4.8f, 4), {3, 8}, kNoMovable, 0, 0, Then::Look, "This cookie is still in the bag!", 8.f),
                     Focus(kNoButtons, {"ItemA"}, true, Then::None, "Let's use Hammer to get it out!", 5.f),
                 }});

  // Same order as "tutorial_item_1", but the middle phase focuses the mission target instead of a
  // cell and uses Then::None, so it leaves touchOnTarget as it was.
  out.push_back({"tutorial_item_2",
                 {
                     Grant("magicwand", "initial", "IG_MAGICWAND", Refresh::Items),
                     Focus(SN(4.8f, 4), {"missionTarget"}, false, Then::None,
                           "We need to harvest\ntoo many Orange cookies!", 8.f),
                     Focus(kNoButtons, {"ItemB"}, true, Then::None, "Let's try using Magic Wand!", 4.f),
                 }});
  return out;
}

// Builds its scripts like SetD() and calls SetD() once for the last of them. The ids here differ
// from those in SetD(), mostly by a suffix, so the two lists can be searched together without a
// clash.
std::vector<Script> Unlisted() {
  std::vector<Script> out;

  // The plain form of the opening lesson: a straight link along row 4, then an L from (1,3)
  // through (1,2) to (3,2), with no diagonal step in either.
  out.push_back({"tutorial_1",
                 {
                     Cells(S(-1.7f, 4), {1, 4, 2, 4, 3, 4, 4, 4}, Upto(3), 0, 1, Then::None,
                           "Link matched Cookies to harvest them!", 1.5f),
                     Cells(S(-1.7f, 4), {1, 3, 1, 2, 2, 2, 3, 2}, Upto(3), 0, 1, Then::None,
                           "Great! Let's try linking in other directions, too!", 1.5f),
                     Focus(D(5.8f, 4), {"missionTarget"}, false, Then::None, "Keep harvesting cookies\n to reach the goal.",
                           9.f),
                 }});

  // Five cells: up column 2 from row 2 to row 5, then one step across to (3,5).
  out.push_back({"tutorial_5",
                 {
                     Cells(S(2.3f, 1.8f), {2, 2, 2, 3, 2, 4, 2, 5, 3, 5}, Upto(4), 0, 3, Then::None,
                           "Match Cookies with the same-colored basket\nto put them into the basket!", 0.f),
                     Focus(D(4.5f, 4), {"missionTarget"}, false, Then::None,
                           "Good job! \nLet's fill in the rest of baskets, too.", 8.f),
                 }});

  // Carries the texts of "tutorial_7" on other paths. The first link is the whole of row 4 from
  // column 0 to 6, and the second has five cells instead of three, leaving row 4 at (4,4) and
  // coming back to it at (5,4).
  out.push_back({"tutorial_7_B",
                 {
                     Cells(S(5.3f, -4), {0, 4, 1, 4, 2, 4, 3, 4, 4, 4, 5, 4, 6, 4}, Upto(6), 0, 2, Then::None,
                           "Match 7 cookies of the same color\nto get many more special arrows!", 3.f),
                     Cells(S(3.5f, -4), {4, 4, 4, 5, 5, 5, 5, 4, 6, 4}, Upto(4), 0, 2, Then::None,
                           "Link the arrows with matched Cookies\nand see what happens!", 1.f),
                 }});

  // The 20 cells of columns 2 to 5 and rows 2 to 6, column by column.
  out.push_back({"tutorial_81",
                 {
                     Cells(SN(2.3f, 1.8f), {2, 2, 2, 3, 2, 4, 2, 5, 2, 6, 3, 2, 3, 3, 3, 4, 3, 5, 3, 6,
                                            4, 2, 4, 3, 4, 4, 4, 5, 4, 6, 5, 2, 5, 3, 5, 4, 5, 5, 5, 6},
                           kNoMovable, 0, 0, Then::Look, "Donuts appear and make it hard to harvest!", 0.f),
                     Cells(S(1.3f, 4), {2, 7, 3, 7, 4, 8, 5, 8}, Upto(3), 0, 2, Then::None,
                           "Collect all Donuts \n by matching Cookies around them!", 4.5f),
                 }});

  // The link runs along row 5 into the square and on to (3,4), so two of its four cells, (3,5) and
  // (3,4), are among those just shown.
  out.push_back({"tutorial_281_B",
                 {
                     Cells(SN(-0.2f, 4), {3, 5, 4, 5, 3, 4, 4, 4}, kNoMovable, 0, 0, Then::Look,
                           "There are colorful hats between cookies!", 3.f),
                     Cells(S(-0.2f, 4), {1, 5, 2, 5, 3, 5, 3, 4}, Upto(3), 0, 2, Then::None,
                           "Link the hat with the same-colored cookies \n to see what's inside!", 3.f),
                 }});

  // Both links go round the single shown cell (3,5): the first passes over it along row 6, the
  // second goes by its side and under it through (4,5), (4,4) and (3,4). They have a movable list
  // like other links, yet their hand code is 0.
  out.push_back({"tutorial_1101",
                 {
                     Cells(SN(0.f, 4), {3, 5}, kNoMovable, 0, 0, Then::Look,
                           "Let's collect all the colored cookies \n into Candy jar!", 3.f),
                     Cells(S(0.f, 4), {2, 6, 3, 6, 4, 6}, Upto(2), 0, 0, Then::None,
                           "You can collect them by matching next to it!", 3.f),
                     Wait(0.5f),
                     Cells(S(0.f, 4), {4, 5, 4, 4, 3, 4}, Upto(2), 0, 0, Then::None,
                           "Nice! Collect other colored cookies as well \n and see what happens!", 3.f),
                 }});

  // Follows the pattern of "tutorial_item_2": grant, mission target, then the item button without
  // any SetButton call. The item name, the log name and the focus name "ItemC" are separate
  // strings that have to be kept in step by hand.
  out.push_back({"tutorial_item_3",
                 {
                     Grant("honeybrush", "initial", "IG_HONEYBRUSH", Refresh::Items),
                     Focus(SN(5.8f, 4), {"missionTarget"}, false, Then::None,
                           "We need to collect Marshmallow,\nbut cookies are so mixed up, now.", 9.f),
                     Focus(kNoButtons, {"ItemC"}, true, Then::None, "Let's try using Honey Brush,\nand see what happens!", 4.f),
                 }});

  // Granted with the reason "tutorial", without an economy record.
  out.push_back({"tutorial_bItem_1_C",
                 BoosterLesson("bomb", "tutorial", "", "boosterItemA", "Do you need a help?\nLet's try using Bomb!")});

  // "tutorial_241_B": the steps of "tutorial_241", table for table.
  for (const Script& s : SetD())
    if (s.id == "tutorial_241") out.push_back({"tutorial_241_B", s.steps});
  // The copied steps belong to this list. The temporary list from SetD() lived until the loop
  // ended, and nothing here refers to it any more.
  return out;
}

}  // namespace TutorialScripts
