// The simplifier: rewrites a syntax tree into an equivalent one without
// counted repetition, which the compiler can turn into a program.
#pragma once

#include "Regexp/syntax/ast.h"

namespace regexp::detail {

// Returns the simplified root; new nodes are made in `tree`. Groups that can
// never take part (under {0}) are dropped.
Node* Simplify(Tree& tree, Node* root);

}  // namespace regexp::detail
