// Placeholder: no prefilter yet (being written).
#include "Regexp/prefilter.h"

namespace regexp::detail {

std::optional<Prefilter> Prefilter::Build(const Prog&) { return std::nullopt; }
std::size_t Prefilter::Next(std::string_view text, std::size_t from) const {
  return from < text.size() ? from : std::string_view::npos;
}
bool Prefilter::Exact() const { return false; }
int Prefilter::MatchLengthAt(std::string_view, std::size_t, bool) const { return -1; }

}  // namespace regexp::detail
