// A scan for the places where a match can begin, derived from the program,
// that skips text far faster than stepping an automaton one byte at a time:
// memchr for a literal's rarest byte, a pair of bytes at two offsets for
// literals in any script (both cases of a letter under (?i)) or a small set
// of them, or a byte set for the first bytes. It only narrows the search: every position
// where a non-empty match of the program begins is reported; a reported
// position may begin none. Built in three steps: the walk that finds the
// literals (prefilter_literals), the choice of scan (prefilter_select), and
// the scans (prefilter_scan, with the block kernels in prefilter_simd).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Regexp/prefilter_select.h"
#include "Regexp/prefilter_simd.h"
#include "Regexp/syntax/prog.h"

namespace regexp::detail {

// A character of a literal with two spellings whose bytes differ in more
// than one place (Cyrillic я and Я, D1 8F and D0 AF): all its bytes must
// come from the same spelling.
struct MixedChar {
  std::uint32_t at;
  std::uint32_t length;
};

class Prefilter {
 public:
  // None when the program can match the empty string, or when no scan would
  // skip enough text to pay for itself (almost any byte can begin a match).
  static std::optional<Prefilter> Build(const Prog& prog);

  // An exact prefilter for one literal of any length: Next finds its
  // occurrences.
  static Prefilter ForLiteral(const std::string& literal);

  // The first position >= from at which a match may begin (its first byte),
  // or std::string_view::npos when there is none. from <= text.size().
  std::size_t Next(std::string_view text, std::size_t from) const {
    int fit = -1;
    return Next(text, from, fit);
  }
  // Next, telling also the first literal (in the order MatchLengthAt tries
  // them) that fits at the position returned, or -1 when the scan did not
  // check them there.
  std::size_t Next(std::string_view text, std::size_t from, int& fit) const;

  // Whether a candidate shows more than a match's first byte: a literal of
  // two bytes or more, where a byte set shows one.
  bool SeesBeyondFirstByte() const { return s_.plan.minLength > 1; }

  // The estimated share of a text's positions the scan stops at, in
  // 65536ths, from byte frequencies in prose.
  std::uint32_t Share() const { return s_.plan.share; }
  // Whether the scan looks at first bytes alone and is estimated to stop
  // at more than one position in OftenStops (a set such as the capitals or
  // the digits), or at the first byte of characters beyond ASCII, which a
  // text in their script holds at most characters: a literal inside or at
  // the end of the pattern may then find the matches faster.
  bool StopsOften() const {
    return !SeesBeyondFirstByte() && (Share() > 65536 / OftenStops || s_.plan.leadBytes);
  }
  static constexpr std::uint32_t OftenStops = 32;

  // True when the program is exactly a literal or an alternation of
  // literals, with no empty-width condition: the match beginning at a
  // position is then decided by MatchLengthAt, without running the program.
  bool Exact() const;

  // For an exact prefilter: the length in bytes of the match the program
  // gives when anchored at pos (the first alternative in pattern order that
  // matches there, or the longest one when longest is set), or -1 for none.
  int MatchLengthAt(std::string_view text, std::size_t pos, bool longest) const;

  // MatchLengthAt at a position Next returned with `fit`: a single literal
  // is known to be there, since Next reports only places where one fits,
  // and the first that fits is the match unless the longest is wanted.
  int MatchLengthAtCandidate(std::string_view text, std::size_t pos, bool longest, int fit) const {
    if (s_.exact && s_.literals.size() == 1) return static_cast<int>(s_.literals[0].bytes.size());
    if (s_.exact && fit >= 0 && !longest) {
      return static_cast<int>(s_.literals[static_cast<std::size_t>(fit)].bytes.size());
    }
    return MatchLengthAt(text, pos, longest);
  }

 private:
  explicit Prefilter(Selection selection);

  // What the scans have learnt from the texts searched so far: which pair
  // scan to start with (measured on a text), whether the rare-byte scan
  // has given way to it, and how often the rare byte's candidates have
  // failed over the searches that did not find enough of them to tell on
  // their own (a match test that finds its match a few candidates in).
  // Searches on any thread read and move it; only speed depends on it.
  class Hint {
   public:
    static constexpr std::uint8_t RareGaveWay = 0x80;
    static constexpr std::uint8_t Measured = 0x40;
    static constexpr std::uint8_t Choice = 0x0F;
    Hint() = default;
    Hint(const Hint& other)
        : value_(other.load()),
          rareMisses_(other.rareMisses()),
          rareBytes_(other.rareBytes()) {}
    Hint& operator=(const Hint& other) {
      value_.store(other.load(), std::memory_order_relaxed);
      rareMisses_.store(other.rareMisses(), std::memory_order_relaxed);
      rareBytes_.store(other.rareBytes(), std::memory_order_relaxed);
      return *this;
    }
    std::uint8_t load() const { return value_.load(std::memory_order_relaxed); }
    void store(std::uint8_t v) const { value_.store(v, std::memory_order_relaxed); }

    // The failed candidates of the rare-byte scan and the bytes they came
    // from, summed over earlier searches.
    std::uint32_t rareMisses() const { return rareMisses_.load(std::memory_order_relaxed); }
    std::uint64_t rareBytes() const { return rareBytes_.load(std::memory_order_relaxed); }
    // Plain loads and stores: searches on other threads may lose an
    // update, which only delays the switch, where a locked addition would
    // cost a match test more than the switch saves.
    void addRare(std::uint32_t misses, std::uint64_t bytes) const {
      rareMisses_.store(rareMisses() + misses, std::memory_order_relaxed);
      rareBytes_.store(rareBytes() + bytes, std::memory_order_relaxed);
    }

   private:
    mutable std::atomic<std::uint8_t> value_{0};
    mutable std::atomic<std::uint32_t> rareMisses_{0};
    mutable std::atomic<std::uint64_t> rareBytes_{0};
  };

  // Whether a literal fits at pos; `fit` is then the first that does, or
  // -1 when candidates need no check (a first-byte set's, which the call
  // then costs nothing).
  bool Accept(const unsigned char* text, std::size_t size, std::size_t pos, int& fit) const {
    fit = -1;
    return !s_.verify || FirstFit(text, size, pos, fit);
  }
  bool FirstFit(const unsigned char* text, std::size_t size, std::size_t pos, int& fit) const;
  // The first literal from `first` on that fits at pos, or -1: compared
  // only where the text holds its byte at gateOffset_.
  int FitFrom(const unsigned char* text, std::size_t size, std::size_t pos,
              std::size_t first) const;
  // The scans, each setting `fit` as Next does.
  std::size_t NextByte(const unsigned char* text, std::size_t size, std::size_t from,
                       int& fit) const;
  std::size_t NextByteSet(const unsigned char* text, std::size_t size, std::size_t from,
                          int& fit) const;
  std::size_t NextPair(const unsigned char* text, std::size_t size, std::size_t from,
                       int& fit) const;
  template <bool Measure>
  std::size_t NextPairFrom(std::size_t choice, const unsigned char* text, std::size_t size,
                           std::size_t from, int& fit) const;
  std::size_t MeasurePairs(const unsigned char* text, std::size_t size, std::size_t from) const;
  std::size_t NextRare(const unsigned char* text, std::size_t size, std::size_t from,
                       int& fit) const;

  Selection s_;
  // The block kernels' form of the byte set's ranges, and of each pair
  // scan, one for one.
  simd::RangeKernel rangeKernel_;
  std::vector<simd::PairKernel> pairKernels_;
  // For each literal, one for one, the characters whose two spellings
  // differ in more than one byte.
  std::vector<std::vector<MixedChar>> mixed_;
  // For each literal, one for one, the two spellings of its byte at
  // gateOffset_ (the same byte twice when it has one): a candidate is
  // compared with the literals whose byte there it holds only, so that one
  // of a set of names (`Egypt|Israel|...`) costs one comparison, not one
  // per name. The offset is the one at which the literals differ most (the
  // third for `[,;:] [A-Z]`, whose literals share their first two bytes).
  struct GateByte {
    std::uint8_t a, b;
  };
  std::vector<GateByte> gates_;
  std::size_t gateOffset_ = 0;
  Hint hint_;
};

// Whether a literal fits the text at pos (and does not run off its end).
// `mixed` are the literal's characters whose spellings differ in more than
// one byte (MixedChars of it).
bool LiteralAt(const Literal& lit, const std::vector<MixedChar>& mixed, const unsigned char* text,
               std::size_t size, std::size_t pos);

}  // namespace regexp::detail
