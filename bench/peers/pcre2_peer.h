// PCRE2 (Debian's 8-bit libpcre2-8) as a black-box peer for the benchmarks:
// compile a pattern, with or without JIT, find matches in a text and replace
// them. Only the documented pcre2_* calls are used.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace velmora::bench {

// The options under which PCRE2 reads a pattern most like our engine does
// with the Perl flags: UTF-8 code points, and `$` only at the very end of the
// text. \d, \s and \w stay ASCII, as in our engine (no PCRE2_UCP).
inline constexpr std::uint32_t Pcre2LikeOurs = PCRE2_UTF | PCRE2_DOLLAR_ENDONLY;

inline std::string Pcre2Version() {
  char version[64] = {};
  pcre2_config(PCRE2_CONFIG_VERSION, version);
  return version;
}

// Whether this libpcre2 was built with JIT support for this machine.
inline bool Pcre2JitAvailable() {
  std::uint32_t jit = 0;
  pcre2_config(PCRE2_CONFIG_JIT, &jit);
  return jit != 0;
}

class Pcre2Pattern {
 public:
  // Compiles `pattern`; with `jit`, also JIT-compiles it for complete matches.
  // The error is PCRE2's message with the offset at fault.
  static std::expected<Pcre2Pattern, std::string> Compile(std::string_view pattern, bool jit,
                                                          std::uint32_t options = Pcre2LikeOurs) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    CodePtr compiled(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   options, &code, &offset, nullptr));
    if (!compiled) return std::unexpected(Message(code) + " at offset " + std::to_string(offset));
    if (jit) {
      code = pcre2_jit_compile(compiled.get(), PCRE2_JIT_COMPLETE);
      if (code != 0) return std::unexpected("JIT: " + Message(code));
    }
    return Pcre2Pattern(std::move(compiled));
  }

  // Searches for the first match at or after byte `start`: true when there
  // is one (its groups then in Groups()), false when there is none, or
  // PCRE2's message when the search gives up (its match limit, for instance).
  // Runs the JIT code when the pattern was JIT-compiled. `options` are
  // pcre2_match's, such as PCRE2_NO_UTF_CHECK.
  std::expected<bool, std::string> Search(std::string_view text, std::size_t start = 0,
                                          std::uint32_t options = 0) {
    if (!match_) match_.reset(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
    const int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                               start, options, match_.get(), nullptr);
    if (rc >= 0) return true;
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    return std::unexpected("PCRE2: " + Message(rc));
  }

  // The start and end offsets of every group of the last successful Search,
  // group 0 first; PCRE2_UNSET in both for a group that took no part.
  std::span<const PCRE2_SIZE> Groups() const {
    return {pcre2_get_ovector_pointer(match_.get()),
            2 * std::size_t{pcre2_get_ovector_count(match_.get())}};
  }

  // The number of groups, group 0 included.
  std::size_t GroupCount() const {
    std::uint32_t captures = 0;
    pcre2_pattern_info(code_.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
    return std::size_t{captures} + 1;
  }

  // The first match at or after byte `start`, as [begin, end) byte offsets;
  // absent when there is none or when the search gives up.
  std::optional<std::pair<std::size_t, std::size_t>> Find(std::string_view text,
                                                          std::size_t start = 0,
                                                          std::uint32_t options = 0) {
    const auto found = Search(text, start, options);
    if (!found || !*found) return std::nullopt;
    return std::pair(Groups()[0], Groups()[1]);
  }

  // Calls onMatch() for each successive non-overlapping match, its groups
  // then in Groups(); after an empty match the search resumes one UTF-8
  // character further on. PCRE2's message when a search gives up, which
  // ends the walk. The first search checks that the text is valid UTF-8
  // unless `firstOptions` holds PCRE2_NO_UTF_CHECK; later ones skip the
  // check, since each would otherwise check the whole rest of the text
  // again, as the PCRE2 manual warns for a subject that is scanned repeatedly.
  template <class OnMatch>
  [[nodiscard]] std::expected<void, std::string> ForEachMatchGroups(
      std::string_view text, OnMatch onMatch, std::uint32_t firstOptions = 0) {
    std::size_t pos = 0;
    std::uint32_t options = firstOptions;
    while (pos <= text.size()) {
      const auto found = Search(text, pos, options);
      if (!found) return std::unexpected(found.error());
      if (!*found) break;
      options = PCRE2_NO_UTF_CHECK;
      onMatch();
      const std::size_t begin = Groups()[0];
      pos = Groups()[1];
      if (begin == pos) {
        if (pos == text.size()) break;
        do ++pos;
        while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80);
      }
    }
    return {};
  }

  // ForEachMatchGroups with onMatch(begin, end) given group 0's offsets.
  template <class OnMatch>
  [[nodiscard]] std::expected<void, std::string> ForEachMatch(std::string_view text,
                                                              OnMatch onMatch) {
    return ForEachMatchGroups(text, [&] { onMatch(Groups()[0], Groups()[1]); });
  }

  // Number of successive non-overlapping matches, as ForEachMatch finds them.
  std::expected<std::size_t, std::string> CountAll(std::string_view text) {
    std::size_t count = 0;
    if (auto walked = ForEachMatch(text, [&count](std::size_t, std::size_t) { ++count; });
        !walked) {
      return std::unexpected(walked.error());
    }
    return count;
  }

  // The text with every match replaced by `replacement` (PCRE2's own
  // template syntax), through pcre2_substitute with PCRE2_SUBSTITUTE_GLOBAL
  // and the given extra options; or PCRE2's error message. The output buffer
  // starts a quarter larger than the text and grows once to the size that
  // PCRE2 reports when that is not enough.
  std::expected<std::string, std::string> SubstituteAll(std::string_view text,
                                                        std::string_view replacement,
                                                        std::uint32_t options = 0) {
    if (!match_) match_.reset(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
    options |= PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
    std::string out(text.size() + text.size() / 4 + 64, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
      PCRE2_SIZE length = out.size();
      const int rc = pcre2_substitute(
          code_.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, options,
          match_.get(), nullptr, reinterpret_cast<PCRE2_SPTR>(replacement.data()),
          replacement.size(), reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
      if (rc >= 0) {
        out.resize(length);
        return out;
      }
      if (rc != PCRE2_ERROR_NOMEMORY) return std::unexpected("PCRE2: " + Message(rc));
      out.resize(length);  // the length needed, which PCRE2 reports on overflow
    }
    return std::unexpected(std::string("PCRE2: the output outgrew the size it reported"));
  }

 private:
  struct CodeFree {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
  };
  struct MatchDataFree {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
  };
  using CodePtr = std::unique_ptr<pcre2_code, CodeFree>;

  explicit Pcre2Pattern(CodePtr code) : code_(std::move(code)) {}

  static std::string Message(int code) {
    PCRE2_UCHAR buffer[256] = {};
    pcre2_get_error_message(code, buffer, sizeof buffer);
    return reinterpret_cast<const char*>(buffer);
  }

  CodePtr code_;
  // Made on the first Find, so that compiling alone costs only the compile.
  std::unique_ptr<pcre2_match_data, MatchDataFree> match_;
};

}  // namespace velmora::bench
