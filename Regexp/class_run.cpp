// The class runs: the shape of the pattern read off its simplified tree
// (where X{n,m} is written out as n copies of X and a chain of nested
// optional copies), each class's characters off its compiled instruction,
// and the search as runs of those characters.
#include "Regexp/class_run.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <deque>
#include <span>
#include <vector>

#include "Regexp/flags.h"
#include "Regexp/ops_internal.h"
#include "Regexp/prefilter_simd.h"
#include "Regexp/syntax/compile.h"
#include "Regexp/unicode/utf8.h"

namespace regexp::detail {
namespace {

constexpr Rune PlaneRunes = 0x10000;

// The bytes of word characters, for `\b`.
const std::array<bool, 256> WordBytes = [] {
  std::array<bool, 256> bytes{};
  for (unsigned b = 0; b < RuneSelf; ++b) bytes[b] = IsWordChar(static_cast<Rune>(b));
  return bytes;
}();

// The ASCII members of a run, as a byte set.
template <class Run>
ByteSet AsciiMemberSet(const Run& run) {
  ByteSet set{};
  for (unsigned b = 0; b < RuneSelf; ++b) {
    if (run.bytes[b] == ClassRun::IsMember) Insert(set, b);
  }
  return set;
}

// How many bytes FarStart reads itself before it hands the rest of the gap
// to the prefilter.
constexpr int NearbyBytes = 16;

bool OneCharacter(const Node* n) {
  switch (n->op) {
    case Op::CharClass:
    case Op::AnyChar:
    case Op::AnyCharNotNL:
      return true;
    case Op::Literal:
      return n->runes.size() == 1;
    default:
      return false;
  }
}

bool SameCharacter(const Node* a, const Node* b) {
  return a == b || (a->op == b->op && a->runes == b->runes &&
                    (a->flags & regexp::FoldCase) == (b->flags & regexp::FoldCase));
}

bool PrefersFewer(const Node* n) {
  return (n->flags & NonGreedy) != 0;
}

// One character repeated: at least min times, at most max (-1 for no
// bound); `fixed` when min == max, so that its preference means nothing.
struct Item {
  const Node* x;
  int min;
  int max;
  bool fewer;
  bool fixed;
};

// The number of optional copies of one character in a chain X? or
// (X(X(X)?)?)? that agree on preferring fewer or more, with that character
// in x; 0 when the node is no such chain.
int OptionalCopies(const Node* n, const Node*& x) {
  const bool fewer = PrefersFewer(n);
  int copies = 0;
  for (;;) {
    if (n->op != Op::Quest || PrefersFewer(n) != fewer) return 0;
    const Node* sub = n->sub[0];
    ++copies;
    if (OneCharacter(sub)) {
      if (x != nullptr && !SameCharacter(x, sub)) return 0;
      x = sub;
      return copies;
    }
    if (sub->op != Op::Concat || sub->sub.size() != 2 || !OneCharacter(sub->sub[0])) return 0;
    if (x != nullptr && !SameCharacter(x, sub->sub[0])) return 0;
    x = sub->sub[0];
    n = sub->sub[1];
  }
}

// An index not yet known, or none.
constexpr int Unseen = -1;

// Appends the repetitions n is made of, in order; false when it is made of
// anything else. A group around whole repetitions, outside any of them,
// notes in `edges` (one entry per slot, Unseen until then) the index of the
// item it begins at and of the item after its end; a group met twice (a
// repeated one, written out) is refused. A literal of several characters is
// read as that many single characters, made in `singles`, which outlives the
// items.
bool Items(const Node* n, std::vector<Item>& items, std::vector<int>& edges,
           std::deque<Node>& singles) {
  if (n->op == Op::Capture) {
    const auto slot = static_cast<std::size_t>(2 * n->cap);
    if (slot + 1 >= edges.size() || edges[slot] != Unseen) return false;
    edges[slot] = static_cast<int>(items.size());
    if (!Items(n->sub[0], items, edges, singles)) return false;
    edges[slot + 1] = static_cast<int>(items.size());
    return true;
  }
  if (n->op == Op::EmptyMatch) return true;
  if (n->op == Op::Literal && n->runes.size() > 1) {
    for (const Rune r : n->runes) {
      Node& single = singles.emplace_back();
      single.op = Op::Literal;
      single.flags = n->flags;
      single.runes = {r};
      items.push_back({&single, 1, 1, false, true});
    }
    return true;
  }
  if (OneCharacter(n)) {
    items.push_back({n, 1, 1, false, true});
    return true;
  }
  switch (n->op) {
    case Op::Star:
    case Op::Plus:
      if (!OneCharacter(n->sub[0])) return false;
      items.push_back({n->sub[0], n->op == Op::Plus ? 1 : 0, -1, PrefersFewer(n), false});
      return true;
    case Op::Quest: {
      const Node* x = nullptr;
      const int copies = OptionalCopies(n, x);
      if (copies == 0) return false;
      items.push_back({x, 0, copies, PrefersFewer(n), false});
      return true;
    }
    case Op::Concat:
      return std::ranges::all_of(
          n->sub, [&](const Node* part) { return Items(part, items, edges, singles); });
    default:
      return false;
  }
}

// Repetitions of the same character side by side as one: X{a,b}X{c,d} is
// X{a+c,b+d}, as long as they agree on preferring fewer (or one is fixed).
// `firsts` gets, for each item, the index of the merged repetition that it
// begins, or Unseen when it was merged into the one before it.
std::optional<std::vector<Item>> Merged(const std::vector<Item>& items,
                                        std::vector<int>& firsts) {
  std::vector<Item> merged;
  for (const Item& item : items) {
    if (merged.empty() || !SameCharacter(merged.back().x, item.x)) {
      firsts.push_back(static_cast<int>(merged.size()));
      merged.push_back(item);
      continue;
    }
    firsts.push_back(Unseen);
    Item& m = merged.back();
    if (!m.fixed && !item.fixed && m.fewer != item.fewer) return std::nullopt;
    m.fewer = m.fixed ? item.fewer : m.fewer;
    m.fixed = m.fixed && item.fixed;
    m.min += item.min;
    m.max = m.max < 0 || item.max < 0 ? -1 : m.max + item.max;
  }
  return merged;
}

// The instruction that reads x, as the compiler writes it.
std::optional<Inst> Reading(const Node* x) {
  const Prog prog = Compile(x);
  for (const Inst& inst : prog.inst) {
    if (Consumes(inst.op)) return inst;
  }
  return std::nullopt;
}

bool Overlap(const Inst& a, const Inst& b, const RuneClasses& classes) {
  for (std::uint32_t k = 0; k < classes.count(); ++k) {
    if (Accepts(a, classes.first(k)) && Accepts(b, classes.first(k))) return true;
  }
  return false;
}

}  // namespace

// Runs needing this many members or more, up to LongRunMost, are found
// by their first `min` members: shorter runs, which begin no match (a word
// of four letters, for `[A-Za-z]{8,13}`; a verse number, for `\d{3}`),
// are then passed 64 bytes at a time instead of read one by one.
constexpr int LongRunMin = 3;
constexpr int LongRunMost = 32;
// A run is a lead when its class is estimated at most one position in 16
// of prose, and LeadRarer times rarer than the first run's (capitals, one
// in 21, against the spaces of `\s+`, one in 5): a block scan to its
// members and a reading from each then beat stopping at every word.
constexpr std::uint32_t LeadMostShare = 65536 / 16;
constexpr std::uint32_t LeadRarer = 3;
// The forward readings from lead members that began no match may read
// LeadVainPerByte bytes per byte searched, and LeadVainAllowance more.
constexpr std::int64_t LeadVainPerByte = 4;
constexpr std::int64_t LeadVainAllowance = 1024;

std::optional<ClassRun> ClassRun::Find(const Node* simplified, const Prog& prog,
                                       const RuneClasses& classes) {
  if (simplified == nullptr || prog.numCap < 2) return std::nullopt;
  // `\b` before the runs, and after them, as in `\b[A-Z][a-z]+\b`: the
  // runs between are read as a sequence of their own.
  bool wordStart = false;
  bool wordEnd = false;
  Node between;
  if (simplified->op == Op::Concat && simplified->sub.size() > 1 &&
      simplified->sub.front()->op == Op::WordBoundary) {
    wordStart = true;
    std::span<Node* const> parts(simplified->sub);
    parts = parts.subspan(1);
    if (parts.size() > 1 && parts.back()->op == Op::WordBoundary) {
      wordEnd = true;
      parts = parts.first(parts.size() - 1);
    }
    between.op = Op::Concat;
    between.flags = simplified->flags;
    between.sub.assign(parts.begin(), parts.end());
    simplified = &between;
  }
  std::vector<Item> items;
  std::vector<int> edges(static_cast<std::size_t>(prog.numCap), Unseen);
  std::deque<Node> singles;
  if (!Items(simplified, items, edges, singles) || items.empty()) return std::nullopt;
  std::vector<int> firsts;
  const std::optional<std::vector<Item>> merged = Merged(items, firsts);
  if (!merged) return std::nullopt;
  // Each group's ends as places between runs: 0 the match's start, k the
  // start of run k, the run count its end. A group's end inside a merged
  // run is no such place.
  std::vector<int> slots(edges.size(), Unseen);
  slots[0] = 0;
  slots[1] = static_cast<int>(merged->size());
  for (std::size_t k = 2; k < edges.size(); ++k) {
    const int item = edges[k];
    if (item == Unseen) continue;
    if (static_cast<std::size_t>(item) == items.size()) {
      slots[k] = static_cast<int>(merged->size());
    } else if (firsts[static_cast<std::size_t>(item)] != Unseen) {
      slots[k] = firsts[static_cast<std::size_t>(item)];
    } else {
      return std::nullopt;
    }
  }
  std::vector<Run> runs;
  for (const Item& item : *merged) {
    const std::optional<Inst> reading = Reading(item.x);
    if (!reading) return std::nullopt;
    Run& run = runs.emplace_back(*reading);
    run.min = item.min;
    run.max = item.max;
    run.fewer = item.fewer;
  }
  if (runs.size() == 1) {
    Run& run = runs.front();
    run.longRuns =
        run.block.usable() && run.asciiOnly() && run.min >= LongRunMin && run.min <= LongRunMost;
  }
  if (runs.size() > 1) {
    // Each class's run is then whole: it ends where the next class begins.
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (runs[i].min == 0) return std::nullopt;
      if (i + 1 < runs.size() && Overlap(runs[i].inst, runs[i + 1].inst, classes)) {
        return std::nullopt;
      }
    }
  }
  ClassRun found(std::move(runs), std::move(slots));
  if (wordStart && !found.BoundsByWords(wordEnd)) return std::nullopt;
  if (!wordStart) found.ChooseLead();
  found.ascii_ = std::ranges::all_of(found.runs_, &Run::asciiOnly);
  return found;
}

bool ClassRun::BoundsByWords(bool wordEnd) {
  // Every run needs a member, and the first one's (and with wordEnd the
  // last one's) are word characters: a match then begins where a word does
  // (no word character before it) and ends where one ends. A last run that
  // prefers fewer would stop inside its word.
  const auto within = [](const Run& run) {
    if (!run.asciiOnly()) return false;
    for (unsigned b = 0; b < RuneSelf; ++b) {
      if (run.bytes[b] == IsMember && !IsWordChar(static_cast<Rune>(b))) return false;
    }
    return true;
  };
  if (std::ranges::any_of(runs_, [](const Run& run) { return run.min == 0; })) return false;
  if (!within(runs_.front()) || (wordEnd && (!within(runs_.back()) || runs_.back().fewer))) {
    return false;
  }
  wordStart_ = true;
  wordEnd_ = wordEnd;
  startKernel_ = simd::RangesOf(AsciiMemberSet(runs_.front()));
  return true;
}

void ClassRun::ChooseLead() {
  // The ASCII members of each run, which are all of them in the runs up
  // to a lead.
  std::vector<ByteSet> members;
  for (const Run& run : runs_) members.push_back(AsciiMemberSet(run));
  if (runs_.size() < 2 || !runs_[0].asciiOnly()) return;
  const std::uint32_t firstShare = EstimatedShare(members[0]);
  std::uint32_t best = ~std::uint32_t{0};
  for (std::size_t k = 1; k < runs_.size() && runs_[k].asciiOnly(); ++k) {
    const std::uint32_t share = EstimatedShare(members[k]);
    if (share > LeadMostShare || LeadRarer * share > firstShare || share >= best) continue;
    // Its members as at most MaxVectorRanges ranges, for the block scan;
    // the runs before it share none of them.
    const simd::RangeKernel kernel = simd::RangesOf(members[k]);
    bool fits = kernel.count > 0;
    for (std::size_t i = 0; i < k && fits; ++i) {
      for (unsigned b = 0; b < RuneSelf && fits; ++b) {
        fits = !(Contains(members[k], b) && Contains(members[i], b));
      }
    }
    if (!fits) continue;
    lead_ = k;
    leadKernel_ = kernel;
    leadShare_ = share;
    best = share;
  }
}

namespace {

std::array<bool, RuneSelf> AsciiMembers(const Inst& reading) {
  std::array<bool, RuneSelf> members{};
  for (Rune r = 0; r < RuneSelf; ++r) members[static_cast<std::size_t>(r)] = Accepts(reading, r);
  return members;
}

// Whether the instruction accepts ASCII characters only: one character, or
// ranges that end below 128. (A single rune that folds may have members
// beyond, such as the Kelvin sign of k.)
bool AcceptsAsciiOnly(const Inst& reading) {
  if (reading.op == InstOp::Rune1) return reading.runes[0] < RuneSelf;
  return reading.op == InstOp::Rune && reading.runes.size() > 1 &&
         reading.runes.back() < RuneSelf;
}

}  // namespace

ClassRun::Run::Run(const Inst& reading) : inst(reading), block(AsciiMembers(reading)) {
  // Every byte from 0x80 up begins a character beyond ASCII, or is one the
  // decoder reads as U+FFFD, or lies inside one; ASCII bytes always stand
  // for themselves. So where no member lies beyond ASCII, such a byte is
  // passed over as a non-member, with no decoding.
  const ByteKind beyond = AcceptsAsciiOnly(inst) ? NotMember : Decode;
  for (std::size_t b = 0; b < bytes.size(); ++b) {
    bytes[b] = b >= RuneSelf                         ? beyond
               : Accepts(inst, static_cast<Rune>(b)) ? IsMember
                                                     : NotMember;
  }
  // Ranges as (lo, hi) pairs; folding applies only to a single rune. Ranges
  // of ASCII only need no table beyond the first.
  if (inst.op == InstOp::Rune && inst.runes.size() != 1 && inst.runes.back() >= RuneSelf) {
    plane.assign(PlaneRunes / 64, 0);
    for (std::size_t i = 0; i + 1 < inst.runes.size(); i += 2) {
      const Rune hi = std::min<Rune>(inst.runes[i + 1], PlaneRunes - 1);
      for (Rune r = inst.runes[i]; r <= hi; ++r) {
        plane[static_cast<std::size_t>(r) / 64] |= std::uint64_t{1} << (r % 64);
      }
    }
  }
}

bool ClassRun::Run::Contains(Rune r) const {
  if (r >= 0 && r < PlaneRunes && !plane.empty()) {
    return (plane[static_cast<std::size_t>(r) / 64] >> (r % 64) & 1) != 0;
  }
  return Accepts(inst, r);
}

bool ClassRun::Run::MemberAt(const unsigned char* data, int size, int p, int& width) const {
  const unsigned char b = data[p];
  if (b < RuneSelf) {
    width = 1;
    return bytes[b] == IsMember;
  }
  // Valid sequences of two and three bytes are decoded here; anything else
  // (four bytes, or not valid UTF-8) as every executor decodes it.
  if (b >= 0xC2 && b <= 0xDF && p + 1 < size && (data[p + 1] & 0xC0) == 0x80) {
    width = 2;
    return Contains((b & 0x1F) << 6 | (data[p + 1] & 0x3F));
  }
  if (b >= 0xE0 && b <= 0xEF && p + 2 < size) {
    const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
    const unsigned char hi = b == 0xED ? 0x9F : 0xBF;  // not a surrogate
    if (data[p + 1] >= lo && data[p + 1] <= hi && (data[p + 2] & 0xC0) == 0x80) {
      width = 3;
      return Contains((b & 0x0F) << 12 | (data[p + 1] & 0x3F) << 6 | (data[p + 2] & 0x3F));
    }
  }
  const utf8::Decoded d =
      utf8::DecodeRune(data, static_cast<std::size_t>(size), static_cast<std::size_t>(p));
  width = d.width;
  return Contains(d.rune);
}

namespace {

// Whether the character at p, whose first byte is not ASCII, is a member of
// run: valid sequences of two and three bytes from the plane's bits when
// the run has them (a two-byte sequence's lead byte picks the word, its
// second byte the bit), anything else by the run's own rule.
template <class Run>
[[gnu::always_inline]] inline bool LongMember(const Run& run, const unsigned char* data, int size,
                                              int p, int& width) {
  const unsigned char b = data[p];
  if (!run.plane.empty()) {
    const std::uint64_t* bits = run.plane.data();
    if (b >= 0xC2 && b <= 0xDF && p + 1 < size && (data[p + 1] & 0xC0) == 0x80) {
      width = 2;
      return (bits[b & 0x1F] >> (data[p + 1] & 0x3F) & 1) != 0;
    }
    if (b >= 0xE0 && b <= 0xEF && p + 2 < size && (data[p + 1] & 0xC0) == 0x80 &&
        (data[p + 2] & 0xC0) == 0x80) {
      // Valid unless overlong (below U+0800) or a surrogate.
      const unsigned r = (b & 0x0Fu) << 12 | (data[p + 1] & 0x3Fu) << 6 | (data[p + 2] & 0x3Fu);
      if (r >= 0x800 && (r & 0xF800) != 0xD800) {
        width = 3;
        return (bits[r >> 6] >> (r & 63) & 1) != 0;
      }
    }
  }
  return run.MemberAt(data, size, p, width);
}

// MemberAt with its common cases in line: ASCII from the table, the rest
// as LongMember reads it.
template <class Run>
[[gnu::always_inline]] inline bool Member(const Run& run, const unsigned char* data, int size,
                                          int p, int& width) {
  const unsigned char b = data[p];
  if (b < RuneSelf) {
    width = 1;
    return run.bytes[b] == ClassRun::IsMember;
  }
  return LongMember(run, data, size, p, width);
}

// The sizeof(Word) bytes from `at` as one number, the first byte lowest;
// the caller has made sure that they all lie in the text.
template <class Word>
[[gnu::always_inline]] inline Word LoadLittle(const unsigned char* at) {
  Word w;
  std::memcpy(&w, at, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = std::byteswap(w);
  return w;
}

// Moves q over members of run that are valid sequences of `width` bytes
// (two or three), one after another, while count stays below limit; stops
// at anything else, which is left to LongMember. In a word of one script
// every character has the length of the first: each is then checked and
// decoded from one load, with no test of which length it has.
template <class Run>
[[gnu::always_inline]] inline void SameWidthMembers(const Run& run, const unsigned char* data,
                                                    int size, int& q, int& count, int limit,
                                                    int width) {
  if (run.plane.empty()) return;
  const std::uint64_t* bits = run.plane.data();
  if (width == 2) {
    while (count < limit && size - q >= 2) {
      const auto w = LoadLittle<std::uint16_t>(data + q);
      // 110xxxxx 10xxxxxx, and not the overlong leads C0 and C1.
      if ((w & 0xC0E0u) != 0x80C0u || (w & 0x1Eu) == 0) return;
      if ((bits[w & 0x1Fu] >> (w >> 8 & 0x3Fu) & 1) == 0) return;
      q += 2;
      ++count;
    }
  } else if (width == 3) {
    while (count < limit && size - q >= 4) {
      const auto w = LoadLittle<std::uint32_t>(data + q);
      // 1110xxxx 10xxxxxx 10xxxxxx, neither overlong nor a surrogate.
      if ((w & 0xC0C0F0u) != 0x8080E0u) return;
      const unsigned r = (w & 0x0Fu) << 12 | (w >> 2 & 0xFC0u) | (w >> 16 & 0x3Fu);
      if (r < 0x800u || (r & 0xF800u) == 0xD800u) return;
      if ((bits[r >> 6] >> (r & 63) & 1) == 0) return;
      q += 3;
      ++count;
    }
  }
}

// After a member of `width` bytes beyond ASCII, moves q over the members
// that follow it up to an ASCII byte (a Cyrillic or Chinese word): first
// those as long as the first one, then any. True when the run may go on
// there, false when it ended (a non-member, the text's end, the limit).
template <class Run>
[[gnu::always_inline]] inline bool MoreBeyondAscii(const Run& run, const unsigned char* data,
                                                   int size, int& q, int& count, int limit,
                                                   int width) {
  SameWidthMembers(run, data, size, q, count, limit, width);
  for (;;) {
    if (count >= limit || q >= size) return false;
    if (data[q] < RuneSelf) return true;
    if (!LongMember(run, data, size, q, width)) return false;
    q += width;
    ++count;
  }
}

// Moves q over at most `limit` members of run; returns how many. Through
// ASCII text the run goes sixteen bytes at a time; after a longer sequence,
// one character at a time, until an ASCII member comes again. With Ascii,
// for a run with no member beyond ASCII, such a sequence is not decoded:
// it ends the run.
template <bool Ascii = false, class Run>
[[gnu::always_inline]] inline int Extend(const Run& run, const unsigned char* data, int size,
                                         int& q, int limit, int known = 0) {
  int count = 0;
  int width = 0;
  bool blocks = false;
  if (known > 0 && limit > 0) {
    // The caller has read the first member, of `known` bytes beyond ASCII.
    q += known;
    count = 1;
    if (!MoreBeyondAscii(run, data, size, q, count, limit, known)) return count;
  } else {
    // A run that is empty from the start (the gap a middle class must
    // fill) is told by one look-up, before any block test.
    if (q < size && run.bytes[data[q]] == ClassRun::NotMember) return 0;
    blocks = run.block.usable() && q < size && data[q] < RuneSelf;
  }
  for (;;) {
    if (blocks) {
      while (size - q >= AsciiBlock::Width && limit - count >= AsciiBlock::Width) {
        const int n = run.block.leading(data + q);
        q += n;
        count += n;
        if (n < AsciiBlock::Width) break;
      }
    }
    if (count >= limit || q >= size) break;
    const std::uint8_t kind = run.bytes[data[q]];
    if (kind == ClassRun::IsMember) {
      ++q;
      ++count;
      blocks = run.block.usable() && size - q >= AsciiBlock::Width &&
               limit - count >= AsciiBlock::Width;
      if (!blocks) {
        // No block to test (too few bytes left, as in the run of
        // `[A-Za-z]{8,13}`, or too many ranges): ASCII members one by one.
        while (count < limit && q < size && run.bytes[data[q]] == ClassRun::IsMember) {
          ++q;
          ++count;
        }
      }
      continue;
    }
    if (Ascii || kind == ClassRun::NotMember || !LongMember(run, data, size, q, width)) break;
    q += width;
    ++count;
    if (!MoreBeyondAscii(run, data, size, q, count, limit, width)) return count;
    blocks = false;
  }
  return count;
}

// Extend for a run that is often one ASCII character long, as the space
// between two words or a full stop: such a run is told by two look-ups,
// before any block test.
template <bool Ascii = false, class Run>
[[gnu::always_inline]] inline int ExtendShort(const Run& run, const unsigned char* data, int size,
                                              int& q, int limit) {
  if (q + 1 < size && limit >= 1 && run.bytes[data[q]] == ClassRun::IsMember &&
      run.bytes[data[q + 1]] == ClassRun::NotMember) {
    ++q;
    return 1;
  }
  return Extend<Ascii>(run, data, size, q, limit);
}

// Moves p to the next member of run, or to the end, reading the bytes
// before `stop` at most; returns whether it found one. A stretch of two
// non-members or more through ASCII text (or, for a run with no member
// beyond ASCII, through any text) is passed sixteen bytes at a time, up to
// an ASCII member or, when the run may have such members, a longer
// sequence; a single one, such as the space between two words, byte by
// byte.
template <class Run>
[[gnu::always_inline]] inline bool SkipOthers(const Run& run, const unsigned char* data,
                                              int size, int& p, int stop) {
  const bool blocks = run.block.usable();
  const bool beyond = run.bytes[RuneSelf] == ClassRun::Decode;
  int width = 0;
  while (p < stop) {
    const unsigned char b = data[p];
    if (b >= RuneSelf && beyond) {
      if (LongMember(run, data, size, p, width)) return true;
      p += width;
      continue;
    }
    if (run.bytes[b] == ClassRun::IsMember) return true;
    ++p;
    if (blocks && p < stop && size - p >= AsciiBlock::Width &&
        run.bytes[data[p]] == ClassRun::NotMember) {
      p += run.block.before(data + p, beyond);
    }
  }
  return false;
}

// Whether a run that began no match at p, from a search begun at pos, makes
// the search give way: after a few dozen such runs, when they outnumber the
// matches twice over and come more often than one in 16 bytes. A failed run
// and the block scan to the next start cost about what the DFA takes for a
// dozen bytes, so runs that fail farther apart (capitals in prose, for
// `[A-Z]{2,}` or `[A-Z][a-z]{5,}`) are still read faster than by the DFA.
bool GiveWay(ClassRun::Tally& tally, int pos, int p) {
  ++tally.failed;
  if (tally.failed < 32 || tally.failed <= 2 * tally.found ||
      16 * tally.failed <= tally.scanned + (p - pos)) {
    return false;
  }
  tally.gaveWay = true;
  return true;
}

// GiveWay for a search whose tries read forwards from each place a match
// may begin: it gives way too once the readings that began no match have
// read LeadVainPerByte bytes per byte searched and LeadVainAllowance more,
// so that it stays linear whatever the runs after the first may hold.
bool GiveWayOrReadInVain(ClassRun::Tally& tally, int pos, int p, std::int64_t readInVain) {
  if (!GiveWay(tally, pos, p) && readInVain <= LeadVainPerByte * (p - pos) + LeadVainAllowance) {
    return false;
  }
  tally.gaveWay = true;
  return true;
}

}  // namespace

int ClassRun::LastLimit(bool longest, bool anyEnd) const {
  const Run& last = runs_.back();
  return anyEnd || (last.fewer && !longest) ? last.min : last.most();
}

ClassRun::Outcome ClassRun::Search(std::string_view text, int pos, bool longest, Tally& tally,
                                   int& start, int& end, const Prefilter* skip, bool anyEnd,
                                   std::span<int> caps) const {
  if (wordStart_) {
    const Outcome outcome =
        SearchByWords(text, pos, longest, tally, start, end, skip, anyEnd, caps);
    Count(tally, outcome, static_cast<int>(text.size()), pos, start, end);
    return outcome;
  }
  if (caps.size() > 2) return SearchWithGroups(text, pos, longest, tally, start, end, skip, caps);
  const int lastLimit = LastLimit(longest, anyEnd);
  const Outcome outcome =
      SearchRuns<false>(text, pos, lastLimit, tally, start, end, skip, nullptr);
  Count(tally, outcome, static_cast<int>(text.size()), pos, start, end);
  return outcome;
}

std::size_t ClassRun::SearchAhead(std::string_view text, int pos, bool longest, Tally& tally,
                                  const Prefilter* skip, std::span<MatchBounds> out,
                                  bool& exhausted) const {
  const int lastLimit = LastLimit(longest, false);
  const int size = static_cast<int>(text.size());
  exhausted = false;
  std::size_t found = 0;
  int start = 0;
  int end = 0;
  // The loop is written once for each kind of search, chosen once, so that
  // a single run's, the most common and the one with the shortest matches,
  // is read in line with it.
  const auto each = [&](auto search) {
    for (; found < out.size(); pos = end) {
      const Outcome outcome = search(pos);
      Count(tally, outcome, size, pos, start, end);
      if (outcome == Outcome::NoMatch) {
        exhausted = true;
        return;
      }
      if (outcome == Outcome::GaveWay || end == start) return;
      out[found++] = {start, end};
    }
  };
  if (wordStart_) {
    each([&](int from) {
      return SearchByWords(text, from, longest, tally, start, end, skip, false, {});
    });
  } else if (runs_.size() == 1) {
    // Read in line: a call per match, with its frame and its arguments
    // read back from the closure, cost as much as a short match's reading.
    each([&] [[gnu::always_inline]] (int from) {
      return SearchOne(text, from, lastLimit, tally, start, end, skip);
    });
  } else if (lead_ > 0) {
    each([&](int from) {
      return SearchFromLead<false>(text, from, lastLimit, tally, start, end, nullptr);
    });
  } else if (ascii_) {
    each([&](int from) {
      return SearchSequence<false, true>(text, from, lastLimit, tally, start, end, skip, nullptr);
    });
  } else {
    each([&](int from) {
      return SearchSequence<false, false>(text, from, lastLimit, tally, start, end, skip, nullptr);
    });
  }
  return found;
}

template <bool Keep>
ClassRun::Outcome ClassRun::SearchRuns(std::string_view text, int pos, int lastLimit,
                                       Tally& tally, int& start, int& end, const Prefilter* skip,
                                       int* places) const {
  if (runs_.size() == 1) return SearchOne(text, pos, lastLimit, tally, start, end, skip);
  if (lead_ > 0) return SearchFromLead<Keep>(text, pos, lastLimit, tally, start, end, places);
  return ascii_ ? SearchSequence<Keep, true>(text, pos, lastLimit, tally, start, end, skip, places)
                : SearchSequence<Keep, false>(text, pos, lastLimit, tally, start, end, skip, places);
}

ClassRun::Outcome ClassRun::SearchWithGroups(std::string_view text, int pos, bool longest,
                                             Tally& tally, int& start, int& end,
                                             const Prefilter* skip, std::span<int> caps) const {
  const int lastLimit = LastLimit(longest, false);
  // A sequence notes where its runs begin as it reads them, so that its
  // groups need no second reading; one of more runs than fit on the stack
  // has them read again.
  std::array<int, 16> places;  // written before it is read
  const bool keep = runs_.size() > 1 && runs_.size() < places.size();
  const Outcome outcome =
      keep ? SearchRuns<true>(text, pos, lastLimit, tally, start, end, skip, places.data())
           : SearchRuns<false>(text, pos, lastLimit, tally, start, end, skip, nullptr);
  if (outcome == Outcome::Match) {
    if (keep) {
      WriteGroups(std::span<const int>(places).first(runs_.size() + 1), caps);
    } else {
      Groups(text, start, end, caps);
    }
  }
  Count(tally, outcome, static_cast<int>(text.size()), pos, start, end);
  return outcome;
}

void ClassRun::Count(Tally& tally, Outcome outcome, int size, int pos, int start, int end) {
  if (outcome == Outcome::Match) ++tally.found;
  const int stop = outcome == Outcome::NoMatch ? size
                   : outcome == Outcome::Match ? end
                                               : start;
  tally.scanned += stop - pos;
}

[[gnu::always_inline]] inline int ClassRun::NextStart(std::string_view text, int& p,
                                                      const Prefilter* skip) const {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const int size = static_cast<int>(text.size());
  const Run& first = runs_.front();
  if (p < size) {
    const std::uint8_t kind = first.bytes[data[p]];
    if (kind == IsMember) return 0;
    if (kind == NotMember && p + 1 < size) {
      const std::uint8_t next = first.bytes[data[p + 1]];
      int width = 0;
      if (next == IsMember || (next == Decode && LongMember(first, data, size, p + 1, width))) {
        ++p;
        return width;
      }
    }
  }
  FarStart(text, p, skip);
  return 0;
}

void ClassRun::FarStart(std::string_view text, int& p, const Prefilter* skip) const {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const int size = static_cast<int>(text.size());
  if (skip == nullptr) {
    SkipOthers(runs_.front(), data, size, p, size);
    return;
  }
  // Where members lie close together (words and the spaces between them),
  // the next one is found sooner by looking at the next few characters than
  // by a call to the prefilter's vector scan; unless the scan looks for
  // more than the first character (`and (\w+)`), whose nearby members
  // mostly begin no match.
  if (!skip->SeesBeyondFirstByte() &&
      SkipOthers(runs_.front(), data, size, p, size - p > NearbyBytes ? p + NearbyBytes : size)) {
    return;
  }
  int width = 0;
  // No match begins before the place the prefilter gives; one that begins
  // there begins with a member.
  while (p < size) {
    const std::size_t q = skip->Next(text, static_cast<std::size_t>(p));
    if (q >= text.size()) {
      p = size;
      return;
    }
    p = static_cast<int>(q);
    if (Member(runs_.front(), data, size, p, width)) return;
    p += width;
  }
}

// The first position from p at which `run.min` members follow one another
// (the leftmost start of a match of a run that needs them all), or size.
// Each window of 64 bytes tells the starts whose members all lie in it; the
// next window begins where such a start could no longer be told.
int ClassRun::LongRunStart(const Run& run, const unsigned char* data, int size, int p) {
  const int need = run.min;
  // Where runs of a few members are the rule (`\w{3,}` over prose, a word
  // after each space), one begins at p or at the next byte: a few look-ups
  // tell it before any window is read. Runs of more members are rarer
  // (most words are shorter than `[a-z]{5,}` needs), and the look-ups would
  // only delay the window.
  for (int q = p; need <= 3 && q < p + 2 && q + need <= size; ++q) {
    int count = 0;
    while (count < need && run.bytes[data[q + count]] == IsMember) ++count;
    if (count == need) return q;
    if (count > 0) break;
  }
  const int step = 64 - (need - 1);
  while (size - p >= 64) {
    const std::uint64_t members = run.block.members64(data + p);
    std::uint64_t starts = members;
    for (int k = 1; k < need; ++k) starts &= members >> k;
    starts &= (std::uint64_t{1} << step) - 1;
    if (starts != 0) return p + std::countr_zero(starts);
    p += step;
  }
  for (int count = 0, q = p; q < size; ++q) {
    count = run.bytes[data[q]] == IsMember ? count + 1 : 0;
    if (count == need) return q - need + 1;
  }
  return size;
}

[[gnu::always_inline]] inline ClassRun::Outcome ClassRun::SearchOne(std::string_view text, int pos,
                                                                    int limit, Tally& tally,
                                                                    int& start, int& end,
                                                                    const Prefilter* skip) const {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const int size = static_cast<int>(text.size());
  const Run& run = runs_.front();
  int p = pos;
  if (run.longRuns) {
    // Its first members begin the leftmost match, as long as it may be.
    p = LongRunStart(run, data, size, p);
    if (p >= size) return Outcome::NoMatch;
    int q = p;
    Extend(run, data, size, q, limit);
    start = p;
    end = q;
    return Outcome::Match;
  }
  // A match needs a member, unless it may be empty; going to the next one
  // first spares reading an empty run at every place between matches.
  // The member there, when NextStart decoded it, is not read again.
  int known = 0;
  if (run.min > 0) {
    known = NextStart(text, p, skip);
    if (p >= size) return Outcome::NoMatch;
  }
  for (;;) {
    int q = p;
    if (Extend(run, data, size, q, limit, known) >= run.min) {
      start = p;
      end = q;
      return Outcome::Match;
    }
    // Shorter than a match: no match begins inside it either, since every
    // later start has a shorter run. Go on at the next member after it.
    p = q;
    known = NextStart(text, p, skip);
    if (p >= size) return Outcome::NoMatch;
    if (GiveWay(tally, pos, p)) {
      start = p;
      return Outcome::GaveWay;
    }
  }
}

template <bool Keep, bool Ascii>
[[gnu::always_inline]] inline ClassRun::Outcome ClassRun::SearchSequence(
    std::string_view text, int pos, int lastLimit, Tally& tally, int& start, int& end,
    const Prefilter* skip, int* places) const {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const int size = static_cast<int>(text.size());
  const Run& first = runs_.front();
  const Run& last = runs_.back();
  for (int p = pos;;) {
    NextStart(text, p, skip);
    if (p >= size) return Outcome::NoMatch;
    // The run of the first class from p, which no match begins before; a
    // match can begin only in it.
    const int runStart = p;
    const int length = ExtendShort<Ascii>(first, data, size, p, INT_MAX);
    // The runs of the classes after it: each whole within its bounds, but
    // the last, which takes what the repetition prefers.
    int q = p;
    bool fits = true;
    for (std::size_t i = 1; fits && i + 1 < runs_.size(); ++i) {
      if constexpr (Keep) places[i] = q;
      // A run is read up to its most only: a longer one leaves a member of
      // its class where the next run, which shares none, must begin. This
      // spares the block tests on runs of one or two characters (the space
      // in `of \w+`).
      fits = ExtendShort<Ascii>(runs_[i], data, size, q, runs_[i].most()) >= runs_[i].min;
    }
    if constexpr (Keep) places[runs_.size() - 1] = q;
    fits = fits && Extend<Ascii>(last, data, size, q, lastLimit) >= last.min;
    // The leftmost start in the first run that leaves it within its bounds.
    const int most = first.max < 0 ? length : std::min(length, first.max);
    if (fits && most >= first.min) {
      int s = runStart;
      if constexpr (Ascii) {
        s += length - most;
      } else {
        for (int n = length - most; n > 0; --n) s += StepWidth(text, static_cast<std::size_t>(s));
      }
      start = s;
      end = q;
      if constexpr (Keep) {
        places[0] = start;
        places[runs_.size()] = end;
      }
      return Outcome::Match;
    }
    if (GiveWay(tally, pos, p)) {
      start = p;
      return Outcome::GaveWay;
    }
  }
}

int ClassRun::NextLeadMember(const unsigned char* data, int size, int at) const {
  return NextMember(runs_[lead_], leadKernel_, data, size, at);
}

int ClassRun::NextMember(const Run& lead, const simd::RangeKernel& kernel,
                         const unsigned char* data, int size, int at) {
  // The next sixteen bytes in line, where a short search (a match test
  // over a line) finds its member without the call to the block scan.
  if (lead.block.usable() && size - at >= AsciiBlock::Width) {
    const int n = lead.block.before(data + at, false);
    if (n < AsciiBlock::Width) return at + n;
    at += AsciiBlock::Width;
  }
  auto from = static_cast<std::size_t>(at);
  if (kernel.count == 0) {
    // Too many ranges for the block scan: byte by byte.
  } else if (const std::optional<std::size_t> found =
                 simd::FindInRanges(kernel, data, static_cast<std::size_t>(size), from)) {
    return static_cast<int>(*found);
  }
  int p = static_cast<int>(from);
  while (p < size && lead.bytes[data[p]] != IsMember) ++p;
  return p;
}

template <bool Keep>
[[gnu::always_inline]] inline ClassRun::Outcome ClassRun::SearchFromLead(std::string_view text,
                                                                         int pos, int lastLimit,
                                                                         Tally& tally, int& start,
                                                                         int& end,
                                                                         int* places) const {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const int size = static_cast<int>(text.size());
  const std::size_t last = runs_.size() - 1;
  // The bytes the forward readings from members that began no match have
  // read (see GiveWayOrReadInVain).
  std::int64_t readInVain = 0;
  // Each run before the lead needs a character.
  for (int at = pos + static_cast<int>(lead_); at < size;) {
    const int c = NextLeadMember(data, size, at);
    if (c >= size) break;
    at = c + 1;
    // Backwards from c: the runs between the first and the lead whole and
    // within their bounds (a longer one would leave a member of its class
    // where the lead must begin); the first from as far back as it may
    // reach. ASCII characters only, one byte each.
    int q = c;
    bool fits = true;
    for (std::size_t i = lead_; fits && i-- > 0;) {
      const Run& run = runs_[i];
      const int reach = i == 0 ? run.most() : (run.max < 0 ? INT_MAX : run.max + 1);
      int n = 0;
      while (n < reach && q - n > pos && run.bytes[data[q - n - 1]] == IsMember) ++n;
      fits = n >= run.min && n <= run.most();
      q -= n;
      if constexpr (Keep) places[i] = q;
    }
    // Forwards from c, the lead and the runs after it, as SearchSequence
    // reads them.
    int e = c;
    for (std::size_t i = lead_; fits && i < last; ++i) {
      if constexpr (Keep) places[i] = e;
      fits = ExtendShort(runs_[i], data, size, e, runs_[i].most()) >= runs_[i].min;
    }
    if constexpr (Keep) {
      if (fits) places[last] = e;
    }
    fits = fits && Extend(runs_[last], data, size, e, lastLimit) >= runs_[last].min;
    if (fits) {
      start = q;
      end = e;
      if constexpr (Keep) places[runs_.size()] = end;
      return Outcome::Match;
    }
    // No match begins at or before c: one from a later member begins after
    // c, which its runs before the lead cannot hold.
    readInVain += e - c;
    if (GiveWayOrReadInVain(tally, pos, at, readInVain)) {
      start = at;
      return Outcome::GaveWay;
    }
  }
  return Outcome::NoMatch;
}

bool ClassRun::MatchAt(std::string_view text, int start, bool longest, bool anyEnd, int& end,
                       std::span<int> caps) const {
  // A try at a place where no word begins (SearchByWords tries none).
  if (wordStart_ && start > 0 && WordBytes[static_cast<unsigned char>(text[start - 1])]) {
    return false;
  }
  int reach = start;
  if (!ReadAt(text, start, longest, anyEnd, reach, caps)) return false;
  end = reach;
  return true;
}

// Kept out of line: read into Search, it would make every other search pay
// for its registers.
[[gnu::noinline]] ClassRun::Outcome ClassRun::SearchByWords(std::string_view text, int pos,
                                                            bool longest, Tally& tally, int& start,
                                                            int& end, const Prefilter* skip,
                                                            bool anyEnd,
                                                            std::span<int> caps) const {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const int size = static_cast<int>(text.size());
  // The bytes the readings that began no match have read (see
  // GiveWayOrReadInVain).
  std::int64_t readInVain = 0;
  for (int p = pos; p < size;) {
    // The next member of the first class, from the prefilter when there is
    // one (the `t` of `\bthe\b`), else from the class's own scan.
    int w = 0;
    if (skip != nullptr) {
      const std::size_t q = skip->Next(text, static_cast<std::size_t>(p));
      if (q >= text.size()) break;
      w = static_cast<int>(q);
      if (runs_.front().bytes[data[w]] != IsMember) {
        p = w + 1;
        continue;
      }
    } else {
      w = NextMember(runs_.front(), startKernel_, data, size, p);
      if (w >= size) break;
    }
    // A match begins where a word does; when none begins here, the next
    // one that may begins after this word.
    int reach = w;
    const bool begins = w == 0 || !WordBytes[data[w - 1]];
    if (begins && ReadAt(text, w, longest, anyEnd, reach, caps)) {
      start = w;
      end = reach;
      return Outcome::Match;
    }
    readInVain += reach - w;
    p = w + 1;
    while (p < size && WordBytes[data[p]]) ++p;
    if (!begins) continue;
    if (GiveWayOrReadInVain(tally, pos, p, readInVain)) {
      start = p;
      return Outcome::GaveWay;
    }
  }
  return Outcome::NoMatch;
}

bool ClassRun::ReadAt(std::string_view text, int start, bool longest, bool anyEnd, int& reach,
                      std::span<int> caps) const {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const int size = static_cast<int>(text.size());
  // The places between runs, one more than there are runs, kept on the
  // stack for the groups; a pattern of more runs than it holds has its
  // groups read again by Groups.
  std::array<int, 16> places;  // written before it is read
  const std::size_t last = runs_.size() - 1;
  const bool keep = caps.size() > 2 && runs_.size() < places.size();
  // Every run but the last is whole: it takes its members up to its most,
  // and the next run, which shares none of them, begins where it stops. A
  // run that stops at its most before a member of its own class leaves the
  // next one nothing to begin with.
  int& q = reach;
  q = start;
  for (std::size_t i = 0; i < last; ++i) {
    if (keep) places[i] = q;
    if (ExtendShort(runs_[i], data, size, q, runs_[i].most()) < runs_[i].min) return false;
  }
  if (keep) places[last] = q;
  // A match that must end where a word does takes its last run whole: a
  // shorter one ends before a member, a word character.
  if (Extend(runs_[last], data, size, q, LastLimit(longest, anyEnd && !wordEnd_)) <
      runs_[last].min) {
    return false;
  }
  if (wordEnd_ && q < size && WordBytes[data[q]]) return false;
  const int end = q;
  if (keep) {
    places[last + 1] = end;
    WriteGroups(std::span<const int>(places).first(last + 2), caps);
  } else if (caps.size() > 2) {
    Groups(text, start, end, caps);
  }
  return true;
}

void ClassRun::Groups(std::string_view text, int start, int end, std::span<int> caps) const {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const int size = static_cast<int>(text.size());
  // The places between runs: every run but the last is whole (it ends
  // where the next class begins), so its end is found by reading it again
  // from where it began, up to its most.
  const std::size_t last = runs_.size();
  std::array<int, 16> few{};
  std::vector<int> many(last + 1 > few.size() ? last + 1 : 0);
  const std::span<int> places = many.empty() ? std::span<int>(few) : std::span<int>(many);
  places[0] = start;
  int q = start;
  for (std::size_t i = 0; i + 1 < last; ++i) {
    ExtendShort(runs_[i], data, size, q, runs_[i].most());
    places[i + 1] = q;
  }
  places[last] = end;
  WriteGroups(places.first(last + 1), caps);
}

void ClassRun::WriteGroups(std::span<const int> places, std::span<int> caps) const {
  const std::size_t slots = std::min(caps.size(), slots_.size());
  for (std::size_t k = 2; k < slots; ++k) {
    if (slots_[k] >= 0) caps[k] = places[static_cast<std::size_t>(slots_[k])];
  }
}

}  // namespace regexp::detail
