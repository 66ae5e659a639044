// Declarative descriptions of whole control trees: one plain struct per window, listing its
// controls in creation order (which is also the tab order). Each description can name the
// program's variable that receives the created widget (`assignTo`) and the handlers to attach.
// Every member has an initializer, so designated initializers may leave any of them out.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Toolkit/font.h"
#include "Toolkit/geometry.h"
#include "Toolkit/grid_layout.h"
#include "Toolkit/window.h"

namespace toolkit {

class CheckBox;
class Dialog;
class GroupBox;
class Label;
class MainWindow;
class PushButton;
class TextEdit;

struct CheckBoxDesc {
  std::string text{};
  bool checked = false;
  std::string toolTipText{};  // empty: no tip
  GridCell cell{};
  std::function<void()> onClicked{};
  CheckBox** assignTo = nullptr;
};

struct PushButtonDesc {
  std::string text{};
  std::string toolTipText{};
  GridCell cell{};
  std::function<void()> onClicked{};
  PushButton** assignTo = nullptr;
};

struct TextEditDesc {
  std::string text{};
  std::string toolTipText{};
  GridCell cell{};
  std::function<void()> onTextChanged{};
  TextEdit** assignTo = nullptr;
};

struct LabelDesc {
  std::string text{};
  std::optional<FontDesc> font{};  // none: the message font
  GridCell cell{};
  Label** assignTo = nullptr;
};

struct GroupBoxDesc;

using ControlDesc =
    std::variant<CheckBoxDesc, PushButtonDesc, TextEditDesc, LabelDesc, GroupBoxDesc>;

struct GroupBoxDesc {
  std::string title{};
  std::optional<GridLayout> layout{};  // none: children keep the bounds the program gives them
  GridCell cell{};
  std::vector<ControlDesc> children{};
  GroupBox** assignTo = nullptr;
};

struct MainWindowDesc {
  std::string title{};
  Size size{10, 10};    // outer size
  bool visible = true;  // shown once every control is made
  std::optional<GridLayout> layout{};
  std::vector<ControlDesc> children{};
  MainWindow** assignTo = nullptr;
};

struct DialogDesc {
  std::string title{};
  Size size{};  // outer size
  std::optional<GridLayout> layout{};
  std::function<void(int key)> onKeyDown{};
  std::function<void(int x, int y, MouseButton button)> onMouseDown{};
  std::vector<ControlDesc> children{};
  Dialog** assignTo = nullptr;
};

}  // namespace toolkit
