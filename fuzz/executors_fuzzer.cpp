// Fuzz target for the faster executors: a fuzzed pattern, text and template
// through every operation family, once with the breadth-first machine forced
// and once with the engine's own choice of automaton, prefilter or
// backtracker. The two runs must give identical results.
//
// Input layout: byte 0 holds the syntax flags, byte 1's low bit the
// leftmost-longest switch; then the pattern up to the first 0x00, the text up
// to the next 0x00, and the template after it. Texts may be longer than in
// the other targets, so that searches skip and build many automaton states.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Regexp/record.h"
#include "Regexp/regexp.h"
#include "Regexp/syntax/ast.h"
#include "fuzz/promise.h"
#include "tests/regexp/executors/transcript.h"

namespace {

constexpr std::size_t kMaxPattern = 64;
constexpr std::size_t kMaxText = 512;
constexpr std::size_t kMaxTemplate = 16;
constexpr std::size_t kMaxProgram = 512;  // instructions

constexpr std::uint16_t MeaningfulFlags = regexp::FoldCase | regexp::ClassNL | regexp::DotNL |
                                          regexp::OneLine | regexp::PerlX | regexp::UnicodeGroups |
                                          regexp::detail::NonGreedy;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return -1;
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t patternEnd = std::min(rest.find('\0'), rest.size());
  const std::string_view afterPattern = rest.substr(std::min(patternEnd + 1, rest.size()));
  const std::size_t textEnd = std::min(afterPattern.find('\0'), afterPattern.size());
  const std::string_view pattern = rest.substr(0, patternEnd);
  const std::string_view text = afterPattern.substr(0, textEnd);
  const std::string_view tmpl = afterPattern.substr(std::min(textEnd + 1, afterPattern.size()));
  if (pattern.size() > kMaxPattern || text.size() > kMaxText || tmpl.size() > kMaxTemplate) {
    return -1;
  }
  const auto flags = static_cast<std::uint16_t>(data[0] & MeaningfulFlags);
  const bool longest = (data[1] & 1) != 0;
  auto compiled = regexp::FullCompile(pattern, flags, longest);
  if (!compiled || regexp::detail::RecordOf(*(*compiled)).prog.inst.size() > kMaxProgram) return 0;

  const std::string difference = regexp::testing::FirstExecutorDifference(**compiled, text, tmpl);
  if (!difference.empty()) {
    velmora_fuzz::Broken(
        "executors_fuzzer", "the chosen executors give the machine's results", "  " + difference,
        [&] {
          velmora_fuzz::PrintPart("pattern", pattern);
          std::fprintf(stderr, "  flags: %u, longest: %d\n", flags, longest ? 1 : 0);
          velmora_fuzz::PrintPart("text", text);
          velmora_fuzz::PrintPart("template", tmpl);
        },
        std::source_location::current());
  }
  return 0;
}
