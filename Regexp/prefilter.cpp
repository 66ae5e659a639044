// The prefilter's construction from a program (the walk for its literals,
// then the choice of scan) and the checks of a candidate against the
// literals: whether one fits, and for exact literal lists the match length.
#include "Regexp/prefilter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELMORA_PREFILTER_SSE2_CHECK 1
#endif

namespace regexp::detail {

std::optional<Prefilter> Prefilter::Build(const Prog& prog) {
  std::optional<Selection> selection = SelectScan(FindMatchStarts(prog));
  if (!selection) return std::nullopt;
  return Prefilter(std::move(*selection));
}

Prefilter Prefilter::ForLiteral(const std::string& literal) {
  MatchStarts starts;
  starts.kind = MatchStarts::Kind::Literals;
  starts.exact = true;
  std::string lead;
  for (char c : literal) lead += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? PlainLead : '\0';
  starts.literals.push_back({literal, literal, std::move(lead), false});
  // An exact literal list is never declined.
  return Prefilter(std::move(*SelectScan(std::move(starts))));
}

namespace {

// The literal's MixedChars, from its lead marks.
std::vector<MixedChar> MixedChars(const Literal& lit) {
  std::vector<MixedChar> mixed;
  if (!lit.folded) return mixed;
  const std::size_t n = lit.lead.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (lit.lead[i] != MixedLead) continue;
    std::size_t end = i + 1;
    while (end < n && lit.lead[end] == 0) ++end;
    mixed.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(end - i)});
    i = end - 1;
  }
  return mixed;
}

// The offset, within the shortest literal, at which the literals hold the
// most different bytes; the first of such offsets. Literals are never
// empty (a program that can match the empty string has no prefilter).
std::size_t GateOffset(const std::vector<Literal>& literals) {
  std::size_t shortest = ~std::size_t{0};
  for (const Literal& lit : literals) shortest = std::min(shortest, lit.bytes.size());
  std::size_t best = 0;
  std::size_t bestCount = 0;
  for (std::size_t at = 0; at < std::min<std::size_t>(shortest, 16); ++at) {
    ByteSet seen{};
    std::size_t count = 0;
    const auto see = [&](char c) {
      const auto b = static_cast<unsigned char>(c);
      if (!Contains(seen, b)) {
        Insert(seen, b);
        ++count;
      }
    };
    for (const Literal& lit : literals) {
      see(lit.bytes[at]);
      if (lit.folded) see(lit.other[at]);
    }
    if (count > bestCount) {
      best = at;
      bestCount = count;
    }
  }
  return best;
}

}  // namespace

Prefilter::Prefilter(Selection selection)
    : s_(std::move(selection)), rangeKernel_(simd::RangesOf(s_.plan.ranges)) {
  for (const PairScan& pair : s_.plan.pairScans) pairKernels_.push_back(simd::KernelOf(pair));
  for (const Literal& lit : s_.literals) mixed_.push_back(MixedChars(lit));
  gateOffset_ = GateOffset(s_.literals);
  for (const Literal& lit : s_.literals) {
    const std::string& other = lit.folded ? lit.other : lit.bytes;
    gates_.push_back({static_cast<std::uint8_t>(lit.bytes[gateOffset_]),
                      static_cast<std::uint8_t>(other[gateOffset_])});
  }
}

bool Prefilter::Exact() const {
  return s_.exact;
}

namespace {

template <class Word>
Word LoadWord(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Whether the n bytes at a and b are equal. Literals of up to sixteen
// bytes are compared byte by byte (up to three) or by two loads each,
// which may overlap: a candidate's check then costs a few instructions
// instead of a call to memcmp.
bool SameBytes(const char* a, const char* b, std::size_t n) {
  if (n <= 3) {
    for (std::size_t i = 0; i < n; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  if (n <= 8) {
    return LoadWord<std::uint32_t>(a) == LoadWord<std::uint32_t>(b) &&
           LoadWord<std::uint32_t>(a + n - 4) == LoadWord<std::uint32_t>(b + n - 4);
  }
  if (n > 8 && n <= 16) {
    return LoadWord<std::uint64_t>(a) == LoadWord<std::uint64_t>(b) &&
           LoadWord<std::uint64_t>(a + n - 8) == LoadWord<std::uint64_t>(b + n - 8);
  }
  return std::memcmp(a, b, n) == 0;
}

// Whether each of the n bytes at `at` equals the byte of one spelling or of
// the other at its position: sixteen at a time where the build has SSE2.
bool BytesFit(const char* at, const char* a, const char* b, std::size_t n) {
  std::size_t i = 0;
#ifdef VELMORA_PREFILTER_SSE2_CHECK
  const auto fit = [&](std::size_t k) {
    const auto load = [k](const char* p) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    };
    const __m128i x = load(at);
    const __m128i same = _mm_or_si128(_mm_cmpeq_epi8(x, load(a)), _mm_cmpeq_epi8(x, load(b)));
    return _mm_movemask_epi8(same) == 0xFFFF;
  };
  if (n >= 16) {
    for (; i + 16 <= n; i += 16) {
      if (!fit(i)) return false;
    }
    // The last block ends with the literal, over bytes already tested.
    return i == n || fit(n - 16);
  }
#endif
  for (; i < n; ++i) {
    if (at[i] != a[i] && at[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

// A literal with choices fits character by character: each character's
// bytes must all come from the same choice, else a text could mix the bytes
// of two characters into a third. Byte by byte each must fit one choice;
// only the characters whose choices differ in more than one byte
// (MixedChars, found once when the prefilter is built) are then read again
// as a whole.
bool LiteralAt(const Literal& lit, const std::vector<MixedChar>& mixed, const unsigned char* text,
               std::size_t size, std::size_t pos) {
  const std::size_t n = lit.bytes.size();
  if (n > size - pos) return false;
  const auto* at = reinterpret_cast<const char*>(text + pos);
  if (!lit.folded) return SameBytes(at, lit.bytes.data(), n);
  if (!BytesFit(at, lit.bytes.data(), lit.other.data(), n)) return false;
  for (const MixedChar& c : mixed) {
    bool first = true;
    bool second = true;
    for (std::size_t i = c.at; i < c.at + c.length; ++i) {
      first = first && at[i] == lit.bytes[i];
      second = second && at[i] == lit.other[i];
    }
    if (!first && !second) return false;
  }
  return true;
}

int Prefilter::FitFrom(const unsigned char* text, std::size_t size, std::size_t pos,
                       std::size_t first) const {
  const std::size_t n = s_.literals.size();
  if (pos >= size || gateOffset_ >= size - pos) return -1;
  const unsigned char c = text[pos + gateOffset_];
  for (std::size_t i = first; i < n; ++i) {
    if (c != gates_[i].a && c != gates_[i].b) continue;
    if (LiteralAt(s_.literals[i], mixed_[i], text, size, pos)) return static_cast<int>(i);
  }
  return -1;
}

bool Prefilter::FirstFit(const unsigned char* text, std::size_t size, std::size_t pos,
                         int& fit) const {
  // One literal: the scan's candidate holds its gate byte already.
  if (s_.literals.size() == 1) {
    fit = 0;
    return LiteralAt(s_.literals[0], mixed_[0], text, size, pos);
  }
  fit = FitFrom(text, size, pos, 0);
  return fit >= 0;
}

int Prefilter::MatchLengthAt(std::string_view text, std::size_t pos, bool longest) const {
  if (!s_.exact) return -1;
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  int best = -1;
  for (int i = FitFrom(data, text.size(), pos, 0); i >= 0;
       i = FitFrom(data, text.size(), pos, static_cast<std::size_t>(i) + 1)) {
    const int length = static_cast<int>(s_.literals[static_cast<std::size_t>(i)].bytes.size());
    if (!longest) return length;
    best = std::max(best, length);
  }
  return best;
}

}  // namespace regexp::detail
