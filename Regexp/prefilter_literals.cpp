// The walk from a program's start that collects the literals every
// non-empty match begins with, trying shorter literals when the paths
// multiply, or failing that the set of bytes a match can begin with.
#include "Regexp/prefilter_literals.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <span>
#include <string_view>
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

// One character of a literal: r, or the alternative of the same length
// in UTF-8 at the same place (alternative == r when there is no choice).
struct Pick {
  Rune r;
  Rune alternative;
};

// An open-addressing table from 64-bit keys to ids, for the walk's many
// small look-ups: one probe sequence in a flat array, no allocation per key.
class IdTable {
 public:
  // The id stored under key, storing `fresh` there first when there was
  // none; second is whether it was stored now.
  std::pair<std::uint32_t, bool> Insert(std::uint64_t key, std::uint32_t fresh) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(key);; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.key == key) return {slot.id, false};
      if (slot.key == Empty) {
        slot = {key, fresh};
        ++used_;
        return {fresh, true};
      }
    }
  }

  void Clear() {
    std::ranges::fill(slots_, Slot{});
    used_ = 0;
  }

 private:
  // No key the walk makes has all bits set.
  static constexpr std::uint64_t Empty = ~std::uint64_t{0};
  struct Slot {
    std::uint64_t key = Empty;
    std::uint32_t id = 0;
  };

  // Fibonacci hashing: the top bits of the product depend on every bit
  // of the key.
  std::size_t Hash(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift_);
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : 2 * old.size(), Slot{});
    shift_ = 64 - std::countr_zero(slots_.size());
    used_ = 0;
    for (const Slot& slot : old) {
      if (slot.key != Empty) Insert(slot.key, slot.id);
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  int shift_ = 64;
};

// The literals of the walk's paths, stored once per distinct text: id 0 is
// the empty literal, and every other id is its parent's literal followed by
// one pick. Equal texts get equal ids (the lead bytes mark where each
// character begins, so a text has one spelling as picks), which lets the
// walk compare a path's literal by its id alone.
class LiteralTrie {
 public:
  LiteralTrie() : entries_{{0, {0, 0}, 0}} {}

  std::uint32_t Extend(std::uint32_t parent, Pick pick) {
    const auto fresh = static_cast<std::uint32_t>(entries_.size());
    const std::uint64_t key = std::uint64_t{parent} << (2 * RuneBits) |
                              static_cast<std::uint64_t>(pick.r) << RuneBits |
                              static_cast<std::uint64_t>(pick.alternative);
    const auto [id, added] = index_.Insert(key, fresh);
    if (added) {
      const auto width = static_cast<std::uint32_t>(utf8::RuneLen(pick.r));
      entries_.push_back({parent, pick, entries_[parent].bytes + width});
    }
    return id;
  }

  std::size_t Bytes(std::uint32_t id) const { return entries_[id].bytes; }

  // The literal's text, followed by the first `room` bytes of `last` when
  // there is a last pick (a literal cut at the walk's bound).
  Literal Spell(std::uint32_t id, const Pick* last = nullptr, std::size_t room = 0) const {
    std::vector<Pick> picks;
    for (; id != 0; id = entries_[id].parent) picks.push_back(entries_[id].pick);
    Literal lit;
    for (auto it = picks.rbegin(); it != picks.rend(); ++it) Add(lit, *it, std::string::npos);
    if (last != nullptr) Add(lit, *last, room);
    return lit;
  }

  // Keys pack the parent above two runes of RuneBits each.
  static constexpr int RuneBits = 21;
  static constexpr std::uint64_t MaxEntries = std::uint64_t{1} << (64 - 2 * RuneBits);

 private:
  static void Add(Literal& lit, Pick pick, std::size_t room) {
    const std::size_t from = lit.bytes.size();
    utf8::AppendRune(lit.bytes, pick.r);
    utf8::AppendRune(lit.other, pick.alternative);
    const std::size_t keep = from + std::min(room, lit.bytes.size() - from);
    std::size_t differing = 0;
    for (std::size_t i = from; i < keep; ++i) differing += lit.bytes[i] != lit.other[i] ? 1 : 0;
    lit.lead.push_back(differing > 1 ? MixedLead : PlainLead);
    lit.lead.resize(lit.bytes.size(), '\0');
    lit.bytes.resize(keep);
    lit.other.resize(keep);
    lit.lead.resize(keep);
    lit.folded = lit.folded || pick.r != pick.alternative;
  }

  struct Entry {
    std::uint32_t parent;
    Pick pick;
    std::uint32_t bytes;  // the length of the literal in UTF-8
  };
  std::vector<Entry> entries_;
  IdTable index_;
};

static_assert(MaxRune < (Rune{1} << LiteralTrie::RuneBits));
// Each step adds at most MaxClassRunes picks, in each of the walks.
static_assert(MaxWalkSteps * MaxClassRunes * std::size(LiteralByteBounds) <
              LiteralTrie::MaxEntries);

class StartWalk {
 public:
  explicit StartWalk(const Prog& prog) : prog_(prog), choices_(prog.inst.size()) {}

  MatchStarts Run() {
    if (prog_.inst.empty() || StartCondition(prog_) == EmptyImpossible) return {};
    for (std::size_t maxBytes : LiteralByteBounds) {
      switch (WalkLiterals(maxBytes)) {
        case Walked::MatchesEmpty:
          return {};
        case Walked::Literals:
          return {MatchStarts::Kind::Literals, Spell(), exact_, {}};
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

  // Where a path stands and the literal it has read so far.
  struct Path {
    std::uint32_t pc;
    std::uint32_t lit;  // in trie_
  };

  // An instruction's picks in picks_, listed on the first visit.
  struct ChoiceList {
    static constexpr std::int32_t Unlisted = -1;
    static constexpr std::int32_t TooMany = -2;
    std::uint32_t begin = 0;
    std::int32_t count = Unlisted;
  };

  // The members paired into picks of two characters of the same length,
  // so that a letter in both cases, or a small class, adds one literal and
  // not one per member: case partners first, then any two in order.
  static void PairUp(const std::vector<Rune>& members, std::vector<Pick>& picks) {
    if (members.size() == 1) {
      picks.push_back({members[0], members[0]});
      return;
    }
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
      picks.push_back({members[i], partner});
    }
  }

  // The choices of text an instruction consumes, as picks appended to
  // `picks`; false when there are too many to list. At one position the
  // text holds one character, so at most one pick fits: their order does
  // not matter.
  static bool Choices(const Inst& inst, std::vector<Pick>& picks) {
    std::vector<Rune> members;
    switch (inst.op) {
      case InstOp::Rune1:
        // The common case, without the list: one character, or none that
        // text can hold.
        if (inst.runes[0] == RuneError) return false;
        if (Decodable(inst.runes[0])) picks.push_back({inst.runes[0], inst.runes[0]});
        return true;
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
    PairUp(members, picks);
    return true;
  }

  // The picks of instruction pc, listed once for all the walks; none when
  // there are too many to list.
  std::optional<std::span<const Pick>> ChoicesAt(std::uint32_t pc) {
    ChoiceList& list = choices_[pc];
    if (list.count == ChoiceList::Unlisted) {
      const std::size_t begin = picks_.size();
      if (Choices(prog_.inst[pc], picks_)) {
        list = {static_cast<std::uint32_t>(begin), static_cast<std::int32_t>(picks_.size() - begin)};
      } else {
        picks_.resize(begin);
        list.count = ChoiceList::TooMany;
      }
    }
    if (list.count == ChoiceList::TooMany) return std::nullopt;
    return std::span<const Pick>(picks_).subspan(list.begin, static_cast<std::size_t>(list.count));
  }

  // A literal the walk has found: a path's, or a path's followed by part
  // of a pick when the bound cut it. Spelt out only when the walk succeeds.
  struct Found {
    std::uint32_t lit;
    Pick cut;
    std::size_t room = 0;  // bytes of `cut` kept; 0 for none
  };

  // Records a literal; false when there are too many.
  bool Finish(Found found, bool complete) {
    exact_ = exact_ && complete;
    found_.push_back(found);
    return found_.size() <= MaxWalkLiterals;
  }

  std::vector<Literal> Spell() const {
    std::vector<Literal> literals;
    literals.reserve(found_.size());
    for (const Found& f : found_) {
      literals.push_back(trie_.Spell(f.lit, f.room > 0 ? &f.cut : nullptr, f.room));
    }
    return literals;
  }

  // Follows every path from the start in priority order (the preferred
  // branch of an alternation first), extending its literal until it
  // reaches a match (a complete literal), an instruction whose characters
  // are too many to list, or maxBytes (a prefix). A path that comes back to
  // an instruction with the same literal is dropped: it adds nothing, and
  // this is what ends loops that consume nothing.
  Walked WalkLiterals(std::size_t maxBytes) {
    found_.clear();
    exact_ = true;
    seen_.Clear();
    std::vector<Path> stack{{static_cast<std::uint32_t>(prog_.start), 0}};
    std::size_t steps = 0;
    while (!stack.empty()) {
      Path path = stack.back();
      stack.pop_back();
      for (bool alive = true; alive;) {
        if (++steps > MaxWalkSteps) return Walked::TooMany;
        if (!seen_.Insert(std::uint64_t{path.pc} << 32 | path.lit, 0).second) break;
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
            // Every pick adds a character: only id 0 is empty.
            if (path.lit == 0) return Walked::MatchesEmpty;
            if (!Finish({path.lit, {}}, true)) return Walked::TooMany;
            alive = false;
            break;
          default: {
            const std::optional<std::span<const Pick>> picks = ChoicesAt(path.pc);
            const std::size_t length = trie_.Bytes(path.lit);
            if (!picks || length >= maxBytes) {
              if (length == 0) return Walked::NoLiteral;
              if (!Finish({path.lit, {}}, false)) return Walked::TooMany;
              alive = false;
              break;
            }
            // Later picks wait on the stack in reverse, so that they are
            // taken in order; the first continues on this path. An empty
            // list (nothing in text matches) ends the path.
            alive = false;
            for (std::size_t i = picks->size(); i-- > 0;) {
              const Pick& pick = (*picks)[i];
              if (length + static_cast<std::size_t>(utf8::RuneLen(pick.r)) > maxBytes) {
                if (!Finish({path.lit, pick, maxBytes - length}, false)) {
                  return Walked::TooMany;
                }
              } else if (i > 0) {
                stack.push_back({inst.out, trie_.Extend(path.lit, pick)});
              } else {
                path = {inst.out, trie_.Extend(path.lit, pick)};
                alive = true;
              }
            }
            break;
          }
        }
      }
    }
    // No path reaches a match: the program matches nothing.
    if (found_.empty()) return Walked::NoLiteral;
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
          if (!InsertLeadBytes(set, inst.runes[0], inst.runes[0])) return {};
          break;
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
  std::vector<ChoiceList> choices_;  // by pc
  std::vector<Pick> picks_;
  LiteralTrie trie_;
  IdTable seen_;  // (pc, literal) pairs the current walk has passed
  std::vector<Found> found_;
  bool exact_ = true;
};

}  // namespace

MatchStarts FindMatchStarts(const Prog& prog) {
  return StartWalk(prog).Run();
}

}  // namespace regexp::detail
