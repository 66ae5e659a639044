// The compiler: simplified syntax tree in, instruction program out.
#pragma once

#include "Regexp/syntax/ast.h"
#include "Regexp/syntax/prog.h"

namespace regexp::detail {

// Never fails: the parser has already bounded the program's size.
Prog Compile(const Node* simplified);

}  // namespace regexp::detail
