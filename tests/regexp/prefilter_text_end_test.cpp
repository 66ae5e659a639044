// The prefilter's scans at the ends of short texts: the block kernels and
// the scans built on them, over texts of every length up to a few blocks
// with a candidate at every offset, each text placed so that it ends where
// a page ends and the next page cannot be read. A scan must report every
// candidate, in order, skip none, and never read past the text; the block
// kernels must leave nothing to the byte-at-a-time scan once a block fits.
// Each with every width of block kernels the processor has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Regexp/prefilter.h"
#include "Regexp/prefilter_simd.h"
#include "Regexp/record.h"
#include "Regexp/regexp.h"
#include "tests/regexp/prefilter_kernels.h"
#include "tests/regexp/support.h"

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace regexp {
namespace {

using detail::PairKey;
using detail::PairScan;
using detail::Prefilter;
using detail::ScanPlan;
using detail::simd::Width;
using testing::Kernels;
using testing::KernelWidths;
using testing::WidthName;

constexpr auto npos = std::string_view::npos;

// Holds one text at a time so that its last byte is the last byte of a
// readable page, the page after it unreadable: a read past the text faults.
// Elsewhere than POSIX, an exact heap copy (which AddressSanitizer guards).
class TextAtPageEnd {
 public:
  static constexpr std::size_t MaxSize = 4096;

  TextAtPageEnd() {
#if defined(__unix__)
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* map = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map != MAP_FAILED) {
      base_ = static_cast<unsigned char*>(map);
      if (mprotect(base_ + page_, page_, PROT_NONE) != 0) ADD_FAILURE() << "mprotect failed";
    }
#endif
  }
  ~TextAtPageEnd() {
#if defined(__unix__)
    if (base_ != nullptr) munmap(base_, 2 * page_);
#endif
  }
  TextAtPageEnd(const TextAtPageEnd&) = delete;
  TextAtPageEnd& operator=(const TextAtPageEnd&) = delete;

  // The text, copied to its place; valid until the next call.
  std::string_view Place(std::string_view text) {
    if (base_ == nullptr || text.size() > page_) {
      heap_ = std::make_unique<char[]>(text.size() + (text.empty() ? 1 : 0));
      std::memcpy(heap_.get(), text.data(), text.size());
      return {heap_.get(), text.size()};
    }
    char* at = reinterpret_cast<char*>(base_ + page_ - text.size());
    std::memcpy(at, text.data(), text.size());
    return {at, text.size()};
  }

 private:
  unsigned char* base_ = nullptr;
  std::size_t page_ = 0;
  std::unique_ptr<char[]> heap_;
};

const unsigned char* Data(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// The candidates a kernel reports from the start of the text, each search
// starting after the last candidate, then the starts it left, tested one at
// a time by `is`. Fails when the kernel leaves a start whose loads fit in
// one of its blocks, or moves past the last start whose loads fit.
template <class Find, class Is>
std::vector<std::size_t> KernelCandidates(std::string_view text, std::size_t reach, Find find,
                                          Is is) {
  std::vector<std::size_t> found;
  std::size_t at = 0;
  while (const std::optional<std::size_t> next = find(at)) {
    found.push_back(*next);
    at = *next + 1;
  }
  const std::size_t size = text.size();
  if (size >= reach + 16) {
    EXPECT_EQ(at, size - reach) << "the kernel left starts that a block reaches";
  } else {
    EXPECT_LE(at, size > reach ? size - reach : 0) << "the kernel passed the last start";
  }
  for (; at + reach < size; ++at) {
    if (is(at)) found.push_back(at);
  }
  return found;
}

// The starts at which `is` holds, for a start whose loads fit in the text.
template <class Is>
std::vector<std::size_t> Expected(std::string_view text, std::size_t reach, Is is) {
  std::vector<std::size_t> expected;
  for (std::size_t at = 0; at + reach < text.size(); ++at) {
    if (is(at)) expected.push_back(at);
  }
  return expected;
}

// Texts of every length up to maxLength: for each, one with a candidate
// (plant(text, c)) at each offset c together with one at the last start,
// and one with nothing but candidates (dense). The filler forms none.
template <class Plant, class Check>
void ForEachText(std::size_t maxLength, std::size_t reach, char filler, char dense, Plant plant,
                 Check check) {
  for (std::size_t length = 0; length <= maxLength; ++length) {
    check(std::string(length, dense));
    check(std::string(length, filler));
    for (std::size_t c = 0; c + reach < length; ++c) {
      std::string text(length, filler);
      plant(text, length - 1 - reach);
      plant(text, c);
      check(text);
    }
  }
}

// Lengths that take the texts through the rounds of four of the widest
// blocks (64 bytes), after the block that aligns them, with every reach.
constexpr std::size_t KernelLengths = 6 * 64 + 40;

TEST(PrefilterTextEndTest, PairKernelReportsEveryCandidateInTheText) {
  struct Row {
    std::size_t offsetA, offsetB;
    std::vector<PairKey> keys;
  };
  // One byte a side, two a side one bit apart (a letter and its capital),
  // two a side further apart, and keys of different kinds together.
  const Row rows[] = {
      {0, 1, {{'z', 'z', 'z', 'z'}}},
      {1, 2, {{'q', 'Q', 'z', 'z'}}},
      {0, 4, {{'I', 'I', 'c', 'c'}, {'M', 'M', 's', 's'}}},
      {0, 37, {{'Z', 'z', 'z', 'Z'}}},
      {2, 5, {{'a', 'b', 'z', 'z'}}},
      {0, 3, {{'I', 'I', 'c', 'c'}, {'q', 'Q', 'z', 'z'}, {'k', 'K', 's', 0x7F}}},
  };
  TextAtPageEnd page;
  for (const Width width : KernelWidths()) {
    Kernels kernels(width);
    for (const Row& row : rows) {
      SCOPED_TRACE(::testing::Message() << WidthName(width) << " kernels, offsets "
                                        << row.offsetA << "," << row.offsetB);
      PairScan pair;
      pair.offsetA = row.offsetA;
      pair.offsetB = row.offsetB;
      pair.keys = row.keys;
      const detail::simd::PairKernel kernel = detail::simd::KernelOf(pair);
      const auto plant = [&row](std::string& text, std::size_t at) {
        text[at + row.offsetA] = static_cast<char>(row.keys.back().a2);
        text[at + row.offsetB] = static_cast<char>(row.keys.back().b2);
      };
      ForEachText(KernelLengths, row.offsetB, '.', 'z', plant, [&](const std::string& original) {
        const std::string_view text = page.Place(original);
        const unsigned char* data = Data(text);
        const auto is = [&](std::size_t at) {
          for (const PairKey& key : row.keys) {
            const unsigned char a = data[at + row.offsetA];
            const unsigned char b = data[at + row.offsetB];
            if ((a == key.a1 || a == key.a2) && (b == key.b1 || b == key.b2)) return true;
          }
          return false;
        };
        const auto find = [&](std::size_t& at) {
          return detail::simd::FindPair(kernel, data, text.size(), at);
        };
        EXPECT_EQ(KernelCandidates(text, row.offsetB, find, is),
                  Expected(text, row.offsetB, is))
            << "text \"" << original << "\"";
      });
    }
  }
}

TEST(PrefilterTextEndTest, RangeKernelReportsEveryCandidateInTheText) {
  ScanPlan plan;
  plan.ranges = {{'0', '9'}, {'q', 'q'}, {0xD0, 0xD1}};
  const detail::simd::RangeKernel ranges = detail::simd::RangesOf(plan.ranges);
  TextAtPageEnd page;
  for (const Width width : KernelWidths()) {
    SCOPED_TRACE(WidthName(width));
    Kernels kernels(width);
    const auto plant = [](std::string& text, std::size_t at) { text[at] = '\xD1'; };
    ForEachText(KernelLengths, 0, 'Q', '7', plant, [&](const std::string& original) {
      const std::string_view text = page.Place(original);
      const unsigned char* data = Data(text);
      const auto is = [&](std::size_t at) {
        const unsigned char c = data[at];
        return (c >= '0' && c <= '9') || c == 'q' || c == 0xD0 || c == 0xD1;
      };
      const auto find = [&](std::size_t& at) {
        return detail::simd::FindInRanges(ranges, data, text.size(), at);
      };
      EXPECT_EQ(KernelCandidates(text, 0, find, is), Expected(text, 0, is))
          << "text \"" << original << "\"";
    });
  }
}

// Exact prefilters of each kind of scan (pairs with case choices, several
// keys, non-ASCII literals, a letter with three cases, the rare byte, a byte
// set): from each start,
// Next gives exactly the next place where one of the literals fits.
TEST(PrefilterTextEndTest, NextFindsEveryLiteralUpToTheLastByte) {
  const struct {
    const char* pattern;
    const char* match;  // a text the pattern matches whole
  } rows[] = {
      {"[qQ]zz[0-9]", "Qzz7"},
      {"(?i)jerusalem", "jeRUSalem"},
      {"Isaac|Moses", "Moses"},
      {"Jerusalem", "Jerusalem"},
      {"[xyz]", "y"},
      {"(?i)\u03C3\u03BF\u03C6\u03AF\u03B1", "\u03A3\u03BF\u03C6\u03AF\u03B1"},
      {"(?i)\u0437\u0430\u0440\u0430\u0442\u0443\u0441\u0442\u0440\u0430",
       "\u0417\u0430\u0420\u0430\u0442\u0443\u0441\u0442\u0440\u0410"},
      {"\u9E92\u9E9F", "\u9E92\u9E9F"},
  };
  constexpr std::size_t MaxLength = 80;
  TextAtPageEnd page;
  for (const Width width : KernelWidths()) {
    Kernels kernels(width);
    for (const auto& row : rows) {
      SCOPED_TRACE(::testing::Message() << WidthName(width) << " kernels, /"
                                        << row.pattern << "/");
      const std::shared_ptr<Regexp> re = testing::MustCompile(row.pattern);
      ASSERT_TRUE(re);
      const std::optional<Prefilter> f = Prefilter::Build(detail::RecordOf(*re).prog);
      ASSERT_TRUE(f && f->Exact());
      const std::string match = row.match;
      for (std::size_t length = 0; length <= MaxLength; ++length) {
        for (std::size_t c = 0; c <= length; ++c) {
          // The match at c (cut off by the end when it does not fit), and
          // again at the end when there is room.
          std::string original(length, '.');
          if (length >= match.size()) original.replace(length - match.size(), match.size(), match);
          original.replace(c, std::min(match.size(), length - c), match, 0,
                           std::min(match.size(), length - c));
          const std::string_view text = page.Place(original);
          std::vector<std::size_t> expected;
          for (std::size_t at = 0; at < text.size(); ++at) {
            if (f->MatchLengthAt(text, at, false) >= 0) expected.push_back(at);
          }
          std::vector<std::size_t> found;
          for (std::size_t at = f->Next(text, 0); at != npos; at = f->Next(text, at + 1)) {
            found.push_back(at);
          }
          EXPECT_EQ(found, expected) << "text \"" << original << "\"";
          if (found != expected) return;
        }
      }
    }
  }
}

}  // namespace
}  // namespace regexp
