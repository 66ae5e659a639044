// Helpers shared by the parser's tests: flag sets, long patterns, and tables of
// expected trees and errors checked row by row, the row printed on failure.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Regexp/regexp.h"
#include "Regexp/syntax/parse.h"

namespace regexp::detail::test_support {

inline constexpr std::uint16_t PerlMultiLine = Perl & ~OneLine;
inline constexpr std::uint16_t PerlNoClassNL = Perl & ~ClassNL;
inline constexpr std::uint16_t PosixOnly = ClassNL | OneLine | UnicodeGroups;  // no PerlX

inline std::string Repeated(std::string_view piece, int times) {
  std::string out;
  out.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// A pattern for failure messages: control characters escaped, and a long one
// cut, with its length, so that a failure stays readable.
inline std::string Shown(std::string_view pattern) {
  constexpr std::size_t kLongest = 60;
  std::string out;
  for (char c : pattern.substr(0, kLongest)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  if (pattern.size() > kLongest) out += "... (" + std::to_string(pattern.size()) + " bytes)";
  return out;
}

// The pattern and flags of a row, as failure messages name them.
inline std::string Described(std::string_view pattern, std::uint16_t flags) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%#x", static_cast<unsigned>(flags));
  return "/" + Shown(pattern) + "/ flags " + hex;
}

// A pattern that must parse, and the tree it must dump to.
struct TreeRow {
  std::string pattern;
  std::uint16_t flags;
  std::string tree;
};

inline void ExpectTrees(const std::vector<TreeRow>& rows) {
  for (const TreeRow& row : rows) {
    auto tree = Parse(row.pattern, row.flags);
    if (!tree) {
      ADD_FAILURE() << Described(row.pattern, row.flags) << ": " << tree.error().Text()
                    << "\n  want tree " << row.tree;
      continue;
    }
    EXPECT_EQ(DumpTree(tree->root), row.tree) << Described(row.pattern, row.flags);
  }
}

// A pattern that must fail, with the code and the fragment its error names.
struct ErrorRow {
  std::string pattern;
  std::uint16_t flags;
  ErrorCode code;
  std::string fragment;
};

// Each row is checked on the parser and on FullCompile, which must hand the
// parser's error on unchanged, the way the tool shows it.
inline void ExpectErrors(const std::vector<ErrorRow>& rows) {
  for (const ErrorRow& row : rows) {
    const std::string described = Described(row.pattern, row.flags);
    auto tree = Parse(row.pattern, row.flags);
    if (tree) {
      ADD_FAILURE() << described << " parsed as " << Shown(DumpTree(tree->root)) << "\n  want "
                    << CodeText(row.code) << ": `" << Shown(row.fragment) << "`";
      continue;
    }
    EXPECT_EQ(tree.error().Code, row.code)
        << described << ": " << tree.error().Text() << "\n  want " << CodeText(row.code);
    EXPECT_EQ(tree.error().Expr, row.fragment) << described << ": " << CodeText(tree.error().Code);
    auto re = FullCompile(row.pattern, row.flags, false);
    if (re) {
      ADD_FAILURE() << described << " fails to parse but compiles";
      continue;
    }
    EXPECT_EQ(re.error().Code, tree.error().Code)
        << described << " compiled: " << re.error().Text() << "\n  parsed: " << tree.error().Text();
    EXPECT_EQ(re.error().Expr, tree.error().Expr) << described << " compiled";
  }
}

}  // namespace regexp::detail::test_support
