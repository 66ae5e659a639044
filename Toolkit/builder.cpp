// The description builder. Nested group boxes are walked with an explicit stack of levels, so
// that the depth of a description does not become depth of the call stack.
#include "Toolkit/builder.h"

#include <functional>

#include "Toolkit/button.h"
#include "Toolkit/group_box.h"
#include "Toolkit/label.h"
#include "Toolkit/text_edit.h"

namespace toolkit {
namespace {

// The program's variables written so far; a failed build resets them, so that none is left
// pointing at a widget that went with the failed window.
class Assignments {
 public:
  // Both parameters share W, so a slot takes exactly the widget type it was declared for.
  template <class W>
  void Assign(W** slot, W* widget) {
    if (!slot) return;
    *slot = widget;
    // The closure hides the slot's type, so one list can hold resets for every kind of control. It
    // keeps the slot's address, which must stay valid until the build ends.
    resets_.push_back([slot] { *slot = nullptr; });
  }
  // Slots go to null, not back to what they held before the build.
  void Undo() {
    for (const auto& reset : resets_) reset();
    resets_.clear();
  }

 private:
  std::vector<std::function<void()>> resets_;
};

// Settings that every kind of control shares.
Result<> Configure(Widget& widget, const GridCell& cell, std::string_view text,
                   std::string_view toolTipText) {
  widget.SetCell(cell);
  if (auto written = widget.SetText(text); !written) return written;
  if (!toolTipText.empty()) return widget.SetToolTipText(toolTipText);
  return {};
}

// Each Make returns the container whose children come next, or null for a plain control.
Result<Container*> Make(Container& parent, const CheckBoxDesc& desc, Assignments& assigned) {
  auto made = NewCheckBox(parent);
  if (!made) return std::unexpected(made.error());
  CheckBox* box = *made;
  if (auto done = Configure(*box, desc.cell, desc.text, desc.toolTipText); !done) {
    return std::unexpected(done.error());
  }
  box->SetChecked(desc.checked);
  // Attached after the initial state is set, so setting that state cannot reach the handler.
  if (desc.onClicked) box->Clicked().Attach(desc.onClicked);
  // Comes after every step that can fail, so the program's variable never receives a
  // half-configured box.
  assigned.Assign(desc.assignTo, box);
  // Null is a success here: Build then opens no level for this control.
  return nullptr;
}

Result<Container*> Make(Container& parent, const PushButtonDesc& desc, Assignments& assigned) {
  auto made = NewPushButton(parent);
  if (!made) return std::unexpected(made.error());
  PushButton* button = *made;
  if (auto done = Configure(*button, desc.cell, desc.text, desc.toolTipText); !done) {
    return std::unexpected(done.error());
  }
  if (desc.onClicked) button->Clicked().Attach(desc.onClicked);
  assigned.Assign(desc.assignTo, button);
  return nullptr;
}

Result<Container*> Make(Container& parent, const TextEditDesc& desc, Assignments& assigned) {
  auto made = NewTextEdit(parent);
  if (!made) return std::unexpected(made.error());
  TextEdit* edit = *made;
  // Attached after the initial text, which belongs to the construction and is no change.
  if (auto done = Configure(*edit, desc.cell, desc.text, desc.toolTipText); !done) {
    return std::unexpected(done.error());
  }
  if (desc.onTextChanged) edit->TextChanged().Attach(desc.onTextChanged);
  assigned.Assign(desc.assignTo, edit);
  return nullptr;
}

Result<Container*> Make(Container& parent, const LabelDesc& desc, Assignments& assigned) {
  auto made = NewLabel(parent);
  if (!made) return std::unexpected(made.error());
  Label* label = *made;
  if (desc.font) {
    auto font = NewFont(*desc.font);
    if (!font) return std::unexpected(font.error());
    label->SetFont(*font);
  }
  // A label description passes no tooltip, and Configure skips the empty text.
  if (auto done = Configure(*label, desc.cell, desc.text, {}); !done) {
    return std::unexpected(done.error());
  }
  assigned.Assign(desc.assignTo, label);
  return nullptr;
}

Result<Container*> Make(Container& parent, const GroupBoxDesc& desc, Assignments& assigned) {
  auto made = NewGroupBox(parent);
  if (!made) return std::unexpected(made.error());
  GroupBox* group = *made;
  if (auto done = Configure(*group, desc.cell, desc.title, {}); !done) {
    return std::unexpected(done.error());
  }
  // Before the children, so that they are created in the inner area.
  if (auto laid = group->SetLayout(desc.layout); !laid) return std::unexpected(laid.error());
  // The slot is written before the children are built; if one of them fails, Undo resets it along
  // with theirs.
  assigned.Assign(desc.assignTo, group);
  return group;
}

// Null for anything but a group box. Build asks only after Make returned a container, which only
// the group box overload does, so the list it stores is never null.
const std::vector<ControlDesc>* ChildrenOf(const ControlDesc& desc) {
  const auto* group = std::get_if<GroupBoxDesc>(&desc);
  return group ? &group->children : nullptr;
}

// Walks the descriptions depth first and stops at the first failure. For a group holding A and B,
// followed by C, the order is: group, A, B, layout of the group, C, layout of the root.
Result<> Build(Container& root, const std::vector<ControlDesc>& controls, Assignments& assigned) {
  struct Level {
    Container* parent;
    const std::vector<ControlDesc>* controls;
    size_t next;
  };
  std::vector<Level> levels{{&root, &controls, 0}};
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == level.controls->size()) {
      // Copied out first, because pop_back ends the life of the element that level refers to.
      Container* finished = level.parent;
      levels.pop_back();
      // A container is laid out once all its children exist, so inner groups come before the
      // containers around them. An empty list still gets its layout.
      if (auto laid = finished->UpdateLayout(); !laid) return laid;
      continue;
    }
    // Advanced before descending, so that this level resumes at the next sibling. desc refers to
    // the description, not to the stack, and stays valid when levels grows.
    const ControlDesc& desc = (*level.controls)[level.next++];
    Container* parent = level.parent;
    // The overload is chosen by the alternative that desc holds; a new kind of control does not
    // compile without its own Make.
    auto made = std::visit([&](const auto& kind) { return Make(*parent, kind, assigned); }, desc);
    if (!made) return std::unexpected(made.error());
    // push_back may move the stack's elements, so level must not be used after this line.
    if (*made) levels.push_back({*made, ChildrenOf(desc), 0});
  }
  return {};
}

}  // namespace

// On success the undo record is dropped and the slots keep their widgets. On failure only the
// slots are reset; controls already made are not removed here.
Result<> BuildControls(Container& parent, const std::vector<ControlDesc>& controls) {
  Assignments assigned;
  auto built = Build(parent, controls, assigned);
  if (!built) assigned.Undo();
  return built;
}

// Until it is returned, the window belongs to the local pointer, so each early return destroys it.
Result<std::unique_ptr<MainWindow>> NewMainWindow(const MainWindowDesc& desc) {
  auto window = std::make_unique<MainWindow>();
  if (auto made = window->Init(desc.size); !made) return std::unexpected(made.error());
  if (auto titled = window->SetText(desc.title); !titled) return std::unexpected(titled.error());
  if (auto laid = window->Client().SetLayout(desc.layout); !laid) {
    return std::unexpected(laid.error());
  }
  // The last step that can fail. A failing step added below would destroy the window with the
  // control slots still set, since their undo record ends inside BuildControls.
  if (auto built = BuildControls(window->Client(), desc.children); !built) {
    return std::unexpected(built.error());
  }
  // Shown only once the controls are built and laid out; an invisible window gets no initial focus
  // either.
  if (desc.visible) {
    ShowWindow(window->Handle(), SW_SHOW);
    window->FocusFirstControl();
  }
  // A non-owning pointer: it survives the move of the unique_ptr to the caller, but not the
  // window's destruction.
  if (desc.assignTo) *desc.assignTo = window.get();
  return window;
}

// Follows the order of NewMainWindow, with an owner passed to Init, but neither shows the dialog
// nor sets the focus.
Result<std::unique_ptr<Dialog>> NewDialog(const DialogDesc& desc, Form* owner) {
  auto dialog = std::make_unique<Dialog>();
  if (auto made = dialog->Init(owner, desc.size); !made) return std::unexpected(made.error());
  if (auto titled = dialog->SetText(desc.title); !titled) return std::unexpected(titled.error());
  if (auto laid = dialog->Client().SetLayout(desc.layout); !laid) {
    return std::unexpected(laid.error());
  }
  if (auto built = BuildControls(dialog->Client(), desc.children); !built) {
    return std::unexpected(built.error());
  }
  if (desc.onKeyDown) dialog->KeyDown().Attach(desc.onKeyDown);
  if (desc.onMouseDown) dialog->MouseDown().Attach(desc.onMouseDown);
  if (desc.assignTo) *desc.assignTo = dialog.get();
  return dialog;
}

}  // namespace toolkit
