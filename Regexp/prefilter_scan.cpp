// The prefilter's scans: each finds candidates (with the block kernels where
// the build has them, one byte at a time for the rest of the text) and
// checks them against the literals, switching from memchr to the pair scan
// when the rare byte turns out common in the text at hand.
#include <cstring>

#include "Regexp/prefilter.h"
#include "Regexp/prefilter_simd.h"

namespace regexp::detail {
namespace {

constexpr auto npos = std::string_view::npos;

// The memchr scan for a literal's rarest byte gives way to the pair scan
// once this many candidates have failed at fewer than this many bytes apart
// on average: each memchr call has a fixed cost, which only long runs
// without candidates repay.
constexpr std::size_t RareMissesToCheck = 8;
constexpr std::size_t RareMissDistance = 256;

}  // namespace

std::size_t Prefilter::Next(std::string_view text, std::size_t from) const {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  if (from >= size) return npos;
  switch (s_.plan.scan) {
    case Scan::Byte:
      return NextByte(data, size, from);
    case Scan::ByteSet:
      return NextByteSet(data, size, from);
    case Scan::Pair:
      return NextPair(data, size, from);
    case Scan::Rare:
      return NextRare(data, size, from);
  }
  return npos;
}

std::size_t Prefilter::NextByte(const unsigned char* text, std::size_t size,
                                std::size_t from) const {
  for (std::size_t at = from; at < size;) {
    const void* found = std::memchr(text + at, s_.plan.byte, size - at);
    if (found == nullptr) break;
    const auto pos = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - text);
    if (Accept(text, size, pos)) return pos;
    at = pos + 1;
  }
  return npos;
}

std::size_t Prefilter::NextByteSet(const unsigned char* text, std::size_t size,
                                   std::size_t from) const {
  std::size_t at = from;
  if (!s_.plan.ranges.empty()) {
    while (const std::optional<std::size_t> found = simd::FindInRanges(s_.plan, text, size, at)) {
      if (Accept(text, size, *found)) return *found;
      at = *found + 1;
    }
  }
  for (; at < size; ++at) {
    if (s_.plan.InSet(text[at]) && Accept(text, size, at)) return at;
  }
  return npos;
}

std::size_t Prefilter::NextPair(const unsigned char* text, std::size_t size,
                                std::size_t from) const {
  const ScanPlan& plan = s_.plan;
  if (size < plan.minLength || from > size - plan.minLength) return npos;
  const std::size_t last = size - plan.minLength;
  std::size_t at = from;
  if (!plan.keys.empty()) {
    while (const std::optional<std::size_t> found = simd::FindPair(plan, text, size, at)) {
      if (*found > last) return npos;
      if (Accept(text, size, *found)) return *found;
      at = *found + 1;
    }
  }
  for (; at <= last; ++at) {
    if (plan.InPairs(text[at + plan.offsetA], text[at + plan.offsetB]) && Accept(text, size, at)) {
      return at;
    }
  }
  return npos;
}

// One literal without case choices: memchr for its rarest byte, which glibc
// and the other C libraries run at many bytes per cycle, then a comparison.
// When the byte turns out common in this text (many candidates that fail,
// close together), the rest of the text goes to the pair scan instead.
std::size_t Prefilter::NextRare(const unsigned char* text, std::size_t size,
                                std::size_t from) const {
  const Literal& lit = s_.literals.front();
  const std::size_t n = lit.bytes.size();
  const std::size_t offset = s_.plan.rareOffset;
  std::size_t misses = 0;
  for (std::size_t at = from; size - at >= n;) {
    const void* found = std::memchr(text + at + offset, s_.plan.rareByte, size - at - offset);
    if (found == nullptr) break;
    const std::size_t pos =
        static_cast<std::size_t>(static_cast<const unsigned char*>(found) - text) - offset;
    if (pos > size - n) break;
    if (std::memcmp(text + pos, lit.bytes.data(), n) == 0) return pos;
    at = pos + 1;
    if (++misses >= RareMissesToCheck && (at - from) / misses < RareMissDistance) {
      return NextPair(text, size, at);
    }
  }
  return npos;
}

}  // namespace regexp::detail
