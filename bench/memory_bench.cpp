// Memory that Velmora's find-all and its lazy range of matches hold, weighed
// rather than timed: every allocation of this binary goes through a counting
// operator new, and each case reports the peak of the bytes live during one
// operation and the bytes its result still holds afterwards. The text is one
// where the pattern matches at every position, most matches empty, so that
// per-match costs dominate. Names are memory/<case>/velmora; the counters are
// what bench/report.py reads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "bench/agreement.h"
#include "bench/peers/engines.h"
#include "bench/text.h"

namespace {

// Bytes live through operator new, and the highest they reached since the
// last Rebase(). A header in front of each block keeps its size for delete.
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};
constexpr std::size_t Header = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
  void* block = std::malloc(size + Header);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  const std::size_t live = liveBytes.fetch_add(size) + size;
  std::size_t peak = peakBytes.load();
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(block) + Header;
}

void Release(void* pointer) noexcept {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - Header;
  liveBytes.fetch_sub(*static_cast<std::size_t*>(block));
  std::free(block);
}

// The bytes live now, from which the peak of the next operation counts.
std::size_t Rebase() {
  const std::size_t live = liveBytes.load();
  peakBytes.store(live);
  return live;
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* pointer) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer) noexcept {
  Release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  Release(pointer);
}

namespace {

namespace vb = velmora::bench;

// The English lines that fit in 1 MiB (a smoke run: a few KB).
const std::string& English() {
  static const std::string text = [] {
    const std::string& all = vb::Text();
    constexpr std::size_t Size = 1 << 20;
    if (all.size() <= Size) return all;
    return all.substr(0, all.rfind('\n', Size - 1) + 1);
  }();
  return text;
}

// What one operation weighed: its peak above the bytes live before it, the
// bytes its result holds, and the number of matches.
struct Weight {
  std::size_t peak = 0;
  std::size_t kept = 0;
  std::size_t matches = 0;
};

// FindAllIndex over the whole text: the result, a list of {start, end}
// lists, is what the caller keeps.
Weight WeighFindAll(const regexp::Regexp& re, std::string_view text) {
  const std::size_t before = Rebase();
  auto all = re.FindAllIndex({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, -1);
  Weight w;
  w.peak = peakBytes.load() - before;
  w.kept = liveBytes.load() - before;
  w.matches = all ? all->size() : 0;
  return w;
}

// The lazy range re->Matches(text) walked to its end, keeping nothing: its
// peak is what the walk itself holds.
Weight WeighRange(const regexp::Regexp& re, std::string_view text) {
  const std::size_t before = Rebase();
  Weight w;
  for (const regexp::Match& m : re.Matches(text)) {
    ++w.matches;
    benchmark::DoNotOptimize(m.start);
  }
  w.peak = peakBytes.load() - before;
  w.kept = liveBytes.load() - before;
  return w;
}

// Weighs one operation over the English text, then times it; `operation`
// names it in the label. A first, unweighed pass lets the compiled pattern
// fill the caches it keeps for later searches, which belong to the pattern
// rather than to one operation.
template <class Weigh>
void EmptyMatches(benchmark::State& state, const std::string& pattern, const char* operation,
                  Weigh weigh) {
  const std::string& text = English();
  if (text.empty()) {
    vb::ReportFailure(state, vb::TextMissing);
    return;
  }
  const auto re = vb::CompileVelmora(pattern);
  if (!re) {
    vb::ReportFailure(state, "Velmora cannot run: " + re.error());
    return;
  }
  weigh(**re, text);
  const Weight w = weigh(**re, text);
  if (w.matches == 0) {
    vb::ReportFailure(state, "Velmora found no match where every position matches");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(weigh(**re, text));
  state.counters["peak_bytes"] = static_cast<double>(w.peak);
  state.counters["kept_bytes"] = static_cast<double>(w.kept);
  state.counters["matches"] = static_cast<double>(w.matches);
  state.counters["bytes"] = static_cast<double>(text.size());
  state.SetLabel("`" + pattern + "` — " + operation + ", " + std::to_string(w.matches) +
                 " matches");
}

[[maybe_unused]] const bool registered = [] {
  benchmark::RegisterBenchmark("memory/find_all_empty/velmora", [](benchmark::State& s) {
    EmptyMatches(s, "((a*)*)*", "FindAllIndex", WeighFindAll);
  });
  benchmark::RegisterBenchmark("memory/range_empty/velmora", [](benchmark::State& s) {
    EmptyMatches(s, "((a*)*)*", "Matches", WeighRange);
  });
  return true;
}();

}  // namespace
