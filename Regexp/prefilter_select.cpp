// The prefilter's choice of scan: merging the literals, picking the rarest
// byte or pair of offsets by how often bytes occur in text, and declining
// when candidates would be too common to pay for a scan.
#include "Regexp/prefilter_select.h"

#include <algorithm>
#include <string>
#include <utility>

namespace regexp::detail {
namespace {

// At most this many literals are searched for; beyond it they are cut to
// shorter prefixes, which merge.
constexpr std::size_t MaxLiterals = 16;
// A scan pays for itself only when candidates are rare: when the estimated
// share of text positions that are candidates (in 65536ths) is above this,
// a DFA stepping every byte does as well, and the selection declines. Exact
// prefilters are kept whatever the share, since they need no second pass.
// One position in sixteen still pays: a block scan to capitals or digits
// 20 bytes apart in prose (`[A-Z]\w+ed`, `\d+:\d+`) costs less than the
// DFA's steps over those bytes, and the DFA stops skipping in texts where
// its skips turn out short.
constexpr std::uint32_t MaxCandidateShare = 65536 / 16;

// How often each byte occurs in text, in 65536ths. ASCII as measured on
// English prose and technical text. Beyond it, the shape of UTF-8 text in
// other scripts: the lead bytes of the common scripts (Cyrillic D0/D1,
// Greek CE/CF, CJK E4-E9, kana and CJK punctuation E3) repeat on almost
// every character of such a text, while each continuation byte takes a
// small part of it, and those of capitals in the Latin-1, Greek and
// Cyrillic blocks (90-AF) less still. Only the order and rough size
// matter: they pick the rarest bytes of a literal and estimate how often a
// scan stops; the scans adapt when a text proves them wrong.
constexpr std::uint16_t ByteShare[256] = {
    1,     1,    1,    1,    1,    1,    1,   1,   1,    2,    1256, 1,   1,    1,    1,    1,
    1,     1,    1,    1,    1,    1,    1,   1,   1,    1,    1,    1,   1,    1,    1,    1,
    10897, 3,    54,   55,   2,    1,    1,   36,  170,  176,  250,  135, 630,  660,  774,  243,
    677,   665,  620,  280,  223,  199,  204, 144, 166,  224,  473,  118, 79,   81,   76,   14,
    71,    234,  83,   178,  142,  144,  108, 93,  53,   174,  79,   33,  182,  131,  125,  118,
    179,   3,    215,  200,  185,  77,   47,  47,  13,   42,   7,    30,  1,    30,   1,    93,
    8,     3223, 913,  1402, 1883, 5239, 974, 861, 2098, 3065, 43,   321, 1829, 1184, 2961, 3215,
    1009,  27,   2683, 2699, 3728, 1409, 462, 571, 180,  753,  53,   3,   1,    3,    14,   1,
    150,   150,  150,  150,  150,  150,  150, 150, 150,  150,  150,  150, 150,  150,  150,  150,
    60,    60,   60,   60,   60,   60,   60,  60,  60,   60,   60,   60,  60,   60,   60,   60,
    60,    60,   60,   60,   60,   60,   60,  60,  60,   60,   60,   60,  60,   60,   60,   60,
    150,   150,  150,  150,  150,  150,  150, 150, 150,  150,  150,  150, 150,  150,  150,  150,
    1,     1,    60,   150,  40,   40,   40,  40,  40,   40,   40,   40,  40,   40,   300,  300,
    700,   700,  30,   30,   30,   30,   30,  30,  30,   30,   30,   30,  30,   30,   30,   30,
    30,    30,   200,  400,  700,  700,  700, 700, 700,  700,  30,   30,  30,   30,   30,   200,
    30,    2,    2,    2,    2,    1,    1,   1,   1,    1,    1,    1,   1,    1,    1,    1,
};

std::uint32_t Share(const ByteSet& set) {
  std::uint32_t share = 0;
  for (unsigned b = 0; b < 256; ++b) {
    if (Contains(set, b)) share += ByteShare[b];
  }
  return share;
}

// The share of one position that accepts byte x or byte y (often x == y).
std::uint32_t Share(std::uint8_t x, std::uint8_t y) {
  return ByteShare[x] + (x != y ? ByteShare[y] : 0u);
}

// Whether every text position where b fits is also one where a fits: a is
// as long or shorter and accepts the same bytes at each of its positions.
bool Covers(const Literal& a, const Literal& b) {
  return a.bytes.size() <= b.bytes.size() && b.bytes.starts_with(a.bytes) &&
         b.other.starts_with(a.other) && b.lead.starts_with(a.lead);
}

// Drops every literal that another one covers: the shorter finds its
// positions. The survivors are no longer in pattern order.
void Minimize(std::vector<Literal>& literals) {
  std::ranges::stable_sort(literals, {}, [](const Literal& l) { return l.bytes.size(); });
  std::vector<Literal> kept;
  for (Literal& lit : literals) {
    const bool covered =
        std::ranges::any_of(kept, [&lit](const Literal& k) { return Covers(k, lit); });
    if (!covered) kept.push_back(std::move(lit));
  }
  literals = std::move(kept);
}

void CutTo(std::vector<Literal>& literals, std::size_t length) {
  for (Literal& lit : literals) {
    if (lit.bytes.size() <= length) continue;
    lit.bytes.resize(length);
    lit.other.resize(length);
    lit.lead.resize(length);
    lit.folded = lit.bytes != lit.other;
  }
}

// The bytes a literal accepts at offsets a and b, each pair in order.
PairKey KeyOf(const Literal& lit, std::size_t a, std::size_t b) {
  const auto x1 = static_cast<std::uint8_t>(lit.bytes[a]);
  const auto x2 = static_cast<std::uint8_t>(lit.other[a]);
  const auto y1 = static_cast<std::uint8_t>(lit.bytes[b]);
  const auto y2 = static_cast<std::uint8_t>(lit.other[b]);
  return {std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
}

// The keys of every literal at offsets a and b, without repeats, and the
// estimated share of text positions that are candidates.
struct PairChoice {
  std::size_t a, b;
  std::vector<PairKey> keys;
  std::uint64_t share;
};

PairChoice Evaluate(const std::vector<Literal>& literals, std::size_t a, std::size_t b) {
  PairChoice choice{a, b, {}, 0};
  for (const Literal& lit : literals) {
    const PairKey key = KeyOf(lit, a, b);
    const bool known = std::ranges::any_of(choice.keys, [&key](const PairKey& k) {
      return k.a1 == key.a1 && k.a2 == key.a2 && k.b1 == key.b1 && k.b2 == key.b2;
    });
    if (known) continue;
    choice.keys.push_back(key);
    choice.share += std::uint64_t{Share(key.a1, key.a2)} * Share(key.b1, key.b2);
  }
  return choice;
}

PairScan MakePairScan(PairChoice choice) {
  PairScan scan{choice.a, choice.b, std::move(choice.keys), {}};
  scan.pairs.assign(65536 / 64, 0);
  for (const PairKey& k : scan.keys) {
    for (unsigned x : {k.a1, k.a2}) {
      for (unsigned y : {k.b1, k.b2}) {
        const unsigned index = x << 8 | y;
        scan.pairs[index >> 6] |= std::uint64_t{1} << (index & 63);
      }
    }
  }
  if (scan.keys.size() > MaxVectorKeys) scan.keys.clear();
  return scan;
}

// Pairs of offsets within the shortest literal (its first 16 bytes) whose
// bytes, across all literals, make candidates rarest, fewer distinct keys
// breaking ties: the best, then up to MaxPairScans - 1 more, each with an
// offset not used before, for texts where the estimate is wrong (a byte
// rare in general can be common in one text). Returns the best one's share.
std::uint64_t ChoosePairs(const std::vector<Literal>& literals, ScanPlan& plan) {
  const std::size_t span = std::min<std::size_t>(plan.minLength, 16);
  std::vector<PairChoice> choices;
  for (std::size_t a = 0; a < span; ++a) {
    for (std::size_t b = a + 1; b < span; ++b) choices.push_back(Evaluate(literals, a, b));
  }
  std::ranges::stable_sort(choices, [](const PairChoice& x, const PairChoice& y) {
    return x.share != y.share ? x.share < y.share : x.keys.size() < y.keys.size();
  });
  const std::uint64_t best = choices.front().share;
  std::vector<bool> used(span, false);
  for (PairChoice& choice : choices) {
    if (plan.pairScans.size() == MaxPairScans) break;
    if (used[choice.a] && used[choice.b]) continue;
    used[choice.a] = used[choice.b] = true;
    plan.pairScans.push_back(MakePairScan(std::move(choice)));
  }
  return best;
}

// The offset, below `length`, of the rarest byte that every literal holds
// there in each of its choices, the first such offset on a tie; none when
// there is no such byte. A memchr scan for it finds every candidate: a
// literal without choices by any of its bytes, or literals that share one,
// as the dot of `\.\s+[A-Z]` begins each of its literals, where a pair
// scan would test a key for each space and stop about as often. Where the
// byte proves common in the text (a Cyrillic lead byte), the scan gives way
// to the pairs after a few candidates.
std::optional<std::size_t> RarestSharedByte(const std::vector<Literal>& literals,
                                            std::size_t length) {
  const std::string& first = literals.front().bytes;
  const auto share = [&first](std::size_t i) {
    return ByteShare[static_cast<std::uint8_t>(first[i])];
  };
  std::optional<std::size_t> rarest;
  for (std::size_t i = 0; i < length; ++i) {
    const bool shared =
        std::ranges::all_of(literals, [&](const Literal& l) {
          return l.bytes[i] == first[i] && l.other[i] == first[i];
        });
    if (shared && (!rarest || share(i) < share(*rarest))) rarest = i;
  }
  return rarest;
}

void UseByteSet(ScanPlan& p, const ByteSet& set) {
  p.set = set;
  p.share = Share(set);
  p.leadBytes = false;
  for (unsigned b = 0xC2; b <= 0xF4; ++b) p.leadBytes = p.leadBytes || Contains(set, b);
  p.ranges = RangesOf(set);
  const bool one = p.ranges.size() == 1 && p.ranges[0].lo == p.ranges[0].hi;
  if (!p.ranges.empty()) p.byte = p.ranges.back().hi;
  p.scan = one ? Scan::Byte : Scan::ByteSet;
  if (p.ranges.size() > MaxVectorRanges) p.ranges.clear();
}

std::optional<Selection> FromFirstBytes(const ByteSet& set) {
  const std::uint32_t share = Share(set);
  if (share == 0 || share > MaxCandidateShare) return std::nullopt;
  Selection s;
  s.plan.minLength = 1;
  UseByteSet(s.plan, set);
  return s;
}

std::optional<Selection> FromLiterals(std::vector<Literal> literals, bool exact) {
  if (!exact) Minimize(literals);
  if (literals.size() > MaxLiterals) {
    exact = false;
    Minimize(literals);
    std::size_t length = literals.back().bytes.size();
    while (literals.size() > MaxLiterals && length > 1) {
      CutTo(literals, --length);
      Minimize(literals);
    }
  }
  Selection s;
  ScanPlan& f = s.plan;
  s.exact = exact;
  f.minLength =
      std::ranges::min(literals, {}, [](const Literal& l) { return l.bytes.size(); }).bytes.size();
  const bool allSingle =
      std::ranges::all_of(literals, [](const Literal& l) { return l.bytes.size() == 1; });
  s.verify = !allSingle;
  if (f.minLength == 1) {
    // Some literal is one byte long: search for the first bytes.
    ByteSet set{};
    for (const Literal& lit : literals) {
      Insert(set, static_cast<unsigned char>(lit.bytes[0]));
      Insert(set, static_cast<unsigned char>(lit.other[0]));
    }
    if (!exact && Share(set) > MaxCandidateShare) return std::nullopt;
    UseByteSet(f, set);
  } else {
    const std::uint64_t bestShare = ChoosePairs(literals, f);
    if (!exact && bestShare / 65536 > MaxCandidateShare) return std::nullopt;
    f.share = static_cast<std::uint32_t>(bestShare / 65536);
    f.scan = Scan::Pair;
    if (const std::optional<std::size_t> offset = RarestSharedByte(literals, f.minLength)) {
      f.scan = Scan::Rare;
      f.rareOffset = *offset;
      f.rareByte = static_cast<std::uint8_t>(literals.front().bytes[*offset]);
    }
  }
  s.literals = std::move(literals);
  return s;
}

}  // namespace

std::uint32_t EstimatedShare(const ByteSet& set) {
  return Share(set);
}

std::vector<ByteRange> RangesOf(const ByteSet& set) {
  std::vector<ByteRange> ranges;
  for (unsigned b = 0; b < 256; ++b) {
    if (!Contains(set, b)) continue;
    if (!ranges.empty() && ranges.back().hi + 1u == b) {
      ranges.back().hi = static_cast<std::uint8_t>(b);
    } else {
      ranges.push_back({static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(b)});
    }
  }
  return ranges;
}

std::optional<Selection> SelectScan(MatchStarts starts) {
  switch (starts.kind) {
    case MatchStarts::Kind::Literals:
      return FromLiterals(std::move(starts.literals), starts.exact);
    case MatchStarts::Kind::FirstBytes:
      return FromFirstBytes(starts.firstBytes);
    case MatchStarts::Kind::None:
      break;
  }
  return std::nullopt;
}

}  // namespace regexp::detail
