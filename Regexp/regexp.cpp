// The compiled record: FullCompile's pipeline from pattern text to program
// and the facts derived from it.
#include "Regexp/regexp.h"

#include "Regexp/exec.h"
#include "Regexp/machine.h"
#include "Regexp/record.h"
#include "Regexp/syntax/compile.h"
#include "Regexp/syntax/parse.h"
#include "Regexp/syntax/simplify.h"

namespace regexp {

std::expected<std::shared_ptr<Regexp>, Error> FullCompile(std::string_view pattern,
                                                          std::uint16_t flags, bool longest) {
  auto tree = detail::Parse(pattern, flags);
  if (!tree) return std::unexpected(tree.error());
  // Groups are counted before simplification so that a group it removes,
  // as in (a){0}, still has its number and name.
  const int numSubexp = detail::MaxCap(tree->root);
  std::vector<std::string> names = detail::CapNames(tree->root);
  const detail::Node* simplified = detail::Simplify(*tree, tree->root);

  auto re = std::make_shared<Regexp>(Regexp::Key{});
  re->expr_ = std::string(pattern);
  re->numSubexp_ = numSubexp;
  re->subexpNames_ = std::move(names);
  detail::Record& rec = *re->record_;
  rec.prog = detail::Compile(simplified);
  rec.cond = detail::StartCondition(rec.prog);
  rec.longest = longest;
  detail::LiteralPrefixInfo prefix = detail::ComputeLiteralPrefix(rec.prog);
  rec.prefix = std::move(prefix.prefix);
  rec.prefixComplete = prefix.complete;
  if (!rec.prefix.empty()) rec.prefixRune = utf8::DecodeRune(rec.prefix, 0).rune;
  rec.plan = std::make_unique<const detail::SearchPlan>(std::move(*tree), simplified, rec.prog);
  return re;
}

Regexp::Regexp(Key) : record_(std::make_unique<detail::Record>()) {
  record_->pattern = this;
}
Regexp::~Regexp() = default;

void Regexp::Longest() {
  record_->longest = true;
}

std::pair<std::string, bool> Regexp::LiteralPrefix() const {
  return {record_->prefix, record_->prefixComplete};
}

}  // namespace regexp
