/*
 * Writes the results of the regexp operations over one text as plain strings, so that two runs can
 * be compared with ordinary string equality. Small formatters turn positions, views and replaced
 * text into an unambiguous form, and the transcript collects one labelled line per operation.
 * Separately, the match range is walked and held against the find-all index results within a
 * single run. The final comparison does both under each setting of the machine switch, which is
 * shared state that it saves first and puts back before it reports.
 */
#include "tests/regexp/executors/transcript.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <sstream>

#include "Regexp/exec.h"
#include "Regexp/record.h"
#include "Regexp/strategy.h"

namespace regexp::testing {
namespace {

// Borrows the text's own memory without copying, so results from the byte forms can be checked
// against pointers into the string.
std::span<const std::uint8_t> BytesOf(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Groups that took no part keep their negative positions, so a match at 0 to 1 with an unset group
// reads {0,1,-1,-1}.
void Put(std::ostringstream& out, const Positions& p) {
  out << '{';
  for (std::size_t i = 0; i < p.size(); ++i) out << (i ? "," : "") << p[i];
  out << '}';
}

std::string Text(const std::optional<Positions>& p) {
  std::ostringstream out;
  if (p) {
    Put(out, *p);
  } else {
    out << "absent";
  }
  return out.str();
}

std::string Text(const std::optional<std::vector<Positions>>& all) {
  std::ostringstream out;
  // An absent result and an empty list are written differently ("absent" and "[]"), so an executor
  // that returns one for the other shows up as a difference.
  if (!all) return "absent";
  out << '[';
  for (const Positions& p : *all) Put(out, p);
  out << ']';
  return out.str();
}

// Views are written as their place in the text, which also shows that they
// point into it.
template <class View>
std::string Places(const std::optional<std::vector<View>>& views, const char* base) {
  if (!views) return "absent";
  std::ostringstream out;
  for (const View& v : *views) {
    // A view with no data has no place in the text, so it is marked before any pointer subtraction
    // is done; an empty view with a non-null pointer still shows its offset, such as (3+0).
    if (v.data() == nullptr) {
      out << "(none)";
    } else {
      out << '(' << reinterpret_cast<const char*>(v.data()) - base << '+' << v.size() << ')';
    }
  }
  return out.str();
}

std::string Escaped(std::string_view s) {
  std::string out;
  for (const char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, so a literal \x0A in the text cannot be mistaken for an
    // escaped newline byte, which is written the same way.
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      out += c;
    } else {
      static const char hex[] = "0123456789ABCDEF";
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 15];
    }
  }
  return out;
}

// The range's matches written as the find-all index operations write
// theirs; a match whose views do not agree with its positions is marked.
std::string RangeText(const Regexp& re, std::string_view text, bool bytes, bool groups, int n) {
  const MatchOptions options{.groups = groups, .limit = n};
  MatchRange range = bytes ? re.Matches(BytesOf(text), options) : re.Matches(text, options);
  // Stays absent until the first match arrives, because the find-all operations report no matches
  // as absent and the two strings are compared directly.
  std::optional<std::vector<Positions>> all;
  std::string marks;
  for (const Match& m : range) {
    const Positions p = groups ? m.groups : Positions{m.start, m.end};
    // The byte form runs over the same memory as the string, so one base pointer serves for both.
    // With groups, the first pair must also repeat the whole match.
    const bool viewsAgree = m.text.data() == text.data() + m.start &&
                            m.text.size() == static_cast<std::size_t>(m.end - m.start) &&
                            m.bytes().size() == m.text.size() &&
                            (!groups || (p[0] == m.start && p[1] == m.end));
    // The number is the index of the current match, since it is not yet stored. Any mark makes the
    // returned string unequal to a find-all result, so a bad view fails the comparison even when
    // all positions agree.
    if (!viewsAgree) marks += " (views of match " + std::to_string(all ? all->size() : 0) + ")";
    // Group k owns positions 2k and 2k+1. It must be present exactly when its start is not
    // negative, and then cover just that stretch of the text.
    for (std::size_t k = 0; groups && 2 * k < p.size(); ++k) {
      const std::optional<std::string_view> g = m.Group(k);
      const bool took = p[2 * k] >= 0;
      if (g.has_value() != took || (took && g->data() != text.data() + p[2 * k]) ||
          (took && g->size() != static_cast<std::size_t>(p[2 * k + 1] - p[2 * k]))) {
        marks += " (group " + std::to_string(k) + ")";
      }
    }
    if (!all) all.emplace();
    all->push_back(p);
  }
  return Text(all) + marks;
}

}  // namespace

std::string FirstRangeDifference(const Regexp& re, std::string_view text) {
  const auto bytes = BytesOf(text);
  for (const int n : {-1, 0, 1, 2, 3}) {
    for (const bool groups : {false, true}) {
      // Index 0 holds the string form and index 1 the byte form, each compared with the range over
      // the same kind of input.
      const std::string expected[2] = {
          Text(groups ? re.FindAllStringSubmatchIndex(text, n) : re.FindAllStringIndex(text, n)),
          Text(groups ? re.FindAllSubmatchIndex(bytes, n) : re.FindAllIndex(bytes, n))};
      for (const bool asBytes : {false, true}) {
        const std::string got = RangeText(re, text, asBytes, groups, n);
        if (got != expected[asBytes ? 1 : 0]) {
          return std::string("Matches(") + (asBytes ? "bytes" : "string") +
                 (groups ? ", groups" : "") + ", limit " + std::to_string(n) + "): " + got +
                 "\n  find-all: " + expected[asBytes ? 1 : 0];
        }
      }
    }
  }
  return "";
}

// The number and order of lines follow from the text's length alone, not from what matched, so
// line i of two transcripts over the same input describes the same operation.
std::vector<std::string> Transcript(const Regexp& re, std::string_view text,
                                    std::string_view tmpl) {
  std::vector<std::string> lines;
  const auto bytes = BytesOf(text);
  const int all = regexp::detail::RecordOf(re).prog.numCap;
  const auto size = static_cast<int>(text.size());
  // Every position of a short text; some 32 spread over a long one, plus its end.
  const int stride = size / 32 + 1;
  // The step is clamped so that the end is visited once, and then size + 1 ends the loop. For 1000
  // bytes the stride is 32: positions 0, 32 and so on to 992, then 1000. Below 32 bytes the stride
  // is 1, and an empty text still gets position 0.
  for (int pos = 0; pos <= size; pos = pos == size ? size + 1 : std::min(pos + stride, size)) {
    for (const int ncap : {0, 2, all}) {
      // Each call passes the input as either bytes or string and leaves the other argument empty;
      // both answers share one line.
      lines.push_back("search at " + std::to_string(pos) + " for " + std::to_string(ncap) + ": " +
                      Text(detail::doExecute(re, nullptr, std::nullopt, text, pos, ncap)) + " / " +
                      Text(detail::doExecute(re, nullptr, bytes, {}, pos, ncap)));
    }
  }
  lines.push_back("MatchString: " + std::to_string(re.MatchString(text)));
  lines.push_back("Match: " + std::to_string(re.Match(bytes)));
  lines.push_back("FindStringIndex: " + Text(re.FindStringIndex(text)));
  lines.push_back("FindIndex: " + Text(re.FindIndex(bytes)));
  lines.push_back("FindStringSubmatchIndex: " + Text(re.FindStringSubmatchIndex(text)));
  lines.push_back("FindSubmatchIndex: " + Text(re.FindSubmatchIndex(bytes)));
  for (const int n : {-1, 2}) {
    const std::string limit = "(" + std::to_string(n) + "): ";
    lines.push_back("FindAllStringIndex" + limit + Text(re.FindAllStringIndex(text, n)));
    lines.push_back("FindAllIndex" + limit + Text(re.FindAllIndex(bytes, n)));
    lines.push_back("FindAllStringSubmatchIndex" + limit +
                    Text(re.FindAllStringSubmatchIndex(text, n)));
    lines.push_back("FindAllSubmatchIndex" + limit + Text(re.FindAllSubmatchIndex(bytes, n)));
    lines.push_back("FindAllString" + limit + Places(re.FindAllString(text, n), text.data()));
    lines.push_back("Split" + limit + Places(re.Split(text, n), text.data()));
    lines.push_back("Matches" + limit + RangeText(re, text, false, false, n));
    lines.push_back("Matches with groups" + limit + RangeText(re, text, true, true, n));
  }
  lines.push_back("ReplaceAllString: " + Escaped(re.ReplaceAllString(text, tmpl)));
  // Kept in a named vector because the escaped view below reads both its data and its size.
  const std::vector<std::uint8_t> replaced = re.ReplaceAll(bytes, BytesOf(tmpl));
  lines.push_back("ReplaceAll: " +
                  Escaped({reinterpret_cast<const char*>(replaced.data()), replaced.size()}));
  lines.push_back("ReplaceAllLiteralString: " + Escaped(re.ReplaceAllLiteralString(text, tmpl)));
  // The brackets make the extent of each replaced match visible, even if it is empty.
  lines.push_back("ReplaceAllStringFunc: " +
                  Escaped(re.ReplaceAllStringFunc(
                      text, [](std::string_view m) { return "<" + std::string(m) + ">"; })));
  return lines;
}

std::string FirstExecutorDifference(const Regexp& re, std::string_view text,
                                    std::string_view tmpl) {
  const bool was = detail::MachineForced();
  detail::ForceMachine(true);
  const std::vector<std::string> machine = Transcript(re, text, tmpl);
  std::string range = FirstRangeDifference(re, text);
  detail::ForceMachine(false);
  const std::vector<std::string> chosen = Transcript(re, text, tmpl);
  // The range is checked under the automatic choice only if the forced run found nothing, so the
  // earlier difference is the one kept.
  if (range.empty()) range = FirstRangeDifference(re, text);
  detail::ForceMachine(was);
  // A range difference is returned ahead of any transcript difference, as it shows a disagreement
  // inside one run.
  if (!range.empty()) return range;
  for (std::size_t i = 0; i < machine.size() && i < chosen.size(); ++i) {
    if (machine[i] != chosen[i]) {
      return "machine: " + machine[i] + "\n  chosen:  " + chosen[i];
    }
  }
  if (machine.size() != chosen.size()) return "transcripts differ in length";
  return "";
}

}  // namespace regexp::testing
