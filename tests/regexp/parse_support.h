// Helpers shared by the pattern-language tests: flag sets, long patterns, and
// tables of expected trees, errors, compiling patterns and class members,
// checked row by row, the row printed on failure.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Regexp/record.h"
#include "Regexp/regexp.h"
#include "Regexp/syntax/parse.h"
#include "Regexp/syntax/prog.h"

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

inline void ExpectCompiles(const std::vector<std::pair<std::string, std::uint16_t>>& rows) {
  for (const auto& [pattern, flags] : rows) {
    auto re = FullCompile(pattern, flags, false);
    EXPECT_TRUE(re.has_value()) << Described(pattern, flags) << ": " << re.error().Text();
  }
}

// Which characters a one-character pattern accepts, asked of the compiled
// instruction itself.
struct MemberRow {
  std::string pattern;
  std::uint16_t flags;
  std::vector<Rune> in;
  std::vector<Rune> out;
};

inline void ExpectMembers(const std::vector<MemberRow>& rows) {
  for (const MemberRow& row : rows) {
    auto re = FullCompile(row.pattern, row.flags, false);
    ASSERT_TRUE(re.has_value()) << "/" << row.pattern << "/: " << re.error().Text();
    const Prog& prog = regexp::detail::RecordOf(*(*re)).prog;
    std::uint32_t pc = static_cast<std::uint32_t>(prog.start);
    while (prog.inst[pc].op == InstOp::Nop || prog.inst[pc].op == InstOp::Capture) {
      pc = prog.inst[pc].out;
    }
    const Inst& inst = prog.inst[pc];
    if (inst.op == InstOp::Fail) {
      // A class that holds nothing compiles to the failing instruction.
      EXPECT_TRUE(row.in.empty()) << "/" << row.pattern << "/ matches nothing";
      continue;
    }
    ASSERT_TRUE(Consumes(inst.op)) << "/" << row.pattern << "/ starts with\n" << Dump(prog);
    // One character and then the match: nothing else can narrow the class.
    EXPECT_EQ(prog.inst[inst.out].op, InstOp::Match) << "/" << row.pattern << "/\n" << Dump(prog);
    for (Rune r : row.in) {
      EXPECT_TRUE(MatchRune(inst, r))
          << "/" << row.pattern << "/ flags " << row.flags << " should accept U+" << std::hex << r;
    }
    for (Rune r : row.out) {
      EXPECT_FALSE(MatchRune(inst, r))
          << "/" << row.pattern << "/ flags " << row.flags << " should refuse U+" << std::hex << r;
    }
  }
}

}  // namespace regexp::detail::test_support
