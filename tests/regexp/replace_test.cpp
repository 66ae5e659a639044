// Replace and template expansion: templates, literal and function forms, the
// string and byte forms agreeing, the reference reader, and Expand over
// positions lists that do not fit the source.
#include <gtest/gtest.h>

#include <thread>

#include "Regexp/ops_internal.h"
#include "tests/regexp/support.h"

namespace regexp {
namespace {

using testing::AsBytes;
using testing::AsText;
using testing::MustCompile;

struct ReplaceCase {
  std::string pattern;
  std::string src;
  std::string tmpl;
  std::string want;
};

const std::vector<ReplaceCase> kTemplateCases = {
    {"a*", "baaac", "X", "XbXcX"},  // nothing behind aaa
    {"x*", "", "-", "-"},
    {"a(x*)b", "-ab-axxb-", "T", "-T-T-"},
    {"a(x*)b", "-ab-axxb-", "$1", "--xx-"},
    {"a(x*)b", "-ab-axxb-", "$1W", "---"},  // the name 1W denotes no group
    {"a(x*)b", "-ab-axxb-", "${1}W", "-W-xxW-"},
    {"(?P<key>\\w+)=(?P<value>\\w+)", "size=10", "$value:$key", "10:size"},
    {"(?P<key>\\w+)=(?P<value>\\w+)", "size=10", "${value}s", "10s"},
    {"a(x*)b", "ab", "$$1", "$1"},
    {"a(x*)b", "ab", "x$", "x$"},     // a trailing "$" stays
    {"a(x*)b", "axb", "${1", "${1"},  // no closing brace: copied
    {"a(x*)b", "axb", "${}", "${}"},  // empty name: copied
    {"a(x*)b", "axb", "$-", "$-"},    // nothing that starts a name
    {"a(x*)b", "axb", "[$0]", "[axb]"},
    {"a(x*)b", "axb", "[$01]", "[]"},  // 01 is a name, not group 1
    {"a(x*)b", "axb", "[$9]", "[]"},   // no group 9
    {"a(x*)b", "axb", "[$000000001]", "[]"},
    {"a(x*)b", "axb", "[$999999999]", "[]"},   // nine digits: a number beyond the groups
    {"a(x*)b", "axb", "[$1000000000]", "[]"},  // ten digits: a name
    {"(a){0}b", "bb", "[$1]", "[][]"},
    {"^a", "aaa", "X", "Xaa"},  // later searches see the text before them
    {"a", "日a本", "語", "日語本"},
    {"(a)", "a", "$名字:$1", ":a"},  // non-ASCII letters belong to names
    {"(a)", "a", "${名字}$1", "a"},
    {"(a)", "a", "$1本", ""},                       // the name is 1本
    {"(a)", "a", "$1\xff", "a\xff"},                // a stray byte ends a name
    {"(?P<x>a)|(?P<x>b)", "ab", "<$x>", "<a><b>"},  // the first group of that name that took part
    {"(?P<d>\\d)", "a1b2", "$d$d", "a11b22"},
    {"", "abc", "-", "-a-b-c-"},
    {"", "日本", "-", "-日-本-"},
    {"b*", "abc", "-", "-a-c-"},
    {"(?m)$", "a\nb", "!", "a!\nb!"},
};

TEST(Replace, TemplateFormsAgreeWithTheTable) {
  for (const ReplaceCase& c : kTemplateCases) {
    SCOPED_TRACE("pattern '" + c.pattern + "' src '" + c.src + "' template '" + c.tmpl + "'");
    auto re = MustCompile(c.pattern);
    ASSERT_NE(re, nullptr);
    EXPECT_EQ(re->ReplaceAllString(c.src, c.tmpl), c.want);
    EXPECT_EQ(AsText(re->ReplaceAll(AsBytes(c.src), AsBytes(c.tmpl))), c.want);
  }
}

TEST(Replace, LiteralAndFunctionFormsCopyTheReplacementAsItStands) {
  const std::vector<ReplaceCase> cases = {
      {"a*", "baaac", "X", "XbXcX"},    {"a(x*)b", "-ab-axxb-", "$1", "-$1-$1-"},
      {"a(x*)b", "-ab-", "$$", "-$$-"}, {"x*", "", "-", "-"},
      {"z", "abc", "-", "abc"},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE("pattern '" + c.pattern + "' src '" + c.src + "' replacement '" + c.tmpl + "'");
    auto re = MustCompile(c.pattern);
    EXPECT_EQ(re->ReplaceAllLiteralString(c.src, c.tmpl), c.want);
    EXPECT_EQ(AsText(re->ReplaceAllLiteral(AsBytes(c.src), AsBytes(c.tmpl))), c.want);
    EXPECT_EQ(re->ReplaceAllStringFunc(c.src, [&](std::string_view) { return c.tmpl; }), c.want);
    EXPECT_EQ(AsText(re->ReplaceAllFunc(AsBytes(c.src), [&](Bytes) { return AsBytes(c.tmpl); })),
              c.want);
  }
}

TEST(Replace, FunctionIsCalledOncePerReplacedMatchInOrder) {
  auto re = MustCompile("a*");
  std::vector<std::string> calls;
  const std::string out = re->ReplaceAllStringFunc("baaac", [&](std::string_view m) {
    calls.emplace_back(m);
    return "<" + std::string(m) + ">";  // a temporary string is fine
  });
  EXPECT_EQ(out, "<>b<aaa>c<>");
  EXPECT_EQ(calls, (std::vector<std::string>{"", "aaa", ""}));

  std::vector<std::string> byteCalls;
  const auto bytesOut = re->ReplaceAllFunc(AsBytes("baaac"), [&](Bytes m) {
    byteCalls.push_back(AsText(m));
    return std::vector<std::uint8_t>(m.size() + 1, '#');  // a temporary vector is fine
  });
  EXPECT_EQ(AsText(bytesOut), "#b####c#");
  EXPECT_EQ(byteCalls, calls);
}

// The caller's function runs between two searches, holding nothing of the
// Regexp, so it may use the same Regexp, here from this and another thread.
TEST(Replace, FunctionMayUseTheSameRegexp) {
  auto re = MustCompile("(\\w)(\\w*)");
  const std::string out = re->ReplaceAllStringFunc("ab cd", [&](std::string_view word) {
    std::string inner = re->ReplaceAllString(word, "$2$1");
    std::string fromThread;
    std::thread t([&] { fromThread = std::string(re->FindString(word)); });
    t.join();
    return inner + "/" + fromThread;
  });
  EXPECT_EQ(out, "ba/ab dc/cd");
}

struct ExtractCase {
  std::string tmpl;
  bool ok;
  std::string name;
  int num;
  std::string rest;
};

TEST(Replace, ExtractReadsOneReference) {
  const std::vector<ExtractCase> cases = {
      {"$1x", true, "1x", -1, ""},
      {"${1}x", true, "1", 1, "x"},
      {"$10", true, "10", 10, ""},
      {"$0", true, "0", 0, ""},
      {"$00", true, "00", -1, ""},
      {"$123456789.", true, "123456789", 123456789, "."},
      {"$1234567890", true, "1234567890", -1, ""},
      {"$_a b", true, "_a", -1, " b"},
      {"$名字:", true, "名字", -1, ":"},
      {"$٣", true, "٣", -1, ""},  // a non-ASCII decimal digit makes a name, not a number
      {"$", false, "", -1, ""},
      {"x$1", false, "", -1, ""},
      {"$ ", false, "", -1, ""},
      {"${", false, "", -1, ""},
      {"${}", false, "", -1, ""},
      {"${1", false, "", -1, ""},
      {"${1x", false, "", -1, ""},
      {"${a-}", false, "", -1, ""},
  };
  for (const ExtractCase& c : cases) {
    SCOPED_TRACE("template '" + c.tmpl + "'");
    const auto ref = detail::extract(c.tmpl);
    ASSERT_EQ(ref.has_value(), c.ok);
    if (!ref) continue;
    EXPECT_EQ(ref->name, c.name);
    EXPECT_EQ(ref->num, c.num);
    EXPECT_EQ(ref->rest, c.rest);
  }
}

TEST(Replace, ExpandAppendsToTheCallersOutput) {
  auto re = MustCompile("(?P<word>\\w+)@(\\w+)");
  const std::string src = "mail bob@host now";
  const auto match = re->FindStringSubmatchIndex(src);
  ASSERT_TRUE(match);
  std::vector<std::uint8_t> out = {'>'};
  out = re->ExpandString(std::move(out), "$2:${word}$$", src, *match);
  EXPECT_EQ(AsText(out), ">host:bob$");
  out = re->Expand(std::move(out), AsBytes(" $1"), AsBytes(src), *match);
  EXPECT_EQ(AsText(out), ">host:bob$ bob");
}

// A positions list that does not fit the source yields nothing for the
// pairs outside it, and never reads past the source.
TEST(Replace, ExpandIgnoresPositionsOutsideTheSource) {
  auto re = MustCompile("(a)(b)(c)");
  const std::string src = "abc";
  const std::vector<Positions> lists = {
      {0, 3, 1, 9, 2, 3, -1, -1},   // group 1 ends past the source
      {0, 3, 2, 1, 2, 3, -1, -1},   // group 1 ends before it starts
      {0, 3, 9, 10, 2, 3, -1, -1},  // group 1 lies wholly past the source
      {0, 3, 0, -5, 2, 3, -1, -1},  // group 1 has a negative end
  };
  for (const Positions& p : lists) {
    SCOPED_TRACE(testing::Show(p));
    EXPECT_EQ(AsText(re->ExpandString({}, "[$1][$2][$3][$4]", src, p)), "[][c][][]");
    EXPECT_EQ(AsText(re->Expand({}, AsBytes("[$1][$2][$3]"), AsBytes(src), p)), "[][c][]");
  }
  EXPECT_EQ(AsText(re->ExpandString({}, "[$0][$1]", src, Positions{0})), "[][]");
  EXPECT_EQ(AsText(re->ExpandString({}, "[$0]", src, Positions{})), "[]");
}

}  // namespace
}  // namespace regexp
