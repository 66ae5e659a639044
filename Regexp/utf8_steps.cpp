// The byte-at-a-time UTF-8 readers of the DFA. They accept exactly the
// sequences the decoder accepts (shortest forms up to U+10FFFF, surrogates
// excluded); anything else is reported as malformed, and the DFA leaves such
// texts to its character-level reading.
#include "Regexp/utf8_steps.h"

#include <algorithm>
#include <cstring>

#include "Regexp/unicode/utf8_lead.h"

namespace regexp::detail {
namespace {

using utf8::ClassifyLead;
using utf8::IsContinuation;
using utf8::Lead;

Rune Payload(unsigned char lead, int length) {
  return lead & (0x7F >> length);
}

int RangeOf(unsigned char continuation) {
  return continuation < 0x90 ? 0 : continuation < 0xA0 ? 1 : 2;
}

constexpr unsigned char RangeLo[] = {0x80, 0x90, 0xA0};
constexpr unsigned char RangeHi[] = {0x8F, 0x9F, 0xBF};

constexpr Utf8Step Malformed{Utf8Step::Kind::Malformed, 0};

void Append(std::string& key, std::uint32_t v) {
  char bytes[4];
  std::memcpy(bytes, &v, 4);
  key.append(bytes, 4);
}

}  // namespace

Utf8Forward::Utf8Forward(const RuneClasses& classes) : classes_(&classes) {
  nodes_.push_back({0, 0, 0, 0});
}

// The node's key: its shape (remaining bytes, allowed range), the class of
// its first rune and every class start inside the block, by offset.
std::uint32_t Utf8Forward::intern(const Node& node) {
  const Rune size = Rune{1} << (6 * node.remaining);
  key_.clear();
  Append(key_, static_cast<std::uint32_t>(node.remaining) | node.lo << 8 | node.hi << 16);
  Append(key_, classes_->of(node.base));
  const std::vector<Rune>& starts = classes_->starts();
  for (auto it = std::ranges::upper_bound(starts, node.base);
       it != starts.end() && *it < node.base + size; ++it) {
    Append(key_, static_cast<std::uint32_t>(*it - node.base));
    Append(key_, classes_->of(*it));
  }
  const auto [it, inserted] = index_.emplace(key_, static_cast<std::uint32_t>(nodes_.size()));
  if (inserted) nodes_.push_back(node);
  return it->second;
}

Utf8Step Utf8Forward::step(std::uint32_t node, unsigned char b) {
  if (node == BetweenCharacters) {
    if (b < RuneSelf) return {Utf8Step::Kind::Rune, b};
    const Lead lead = ClassifyLead(b);
    if (lead.length == 0) return Malformed;
    const int remaining = lead.length - 1;
    const Rune base = Payload(b, lead.length) << (6 * remaining);
    return {Utf8Step::Kind::Node, intern({remaining, base, lead.second_lo, lead.second_hi})};
  }
  const Node at = nodes_[node];
  if (b < at.lo || b > at.hi) return Malformed;
  const int remaining = at.remaining - 1;
  const Rune base = at.base + ((b & 0x3F) << (6 * remaining));
  if (remaining == 0) return {Utf8Step::Kind::Rune, static_cast<std::uint32_t>(base)};
  return {Utf8Step::Kind::Node, intern({remaining, base, 0x80, 0xBF})};
}

Utf8Backward::Utf8Backward(const RuneClasses& classes) {
  nodes_.push_back({0, 0, 0});
  for (int count = 1; count <= 3; ++count) {
    const Rune mask = (Rune{1} << (6 * count)) - 1;
    std::vector<Rune>& cuts = cuts_[static_cast<std::size_t>(count)];
    for (const Rune start : classes.starts()) cuts.push_back(start & mask);
    std::ranges::sort(cuts);
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  }
}

// Runes that differ only in their low digits fall into the same class
// whenever no class start has low digits between theirs; the smallest such
// value stands for them all.
Rune Utf8Backward::reduce(int count, Rune low) const {
  const std::vector<Rune>& cuts = cuts_[static_cast<std::size_t>(count)];
  const auto it = std::ranges::upper_bound(cuts, low);
  return it == cuts.begin() ? 0 : *(it - 1);
}

std::uint32_t Utf8Backward::intern(const Node& node) {
  const std::uint64_t key = static_cast<std::uint64_t>(node.low) << 8 |
                            static_cast<std::uint64_t>(node.count) << 2 |
                            static_cast<std::uint64_t>(node.range);
  const auto [it, inserted] = index_.emplace(key, static_cast<std::uint32_t>(nodes_.size()));
  if (inserted) nodes_.push_back(node);
  return it->second;
}

Utf8Step Utf8Backward::step(std::uint32_t node, unsigned char b) {
  const Node at = nodes_[node];
  if (b < RuneSelf) {
    return at.count == 0 ? Utf8Step{Utf8Step::Kind::Rune, b} : Malformed;
  }
  if (IsContinuation(b)) {
    if (at.count == 3) return Malformed;
    const Rune low = at.low | (b & 0x3F) << (6 * at.count);
    return {Utf8Step::Kind::Node, intern({at.count + 1, reduce(at.count + 1, low), RangeOf(b)})};
  }
  const Lead lead = ClassifyLead(b);
  if (lead.length != at.count + 1 || at.count == 0) return Malformed;
  if (RangeLo[at.range] < lead.second_lo || RangeHi[at.range] > lead.second_hi) return Malformed;
  const Rune rune = Payload(b, lead.length) << (6 * at.count) | at.low;
  return {Utf8Step::Kind::Rune, static_cast<std::uint32_t>(rune)};
}

}  // namespace regexp::detail
