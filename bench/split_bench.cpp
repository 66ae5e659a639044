// Split throughput of Velmora's Split against PCRE2 (JIT and interpreted),
// Boost.Regex and std::regex over the King James text: every engine cuts the
// whole text into the pieces between the matches of a separator. Names are
// split/<case>/<engine>; bench/report.py pairs them.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/whole_text.h"

namespace {

using velmora::bench::Engine;

using Pieces = std::vector<std::string_view>;  // views into the text
using Result = std::expected<Pieces, std::string>;

struct Case {
  std::string name;
  std::string pattern;  // read alike by every engine; cannot match the empty string
};

std::vector<Case> Cases() {
  return {
      {"blanks", R"(\s+)"},
      {"commas", ","},
      {"lines", R"(\n)"},
  };
}

velmora::bench::OutputTraits<Pieces> Traits() {
  return {
      [](const Pieces& p) { return std::to_string(p.size()) + " pieces"; },
      [](const Pieces& peer, const Pieces& ours) {
        for (std::size_t i = 0; i < peer.size() && i < ours.size(); ++i) {
          if (peer[i] != ours[i]) {
            return "piece " + std::to_string(i) + " is \"" + velmora::bench::Excerpt(peer[i]) +
                   "\", Velmora's \"" + velmora::bench::Excerpt(ours[i]) + "\"";
          }
        }
        return std::to_string(peer.size()) + " pieces, Velmora " + std::to_string(ours.size());
      },
  };
}

// The pieces between the matches that a peer's own iteration finds, cut by
// Velmora's rules: a match that ends at offset 0 leaves no piece before it,
// and the rest behind the last match is a piece, an empty one included,
// unless that match is an empty one at the very end. (std::regex_token_iterator
// would drop an empty last piece, so the peers cut the text themselves.)
class Cutter {
 public:
  explicit Cutter(std::string_view text) : text_(text) {}
  void Match(std::size_t start, std::size_t end) {
    if (end != 0) pieces_.push_back(text_.substr(begin_, start - begin_));
    begin_ = end;
    lastStart_ = start;
  }
  Pieces Finish() && {
    if (lastStart_ != text_.size()) pieces_.push_back(text_.substr(begin_));
    return std::move(pieces_);
  }

 private:
  std::string_view text_;
  Pieces pieces_;
  std::size_t begin_ = 0;
  std::size_t lastStart_ = 0;
};

// Each engine's split.
struct SplitOps {
  Engine<Pieces> Velmora(std::shared_ptr<regexp::Regexp> re) const {
    return {
        [re](std::string_view text) -> Result { return re->Split(text, -1).value_or(Pieces()); },
        {}};
  }

  Engine<Pieces> Pcre2(std::shared_ptr<velmora::bench::Pcre2Pattern> re) const {
    return {[re](std::string_view text) -> Result {
              Cutter cut(text);
              auto walked =
                  re->ForEachMatch(text, [&cut](std::size_t b, std::size_t e) { cut.Match(b, e); });
              if (!walked) return std::unexpected(walked.error());
              return std::move(cut).Finish();
            },
            {}};
  }

#ifdef VELMORA_BENCH_HAS_BOOST
  Engine<Pieces> Boost(std::shared_ptr<boost::regex> re) const {
    return {[re](std::string_view text) -> Result {
              try {
                return Cut<boost::cregex_iterator>(text, *re);
              } catch (const std::exception& e) {
                return std::unexpected("Boost.Regex: " + std::string(e.what()));
              }
            },
            {}};
  }
#endif

  Engine<Pieces> Std(std::shared_ptr<std::regex> re) const {
    return {[re](std::string_view text) -> Result { return Cut<std::cregex_iterator>(text, *re); },
            {}};
  }

  // Boost's and std's iterators over every match, which read alike.
  template <class Iterator, class Regex>
  static Pieces Cut(std::string_view text, const Regex& re) {
    Cutter cut(text);
    for (Iterator it(text.data(), text.data() + text.size(), re), end; it != end; ++it) {
      const auto start = static_cast<std::size_t>(it->position());
      cut.Match(start, start + static_cast<std::size_t>(it->length()));
    }
    return std::move(cut).Finish();
  }
};

// Registered before benchmark_main's main() runs.
[[maybe_unused]] const bool registered = [] {
  for (const Case& c : Cases()) {
    velmora::bench::RegisterCase<Pieces>(
        "split", c.name, "`" + c.pattern + "`",
        [] { return std::string_view(velmora::bench::Text()); },
        [c](velmora::bench::EngineKind kind) {
          return velmora::bench::MakeEngine<Pieces>(kind, c.pattern, SplitOps{});
        },
        Traits());
  }
  return true;
}();

}  // namespace
