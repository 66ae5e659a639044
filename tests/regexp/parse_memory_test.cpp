// How much memory a parse allocates, counted by replacing the global
// operator new in this test binary (kept apart from the other engine tests
// so that the replacement touches nothing else). Content that nested groups
// hand up from level to level must be moved, not copied at every level:
// a copy per level costs hundreds of times the pattern's size.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Regexp/regexp.h"
#include "Regexp/syntax/parse.h"
#include "parse_support.h"

namespace {
std::atomic<std::size_t> allocatedBytes{0};

// Out of line, so that the compiler does not see operator new's malloc and
// operator delete's free meet and take them for a mismatched pair.
[[gnu::noinline]] void* Acquire(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }
[[gnu::noinline]] void Release(void* p) { std::free(p); }
}  // namespace

void* operator new(std::size_t size) {
  allocatedBytes.fetch_add(size, std::memory_order_relaxed);
  if (void* p = Acquire(size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }

namespace regexp::detail {
namespace {

using namespace test_support;

TEST(ParseMemory, NestedGroupsDoNotCopyTheirContentPerLevel) {
  // A run of `a*` parses with about 300 bytes allocated per pattern byte;
  // copying the content once per level of these patterns costs 2,000 to
  // 11,000.
  constexpr double kBytesPerPatternByte = 1000;
  struct Row {
    std::string pattern;
    std::string tree_start;  // the parse must also be right
  };
  const int n = 10000;
  const std::vector<Row> rows = {
      {Repeated("(?:", 998) + Repeated("a*", n) + Repeated(")", 998), "cat{star{lit{a}}"},
      {Repeated("(?:b*", 998) + Repeated("a*", n) + Repeated(")", 998), "cat{star{lit{b}}"},
      {Repeated("(?:", 998) + Repeated("a*", n) + Repeated(")b", 998), "cat{star{lit{a}}"},
      {Repeated("(?:b", 999) + Repeated("a", n) + Repeated(")", 999),
       "lit{" + Repeated("b", 999) + Repeated("a", n) + "}"},
      {Repeated("(?:b(?:", 499) + Repeated("a", n) + Repeated("))c", 499),
       "lit{" + Repeated("b", 499) + Repeated("a", n) + Repeated("c", 499) + "}"},
      {Repeated("(?:", 499) + Repeated("a|", n) + Repeated(")|b", 499), "alt{lit{a}lit{a}"},
      {Repeated("(?:c|", 499) + Repeated("a|", n) + Repeated(")", 499), "alt{lit{c}lit{c}"},
  };
  for (const Row& row : rows) {
    allocatedBytes = 0;
    auto tree = Parse(row.pattern, Perl);
    const double perByte = static_cast<double>(allocatedBytes.load()) / row.pattern.size();
    ASSERT_TRUE(tree.has_value()) << Shown(row.pattern) << ": " << tree.error().Text();
    EXPECT_LE(perByte, kBytesPerPatternByte) << Shown(row.pattern);
    EXPECT_TRUE(DumpTree(tree->root).starts_with(row.tree_start))
        << Shown(row.pattern) << " parsed as " << DumpTree(tree->root).substr(0, 60);
  }
}

}  // namespace
}  // namespace regexp::detail
