// Texts large enough that worse than linear time would not finish: 100 MB
// without a match, nested repetitions that make backtracking explode, and a
// text longer than positions can address, refused without being read.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "Regexp/exec.h"
#include "Regexp/regexp.h"
#include "tests/regexp/support.h"

#if defined(__unix__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELMORA_SANITIZED 1
#endif
#endif

namespace regexp {
namespace {

using testing::MustCompile;

// 100 MB of lowercase words and newlines, with x, y and z but never a q.
const std::string& HundredMegabytes() {
  static const std::string text = [] {
    const std::string line = "the quick brown fox jumps over lazy dogs by the zebra yard\n";
    std::string out;
    out.reserve(100u << 20);
    while (out.size() + line.size() <= (100u << 20)) out += line;
    for (char& c : out) {
      if (c == 'q') c = 'k';
    }
    return out;
  }();
  return text;
}

TEST(LargeTextTest, HundredMegabytesWithoutMatch) {
#ifdef VELMORA_SANITIZED
  GTEST_SKIP() << "100 MB through the machine is too slow under sanitizers";
#endif
  const std::string& text = HundredMegabytes();
  const struct {
    std::string pattern;
    int ncap;
    const char* why;
  } rows[] = {
      {"quartz\\d", 2, "literal prefix that never occurs: found absent by the prefix search"},
      {"lazy dogs!", 2, "prefix that occurs on every line but never completes"},
      {"[xyz]q", 0, "no prefix: every character is stepped"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pattern + ": " + row.why);
    auto re = MustCompile(row.pattern);
    ASSERT_TRUE(re);
    EXPECT_FALSE(detail::doExecute(*re, nullptr, std::nullopt, text, 0, row.ncap).has_value());
  }
  // The same text with a match at its very end is still searched to there.
  auto last = MustCompile("yard\\n\\z");
  ASSERT_TRUE(last);
  const int size = static_cast<int>(text.size());
  EXPECT_EQ(detail::doExecute(*last, nullptr, std::nullopt, text, 0, 2),
            (Positions{size - 5, size}));
}

TEST(LargeTextTest, NestedRepetitionsStayLinear) {
  const std::string as(100000, 'a');
  const std::string xs(10000, 'x');
  const struct {
    std::string pattern;
    const std::string& text;
  } rows[] = {
      {"(a*)*b", as},
      {"(a|aa)*b", as},
      {"(x+x+)+y", xs},
      {"^(\\w+\\s?)*$", xs + "!"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pattern);
    auto re = MustCompile(row.pattern);
    ASSERT_TRUE(re);
    EXPECT_FALSE(re->MatchString(row.text));
    EXPECT_FALSE(detail::doExecute(*re, nullptr, std::nullopt, row.text, 0, 4).has_value());
  }
}

// A text one byte past MaxTextSize is refused before anything reads it: the
// region is reserved but never touched, so reading it would fault in 2 GiB.
TEST(LargeTextTest, TextLongerThanPositionsReachIsRefused) {
#if defined(__unix__)
  constexpr std::size_t size = std::size_t{1} << 31;
  static_assert(size == MaxTextSize + 1);
  void* region = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (region == MAP_FAILED) GTEST_SKIP() << "cannot reserve 2 GiB of address space";
  const std::string_view text(static_cast<const char*>(region), size);
  const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(region), size);
  auto re = MustCompile("");
  ASSERT_TRUE(re);
  // The empty pattern matches any text that is searched at all.
  EXPECT_FALSE(re->MatchString(text));
  EXPECT_FALSE(re->Match(bytes));
  EXPECT_FALSE(detail::doExecute(*re, nullptr, std::nullopt, text, 0, 2).has_value());
  EXPECT_FALSE(detail::doExecute(*re, nullptr, bytes, "", 0, 2).has_value());
  // A text exactly at the limit is still searched; the empty pattern
  // matches at its start after reading a single character.
  EXPECT_TRUE(re->MatchString(text.substr(0, MaxTextSize)));
  munmap(region, size);
#else
  GTEST_SKIP() << "needs mmap to reserve 2 GiB without touching it";
#endif
}

}  // namespace
}  // namespace regexp
