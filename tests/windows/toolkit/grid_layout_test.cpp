// The grid layout: cell arithmetic with margins 9 and spacing 6 by default, spans and
// automatic placement, and the group box's inner area where a laid-out group puts its children.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "support.h"

namespace {

using toolkit::GridCell;
using toolkit::GridLayout;
using toolkit::Rect;
using toolkit::Size;

TEST(GridLayoutTest, ArrangesCellsWithMarginsSpacingAndSpans) {
  struct Row {
    const char* what;
    GridLayout layout;
    Size area;
    std::vector<GridCell> cells;
    std::vector<Rect> expected;
  };
  const Row rows[] = {
      {"one child fills the area inside the default margins",
       {},
       {100, 50},
       {{0, 0}},
       {{9, 9, 82, 32}}},
      {"two columns share the width less one spacing",
       {},
       {100, 50},
       {{0, 0}, {0, 1}},
       // (100 - 18 - 6) / 2 = 38
       {{9, 9, 38, 32}, {53, 9, 38, 32}}},
      {"a column span covers the spacing between its cells",
       {},
       {100, 80},
       {{0, 0}, {0, 1}, {1, 0, 1, 2}},
       // rows: (80 - 18 - 6) / 2 = 28
       {{9, 9, 38, 28}, {53, 9, 38, 28}, {9, 43, 82, 28}}},
      {"a row span likewise",
       {},
       {100, 80},
       {{0, 0, 2, 1}, {0, 1}, {1, 1}},
       {{9, 9, 38, 62}, {53, 9, 38, 28}, {53, 43, 38, 28}}},
      {"children without a cell go one to a row",
       {},
       {350, 75},
       {{}, {}, {}},
       // (75 - 18 - 12) / 3 = 15
       {{9, 9, 332, 15}, {9, 30, 332, 15}, {9, 51, 332, 15}}},
      {"or row by row in the given number of columns",
       {.columns = 2},
       {100, 50},
       {{}, {}, {}},
       // rows: (50 - 18 - 6) / 2 = 13
       {{9, 9, 38, 13}, {53, 9, 38, 13}, {9, 28, 38, 13}}},
      {"own margins and spacing",
       {.margins = {1, 2, 3, 4}, .spacing = 10},
       {41, 30},
       {{0, 0}, {0, 1}},
       {{1, 2, 13, 24}, {24, 2, 13, 24}}},
      {"an area smaller than the margins gives empty cells",
       {},
       {10, 10},
       {{0, 0}},
       {{9, 9, 0, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(toolkit::ArrangeGrid(row.layout, row.area, row.cells), row.expected);
  }
}

// The inner area of a laid-out group box starts at (1, 14) and is 2 narrower and 9 shorter, so
// a group box of 352 x 84 lays out an area of 350 x 75, and each child's bounds count from the
// inner area's corner.
TEST(GridLayoutTest, GroupBoxLaysOutItsChildrenInItsInnerArea) {
  toolkit::CheckBox* first = nullptr;
  toolkit::CheckBox* second = nullptr;
  toolkit::GroupBox* group = nullptr;
  auto host = toolkit_test::HiddenHost();
  ASSERT_TRUE(toolkit::BuildControls(
      host->Client(),
      {toolkit::GroupBoxDesc{.title = "options",
                             .layout = GridLayout{},
                             .children = {toolkit::CheckBoxDesc{.assignTo = &first},
                                          toolkit::CheckBoxDesc{.assignTo = &second}},
                             .assignTo = &group}}));
  ASSERT_TRUE(group && first && second);
  ASSERT_TRUE(group->SetBounds({13, 12, 352, 84}));
  EXPECT_EQ(group->LayoutSize(), (Size{350, 75}));
  // (75 - 18 - 6) / 2 = 25 per row.
  EXPECT_EQ(first->Bounds(), (Rect{9, 9, 332, 25}));
  EXPECT_EQ(second->Bounds(), (Rect{9, 40, 332, 25}));
  EXPECT_EQ(toolkit_test::RectIn(first->Handle(), group->Handle()), (Rect{10, 23, 332, 25}));

  // Explicit bounds count from the inner area too and replace the layout's until it runs again.
  ASSERT_TRUE(first->SetBounds({12, 5, 100, 24}));
  EXPECT_EQ(first->Bounds(), (Rect{12, 5, 100, 24}));
  EXPECT_EQ(toolkit_test::RectIn(first->Handle(), host->Client().Handle()),
            (Rect{13 + 1 + 12, 12 + 14 + 5, 100, 24}));
}

TEST(GridLayoutTest, GroupBoxWithoutLayoutPlacesChildrenFromItsCorner) {
  toolkit::PushButton* button = nullptr;
  toolkit::GroupBox* group = nullptr;
  auto host = toolkit_test::HiddenHost();
  ASSERT_TRUE(toolkit::BuildControls(
      host->Client(),
      {toolkit::GroupBoxDesc{.children = {toolkit::PushButtonDesc{.assignTo = &button}},
                             .assignTo = &group}}));
  ASSERT_TRUE(group->SetBounds({13, 110, 352, 115}));
  ASSERT_TRUE(button->SetBounds({170, 85, 170, 24}));
  EXPECT_EQ(group->LayoutSize(), (Size{352, 115}));
  EXPECT_EQ(toolkit_test::RectIn(button->Handle(), host->Client().Handle()),
            (Rect{183, 195, 170, 24}));
}

}  // namespace
