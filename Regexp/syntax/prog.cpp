// The instruction program's own operations: the character-matching rule of
// Rune instructions, the start condition and literal prefix that let the
// machine skip work, and the one-line-per-instruction dump.
#include "Regexp/syntax/prog.h"

#include <charconv>
#include <cstddef>
#include <span>
#include <string>

#include "Regexp/unicode/unicode.h"

namespace regexp::detail {
namespace {

// Bit 1 of a Rune instruction's arg: the single rune stands for its whole
// case-folding orbit.
constexpr std::uint32_t FoldArg = 1;

// How many leading pairs are scanned in order before falling back to a
// halving search; short lists (the common case) never pay for the search.
constexpr std::size_t LinearPairs = 5;

bool MatchFolded(Rune r0, Rune c) {
  for (Rune r = unicode::SimpleFold(r0); r != r0; r = unicode::SimpleFold(r)) {
    if (r == c) return true;
  }
  return false;
}

bool MatchRanges(std::span<const Rune> runes, Rune c) {
  const std::size_t pairs = runes.size() / 2;
  for (std::size_t j = 0; j < pairs && j < LinearPairs; ++j) {
    if (c < runes[2 * j]) return false;
    if (c <= runes[2 * j + 1]) return true;
  }
  std::size_t lo = 0;
  std::size_t hi = pairs;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (c < runes[2 * mid]) {
      hi = mid;
    } else if (c > runes[2 * mid + 1]) {
      lo = mid + 1;
    } else {
      return true;
    }
  }
  return false;
}

// Index of the first instruction from pc on that is neither Nop nor Capture.
// The walk is bounded by the program size, so a malformed cycle cannot hang.
std::uint32_t SkipNopAndCapture(const Prog& prog, std::uint32_t pc) {
  for (std::size_t steps = 0; steps < prog.inst.size(); ++steps) {
    const InstOp op = prog.inst[pc].op;
    if (op != InstOp::Nop && op != InstOp::Capture) break;
    pc = prog.inst[pc].out;
  }
  return pc;
}

bool ConsumesRune(InstOp op) {
  return op == InstOp::Rune || op == InstOp::Rune1 || op == InstOp::RuneAny ||
         op == InstOp::RuneAnyNotNL;
}

const char* KindName(InstOp op) {
  switch (op) {
    case InstOp::Alt:
      return "alt";
    case InstOp::Capture:
      return "cap";
    case InstOp::EmptyWidth:
      return "empty";
    case InstOp::Match:
      return "match";
    case InstOp::Fail:
      return "fail";
    case InstOp::Nop:
      return "nop";
    case InstOp::Rune:
      return "rune";
    case InstOp::Rune1:
      return "rune1";
    case InstOp::RuneAny:
      return "any";
    case InstOp::RuneAnyNotNL:
      return "anynotnl";
  }
  return "?";
}

// Printable ASCII as a quoted character, anything else (and the quote and
// backslash, which would read ambiguously) as hexadecimal.
std::string RuneText(Rune r) {
  if (r >= 0x20 && r < 0x7F && r != '\'' && r != '\\') return {'\'', static_cast<char>(r), '\''};
  char digits[8];
  const auto end =
      std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(r), 16).ptr;
  std::string text = "0x";
  text.append(digits, end);
  return text;
}

std::string RunesText(std::span<const Rune> runes) {
  std::string text;
  if (runes.size() == 1) {
    text += ' ';
    text += RuneText(runes[0]);
    return text;
  }
  for (std::size_t i = 0; i + 1 < runes.size(); i += 2) {
    text += ' ';
    text += RuneText(runes[i]);
    text += '-';
    text += RuneText(runes[i + 1]);
  }
  return text;
}

}  // namespace

bool MatchRune(const Inst& i, Rune c) {
  if (i.runes.size() == 1) {
    if (c == i.runes[0]) return true;
    return (i.arg & FoldArg) != 0 && MatchFolded(i.runes[0], c);
  }
  return MatchRanges(i.runes, c);
}

EmptyOp StartCondition(const Prog& prog) {
  EmptyOp cond = 0;
  if (prog.inst.empty()) return EmptyImpossible;
  auto pc = static_cast<std::uint32_t>(prog.start);
  for (std::size_t steps = 0; steps < prog.inst.size(); ++steps) {
    const Inst& inst = prog.inst[pc];
    switch (inst.op) {
      case InstOp::EmptyWidth:
        cond |= static_cast<EmptyOp>(inst.arg & 0xFF);
        break;
      case InstOp::Capture:
      case InstOp::Nop:
        break;
      case InstOp::Fail:
        return EmptyImpossible;
      default:
        return cond;
    }
    pc = inst.out;
  }
  return cond;
}

LiteralPrefixInfo ComputeLiteralPrefix(const Prog& prog) {
  LiteralPrefixInfo info;
  if (prog.inst.empty()) return info;
  std::uint32_t pc = SkipNopAndCapture(prog, static_cast<std::uint32_t>(prog.start));
  for (std::size_t steps = 0; steps < prog.inst.size(); ++steps) {
    const Inst& inst = prog.inst[pc];
    if (!ConsumesRune(inst.op) || inst.runes.size() != 1 || (inst.arg & FoldArg) != 0) break;
    // U+FFFD also matches every byte that starts no valid UTF-8 sequence, so
    // a match need not begin with its encoded bytes: it ends the prefix.
    if (inst.runes[0] == RuneError) break;
    utf8::AppendRune(info.prefix, inst.runes[0]);
    pc = SkipNopAndCapture(prog, inst.out);
  }
  info.complete = prog.inst[pc].op == InstOp::Match;
  return info;
}

std::string Dump(const Prog& prog) {
  std::string text;
  for (std::size_t pc = 0; pc < prog.inst.size(); ++pc) {
    const Inst& inst = prog.inst[pc];
    const char* mark = static_cast<std::int32_t>(pc) == prog.start ? "*" : "";
    text += std::to_string(pc) + mark + " " + KindName(inst.op) +
            " out=" + std::to_string(inst.out) + " arg=" + std::to_string(inst.arg) +
            RunesText(inst.runes) + "\n";
  }
  return text;
}

}  // namespace regexp::detail
