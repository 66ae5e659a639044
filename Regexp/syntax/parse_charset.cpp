// Character sets for the parser: sorting and merging ranges, negation, and
// closing a set under Unicode simple case folding.

#include <algorithm>

#include "Regexp/syntax/parse_internal.h"

namespace regexp::detail::parse {
namespace {

// Every rune that has another case form, ascending, with the smallest and
// largest member of its orbit, and two segment trees over those bounds. They
// find the runes of a range whose orbit reaches outside the range in
// logarithmic time per rune found, so closing \pL or a full range costs
// little however wide it is.
class FoldIndex {
 public:
  static const FoldIndex& Get() {
    static const FoldIndex index;
    return index;
  }

  // Calls found(r) for each folding rune r in [lo, hi] whose orbit has a
  // member outside [lo, hi].
  template <typename Found>
  void ForEachEscaping(Rune lo, Rune hi, Found found) const {
    const std::size_t first = std::lower_bound(runes_.begin(), runes_.end(), lo) - runes_.begin();
    const std::size_t last = std::upper_bound(runes_.begin(), runes_.end(), hi) - runes_.begin();
    if (first >= last) return;
    // Frames: tree node and the index span [begin, end) it covers.
    struct Frame {
      std::size_t node, begin, end;
    };
    std::vector<Frame> todo{{1, 0, leaves_}};
    while (!todo.empty()) {
      const Frame f = todo.back();
      todo.pop_back();
      if (f.end <= first || f.begin >= last) continue;
      if (treeMin_[f.node] >= lo && treeMax_[f.node] <= hi) continue;
      if (f.end - f.begin == 1) {
        found(runes_[f.begin]);
        continue;
      }
      const std::size_t mid = (f.begin + f.end) / 2;
      todo.push_back({2 * f.node + 1, mid, f.end});
      todo.push_back({2 * f.node, f.begin, mid});
    }
  }

 private:
  FoldIndex() {
    for (Rune r = unicode::MinFold(); r <= unicode::MaxFold(); ++r) {
      if (unicode::SimpleFold(r) != r) runes_.push_back(r);
    }
    leaves_ = 1;
    while (leaves_ < runes_.size()) leaves_ *= 2;
    // Padding leaves never count as escaping.
    treeMin_.assign(2 * leaves_, MaxRune + 1);
    treeMax_.assign(2 * leaves_, -1);
    for (std::size_t i = 0; i < runes_.size(); ++i) {
      Rune smallest = runes_[i];
      Rune largest = runes_[i];
      for (Rune other : FoldOrbit(runes_[i])) {
        smallest = std::min(smallest, other);
        largest = std::max(largest, other);
      }
      treeMin_[leaves_ + i] = smallest;
      treeMax_[leaves_ + i] = largest;
    }
    for (std::size_t node = leaves_ - 1; node >= 1; --node) {
      treeMin_[node] = std::min(treeMin_[2 * node], treeMin_[2 * node + 1]);
      treeMax_[node] = std::max(treeMax_[2 * node], treeMax_[2 * node + 1]);
    }
  }

  std::vector<Rune> runes_;
  std::size_t leaves_ = 1;
  std::vector<Rune> treeMin_;
  std::vector<Rune> treeMax_;
};

}  // namespace

void RuneSet::Normalize() {
  if (ranges_.empty()) return;
  std::sort(ranges_.begin(), ranges_.end(),
            [](const unicode::Range& a, const unicode::Range& b) { return a.lo < b.lo; });
  std::size_t out = 0;
  for (std::size_t i = 1; i < ranges_.size(); ++i) {
    unicode::Range& last = ranges_[out];
    // Adjacent ranges merge too, so that equal sets have equal pairs.
    if (ranges_[i].lo <= last.hi + 1) {
      last.hi = std::max(last.hi, ranges_[i].hi);
    } else {
      ranges_[++out] = ranges_[i];
    }
  }
  ranges_.resize(out + 1);
}

void RuneSet::FoldClose() {
  Normalize();
  const FoldIndex& index = FoldIndex::Get();
  const std::size_t original = ranges_.size();
  for (std::size_t i = 0; i < original; ++i) {
    const unicode::Range range = ranges_[i];
    index.ForEachEscaping(range.lo, range.hi, [&](Rune r) {
      for (Rune other : FoldOrbit(r)) Add(other, other);
    });
  }
  Normalize();
}

void RuneSet::Negate() {
  Normalize();
  std::vector<unicode::Range> complement;
  Rune next = 0;
  for (const unicode::Range& range : ranges_) {
    if (range.lo > next) complement.push_back({next, range.lo - 1});
    next = range.hi + 1;
  }
  if (next <= MaxRune) complement.push_back({next, MaxRune});
  ranges_ = std::move(complement);
}

std::vector<Rune> RuneSet::Pairs() const {
  std::vector<Rune> pairs;
  pairs.reserve(ranges_.size() * 2);
  for (const unicode::Range& range : ranges_) {
    pairs.push_back(range.lo);
    pairs.push_back(range.hi);
  }
  return pairs;
}

std::vector<Rune> FoldOrbit(Rune r) {
  std::vector<Rune> others;
  if (r < unicode::MinFold() || r > unicode::MaxFold()) return others;
  for (Rune next = unicode::SimpleFold(r); next != r; next = unicode::SimpleFold(next)) {
    others.push_back(next);
  }
  return others;
}

Rune CanonicalFold(Rune r) {
  // Called for every case-insensitive character, so it walks the orbit
  // in place instead of collecting it.
  if (r < unicode::MinFold() || r > unicode::MaxFold()) return r;
  Rune smallest = r;
  for (Rune next = unicode::SimpleFold(r); next != r; next = unicode::SimpleFold(next)) {
    smallest = std::min(smallest, next);
  }
  return smallest;
}

RuneSet NamedClass(RuneSet base, bool negated, bool foldCase) {
  // Folding before negating makes (?i)\W exclude k, K and the Kelvin sign
  // alike, instead of letting the sign's absence from \w leak back in.
  if (foldCase) {
    base.FoldClose();
  } else {
    base.Normalize();
  }
  if (negated) base.Negate();
  return base;
}

}  // namespace regexp::detail::parse
