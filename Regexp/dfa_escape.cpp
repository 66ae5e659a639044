// The lazy DFA's escapes: a state that most bytes leave as it is (`.*`
// between line feeds, an unanchored start before the rare bytes that begin a
// match) is passed by a block scan for the bytes that leave it, instead of a
// table look-up per byte. The scan only moves the reading forward over bytes
// that would have left the state unchanged, so every answer stays the one
// the byte loop gives.
#include <optional>

#include "Regexp/dfa.h"

namespace regexp::detail {
namespace {

// Scans checked at a time for what they pass, and the fewest bytes they must
// pass on average: a scan's set-up costs about what the loop takes for a
// dozen bytes.
constexpr std::uint16_t EscapeSample = 32;
constexpr std::uint32_t MinEscapeRun = 16;
// The share of the bytes read that the escapes must pass for the looking to
// pay (it costs the fast loop a few percent): one in MinEscapeShare.
constexpr std::int64_t MinEscapeShare = 8;
// Tries put off while some transition of the state was still unknown, before
// the state is learnt with those bytes counted as leaving it.
constexpr std::uint8_t MaxUnsure = 8;

}  // namespace

void Dfa::learnEscape(Escape& e, std::uint32_t even) {
  const std::uint32_t* row = trans_.data() + (even >> 1);
  bool unknown = false;
  bool stays[256];
  const std::uint8_t* map = classes_->bytes().map().data();
  for (unsigned b = 0; b < 256; ++b) {
    const std::uint32_t next = row[map[b]];
    unknown = unknown || next == Unknown;
    // The state's own value, whether or not it is special.
    stays[b] = next != Unknown && (next | 1) == (even | 1);
  }
  if (unknown && ++e.unsure < MaxUnsure) return;
  simd::RangeKernel k;
  for (unsigned b = 0; b < 256; ++b) {
    if (stays[b]) continue;
    if (k.count > 0 && k.lo[k.count - 1] + k.width[k.count - 1] + 1u == b) {
      ++k.width[k.count - 1];
      continue;
    }
    if (k.count == MaxVectorRanges || !simd::Available()) {
      e.status = Escape::Off;
      return;
    }
    k.lo[k.count] = static_cast<std::uint8_t>(b);
    k.width[k.count] = 0;
    ++k.count;
  }
  // A state no byte leaves keeps the loop in it to the end; the caller's
  // stop ends it, as it ends the loop.
  e.leaving = k;
  e.status = Escape::On;
}

Dfa::Escape* Dfa::escapeOf(std::uint32_t even) {
  const std::uint32_t index = trans_[(even >> 1) + numClasses_ + 1];
  if (index >= escapes_.size()) {
    // Counted as the cache's own, so that its bound holds: a full cache
    // reads the state byte by byte until it is emptied.
    const std::size_t cost = (states_.size() - escapes_.size()) * sizeof(Escape);
    if (used_ + cost > budget_) return nullptr;
    used_ += cost;
    escapes_.resize(states_.size());
  }
  Escape& e = escapes_[index];
  if (e.status == Escape::Unlearnt) learnEscape(e, even);
  return e.status == Escape::On ? &e : nullptr;
}

void Dfa::notePassed(Escape& e, int passed) {
  e.passed += static_cast<std::uint64_t>(passed);
  escapePassed_ += passed;
  escaped_ += passed;
  if (++e.tries == EscapeSample) {
    if (e.passed < EscapeSample * MinEscapeRun) e.status = Escape::Off;
    e.tries = 0;
    e.passed = 0;
  }
}

int Dfa::escape(const unsigned char* data, std::uint32_t even, int from, int stop) {
  Escape* e = from < stop ? escapeOf(even) : nullptr;
  if (e == nullptr) return from;
  std::size_t at = static_cast<std::size_t>(from);
  int to = stop;
  if (e->leaving.count > 0) {
    // A stretch an earlier escape of this state found free in this text
    // is passed at once; the scan goes on from its end.
    const bool known = memo_.on && memo_.data == data && memo_.state == even &&
                       memo_.from <= from && from < memo_.to;
    if (known && memo_.to >= stop) {
      notePassed(*e, stop - from);
      return stop;
    }
    if (known) at = static_cast<std::size_t>(memo_.to);
    const std::optional<std::size_t> found =
        simd::FindInRanges(e->leaving, data, static_cast<std::size_t>(stop), at);
    to = found ? static_cast<int>(*found) : static_cast<int>(at);
    if (memo_.on) {
      if (!known) memo_ = {true, data, even, from, to};
      memo_.to = to;
    }
  }
  notePassed(*e, to - from);
  return to;
}

int Dfa::escapeBack(const unsigned char* data, std::uint32_t even, int from, int end) {
  Escape* e = from < end ? escapeOf(even) : nullptr;
  if (e == nullptr) return end;
  std::size_t lowest = static_cast<std::size_t>(end);
  int to = from;
  if (e->leaving.count > 0) {
    const std::optional<std::size_t> found =
        simd::FindLastInRanges(e->leaving, data, static_cast<std::size_t>(from), lowest);
    to = found ? static_cast<int>(*found) + 1 : static_cast<int>(lowest);
  }
  notePassed(*e, end - to);
  return to;
}

void Dfa::checkEscapes(std::int64_t progress) {
  const std::int64_t now = scanned_ + progress;
  const std::int64_t read = now - escapeFrom_;
  escaping_ = !escaping_ || MinEscapeShare * escapePassed_ >= read;
  escapeCheck_ = now + (escaping_ ? EscapeProbe : EscapeRest);
  escapeFrom_ = now;
  escapePassed_ = 0;
}

}  // namespace regexp::detail
