// Velmora's regular-expression engine: linear-time matching (no
// backtracking, so no pattern can make a search take more than time
// proportional to text length times program size). Perl-like syntax without
// back-references or look-around. Everything public lives in namespace regexp.
//
// Limits: nesting deeper than 1000 groups, repetitions or alternations gives
// "expression nests too deeply"; a program of more than 1,000,000
// instructions, or classes holding more than 1,000,000 ranges in all (both
// counted after counted repetitions are written out), gives "expression too
// large". Both report the whole pattern as fragment.
#pragma once

#include <concepts>
#include <cstdint>
#include <expected>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Regexp/flags.h"
#include "Regexp/syntax/error.h"
#include "Regexp/unicode/utf8.h"

namespace regexp {

// A byte list as input; views returned into it share the caller's storage.
using Bytes = std::span<const std::uint8_t>;

// Capture positions of one match: entries 2k and 2k+1 are the start and end
// (exclusive) byte offsets of group k, group 0 being the whole match; -1 in
// both marks a group that took no part.
using Positions = std::vector<int>;

// One entry per capture group, group 0 first: views into a byte list (absent
// for a group that took no part) or substrings of a string ("" for one).
using GroupViews = std::vector<std::optional<Bytes>>;
using GroupStrings = std::vector<std::string_view>;

// An owning text passed as a temporary, which a returned view would outlive.
template <class T>
concept TemporaryText = std::same_as<T, std::string> || std::same_as<T, std::vector<std::uint8_t>>;

// Texts longer than this many bytes cannot be searched, since positions are
// 32-bit: every operation reports no match for them without reading them.
inline constexpr std::size_t MaxTextSize = 0x7FFFFFFF;

// A source of characters read one at a time, for matching a text that is not
// in memory as a whole. Positions reported for a reader count the bytes it
// has delivered since the search began.
class RuneReader {
 public:
  struct Read {
    Rune rune;   // the character; ignored when error is set
    int width;   // its size in bytes
    bool error;  // end of text or a failure: the text ends here
  };
  virtual ~RuneReader() = default;
  virtual Read ReadRune() = 0;
};

// A RuneReader over a UTF-8 string; a byte that starts no valid sequence
// reads as U+FFFD of width 1.
class StringReader final : public RuneReader {
 public:
  explicit StringReader(std::string_view text) : text_(text) {}
  Read ReadRune() override;

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

namespace detail {
struct Record;
struct Access;
class Cursor;
void AppendBytes(std::vector<std::uint8_t>& out, Bytes b);
}  // namespace detail

class Regexp;

// One match reported by Regexp::Matches: views into the searched text.
struct Match {
  int start = 0;          // byte offset of the match
  int end = 0;            // byte offset just behind it
  std::string_view text;  // the matched bytes
  // With groups asked for: 2 × (NumSubexp() + 1) positions as
  // FindStringSubmatchIndex gives them (-1 for a group that took no part);
  // otherwise empty.
  Positions groups;

  // The matched bytes as a byte list.
  Bytes bytes() const { return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}; }
  // The text of group k; absent for a group that took no part, one that
  // does not exist, or when groups were not asked for.
  std::optional<std::string_view> Group(std::size_t k) const {
    if (2 * k + 1 >= groups.size() || groups[2 * k] < 0) return std::nullopt;
    // text starts at offset `start` of the searched text.
    return std::string_view(text.data() - start + groups[2 * k], groups[2 * k + 1] - groups[2 * k]);
  }
};

// What Regexp::Matches reports.
struct MatchOptions {
  bool groups = false;  // fill Match::groups (costs a search for the groups)
  int limit = -1;       // at most this many matches; negative: all of them
};

// The successive non-overlapping matches of one text, found one at a time
// as the range is walked (the rules of the FindAll operations). A single-pass
// input range: begin() once, then advance; the Match an iterator shows is
// replaced by the next one, so copy what you keep. The range keeps the
// Regexp alive; the text must outlive it, and so must the range its
// iterators. Memory does not grow with the number of matches.
class MatchRange : public std::ranges::view_interface<MatchRange> {
 public:
  class iterator {
   public:
    using value_type = Match;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::input_iterator_tag;

    iterator() = default;
    const Match& operator*() const { return range_->current_; }
    const Match* operator->() const { return &range_->current_; }
    iterator& operator++() {
      range_->advance();
      return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const iterator& it, std::default_sentinel_t) { return it.atEnd(); }

   private:
    friend class MatchRange;
    explicit iterator(MatchRange* range) : range_(range) {}
    bool atEnd() const { return range_ == nullptr || range_->done_; }
    MatchRange* range_ = nullptr;
  };

  MatchRange(MatchRange&&) noexcept;
  MatchRange& operator=(MatchRange&&) noexcept;
  ~MatchRange();

  // Finds the first match on the first call.
  iterator begin();
  std::default_sentinel_t end() const { return {}; }

 private:
  friend class Regexp;
  MatchRange(std::shared_ptr<const Regexp> re, std::string_view text, MatchOptions options);
  void advance();

  std::shared_ptr<const Regexp> re_;
  std::unique_ptr<detail::Cursor> cursor_;
  std::string_view text_;
  Match current_;
  int pair_[2] = {-1, -1};  // the positions searched for when groups are not wanted
  bool started_ = false;
  bool done_ = false;
};

// Compiles `pattern` under `flags`; `longest` selects leftmost-longest
// matching instead of leftmost-first.
std::expected<std::shared_ptr<Regexp>, Error> FullCompile(std::string_view pattern,
                                                          std::uint16_t flags, bool longest);

// A compiled expression. Immutable once built, apart from Longest(); any
// number of threads may match with one Regexp at once.
class Regexp : public std::enable_shared_from_this<Regexp> {
  struct Key {
    explicit Key() = default;
  };

 public:
  // Only FullCompile can name the key, so only it makes records.
  explicit Regexp(Key);
  ~Regexp();
  Regexp(const Regexp&) = delete;
  Regexp& operator=(const Regexp&) = delete;

  const std::string& String() const { return expr_; }  // the pattern as passed
  void Longest();  // switch to leftmost-longest; call before sharing
  int NumSubexp() const { return numSubexp_; }
  const std::vector<std::string>& SubexpNames() const { return subexpNames_; }
  // The literal text every match starts with, and whether it is a whole match.
  std::pair<std::string, bool> LiteralPrefix() const;

  // Whether the pattern matches anywhere in the text.
  bool MatchString(std::string_view s) const;
  bool Match(std::span<const std::uint8_t> b) const;
  bool MatchReader(RuneReader& r) const;

  // Single searches for the leftmost match. Absent (an empty optional) means
  // no match. Views (string_view, Bytes) point into the caller's input and
  // live as long as it does; overloads that would view a temporary are
  // deleted. Group lists hold group 0 (the whole match) first; positions
  // lists are complete: 2 × (NumSubexp() + 1) entries, -1 for a group that
  // took no part.

  // View of the leftmost match's bytes.
  std::optional<Bytes> Find(Bytes b) const;
  // {start, end} of the leftmost match in a byte list.
  std::optional<Positions> FindIndex(Bytes b) const;
  // The leftmost match's text; the empty string both for no match and for an empty match.
  std::string_view FindString(std::string_view s) const;
  // {start, end} of the leftmost match in a string.
  std::optional<Positions> FindStringIndex(std::string_view s) const;
  // {start, end} of the leftmost match in a reader's text; the reader is read as far as needed.
  std::optional<Positions> FindReaderIndex(RuneReader& r) const;
  // A view of each group's bytes; absent (not empty) for a group that took no part.
  std::optional<GroupViews> FindSubmatch(Bytes b) const;
  // Positions of every group of the leftmost match in a byte list.
  std::optional<Positions> FindSubmatchIndex(Bytes b) const;
  // Each group's text; the empty string for a group that took no part.
  std::optional<GroupStrings> FindStringSubmatch(std::string_view s) const;
  // Positions of every group of the leftmost match in a string.
  std::optional<Positions> FindStringSubmatchIndex(std::string_view s) const;
  // Positions of every group of the leftmost match in a reader's text.
  std::optional<Positions> FindReaderSubmatchIndex(RuneReader& r) const;

  // Successive non-overlapping matches, at most n of them (n < 0: all). An
  // empty match directly behind the previous match is not reported. Absent
  // when there is no match or n is 0, never an empty list.

  // Views of every match's bytes.
  std::optional<std::vector<Bytes>> FindAll(Bytes b, int n) const;
  // {start, end} of every match in a byte list.
  std::optional<std::vector<Positions>> FindAllIndex(Bytes b, int n) const;
  // The text of every match.
  std::optional<std::vector<std::string_view>> FindAllString(std::string_view s, int n) const;
  // {start, end} of every match in a string.
  std::optional<std::vector<Positions>> FindAllStringIndex(std::string_view s, int n) const;
  // Group views of every match, as FindSubmatch gives them.
  std::optional<std::vector<GroupViews>> FindAllSubmatch(Bytes b, int n) const;
  // Group positions of every match in a byte list.
  std::optional<std::vector<Positions>> FindAllSubmatchIndex(Bytes b, int n) const;
  // Group texts of every match, as FindStringSubmatch gives them.
  std::optional<std::vector<GroupStrings>> FindAllStringSubmatch(std::string_view s, int n) const;
  // Group positions of every match in a string.
  std::optional<std::vector<Positions>> FindAllStringSubmatchIndex(std::string_view s, int n) const;

  // The same matches as a lazy range, for range-for and <ranges>. It
  // allocates nothing per match, where the Index forms above make a list of
  // positions for each: over a text with a match every few bytes, walking
  // the range often takes little more than half their time. The range reads
  // the text as the walk goes, and its matches' texts are views of it: keep
  // it alive and unchanged until the walk ends.
  //
  //   for (const regexp::Match& m : re->Matches(text)) use(m.start, m.text);
  //   for (const regexp::Match& m : re->Matches(text, {.groups = true, .limit = 10}))
  //     if (auto word = m.Group(1)) use(*word);
  //   auto longOnes = re->Matches(text) | std::views::filter(
  //       [](const regexp::Match& m) { return m.text.size() > 3; });
  regexp::MatchRange Matches(std::string_view s, MatchOptions options = {}) const;
  regexp::MatchRange Matches(Bytes b, MatchOptions options = {}) const;

  // Replace every match; an empty match directly behind the previous match
  // is left alone. Templates: $name or ${name} stands for the text of the
  // group of that number (up to nine digits, no leading zero) or that name
  // (letters, digits and _, the longest run); $$ is one "$"; a malformed
  // reference is copied as it stands; a group that took no part or does not
  // exist yields nothing. A caller's function may itself use this Regexp.

  // src with every match replaced by the template expanded for it.
  std::string ReplaceAllString(std::string_view src, std::string_view repl) const;
  // src with every match replaced by repl as it stands ("$" means nothing).
  std::string ReplaceAllLiteralString(std::string_view src, std::string_view repl) const;
  // src with every match replaced by repl(matched text).
  template <class F>
  requires std::convertible_to<std::invoke_result_t<F&, std::string_view>, std::string_view>
      std::string ReplaceAllStringFunc(std::string_view src, F&& repl)
  const;
  // The byte list with every match replaced by the template expanded for it.
  std::vector<std::uint8_t> ReplaceAll(Bytes src, Bytes repl) const;
  // The byte list with every match replaced by repl as it stands.
  std::vector<std::uint8_t> ReplaceAllLiteral(Bytes src, Bytes repl) const;
  // The byte list with every match replaced by repl(view of the matched bytes).
  template <class F>
  requires std::convertible_to<std::invoke_result_t<F&, Bytes>, Bytes> std::vector<std::uint8_t>
  ReplaceAllFunc(Bytes src, F&& repl)
  const;

  // dst with the template appended, expanded for one match of src (a
  // positions list made for src, e.g. by FindSubmatchIndex); position pairs
  // outside src yield nothing.
  std::vector<std::uint8_t> Expand(std::vector<std::uint8_t> dst, Bytes tmpl, Bytes src,
                                   std::span<const int> match) const;
  // As Expand, for a template and a source given as strings.
  std::vector<std::uint8_t> ExpandString(std::vector<std::uint8_t> dst, std::string_view tmpl,
                                         std::string_view src, std::span<const int> match) const;

  // The pieces of s between matches: at most n pieces, the last holding the
  // rest of the text (n < 0: all; n = 0: absent). Views into s.
  std::optional<std::vector<std::string_view>> Split(std::string_view s, int n) const;

  // A view into a temporary string or byte vector would dangle as soon as
  // the call returns, so such calls do not compile.
  template <TemporaryText T>
  std::string_view FindString(T&&) const = delete;
  template <TemporaryText T>
  void FindStringSubmatch(T&&) const = delete;
  template <TemporaryText T>
  void FindAllString(T&&, int) const = delete;
  template <TemporaryText T>
  void FindAllStringSubmatch(T&&, int) const = delete;
  template <TemporaryText T>
  void Split(T&&, int) const = delete;
  template <TemporaryText T>
  void Find(T&&) const = delete;
  template <TemporaryText T>
  void FindSubmatch(T&&) const = delete;
  template <TemporaryText T>
  void FindAll(T&&, int) const = delete;
  template <TemporaryText T>
  void FindAllSubmatch(T&&, int) const = delete;
  template <TemporaryText T>
  void Matches(T&&, MatchOptions = {}) const = delete;

 private:
  friend std::expected<std::shared_ptr<Regexp>, Error> FullCompile(std::string_view, std::uint16_t,
                                                                   bool);
  // The engine's side of the record (program, derived facts, executor
  // scratch), reached by the engine's own files only.
  friend struct detail::Access;

  // Writes the replacement of one match (its positions) to the output.
  using StringStep = std::function<void(std::string&, std::span<const int>)>;
  using BytesStep = std::function<void(std::vector<std::uint8_t>&, std::span<const int>)>;
  std::string replaceAllString(std::string_view src, int ncap, const StringStep& step) const;
  std::vector<std::uint8_t> replaceAllBytes(Bytes src, int ncap, const BytesStep& step) const;

  std::string expr_;
  int numSubexp_ = 0;
  std::vector<std::string> subexpNames_;
  std::unique_ptr<detail::Record> record_;
};

template <class F>
requires std::convertible_to<std::invoke_result_t<F&, std::string_view>, std::string_view>
    std::string Regexp::ReplaceAllStringFunc(std::string_view src, F&& repl)
const {
  return replaceAllString(src, 2, [&](std::string& out, std::span<const int> m) {
    out.append(std::string_view(repl(src.substr(m[0], m[1] - m[0]))));
  });
}

template <class F>
requires std::convertible_to<std::invoke_result_t<F&, Bytes>, Bytes> std::vector<std::uint8_t>
Regexp::ReplaceAllFunc(Bytes src, F&& repl)
const {
  return replaceAllBytes(src, 2, [&](std::vector<std::uint8_t>& out, std::span<const int> m) {
    // One expression, so that a temporary the function returns outlives the copy.
    detail::AppendBytes(out, Bytes(repl(src.subspan(m[0], m[1] - m[0]))));
  });
}

}  // namespace regexp
