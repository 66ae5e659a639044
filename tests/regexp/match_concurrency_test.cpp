// One compiled Regexp shared by many threads at once: each thread takes its
// own machine from the record's cache, so concurrent searches over different
// texts give exactly the results computed from the texts' construction.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Regexp/exec.h"
#include "Regexp/regexp.h"

namespace regexp {
namespace {

using regexp::Positions;

// A text with one address in it, and where its parts lie.
struct Case {
  std::string text;
  Positions want;  // whole match, user, host
  bool matches = true;
};

// Thread i's texts differ in length and content so that machines reused
// across threads would carry stale positions into a wrong answer.
std::vector<Case> CasesFor(int thread) {
  std::vector<Case> cases;
  for (int k = 0; k < 6; ++k) {
    const std::string lead(static_cast<std::size_t>(thread * 3 + k), ' ');
    const std::string user =
        "user" + std::to_string(thread) + std::string(static_cast<std::size_t>(k), 'u');
    const std::string host = "host" + std::string(static_cast<std::size_t>(thread), 'h');
    const int at = static_cast<int>(lead.size());
    const int userEnd = at + static_cast<int>(user.size());
    const int hostStart = userEnd + 1;
    const int hostEnd = hostStart + static_cast<int>(host.size());
    cases.push_back({lead + user + "@" + host + ".com tail",
                     {at, hostEnd + 4, at, userEnd, hostStart, hostEnd}});
  }
  cases.push_back({"nobody at " + std::to_string(thread) + " dot com", {}, false});
  cases.push_back({std::string(static_cast<std::size_t>(100 + thread), 'x') + "@.com", {}, false});
  return cases;
}

TEST(Concurrency, OneRegexpManyThreads) {
  constexpr int Threads = 8;
  constexpr int Rounds = 200;
  auto compiled = FullCompile("(\\w+)@(\\w+)\\.com", Perl, false);
  ASSERT_TRUE(compiled.has_value());
  const std::shared_ptr<Regexp> re = *compiled;

  std::vector<std::vector<Case>> cases;
  for (int t = 0; t < Threads; ++t) cases.push_back(CasesFor(t));

  std::atomic<int> wrong{0};
  std::atomic<int> checked{0};
  std::latch start(Threads);
  {
    std::vector<std::jthread> workers;
    for (int t = 0; t < Threads; ++t) {
      workers.emplace_back([&, t] {
        start.arrive_and_wait();
        for (int round = 0; round < Rounds; ++round) {
          for (const Case& c : cases[static_cast<std::size_t>(t)]) {
            const std::optional<Positions> got =
                detail::doExecute(*re, nullptr, std::nullopt, c.text, 0, 6);
            const bool right = c.matches ? (got && *got == c.want) : !got;
            if (!right || re->MatchString(c.text) != c.matches) ++wrong;
            ++checked;
          }
        }
      });
    }
  }
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(checked.load(), Threads * Rounds * 8);
}

// Threads alternate leftmost-first and leftmost-longest records and capture
// counts that widen a machine's storage, all on records shared between them.
TEST(Concurrency, MixedCaptureCountsAndReaders) {
  constexpr int Threads = 8;
  constexpr int Rounds = 300;
  auto first = FullCompile("(a|ab)(c|bcd)?", Perl, false);
  auto longest = FullCompile("(a|ab)(c|bcd)?", Perl, true);
  ASSERT_TRUE(first.has_value() && longest.has_value());
  const std::string text = "xxabc";
  const Positions wantFirst = {2, 3, 2, 3, -1, -1, -1, -1};
  const Positions wantLongest = {2, 5, 2, 4, 4, 5, -1, -1};

  std::atomic<int> wrong{0};
  {
    std::vector<std::jthread> workers;
    for (int t = 0; t < Threads; ++t) {
      workers.emplace_back([&, t] {
        const Regexp& re = t % 2 == 0 ? **first : **longest;
        const Positions& want = t % 2 == 0 ? wantFirst : wantLongest;
        for (int round = 0; round < Rounds; ++round) {
          const int ncap = 2 + 2 * (round % 4);
          const Positions expected(want.begin(), want.begin() + ncap);
          if (detail::doExecute(re, nullptr, std::nullopt, text, 0, ncap) != expected) ++wrong;
          StringReader reader(text);
          if (detail::doExecute(re, &reader, std::nullopt, "", 0, ncap) != expected) ++wrong;
        }
      });
    }
  }
  EXPECT_EQ(wrong.load(), 0);
}

// A thread keeps the machine it used last for its next search with the same
// pattern. A pattern compiled after another is gone (often where it lay)
// must never be served by that machine, and a machine kept after its
// pattern is gone is released without looking at it: each thread here ends
// holding one.
TEST(Concurrency, MachinesKeptByThreadsServeOnlyTheirOwnPattern) {
  constexpr int Threads = 4;
  constexpr int Rounds = 200;
  const std::string text = "xaaaaaaaab";
  std::atomic<int> wrong{0};
  {
    std::vector<std::jthread> workers;
    for (int t = 0; t < Threads; ++t) {
      workers.emplace_back([&, t] {
        for (int round = 0; round < Rounds; ++round) {
          const int n = 1 + (round + t) % 8;
          // A group, so that the search needs a machine.
          const auto re = FullCompile("(a{" + std::to_string(n) + "})b", Perl, false);
          if (!re) {
            ++wrong;
            continue;
          }
          const auto found = (*re)->FindStringSubmatchIndex(text);
          if (found != Positions{9 - n, 10, 9 - n, 9}) ++wrong;
          // Again: this search takes the machine the thread kept.
          if ((*re)->FindStringSubmatchIndex(text) != found) ++wrong;
        }
      });
    }
  }
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace regexp
