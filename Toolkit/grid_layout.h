// The grid layout: children in cells of equal size by row and column, with spans, inside
// margins and with spacing between cells. The arrangement itself is a plain computation.
#pragma once

#include <span>
#include <vector>

#include "Toolkit/geometry.h"

namespace toolkit {

struct Margins {
  int left = 9;
  int top = 9;
  int right = 9;
  int bottom = 9;
};

struct GridLayout {
  Margins margins{};
  int spacing = 6;
  // Children without a cell of their own fill the grid row by row, this many to a row.
  int columns = 1;
};

// Where a child goes in its parent's grid. A negative row or column means "the next free
// place" in the order of the children.
struct GridCell {
  int row = -1;
  int column = -1;
  int rowSpan = 1;
  int columnSpan = 1;
};

// The bounds of each cell, in the order of `cells`, for an area of `area` whose top-left
// corner is the origin. The grid has as many rows and columns as the cells reach; every column
// gets the same width and every row the same height (a remainder pixel is left unused), and a
// span covers the spacing between the cells it joins.
std::vector<Rect> ArrangeGrid(const GridLayout& layout, Size area, std::span<const GridCell> cells);

}  // namespace toolkit
