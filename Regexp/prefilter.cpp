// The prefilter: a walk from the program's start that collects the literals
// every non-empty match begins with (or, failing that, the bytes it can begin
// with), and the scans that find them: memchr for one byte, 16 bytes at a
// time for a small byte set or for a pair of rare bytes at two offsets, and a
// table where those comparisons would be too many.
#include "Regexp/prefilter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "Regexp/unicode/unicode.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define VELMORA_PREFILTER_SSE2 1
#endif

namespace regexp::detail {
namespace {

// At most this many literals are searched for; beyond it they are cut to
// shorter prefixes, which merge.
constexpr std::size_t MaxLiterals = 16;
// The walk collects literals of at most this many bytes, trying the next
// smaller bound when a bound gives too many literals or too much work
// (loops and classes multiply the paths).
constexpr std::size_t LiteralByteBounds[] = {32, 8, 3, 1};
constexpr std::size_t MaxWalkLiterals = 64;
constexpr std::size_t MaxWalkSteps = 10000;
// A class is expanded into its characters only when it has this few.
constexpr std::size_t MaxClassRunes = 10;
// Bit 1 of a Rune instruction's arg: the rune stands for its fold orbit.
constexpr std::uint32_t FoldArg = 1;
// A scan pays for itself only when candidates are rare: when the estimated
// share of text positions that are candidates (in 65536ths) is above this,
// a DFA stepping every byte does as well, and Build declines. Exact
// prefilters are kept whatever the share, since they need no second pass.
constexpr std::uint32_t MaxCandidateShare = 65536 / 32;
// How many pair keys, or byte ranges, are compared 16 bytes at a time
// before a table lookup per byte becomes cheaper.
constexpr std::size_t MaxVectorKeys = 8;
constexpr std::size_t MaxVectorRanges = 4;
// The memchr scan for a literal's rarest byte gives way to the pair scan
// once this many candidates have failed at fewer than this many bytes apart
// on average: each memchr call has a fixed cost, which only long runs
// without candidates repay.
constexpr std::size_t RareMissesToCheck = 8;
constexpr std::size_t RareMissDistance = 256;

// How often each byte occurs in text, in 65536ths: measured on English
// prose and English technical text, with a floor for the bytes of UTF-8
// sequences so that non-ASCII text is not taken for rare. Only the order
// and rough size matter: they pick the rarest bytes of a literal and
// estimate how often a scan stops.
constexpr std::uint16_t ByteShare[256] = {
    1,     1,    1,    1,    1,    1,    1,   1,   1,    2,    1256, 1,   1,    1,    1,    1,
    1,     1,    1,    1,    1,    1,    1,   1,   1,    1,    1,    1,   1,    1,    1,    1,
    10897, 3,    54,   55,   2,    1,    1,   36,  170,  176,  250,  135, 630,  660,  774,  243,
    677,   665,  620,  280,  223,  199,  204, 144, 166,  224,  473,  118, 79,   81,   76,   14,
    71,    234,  83,   178,  142,  144,  108, 93,  53,   174,  79,   33,  182,  131,  125,  118,
    179,   3,    215,  200,  185,  77,   47,  47,  13,   42,   7,    30,  1,    30,   1,    93,
    8,     3223, 913,  1402, 1883, 5239, 974, 861, 2098, 3065, 43,   321, 1829, 1184, 2961, 3215,
    1009,  27,   2683, 2699, 3728, 1409, 462, 571, 180,  753,  53,   3,   1,    3,    14,   1,
    40,    40,   40,   40,   40,   40,   40,  40,  40,   40,   40,   40,  40,   40,   40,   40,
    40,    40,   40,   40,   40,   40,   40,  40,  40,   40,   40,   40,  40,   40,   40,   40,
    40,    40,   40,   40,   40,   40,   40,  40,  40,   40,   40,   40,  40,   40,   40,   40,
    40,    40,   40,   40,   40,   40,   40,  40,  40,   40,   40,   40,  40,   40,   40,   40,
    1,     1,    20,   20,   20,   20,   20,  20,  20,   20,   20,   20,  20,   20,   20,   20,
    20,    20,   20,   20,   20,   20,   20,  20,  20,   20,   20,   20,  20,   20,   20,   20,
    20,    20,   20,   20,   20,   20,   20,  20,  20,   20,   20,   20,  20,   20,   20,   20,
    20,    20,   20,   20,   20,   1,    1,   1,   1,    1,    1,    1,   1,    1,    1,    1,
};

using ByteSet = std::array<std::uint64_t, 4>;

void Insert(ByteSet& set, unsigned b) {
  set[b >> 6] |= std::uint64_t{1} << (b & 63);
}

std::uint32_t Share(const ByteSet& set) {
  std::uint32_t share = 0;
  for (unsigned b = 0; b < 256; ++b) {
    if ((set[b >> 6] >> (b & 63) & 1) != 0) share += ByteShare[b];
  }
  return share;
}

// The share of one position that accepts byte x or byte y (often x == y).
std::uint32_t Share(std::uint8_t x, std::uint8_t y) {
  return ByteShare[x] + (x != y ? ByteShare[y] : 0u);
}

bool IsSurrogate(Rune r) {
  return r >= 0xD800 && r <= 0xDFFF;
}

// Whether text can hold r at all: the decoder never yields a surrogate or a
// value past MaxRune.
bool Decodable(Rune r) {
  return r >= 0 && r <= MaxRune && !IsSurrogate(r);
}

std::string Encode(Rune r) {
  std::string bytes;
  utf8::AppendRune(bytes, r);
  return bytes;
}

// The characters a single-rune instruction accepts: the rune, and its fold
// orbit when the instruction folds.
std::vector<Rune> Members(const Inst& inst) {
  std::vector<Rune> members{inst.runes[0]};
  if (inst.op == InstOp::Rune && (inst.arg & FoldArg) != 0) {
    for (Rune r = unicode::SimpleFold(inst.runes[0]); r != inst.runes[0];
         r = unicode::SimpleFold(r)) {
      members.push_back(r);
    }
  }
  return members;
}

// Adds the first bytes of the UTF-8 forms of lo..hi. False when the range
// holds U+FFFD, which also stands for every byte that starts no valid
// sequence, continuation bytes included.
bool InsertLeadBytes(ByteSet& set, Rune lo, Rune hi) {
  if (lo <= RuneError && RuneError <= hi) return false;
  struct Band {
    Rune lo, hi;
    unsigned mark;
    int shift;
  };
  constexpr Band Bands[] = {{0, 0x7F, 0x00, 0},
                            {0x80, 0x7FF, 0xC0, 6},
                            {0x800, 0xFFFF, 0xE0, 12},
                            {0x10000, MaxRune, 0xF0, 18}};
  for (const Band& band : Bands) {
    const Rune l = std::max(lo, band.lo);
    const Rune h = std::min(hi, band.hi);
    for (Rune r = l; r <= h; r = ((r >> band.shift) + 1) << band.shift) {
      Insert(set, band.mark | static_cast<unsigned>(r >> band.shift));
    }
  }
  return true;
}

}  // namespace

class Prefilter::Builder {
 public:
  explicit Builder(const Prog& prog) : prog_(prog) {}

  std::optional<Prefilter> Run() {
    if (prog_.inst.empty() || StartCondition(prog_) == EmptyImpossible) return std::nullopt;
    for (std::size_t maxBytes : LiteralByteBounds) {
      switch (WalkLiterals(maxBytes)) {
        case Walked::MatchesEmpty:
          return std::nullopt;
        case Walked::Literals:
          return FromLiterals(std::move(literals_), exact_);
        case Walked::NoLiteral:
          return FirstBytes();
        case Walked::TooMany:
          break;
      }
    }
    return FirstBytes();
  }

 private:
  enum class Walked { Literals, MatchesEmpty, NoLiteral, TooMany };

  struct Path {
    std::uint32_t pc;
    Literal lit;
  };

  static void Append(Literal& lit, const Literal& more, std::size_t maxBytes) {
    const std::size_t room = maxBytes - lit.bytes.size();
    lit.bytes.append(more.bytes, 0, room);
    lit.other.append(more.other, 0, room);
    lit.folded = lit.folded || more.folded;
  }

  static Literal Plain(Rune r) {
    std::string bytes = Encode(r);
    return {bytes, bytes, false};
  }

  // The choices of text an instruction consumes, each as a short literal;
  // false when there are too many to list. At one position the text holds
  // one character, so at most one choice fits: their order does not matter.
  // An ASCII letter accepted in both cases is one choice of two bytes.
  static bool Choices(const Inst& inst, std::vector<Literal>& choices) {
    choices.clear();
    std::vector<Rune> members;
    switch (inst.op) {
      case InstOp::Rune1:
        members.push_back(inst.runes[0]);
        break;
      case InstOp::Rune:
        if (inst.runes.size() == 1) {
          members = Members(inst);
          break;
        }
        for (std::size_t i = 0; i + 1 < inst.runes.size(); i += 2) {
          if (inst.runes[i + 1] - inst.runes[i] >= static_cast<Rune>(MaxClassRunes)) return false;
          for (Rune r = inst.runes[i]; r <= inst.runes[i + 1]; ++r) {
            members.push_back(r);
            if (members.size() > MaxClassRunes) return false;
          }
        }
        break;
      default:
        return false;
    }
    std::erase_if(members, [](Rune r) { return !Decodable(r); });
    // U+FFFD also matches every invalid byte: no literal stands for it.
    if (std::ranges::find(members, RuneError) != members.end()) return false;
    std::ranges::sort(members);
    for (Rune r : members) {
      const bool upper = r >= 'A' && r <= 'Z';
      const bool lower = r >= 'a' && r <= 'z';
      const bool hasOther = std::ranges::binary_search(members, upper ? r + 32 : r - 32);
      if (lower && hasOther) continue;  // taken with its upper case
      if (upper && hasOther) {
        choices.push_back({std::string(1, static_cast<char>(r)),
                           std::string(1, static_cast<char>(r + 32)), true});
      } else {
        choices.push_back(Plain(r));
      }
    }
    return true;
  }

  static std::string Key(std::uint32_t pc, const Literal& lit) {
    std::string key(reinterpret_cast<const char*>(&pc), sizeof pc);
    key += lit.bytes;
    key += lit.other;
    return key;
  }

  // Records a path's literal; false when there are too many.
  bool Finish(Literal lit, bool complete) {
    exact_ = exact_ && complete;
    literals_.push_back(std::move(lit));
    return literals_.size() <= MaxWalkLiterals;
  }

  // Follows every path from the start in priority order (the preferred
  // branch of an alternation first), extending its literal until it
  // reaches a match (a complete literal), an instruction whose characters
  // are too many to list, or maxBytes (a prefix). A path that comes back to
  // an instruction with the same literal is dropped: it adds nothing, and
  // this is what ends loops that consume nothing.
  Walked WalkLiterals(std::size_t maxBytes) {
    literals_.clear();
    exact_ = true;
    std::unordered_set<std::string> seen;
    std::vector<Path> stack{{static_cast<std::uint32_t>(prog_.start), {}}};
    std::vector<Literal> choices;
    std::size_t steps = 0;
    while (!stack.empty()) {
      Path path = std::move(stack.back());
      stack.pop_back();
      for (bool alive = true; alive;) {
        if (++steps > MaxWalkSteps) return Walked::TooMany;
        if (!seen.insert(Key(path.pc, path.lit)).second) break;
        const Inst& inst = prog_.inst[path.pc];
        switch (inst.op) {
          case InstOp::Fail:
            alive = false;
            break;
          case InstOp::Alt:
            stack.push_back({inst.arg, path.lit});
            path.pc = inst.out;
            break;
          case InstOp::EmptyWidth:
            // The condition may fail, so the literals only narrow the
            // search; they no longer decide a match.
            exact_ = false;
            path.pc = inst.out;
            break;
          case InstOp::Nop:
          case InstOp::Capture:
            path.pc = inst.out;
            break;
          case InstOp::Match:
            if (path.lit.bytes.empty()) return Walked::MatchesEmpty;
            if (!Finish(std::move(path.lit), true)) return Walked::TooMany;
            alive = false;
            break;
          default:
            if (!Choices(inst, choices) || path.lit.bytes.size() >= maxBytes) {
              if (path.lit.bytes.empty()) return Walked::NoLiteral;
              if (!Finish(std::move(path.lit), false)) return Walked::TooMany;
              alive = false;
              break;
            }
            if (choices.empty()) {  // nothing in text matches
              alive = false;
              break;
            }
            // Later choices wait on the stack in reverse, so that they are
            // taken in order; the first continues on this path.
            alive = false;
            for (std::size_t i = choices.size(); i-- > 0;) {
              Literal lit = path.lit;
              const bool cut = lit.bytes.size() + choices[i].bytes.size() > maxBytes;
              Append(lit, choices[i], maxBytes);
              if (cut) {
                if (!Finish(std::move(lit), false)) return Walked::TooMany;
              } else if (i > 0) {
                stack.push_back({inst.out, std::move(lit)});
              } else {
                path = {inst.out, std::move(lit)};
                alive = true;
              }
            }
            break;
        }
      }
    }
    // No path reaches a match: the program matches nothing.
    if (literals_.empty()) return Walked::NoLiteral;
    return Walked::Literals;
  }

  // The bytes a match can begin with, when no literal list describes the
  // beginnings; none when a match can be empty or begin with almost any
  // byte.
  std::optional<Prefilter> FirstBytes() const {
    ByteSet set{};
    std::vector<bool> seen(prog_.inst.size());
    std::vector<std::uint32_t> stack{static_cast<std::uint32_t>(prog_.start)};
    while (!stack.empty()) {
      const std::uint32_t pc = stack.back();
      stack.pop_back();
      if (pc == 0 || seen[pc]) continue;
      seen[pc] = true;
      const Inst& inst = prog_.inst[pc];
      switch (inst.op) {
        case InstOp::Fail:
          break;
        case InstOp::Alt:
          stack.push_back(inst.arg);
          stack.push_back(inst.out);
          break;
        case InstOp::EmptyWidth:
        case InstOp::Nop:
        case InstOp::Capture:
          stack.push_back(inst.out);
          break;
        case InstOp::Rune1:
        case InstOp::Rune:
          if (inst.runes.size() == 1) {
            for (Rune r : Members(inst)) {
              if (!InsertLeadBytes(set, r, r)) return std::nullopt;
            }
            break;
          }
          for (std::size_t i = 0; i + 1 < inst.runes.size(); i += 2) {
            if (!InsertLeadBytes(set, inst.runes[i], inst.runes[i + 1])) return std::nullopt;
          }
          break;
        default:  // Match (the program matches empty) or any character
          return std::nullopt;
      }
    }
    return FromFirstBytes(set);
  }

  const Prog& prog_;
  std::vector<Literal> literals_;
  bool exact_ = true;
};

namespace {

// Whether every text position where b fits is also one where a fits: a is
// as long or shorter and accepts the same bytes at each of its positions.
template <class Literal>
bool Covers(const Literal& a, const Literal& b) {
  return a.bytes.size() <= b.bytes.size() && b.bytes.starts_with(a.bytes) &&
         b.other.starts_with(a.other);
}

// Drops every literal that another one covers: the shorter finds its
// positions. The survivors are no longer in pattern order.
template <class Literal>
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

template <class Literal>
void CutTo(std::vector<Literal>& literals, std::size_t length) {
  for (Literal& lit : literals) {
    if (lit.bytes.size() <= length) continue;
    lit.bytes.resize(length);
    lit.other.resize(length);
    lit.folded = lit.bytes != lit.other;
  }
}

}  // namespace

std::optional<Prefilter> Prefilter::Build(const Prog& prog) {
  return Builder(prog).Run();
}

// The bytes a literal accepts at offsets a and b, each pair in order.
Prefilter::PairKey Prefilter::KeyOf(const Literal& lit, std::size_t a, std::size_t b) {
  const auto x1 = static_cast<std::uint8_t>(lit.bytes[a]);
  const auto x2 = static_cast<std::uint8_t>(lit.other[a]);
  const auto y1 = static_cast<std::uint8_t>(lit.bytes[b]);
  const auto y2 = static_cast<std::uint8_t>(lit.other[b]);
  return {std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
}

std::optional<Prefilter> Prefilter::FromFirstBytes(const ByteSet& set) {
  const std::uint32_t share = Share(set);
  if (share == 0 || share > MaxCandidateShare) return std::nullopt;
  Prefilter f;
  f.minLength_ = 1;
  f.UseByteSet(set);
  return f;
}

std::optional<Prefilter> Prefilter::FromLiterals(std::vector<Literal> literals, bool exact) {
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
  Prefilter f;
  f.exact_ = exact;
  f.minLength_ =
      std::ranges::min(literals, {}, [](const Literal& l) { return l.bytes.size(); }).bytes.size();
  const bool allSingle =
      std::ranges::all_of(literals, [](const Literal& l) { return l.bytes.size() == 1; });
  f.verify_ = !allSingle;
  if (f.minLength_ == 1) {
    // Some literal is one byte long: search for the first bytes.
    ByteSet set{};
    for (const Literal& lit : literals) {
      Insert(set, static_cast<unsigned char>(lit.bytes[0]));
      Insert(set, static_cast<unsigned char>(lit.other[0]));
    }
    if (!exact && Share(set) > MaxCandidateShare) return std::nullopt;
    f.UseByteSet(set);
  } else {
    // Two offsets within the shortest literal whose bytes, across all
    // literals, make candidates rarest; fewer distinct keys break ties.
    const std::size_t span = std::min<std::size_t>(f.minLength_, 16);
    std::uint64_t bestShare = ~std::uint64_t{0};
    std::vector<PairKey> keys;
    for (std::size_t a = 0; a < span; ++a) {
      for (std::size_t b = a + 1; b < span; ++b) {
        keys.clear();
        std::uint64_t share = 0;
        for (const Literal& lit : literals) {
          const PairKey key = KeyOf(lit, a, b);
          const bool known = std::ranges::any_of(keys, [&key](const PairKey& k) {
            return k.a1 == key.a1 && k.a2 == key.a2 && k.b1 == key.b1 && k.b2 == key.b2;
          });
          if (known) continue;
          keys.push_back(key);
          share += std::uint64_t{Share(key.a1, key.a2)} * Share(key.b1, key.b2);
        }
        if (share < bestShare || (share == bestShare && keys.size() < f.keys_.size())) {
          bestShare = share;
          f.offsetA_ = a;
          f.offsetB_ = b;
          f.keys_ = keys;
        }
      }
    }
    if (!exact && bestShare / 65536 > MaxCandidateShare) return std::nullopt;
    f.scan_ = Scan::Pair;
    f.pairs_.assign(65536 / 64, 0);
    for (const PairKey& k : f.keys_) {
      for (unsigned x : {k.a1, k.a2}) {
        for (unsigned y : {k.b1, k.b2}) {
          const unsigned index = x << 8 | y;
          f.pairs_[index >> 6] |= std::uint64_t{1} << (index & 63);
        }
      }
    }
    if (f.keys_.size() > MaxVectorKeys) f.keys_.clear();
    if (literals.size() == 1 && !literals.front().folded) {
      const std::string& bytes = literals.front().bytes;
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        if (i == 0 || ByteShare[b] < ByteShare[f.rareByte_]) {
          f.rareByte_ = b;
          f.rareOffset_ = i;
        }
      }
      f.scan_ = Scan::Rare;
    }
  }
  f.literals_ = std::move(literals);
  return f;
}

void Prefilter::UseByteSet(const ByteSet& set) {
  set_ = set;
  ranges_.clear();
  int count = 0;
  for (unsigned b = 0; b < 256; ++b) {
    if (!InSet(static_cast<unsigned char>(b))) continue;
    ++count;
    byte_ = static_cast<std::uint8_t>(b);
    if (!ranges_.empty() && ranges_.back().hi + 1u == b) {
      ranges_.back().hi = static_cast<std::uint8_t>(b);
    } else {
      ranges_.push_back({static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(b)});
    }
  }
  scan_ = count == 1 ? Scan::Byte : Scan::ByteSet;
  if (ranges_.size() > MaxVectorRanges) ranges_.clear();
}

bool Prefilter::Exact() const {
  return exact_;
}

bool Prefilter::LiteralAt(const Literal& lit, const unsigned char* text, std::size_t size,
                          std::size_t pos) const {
  const std::size_t n = lit.bytes.size();
  if (n > size - pos) return false;
  if (!lit.folded) return std::memcmp(text + pos, lit.bytes.data(), n) == 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<char>(text[pos + i]);
    if (c != lit.bytes[i] && c != lit.other[i]) return false;
  }
  return true;
}

bool Prefilter::Accept(const unsigned char* text, std::size_t size, std::size_t pos) const {
  if (!verify_) return true;
  return std::ranges::any_of(literals_,
                             [&](const Literal& lit) { return LiteralAt(lit, text, size, pos); });
}

int Prefilter::MatchLengthAt(std::string_view text, std::size_t pos, bool longest) const {
  if (!exact_ || pos > text.size()) return -1;
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  int best = -1;
  for (const Literal& lit : literals_) {
    if (!LiteralAt(lit, data, text.size(), pos)) continue;
    const int length = static_cast<int>(lit.bytes.size());
    if (!longest) return length;
    best = std::max(best, length);
  }
  return best;
}

std::size_t Prefilter::Next(std::string_view text, std::size_t from) const {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  if (from >= size) return std::string_view::npos;
  switch (scan_) {
    case Scan::Byte:
      for (std::size_t at = from; at < size;) {
        const void* found = std::memchr(data + at, byte_, size - at);
        if (found == nullptr) break;
        const auto pos = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - data);
        if (Accept(data, size, pos)) return pos;
        at = pos + 1;
      }
      return std::string_view::npos;
    case Scan::ByteSet:
      return NextByteSet(data, size, from);
    case Scan::Pair:
      return NextPair(data, size, from);
    case Scan::Rare:
      return NextRare(data, size, from);
  }
  return std::string_view::npos;
}

#ifdef VELMORA_PREFILTER_SSE2
namespace {

__m128i Splat(std::uint8_t b) {
  return _mm_set1_epi8(static_cast<char>(b));
}

__m128i Load(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

unsigned Bits(__m128i hits) {
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

// The bytes of a 16-byte block that lie in one of the ranges, each given as
// its low end and its width (hi - lo): v - lo <= width, compared unsigned
// through the minimum.
__m128i InRanges(__m128i v, const __m128i (&lo)[MaxVectorRanges],
                 const __m128i (&width)[MaxVectorRanges], std::size_t count) {
  __m128i hits = _mm_setzero_si128();
  for (std::size_t i = 0; i < count; ++i) {
    const __m128i d = _mm_sub_epi8(v, lo[i]);
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(_mm_min_epu8(d, width[i]), d));
  }
  return hits;
}

// The candidate starts of a block whose bytes at the two offsets (va, vb)
// form one of K keys; the second byte of each side is compared only when
// some key accepts two (Folded).
template <std::size_t K, bool Folded>
__m128i PairHits(__m128i va, __m128i vb, const __m128i (&keys)[MaxVectorKeys][4]) {
  __m128i hits = _mm_setzero_si128();
  for (std::size_t k = 0; k < K; ++k) {
    __m128i a = _mm_cmpeq_epi8(va, keys[k][0]);
    __m128i b = _mm_cmpeq_epi8(vb, keys[k][2]);
    if constexpr (Folded) {
      a = _mm_or_si128(a, _mm_cmpeq_epi8(va, keys[k][1]));
      b = _mm_or_si128(b, _mm_cmpeq_epi8(vb, keys[k][3]));
    }
    hits = _mm_or_si128(hits, _mm_and_si128(a, b));
  }
  return hits;
}

// Scans blocks of 16 candidate starts from `at` while the block's loads
// (up to `reach` bytes past its start) stay in the text, four blocks per
// round with one test for all four, since candidates are rare. hits(i)
// gives the candidate starts of the block at i; accept(pos) decides a
// candidate. Returns the accepted position, npos when a candidate lies past
// `last`, or nullopt at the end of the blocks (with `at` at the first
// start not yet scanned).
template <class Hits, class Accept>
std::optional<std::size_t> ScanBlocks(std::size_t& at, std::size_t size, std::size_t reach,
                                      std::size_t last, Hits hits, Accept accept) {
  const auto decide = [&](std::size_t base, unsigned bits) -> std::optional<std::size_t> {
    for (; bits != 0; bits &= bits - 1) {
      const std::size_t pos = base + static_cast<std::size_t>(std::countr_zero(bits));
      if (pos > last) return std::string_view::npos;
      if (accept(pos)) return pos;
    }
    return std::nullopt;
  };
  for (; size - at >= reach + 64; at += 64) {
    const __m128i h0 = hits(at);
    const __m128i h1 = hits(at + 16);
    const __m128i h2 = hits(at + 32);
    const __m128i h3 = hits(at + 48);
    if (Bits(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0) continue;
    const __m128i blocks[] = {h0, h1, h2, h3};
    for (std::size_t j = 0; j < 4; ++j) {
      if (auto found = decide(at + 16 * j, Bits(blocks[j]))) return found;
    }
  }
  for (; size - at >= reach + 16; at += 16) {
    if (auto found = decide(at, Bits(hits(at)))) return found;
  }
  return std::nullopt;
}

}  // namespace
#endif

std::size_t Prefilter::NextByteSet(const unsigned char* text, std::size_t size,
                                   std::size_t from) const {
  std::size_t at = from;
#ifdef VELMORA_PREFILTER_SSE2
  if (!ranges_.empty()) {
    __m128i lo[MaxVectorRanges];
    __m128i width[MaxVectorRanges];
    for (std::size_t i = 0; i < ranges_.size(); ++i) {
      lo[i] = Splat(ranges_[i].lo);
      width[i] = Splat(static_cast<std::uint8_t>(ranges_[i].hi - ranges_[i].lo));
    }
    const std::size_t count = ranges_.size();
    const auto found = ScanBlocks(
        at, size, 0, size - 1,
        [&](std::size_t i) { return InRanges(Load(text + i), lo, width, count); },
        [&](std::size_t pos) { return Accept(text, size, pos); });
    if (found) return *found;
  }
#endif
  for (; at < size; ++at) {
    if (InSet(text[at]) && Accept(text, size, at)) return at;
  }
  return std::string_view::npos;
}

std::size_t Prefilter::NextPair(const unsigned char* text, std::size_t size,
                                std::size_t from) const {
  if (size < minLength_ || from > size - minLength_) return std::string_view::npos;
  const std::size_t last = size - minLength_;
  std::size_t at = from;
#ifdef VELMORA_PREFILTER_SSE2
  if (!keys_.empty()) {
    __m128i keys[MaxVectorKeys][4];
    bool folded = false;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
      keys[k][0] = Splat(keys_[k].a1);
      keys[k][1] = Splat(keys_[k].a2);
      keys[k][2] = Splat(keys_[k].b1);
      keys[k][3] = Splat(keys_[k].b2);
      folded = folded || keys_[k].a1 != keys_[k].a2 || keys_[k].b1 != keys_[k].b2;
    }
    // One loop per key count and kind, so that the comparisons unroll.
    const auto scan = [&]<std::size_t K, bool Folded>(std::integral_constant<std::size_t, K>,
                                                      std::bool_constant<Folded>) {
      return ScanBlocks(
          at, size, offsetB_, last,
          [&](std::size_t i) {
            return PairHits<K, Folded>(Load(text + i + offsetA_), Load(text + i + offsetB_), keys);
          },
          [&](std::size_t pos) { return Accept(text, size, pos); });
    };
    const auto scanKeys = [&]<bool Folded>(std::bool_constant<Folded> kind) {
      switch (keys_.size()) {
        case 1:
          return scan(std::integral_constant<std::size_t, 1>{}, kind);
        case 2:
          return scan(std::integral_constant<std::size_t, 2>{}, kind);
        case 3:
          return scan(std::integral_constant<std::size_t, 3>{}, kind);
        case 4:
          return scan(std::integral_constant<std::size_t, 4>{}, kind);
        case 5:
          return scan(std::integral_constant<std::size_t, 5>{}, kind);
        case 6:
          return scan(std::integral_constant<std::size_t, 6>{}, kind);
        case 7:
          return scan(std::integral_constant<std::size_t, 7>{}, kind);
        default:
          return scan(std::integral_constant<std::size_t, 8>{}, kind);
      }
    };
    const std::optional<std::size_t> found =
        folded ? scanKeys(std::true_type{}) : scanKeys(std::false_type{});
    if (found) return *found;
  }
#endif
  for (; at <= last; ++at) {
    if (InPairs(text[at + offsetA_], text[at + offsetB_]) && Accept(text, size, at)) return at;
  }
  return std::string_view::npos;
}

// One literal without case choices: memchr for its rarest byte, which glibc
// and the other C libraries run at many bytes per cycle, then a comparison.
// When the byte turns out common in this text (many candidates that fail,
// close together), the rest of the text goes to the pair scan instead.
std::size_t Prefilter::NextRare(const unsigned char* text, std::size_t size,
                                std::size_t from) const {
  const Literal& lit = literals_.front();
  const std::size_t n = lit.bytes.size();
  std::size_t misses = 0;
  for (std::size_t at = from; size - at >= n;) {
    const void* found = std::memchr(text + at + rareOffset_, rareByte_, size - at - rareOffset_);
    if (found == nullptr) break;
    const std::size_t pos =
        static_cast<std::size_t>(static_cast<const unsigned char*>(found) - text) - rareOffset_;
    if (pos > size - n) break;
    if (std::memcmp(text + pos, lit.bytes.data(), n) == 0) return pos;
    at = pos + 1;
    if (++misses >= RareMissesToCheck && (at - from) / misses < RareMissDistance) {
      return NextPair(text, size, at);
    }
  }
  return std::string_view::npos;
}

}  // namespace regexp::detail
