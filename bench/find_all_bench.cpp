// Find-all throughput of Velmora's FindAllIndex against PCRE2 (JIT and
// interpreted), Boost.Regex and std::regex over the King James text: every
// engine lists the start and end of each successive match in the whole text.
// Names are find_all/<case>/<engine>; bench/report.py pairs them.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/whole_text.h"

namespace {

using velmora::bench::Engine;

using Span = std::pair<std::size_t, std::size_t>;  // [start, end) of one match
using Spans = std::vector<Span>;
using Result = std::expected<Spans, std::string>;

struct Case {
  std::string name;
  std::string pattern;  // read alike by every engine
};

// Patterns that cannot match the empty string, so that the engines' differing
// rules for going on after an empty match do not come into play.
std::vector<Case> Cases() {
  return {
      {"literal", "Jerusalem"},
      {"alternation", "Abraham|Isaac|Jacob|Moses|David"},
      {"words", R"(\w+)"},
      {"capitalised", "[A-Z][a-z]+"},
  };
}

std::string ShowSpan(const Span& s) {
  return "[" + std::to_string(s.first) + ", " + std::to_string(s.second) + ")";
}

velmora::bench::OutputTraits<Spans> Traits() {
  return {
      [](const Spans& s) { return std::to_string(s.size()) + " matches"; },
      [](const Spans& peer, const Spans& ours) {
        for (std::size_t i = 0; i < peer.size() && i < ours.size(); ++i) {
          if (peer[i] != ours[i]) {
            return "match " + std::to_string(i) + " is " + ShowSpan(peer[i]) + ", Velmora's " +
                   ShowSpan(ours[i]);
          }
        }
        return std::to_string(peer.size()) + " matches, Velmora " + std::to_string(ours.size());
      },
  };
}

regexp::Bytes AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Each engine's way of listing every match.
struct FindAllOps {
  // The public operation is timed as it is; its {start, end} lists become
  // spans only for the comparison.
  Engine<Spans> Velmora(std::shared_ptr<regexp::Regexp> re) const {
    return {[re](std::string_view text) -> Result {
              Spans spans;
              const auto all = re->FindAllIndex(AsBytes(text), -1);
              if (all) {
                for (const regexp::Positions& m : *all) spans.emplace_back(m[0], m[1]);
              }
              return spans;
            },
            [re](std::string_view text) {
              auto all = re->FindAllIndex(AsBytes(text), -1);
              benchmark::DoNotOptimize(all);
            }};
  }

  // A loop of pcre2_match calls, each from the end of the previous match.
  Engine<Spans> Pcre2(std::shared_ptr<velmora::bench::Pcre2Pattern> re) const {
    return {[re](std::string_view text) -> Result {
              Spans spans;
              auto walked = re->ForEachMatch(
                  text, [&spans](std::size_t b, std::size_t e) { spans.emplace_back(b, e); });
              if (!walked) return std::unexpected(walked.error());
              return spans;
            },
            {}};
  }

#ifdef VELMORA_BENCH_HAS_BOOST
  Engine<Spans> Boost(std::shared_ptr<boost::regex> re) const {
    return {[re](std::string_view text) -> Result {
              try {
                return Collect<boost::cregex_iterator>(text, *re);
              } catch (const std::exception& e) {
                return std::unexpected("Boost.Regex: " + std::string(e.what()));
              }
            },
            {}};
  }
#endif

  Engine<Spans> Std(std::shared_ptr<std::regex> re) const {
    return {
        [re](std::string_view text) -> Result { return Collect<std::cregex_iterator>(text, *re); },
        {}};
  }

  // Boost's and std's iterators over every match, which read alike.
  template <class Iterator, class Regex>
  static Spans Collect(std::string_view text, const Regex& re) {
    Spans spans;
    for (Iterator it(text.data(), text.data() + text.size(), re), end; it != end; ++it) {
      const auto start = static_cast<std::size_t>(it->position());
      spans.emplace_back(start, start + static_cast<std::size_t>(it->length()));
    }
    return spans;
  }
};

// Registered before benchmark_main's main() runs.
[[maybe_unused]] const bool registered = [] {
  for (const Case& c : Cases()) {
    velmora::bench::RegisterCase<Spans>(
        "find_all", c.name, "`" + c.pattern + "`",
        [] { return std::string_view(velmora::bench::Text()); },
        [c](velmora::bench::EngineKind kind) {
          return velmora::bench::MakeEngine<Spans>(kind, c.pattern, FindAllOps{});
        },
        Traits());
  }
  return true;
}();

}  // namespace
