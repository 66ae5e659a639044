// The compiled record: FullCompile's pipeline from pattern text to program
// and the facts derived from it, and the record's cache of idle machines.
#include "Regexp/regexp.h"

#include "Regexp/exec.h"
#include "Regexp/machine.h"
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
  re->prog_ = detail::Compile(simplified);
  re->cond_ = detail::StartCondition(re->prog_);
  re->numSubexp_ = numSubexp;
  re->subexpNames_ = std::move(names);
  re->longest_ = longest;
  detail::LiteralPrefixInfo prefix = detail::ComputeLiteralPrefix(re->prog_);
  re->prefix_ = std::move(prefix.prefix);
  re->prefixComplete_ = prefix.complete;
  if (!re->prefix_.empty()) re->prefixRune_ = utf8::DecodeRune(re->prefix_, 0).rune;
  re->plan_ = std::make_unique<const detail::SearchPlan>(std::move(*tree), simplified, re->prog_);
  return re;
}

Regexp::Regexp(Key) {}
Regexp::~Regexp() = default;

std::unique_ptr<detail::Machine> Regexp::get() const {
  {
    std::lock_guard lock(mu_);
    if (!machine_.empty()) {
      std::unique_ptr<detail::Machine> m = std::move(machine_.back());
      machine_.pop_back();
      return m;
    }
  }
  // Building a machine sizes its queues to the program; doing it outside the
  // lock keeps other threads' get() and put() from waiting on it.
  return std::make_unique<detail::Machine>(*this);
}

void Regexp::put(std::unique_ptr<detail::Machine> m) const {
  std::lock_guard lock(mu_);
  machine_.push_back(std::move(m));
}

}  // namespace regexp
