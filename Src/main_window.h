// The main window: its control tree, the references through which the handlers reach the
// controls, and the program's start-up and life (the entry calls main).
#pragma once

#include <memory>

#include "Toolkit/toolkit.h"

namespace velmora {

// Set during start-up, alive until the process ends. Null when the window could not be made.
extern toolkit::MainWindow* mainWindow;
extern toolkit::GroupBox* grpOptions;
extern toolkit::CheckBox* chkMultiLine;
extern toolkit::CheckBox* chkSingleLine;
extern toolkit::CheckBox* chkIgnoreCase;
extern toolkit::GroupBox* grpPattern;
extern toolkit::TextEdit* txtPattern;
extern toolkit::PushButton* btnCopy;
extern toolkit::GroupBox* grpContent;
extern toolkit::TextEdit* txtContent;
extern toolkit::PushButton* btnCheck;
extern toolkit::PushButton* btnClear;
extern toolkit::Label* lblLength;
// The window's own tooltip control for the three long tips.
extern toolkit::ToolTip* toolTip;

// The tooltip texts of the three controls that carry long tips, and the width that lets them
// keep their line breaks.
inline constexpr char MultiLineTip[] =
    "更改^和$"
    "的含义，\r\n使它们分别在任意一行的行首和行尾匹配，而不仅仅在整个字符串的开头和结尾匹配。"
    "\r\n\r\n(在此模式下,$的精确含意是:匹配\\n之前的位置以及字符串结束前的位置)";
inline constexpr char SingleLineTip[] = "更改.的含义，\r\n使它与每一个字符匹配(包括换行符\\n)。 ";
inline constexpr char CopyTip[] = "去除文本框中的\"换行\"、\"空白\"。\r\n同时复制到剪贴板。";
inline constexpr char IgnoreCaseTip[] = "匹配时不区分大小写。";
inline constexpr int TipWidth = 1000;

// Builds the window and readies it for the message loop: the controls, their bounds, tooltips,
// icon, position, fixed frame, system menu, window procedure hook and length counter, each step
// after its trace line. Replaces what an earlier call made. A failure is thrown.
void startUp();

// The program: the banner and the product name, startUp, then the message loop until the
// window is closed. Every failure from startUp on, in construction or in a handler, ends here:
// "Main Window panic: " and its description are printed and main returns normally.
void main();

}  // namespace velmora
