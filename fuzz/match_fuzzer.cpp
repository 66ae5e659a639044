// Fuzz target for matching: one pattern and one text, matched through the
// three inputs (string, byte list, character reader) and several capture
// counts and start positions, which must all tell the same story.
//
// Input layout: byte 0 holds the syntax flags (every meaningful flag fits in
// the low byte), byte 1's low bit is the leftmost-longest switch, then the
// pattern up to the first 0x00 byte, then the text (all that follows the
// 0x00). Without a 0x00 the whole rest is the pattern and the text is empty.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Regexp/exec.h"
#include "Regexp/record.h"
#include "Regexp/regexp.h"

namespace {

using regexp::Positions;
using Result = std::optional<Positions>;

constexpr std::uint16_t MeaningfulFlags = regexp::FoldCase | regexp::ClassNL | regexp::DotNL |
                                          regexp::OneLine | regexp::PerlX | regexp::UnicodeGroups;

struct Case {
  std::string_view pattern;
  std::string_view text;
  std::uint16_t flags;
  bool longest;
};

// Positions as "[a b c d]", or "no match", for the report of a disagreement.
std::string Show(const Result& r) {
  if (!r) return "no match";
  std::string out = "[";
  for (std::size_t i = 0; i < r->size(); ++i) out += (i ? " " : "") + std::to_string((*r)[i]);
  return out + "]";
}

void PrintEscaped(std::string_view label, std::string_view s) {
  std::fprintf(stderr, "  %s: \"", label.data());
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
      std::fputc(c, stderr);
    else
      std::fprintf(stderr, "\\x%02X", c);
  }
  std::fprintf(stderr, "\" (%zu bytes)\n", s.size());
}

// A broken promise stops the run at once, so that libFuzzer keeps the input;
// the message names the promise and the case so that it can be reproduced.
void Require(bool ok, const Case& c, const char* promise, const std::string& detail = {},
             std::source_location where = std::source_location::current()) {
  if (ok) return;
  std::fprintf(stderr, "match_fuzzer:%u: broken promise: %s\n", static_cast<unsigned>(where.line()),
               promise);
  PrintEscaped("pattern", c.pattern);
  std::fprintf(stderr, "  flags: %u, longest: %d\n", c.flags, c.longest ? 1 : 0);
  PrintEscaped("text", c.text);
  if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
  __builtin_trap();
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

Result ExecString(const regexp::Regexp& re, std::string_view text, int pos, int ncap) {
  return regexp::detail::doExecute(re, nullptr, std::nullopt, text, pos, ncap);
}

// The string argument is deliberately different text: a present byte list
// must win over it.
Result ExecBytes(const regexp::Regexp& re, std::string_view text, int pos, int ncap) {
  return regexp::detail::doExecute(re, nullptr, Bytes(text), "decoy", pos, ncap);
}

Result ExecReader(const regexp::Regexp& re, std::string_view text, int ncap) {
  regexp::StringReader reader(text);
  return regexp::detail::doExecute(re, &reader, Bytes("decoy"), "decoy", 0, ncap);
}

// The shape every result must have: ncap positions (none for ncap 0), group
// 0 present, every group absent or inside [from, length] with start <= end.
void CheckShape(const Case& c, const Result& r, int ncap, int from, const char* input) {
  if (!r) return;
  const std::string where = std::string(input) + " ncap " + std::to_string(ncap) + " from " +
                            std::to_string(from) + ": " + Show(r);
  Require(r->size() == static_cast<std::size_t>(ncap), c, "a match has ncap positions", where);
  if (ncap == 0) return;
  const int length = static_cast<int>(c.text.size());
  Require((*r)[0] >= from && (*r)[1] >= (*r)[0] && (*r)[1] <= length, c,
          "group 0 is present, starts at or after the start position and ends in the text", where);
  for (int i = 2; i + 1 < ncap; i += 2) {
    const int start = (*r)[i];
    const int end = (*r)[i + 1];
    if (start == -1 && end == -1) continue;
    Require(start >= 0 && start <= end && end <= length, c,
            "a group is absent, or both its ends lie in the text in order", where);
  }
}

// The three inputs agree with each other for one capture count from 0.
Result CheckThreeInputs(const Case& c, const regexp::Regexp& re, int ncap) {
  const Result s = ExecString(re, c.text, 0, ncap);
  const Result b = ExecBytes(re, c.text, 0, ncap);
  const Result r = ExecReader(re, c.text, ncap);
  const std::string all = "ncap " + std::to_string(ncap) + ": string " + Show(s) + ", bytes " +
                          Show(b) + ", reader " + Show(r);
  Require(s == b, c, "string and byte list agree", all);
  Require(s == r, c, "string and reader agree", all);
  CheckShape(c, s, ncap, 0, "string");
  return s;
}

// Whether it matches at all does not depend on the input or the call.
void CheckMatchCalls(const Case& c, const regexp::Regexp& re, bool expected) {
  regexp::StringReader reader(c.text);
  const bool viaString = re.MatchString(c.text);
  const bool viaBytes = re.Match(Bytes(c.text));
  const bool viaReader = re.MatchReader(reader);
  const std::string all = std::string("doExecute ") + (expected ? "matches" : "does not") +
                          "; MatchString " + std::to_string(viaString) + ", Match " +
                          std::to_string(viaBytes) + ", MatchReader " + std::to_string(viaReader);
  Require(viaString == expected && viaBytes == expected && viaReader == expected, c,
          "MatchString, Match and MatchReader agree with doExecute", all);
}

// Capture counts 0, 2, NumCap and the full 2*(NumSubexp+1) describe one match.
void CheckCaptureCounts(const Case& c, const regexp::Regexp& re) {
  const int numCap = regexp::detail::RecordOf(re).prog.numCap;
  const int wide = 2 * (re.NumSubexp() + 1);
  const Result none = CheckThreeInputs(c, re, 0);
  const Result extent = CheckThreeInputs(c, re, 2);
  const Result all = CheckThreeInputs(c, re, numCap);
  const std::string seen = "ncap 0 " + Show(none) + ", ncap 2 " + Show(extent) + ", NumCap " +
                           std::to_string(numCap) + " " + Show(all);
  Require(none.has_value() == extent.has_value() && extent.has_value() == all.has_value(), c,
          "every capture count agrees on whether there is a match", seen);
  CheckMatchCalls(c, re, none.has_value());
  if (!all) return;
  Require(std::equal(extent->begin(), extent->end(), all->begin()), c,
          "capture count 2 gives the extent that NumCap gives", seen);
  if (wide > numCap) {
    const Result widened = ExecString(re, c.text, 0, wide);
    Require(widened.has_value(), c, "a wider capture count finds the match too");
    CheckShape(c, widened, wide, 0, "string widened");
    const bool sameStart = std::equal(all->begin(), all->end(), widened->begin());
    const bool restAbsent =
        std::all_of(widened->begin() + numCap, widened->end(), [](int p) { return p == -1; });
    Require(sameStart && restAbsent, c, "slots past NumCap are widened with -1",
            "NumCap " + Show(all) + ", widened " + Show(widened));
  }
}

// Resumed searches: string and byte list agree from every start position in a
// handful, and what they find begins at or after it.
void CheckStartPositions(const Case& c, const regexp::Regexp& re) {
  const int length = static_cast<int>(c.text.size());
  const int numCap = regexp::detail::RecordOf(re).prog.numCap;
  const int starts[] = {1, 2, length / 2, length - 1, length};
  for (int pos : starts) {
    if (pos < 0 || pos > length) continue;
    for (int ncap : {0, numCap}) {
      const Result s = ExecString(re, c.text, pos, ncap);
      const Result b = ExecBytes(re, c.text, pos, ncap);
      Require(s == b, c, "string and byte list agree from a start position",
              "from " + std::to_string(pos) + " ncap " + std::to_string(ncap) + ": string " +
                  Show(s) + ", bytes " + Show(b));
      CheckShape(c, s, ncap, pos, "string");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return -1;  // too short to carry flags; not worth keeping
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t split = rest.find('\0');
  Case c{rest.substr(0, split),
         {},
         static_cast<std::uint16_t>(data[0] & MeaningfulFlags),
         (data[1] & 1) != 0};
  if (split != std::string_view::npos) c.text = rest.substr(split + 1);

  auto compiled = regexp::FullCompile(c.pattern, c.flags, c.longest);
  if (!compiled) return 0;
  const regexp::Regexp& re = **compiled;
  CheckCaptureCounts(c, re);
  CheckStartPositions(c, re);
  return 0;
}
