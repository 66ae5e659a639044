// The parser: reads a pattern left to right with an explicit stack of
// operands and open groups, and builds the syntax tree in normal form.
//
// Normal forms the simplifier and compiler may rely on:
// - Every node's flags are the public syntax flags in force where it was
//   parsed, plus NonGreedy on a repetition that prefers fewer (after (?U))
//   and WasDollar on an EndText written as '$'.
// - Literal: one or more runes in order. Adjacent literal characters with
//   equal flags are merged. With FoldCase each rune is stored as the smallest
//   member of its case-folding orbit ((?i)k is stored as 'K').
// - CharClass: ascending, non-overlapping, non-adjacent lo,hi pairs. Case
//   folding is already applied (every class is closed under the orbits, and
//   negation comes after closing); a negated bracket class without ClassNL
//   excludes '\n'. An empty class is NoMatch; a class of exactly one rune
//   (without FoldCase) or of exactly one orbit (with FoldCase) is a Literal.
// - '.' is AnyChar with DotNL, else AnyCharNotNL. '^' and '$' are
//   BeginText/EndText with OneLine, else BeginLine/EndLine.
// - Star, Plus, Quest and Repeat have one sub; Repeat's max is -1 for {n,}.
//   Empty-width assertions may be repeated.
// - Capture: cap numbers follow the order of opening parentheses from 1;
//   name may be empty and may repeat.
// - Concat and Alternate have two or more subs and never directly contain a
//   node of their own kind. An empty alternative and the empty pattern are
//   EmptyMatch.
//
// Nesting depth counts groups (capturing or not), repetitions and
// alternations; it is checked as each one is opened or built, so a hostile
// pattern fails before it can build anything large.

#include "Regexp/syntax/parse.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "Regexp/flags.h"
#include "Regexp/syntax/parse_internal.h"

namespace regexp::detail {
namespace {

using parse::MakeError;

constexpr std::uint16_t kPublicFlags = FoldCase | ClassNL | DotNL | OneLine | PerlX | UnicodeGroups;
// The parser keeps (?U) in the NonGreedy bit of its current flags; nodes
// other than repetitions never carry it.
constexpr std::uint16_t kUngreedy = NonGreedy;
constexpr std::size_t kNone = std::string_view::npos;

using Step = std::expected<void, Error>;

// How deep a subtree nests, and how many copies its counted repetitions
// multiply to.
struct Shape {
  int height = 0;
  std::int64_t copies = 1;
  void Include(Shape other) {
    height = std::max(height, other.height);
    copies = std::max(copies, other.copies);
  }
};
struct Operand {
  Node* node;
  Shape shape;
};

class Parser {
 public:
  Parser(std::string_view pattern, std::uint16_t flags)
      : pattern_(pattern), flags_(flags & kPublicFlags) {}

  std::expected<Tree, Error> Run();

 private:
  enum class Kind { Operand, Group, Bar };
  struct Item {
    Kind kind = Kind::Operand;
    Operand operand{};             // Operand; Bar: shape of all its branches
    std::uint16_t outerFlags = 0;  // Group: flags to restore at its ')'
    int cap = 0;                   // Group: 0 when not capturing
    std::string name;              // Group
    std::vector<Node*> branches;   // Bar: the alternatives before it
  };

  Step Token();
  Step Escape();
  Step Quote(std::size_t textStart);
  Step Repetition(Op op, int min, int max, std::size_t countEnd);
  Step OpenGroup(int cap, std::string name, std::uint16_t newFlags, std::size_t end);
  Step PerlGroup();
  Step FlagGroup(std::size_t letters);
  Step NamedGroup();
  Step CloseGroup();
  Step Bar();
  std::expected<Operand, Error> Finish();

  Node* Make(Op op) { return tree_.make(op, flags_ & kPublicFlags); }
  void Push(Node* node, Shape shape = {});
  void PushLiteral(Rune r);
  Step PushClass(parse::RuneSet set);
  Operand CollapseConcat();
  std::optional<Operand> CollapseWord(std::size_t first);
  std::expected<Operand, Error> CollapseAlternation();

  bool TooDeep(int height) const { return openGroups_ + height > MaxNesting; }
  Error WholePattern(ErrorCode code) const { return MakeError(code, pattern_); }
  std::unexpected<Error> Fail(ErrorCode code, std::size_t start, std::size_t end) const {
    return std::unexpected(MakeError(code, pattern_.substr(start, end - start)));
  }

  std::string_view pattern_;
  std::uint16_t flags_;
  std::size_t pos_ = 0;
  Tree tree_;
  parse::ClassCache classes_;
  std::vector<Item> stack_;
  std::int64_t classRanges_ = 0;  // in all class nodes so far, each counted once
  int openGroups_ = 0;
  int lastCap_ = 0;
  std::size_t lastRepeat_ = kNone;  // start of the repetition operator just read
  bool afterFlagGroup_ = false;     // the last token was "(?flags)"
};

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Decoded d = utf8::DecodeRune(text, i);
    if (d.rune == RuneError && d.width == 1) return false;
    i += static_cast<std::size_t>(d.width);
  }
  return true;
}

// Moves the elements of `from` onto the end of `to` and leaves `from` empty.
// The longer of the two keeps its buffer and the shorter one is copied into
// it, so content that nested groups hand up level after level, as in
// (?:b(?:b(?:aaa...))), is never duplicated: copying the longer side each
// time would keep one abandoned copy per level alive in the tree's arena.
// `from` keeps whatever capacity it ends with, which lets PushLiteral reuse
// the node without allocating.
template <typename T>
void AppendTaking(std::vector<T>& to, std::vector<T>& from) {
  if (from.size() > to.size()) {
    from.insert(from.begin(), to.begin(), to.end());
    to.swap(from);
  } else if (from.size() == 1) {
    to.push_back(from.front());
  } else {
    to.insert(to.end(), from.begin(), from.end());
  }
  from.clear();
}

bool JoinableLiterals(const Node* a, const Node* b) {
  return a->op == Op::Literal && b->op == Op::Literal && a->flags == b->flags;
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::expected<Tree, Error> Parser::Run() {
  if (!ValidUtf8(pattern_)) return std::unexpected(WholePattern(ErrorCode::InvalidUTF8));
  while (pos_ < pattern_.size()) {
    if (auto step = Token(); !step) return std::unexpected(step.error());
  }
  auto root = Finish();
  if (!root) return std::unexpected(root.error());
  if (!parse::FitsSizeLimits(root->node)) {
    return std::unexpected(WholePattern(ErrorCode::TooLarge));
  }
  tree_.root = root->node;
  return std::move(tree_);
}

Step Parser::Token() {
  const char c = pattern_[pos_];
  switch (c) {
    case '(':
      if ((flags_ & PerlX) && pos_ + 1 < pattern_.size() && pattern_[pos_ + 1] == '?') {
        return PerlGroup();
      }
      return OpenGroup(++lastCap_, "", flags_, pos_ + 1);
    case ')':
      return CloseGroup();
    case '|':
      return Bar();
    case '*':
      return Repetition(Op::Star, 0, 0, pos_ + 1);
    case '+':
      return Repetition(Op::Plus, 0, 0, pos_ + 1);
    case '?':
      return Repetition(Op::Quest, 0, 0, pos_ + 1);
    case '{':
      if (auto count = parse::ReadCount(pattern_, pos_)) {
        return Repetition(Op::Repeat, count->min, count->max, count->end);
      }
      PushLiteral('{');
      ++pos_;
      return {};
    case '\\':
      return Escape();
    case '[': {
      auto bracket = parse::ReadBracket(pattern_, pos_, flags_, classes_);
      if (!bracket) return std::unexpected(bracket.error());
      pos_ = bracket->end;
      return PushClass(std::move(bracket->set));
    }
    case '.':
      Push(Make((flags_ & DotNL) ? Op::AnyChar : Op::AnyCharNotNL));
      break;
    case '^':
      Push(Make((flags_ & OneLine) ? Op::BeginText : Op::BeginLine));
      break;
    case '$':
      if (flags_ & OneLine) {
        Node* node = Make(Op::EndText);
        node->flags |= WasDollar;
        Push(node);
      } else {
        Push(Make(Op::EndLine));
      }
      break;
    default: {
      PushLiteral(utf8::DecodeRune(pattern_, pos_).rune);
      pos_ = parse::CharEnd(pattern_, pos_);
      return {};
    }
  }
  ++pos_;
  return {};
}

Step Parser::Escape() {
  auto escape = parse::ReadEscape(pattern_, pos_, flags_, /*inBracket=*/false, classes_);
  if (!escape) return std::unexpected(escape.error());
  switch (escape->kind) {
    case parse::Escape::Kind::Char:
      PushLiteral(escape->rune);
      break;
    case parse::Escape::Kind::Class:
      pos_ = escape->end;
      return PushClass(std::move(escape->set));
    case parse::Escape::Kind::Assertion:
      Push(Make(escape->assertion));
      break;
    case parse::Escape::Kind::Quote:
      return Quote(escape->end);
  }
  pos_ = escape->end;
  return {};
}

// \Q...\E: every character up to the first \E (or the end) is a literal,
// backslashes included. An empty quote leaves no trace, so "a*\Q\E*" is
// still a nested repetition.
Step Parser::Quote(std::size_t textStart) {
  const std::size_t stop = pattern_.find("\\E", textStart);
  const std::size_t textEnd = stop == kNone ? pattern_.size() : stop;
  for (std::size_t i = textStart; i < textEnd; i = parse::CharEnd(pattern_, i)) {
    PushLiteral(utf8::DecodeRune(pattern_, i).rune);
  }
  pos_ = stop == kNone ? pattern_.size() : stop + 2;
  return {};
}

Step Parser::Repetition(Op op, int min, int max, std::size_t countEnd) {
  const std::size_t start = pos_;
  std::size_t end = countEnd;
  const bool lazy = (flags_ & PerlX) && end < pattern_.size() && pattern_[end] == '?';
  if (lazy) ++end;
  const bool badCount = min > parse::MaxRepeat || max > parse::MaxRepeat || (max >= 0 && max < min);
  if (op == Op::Repeat && badCount) return Fail(ErrorCode::InvalidRepeatSize, start, countEnd);
  if (afterFlagGroup_ || stack_.empty() || stack_.back().kind != Kind::Operand) {
    return Fail(ErrorCode::MissingRepeatArgument, start, end);
  }
  if ((flags_ & PerlX) && lastRepeat_ != kNone) {
    return Fail(ErrorCode::InvalidRepeatOp, lastRepeat_, end);
  }
  const auto [sub, inner] = stack_.back().operand;
  Shape shape{inner.height + 1, inner.copies};
  if (TooDeep(shape.height)) return std::unexpected(WholePattern(ErrorCode::NestingDepth));
  if (op == Op::Repeat) {
    shape.copies *= max < 0 ? min : max;
    if (shape.copies > parse::MaxRepeat) return Fail(ErrorCode::InvalidRepeatSize, start, countEnd);
  }
  stack_.pop_back();
  Node* node = Make(op);
  if (lazy != static_cast<bool>(flags_ & kUngreedy)) node->flags |= NonGreedy;
  node->min = min;
  node->max = max;
  node->sub.push_back(sub);
  Push(node, shape);
  lastRepeat_ = start;
  pos_ = end;
  return {};
}

Step Parser::OpenGroup(int cap, std::string name, std::uint16_t newFlags, std::size_t end) {
  if (TooDeep(1)) return std::unexpected(WholePattern(ErrorCode::NestingDepth));
  Item group;
  group.kind = Kind::Group;
  group.outerFlags = flags_;
  group.cap = cap;
  group.name = std::move(name);
  stack_.push_back(std::move(group));
  ++openGroups_;
  flags_ = newFlags;
  lastRepeat_ = kNone;
  afterFlagGroup_ = false;
  pos_ = end;
  return {};
}

// "(?" has been seen with Perl extensions on: a named group, a
// non-capturing group, or a flag group.
Step Parser::PerlGroup() {
  const std::size_t letters = pos_ + 2;
  if (letters < pattern_.size() && pattern_[letters] == 'P') {
    if (letters + 1 < pattern_.size() && pattern_[letters + 1] == '<') return NamedGroup();
    // (?P=name), (?P>name) and the like: the fault is the character after P.
    const std::size_t fault = letters + 1;
    return Fail(ErrorCode::InvalidPerlOp, pos_,
                fault < pattern_.size() ? parse::CharEnd(pattern_, fault) : pattern_.size());
  }
  return FlagGroup(letters);
}

Step Parser::NamedGroup() {
  const std::size_t nameStart = pos_ + 4;  // past "(?P<"
  const std::size_t close = pattern_.find('>', nameStart);
  if (close == kNone) return Fail(ErrorCode::InvalidNamedCapture, pos_, pattern_.size());
  const std::string_view name = pattern_.substr(nameStart, close - nameStart);
  bool valid = !name.empty();
  for (char c : name) valid = valid && IsNameChar(c);
  if (!valid) return Fail(ErrorCode::InvalidNamedCapture, pos_, close + 1);
  return OpenGroup(++lastCap_, std::string(name), flags_, close + 1);
}

// (?flags) or (?flags:re); `letters` is the first byte after "(?".
Step Parser::FlagGroup(std::size_t letters) {
  std::uint16_t flags = flags_;
  bool clearing = false;
  bool letterAfterMinus = false;
  for (std::size_t i = letters; i < pattern_.size(); ++i) {
    const char c = pattern_[i];
    std::uint16_t bit = 0;
    switch (c) {
      case 'i':
        bit = FoldCase;
        break;
      case 'm':
        bit = OneLine;
        break;
      case 's':
        bit = DotNL;
        break;
      case 'U':
        bit = kUngreedy;
        break;
      case '-':
        if (clearing) return Fail(ErrorCode::InvalidPerlOp, pos_, i + 1);
        clearing = true;
        continue;
      case ':':
      case ')':
        if (clearing && !letterAfterMinus) return Fail(ErrorCode::InvalidPerlOp, pos_, i + 1);
        if (c == ':') return OpenGroup(0, "", flags, i + 1);
        flags_ = flags;
        lastRepeat_ = kNone;
        afterFlagGroup_ = true;
        pos_ = i + 1;
        return {};
      default:
        return Fail(ErrorCode::InvalidPerlOp, pos_, parse::CharEnd(pattern_, i));
    }
    // 'm' is multi-line, the opposite of OneLine.
    const bool set = (c == 'm') == clearing;
    flags = set ? flags | bit : flags & ~bit;
    letterAfterMinus = letterAfterMinus || clearing;
  }
  return Fail(ErrorCode::InvalidPerlOp, pos_, pattern_.size());
}

Step Parser::CloseGroup() {
  if (openGroups_ == 0) return std::unexpected(WholePattern(ErrorCode::UnexpectedParen));
  auto content = CollapseAlternation();
  if (!content) return std::unexpected(content.error());
  Item group = std::move(stack_.back());
  stack_.pop_back();
  --openGroups_;
  flags_ = group.outerFlags;
  Node* node = content->node;
  if (group.cap > 0) {
    node = Make(Op::Capture);
    node->cap = group.cap;
    node->name = std::move(group.name);
    node->sub.push_back(content->node);
  }
  // A group counts one level even when it leaves no node of its own.
  Push(node, Shape{content->shape.height + 1, content->shape.copies});
  ++pos_;
  return {};
}

Step Parser::Bar() {
  const Operand branch = CollapseConcat();
  if (stack_.empty() || stack_.back().kind != Kind::Bar) {
    Item bar;
    bar.kind = Kind::Bar;
    stack_.push_back(std::move(bar));
  }
  Item& bar = stack_.back();
  // Branches that are alternations themselves are flattened into this one.
  if (branch.node->op == Op::Alternate) {
    AppendTaking(bar.branches, branch.node->sub);
  } else {
    bar.branches.push_back(branch.node);
  }
  bar.operand.shape.Include(branch.shape);
  lastRepeat_ = kNone;
  afterFlagGroup_ = false;
  ++pos_;
  return {};
}

std::expected<Operand, Error> Parser::Finish() {
  if (openGroups_ > 0) return std::unexpected(WholePattern(ErrorCode::MissingParen));
  return CollapseAlternation();
}

// Adds an operand. Two literals below the new one are merged first: a
// repetition can only ever take the topmost operand, so they are final.
void Parser::Push(Node* node, Shape shape) {
  const std::size_t n = stack_.size();
  if (n >= 2 && stack_[n - 2].kind == Kind::Operand && stack_[n - 1].kind == Kind::Operand) {
    Node* below = stack_[n - 2].operand.node;
    Node* top = stack_[n - 1].operand.node;
    if (JoinableLiterals(below, top)) {
      AppendTaking(below->runes, top->runes);
      stack_.pop_back();
    }
  }
  Item item;
  item.operand = {node, shape};
  stack_.push_back(std::move(item));
  lastRepeat_ = kNone;
  afterFlagGroup_ = false;
}

void Parser::PushLiteral(Rune r) {
  const Rune stored = (flags_ & FoldCase) ? parse::CanonicalFold(r) : r;
  const std::uint16_t flags = flags_ & kPublicFlags;
  const std::size_t n = stack_.size();
  // The common case of a run of plain characters: fold the top literal into
  // the one below and reuse its node for the new character, so that a long
  // literal costs no allocation per character.
  if (n >= 2 && stack_[n - 2].kind == Kind::Operand && stack_[n - 1].kind == Kind::Operand) {
    Node* below = stack_[n - 2].operand.node;
    Node* top = stack_[n - 1].operand.node;
    if (JoinableLiterals(below, top) && below->flags == flags) {
      // Room for a short word at once, rather than a reallocation at each
      // doubling from one character.
      constexpr std::size_t kWordRunes = 8;
      if (below->runes.capacity() < kWordRunes) below->runes.reserve(kWordRunes);
      AppendTaking(below->runes, top->runes);
      top->runes.push_back(stored);
      stack_[n - 1].operand.shape = Shape{};
      lastRepeat_ = kNone;
      afterFlagGroup_ = false;
      return;
    }
  }
  Node* node = Make(Op::Literal);
  node->runes.push_back(stored);
  Push(node);
}

// Class nodes count against MaxClassRanges as they are made, each once: the
// count can only grow when repetitions are written out, so a pattern of
// thousands of wide classes fails here before the parser spends long on it.
Step Parser::PushClass(parse::RuneSet set) {
  const std::vector<unicode::Range>& ranges = set.Ranges();
  classRanges_ += static_cast<std::int64_t>(ranges.size());
  if (classRanges_ > MaxClassRanges) return std::unexpected(WholePattern(ErrorCode::TooLarge));
  if (ranges.empty()) {
    Push(Make(Op::NoMatch));
    return {};
  }
  const Rune first = ranges.front().lo;
  bool oneLiteral = ranges.size() == 1 && ranges.front().hi == first;
  // An orbit has a handful of members; wider classes need no comparison.
  constexpr std::size_t kLargestOrbit = 8;
  if ((flags_ & FoldCase) && ranges.size() <= kLargestOrbit) {
    parse::RuneSet orbit;
    orbit.Add(first, first);
    for (Rune other : parse::FoldOrbit(first)) orbit.Add(other, other);
    orbit.Normalize();
    oneLiteral = orbit.Pairs() == set.Pairs();
  }
  if (oneLiteral) {
    PushLiteral(first);
    return {};
  }
  Node* node = Make(Op::CharClass);
  node->runes = set.Pairs();
  Push(node);
  return {};
}

// Replaces the operands above the nearest group or bar with their
// concatenation, flattened, with adjacent equal-flag literals merged.
Operand Parser::CollapseConcat() {
  std::size_t first = stack_.size();
  while (first > 0 && stack_[first - 1].kind == Kind::Operand) --first;
  if (const auto word = CollapseWord(first)) return *word;
  std::vector<Node*> parts;
  Shape shape;
  // Operands are referred to by the stack alone, so a concatenation among
  // them can give up its list of parts: it is dropped once flattened.
  for (std::size_t i = first; i < stack_.size(); ++i) {
    const Operand& operand = stack_[i].operand;
    shape.Include(operand.shape);
    Node* node = operand.node;
    if (node->op == Op::Concat) {
      std::vector<Node*>& pieces = node->sub;
      if (!parts.empty() && JoinableLiterals(parts.back(), pieces.front())) {
        // The literal that ends `parts` absorbs the one that starts the
        // pieces and takes its place there.
        AppendTaking(parts.back()->runes, pieces.front()->runes);
        pieces.front() = parts.back();
        parts.pop_back();
      }
      AppendTaking(parts, pieces);
    } else if (!parts.empty() && JoinableLiterals(parts.back(), node)) {
      AppendTaking(parts.back()->runes, node->runes);
    } else {
      parts.push_back(node);
    }
  }
  stack_.resize(first);
  if (parts.empty()) return {Make(Op::EmptyMatch), shape};
  if (parts.size() == 1) return {parts.front(), shape};
  Node* concat = Make(Op::Concat);
  concat->sub = std::move(parts);
  return {concat, shape};
}

// The common case of a plain word, operands that are all literals of the
// same flags: they are merged into the first, the same result as the
// general case without building its list of parts. None otherwise.
std::optional<Operand> Parser::CollapseWord(std::size_t first) {
  if (first >= stack_.size()) return std::nullopt;
  Node* word = stack_[first].operand.node;
  for (std::size_t i = first; i < stack_.size(); ++i) {
    if (!JoinableLiterals(word, stack_[i].operand.node)) return std::nullopt;
  }
  Shape shape;
  for (std::size_t i = first; i < stack_.size(); ++i) {
    shape.Include(stack_[i].operand.shape);
    if (i > first) AppendTaking(word->runes, stack_[i].operand.node->runes);
  }
  stack_.resize(first);
  return Operand{word, shape};
}

// Collapses the current group's content: its last branch, and all branches
// into an alternation when there was a '|'.
std::expected<Operand, Error> Parser::CollapseAlternation() {
  Operand last = CollapseConcat();
  if (stack_.empty() || stack_.back().kind != Kind::Bar) return last;
  Item bar = std::move(stack_.back());
  stack_.pop_back();
  if (last.node->op == Op::Alternate) {
    AppendTaking(bar.branches, last.node->sub);
  } else {
    bar.branches.push_back(last.node);
  }
  Shape shape = bar.operand.shape;
  shape.Include(last.shape);
  ++shape.height;
  if (TooDeep(shape.height)) return std::unexpected(WholePattern(ErrorCode::NestingDepth));
  Node* alternate = Make(Op::Alternate);
  alternate->sub = std::move(bar.branches);
  return Operand{alternate, shape};
}

}  // namespace

std::expected<Tree, Error> Parse(std::string_view pattern, std::uint16_t flags) {
  return Parser(pattern, flags).Run();
}

}  // namespace regexp::detail
