// DumpTree: a compact text form of a syntax tree for tests and debugging,
// written with an explicit stack so that no depth can overflow the call stack.

#include "Regexp/syntax/ast.h"

#include <cstdio>
#include <utility>

#include "Regexp/flags.h"

namespace regexp::detail {
namespace {

std::string_view OpName(const Node& node) {
  const bool lazy = node.flags & NonGreedy;
  switch (node.op) {
    case Op::NoMatch:
      return "no";
    case Op::EmptyMatch:
      return "emp";
    case Op::Literal:
      return (node.flags & FoldCase) ? "litfold" : "lit";
    case Op::CharClass:
      return "cc";
    case Op::AnyCharNotNL:
      return "dnl";
    case Op::AnyChar:
      return "dot";
    case Op::BeginLine:
      return "bol";
    case Op::EndLine:
      return "eol";
    case Op::BeginText:
      return "bot";
    case Op::EndText:
      return "eot";
    case Op::WordBoundary:
      return "wb";
    case Op::NoWordBoundary:
      return "nwb";
    case Op::Capture:
      return "cap";
    case Op::Star:
      return lazy ? "nstar" : "star";
    case Op::Plus:
      return lazy ? "nplus" : "plus";
    case Op::Quest:
      return lazy ? "nque" : "que";
    case Op::Repeat:
      return lazy ? "nrep" : "rep";
    case Op::Concat:
      return "cat";
    case Op::Alternate:
      return "alt";
  }
  return "?";
}

void AppendHex(std::string& out, Rune r) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned>(r));
  out += buf;
}

// Printable ASCII stays as is; braces, backslash and everything else are
// written \x{...}, so the text cannot be mistaken for structure.
void AppendLiteral(std::string& out, const std::vector<Rune>& runes) {
  for (Rune r : runes) {
    if (r >= 0x20 && r < 0x7F && r != '{' && r != '}' && r != '\\') {
      out += static_cast<char>(r);
    } else {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\x{%x}", static_cast<unsigned>(r));
      out += buf;
    }
  }
}

void AppendRanges(std::string& out, const std::vector<Rune>& pairs) {
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    if (i > 0) out += ' ';
    AppendHex(out, pairs[i]);
    if (pairs[i + 1] != pairs[i]) {
      out += '-';
      AppendHex(out, pairs[i + 1]);
    }
  }
}

// What a node prints between its opening brace and its children.
void AppendHead(std::string& out, const Node& node) {
  switch (node.op) {
    case Op::Literal:
      AppendLiteral(out, node.runes);
      break;
    case Op::CharClass:
      AppendRanges(out, node.runes);
      break;
    case Op::EndText:
      if (node.flags & WasDollar) out += '$';
      break;
    case Op::Capture:
      out += std::to_string(node.cap);
      if (!node.name.empty()) out += ',' + node.name;
      out += ':';
      break;
    case Op::Repeat:
      out += std::to_string(node.min) + ',' + std::to_string(node.max) + ' ';
      break;
    default:
      break;
  }
}

}  // namespace

std::string DumpTree(const Node* root) {
  std::string out;
  if (root == nullptr) return out;
  // Each frame is a node and the index of its next child to print.
  std::vector<std::pair<const Node*, std::size_t>> stack{{root, 0}};
  out += OpName(*root);
  out += '{';
  AppendHead(out, *root);
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next == node->sub.size()) {
      out += '}';
      stack.pop_back();
      continue;
    }
    const Node* child = node->sub[next++];
    out += OpName(*child);
    out += '{';
    AppendHead(out, *child);
    stack.push_back({child, 0});
  }
  return out;
}

}  // namespace regexp::detail
