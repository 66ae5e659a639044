// The rune classes of a program (cut at the bounds of what its instructions
// accept) and the byte classes derived from them for reading UTF-8 text one
// byte at a time.
#include "Regexp/alphabet.h"

#include <algorithm>
#include <utility>

#include "Regexp/unicode/unicode.h"

namespace regexp::detail {
namespace {

// Bytes at which the kind of a byte changes for a UTF-8 reader: ASCII,
// continuation bytes split by the second-byte ranges that the leads E0, ED,
// F0 and F4 allow, and lead bytes split by what they promise.
constexpr unsigned char ValidationCuts[] = {0x80, 0x90, 0xA0, 0xC0, 0xC2, 0xE0, 0xE1,
                                            0xED, 0xEE, 0xF0, 0xF1, 0xF4, 0xF5};

unsigned char LeadByte(Rune r) {
  if (r < 0x800) return static_cast<unsigned char>(0xC0 | (r >> 6));
  if (r < 0x10000) return static_cast<unsigned char>(0xE0 | (r >> 12));
  return static_cast<unsigned char>(0xF0 | (r >> 18));
}

}  // namespace

RuneClasses::RuneClasses(const Prog& prog) {
  std::vector<Rune> cuts;
  const auto cut = [&cuts](Rune r) {
    if (r > 0 && r <= MaxRune) cuts.push_back(r);
  };
  const auto single = [&cut](Rune r) {
    cut(r);
    cut(r + 1);
  };
  bool conditions = false;
  for (const Inst& inst : prog.inst) {
    switch (inst.op) {
      case InstOp::Rune1:
        single(inst.runes[0]);
        break;
      case InstOp::Rune:
        if (inst.runes.size() == 1) {
          const Rune r0 = inst.runes[0];
          single(r0);
          if ((inst.arg & 1) != 0) {
            for (Rune r = unicode::SimpleFold(r0); r != r0; r = unicode::SimpleFold(r)) single(r);
          }
        } else {
          for (std::size_t i = 0; i + 1 < inst.runes.size(); i += 2) {
            cut(inst.runes[i]);
            cut(inst.runes[i + 1] + 1);
          }
        }
        break;
      case InstOp::RuneAnyNotNL:
        single('\n');
        break;
      case InstOp::EmptyWidth:
        conditions = true;
        break;
      default:
        break;
    }
  }
  if (conditions) {
    single('\n');
    single('_');
    for (const auto& [lo, hi] : {std::pair{'0', '9'}, std::pair{'A', 'Z'}, std::pair{'a', 'z'}}) {
      cut(lo);
      cut(hi + 1);
    }
  }
  std::ranges::sort(cuts);
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  starts_ = std::move(cuts);
  for (Rune b = 0; b < RuneSelf; ++b) ascii_[static_cast<std::size_t>(b)] = of(b);
  bytes_ = ByteClasses(*this);
}

std::uint32_t RuneClasses::of(Rune r) const {
  return static_cast<std::uint32_t>(std::ranges::upper_bound(starts_, r) - starts_.begin());
}

// A byte begins a new class where the one before it may behave differently.
// For a rune class that begins at rune b, the sequences on either side of b
// part at b's lead byte or at one of its 6-bit digits (whichever position a
// reader is at), so each of those and the value after it is cut. Cutting at
// every digit position of b, not only those its own encoding has, also covers
// the reverse reader, which groups the low digits of runes of any length.
ByteClasses::ByteClasses(const RuneClasses& runes) {
  std::array<bool, 257> cut{};
  for (int b = 1; b < 0x80; ++b) {
    cut[b] = runes.ascii(static_cast<unsigned char>(b)) !=
             runes.ascii(static_cast<unsigned char>(b - 1));
  }
  for (const unsigned char b : ValidationCuts) cut[b] = true;
  for (const Rune start : runes.starts()) {
    if (start >= RuneSelf) {
      const unsigned char lead = LeadByte(start);
      cut[lead] = true;
      cut[lead + 1] = true;
    }
    for (int shift = 0; shift <= 18; shift += 6) {
      const int digit = (start >> shift) & 0x3F;
      cut[0x80 + digit] = true;
      cut[0x80 + digit + 1] = true;
    }
  }
  std::uint32_t cls = 0;
  for (int b = 0; b < 256; ++b) {
    if (b > 0 && cut[b]) ++cls;
    if (b == 0 || cut[b]) first_[cls] = static_cast<unsigned char>(b);
    map_[b] = static_cast<std::uint8_t>(cls);
  }
  count_ = cls + 1;
}

}  // namespace regexp::detail
