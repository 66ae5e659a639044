// Replace throughput of Velmora's ReplaceAllString with a template naming two
// groups, against PCRE2 (pcre2_substitute with PCRE2_SUBSTITUTE_GLOBAL, JIT
// and interpreted), Boost.Regex and std::regex (regex_replace) over the King
// James text; each engine gets the template in its own syntax. Names are
// replace/<case>/<engine>; bench/report.py pairs them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/peers/template.h"
#include "bench/whole_text.h"

namespace {

using velmora::bench::Engine;
using Result = std::expected<std::string, std::string>;

struct Case {
  std::string name;
  std::string pattern;    // read alike by every engine; cannot match the empty string
  std::string template_;  // Velmora's syntax, translated for each peer
};

std::vector<Case> Cases() {
  return {
      {"swap_words", R"((\w+) (\w+))", "$2 $1"},
      {"swap_chapter_verse", R"((\d+):(\d+))", "${2}:$1"},
  };
}

// The outputs are the text's length or near it, so the report gives the
// number of replaced matches beside the output's length; it is counted once,
// with Velmora's FindAllStringIndex, outside any timed loop.
velmora::bench::OutputTraits<std::string> Traits(const Case& c) {
  const auto count = std::make_shared<std::optional<std::size_t>>();
  const auto describe = [c, count](const std::string& out) {
    if (!*count) {
      auto re = velmora::bench::CompileVelmora(c.pattern);
      const auto all = re ? (*re)->FindAllStringIndex(velmora::bench::Text(), -1) : std::nullopt;
      *count = all ? all->size() : 0;
    }
    return std::to_string(**count) + " matches replaced, " + std::to_string(out.size()) +
           " bytes out";
  };
  return {
      describe,
      [](const std::string& peer, const std::string& ours) {
        const auto [p, o] = std::mismatch(peer.begin(), peer.end(), ours.begin(), ours.end());
        const auto at = static_cast<std::size_t>(std::distance(peer.begin(), p));
        return "first difference at byte " + std::to_string(at) + ": \"" +
               velmora::bench::Excerpt(std::string_view(peer).substr(at)) + "\", Velmora's \"" +
               velmora::bench::Excerpt(std::string_view(ours).substr(at)) + "\"";
      },
  };
}

// Each engine's replace-all, with the template in that engine's syntax.
struct ReplaceOps {
  std::string template_;                                        // Velmora's syntax
  std::expected<velmora::bench::Template, std::string> parsed;  // read for translation

  explicit ReplaceOps(const Case& c)
      : template_(c.template_), parsed(velmora::bench::ParseTemplate(c.template_)) {}

  Engine<std::string> Velmora(std::shared_ptr<regexp::Regexp> re) const {
    return {[re, t = template_](std::string_view text) -> Result {
              return re->ReplaceAllString(text, t);
            },
            {}};
  }

  // Unset and unknown groups yield nothing, as in Velmora, instead of an error.
  Engine<std::string> Pcre2(std::shared_ptr<velmora::bench::Pcre2Pattern> re) const {
    if (!parsed) return velmora::bench::CannotRun<std::string>(parsed.error());
    return {[re, t = velmora::bench::ToPcre2(*parsed)](std::string_view text) {
              return re->SubstituteAll(
                  text, t, PCRE2_SUBSTITUTE_UNKNOWN_UNSET | PCRE2_SUBSTITUTE_UNSET_EMPTY);
            },
            {}};
  }

  // Boost and std append to a string that has room for the text already.
#ifdef VELMORA_BENCH_HAS_BOOST
  Engine<std::string> Boost(std::shared_ptr<boost::regex> re) const {
    if (!parsed) return velmora::bench::CannotRun<std::string>(parsed.error());
    return {[re, t = velmora::bench::ToBoost(*parsed)](std::string_view text) -> Result {
              std::string out;
              out.reserve(text.size());
              try {
                boost::regex_replace(std::back_inserter(out), text.begin(), text.end(), *re, t,
                                     boost::format_perl);
              } catch (const std::exception& e) {
                return std::unexpected("Boost.Regex: " + std::string(e.what()));
              }
              return out;
            },
            {}};
  }
#endif

  Engine<std::string> Std(std::shared_ptr<std::regex> re) const {
    if (!parsed) return velmora::bench::CannotRun<std::string>(parsed.error());
    const auto t = velmora::bench::ToStd(*parsed);
    if (!t) return velmora::bench::CannotRun<std::string>(t.error());
    return {[re, t = *t](std::string_view text) -> Result {
              std::string out;
              out.reserve(text.size());
              std::regex_replace(std::back_inserter(out), text.begin(), text.end(), *re, t);
              return out;
            },
            {}};
  }
};

// Registered before benchmark_main's main() runs.
[[maybe_unused]] const bool registered = [] {
  for (const Case& c : Cases()) {
    velmora::bench::RegisterCase<std::string>(
        "replace", c.name, "`" + c.pattern + "` → `" + c.template_ + "`",
        [] { return std::string_view(velmora::bench::Text()); },
        [c](velmora::bench::EngineKind kind) {
          return velmora::bench::MakeEngine<std::string>(kind, c.pattern, ReplaceOps(c));
        },
        Traits(c));
  }
  return true;
}();

}  // namespace
