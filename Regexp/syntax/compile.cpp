// The compiler: turns a simplified syntax tree into an instruction program by
// building fragments (an entry and a list of exits still to be connected) in
// one post-order walk over the tree with an explicit stack.
#include "Regexp/syntax/compile.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <vector>

#include "Regexp/flags.h"
#include "Regexp/unicode/unicode.h"

namespace regexp::detail {
namespace {

// The exits of a fragment, threaded through the very Out and Arg fields that
// will receive the target. A link is pc * 2 + (0 for Out, 1 for Arg); 0 ends
// the list, which is safe because instruction 0 is never patched.
struct PatchList {
  std::uint32_t head = 0;
  std::uint32_t tail = 0;
};

// A compiled piece of the tree. Entry 0 is the fragment that matches
// nothing; `nullable` says whether it may match without consuming text.
struct Frag {
  std::uint32_t entry = 0;
  PatchList exits;
  bool nullable = false;
};

constexpr Rune NotNLRanges[] = {0, 9, 11, MaxRune};

class Compiler {
 public:
  explicit Compiler(bool reversed) : reversed_(reversed) {}
  Prog Run(const Node* root);

 private:
  std::uint32_t Emit(InstOp op, std::uint32_t arg = 0, RuneList runes = {});
  std::uint32_t& Field(std::uint32_t link);
  static PatchList Exit(std::uint32_t pc, bool viaArg) {
    return {pc * 2 + viaArg, pc * 2 + viaArg};
  }
  PatchList Append(PatchList a, PatchList b);
  void Patch(PatchList list, std::uint32_t target);
  Frag Single(InstOp op, std::uint32_t arg = 0, RuneList runes = {});

  Frag Build(const Node* node, std::span<const Frag> subs);
  Frag Literal(const Node* node);
  Frag CharClass(const Node* node);
  Frag Capture(int group, Frag body);
  Frag Concat(std::span<const Frag> parts);
  Frag Alternate(std::span<const Frag> branches);
  Frag Star(Frag body, bool greedy);
  Frag Plus(Frag body, bool greedy);
  Frag Quest(Frag body, bool greedy);
  Frag Nop() { return Single(InstOp::Nop); }
  Frag EmptyWidth(EmptyOp op);
  void Drop(const Frag& f);

  Prog prog_;
  std::vector<Frag> literalParts_;  // Literal's scratch, kept between literals
  int maxCap_ = 0;
  bool reversed_;
};

std::uint32_t Compiler::Emit(InstOp op, std::uint32_t arg, RuneList runes) {
  prog_.inst.push_back(Inst{op, 0, arg, std::move(runes)});
  return static_cast<std::uint32_t>(prog_.inst.size() - 1);
}

std::uint32_t& Compiler::Field(std::uint32_t link) {
  Inst& inst = prog_.inst[link / 2];
  return (link & 1) != 0 ? inst.arg : inst.out;
}

PatchList Compiler::Append(PatchList a, PatchList b) {
  if (a.head == 0) return b;
  if (b.head == 0) return a;
  Field(a.tail) = b.head;
  return {a.head, b.tail};
}

void Compiler::Patch(PatchList list, std::uint32_t target) {
  for (std::uint32_t link = list.head; link != 0;) {
    std::uint32_t& field = Field(link);
    link = field;
    field = target;
  }
}

Frag Compiler::Single(InstOp op, std::uint32_t arg, RuneList runes) {
  const std::uint32_t pc = Emit(op, arg, std::move(runes));
  const bool consumes = op == InstOp::Rune || op == InstOp::Rune1 || op == InstOp::RuneAny ||
                        op == InstOp::RuneAnyNotNL;
  return {pc, Exit(pc, false), !consumes};
}

// A fragment that is thrown away: its dangling exits are cleared so that no
// instruction is left holding a link instead of a target.
void Compiler::Drop(const Frag& f) {
  Patch(f.exits, 0);
}

// One instruction per character (joined by Concat, so backwards in a reversed
// program). A character that has other case forms is matched through its
// fold orbit when the literal is case-insensitive.
Frag Compiler::Literal(const Node* node) {
  const bool fold = (node->flags & FoldCase) != 0;
  std::vector<Frag>& parts = literalParts_;
  parts.clear();
  for (Rune r : node->runes) {
    if (fold && unicode::SimpleFold(r) != r) {
      parts.push_back(Single(InstOp::Rune, FoldCase, {r}));
    } else {
      parts.push_back(Single(InstOp::Rune1, 0, {r}));
    }
  }
  return Concat(parts);
}

Frag Compiler::CharClass(const Node* node) {
  const std::vector<Rune>& r = node->runes;
  if (r.empty()) return {};
  if (r.size() == 2 && r[0] == r[1]) return Single(InstOp::Rune1, 0, {r[0]});
  if (r.size() == 2 && r[0] == 0 && r[1] == MaxRune) return Single(InstOp::RuneAny, 0, r);
  if (std::ranges::equal(r, NotNLRanges)) {
    return Single(InstOp::RuneAnyNotNL, 0, r);
  }
  return Single(InstOp::Rune, 0, r);
}

// Slots 2n and 2n+1 hold where group n begins and ends. A reversed program
// records no groups.
Frag Compiler::Capture(int group, Frag body) {
  if (body.entry == 0 || reversed_) return body;
  const auto slot = static_cast<std::uint32_t>(2 * group);
  const std::uint32_t open = Emit(InstOp::Capture, slot);
  prog_.inst[open].out = body.entry;
  const std::uint32_t close = Emit(InstOp::Capture, slot + 1);
  Patch(body.exits, close);
  return {open, Exit(close, false), body.nullable};
}

// Joins the parts in order, or from the last to the first in a reversed
// program.
Frag Compiler::Concat(std::span<const Frag> parts) {
  if (parts.empty()) return Nop();
  bool fails = false;
  for (const Frag& part : parts) fails = fails || part.entry == 0;
  if (fails) {
    for (const Frag& part : parts) Drop(part);
    return {};
  }
  const std::size_t n = parts.size();
  const auto at = [&](std::size_t i) -> const Frag& { return parts[reversed_ ? n - 1 - i : i]; };
  Frag whole = at(0);
  for (std::size_t i = 1; i < n; ++i) {
    Patch(whole.exits, at(i).entry);
    whole.exits = at(i).exits;
    whole.nullable = whole.nullable && at(i).nullable;
  }
  return whole;
}

// Read backwards, the beginning of a line or of the text is where reading
// ends, and the other way round.
Frag Compiler::EmptyWidth(EmptyOp op) {
  if (reversed_) {
    constexpr EmptyOp Mirror[][2] = {{EmptyBeginLine, EmptyEndLine},
                                     {EmptyEndLine, EmptyBeginLine},
                                     {EmptyBeginText, EmptyEndText},
                                     {EmptyEndText, EmptyBeginText}};
    for (const auto& [from, to] : Mirror) {
      if (op == from) return Single(InstOp::EmptyWidth, to);
    }
  }
  return Single(InstOp::EmptyWidth, op);
}

// An Alt chain whose Out branches are taken in the order written, so the
// first alternative has priority. Branches that match nothing drop out.
Frag Compiler::Alternate(std::span<const Frag> branches) {
  std::vector<Frag> live;
  for (const Frag& branch : branches) {
    if (branch.entry != 0) live.push_back(branch);
  }
  if (live.empty()) return {};
  Frag rest = live.back();
  for (std::size_t i = live.size() - 1; i-- > 0;) {
    const std::uint32_t alt = Emit(InstOp::Alt);
    prog_.inst[alt].out = live[i].entry;
    prog_.inst[alt].arg = rest.entry;
    rest = {alt, Append(live[i].exits, rest.exits), live[i].nullable || rest.nullable};
  }
  return rest;
}

// The preferred side of the Alt is the body for a greedy loop, the way out
// for a non-greedy one.
Frag Compiler::Star(Frag body, bool greedy) {
  if (body.entry == 0) return Nop();
  // A body that can match empty would reach the loop's Alt again at the same
  // position and die there, losing its captures; (x+)? takes one iteration
  // before it can stop, as a backtracking matcher does.
  if (body.nullable) return Quest(Plus(body, greedy), greedy);
  const std::uint32_t alt = Emit(InstOp::Alt);
  Patch(body.exits, alt);
  Inst& inst = prog_.inst[alt];
  (greedy ? inst.out : inst.arg) = body.entry;
  return {alt, Exit(alt, greedy), true};
}

Frag Compiler::Plus(Frag body, bool greedy) {
  if (body.entry == 0) return body;
  const std::uint32_t alt = Emit(InstOp::Alt);
  Patch(body.exits, alt);
  Inst& inst = prog_.inst[alt];
  (greedy ? inst.out : inst.arg) = body.entry;
  return {body.entry, Exit(alt, greedy), body.nullable};
}

Frag Compiler::Quest(Frag body, bool greedy) {
  if (body.entry == 0) return Nop();
  const std::uint32_t alt = Emit(InstOp::Alt);
  Inst& inst = prog_.inst[alt];
  (greedy ? inst.out : inst.arg) = body.entry;
  return {alt, Append(body.exits, Exit(alt, greedy)), true};
}

Frag Compiler::Build(const Node* node, std::span<const Frag> subs) {
  const bool greedy = (node->flags & NonGreedy) == 0;
  switch (node->op) {
    case Op::NoMatch:
      return {};
    case Op::EmptyMatch:
      return Nop();
    case Op::Literal:
      return Literal(node);
    case Op::CharClass:
      return CharClass(node);
    case Op::AnyCharNotNL:
      return Single(InstOp::RuneAnyNotNL, 0, RuneList(NotNLRanges));
    case Op::AnyChar:
      return Single(InstOp::RuneAny, 0, {0, MaxRune});
    case Op::BeginLine:
      return EmptyWidth(EmptyBeginLine);
    case Op::EndLine:
      return EmptyWidth(EmptyEndLine);
    case Op::BeginText:
      return EmptyWidth(EmptyBeginText);
    case Op::EndText:
      return EmptyWidth(EmptyEndText);
    case Op::WordBoundary:
      return EmptyWidth(EmptyWordBoundary);
    case Op::NoWordBoundary:
      return EmptyWidth(EmptyNoWordBoundary);
    case Op::Capture:
      if (!reversed_) maxCap_ = std::max(maxCap_, node->cap);
      return Capture(node->cap, subs[0]);
    case Op::Star:
      return Star(subs[0], greedy);
    case Op::Plus:
      return Plus(subs[0], greedy);
    case Op::Quest:
      return Quest(subs[0], greedy);
    case Op::Concat:
      return Concat(subs);
    case Op::Alternate:
      return Alternate(subs);
    case Op::Repeat:
      break;  // written out by the simplifier
  }
  for (const Frag& sub : subs) Drop(sub);
  return {};
}

// About as many instructions as compiling the tree emits: one per literal
// character, one per branch of an alternation and up to two for any other
// node. Reserving them up front spares the program's copies as it grows.
std::size_t EstimateInsts(const Node* root) {
  std::size_t count = 2;
  std::vector<const Node*> stack;
  if (root != nullptr) stack.push_back(root);
  while (!stack.empty()) {
    const Node* node = stack.back();
    stack.pop_back();
    switch (node->op) {
      case Op::Literal:
        count += node->runes.size();
        break;
      case Op::Alternate:
        count += node->sub.size();
        break;
      default:
        count += 2;
        break;
    }
    stack.insert(stack.end(), node->sub.begin(), node->sub.end());
  }
  return count;
}

Prog Compiler::Run(const Node* root) {
  prog_.inst.reserve(EstimateInsts(root));
  Emit(InstOp::Fail);
  // Post-order walk with an explicit stack; a node's fragment is built once
  // the fragments of all its children wait on `frags`. Sub-trees shared by
  // the simplifier's copies are compiled once per place they stand.
  struct Frame {
    const Node* node;
    std::size_t next;
  };
  std::vector<Frame> stack;
  std::vector<Frag> frags;
  if (root != nullptr) stack.push_back({root, 0});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next < top.node->sub.size()) {
      const Node* child = top.node->sub[top.next++];
      stack.push_back({child, 0});
      continue;
    }
    const Node* node = top.node;
    stack.pop_back();
    const std::size_t first = frags.size() - node->sub.size();
    const Frag built = Build(node, std::span<const Frag>(frags).subspan(first));
    frags.resize(first);
    frags.push_back(built);
  }
  const Frag whole = frags.empty() ? Nop() : frags.back();
  if (whole.entry != 0) {
    Patch(whole.exits, Emit(InstOp::Match));
    prog_.start = static_cast<std::int32_t>(whole.entry);
  }
  prog_.numCap = 2 * (maxCap_ + 1);
  return std::move(prog_);
}

}  // namespace

Prog Compile(const Node* simplified) {
  return Compiler(false).Run(simplified);
}

Prog CompileReversed(const Node* simplified) {
  return Compiler(true).Run(simplified);
}

}  // namespace regexp::detail
