// The conversations of the world, by message number. Each page has a speaker
// and up to four lines; two-page talks use two consecutive numbers.
#include "content.h"

namespace sampleworld {

// Gives the whole table by const reference. Entries are grouped by place and not sorted: 7, 8 and
// 9 come before 2, so a page has to be found by its number and not by its position. Each number
// appears once in the table and must stay unique, or a search by number becomes ambiguous.
const std::vector<TalkDef>& Talks() {
  // Built on the first call and kept until the program ends. Pages here use one to three lines,
  // and an empty string holds a blank line open between two parts of a page, as in number 7. A
  // talk over two pages takes neighbouring numbers, such as 24 and 25 for Grandpa, so renumbering
  // one means moving both. Amounts are plain text: the 15 gold of the inn stands in pages 1 and 9,
  // and a new price has to be typed into both.
  static const std::vector<TalkDef> talks = {
      // The inn of map 902.
      {1, "Innkeeper", {"Welcome to the Sleepy Fox!", "A bed for the night is 15 gold.", "Will you stay?"}},
      {7, "Innkeeper", {"Rest well...", "", "Good morning! You look well rested."}},
      {8, "Innkeeper", {"Safe travels, then. Come back any time."}},
      {9, "Innkeeper", {"Oh dear, you are short of gold.", "Come back when you have 15."}},
      // Shops of maps 904 and 907.
      {2, "Smith", {"Welcome to the forge!", "Swords, spears, axes, staves and bows,", "all made by my own hands."}},
      {3, "Armourer", {"Shields, helms, mail and charms.", "Good armour keeps heroes alive."}},
      {4, "Shopkeeper", {"Thank you, come again!"}},
      {5, "Grocer", {"Potions, herbs and remedies!", "Never enter the caverns without them."}},
      // People of Ashvale, map 901.
      {19, "Guard", {"The town gate is to the south.", "Monsters roam the fields outside.",
                     "Rest at the inn before you set out."}},
      {29, "Pip", {"My dad says the smith makes the best", "swords in the whole land!"}},
      {18, "Marta", {"The ground shakes at night.", "Folk say Zelkar is stirring in the caverns",
                     "beyond the eastern hills."}},
      {22, "Old Hobb", {"When I was young, heroes sealed Zelkar", "deep under the hills.",
                        "Now the seal is failing."}},
      {57, "Farmer", {"Wolves took two of my sheep last week.", "Please, do something about those caverns!"}},
      {58, "Merchant", {"No caravan dares cross the hills now.", "Business has never been worse."}},
      {80, "Townsfolk", {"You defeated Zelkar!", "The whole town is celebrating!"}},
      {81, "Elder", {"Heroes, Ashvale owes you everything.", "Thank you... and farewell!"}},
      // The house of map 905.
      {23, "Mother", {"Be careful out there, dear.", "And come home for supper."}},
      {24, "Grandpa", {"Let me tell you about the caverns.", "They go four floors deep,",
                       "each one darker than the last."}},
      {25, "Grandpa", {"On the second floor two travellers wait.", "They seek Zelkar too.",
                       "Go and find them."}},
      {26, "Nell", {"I'm going to be a mage like Lysa", "one day!"}},
      {27, "Cousin", {"Grandpa tells that story every day."}},
      {97, "Traveller", {"I hear you found two new companions.", "The smith has new wares just for you."}},
      // Chests in the caverns.
      {70, "Treasure", {"You found a Broadsword!"}},
      {71, "Treasure", {"You found 3000 gold!"}},
      {72, "Treasure", {"You found a Trident!"}},
      {73, "Treasure", {"You found a Heater!"}},
      {74, "Treasure", {"You found 20000 gold!"}},
      {75, "Treasure", {"You found a Circlet!"}},
      {78, "Treasure", {"You found a Dragonfang!"}},
      {79, "Treasure", {"You found a Starbow!"}},
      // The second floor: Tova and Kael.
      {91, "Kael", {"Tova leads us. Talk to her."}},
      {92, "Tova", {"You are from Ashvale? So are we.", "We came down to stop Zelkar, but the",
                    "lower floors swarm with monsters."}},
      {93, "Tova", {"Shall we join forces?"}},
      {94, "Tova", {"Then let's go on together!", "", "Tova and Kael joined the party!"}},
      {95, "Tova", {"I see. We will wait here for you."}},
      // The deepest floor: Zelkar.
      {76, "Zelkar", {"WHO DISTURBS MY SLUMBER?", "Turn back, little ones, or burn.", "Will you fight?"}},
      {77, "Zelkar", {"Impossible... the seal... holds...", "",
                      "Zelkar fell. You found the Dragon Orb."}},
      {82, "Zelkar", {"Foolish mortals.", "", "The party was driven back..."}},
  };
  // The same vector comes back on each call and is const, so references and pointers to its
  // entries stay valid for as long as the program runs. No copy is made unless the caller makes
  // one.
  return talks;
}

}  // namespace sampleworld
