// Cell arithmetic of the grid layout.
#include "Toolkit/grid_layout.h"

#include <algorithm>

namespace toolkit {
namespace {

struct Placed {
  int row;
  int column;
  int rowSpan;
  int columnSpan;
};

// Gives each child without a cell the next place in reading order.
std::vector<Placed> Place(const GridLayout& layout, std::span<const GridCell> cells) {
  const int columns = std::max(layout.columns, 1);
  std::vector<Placed> placed;
  placed.reserve(cells.size());
  int next = 0;
  for (const GridCell& cell : cells) {
    Placed at{cell.row, cell.column, std::max(cell.rowSpan, 1), std::max(cell.columnSpan, 1)};
    if (at.row < 0 || at.column < 0) {
      at.row = next / columns;
      at.column = next % columns;
      ++next;
    }
    placed.push_back(at);
  }
  return placed;
}

// The size of one cell along one axis: what is left of `length` after the margins and the
// spacing, shared equally by `count` cells.
int CellLength(int length, int marginBefore, int marginAfter, int spacing, int count) {
  const int free = length - marginBefore - marginAfter - spacing * (count - 1);
  return std::max(free / count, 0);
}

}  // namespace

std::vector<Rect> ArrangeGrid(const GridLayout& layout, Size area,
                              std::span<const GridCell> cells) {
  const std::vector<Placed> placed = Place(layout, cells);
  int rows = 1;
  int columns = 1;
  for (const Placed& at : placed) {
    rows = std::max(rows, at.row + at.rowSpan);
    columns = std::max(columns, at.column + at.columnSpan);
  }
  const Margins& m = layout.margins;
  const int s = layout.spacing;
  const int cellWidth = CellLength(area.width, m.left, m.right, s, columns);
  const int cellHeight = CellLength(area.height, m.top, m.bottom, s, rows);

  std::vector<Rect> bounds;
  bounds.reserve(placed.size());
  for (const Placed& at : placed) {
    bounds.push_back({m.left + at.column * (cellWidth + s), m.top + at.row * (cellHeight + s),
                      at.columnSpan * cellWidth + (at.columnSpan - 1) * s,
                      at.rowSpan * cellHeight + (at.rowSpan - 1) * s});
  }
  return bounds;
}

}  // namespace toolkit
