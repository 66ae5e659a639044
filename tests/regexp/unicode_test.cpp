// Tests of the Unicode look-ups: tables by name, membership of sample
// characters, the invariants every table must keep, White_Space, the Latin-1
// shortcuts and the simple case folding orbits.
#include "Regexp/unicode/unicode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace regexp::unicode {
namespace {

// Checks the Unicode tables, which are lists of ranges with both ends included, against sample
// characters, against one another and against the quicker look-up functions. Contains scans a
// table from front to back and Members expands it into a set; neither relies on the ranges being
// sorted, so they serve as the yardstick for IsLetter, IsDecimalDigit and IsWhiteSpace. The shape
// of the tables is tested separately by ExpectWellFormed. The folding tests walk SimpleFold from
// rune to rune until it comes back to its start.
bool Contains(Table table, Rune r) {
  for (const Range& range : table) {
    if (range.lo <= r && r <= range.hi) return true;
  }
  return false;
}

// Comparing two such sets ignores how the ranges are cut, so a union of several tables can equal
// one merged table.
std::set<Rune> Members(Table table) {
  std::set<Rune> out;
  for (const Range& range : table) {
    for (Rune r = range.lo; r <= range.hi; ++r) out.insert(r);
  }
  return out;
}

// Cn is left out because Category has no table for it. The first letter ties each name to its
// one-letter category, so a name missing here makes the union test fail.
const std::vector<std::string> kTwoLetterCategories = {
    "Cc", "Cf", "Co", "Cs", "Ll", "Lm", "Lo", "Lt", "Lu", "Mc", "Me", "Mn", "Nd", "Nl", "No",
    "Pc", "Pd", "Pe", "Pf", "Pi", "Po", "Ps", "Sc", "Sk", "Sm", "So", "Zl", "Zp", "Zs"};

// An unknown name records a failure but doesn't stop the test: the caller goes on with an empty
// table, which contains no rune.
Table CategoryOrDie(const std::string& name) {
  auto table = Category(name);
  EXPECT_TRUE(table.has_value()) << name;
  return table.value_or(Table{});
}

TEST(UnicodeTest, CharactersLieInTheirTables) {
  struct Case {
    Rune rune;
    const char* category;
    // A null script skips the script check, as for the surrogate and private-use samples.
    const char* script;
  };
  const std::vector<Case> cases = {
      {'A', "Lu", "Latin"},        {'a', "Ll", "Latin"},        {0x0663, "Nd", "Arabic"},
      {0x4E2D, "Lo", "Han"},       {0x03A9, "Lu", "Greek"},     {0x0416, "Lu", "Cyrillic"},
      {0x3000, "Zs", "Common"},    {0xD800, "Cs", nullptr},     {0xE000, "Co", nullptr},
      {0x10FFFD, "Co", nullptr},   {0x0301, "Mn", "Inherited"}, {0x10300, "Lo", "Old_Italic"},
      {0x01C5, "Lt", "Latin"},     {'_', "Pc", "Common"},       {'$', "Sc", "Common"},
      {0x2028, "Zl", "Common"},    {0x00AD, "Cf", "Common"},    {0x0000, "Cc", "Common"},
      {0x9FFF, "Lo", "Han"},       {0xAC00, "Lo", "Hangul"},    {0x323AF, "Lo", "Han"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rune) + " " + c.category);
    Table category = CategoryOrDie(c.category);
    EXPECT_TRUE(Contains(category, c.rune));
    // Exactly one two-letter category holds each assigned character.
    int holders = 0;
    for (const auto& name : kTwoLetterCategories) holders += Contains(CategoryOrDie(name), c.rune);
    EXPECT_EQ(holders, 1);
    // The first letter names the enclosing category: a rune in Lu must also be in L.
    EXPECT_TRUE(Contains(CategoryOrDie(std::string(1, c.category[0])), c.rune));
    if (c.script != nullptr) {
      auto script = Script(c.script);
      ASSERT_TRUE(script.has_value()) << c.script;
      EXPECT_TRUE(Contains(*script, c.rune));
    }
  }
}

TEST(UnicodeTest, UnassignedCodePointsAreInNoCategory) {
  for (Rune r : {0x0378, 0x0379, 0x10FFFF, 0xFFFFE, 0x2FFFF}) {
    for (const char* name : {"C", "L", "M", "N", "P", "S", "Z"}) {
      EXPECT_FALSE(Contains(CategoryOrDie(name), r)) << r << " " << name;
    }
    EXPECT_FALSE(IsLetter(r));
    EXPECT_FALSE(Contains(*Script("Common"), r)) << r;
  }
}

TEST(UnicodeTest, UnknownNamesGiveNothing) {
  // Names must match exactly, including case and spaces: Lu exists, but LU and "Lu " don't.
  for (const char* name : {"Cn", "Foo", "", "l", "LU", "Lu ", "Any"}) {
    EXPECT_FALSE(Category(name).has_value()) << name;
  }
  for (const char* name : {"greek", "Greek ", "Grek", "Unknown", "Lu", "Old Italic", "Foo"}) {
    EXPECT_FALSE(Script(name).has_value()) << name;
  }
}

TEST(UnicodeTest, OneLetterCategoriesAreUnionsOfTheirParts) {
  for (const char* letter : {"C", "L", "M", "N", "P", "S", "Z"}) {
    SCOPED_TRACE(letter);
    std::set<Rune> parts;
    for (const auto& name : kTwoLetterCategories) {
      if (name[0] != letter[0]) continue;
      auto members = Members(CategoryOrDie(name));
      parts.insert(members.begin(), members.end());
    }
    EXPECT_EQ(Members(CategoryOrDie(letter)), parts);
  }
}

void ExpectWellFormed(const std::string& name, Table table) {
  // A fatal failure here leaves just this helper, before front() and back() touch an empty table;
  // the calling test carries on.
  ASSERT_FALSE(table.empty()) << name;
  EXPECT_GE(table.front().lo, 0) << name;
  EXPECT_LE(table.back().hi, MaxRune) << name;
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_LE(table[i].lo, table[i].hi) << name << " range " << i;
    if (i > 0) {
      // Ranges that merely touch fail as well: after 0x41-0x5A, a range starting at 0x5B is not
      // greater than 0x5A + 1 and should have been merged.
      EXPECT_GT(table[i].lo, table[i - 1].hi + 1) << name << " range " << i;
    }
  }
}

TEST(UnicodeTest, EveryTableIsAscendingDisjointAndMerged) {
  std::vector<std::string> names = kTwoLetterCategories;
  for (const char* letter : {"C", "L", "M", "N", "P", "S", "Z"}) names.push_back(letter);
  for (const auto& name : names) ExpectWellFormed(name, CategoryOrDie(name));
  int scripts = 0;
  for (const auto& entry : detail::Scripts) {
    ExpectWellFormed(std::string(entry.name), entry.table);
    ASSERT_TRUE(Script(entry.name).has_value()) << entry.name;  // the index is sorted
    ++scripts;
  }
  EXPECT_EQ(scripts, 163);  // every script that Scripts.txt of Unicode 15.0 names
  ExpectWellFormed("White_Space", WhiteSpace());
}

TEST(UnicodeTest, WhiteSpaceIsExactlyTheUnicodeSet) {
  const std::set<Rune> expected = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,
                                   0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004,
                                   0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028,
                                   0x2029, 0x202F, 0x205F, 0x3000};
  EXPECT_EQ(Members(WhiteSpace()), expected);
  // The sweep runs past 0x3000, the largest member, so false positives between and just after the
  // members show up too.
  for (Rune r = 0; r <= 0x3100; ++r) EXPECT_EQ(IsWhiteSpace(r), expected.contains(r)) << r;
  EXPECT_FALSE(IsWhiteSpace(0x200B));  // ZERO WIDTH SPACE is not white space
  EXPECT_FALSE(IsWhiteSpace(NoRune));
}

TEST(UnicodeTest, LetterAndDigitTestsMatchTheTables) {
  // Covers the Latin-1 shortcut and the table search past it.
  Table letters = CategoryOrDie("L");
  Table digits = CategoryOrDie("Nd");
  for (Rune r = 0; r <= 0x3000; ++r) {
    ASSERT_EQ(IsLetter(r), Contains(letters, r)) << r;
    ASSERT_EQ(IsDecimalDigit(r), Contains(digits, r)) << r;
  }
  // MaxRune + 1 lies beyond every well-formed table, so both sides must be false there.
  for (Rune r : {0x4E2D, 0x1D7CE, 0x1E950, 0x10FFFF, MaxRune + 1, NoRune}) {
    EXPECT_EQ(IsLetter(r), Contains(letters, r)) << r;
    EXPECT_EQ(IsDecimalDigit(r), Contains(digits, r)) << r;
  }
  EXPECT_TRUE(IsLetter(0xAA));   // FEMININE ORDINAL INDICATOR is Lo
  EXPECT_TRUE(IsLetter(0xB5));   // MICRO SIGN is Ll
  EXPECT_FALSE(IsLetter(0xD7));  // MULTIPLICATION SIGN is Sm
  EXPECT_FALSE(IsDecimalDigit(0xB2));  // SUPERSCRIPT TWO is No
  EXPECT_TRUE(IsDecimalDigit(0x0663));
}

std::vector<Rune> Orbit(Rune start) {
  std::vector<Rune> orbit = {start};
  // The cap of 10 ends the walk when folding never returns to the start; callers take a size of 10
  // as an orbit that didn't close. From 0x4B the walk yields 0x4B, 0x6B, 0x212A and stops.
  for (Rune r = SimpleFold(start); r != start && orbit.size() < 10; r = SimpleFold(r)) {
    orbit.push_back(r);
  }
  return orbit;
}

TEST(UnicodeTest, FoldOrbitsCycleInOrder) {
  const std::vector<std::vector<Rune>> orbits = {
      {0x4B, 0x6B, 0x212A},    // K k KELVIN SIGN
      {0x53, 0x73, 0x17F},     // S s LONG S
      {0xB5, 0x39C, 0x3BC},    // MICRO SIGN, GREEK CAPITAL and SMALL MU
      {0x3A3, 0x3C2, 0x3C3},   // SIGMA, FINAL SIGMA, SMALL SIGMA
      {0x41, 0x61},            // A a
      {0x10400, 0x10428},      // DESERET LONG I
  };
  for (const auto& orbit : orbits) {
    for (std::size_t i = 0; i < orbit.size(); ++i) {
      // The modulo closes the cycle: for the K orbit, i = 2 gives index 3 % 3 = 0, so 0x212A must
      // fold to 0x4B.
      EXPECT_EQ(SimpleFold(orbit[i]), orbit[(i + 1) % orbit.size()]) << orbit[i];
    }
  }
  for (Rune r : {Rune{'1'}, Rune{' '}, 0x4E2D, 0x10FFFF, 0}) EXPECT_EQ(SimpleFold(r), r) << r;
}

TEST(UnicodeTest, EveryOrbitClosesAndStaysInFoldRange) {
  int non_trivial = 0;
  for (Rune r = 0; r <= MaxRune; ++r) {
    const Rune next = SimpleFold(r);
    if (next == r) continue;
    ++non_trivial;
    ASSERT_GE(r, MinFold());
    ASSERT_LE(r, MaxFold());
    auto orbit = Orbit(r);
    ASSERT_LT(orbit.size(), 10u) << r;
    // Steps rise through the orbit, wrapping once from its largest member.
    int wraps = 0;
    for (std::size_t i = 0; i < orbit.size(); ++i) {
      // Adds 1 for each step downwards. For K the steps 0x4B to 0x6B and on to 0x212A rise and the
      // step back to 0x4B falls, giving 1.
      wraps += SimpleFold(orbit[i]) < orbit[i];
    }
    ASSERT_EQ(wraps, 1) << r;
  }
  // Without this floor, a SimpleFold that returned its argument for every rune would pass the loop
  // untested.
  EXPECT_GT(non_trivial, 2800);
  // The loop shows that the bounds are wide enough; these lines show that they are tight, since
  // each bound must itself fold to another rune.
  EXPECT_NE(SimpleFold(MinFold()), MinFold());
  EXPECT_NE(SimpleFold(MaxFold()), MaxFold());
  EXPECT_EQ(MinFold(), 'A');
}

}  // namespace
}  // namespace regexp::unicode
