// The prefilter against the breadth-first machine: Next never passes over a
// place where the machine finds a match, an exact prefilter's MatchLengthAt
// gives the machine's match, and Build declines patterns no scan can help.
// Tables of patterns and texts first, then generated patterns and texts,
// each with every width of block kernels the processor has (SSE2, AVX2,
// AVX-512).
#include "Regexp/prefilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Regexp/cpu.h"
#include "Regexp/prefilter_simd.h"
#include "Regexp/record.h"
#include "Regexp/regexp.h"
#include "Regexp/strategy.h"
#include "tests/regexp/oracle/generate.h"
#include "tests/regexp/prefilter_kernels.h"
#include "tests/regexp/support.h"

namespace regexp {
namespace {

using detail::Prefilter;
using oracle::Shown;
using detail::simd::Width;
using testing::Kernels;
using testing::KernelWidths;
using testing::WidthName;
using testing::MustCompile;
using testing::Show;

constexpr auto npos = std::string_view::npos;

// Runs the engine's searches on the machine while a test holds it.
class MachineOnly {
 public:
  MachineOnly() { detail::ForceMachine(true); }
  ~MachineOnly() { detail::ForceMachine(false); }
  MachineOnly(const MachineOnly&) = delete;
  MachineOnly& operator=(const MachineOnly&) = delete;
};

// Checks one compiled pattern on every suffix of text, each suffix taken as
// a whole text (so that conditions at its start agree with the machine's
// search of it): the first candidate is at or before the machine's match;
// every candidate before the match is rejected by an exact prefilter, and
// the one at the match gets the machine's length. Also checks that Next
// from an offset sees only the text from there on. Returns the number of
// failures, each reported.
int CheckOnSuffixes(const Regexp& re, const Prefilter& f, std::string_view text) {
  int failures = 0;
  const auto fail = [&](std::size_t from, const std::string& what) {
    ADD_FAILURE() << "/" << Shown(re.String()) << "/"
                  << (regexp::detail::RecordOf(re).longest ? " longest" : "") << " text \""
                  << Shown(text) << "\" from " << from << ": " << what;
    ++failures;
  };
  for (std::size_t from = 0; from <= text.size() && failures < 5; ++from) {
    const std::string_view rest = text.substr(from);
    const std::optional<Positions> m = re.FindStringIndex(rest);
    const std::size_t first = f.Next(rest, 0);
    const std::size_t inText = f.Next(text, from);
    if (inText != (first == npos ? npos : from + first)) {
      fail(from, "Next over the whole text gives " + std::to_string(inText) + ", over the rest " +
                     std::to_string(first));
    }
    if (m && (*m)[1] > (*m)[0] && first > static_cast<std::size_t>((*m)[0])) {
      fail(from, "machine matches " + Show(m) + " but the first candidate is " +
                     (first == npos ? "none" : std::to_string(first)));
      continue;
    }
    if (!f.Exact()) continue;
    const std::size_t end = m ? static_cast<std::size_t>((*m)[0]) : rest.size();
    for (std::size_t at = first; at != npos && at < end; at = f.Next(rest, at + 1)) {
      const int length = f.MatchLengthAt(rest, at, regexp::detail::RecordOf(re).longest);
      if (length != -1)
        fail(from, "MatchLengthAt(" + std::to_string(at) + ") gives " + std::to_string(length) +
                       " before the machine's match " + Show(m));
    }
    if (m) {
      const int length = f.MatchLengthAt(rest, static_cast<std::size_t>((*m)[0]),
                                         regexp::detail::RecordOf(re).longest);
      if (length != (*m)[1] - (*m)[0]) {
        fail(from, "MatchLengthAt gives " + std::to_string(length) + " at the machine's match " +
                       Show(m));
      }
    }
  }
  return failures;
}

struct Built {
  std::shared_ptr<Regexp> first;    // leftmost-first
  std::shared_ptr<Regexp> longest;  // leftmost-longest
  std::optional<Prefilter> prefilter;
};

Built Build(std::string_view pattern, std::uint16_t flags = Perl) {
  Built b{MustCompile(pattern, flags), MustCompile(pattern, flags, true), std::nullopt};
  if (b.first) b.prefilter = Prefilter::Build(regexp::detail::RecordOf(*b.first).prog);
  return b;
}

TEST(PrefilterTest, DeclinesWhereNoScanHelps) {
  // Empty matches, any character, conditions alone, big classes, common
  // first bytes, a class with U+FFFD (it matches every invalid byte), and
  // a pattern that matches nothing.
  const char* const patterns[] = {
      "",         "a*",
      "a|",       ".",
      "(?s).",    "\\b",
      "^",        "$",
      "[^x]",     "\\w+",
      "\\pL",     "[a-z]+ing",
      "[aeiou]+", "x*|y",
      "(?:a?)+",  "[\\x{FFFD}]x",
      "\\C|a",    "[^\\x00-\\x{10FFFF}]",
  };
  for (const char* pattern : patterns) {
    auto re = FullCompile(pattern, Perl, false);
    if (!re) continue;  // not every row need compile: \C is refused
    EXPECT_FALSE(Prefilter::Build(regexp::detail::RecordOf(*(*re)).prog).has_value())
        << "/" << pattern << "/";
  }
}

// A set of first bytes is scanned for up to about one position in sixteen
// of prose (capitals, digits); such a scan is told to stop often, as is one
// for the first bytes of characters beyond ASCII; a scan for rare bytes or
// for a literal is not.
TEST(PrefilterTest, ScansForFirstBytesUpToOneInSixteen) {
  const struct {
    const char* pattern;
    bool often;
  } rows[] = {
      {"\\d+", true},
      {"[A-Z][a-z]+", true},
      {"[0-9]+:[0-9]+", true},
      {"[qxz]\\w+", false},
      {"x[a-z]*ing", false},
      {"the\\w+", false},
      {"[\u0430-\u044F]+\u043E\u0441\u0442\u044C", true},
      {"\u00E9\\w+", false},  // the two bytes of \u00E9, a literal
  };
  for (const auto& row : rows) {
    const Built b = Build(row.pattern);
    ASSERT_TRUE(b.prefilter.has_value()) << row.pattern;
    EXPECT_EQ(b.prefilter->StopsOften(), row.often) << row.pattern;
  }
}

TEST(PrefilterTest, BuildsAndTellsExactLiterals) {
  // Exact: literals and alternations of literals, in a group, under (?i)
  // (whose expansions are literals too). Not exact: a literal followed by
  // more pattern, or behind a condition; rare first bytes.
  const struct {
    const char* pattern;
    bool exact;
  } rows[] = {
      {"Jerusalem", true},
      {"(?i)jerusalem", true},
      {"Abraham|Isaac|Jacob|Moses|David", true},
      {"(foo|bar)", true},
      {"(?:a|ab)(?:c|bcd)", true},
      {"x", true},
      {"e", true},
      {"(?i)k", true},
      {"é|日本", true},
      {"foo\\w+", false},
      {"\\bfoo", false},
      {"^abc", false},
      {"[xz]\\w", false},
      {"[xz]\\d", true},  // two small classes: five literals, each a choice of two
      {"(?i)\u0448\u0435\u0440\u043B\u043E\u043A", true},
      {"\u0425\u043E\u043B\u043C\u0441", true},
      {"(?i)\u03C3\u03BF\u03C6\u03AF\u03B1", true},
      {"(?i)\u65E5\u672C", true},
      {"ab+c", false},
      {"(?i)straße", true},
  };
  for (const auto& row : rows) {
    const Built b = Build(row.pattern);
    ASSERT_TRUE(b.prefilter.has_value()) << "/" << row.pattern << "/";
    EXPECT_EQ(b.prefilter->Exact(), row.exact) << "/" << row.pattern << "/";
  }
}

TEST(PrefilterTest, MatchLengthFollowsTheMatchingMode) {
  const struct {
    const char* pattern;
    const char* text;
    std::size_t pos;
    int first;    // leftmost-first
    int longest;  // leftmost-longest
  } rows[] = {
      {"a|ab", "abc", 0, 1, 2},
      {"ab|a", "abc", 0, 2, 2},
      {"a|ab", "xab", 0, -1, -1},
      {"a|ab", "xab", 1, 1, 2},
      {"(?i)k", "\xE2\x84\xAA!", 0, 3, 3},  // the Kelvin sign
      {"(?i)k", "K", 0, 1, 1},
      {"(?i)ab|abc", "ABC", 0, 2, 3},
      {"Moses|Mo", "Moses", 0, 5, 5},
      {"Mo|Moses", "Moses", 0, 2, 5},
      {"abc", "ab", 0, -1, -1},  // runs off the end of the text
      {"\xC3\xA9", "\xC3\xA9", 0, 2, 2},
      // A letter and its capital differ in both bytes (р D1 80, Р D0 A0):
      // a text that takes one byte from each is another letter.
      {"(?i)\u0440", "\u0420", 0, 2, 2},
      {"(?i)\u0440", "\u0440", 0, 2, 2},
      {"(?i)\u0440", "\u0400", 0, -1, -1},
      {"(?i)\u0440", "\u0460", 0, -1, -1},
      {"(?i)\u0448\u0435\u0440", "\u0428\u0415\u0420!", 0, 6, 6},
      {"(?i)\u0448\u0435\u0440", "\u0428\u0415\u0460", 0, -1, -1},
      {"(?i)\u03C3", "\u03C2", 0, 2, 2},  // three members: σ, ς, Σ
      {"(?i)\u03C3", "\u03A3", 0, 2, 2},
      {"[xz]\\d", "z7", 0, 2, 2},
      {"[xz]\\d", "y7", 0, -1, -1},
      {"[\u0430\u044F]", "\u0430", 0, 2, 2},  // а D0 B0, я D1 8F
      {"[\u0430\u044F]", "\u0410", 0, -1, -1},
      {"[\u0430\u044F]", "\u040F", 0, -1, -1},
      // Literals of sixteen bytes and more are tested a block at a time:
      // the spelling mixed in the first block, in the last one (which
      // overlaps the one before), and in the literal's last character.
      {"(?i)\u043A\u043D\u044F\u0437\u044C \u0430\u043D\u0434\u0440\u0435\u0439",
       "\u041A\u043D\u044F\u0437\u044C \u0410\u043D\u0434\u0440\u0435\u0439.", 0, 23, 23},
      {"(?i)\u043A\u043D\u044F\u0437\u044C \u0430\u043D\u0434\u0440\u0435\u0439",
       "\u041A\u041D\u042F\u0417\u042C \u0410\u041D\u0414\u0420\u0415\u0419", 0, 23, 23},
      {"(?i)\u043A\u043D\u044F\u0437\u044C \u0430\u043D\u0434\u0440\u0435\u0439",
       "\u041A\u043D\u0460\u0437\u044C \u0410\u043D\u0434\u0440\u0435\u0439", 0, -1, -1},
      {"(?i)\u043A\u043D\u044F\u0437\u044C \u0430\u043D\u0434\u0440\u0435\u0439",
       "\u041A\u043D\u044F\u0437\u044C \u0410\u043D\u0434\u0460\u0435\u0439", 0, -1, -1},
      {"(?i)\u0448\u0435\u0440\u043B\u043E\u043A \u0445\u043E\u043B\u043C\u0441 \u0440",
       "\u0428\u0435\u0440\u043B\u043E\u043A \u0425\u043E\u043B\u043C\u0441 \u0420", 0, 26, 26},
      {"(?i)\u0448\u0435\u0440\u043B\u043E\u043A \u0445\u043E\u043B\u043C\u0441 \u0440",
       "\u0428\u0435\u0440\u043B\u043E\u043A \u0425\u043E\u043B\u043C\u0441 \u0400", 0, -1, -1},
      {"(?i)sherlock holmes!", "SHERLOCK HOLMES!", 0, 16, 16},
      {"(?i)sherlock holmes!", "SHERLOCK HOLMES?", 0, -1, -1},
      {"(?i)sherlock holmes!", "xSherlock Holmes!", 1, 16, 16},
      {"(?i)sherlock holmes!!", "Sherlock Holmes!!", 0, 17, 17},
      {"(?i)sherlock holmes!!", "Sherlock Holmes!?", 0, -1, -1},
      {"(?i)\u043A\u043D\u044F\u0437\u044C \u0430\u043D\u0434\u0440\u0435\u0439",
       "\u041A\u043D\u044F\u0437\u044C \u0410\u043D\u0434\u0440\u0435\u044F", 0, -1, -1},
  };
  for (const auto& row : rows) {
    const Built b = Build(row.pattern);
    ASSERT_TRUE(b.prefilter && b.prefilter->Exact()) << "/" << row.pattern << "/";
    EXPECT_EQ(b.prefilter->MatchLengthAt(row.text, row.pos, false), row.first) << row.pattern;
    EXPECT_EQ(b.prefilter->MatchLengthAt(row.text, row.pos, true), row.longest) << row.pattern;
  }
}

// Texts long enough that the 16-byte scans run, with the literals at the
// block edges, near the end, cut off by the end, in the other case, and
// as invalid UTF-8 or parts of longer characters.
std::vector<std::string> ScanTexts() {
  std::vector<std::string> texts = {
      "",
      "J",
      "Jerusalem",
      "jerusaleM and JERUSALEM and JERUſALEM",
      std::string(15, '.') + "Jerusalem" + std::string(16, '.') + "Jerusale",
      std::string(31, ' ') + "Isaac" + std::string(40, '-') + "Moses",
      "Abraham begat Isaac; and Isaac begat Jacob; and Jacob begat Judas and David",
      std::string(47, 'x') + "xyz" + std::string(20, 'z'),
      "\xFF\xFE\xE2\x84\xAA \xC3\xA9\xC3\x89 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xC3 abcabd abc",
      "ab abc abcd bcd bcda cab\nfoo\nbar foobar foo_ Foo FOO fOo 12 x1 z9 x y",
  };
  // Many near misses close together before the match: the rare-byte scan
  // hands over to the pair scan.
  std::string misses;
  for (int i = 0; i < 20; ++i) misses += "Jerusal Jacobs ";
  texts.push_back(misses + "Jerusalem Jacob" + misses);
  texts.push_back(std::string(9, 'J') + "acob" + std::string(9, 'J') + "erusalem");
  std::string mixed;
  for (int i = 0; i < 12; ++i)
    mixed += std::string(static_cast<std::size_t>(i), 'a') + "Jacob" + "\xC3\xA9";
  texts.push_back(mixed);
  // Cyrillic, Greek and Chinese over more than one 128-byte round of the
  // wide kernels, the words in either case and mixed with the letters that
  // share one of their bytes (Ѐ D0 80 and Ѡ D1 A0 beside р D1 80, Р D0 A0).
  const std::string words =
      "\u0428\u0435\u0440\u043B\u043E\u043A \u0425\u043E\u043B\u043C\u0441 "
      "\u0448\u0435\u0400\u043B\u043E\u043A \u0428\u0415\u0460\u041B\u041E\u041A "
      "\u03A3\u039F\u03A6\u0399\u0391 \u03C3\u03BF\u03C6\u03AF\u03B1 "
      "\u65E5\u672C\u8A9E \u6F22\u5B57 \u0420 \u0400 \u0460 \u0430\u0431 \u044F\u0431";
  for (std::size_t pad : {0u, 1u, 31u, 97u, 127u}) {
    std::string text(pad, '.');
    for (int i = 0; i < 3; ++i) text += "\u043F\u0440\u0438 \u0432\u0441\u0435\u0445 " + words;
    texts.push_back(text);
  }
  std::string far(300, ' ');
  far += "\u0448\u0435\u0440\u043B\u043E\u043A";
  texts.push_back(far);
  // Sentence ends and near misses of the literals that share a byte: dots
  // before a space of each kind, before none, and in runs; cat and cot
  // among cut and co.
  std::string sentences;
  for (const char* piece : {"Egypt.", " And", ". ", "..", ".x", ".\tB", "cut", "co", ".\nC", "cot",
                            ". ", "cat", ".\r\n", "Dan", ".\f", "A.", "  Z"}) {
    sentences += piece;
    if (sentences.size() % 3 == 0) sentences += std::string(17, ' ');
  }
  texts.push_back(sentences);
  return texts;
}

void CheckTables() {
  const char* const patterns[] = {
      "Jerusalem",
      "(?i)jerusalem",
      "Abraham|Isaac|Jacob|Moses|David",
      "Jacob",
      "J",
      "xyz",
      "x[yz]",
      "[xz]\\d",
      "[xyz]",
      "(?i)foo",
      "foo\\w*",
      "\\bfoo\\b",
      "^foo",
      "(?m)^bar$",
      "foo|bar|abc|abd|bcd",
      "(ab|abc)d",
      "\xC3\xA9",
      "(?i)\xC3\xA9",
      "\xE6\x97\xA5\xE6\x9C\xAC",
      "(?i)k",
      "ab+c",
      "(?:ab)+",
      "a(?:b|c)d?",
      "[Jj]acob|[Ii]saac",
      "z{3}",
      "(x)(y)(z)",
      "(?i)abc|ABD",
      "Mo|Moses",
      "\u0425\u043E\u043B\u043C\u0441",
      "(?i)\u0448\u0435\u0440\u043B\u043E\u043A",
      "(?i)\u0440",
      "(?i)\u03C3\u03BF\u03C6\u03AF\u03B1",
      "\u65E5\u672C\u8A9E|\u6F22\u5B57",
      "(?i)\u0448\u0435\u0440|\u0445\u043E\u043B\u043C\u0441",
      "[\u0430\u044F]\u0431",
      "\\.\\s+[A-Z]",
      "[.!?]\\s",
      "cat|cot",
      "(?i)ab\\.|c\\.",
      // More keys than eight at one pair of offsets: the kernel of sixteen.
      "(?i)egypt|israel|babylon|jordan|moab|canaan|pharaoh|zion",
      "Ab|Is|Ja|Mo|Da|Ju|Eg|Zi|Ca|Ph|Ba|Jo",
  };
  const std::vector<std::string> texts = ScanTexts();
  for (const char* pattern : patterns) {
    const Built b = Build(pattern);
    ASSERT_TRUE(b.prefilter.has_value()) << "/" << pattern << "/";
    for (const std::string& text : texts) {
      CheckOnSuffixes(*b.first, *b.prefilter, text);
      CheckOnSuffixes(*b.longest, *b.prefilter, text);
    }
  }
}

// A literal compared by words (four to sixteen bytes, by two loads that
// may overlap) or byte by byte must still fail on a change in any one of
// its bytes, and where the text ends inside it.
TEST(PrefilterTest, MatchLengthSeesEveryByteOfALiteral) {
  for (std::size_t n = 1; n <= 20; ++n) {
    std::string literal;
    for (std::size_t i = 0; i < n; ++i) literal += static_cast<char>('a' + i);
    // A second alternative keeps the check from being skipped for a lone
    // literal, which its scan alone tells.
    const Built b = Build(literal + "|zz");
    ASSERT_TRUE(b.prefilter.has_value()) << literal;
    const std::string text = "." + literal + ".";
    EXPECT_EQ(b.prefilter->MatchLengthAt(text, 1, false), static_cast<int>(n)) << literal;
    for (std::size_t i = 0; i < n; ++i) {
      std::string changed = text;
      changed[1 + i] = 'Y';
      EXPECT_EQ(b.prefilter->MatchLengthAt(changed, 1, false), -1) << literal << " at " << i;
    }
    EXPECT_EQ(b.prefilter->MatchLengthAt(text.substr(0, n), 1, false), -1) << literal;
  }
}

// A candidate is compared only with the literals that hold its byte at one
// offset (the first here, the third where they share two), and the scan
// tells which literal fitted: at every place the scan reports, that
// literal's length is the match's, and no place where one fits is passed.
TEST(PrefilterTest, TheScanTellsTheFirstLiteralThatFits) {
  const struct {
    const char* pattern;
    const char* text;
  } rows[] = {
      {"Egypt|Israel|Moab|Zion", "Zio Zion Moa Moab Israe Israel Egyp Egypt"},
      {"abc|abd|abe|ab", "abx abd abe abc ab"},
      {"ab|abc", "abc ab"},  // the first in pattern order, not the longest
      {", A|, B|; C|: D", ", X, A; C;C: D, B"},
      {"(?i)xa|xb|yc", "XA xB Yc yC xc ya"},
      {"(?i)\u0441\u043E\u043D|\u0441\u043E\u043A",
       "\u0421\u041E\u041A \u0441\u043E\u043D \u0441\u0421"},
      {"(?i)k|x", "\u212A K k X"},  // the Kelvin sign is a third spelling
  };
  for (const auto& row : rows) {
    const Built b = Build(row.pattern);
    ASSERT_TRUE(b.prefilter.has_value()) << row.pattern;
    ASSERT_TRUE(b.prefilter->Exact()) << row.pattern;
    const std::string text = row.text;
    std::vector<std::size_t> reported;
    for (std::size_t from = 0; from < text.size();) {
      int fit = -1;
      const std::size_t at = b.prefilter->Next(text, from, fit);
      if (at == std::string_view::npos) break;
      EXPECT_EQ(b.prefilter->MatchLengthAtCandidate(text, at, false, fit),
                b.prefilter->MatchLengthAt(text, at, false))
          << row.pattern << " at " << at;
      reported.push_back(at);
      from = at + 1;
    }
    std::vector<std::size_t> fits;
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (b.prefilter->MatchLengthAt(text, at, false) >= 0) fits.push_back(at);
    }
    EXPECT_EQ(reported, fits) << row.pattern;
  }
}

// The backward range scan, with every kernel width, finds the last byte
// in the ranges below `end` and at or above `from`, as a byte-by-byte
// search does, or says how far down it scanned: for stretches of every
// length around the block sizes, hits at their edges and none.
TEST(PrefilterTest, BackwardRangeScanFindsTheLastHit) {
  if (!detail::simd::Available()) GTEST_SKIP() << "no block kernels in this build";
  detail::simd::RangeKernel ranges;
  ranges.count = 2;
  ranges.lo[0] = '\n';
  ranges.width[0] = 0;
  ranges.lo[1] = 0x80;
  ranges.width[1] = 0x7F;
  const auto fits = [](unsigned char b) { return b == '\n' || b >= 0x80; };
  oracle::Rng rng(3);
  for (const Width width : KernelWidths()) {
    SCOPED_TRACE(WidthName(width));
    Kernels kernels(width);
    for (int round = 0; round < 3000; ++round) {
      const std::size_t size = 1 + static_cast<std::size_t>(rng.Below(200));
      std::string text(size, 'x');
      for (int hits = rng.Below(3); hits > 0; --hits) {
        text[static_cast<std::size_t>(rng.Below(static_cast<int>(size)))] =
            rng.OneIn(2) ? '\n' : '\xC3';
      }
      const auto from = static_cast<std::size_t>(rng.Below(static_cast<int>(size)));
      const std::size_t end =
          from + static_cast<std::size_t>(rng.Below(static_cast<int>(size - from) + 1));
      const auto* data = reinterpret_cast<const unsigned char*>(text.data());
      std::size_t lowest = end;
      const std::optional<std::size_t> found =
          detail::simd::FindLastInRanges(ranges, data, from, lowest);
      // What it passed holds no hit, and what it found is the last one.
      std::size_t want = end;
      for (std::size_t i = end; i > from; --i) {
        if (fits(data[i - 1])) {
          want = i - 1;
          break;
        }
      }
      SCOPED_TRACE("from " + std::to_string(from) + " end " + std::to_string(end));
      if (found) {
        EXPECT_EQ(*found, want);
      } else {
        EXPECT_GE(lowest, from);
        EXPECT_LE(lowest, end);
        EXPECT_TRUE(want == end || want < lowest) << "passed over a hit at " << want;
        // Only a stretch shorter than any block is left wholly unscanned.
        if (end - from >= 16) {
          EXPECT_EQ(lowest, from);
        }
      }
    }
  }
}

TEST(PrefilterTest, NeverPassesOverAMatchInTables) {
  MachineOnly machine;
  for (const Width width : KernelWidths()) {
    SCOPED_TRACE(WidthName(width));
    Kernels kernels(width);
    CheckTables();
  }
}

TEST(PrefilterTest, TheSwitchCapsTheKernelWidth) {
  using detail::simd::ActiveWidth;
  const std::vector<Width> widths = KernelWidths();
  ASSERT_FALSE(widths.empty());
  EXPECT_EQ(widths.front(), Width::Sse2);
  EXPECT_EQ(widths.back(), detail::simd::WidestWidth());
  const Width widest = !detail::simd::Available() ? Width::Sse2
                       : detail::HasAvx512()      ? Width::Avx512
                       : detail::HasAvx2()        ? Width::Avx2
                                                  : Width::Sse2;
  EXPECT_EQ(detail::simd::WidestWidth(), widest);
  for (const Width cap : {Width::Sse2, Width::Avx2, Width::Avx512}) {
    Kernels kernels(cap);
    EXPECT_EQ(ActiveWidth(), std::min(cap, widest)) << WidthName(cap);
  }
  {
    detail::simd::ForceBaseline(true);
    EXPECT_EQ(ActiveWidth(), Width::Sse2);
    detail::simd::ForceBaseline(false);
  }
  EXPECT_EQ(ActiveWidth(), widest);
}
// Texts of a few hundred kilobytes where the bytes that look rarest in a
// literal are everywhere: the scans measure the text, change their pair of
// offsets or give up the rare byte, and must still stop at every match.
// Each text is made of pieces that cannot form a match with their
// neighbours, and the matches are placed at known offsets.
TEST(PrefilterTest, AdaptsToTheTextWithoutPassingAMatch) {
  const struct {
    const char* pattern;
    std::vector<std::string> fillers;  // near misses, none a match
    std::string match;                 // a text the pattern matches whole
  } rows[] = {
      {"(?i)\u0442\u0445\u0435 \u043B\u043E\u0440\u0434",
       {"\u0442\u0445\u0435 \u043B\u043E\u0440 ", "\u0442\u0430\u0435 ",
        "\u0422\u0425\u0415 \u0432\u043E\u0440\u0434 ", "\u0442\u0445\u0435 ",
        "\u043B\u043E\u0440\u0442 "},
       "\u0422\u0445\u0415 \u041B\u043E\u0420\u0434"},
      {"\u0428\u0435\u0440\u043B\u043E\u043A",
       {"\u0428\u0435\u0440\u043B\u043E ", "\u0448\u0435\u0440\u043B\u043E\u043A ", "\u0428 ",
        "\u0435\u0440\u043B\u043E\u043A "},
       "\u0428\u0435\u0440\u043B\u043E\u043A"},
      {"\u798F\u5C14\u6469\u65AF",
       {"\u798F\u5C14\u6469 ", "\u5C14\u6469\u65AF ", "\u798F\u5C14 "},
       "\u798F\u5C14\u6469\u65AF"},
      {"(?i)jerusalem", {"jerusale ", "JERUSA ", "erusalem "}, "jErUsAlEm"},
      // Literals that share a byte, which proves common: the c of cat and
      // cot, the dot after either spelling of ab, the lead byte of the
      // Cyrillic e in either case.
      {"cat|cot", {"cut ", "cit ", "cab ", "co ", "ct "}, "cot"},
      {"(?i)ab\\.", {"ab, ", "a. ", "Ab ", "b.. ", "aB "}, "aB."},
      {"(?i)\u0448\u0435\u0440",
       {"\u0448\u0430\u0440 ", "\u0448\u0435\u0435 ", "\u0428\u0415 ", "\u0435\u0440 "},
       "\u0428\u0435\u0420"},
  };
  for (const Width width : KernelWidths()) {
    Kernels kernels(width);
    for (const auto& row : rows) {
      oracle::Rng rng(11);
      std::string text;
      std::vector<std::size_t> expected;
      while (text.size() < 300 * 1024) {
        if (rng.Below(200) == 0) {
          expected.push_back(text.size());
          text += row.match;
          text += ' ';
        } else {
          text += row.fillers[static_cast<std::size_t>(
              rng.Below(static_cast<int>(row.fillers.size())))];
        }
      }
      // Twice: the second search starts from what the first one learnt.
      for (int pass = 0; pass < 2; ++pass) {
        const Built b = Build(row.pattern);
        ASSERT_TRUE(b.prefilter && b.prefilter->Exact()) << row.pattern;
        std::vector<std::size_t> found;
        for (std::size_t at = b.prefilter->Next(text, 0); at != npos;
             at = b.prefilter->Next(text, at + 1)) {
          if (b.prefilter->MatchLengthAt(text, at, false) >= 0) found.push_back(at);
        }
        EXPECT_EQ(found, expected) << row.pattern << " " << WidthName(width);
      }
    }
  }
}

// Match tests whose match lies a few failed candidates in: each meets too
// few to tell that the rare byte is common, but together they do, and the
// scan gives way to the pair scan in the middle of a search. The failed
// candidates are the literal without its last character, right before the
// match, so that a scan that went on from any later place would pass over
// it. Every answer stays the first match, before the switch, at it and
// after it.
TEST(PrefilterTest, SearchesThatEachMeetFewMissesGiveWayTogether) {
  const struct {
    std::string literal;
    std::string cut;  // the literal without its last character
  } rows[] = {
      {"Jerusalem", "Jerusale"},
      {"\u56FE\u4E66\u9986", "\u56FE\u4E66"},
      {"\u043A\u043D\u044F\u0437\u044C", "\u043A\u043D\u044F\u0437"},
  };
  for (const Width width : KernelWidths()) {
    Kernels kernels(width);
    for (const auto& row : rows) {
      const Built b = Build(row.literal);
      ASSERT_TRUE(b.prefilter && b.prefilter->Exact()) << row.literal;
      oracle::Rng rng(5);
      for (int search = 0; search < 20; ++search) {
        std::string text = std::string(static_cast<std::size_t>(rng.Below(3)), '.');
        for (int misses = rng.Below(7); misses > 0; --misses) text += row.cut;
        const std::size_t expected = text.size();
        text += row.literal + " " + row.literal;
        const std::size_t second = text.size() - row.literal.size();
        EXPECT_EQ(b.prefilter->Next(text, 0), expected)
            << row.literal << " " << WidthName(width) << ", search " << search;
        EXPECT_EQ(b.prefilter->Next(text, expected + 1), second)
            << row.literal << " " << WidthName(width) << ", search " << search;
      }
    }
  }
}

// Patterns built from the pieces a prefilter looks through: literals over a
// small alphabet (with two- and three-byte characters and letters whose
// fold orbits leave ASCII), alternations, groups, (?i), small classes,
// repetitions, conditions, and a tail that ends the literal part.
std::string GeneratePrefilterPattern(oracle::Rng& rng) {
  static const char* const words[] = {
      "a",  "b", "ab", "ba",  "abc",  "bca",    "Ab",           "k",      "s",           "é", "日",
      "aé", "x", "xy", "cab", "abab", "\u0440", "\u0448\u0440", "\u03C3", "\u0420\u044F"};
  static const char* const atoms[] = {"[ab]", "[a-c]", "[Kk]",          "b+", "a?", "(?:ab)*",
                                      "c{2}", "[^a]",  "[\u0440\u044F]"};
  static const char* const tails[] = {"", "", "", "\\w", ".", "b*", "\\b", "$", "(?:c|)", "[ab]+"};
  std::string pattern;
  if (rng.OneIn(4)) pattern += "(?i)";
  if (rng.OneIn(8)) pattern += rng.OneIn(2) ? "^" : "\\b";
  const int alternatives = 1 + rng.Below(4);
  std::string body;
  for (int i = 0; i < alternatives; ++i) {
    if (i > 0) body += '|';
    const int pieces = 1 + rng.Below(3);
    for (int j = 0; j < pieces; ++j) {
      body +=
          rng.OneIn(4) ? atoms[rng.Below(std::size(atoms))] : words[rng.Below(std::size(words))];
    }
  }
  switch (rng.Below(3)) {
    case 0:
      pattern += "(" + body + ")";
      break;
    case 1:
      pattern += "(?:" + body + ")";
      break;
    default:
      pattern += body;
      break;
  }
  return pattern + tails[rng.Below(std::size(tails))];
}

std::string GeneratePrefilterText(oracle::Rng& rng, int maxChars) {
  static const char* const chars[] = {"a",
                                      "a",
                                      "a",
                                      "b",
                                      "b",
                                      "c",
                                      "A",
                                      "B",
                                      "k",
                                      "K",
                                      "s",
                                      "S",
                                      "x",
                                      "y",
                                      " ",
                                      "\n",
                                      "_",
                                      "\xC3\xA9",
                                      "\xC3\x89",
                                      "\xE6\x97\xA5",
                                      "\xE2\x84\xAA",
                                      "\xC5\xBF",
                                      "\xFF",
                                      "\xC3",
                                      "\u0440",
                                      "\u0420",
                                      "\u0400",
                                      "\u0460",
                                      "\u0448",
                                      "\u044F",
                                      "\u03C3",
                                      "\u03C2",
                                      "\u03A3"};
  std::string text;
  const int count = rng.Below(maxChars + 1);
  for (int i = 0; i < count; ++i) text += chars[rng.Below(std::size(chars))];
  return text;
}

// Returns the failures; counts the prefilters built and the exact ones.
int CheckGenerated(long cases, int& built, int& exact) {
  oracle::Rng rng(oracle::SeedFromEnvironment(20250301));
  int failures = 0;
  for (long i = 0; i < cases && failures < 10; ++i) {
    const std::string pattern = GeneratePrefilterPattern(rng);
    const Built b = Build(pattern);
    if (!b.prefilter) continue;
    ++built;
    exact += b.prefilter->Exact() ? 1 : 0;
    for (int t = 0; t < 3; ++t) {
      // Some texts long enough for the 16-byte scans, a few for rounds of
      // the 32-byte ones.
      const int chars = t == 0 ? (i % 8 == 0 ? 200 : 60) : 12;
      const std::string text = GeneratePrefilterText(rng, chars);
      failures += CheckOnSuffixes(*b.first, *b.prefilter, text);
      failures += CheckOnSuffixes(*b.longest, *b.prefilter, text);
    }
  }
  return failures;
}

TEST(PrefilterTest, NeverPassesOverAMatchOnGeneratedCases) {
  MachineOnly machine;
  const long cases = oracle::CasesFromEnvironment(1500);
  for (const Width width : KernelWidths()) {
    SCOPED_TRACE(WidthName(width));
    Kernels kernels(width);
    int built = 0;
    int exact = 0;
    CheckGenerated(cases, built, exact);
    // The generator must keep reaching both kinds of prefilter.
    EXPECT_GT(built, cases / 3);
    EXPECT_GT(exact, cases / 10);
  }
}

}  // namespace
}  // namespace regexp
