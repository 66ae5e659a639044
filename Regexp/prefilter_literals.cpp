// The walk from a program's start that collects the literals every
// non-empty match begins with, trying shorter literals when the paths
// multiply, or failing that the set of bytes a match can begin with.
#include "Regexp/prefilter_literals.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "Regexp/unicode/unicode.h"
#include "Regexp/unicode/utf8.h"

namespace regexp::detail {
namespace {

// The walk collects literals of at most this many bytes, trying the next
// smaller bound when a bound gives too many literals or too much work
// (loops and classes multiply the paths).
constexpr std::size_t LiteralByteBounds[] = {32, 8, 3, 1};
constexpr std::size_t MaxWalkLiterals = 64;
constexpr std::size_t MaxWalkSteps = 10000;
// A class is expanded into its characters only when it has this few.
constexpr std::size_t MaxClassRunes = 10;
// Bit 1 of a Rune instruction's arg: the rune stands for its fold orbit.
constexpr std::uint32_t FoldArg = 1;

bool IsSurrogate(Rune r) {
  return r >= 0xD800 && r <= 0xDFFF;
}

// Whether text can hold r at all: the decoder never yields a surrogate or a
// value past MaxRune.
bool Decodable(Rune r) {
  return r >= 0 && r <= MaxRune && !IsSurrogate(r);
}

std::string Encode(Rune r) {
  std::string bytes;
  utf8::AppendRune(bytes, r);
  return bytes;
}

// The characters a single-rune instruction accepts: the rune, and its fold
// orbit when the instruction folds.
std::vector<Rune> Members(const Inst& inst) {
  std::vector<Rune> members{inst.runes[0]};
  if (inst.op == InstOp::Rune && (inst.arg & FoldArg) != 0) {
    for (Rune r = unicode::SimpleFold(inst.runes[0]); r != inst.runes[0];
         r = unicode::SimpleFold(r)) {
      members.push_back(r);
    }
  }
  return members;
}

// Adds the first bytes of the UTF-8 forms of lo..hi. False when the range
// holds U+FFFD, which also stands for every byte that starts no valid
// sequence, continuation bytes included.
bool InsertLeadBytes(ByteSet& set, Rune lo, Rune hi) {
  if (lo <= RuneError && RuneError <= hi) return false;
  struct Band {
    Rune lo, hi;
    unsigned mark;
    int shift;
  };
  constexpr Band Bands[] = {{0, 0x7F, 0x00, 0},
                            {0x80, 0x7FF, 0xC0, 6},
                            {0x800, 0xFFFF, 0xE0, 12},
                            {0x10000, MaxRune, 0xF0, 18}};
  for (const Band& band : Bands) {
    const Rune l = std::max(lo, band.lo);
    const Rune h = std::min(hi, band.hi);
    for (Rune r = l; r <= h; r = ((r >> band.shift) + 1) << band.shift) {
      Insert(set, band.mark | static_cast<unsigned>(r >> band.shift));
    }
  }
  return true;
}

class StartWalk {
 public:
  explicit StartWalk(const Prog& prog) : prog_(prog) {}

  MatchStarts Run() {
    if (prog_.inst.empty() || StartCondition(prog_) == EmptyImpossible) return {};
    for (std::size_t maxBytes : LiteralByteBounds) {
      switch (WalkLiterals(maxBytes)) {
        case Walked::MatchesEmpty:
          return {};
        case Walked::Literals:
          return {MatchStarts::Kind::Literals, std::move(literals_), exact_, {}};
        case Walked::NoLiteral:
          return FirstBytes();
        case Walked::TooMany:
          break;
      }
    }
    return FirstBytes();
  }

 private:
  enum class Walked { Literals, MatchesEmpty, NoLiteral, TooMany };

  struct Path {
    std::uint32_t pc;
    Literal lit;
  };

  static void Append(Literal& lit, const Literal& more, std::size_t maxBytes) {
    const std::size_t room = maxBytes - lit.bytes.size();
    lit.bytes.append(more.bytes, 0, room);
    lit.other.append(more.other, 0, room);
    lit.lead.append(more.lead, 0, room);
    lit.folded = lit.folded || more.folded;
  }

  // One character, or two of the same length at one place.
  static Literal Choice(Rune r, Rune alternative) {
    Literal lit{Encode(r), Encode(alternative), {}, r != alternative};
    lit.lead.assign(lit.bytes.size(), '\0');
    lit.lead[0] = 1;
    return lit;
  }

  // The members paired into choices of two characters of the same length,
  // so that a letter in both cases, or a small class, adds one literal and
  // not one per member: case partners first, then any two in order.
  static void PairUp(const std::vector<Rune>& members, std::vector<Literal>& choices) {
    std::vector<bool> taken(members.size(), false);
    const auto width = [](Rune r) { return utf8::RuneLen(r); };
    const auto indexOf = [&members](Rune r) {
      const auto found = std::ranges::lower_bound(members, r);
      return found != members.end() && *found == r ? found - members.begin() : -1;
    };
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (taken[i]) continue;
      taken[i] = true;
      Rune partner = members[i];
      for (Rune r = unicode::SimpleFold(members[i]); r != members[i]; r = unicode::SimpleFold(r)) {
        const auto j = indexOf(r);
        if (j >= 0 && !taken[static_cast<std::size_t>(j)] && width(r) == width(members[i])) {
          taken[static_cast<std::size_t>(j)] = true;
          partner = r;
          break;
        }
      }
      if (partner == members[i]) {
        for (std::size_t j = i + 1; j < members.size(); ++j) {
          if (!taken[j] && width(members[j]) == width(members[i])) {
            taken[j] = true;
            partner = members[j];
            break;
          }
        }
      }
      choices.push_back(Choice(members[i], partner));
    }
  }

  // The choices of text an instruction consumes, each as a short literal;
  // false when there are too many to list. At one position the text holds
  // one character, so at most one choice fits: their order does not matter.
  static bool Choices(const Inst& inst, std::vector<Literal>& choices) {
    choices.clear();
    std::vector<Rune> members;
    switch (inst.op) {
      case InstOp::Rune1:
        members.push_back(inst.runes[0]);
        break;
      case InstOp::Rune:
        if (inst.runes.size() == 1) {
          members = Members(inst);
          break;
        }
        for (std::size_t i = 0; i + 1 < inst.runes.size(); i += 2) {
          if (inst.runes[i + 1] - inst.runes[i] >= static_cast<Rune>(MaxClassRunes)) return false;
          for (Rune r = inst.runes[i]; r <= inst.runes[i + 1]; ++r) {
            members.push_back(r);
            if (members.size() > MaxClassRunes) return false;
          }
        }
        break;
      default:
        return false;
    }
    std::erase_if(members, [](Rune r) { return !Decodable(r); });
    // U+FFFD also matches every invalid byte: no literal stands for it.
    if (std::ranges::find(members, RuneError) != members.end()) return false;
    std::ranges::sort(members);
    members.erase(std::ranges::unique(members).begin(), members.end());
    PairUp(members, choices);
    return true;
  }

  static std::string Key(std::uint32_t pc, const Literal& lit) {
    std::string key(reinterpret_cast<const char*>(&pc), sizeof pc);
    key += lit.bytes;
    key += lit.other;
    key += lit.lead;
    return key;
  }

  // Records a path's literal; false when there are too many.
  bool Finish(Literal lit, bool complete) {
    exact_ = exact_ && complete;
    literals_.push_back(std::move(lit));
    return literals_.size() <= MaxWalkLiterals;
  }

  // Follows every path from the start in priority order (the preferred
  // branch of an alternation first), extending its literal until it
  // reaches a match (a complete literal), an instruction whose characters
  // are too many to list, or maxBytes (a prefix). A path that comes back to
  // an instruction with the same literal is dropped: it adds nothing, and
  // this is what ends loops that consume nothing.
  Walked WalkLiterals(std::size_t maxBytes) {
    literals_.clear();
    exact_ = true;
    std::unordered_set<std::string> seen;
    std::vector<Path> stack{{static_cast<std::uint32_t>(prog_.start), {}}};
    std::vector<Literal> choices;
    std::size_t steps = 0;
    while (!stack.empty()) {
      Path path = std::move(stack.back());
      stack.pop_back();
      for (bool alive = true; alive;) {
        if (++steps > MaxWalkSteps) return Walked::TooMany;
        if (!seen.insert(Key(path.pc, path.lit)).second) break;
        const Inst& inst = prog_.inst[path.pc];
        switch (inst.op) {
          case InstOp::Fail:
            alive = false;
            break;
          case InstOp::Alt:
            stack.push_back({inst.arg, path.lit});
            path.pc = inst.out;
            break;
          case InstOp::EmptyWidth:
            // The condition may fail, so the literals only narrow the
            // search; they no longer decide a match.
            exact_ = false;
            path.pc = inst.out;
            break;
          case InstOp::Nop:
          case InstOp::Capture:
            path.pc = inst.out;
            break;
          case InstOp::Match:
            if (path.lit.bytes.empty()) return Walked::MatchesEmpty;
            if (!Finish(std::move(path.lit), true)) return Walked::TooMany;
            alive = false;
            break;
          default:
            if (!Choices(inst, choices) || path.lit.bytes.size() >= maxBytes) {
              if (path.lit.bytes.empty()) return Walked::NoLiteral;
              if (!Finish(std::move(path.lit), false)) return Walked::TooMany;
              alive = false;
              break;
            }
            if (choices.empty()) {  // nothing in text matches
              alive = false;
              break;
            }
            // Later choices wait on the stack in reverse, so that they are
            // taken in order; the first continues on this path.
            alive = false;
            for (std::size_t i = choices.size(); i-- > 0;) {
              Literal lit = path.lit;
              const bool cut = lit.bytes.size() + choices[i].bytes.size() > maxBytes;
              Append(lit, choices[i], maxBytes);
              if (cut) {
                if (!Finish(std::move(lit), false)) return Walked::TooMany;
              } else if (i > 0) {
                stack.push_back({inst.out, std::move(lit)});
              } else {
                path = {inst.out, std::move(lit)};
                alive = true;
              }
            }
            break;
        }
      }
    }
    // No path reaches a match: the program matches nothing.
    if (literals_.empty()) return Walked::NoLiteral;
    return Walked::Literals;
  }

  // The bytes a match can begin with, when no literal list describes the
  // beginnings; none when a match can be empty or begin with a byte that
  // U+FFFD stands for.
  MatchStarts FirstBytes() const {
    ByteSet set{};
    std::vector<bool> seen(prog_.inst.size());
    std::vector<std::uint32_t> stack{static_cast<std::uint32_t>(prog_.start)};
    while (!stack.empty()) {
      const std::uint32_t pc = stack.back();
      stack.pop_back();
      if (pc == 0 || seen[pc]) continue;
      seen[pc] = true;
      const Inst& inst = prog_.inst[pc];
      switch (inst.op) {
        case InstOp::Fail:
          break;
        case InstOp::Alt:
          stack.push_back(inst.arg);
          stack.push_back(inst.out);
          break;
        case InstOp::EmptyWidth:
        case InstOp::Nop:
        case InstOp::Capture:
          stack.push_back(inst.out);
          break;
        case InstOp::Rune1:
        case InstOp::Rune:
          if (inst.runes.size() == 1) {
            for (Rune r : Members(inst)) {
              if (!InsertLeadBytes(set, r, r)) return {};
            }
            break;
          }
          for (std::size_t i = 0; i + 1 < inst.runes.size(); i += 2) {
            if (!InsertLeadBytes(set, inst.runes[i], inst.runes[i + 1])) return {};
          }
          break;
        default:  // Match (the program matches empty) or any character
          return {};
      }
    }
    return {MatchStarts::Kind::FirstBytes, {}, false, set};
  }

  const Prog& prog_;
  std::vector<Literal> literals_;
  bool exact_ = true;
};

}  // namespace

MatchStarts FindMatchStarts(const Prog& prog) {
  return StartWalk(prog).Run();
}

}  // namespace regexp::detail
