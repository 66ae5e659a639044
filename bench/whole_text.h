// The frame shared by the whole-text benchmarks (find-all, replace, split and
// search): every engine runs an operation over the whole text of a case; its
// output is first compared with Velmora's, so that a peer which disagrees
// shows as an error rather than as a figure, and then the operation is timed.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "bench/agreement.h"
#include "bench/peers/engines.h"
#include "bench/text.h"

namespace velmora::bench {

// An engine's part in one case: `output` gives the result that is compared
// with Velmora's (or why the engine could not run); `timed`, when set, is the
// work measured in its place (for Velmora, the public operation itself when
// `output` has to convert its result into the common form).
template <class Output>
struct Engine {
  std::function<std::expected<Output, std::string>(std::string_view)> output;
  std::function<void(std::string_view)> timed;
};

// How a case's output reads in the report, and where two outputs first differ.
template <class Output>
struct OutputTraits {
  std::function<std::string(const Output&)> describe;
  std::function<std::string(const Output& peer, const Output& ours)> difference;
};

// A stretch of text for an error message: at most 40 bytes, control
// characters written as \xNN so that the message stays on one line.
inline std::string Excerpt(std::string_view text) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text.substr(0, 40)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
      continue;
    }
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 0xF];
  }
  return out;
}

// Velmora's output for a case, computed once and kept for every peer's
// comparison; the error text when Velmora itself could not run.
template <class Output>
const std::expected<Output, std::string>& Reference(
    const std::string& key, const std::function<std::expected<Output, std::string>()>& compute) {
  static std::map<std::string, std::expected<Output, std::string>> cache;
  auto found = cache.find(key);
  if (found == cache.end()) found = cache.emplace(key, compute()).first;
  return found->second;
}

// What the untimed run of an engine found: the outcome that the label shows,
// or why the engine is not timed.
struct Verdict {
  std::string outcome;
  std::string error;  // empty when the engine is timed
};

// Checks an engine's output against Velmora's, `ours` (for Velmora itself,
// `engine` is null and its own output is checked only for having run). A
// peer that differs, or Velmora unable to run, counts as a failure.
template <class Output>
Verdict Check(std::string_view text, const Engine<Output>* engine,
              const OutputTraits<Output>& traits, const std::expected<Output, std::string>& ours) {
  if (text.empty()) {
    ++Failures();
    return {"", TextMissing};
  }
  if (!ours) {
    if (engine != nullptr) return {"", "no reference output, Velmora failed: " + ours.error()};
    ++Failures();
    return {"", "Velmora cannot run: " + ours.error()};
  }
  if (engine == nullptr) return {traits.describe(*ours), ""};
  const std::expected<Output, std::string> once = engine->output(text);
  if (!once) return {"", once.error()};
  if (*once != *ours) {
    ++Failures();
    return {"", "output differs from Velmora's: " + traits.difference(*once, *ours)};
  }
  return {traits.describe(*once), ""};
}

// Runs `engine` over `text` in the timed loop, once its output has been
// checked against Velmora's (`ours`; `isOurs` for Velmora itself). The check
// is made once per benchmark `id`, not again for each repetition. The label
// is the shown pattern and the outcome, "`pattern` — outcome", as
// bench/report.py reads it. The throughput counts `bytes` per pass, the whole
// text unless given.
inline constexpr std::size_t WholeText = std::string_view::npos;
template <class Output>
void RunWholeText(benchmark::State& state, const std::string& id, std::string_view text,
                  const std::string& shown, const Engine<Output>& engine,
                  const OutputTraits<Output>& traits,
                  const std::expected<Output, std::string>& ours, bool isOurs,
                  std::size_t bytes = WholeText) {
  static std::map<std::string, Verdict> verdicts;
  auto found = verdicts.find(id);
  if (found == verdicts.end()) {
    found =
        verdicts.emplace(id, Check<Output>(text, isOurs ? nullptr : &engine, traits, ours)).first;
  }
  const Verdict& verdict = found->second;
  if (!verdict.error.empty()) {
    state.SkipWithError(verdict.error.c_str());
    return;
  }
  for (auto _ : state) {
    if (engine.timed) {
      engine.timed(text);
    } else {
      auto out = engine.output(text);
      benchmark::DoNotOptimize(out);
    }
  }
  const std::size_t counted = bytes == WholeText ? text.size() : bytes;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * counted));
  state.counters["bytes"] = static_cast<double>(counted);
  state.SetLabel(shown + " — " + verdict.outcome);
}

// One case of a group, run by every engine: registers <group>/<name>/<engine>
// for each, side by side so that they run close together in time. `make`
// builds an engine's part (compiling the pattern when the benchmark runs, not
// at registration); `text` gives the case's text; `bytes`, when set, the
// bytes of it that one pass counts for the throughput (all of it otherwise).
template <class Output>
void RegisterCase(const std::string& group, const std::string& name, const std::string& shown,
                  const std::function<std::string_view()>& text,
                  const std::function<Engine<Output>(EngineKind)>& make,
                  const OutputTraits<Output>& traits,
                  const std::function<std::size_t()>& bytes = {}) {
  const std::string key = group + "/" + name;
  for (const EngineName& engine : AllEngines) {
    const EngineKind kind = engine.kind;
    const std::string id = key + "/" + engine.name;
    benchmark::RegisterBenchmark(id.c_str(), [=](benchmark::State& state) {
      const std::string_view t = text();
      const Engine<Output> part = make(kind);
      const auto& ours =
          Reference<Output>(key, [&] { return make(EngineKind::Velmora).output(t); });
      RunWholeText<Output>(state, id, t, shown, part, traits, ours, kind == EngineKind::Velmora,
                           bytes ? bytes() : WholeText);
    });
  }
}

// An engine's part that cannot run, with the reason.
template <class Output>
Engine<Output> CannotRun(std::string why) {
  return {[why](std::string_view) -> std::expected<Output, std::string> {
            return std::unexpected(why);
          },
          {}};
}

// Compiles `pattern` for the engine `kind` and hands the compiled pattern to
// the matching member of `ops` (Velmora, Pcre2, Boost, Std), which builds the
// engine's part; a pattern the engine refuses gives a part that cannot run.
template <class Output, class Ops>
Engine<Output> MakeEngine(EngineKind kind, const std::string& pattern, const Ops& ops) {
  const auto build = [](const auto& compiled, const auto& with) {
    return compiled ? with(*compiled) : CannotRun<Output>(compiled.error());
  };
  switch (kind) {
    case EngineKind::Velmora:
      return build(CompileVelmora(pattern), [&](const auto& re) { return ops.Velmora(re); });
    case EngineKind::Pcre2Jit:
    case EngineKind::Pcre2:
      return build(CompilePcre2(pattern, kind == EngineKind::Pcre2Jit),
                   [&](const auto& re) { return ops.Pcre2(re); });
    case EngineKind::Boost:
#ifdef VELMORA_BENCH_HAS_BOOST
      return build(CompileBoost(pattern), [&](const auto& re) { return ops.Boost(re); });
#else
      break;
#endif
    case EngineKind::Std:
      return build(CompileStd(pattern), [&](const auto& re) { return ops.Std(re); });
  }
  return CannotRun<Output>("not built with this engine");
}

}  // namespace velmora::bench
