// The class run: the shape of the pattern read off its simplified tree
// (where X{n,m} is written out as n copies of X and a chain of nested
// optional copies), its characters off the program, and the search as runs
// of those characters.
#include "Regexp/class_run.h"

#include <algorithm>

#include "Regexp/unicode/utf8.h"

namespace regexp::detail {
namespace {

constexpr Rune PlaneRunes = 0x10000;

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

bool PrefersFewer(const Node* n) { return (n->flags & NonGreedy) != 0; }

// How many characters the pattern reads: at least min, at most max (-1 for
// no bound), and whether it prefers fewer.
struct Counts {
  int min = 0;
  int max = 0;
  bool fewer = false;
};

// The number of optional copies in a chain X? or (X(X(X)?)?)? that agree
// on preferring fewer or more; 0 when the node is no such chain.
int OptionalCopies(const Node* n, bool fewer) {
  int copies = 0;
  for (;;) {
    if (n->op != Op::Quest || PrefersFewer(n) != fewer) return 0;
    const Node* sub = n->sub[0];
    ++copies;
    if (OneCharacter(sub)) return copies;
    if (sub->op != Op::Concat || sub->sub.size() != 2 || !OneCharacter(sub->sub[0])) return 0;
    n = sub->sub[1];
  }
}

std::optional<Counts> CountsOf(const Node* n) {
  if (OneCharacter(n)) return Counts{1, 1, false};
  switch (n->op) {
    case Op::Star:
    case Op::Plus:
      if (!OneCharacter(n->sub[0])) return std::nullopt;
      return Counts{n->op == Op::Plus ? 1 : 0, -1, PrefersFewer(n)};
    case Op::Quest: {
      const int copies = OptionalCopies(n, PrefersFewer(n));
      if (copies == 0) return std::nullopt;
      return Counts{0, copies, PrefersFewer(n)};
    }
    case Op::Concat: {
      // Copies of X, then at most one repetition of it.
      std::size_t i = 0;
      while (i < n->sub.size() && OneCharacter(n->sub[i])) ++i;
      const int copies = static_cast<int>(i);
      if (i == n->sub.size()) return Counts{copies, copies, false};
      if (i + 1 != n->sub.size()) return std::nullopt;
      const std::optional<Counts> rest = CountsOf(n->sub[i]);
      if (!rest || rest->min > 1 || (rest->min == 1 && rest->max == 1)) return std::nullopt;
      return Counts{copies + rest->min, rest->max < 0 ? -1 : copies + rest->max, rest->fewer};
    }
    default:
      return std::nullopt;
  }
}

// The program's one reading instruction, when every instruction that reads
// accepts the same characters and nothing else is tested or recorded.
const Inst* OnlyReading(const Prog& prog) {
  if (prog.numCap != 2) return nullptr;
  const Inst* reading = nullptr;
  for (const Inst& inst : prog.inst) {
    if (inst.op == InstOp::EmptyWidth || inst.op == InstOp::Capture) return nullptr;
    if (!Consumes(inst.op)) continue;
    if (reading == nullptr) {
      reading = &inst;
    } else if (inst.op != reading->op || inst.arg != reading->arg ||
               !std::ranges::equal(inst.runes, reading->runes)) {
      return nullptr;
    }
  }
  return reading;
}

}  // namespace

std::optional<ClassRun> ClassRun::Find(const Node* simplified, const Prog& prog) {
  if (simplified == nullptr) return std::nullopt;
  const std::optional<Counts> counts = CountsOf(simplified);
  if (!counts) return std::nullopt;
  const Inst* reading = OnlyReading(prog);
  if (reading == nullptr) return std::nullopt;
  return ClassRun(*reading, counts->min, counts->max, counts->fewer);
}

ClassRun::ClassRun(const Inst& inst, int min, int max, bool fewer)
    : inst_(inst), min_(min), max_(max), fewer_(fewer) {
  for (Rune r = 0; r < RuneSelf; ++r) ascii_[static_cast<std::size_t>(r)] = Accepts(inst_, r);
  if (inst_.op == InstOp::Rune && inst_.runes.size() != 1) {
    // Ranges as (lo, hi) pairs; folding applies only to a single rune.
    plane_.assign(PlaneRunes / 64, 0);
    for (std::size_t i = 0; i + 1 < inst_.runes.size(); i += 2) {
      const Rune hi = std::min<Rune>(inst_.runes[i + 1], PlaneRunes - 1);
      for (Rune r = inst_.runes[i]; r <= hi; ++r) {
        plane_[static_cast<std::size_t>(r) / 64] |= std::uint64_t{1} << (r % 64);
      }
    }
  }
}

bool ClassRun::Contains(Rune r) const {
  if (r >= 0 && r < PlaneRunes && !plane_.empty()) {
    return (plane_[static_cast<std::size_t>(r) / 64] >> (r % 64) & 1) != 0;
  }
  return Accepts(inst_, r);
}

bool ClassRun::MemberAt(const unsigned char* data, int size, int p, int& width) const {
  const unsigned char b = data[p];
  if (b < RuneSelf) {
    width = 1;
    return ascii_[b];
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
  const utf8::Decoded d = utf8::DecodeRune(data, static_cast<std::size_t>(size),
                                           static_cast<std::size_t>(p));
  width = d.width;
  return Contains(d.rune);
}

bool ClassRun::Search(std::string_view text, int pos, bool longest, int& start, int& end) const {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const int size = static_cast<int>(text.size());
  // A match takes as many characters as it can, up to max_; one that
  // prefers fewer takes min_, unless the mode wants the longest match.
  const int limit = fewer_ && !longest ? min_ : max_ < 0 ? size + 1 : max_;
  int width = 0;
  for (int p = pos;;) {
    // The run from p, up to the limit.
    int q = p;
    int count = 0;
    while (count < limit && q < size) {
      if (data[q] < RuneSelf) {
        if (!ascii_[data[q]]) break;
        ++q;
      } else {
        if (!MemberAt(data, size, q, width)) break;
        q += width;
      }
      ++count;
    }
    if (count >= min_) {
      start = p;
      end = q;
      return true;
    }
    // Shorter than a match: no match begins inside it either, since every
    // later start has a shorter run. Go on after it and the characters
    // outside the class that follow.
    p = q;
    while (p < size) {
      if (data[p] < RuneSelf) {
        if (ascii_[data[p]]) break;
        ++p;
      } else {
        if (MemberAt(data, size, p, width)) break;
        p += width;
      }
    }
    if (p >= size) return false;
  }
}

}  // namespace regexp::detail
