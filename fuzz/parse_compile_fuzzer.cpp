// Fuzz target for parsing and compiling. Input: two bytes of syntax flags
// (little-endian), one byte whose low bit is the leftmost-longest switch, then
// the pattern. Whatever FullCompile returns must keep the promises checked here.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Regexp/record.h"
#include "Regexp/regexp.h"

namespace {

using regexp::Rune;
using regexp::detail::Inst;
using regexp::detail::InstOp;
using regexp::detail::Prog;

// Only these bits mean anything to the parser; the rest would just make the
// fuzzer explore equivalent inputs.
constexpr std::uint16_t MeaningfulFlags = regexp::FoldCase | regexp::ClassNL | regexp::DotNL |
                                          regexp::OneLine | regexp::PerlX | regexp::UnicodeGroups;
constexpr std::uint32_t AllEmptyOps = 0x3F;
constexpr std::uint32_t FoldCaseArg = 1;

// A broken promise stops the run at once, so that libFuzzer keeps the input;
// the message says which promise, for whoever turns it into a regression case.
void Require(bool ok, const char* promise,
             std::source_location where = std::source_location::current()) {
  if (ok) return;
  std::fprintf(stderr, "parse_compile_fuzzer:%u: broken promise: %s\n",
               static_cast<unsigned>(where.line()), promise);
  __builtin_trap();
}

// Strict UTF-8 (shortest forms, no surrogates, nothing past U+10FFFF), written
// here rather than borrowed from the engine so that it can judge the engine.
// Returns the decoded code points, or nothing when the text is not valid.
bool DecodeUtf8(std::string_view text, std::vector<Rune>* out) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int length = 0;
    Rune r = 0;
    if (b0 < 0x80) {
      length = 1, r = b0;
    } else if (b0 >= 0xC0 && b0 < 0xE0) {
      length = 2, r = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 < 0xF0) {
      length = 3, r = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 < 0xF8) {
      length = 4, r = b0 & 0x07;
    } else {
      return false;
    }
    if (text.size() - i < static_cast<std::size_t>(length)) return false;
    for (int k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      r = (r << 6) | (b & 0x3F);
    }
    static constexpr Rune Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (r < Smallest[length] || r > regexp::MaxRune || (r >= 0xD800 && r <= 0xDFFF)) return false;
    if (out != nullptr) out->push_back(r);
    i += length;
  }
  return true;
}

bool InRange(const Prog& prog, std::uint32_t pc) {
  return pc < prog.inst.size();
}

// The character-consuming forms the machine relies on.
void CheckRunes(const Inst& inst) {
  const regexp::detail::RuneList& r = inst.runes;
  switch (inst.op) {
    case InstOp::Rune1:
      Require((r.size() == 1 || (r.size() == 2 && r[0] == r[1])) && (inst.arg & FoldCaseArg) == 0,
              "Rune1 holds one character, without folding");
      Require(r[0] >= 0 && r[0] <= regexp::MaxRune, "Rune1 character is a code point");
      return;
    case InstOp::RuneAny:
      Require(r == std::vector<Rune>{0, regexp::MaxRune}, "RuneAny holds 0..U+10FFFF");
      return;
    case InstOp::RuneAnyNotNL:
      Require(r == std::vector<Rune>{0, 9, 11, regexp::MaxRune},
              "RuneAnyNotNL holds 0..9 and 11..U+10FFFF");
      return;
    default:
      break;
  }
  if (r.size() == 1) {
    Require((inst.arg & FoldCaseArg) != 0, "a one-character Rune is a folded one");
    Require(r[0] >= 0 && r[0] <= regexp::MaxRune, "Rune character is a code point");
    Require(regexp::detail::MatchRune(inst, r[0]), "a folded Rune accepts its own character");
    // Whatever the Unicode tables say, the ASCII letters fold in pairs.
    const Rune c = r[0];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
      Require(regexp::detail::MatchRune(inst, c ^ 0x20), "a folded ASCII letter accepts its pair");
    return;
  }
  Require(!r.empty() && r.size() % 2 == 0 && inst.arg == 0,
          "a Rune with ranges holds low/high pairs and no flags");
  for (std::size_t k = 0; k < r.size(); k += 2) {
    Require(r[k] >= 0 && r[k] <= r[k + 1] && r[k + 1] <= regexp::MaxRune,
            "each range is low <= high within 0..U+10FFFF");
    Require(k == 0 || r[k] > r[k - 1], "ranges ascend without overlapping");
  }
  // Ends of every range, and the characters just outside them: the answer is
  // known from the (now checked) ordering alone.
  for (std::size_t k = 0; k < r.size(); k += 2) {
    Require(regexp::detail::MatchRune(inst, r[k]), "a Rune accepts the low end of a range");
    Require(regexp::detail::MatchRune(inst, r[k + 1]), "a Rune accepts the high end of a range");
    const bool belowIsIn = k > 0 && r[k - 1] == r[k] - 1;
    if (r[k] > 0)
      Require(regexp::detail::MatchRune(inst, r[k] - 1) == belowIsIn,
              "a Rune rejects the character below a range");
    const bool aboveIsIn = k + 2 < r.size() && r[k + 2] == r[k + 1] + 1;
    if (r[k + 1] < regexp::MaxRune)
      Require(regexp::detail::MatchRune(inst, r[k + 1] + 1) == aboveIsIn,
              "a Rune rejects the character above a range");
  }
}

// Every branch target in range, every kind known, captures within NumCap.
void CheckProgram(const Prog& prog) {
  Require(!prog.inst.empty() && prog.inst[0].op == InstOp::Fail, "Inst[0] is Fail");
  Require(prog.start >= 0 && InRange(prog, static_cast<std::uint32_t>(prog.start)),
          "Start is an instruction");
  Require(prog.numCap >= 2 && prog.numCap % 2 == 0, "NumCap is even and at least 2");
  for (const Inst& inst : prog.inst) {
    switch (inst.op) {
      case InstOp::Alt:
        Require(InRange(prog, inst.out) && InRange(prog, inst.arg), "Alt targets in range");
        break;
      case InstOp::Capture:
        Require(InRange(prog, inst.out), "Capture target in range");
        Require(inst.arg >= 2 && inst.arg < static_cast<std::uint32_t>(prog.numCap),
                "Capture slot in 2..NumCap-1");
        break;
      case InstOp::EmptyWidth:
        Require(InRange(prog, inst.out), "EmptyWidth target in range");
        Require((inst.arg & ~AllEmptyOps) == 0, "EmptyWidth holds only known conditions");
        break;
      case InstOp::Nop:
        Require(InRange(prog, inst.out), "Nop target in range");
        break;
      case InstOp::Rune:
      case InstOp::Rune1:
      case InstOp::RuneAny:
      case InstOp::RuneAnyNotNL:
        Require(InRange(prog, inst.out), "Rune target in range");
        CheckRunes(inst);
        break;
      case InstOp::Match:
      case InstOp::Fail:
        break;
      default:
        Require(false, "instruction kind is known");
    }
  }
}

// Follows Out over instructions that neither consume nor branch. Any cycle in
// a program runs through an Alt, so a walk longer than the program is a bug.
std::uint32_t SkipNopsAndCaptures(const Prog& prog, std::uint32_t pc, std::size_t* steps) {
  while (prog.inst[pc].op == InstOp::Nop || prog.inst[pc].op == InstOp::Capture) {
    Require(++*steps <= prog.inst.size(), "no Nop/Capture cycle");
    pc = prog.inst[pc].out;
  }
  return pc;
}

// The empty-width conditions at the start, walked afresh from the program.
regexp::detail::EmptyOp ExpectedStartCondition(const Prog& prog) {
  std::uint32_t cond = 0;
  std::uint32_t pc = static_cast<std::uint32_t>(prog.start);
  for (std::size_t steps = 0;; ++steps) {
    Require(steps <= prog.inst.size(), "no cycle before the first branch");
    const Inst& inst = prog.inst[pc];
    if (inst.op == InstOp::EmptyWidth) {
      cond |= inst.arg & 0xFF;
    } else if (inst.op == InstOp::Fail) {
      return regexp::detail::EmptyImpossible;
    } else if (inst.op != InstOp::Capture && inst.op != InstOp::Nop) {
      return static_cast<regexp::detail::EmptyOp>(cond);
    }
    pc = inst.out;
  }
}

// The literal prefix, walked afresh from the program: single unfolded
// characters other than U+FFFD (which also matches invalid bytes) for as
// long as they last; complete when Match follows.
std::pair<std::string, bool> ExpectedLiteralPrefix(const Prog& prog) {
  std::string prefix;
  std::size_t steps = 0;
  std::uint32_t pc = SkipNopsAndCaptures(prog, static_cast<std::uint32_t>(prog.start), &steps);
  for (;;) {
    const Inst& inst = prog.inst[pc];
    const bool consumes = inst.op == InstOp::Rune || inst.op == InstOp::Rune1 ||
                          inst.op == InstOp::RuneAny || inst.op == InstOp::RuneAnyNotNL;
    if (!consumes || inst.runes.size() != 1 || (inst.arg & FoldCaseArg) != 0) break;
    if (inst.runes[0] == regexp::RuneError) break;
    regexp::utf8::AppendRune(prefix, inst.runes[0]);
    Require(++steps <= prog.inst.size(), "no cycle of single characters");
    pc = SkipNopsAndCaptures(prog, inst.out, &steps);
  }
  return {prefix, prog.inst[pc].op == InstOp::Match};
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsPlainWord(std::string_view s) {
  for (char c : s)
    if (!IsNameChar(c) || c == '_') return false;
  return true;
}

void CheckGroups(const regexp::Regexp& re, std::string_view pattern) {
  const std::vector<std::string>& names = re.SubexpNames();
  Require(re.NumSubexp() >= 0, "NumSubexp is not negative");
  Require(names.size() == static_cast<std::size_t>(re.NumSubexp()) + 1,
          "SubexpNames has NumSubexp+1 entries");
  Require(names[0].empty(), "the whole match has no name");
  // Every group opens with a parenthesis, so there are at least as many of them.
  std::size_t opens = 0;
  for (char c : pattern) opens += c == '(';
  Require(static_cast<std::size_t>(re.NumSubexp()) <= opens, "no more groups than '('");
  Require(regexp::detail::RecordOf(re).prog.numCap <= 2 * (re.NumSubexp() + 1),
          "NumCap counts only groups that exist");
  for (const std::string& name : names) {
    if (name.empty()) continue;
    bool wellFormed = true;
    for (char c : name) wellFormed = wellFormed && IsNameChar(c);
    Require(wellFormed, "group names are ASCII letters, digits and underscores");
    Require(pattern.find("(?P<" + name + ">") != std::string_view::npos,
            "a group name comes from a (?P<name> in the pattern");
  }
}

void CheckPrefix(const regexp::Regexp& re) {
  const auto [prefix, complete] = re.LiteralPrefix();
  Require(std::pair(prefix, complete) == ExpectedLiteralPrefix(regexp::detail::RecordOf(re).prog),
          "LiteralPrefix follows the program");
  const regexp::detail::LiteralPrefixInfo computed =
      regexp::detail::ComputeLiteralPrefix(regexp::detail::RecordOf(re).prog);
  Require(computed.prefix == prefix && computed.complete == complete,
          "ComputeLiteralPrefix agrees with the record");
  Require(regexp::detail::RecordOf(re).prefix == prefix, "prefixBytes are the prefix's bytes");
  std::vector<Rune> runes;
  Require(DecodeUtf8(prefix, &runes), "the prefix is valid UTF-8");
  Require(regexp::detail::RecordOf(re).prefixRune == (runes.empty() ? 0 : runes[0]),
          "prefixRune is its first character");
}

void CheckCompiled(const regexp::Regexp& re, std::string_view pattern, std::uint16_t flags,
                   bool longest) {
  Require(re.String() == pattern, "String() is the pattern as passed");
  Require(regexp::detail::RecordOf(re).longest == longest, "the longest switch is kept");
  Require(DecodeUtf8(pattern, nullptr), "only valid UTF-8 compiles");
  CheckProgram(regexp::detail::RecordOf(re).prog);
  CheckGroups(re, pattern);
  CheckPrefix(re);
  const regexp::detail::EmptyOp cond = ExpectedStartCondition(regexp::detail::RecordOf(re).prog);
  Require(regexp::detail::RecordOf(re).cond == cond, "the start condition follows the program");
  Require(regexp::detail::StartCondition(regexp::detail::RecordOf(re).prog) == cond,
          "StartCondition agrees");
  // Letters and digits alone are a literal: the whole pattern is the prefix.
  if ((flags & regexp::FoldCase) == 0 && IsPlainWord(pattern)) {
    Require(re.LiteralPrefix() == std::pair(std::string(pattern), true),
            "a plain word is its own complete prefix");
    Require(re.NumSubexp() == 0 && regexp::detail::RecordOf(re).cond == 0,
            "a plain word has no groups or conditions");
  }
  Require(!regexp::detail::Dump(regexp::detail::RecordOf(re).prog).empty(), "Dump shows something");
}

void CheckError(const regexp::Error& err, std::string_view pattern) {
  const std::string_view code = regexp::CodeText(err.Code);
  Require(!code.empty(), "every error code has a text");
  const std::string text = err.Text();
  Require(text.starts_with("error parsing regexp: "), "error text starts with the heading");
  Require(text == "error parsing regexp: " + std::string(code) + ": `" + err.Expr + "`",
          "error text is heading, code text and fragment");
  Require(err.Expr.empty() || pattern.find(err.Expr) != std::string_view::npos,
          "the fragment is part of the pattern");
  switch (err.Code) {
    case regexp::ErrorCode::MissingParen:
    case regexp::ErrorCode::NestingDepth:
    case regexp::ErrorCode::TooLarge:
      Require(err.Expr == pattern, "this error reports the whole pattern");
      break;
    case regexp::ErrorCode::TrailingBackslash:
      Require(err.Expr.empty() && pattern.ends_with('\\'),
              "a trailing backslash ends the pattern and reports nothing");
      break;
    case regexp::ErrorCode::InvalidUTF8:
      Require(!DecodeUtf8(pattern, nullptr), "only invalid UTF-8 is called so");
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return -1;  // too short to carry flags; not worth keeping
  const auto flags = static_cast<std::uint16_t>((data[0] | (data[1] << 8)) & MeaningfulFlags);
  const bool longest = (data[2] & 1) != 0;
  const std::string_view pattern(reinterpret_cast<const char*>(data + 3), size - 3);

  auto compiled = regexp::FullCompile(pattern, flags, longest);
  if (compiled.has_value()) {
    Require(*compiled != nullptr, "a success carries a Regexp");
    CheckCompiled(**compiled, pattern, flags, longest);
  } else {
    CheckError(compiled.error(), pattern);
  }
  return 0;
}
