// The tally, renumbering and recoding under alphabets other than the legacy "0" to "5": NEXUS
// digits to "9", TNT's states to "V", letters, and polymorphic cells that are no state.
#include <gtest/gtest.h>

#include <string>

#include "recode/recode_fixture.h"
#include "recode/recoding.h"
#include "recode/state_tally.h"

namespace qelta {
namespace {

using testing::RecodeFixture;

// Runs the recoding and the tally with alphabets of different sizes, set on the context after the
// fixture is built. What counts as a state, and which symbol a renumbered state gets, follows from
// the alphabet's order. Both tests use a matrix of one character.
constexpr const char* kTntStates = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
// A cell holding the first set code, as a string so that it can be joined into a column.
const std::string kSet(1, static_cast<char>(kFirstSetCode));

struct AlphabetCase {
  const char* note;
  std::string alphabet;
  std::string before;
  CharacterType type;
  std::string after;
  std::string report;
};

// In the "renumbered from letters" case 9, A and V become 0, 1 and 2; the 2 is held once and
// highest, so T6 ends as 1. With "abcd" the results are letters too. Set codes count for no state:
// two of them do not make a shared one.
TEST(AlphabetTest, RecodesByTheRulesOfTheLegacyStates) {
  const AlphabetCase cases[] = {
      {"legacy: 6 is no state", "012345", "66001", CharacterType::Unordered, "?????",
       " Character 1 is parsimony uninformative\r\n"},
      {"digits: 6 to 9 are states", "0123456789", "66899", CharacterType::Unordered, "00?22",
       " Recoded T3 C1 -> ?\r\n"},
      {"digits: ordered, highest held once", "0123456789", "6677889", CharacterType::Ordered,
       "0011222", " Recoded T7 C1 -> 2\r\n"},
      {"tnt: renumbered from letters", kTntStates, "99AA?V", CharacterType::Ordered, "0011?1",
       " Recoded T6 C1 -> 1\r\n"},
      {"tnt: all 32 states, nothing renumbered", kTntStates,
       "00112233445566778899AABBCCDDEEFFGGHHIIJJKKLLMMNNOOPPQQRRSSTTUUVV", CharacterType::Unordered,
       "00112233445566778899AABBCCDDEEFFGGHHIIJJKKLLMMNNOOPPQQRRSSTTUUVV", ""},
      {"letters: lowest held once, ordered", "abcd", "bccdd" + std::string("a"),
       CharacterType::Ordered, "bccddb", " Recoded T6 C1 -> b\r\n"},
      {"polymorphisms pass over the tally", "0123456789", "00" + kSet + "11" + kSet + "2",
       CharacterType::Unordered, "00" + kSet + "11" + kSet + "?", " Recoded T7 C1 -> ?\r\n"},
      {"a character made missing takes its polymorphisms", "0123456789", kSet + "0" + kSet + "1-",
       CharacterType::Unordered, "?????", " Character 1 is parsimony uninformative\r\n"},
  };
  for (const AlphabetCase& c : cases) {
    SCOPED_TRACE(c.note);
    RecodeFixture fixture({{c.before, c.type}});
    fixture.context().description.alphabet = c.alphabet;
    // Gives the code in kSet a set to point to.
    fixture.context().description.cellSets.push_back(CellSet{false, 3});
    recodeCharacters(fixture.context());
    EXPECT_EQ(fixture.column(1), c.after);
    EXPECT_EQ(fixture.report(), c.report);
  }
}

// V is state 31 and A state 10, each held twice, and 0 is held once: three distinct states, two of
// them shared. The "?" and "-" are not counted.
TEST(AlphabetTest, TalliesEveryStateOfTheAlphabet) {
  RecodeFixture fixture({{"VV0A?-A"}});
  fixture.context().description.alphabet = kTntStates;
  tallyStates(fixture.context(), 1);
  const StateTally& tally = fixture.context().tally;
  EXPECT_EQ(tally.stateCounts[0], 1u);
  EXPECT_EQ(tally.stateCounts[10], 2u);
  EXPECT_EQ(tally.stateCounts[31], 2u);
  EXPECT_EQ(tally.distinctStates, 3);
  EXPECT_EQ(tally.sharedStates, 2);
}

}  // namespace
}  // namespace qelta
