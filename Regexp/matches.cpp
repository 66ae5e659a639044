// The match range: Regexp::Matches and the walk of its iterator over the
// find-all iteration, one match at a time, into storage made once per range.
#include "Regexp/iterate.h"
#include "Regexp/ops_internal.h"

namespace regexp {

MatchRange::MatchRange(std::shared_ptr<const Regexp> re, std::string_view text,
                       MatchOptions options)
    : re_(std::move(re)),
      // The range is lazy: it searches for no match before it is asked for,
      // and looks ahead only as far as its caller has already gone.
      cursor_(std::make_unique<detail::Cursor>(
          *re_, text, detail::MatchLimit(options.limit, text.size()), false)),
      text_(text) {
  if (options.groups)
    current_.groups.assign(static_cast<std::size_t>(2 * (re_->NumSubexp() + 1)), -1);
}

MatchRange::MatchRange(MatchRange&&) noexcept = default;
MatchRange& MatchRange::operator=(MatchRange&&) noexcept = default;
MatchRange::~MatchRange() = default;

MatchRange::iterator MatchRange::begin() {
  if (!started_) {
    started_ = true;
    advance();
  }
  return iterator(this);
}

void MatchRange::advance() {
  // A range moved from has no cursor left: it reads as walked to its end.
  if (!cursor_) done_ = true;
  if (done_) return;
  const std::span<int> caps =
      current_.groups.empty() ? std::span<int>(pair_) : std::span<int>(current_.groups);
  if (!cursor_->Next(caps)) {
    done_ = true;
    // The machine goes back to the record as soon as the walk is over.
    cursor_.reset();
    return;
  }
  current_.start = caps[0];
  current_.end = caps[1];
  current_.text =
      text_.substr(static_cast<std::size_t>(caps[0]), static_cast<std::size_t>(caps[1] - caps[0]));
}

MatchRange Regexp::Matches(std::string_view s, MatchOptions options) const {
  return MatchRange(shared_from_this(), s, options);
}

MatchRange Regexp::Matches(Bytes b, MatchOptions options) const {
  return Matches(detail::AsView(b), options);
}

}  // namespace regexp
