// The compiler: simplified syntax tree in, instruction program out.
#pragma once

#include "Regexp/syntax/ast.h"
#include "Regexp/syntax/prog.h"

namespace regexp::detail {

// Never fails: the parser has already bounded the program's size.
Prog Compile(const Node* simplified);

// A program for the reversed language, read from the end of a match towards
// its start: concatenations and literals run backwards, and each empty-width
// condition becomes its mirror (beginning of line or text <-> end of line or
// text; word boundaries stay). It has no capture instructions (NumCap 2) and
// its alternatives' priority means nothing: it serves only to find where
// matches can start, reading backwards from a known end.
Prog CompileReversed(const Node* simplified);

}  // namespace regexp::detail
