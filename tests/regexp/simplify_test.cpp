// Tests of the simplifier: counted repetitions written out, doubled
// repetition operators folded, the empty string and the empty language
// propagated, with each result compared as a dumped tree.
#include "Regexp/syntax/simplify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Regexp/regexp.h"
#include "Regexp/syntax/parse.h"

namespace regexp::detail {
namespace {

constexpr const char* Nothing = "[^\\x00-\\x{10FFFF}]";  // the empty class: NoMatch

struct Row {
  std::string pattern;
  std::string simplified;
};

// ASSERT_TRUE returns from this helper only, so a pattern that fails to parse skips the remaining
// rows of its table while the calling test goes on.
void CheckRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE("pattern /" + row.pattern + "/");
    auto tree = Parse(row.pattern, Perl);
    ASSERT_TRUE(tree.has_value()) << tree.error().Text();
    EXPECT_EQ(DumpTree(Simplify(*tree, tree->root)), row.simplified);
  }
}

// Required copies come first, then an open tail or nested optionals. a{2,4} gives two copies and
// que{cat{a que{a}}}, so the fourth a is tried only after the third. In a{3,} the third copy
// becomes the plus. Each copy of a group keeps the same capture number.
TEST(SimplifyTest, CountedRepetitionsAreWrittenOut) {
  CheckRows({
      {"a{0}", "emp{}"},
      {"(a){0}", "emp{}"},
      {"x(a){0}y", "cat{lit{x}lit{y}}"},
      {"a{0}|b", "alt{emp{}lit{b}}"},
      {"a{0,}", "star{lit{a}}"},
      {"a{1,}", "plus{lit{a}}"},
      {"a{3,}", "cat{lit{a}lit{a}plus{lit{a}}}"},
      {"a{1}", "lit{a}"},
      {"a{0,1}", "que{lit{a}}"},
      {"a{2,4}", "cat{lit{a}lit{a}que{cat{lit{a}que{lit{a}}}}}"},
      {"(?:a{2}){3}", "cat{cat{lit{a}lit{a}}cat{lit{a}lit{a}}cat{lit{a}lit{a}}}"},
      {"(?:a{2}){0,}", "star{cat{lit{a}lit{a}}}"},
      {"(a|b){2,3}",
       "cat{cap{1:alt{lit{a}lit{b}}}cap{1:alt{lit{a}lit{b}}}que{cap{1:alt{lit{a}lit{b}}}}}"},
      {"(?:a*){2}", "cat{star{lit{a}}star{lit{a}}}"},
  });
}

// Greed shows only on the operators left after expansion, so a{1,1}? is a plain literal. Under
// (?U) the default is swapped, and a{2,} without a question mark ends in nplus.
TEST(SimplifyTest, NonGreedyCountsStayNonGreedy) {
  CheckRows({
      {"a{0,}?", "nstar{lit{a}}"},
      {"a{1,}?", "nplus{lit{a}}"},
      {"a{3,}?", "cat{lit{a}lit{a}nplus{lit{a}}}"},
      {"a{2,4}?", "cat{lit{a}lit{a}nque{cat{lit{a}nque{lit{a}}}}}"},
      {"a{1,1}?", "lit{a}"},
      {"(?U)a{2,}", "cat{lit{a}nplus{lit{a}}}"},
  });
}

// Folding needs the same operator and the same greed on directly nested nodes. A capture in
// between blocks it, as in (a*)*. A count is rewritten first, so (?:a+){1,} becomes a plus over a
// plus and then folds.
TEST(SimplifyTest, DoubledOperatorsFoldOnlyWhenGreedAgrees) {
  CheckRows({
      {"(?:a*)*", "star{lit{a}}"},
      {"(?:a+)+", "plus{lit{a}}"},
      {"(?:a?)?", "que{lit{a}}"},
      {"(?:a*?)*?", "nstar{lit{a}}"},
      {"(?:a+){1,}", "plus{lit{a}}"},
      {"(?:a?){0,1}", "que{lit{a}}"},
      {"(?:a*?)*", "star{nstar{lit{a}}}"},
      {"(?:a+?)+", "plus{nplus{lit{a}}}"},
      {"(?:a?)??", "nque{que{lit{a}}}"},
      {"(?:a+?){1,}", "plus{nplus{lit{a}}}"},
      {"(?:a*)+", "plus{star{lit{a}}}"},
      {"(a*)*", "star{cap{1:star{lit{a}}}}"},
  });
}

// Zero repetitions of the empty language still match the empty string, so * and ? give emp{} where
// + gives no{}. An assertion is not the empty string, so ^* keeps its star. In the row ending in
// b, (a){0} becomes emp{}, the impossible branch drops out, and the remaining emp{} vanishes from
// the concatenation.
TEST(SimplifyTest, EmptyStringAndEmptyLanguagePropagate) {
  const std::string none = Nothing;
  CheckRows({
      {"", "emp{}"},
      {"(?:)*", "emp{}"},
      {"(?:(?:)*)+", "emp{}"},
      {"(?:){3}", "emp{}"},
      {"^*", "star{bot{}}"},
      {none, "no{}"},
      {none + "*", "emp{}"},
      {none + "?", "emp{}"},
      {none + "+", "no{}"},
      {none + "{0,3}", "emp{}"},
      {none + "{2}", "no{}"},
      {"(" + none + ")", "no{}"},
      {"a" + none, "no{}"},
      {"a|" + none, "lit{a}"},
      {"(?:(a){0}|" + none + ")b", "lit{b}"},
      {"(a)|b" + none + "(c)", "cap{1:lit{a}}"},
  });
}

TEST(SimplifyTest, DeepNestingIsSafe) {
  // The deepest pattern the parser accepts, around a chain of 1000 nested
  // optionals from the counted repetition.
  const int groups = MaxNesting - 1;
  const std::string pattern = std::string(groups, '(') + "a{0,1000}" + std::string(groups, ')');
  auto tree = Parse(pattern, Perl);
  ASSERT_TRUE(tree.has_value()) << tree.error().Text();
  const Node* simplified = Simplify(*tree, tree->root);
  std::string dump = DumpTree(simplified);
  EXPECT_EQ(dump.find("rep{"), std::string::npos);
  std::size_t quests = 0;
  // Each of the 1000 optional copies must leave one que{ in the dump, nested inside the one before
  // it. The search would count nque{ as well, since that contains the same text.
  for (std::size_t at = dump.find("que{"); at != std::string::npos; at = dump.find("que{", at + 1)) {
    ++quests;
  }
  EXPECT_EQ(quests, 1000u);
}

}  // namespace
}  // namespace regexp::detail
