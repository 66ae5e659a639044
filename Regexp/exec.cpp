// The search entry that every match operation runs through, the simplest of
// those operations (does the pattern match anywhere?), and the character
// reader over a string.
#include "Regexp/exec.h"

#include "Regexp/machine.h"
#include "Regexp/unicode/utf8.h"

namespace regexp {
namespace detail {
namespace {

// Runs a machine taken from the record's cache over one input; the machine
// goes back to the cache whatever the outcome.
template <class Input, class Text>
std::optional<Positions> Run(const Regexp& re, Input Machine::*input, Text&& text, int pos,
                             int ncap) {
  std::unique_ptr<Machine> m = re.get();
  Input& in = (*m).*input;
  in.reset(std::forward<Text>(text));
  m->init(ncap);
  std::optional<Positions> result;
  if (m->match(in, pos)) {
    const std::span<const int> caps = m->captures();
    result.emplace(caps.begin(), caps.end());
  }
  re.put(std::move(m));
  return result;
}

bool InRange(std::size_t size, int pos) {
  return size <= MaxTextSize && pos >= 0 && static_cast<std::size_t>(pos) <= size;
}

}  // namespace

std::optional<Positions> doExecute(const Regexp& re, RuneReader* reader,
                                   std::optional<std::span<const std::uint8_t>> bytes,
                                   std::string_view str, int pos, int ncap) {
  if (reader != nullptr) return Run(re, &Machine::inputReader, *reader, pos, ncap);
  if (bytes) {
    if (!InRange(bytes->size(), pos)) return std::nullopt;
    return Run(re, &Machine::inputBytes, *bytes, pos, ncap);
  }
  if (!InRange(str.size(), pos)) return std::nullopt;
  return Run(re, &Machine::inputString, str, pos, ncap);
}

}  // namespace detail

bool Regexp::MatchString(std::string_view s) const {
  return detail::doExecute(*this, nullptr, std::nullopt, s, 0, 0).has_value();
}

bool Regexp::Match(std::span<const std::uint8_t> b) const {
  return detail::doExecute(*this, nullptr, b, {}, 0, 0).has_value();
}

bool Regexp::MatchReader(RuneReader& r) const {
  return detail::doExecute(*this, &r, std::nullopt, {}, 0, 0).has_value();
}

RuneReader::Read StringReader::ReadRune() {
  if (pos_ >= text_.size()) return {NoRune, 0, true};
  const utf8::Decoded d = utf8::DecodeRune(text_, pos_);
  pos_ += static_cast<std::size_t>(d.width);
  return {d.rune, d.width, false};
}

}  // namespace regexp
