// The prefilter's scans: each finds candidates (with the block kernels where
// the build has them, one byte at a time in a text shorter than a block or
// a build without them) and checks them against the literals. The pair
// scan measures on the text which of its pairs of offsets stops least
// often; the memchr scan gives way to it when the rare byte turns out
// common in the texts at hand.
#include <algorithm>
#include <cstring>

#include "Regexp/prefilter.h"
#include "Regexp/prefilter_simd.h"

namespace regexp::detail {
namespace {

constexpr auto npos = std::string_view::npos;

// The memchr scan for a literal's rarest byte gives way to the pair scan
// once this many candidates have failed at fewer than this many bytes apart
// on average, counted over the searches so far: each memchr call and check
// of a candidate has a fixed cost, which only long runs without candidates
// repay. The pair kernels read about half as fast as memchr but stop far
// less often, and come out ahead below about 1 KiB between candidates (a
// match test over Russian prose, one miss in 1.4 KiB, ran 20% slower with
// pairs; one over Chinese prose, one in 270 bytes, 25% faster).
constexpr std::size_t RareMissesToCheck = 8;
constexpr std::size_t RareMissDistance = 1024;
// A pair scan measures its pairs of offsets again once this many
// candidates have failed at fewer than this many bytes apart on average.
constexpr std::size_t PairMissesToCheck = 16;
constexpr std::size_t PairMissDistance = 64;
// The first search over at least MeasureAbove bytes measures the pairs of
// offsets on the first MeasureBytes bytes: a few microseconds, against the
// tens a scan of such a text takes.
constexpr std::size_t MeasureAbove = 64 * 1024;
constexpr std::size_t MeasureBytes = 2048;

// Whether the one literal, without choices, is at `at` (it fits there).
bool FitsPlain(const unsigned char* at, const Literal& lit, int& fit) {
  fit = 0;
  return std::memcmp(at, lit.bytes.data(), lit.bytes.size()) == 0;
}

}  // namespace

// Every scan sets `fit` where it returns a position (Accept or FitsPlain).
std::size_t Prefilter::Next(std::string_view text, std::size_t from, int& fit) const {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  if (from >= size) return npos;
  switch (s_.plan.scan) {
    case Scan::Byte:
      return NextByte(data, size, from, fit);
    case Scan::ByteSet:
      return NextByteSet(data, size, from, fit);
    case Scan::Pair:
      return NextPair(data, size, from, fit);
    case Scan::Rare:
      if ((hint_.load() & Hint::RareGaveWay) != 0) return NextPair(data, size, from, fit);
      return NextRare(data, size, from, fit);
  }
  return npos;
}

std::size_t Prefilter::NextByte(const unsigned char* text, std::size_t size, std::size_t from,
                                int& fit) const {
  for (std::size_t at = from; at < size;) {
    const void* found = std::memchr(text + at, s_.plan.byte, size - at);
    if (found == nullptr) break;
    const auto pos = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - text);
    if (Accept(text, size, pos, fit)) return pos;
    at = pos + 1;
  }
  return npos;
}

std::size_t Prefilter::NextByteSet(const unsigned char* text, std::size_t size, std::size_t from,
                                   int& fit) const {
  std::size_t at = from;
  if (!s_.plan.ranges.empty()) {
    while (const std::optional<std::size_t> found = simd::FindInRanges(rangeKernel_, text, size, at)) {
      if (Accept(text, size, *found, fit)) return *found;
      at = *found + 1;
    }
  }
  for (; at < size; ++at) {
    if (s_.plan.InSet(text[at]) && Accept(text, size, at, fit)) return at;
  }
  return npos;
}

// The first search of a large text measures which pair of offsets suits
// texts like it; later searches start with that pair.
std::size_t Prefilter::NextPair(const unsigned char* text, std::size_t size, std::size_t from,
                                int& fit) const {
  const std::uint8_t hint = hint_.load();
  std::size_t choice = hint & Hint::Choice;
  if ((hint & Hint::Measured) == 0 && size - from >= MeasureAbove) {
    choice = MeasurePairs(text, size, from);
  }
  return NextPairFrom<true>(choice, text, size, from, fit);
}

// The pair of offsets whose keys stop least often over a stretch of the text
// from `from`; remembered for later searches.
std::size_t Prefilter::MeasurePairs(const unsigned char* text, std::size_t size,
                                    std::size_t from) const {
  const std::vector<PairScan>& pairs = s_.plan.pairScans;
  const std::size_t end = from + std::min(size - from - (s_.plan.minLength - 1), MeasureBytes);
  std::size_t best = 0;
  std::size_t bestStops = ~std::size_t{0};
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    std::size_t stops = 0;
    for (std::size_t at = from; at < end; ++at) {
      stops += pairs[i].InPairs(text[at + pairs[i].offsetA], text[at + pairs[i].offsetB]) ? 1 : 0;
    }
    if (stops < bestStops) {
      best = i;
      bestStops = stops;
    }
  }
  hint_.store(
      static_cast<std::uint8_t>((hint_.load() & Hint::RareGaveWay) | Hint::Measured | best));
  return best;
}

// Scans with the pair of offsets `choice`. When its candidates fail often,
// the pairs are measured again from there (once per search, with Measure),
// and the scan goes on with the best. Measure is a template argument so
// that the arguments stay in registers.
template <bool Measure>
std::size_t Prefilter::NextPairFrom(std::size_t choice, const unsigned char* text,
                                    std::size_t size, std::size_t from, int& fit) const {
  const ScanPlan& plan = s_.plan;
  if (size < plan.minLength || from > size - plan.minLength) return npos;
  const std::size_t last = size - plan.minLength;
  choice = std::min(choice, plan.pairScans.size() - 1);
  const PairScan& pair = plan.pairScans[choice];
  const bool measure = Measure && plan.pairScans.size() > 1;
  std::size_t misses = 0;
  const auto remeasure = [&](std::size_t at) {
    return measure && ++misses >= PairMissesToCheck && (at - from) / misses < PairMissDistance;
  };
  std::size_t at = from;
  if (!pair.keys.empty()) {
    const simd::PairKernel& kernel = pairKernels_[choice];
    while (const std::optional<std::size_t> found = simd::FindPair(kernel, text, size, at)) {
      if (*found > last) return npos;
      if (Accept(text, size, *found, fit)) return *found;
      at = *found + 1;
      if (remeasure(at)) {
        return NextPairFrom<false>(MeasurePairs(text, size, at), text, size, at, fit);
      }
    }
  }
  for (; at <= last; ++at) {
    if (!pair.InPairs(text[at + pair.offsetA], text[at + pair.offsetB])) continue;
    if (Accept(text, size, at, fit)) return at;
    if (remeasure(at + 1)) {
      return NextPairFrom<false>(MeasurePairs(text, size, at + 1), text, size, at + 1, fit);
    }
  }
  return npos;
}

// Literals that hold the same byte at one offset in every choice: memchr
// for the rarest such byte, which glibc and the other C libraries run at
// many bytes per cycle, then a comparison.
// When the byte turns out common in this text (many candidates that fail,
// close together), the rest of the text goes to the pair scan instead.
std::size_t Prefilter::NextRare(const unsigned char* text, std::size_t size, std::size_t from,
                                int& fit) const {
  const Literal& lit = s_.literals.front();
  const bool plain = s_.literals.size() == 1 && !lit.folded;
  const std::size_t n = s_.plan.minLength;
  const std::size_t offset = s_.plan.rareOffset;
  // The candidates that failed in earlier searches count with this one's,
  // so that searches that each meet a few (a match test whose match lies
  // a few candidates in) also give way when together they meet many. The
  // bytes of every search count, those that met none too: a find-all whose
  // searches mostly find their match at the first candidate reads far
  // between misses, however close its matches lie.
  const std::uint32_t earlierMisses = hint_.rareMisses();
  const std::uint64_t earlierBytes = hint_.rareBytes();
  std::size_t misses = 0;
  std::size_t at = from;
  const auto tally = [&](std::size_t end) {
    hint_.addRare(static_cast<std::uint32_t>(misses), end - from);
  };
  while (size - at >= n) {
    const void* found = std::memchr(text + at + offset, s_.plan.rareByte, size - at - offset);
    if (found == nullptr) break;
    const std::size_t pos =
        static_cast<std::size_t>(static_cast<const unsigned char*>(found) - text) - offset;
    if (pos > size - n) break;
    if (plain ? FitsPlain(text + pos, lit, fit) : Accept(text, size, pos, fit)) {
      tally(pos);
      return pos;
    }
    at = pos + 1;
    ++misses;
    const std::uint64_t allMisses = earlierMisses + misses;
    if (allMisses >= RareMissesToCheck &&
        (earlierBytes + (at - from)) / allMisses < RareMissDistance) {
      hint_.store(hint_.load() | Hint::RareGaveWay);
      return NextPair(text, size, at, fit);
    }
  }
  tally(size);
  return npos;
}

}  // namespace regexp::detail
