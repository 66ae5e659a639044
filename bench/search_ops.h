// The search benchmarks' two operations over a whole text, as each engine
// performs them: counting every match (CountOps) and the match test (MatchOps),
// with the outputs that are compared with Velmora's before timing.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/whole_text.h"

namespace velmora::bench {

inline regexp::Bytes AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Start and end offsets of groups, one pair per group, -1 for a group that
// took no part; in a list of matches, their groups one match after another.
using Offsets = std::vector<std::ptrdiff_t>;

// Every match of a text: how many, and their groups (group 0 only unless
// the case asks for captures).
struct Matches {
  std::size_t count = 0;
  Offsets groups;
  bool operator==(const Matches&) const = default;
};

// The match test's answer: whether the text matches, and for a case with
// captures the groups of the leftmost match.
struct Found {
  bool matched = false;
  Offsets groups;
  bool operator==(const Found&) const = default;
};

template <class T>
using Result = std::expected<T, std::string>;

inline std::string ShowGroups(const Offsets& groups, std::size_t from, std::size_t size) {
  std::string out;
  for (std::size_t i = from; i + 1 < from + size && i + 1 < groups.size(); i += 2) {
    out += (out.empty() ? "[" : " [") + std::to_string(groups[i]) + ", " +
           std::to_string(groups[i + 1]) + ")";
  }
  return out.empty() ? "none" : out;
}

inline OutputTraits<Matches> CountTraits() {
  return {
      [](const Matches& m) {
        return std::to_string(m.count) + (m.count == 1 ? " match" : " matches");
      },
      [](const Matches& peer, const Matches& ours) {
        if (peer.count != ours.count) {
          return std::to_string(peer.count) + " matches, Velmora " + std::to_string(ours.count);
        }
        const std::size_t stride = peer.count == 0 ? 2 : peer.groups.size() / peer.count;
        for (std::size_t m = 0; m < peer.count; ++m) {
          const std::size_t at = m * stride;
          if (!std::equal(peer.groups.begin() + static_cast<std::ptrdiff_t>(at),
                          peer.groups.begin() + static_cast<std::ptrdiff_t>(at + stride),
                          ours.groups.begin() + static_cast<std::ptrdiff_t>(at))) {
            return "match " + std::to_string(m) + " is " + ShowGroups(peer.groups, at, stride) +
                   ", Velmora's " + ShowGroups(ours.groups, at, stride);
          }
        }
        return std::string("groups differ in number");
      },
  };
}

inline OutputTraits<Found> MatchTraits() {
  const auto describe = [](const Found& f) {
    if (!f.matched) return std::string("no match");
    return f.groups.empty() ? std::string("matches")
                            : "matches, groups " + ShowGroups(f.groups, 0, f.groups.size());
  };
  return {describe, [describe](const Found& peer, const Found& ours) {
            return describe(peer) + ", Velmora " + describe(ours);
          }};
}

// Appends a group's offsets, or -1 twice for a group that took no part.
inline void AppendGroup(Offsets& out, bool took, std::size_t start, std::size_t end) {
  out.push_back(took ? static_cast<std::ptrdiff_t>(start) : -1);
  out.push_back(took ? static_cast<std::ptrdiff_t>(end) : -1);
}

// Boost's and std's match results, which read alike.
template <class MatchResults>
void AppendResults(Offsets& out, const MatchResults& m, bool captures) {
  const std::size_t groups = captures ? m.size() : 1;
  for (std::size_t k = 0; k < groups; ++k) {
    const auto start = static_cast<std::size_t>(m.position(k));
    AppendGroup(out, m[k].matched, start, start + static_cast<std::size_t>(m.length(k)));
  }
}

// Runs a Boost or std step, turning the exception with which either gives up
// (Boost on a search too complex, std on one too deep) into an error.
template <class T, class Step>
Result<T> Guarded(const char* engine, Step step) {
  try {
    return step();
  } catch (const std::exception& e) {
    return std::unexpected(std::string(engine) + ": " + e.what());
  }
}

// Counting every match: Velmora's FindAllIndex (FindAllSubmatchIndex for a
// case with captures), PCRE2's pcre2_match from the end of each match, and
// Boost's and std's iterators. Every engine keeps the offsets it finds.
struct CountOps {
  bool captures;
  bool range = false;  // Velmora walks the lazy range re->Matches(text) instead

  Engine<Matches> Velmora(std::shared_ptr<regexp::Regexp> re) const {
    if (range) return VelmoraRange(std::move(re));
    const auto find = [re, captures = captures](std::string_view text) {
      return captures ? re->FindAllSubmatchIndex(AsBytes(text), -1)
                      : re->FindAllIndex(AsBytes(text), -1);
    };
    return {[find, captures = captures](std::string_view text) -> Result<Matches> {
              Matches m;
              if (const auto all = find(text)) {
                for (const regexp::Positions& p : *all) {
                  ++m.count;
                  for (std::size_t i = 0; i < (captures ? p.size() : 2); ++i) {
                    m.groups.push_back(p[i]);
                  }
                }
              }
              return m;
            },
            [find](std::string_view text) {
              auto all = find(text);
              benchmark::DoNotOptimize(all);
            }};
  }

  // The lazy range, keeping each match's offsets as the peers do, so that
  // the figure compares with theirs and with FindAllIndex.
  Engine<Matches> VelmoraRange(std::shared_ptr<regexp::Regexp> re) const {
    return {[re, captures = captures](std::string_view text) -> Result<Matches> {
              Matches m;
              for (const regexp::Match& match : re->Matches(text, {.groups = captures})) {
                ++m.count;
                if (captures) {
                  m.groups.insert(m.groups.end(), match.groups.begin(), match.groups.end());
                } else {
                  m.groups.push_back(match.start);
                  m.groups.push_back(match.end);
                }
              }
              return m;
            },
            {}};
  }

  // The untimed pass lets PCRE2 check that the text is valid UTF-8; the
  // timed one tells it the text is (PCRE2_NO_UTF_CHECK), as Velmora reads
  // any bytes without checking them first.
  Engine<Matches> Pcre2(std::shared_ptr<Pcre2Pattern> re) const {
    const auto collect = [re, captures = captures](std::string_view text,
                                                   std::uint32_t options) -> Result<Matches> {
      Matches m;
      const std::size_t groups = captures ? re->GroupCount() : 1;
      auto walked = re->ForEachMatchGroups(
          text,
          [&] {
            ++m.count;
            const auto g = re->Groups();
            for (std::size_t k = 0; k < groups; ++k) {
              AppendGroup(m.groups, g[2 * k] != PCRE2_UNSET, g[2 * k], g[2 * k + 1]);
            }
          },
          options);
      if (!walked) return std::unexpected(walked.error());
      return m;
    };
    return {[collect](std::string_view text) { return collect(text, 0); },
            [collect](std::string_view text) {
              auto m = collect(text, PCRE2_NO_UTF_CHECK);
              benchmark::DoNotOptimize(m);
            }};
  }

#ifdef VELMORA_BENCH_HAS_BOOST
  Engine<Matches> Boost(std::shared_ptr<boost::regex> re) const {
    return {[re, captures = captures](std::string_view text) {
              return Guarded<Matches>("Boost.Regex", [&] {
                return Collect<boost::cregex_iterator>(text, *re, captures);
              });
            },
            {}};
  }
#endif

  Engine<Matches> Std(std::shared_ptr<std::regex> re) const {
    return {[re, captures = captures](std::string_view text) {
              return Guarded<Matches>(
                  "std::regex", [&] { return Collect<std::cregex_iterator>(text, *re, captures); });
            },
            {}};
  }

  template <class Iterator, class Regex>
  static Matches Collect(std::string_view text, const Regex& re, bool captures) {
    Matches m;
    for (Iterator it(text.data(), text.data() + text.size(), re), end; it != end; ++it) {
      ++m.count;
      AppendResults(m.groups, *it, captures);
    }
    return m;
  }
};

// The match test over the whole text: Velmora's MatchString (for a case with
// captures FindStringSubmatchIndex), one pcre2_match, regex_search of Boost
// and std (with match results only for a case with captures).
struct MatchOps {
  bool captures;

  Engine<Found> Velmora(std::shared_ptr<regexp::Regexp> re) const {
    if (!captures) {
      return {[re](std::string_view text) -> Result<Found> {
                return Found{re->MatchString(text), {}};
              },
              {}};
    }
    return {[re](std::string_view text) -> Result<Found> {
              const auto found = re->FindStringSubmatchIndex(text);
              if (!found) return Found{};
              return Found{true, Offsets(found->begin(), found->end())};
            },
            [re](std::string_view text) {
              auto found = re->FindStringSubmatchIndex(text);
              benchmark::DoNotOptimize(found);
            }};
  }

  // As for counting, only the untimed pass checks the text's UTF-8.
  Engine<Found> Pcre2(std::shared_ptr<Pcre2Pattern> re) const {
    const auto search = [re, captures = captures](std::string_view text,
                                                  std::uint32_t options) -> Result<Found> {
      const auto found = re->Search(text, 0, options);
      if (!found) return std::unexpected(found.error());
      Found f{*found, {}};
      if (*found && captures) {
        const auto g = re->Groups();
        for (std::size_t k = 0; k < re->GroupCount(); ++k) {
          AppendGroup(f.groups, g[2 * k] != PCRE2_UNSET, g[2 * k], g[2 * k + 1]);
        }
      }
      return f;
    };
    return {[search](std::string_view text) { return search(text, 0); },
            [search](std::string_view text) {
              auto f = search(text, PCRE2_NO_UTF_CHECK);
              benchmark::DoNotOptimize(f);
            }};
  }

#ifdef VELMORA_BENCH_HAS_BOOST
  Engine<Found> Boost(std::shared_ptr<boost::regex> re) const {
    return {[re, captures = captures](std::string_view text) {
              return Guarded<Found>("Boost.Regex", [&] {
                return Search<boost::cmatch>(text, *re, captures, [](auto&&... args) {
                  return boost::regex_search(args...);
                });
              });
            },
            {}};
  }
#endif

  Engine<Found> Std(std::shared_ptr<std::regex> re) const {
    return {[re, captures = captures](std::string_view text) {
              return Guarded<Found>("std::regex", [&] {
                return Search<std::cmatch>(
                    text, *re, captures, [](auto&&... args) { return std::regex_search(args...); });
              });
            },
            {}};
  }

  template <class MatchResults, class Regex, class RegexSearch>
  static Found Search(std::string_view text, const Regex& re, bool captures,
                      RegexSearch regexSearch) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (!captures) return Found{regexSearch(begin, end, re), {}};
    MatchResults m;
    Found f{regexSearch(begin, end, m, re), {}};
    if (f.matched) AppendResults(f.groups, m, true);
    return f;
  }
};

}  // namespace velmora::bench
