// The About dialog's construction, its modal run, its client area's window procedure and the
// link presses. Construction failures travel as exceptions to the one failure catcher in
// NewFrmAbout, which prints them; nothing else in the dialog throws.
#include "Control/frm_about.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "Control/endpoints.h"
#include "Control/trace.h"
#include "Toolkit/toolkit.h"
#include "Winapi/shell32.h"
#include "Winapi/user32.h"

namespace velmora {

frmAbout currentAbout;

namespace {

// Made at each opening and released once its dialog has closed; the client area's window
// procedure hands it out while the dialog is shown.
toolkit::GdiObject<HBRUSH> hollowBrush;
// The client area's procedure before frmAboutNewWndProc replaced it (the toolkit's own).
WNDPROC aboutOldWndProc = nullptr;

// The dialog and widgets of the current opening; null when no About dialog exists, so that none
// is left pointing at a widget that went with its dialog. The close handlers reach the dialog
// through `dlg`.
toolkit::Dialog* dlg = nullptr;
toolkit::Label* lblProduct = nullptr;
toolkit::Label* lblVersionCaption = nullptr;
toolkit::Label* lblVersion = nullptr;
toolkit::Label* lblDateCaption = nullptr;
toolkit::Label* lblDate = nullptr;
toolkit::Label* lblStudio = nullptr;
toolkit::Label* lblSiteCaption = nullptr;
toolkit::Label* lblContactCaption = nullptr;
toolkit::Label* lblFree = nullptr;
toolkit::SysLink* lnkSite = nullptr;
toolkit::SysLink* lnkUpdate = nullptr;
toolkit::SysLink* lnkMail = nullptr;
toolkit::SysLink* lnkSocial = nullptr;

void forgetWidgets() {
  dlg = nullptr;
  for (toolkit::Label** label : {&lblProduct, &lblVersionCaption, &lblVersion, &lblDateCaption,
                                 &lblDate, &lblStudio, &lblSiteCaption, &lblContactCaption,
                                 &lblFree}) {
    *label = nullptr;
  }
  for (toolkit::SysLink** link : {&lnkSite, &lnkUpdate, &lnkMail, &lnkSocial}) *link = nullptr;
}

// A toolkit failure during construction, handed to the failure catcher.
template <class T>
T must(toolkit::Result<T> result) {
  if (!result) throw std::runtime_error(result.error().Text());
  return std::move(*result);
}

std::string concat(std::string_view first, std::string_view second,
                   std::string_view third = {}) {
  std::string text(first);
  text.append(second).append(third);
  return text;
}

void openUrl(const std::string& url) {
  // An empty verb is the shell's default verb; a failing shell is not reported.
  (void)winapi::ShellExecute(currentAbout.hwndForm, "", url, "", "", SW_SHOWMAXIMIZED);
  Trace(concat("OpenUrl: ", url));
}

// The dialog's declaration: title, outer size, the close handlers and the nine labels.
toolkit::DialogDesc declaration(std::string_view productName,
                                std::string_view publishDate, std::string_view version) {
  using toolkit::LabelDesc;
  return {
      .title = "关于",
      .size = {800, 400},
      .onKeyDown = [](int) { dlg->Close(0); },
      .onMouseDown = [](int, int, toolkit::MouseButton) { dlg->Close(0); },
      .children = {
          LabelDesc{.text = std::string(productName),
                    .font = toolkit::FontDesc{.family = "Arial", .pointSize = 24, .bold = true},
                    .assignTo = &lblProduct},
          LabelDesc{.text = "程序版本:", .assignTo = &lblVersionCaption},
          LabelDesc{.text = std::string(version), .assignTo = &lblVersion},
          LabelDesc{.text = "发布日期:", .assignTo = &lblDateCaption},
          LabelDesc{.text = std::string(publishDate), .assignTo = &lblDate},
          LabelDesc{.text = "Brisanthe", .assignTo = &lblStudio},
          LabelDesc{.text = "官方网址:", .assignTo = &lblSiteCaption},
          LabelDesc{.text = "联系方式:", .assignTo = &lblContactCaption},
          LabelDesc{.text = "o(∩_∩)o 软件是免费的。如果你喜欢它，请将它介绍给你身边的朋友们。",
                    .assignTo = &lblFree},
      },
      .assignTo = &dlg,
  };
}

// A link under the client area showing `markup`. Its text's error is not used.
toolkit::SysLink* newLink(const std::string& markup) {
  toolkit::SysLink* link = must(toolkit::NewSysLink(dlg->Client()));
  (void)link->SetText(markup);
  return link;
}

void placeWidgets() {
  const std::pair<toolkit::Widget*, toolkit::Rect> bounds[] = {
      {lblProduct, {34, 76, 500, 32}},       {lblVersionCaption, {34, 135, 65, 14}},
      {lblVersion, {138, 135, 200, 14}},     {lblDateCaption, {34, 165, 65, 14}},
      {lblDate, {138, 165, 200, 14}},        {lblStudio, {34, 195, 65, 14}},
      {lblSiteCaption, {34, 240, 65, 14}},   {lnkSite, {138, 240, 150, 14}},
      {lnkUpdate, {295, 240, 43, 14}},       {lblContactCaption, {34, 270, 65, 14}},
      {lnkMail, {138, 270, 200, 14}},        {lnkSocial, {138, 300, 200, 14}},
      {lblFree, {138, 360, 400, 14}},
  };
  for (const auto& [widget, rect] : bounds) (void)widget->SetBounds(rect);
}

// No caption, border, sizing frame or system menu, a drop shadow on the toolkit's dialog
// class; the outer size stays, so all of it becomes client area. The client area paints
// beneath its labels and links too (no WS_CLIPCHILDREN): they draw no background of their own,
// so what shows behind their texts is what the client area painted there.
void restyle(HWND window, HWND client) {
  const std::uint32_t classStyle = winapi::GetClassLong(window, GCL_STYLE);
  (void)winapi::SetClassLong(window, GCL_STYLE, classStyle | CS_DROPSHADOW);
  const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(style & 0xFF33FFFFu));
  const auto exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
  SetWindowLongW(window, GWL_EXSTYLE,
                 static_cast<LONG>(exStyle & ~DWORD{WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE |
                                                    WS_EX_DLGMODALFRAME}));
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED);
  const auto clientStyle = static_cast<DWORD>(GetWindowLongW(client, GWL_STYLE));
  SetWindowLongW(client, GWL_STYLE, static_cast<LONG>(clientStyle & ~DWORD{WS_CLIPCHILDREN}));
}

// What one opening makes, released in this order on every way out: the dialog with its
// widgets, the picture's brush, the picture's bitmap, and last the hollow brush, which the
// dialog's labels ask for until their windows are gone.
struct Opening {
  std::optional<toolkit::Bitmap> picture;
  std::optional<toolkit::Brush> pictureBrush;
  std::unique_ptr<toolkit::Dialog> dialog;

  Opening() = default;
  Opening(const Opening&) = delete;
  Opening& operator=(const Opening&) = delete;
  ~Opening() {
    dialog.reset();
    pictureBrush.reset();
    picture.reset();
    forgetWidgets();
    hollowBrush.Reset();
  }
};

// Everything of an opening up to its modal run, each step after its trace line.
void build(Opening& opening, toolkit::Form* owner, std::string_view productName,
           std::string_view publishDate, std::string_view version, std::string_view updateUrl) {
  Trace("FrmAbout Create common resource");
  const LOGBRUSH hollow{BS_HOLLOW, 0, 0};
  hollowBrush = toolkit::GdiObject<HBRUSH>::Own(CreateBrushIndirect(&hollow));

  Trace("FrmAbout Create Dialog");
  opening.dialog = must(toolkit::NewDialog(declaration(productName, publishDate, version), owner));
  toolkit::Composite& client = dlg->Client();

  Trace("FrmAbout Dialog Inited");
  lnkSite = newLink(concat("<a>", endpoints::kMakerSiteUrl, "</a>"));
  lnkUpdate = newLink("<a>Update</a>");
  lnkMail = newLink(concat("<a>", endpoints::kMakerMail, "</a>"));
  lnkSocial = newLink(concat("<a>", endpoints::kMakerSocialUrl, "</a>"));
  placeWidgets();

  currentAbout = frmAbout{.ProductName = std::string(productName),
                          .PublishDate = std::string(publishDate),
                          .Version = std::string(version),
                          .UpdateUrl = std::string(updateUrl),
                          .hwndForm = dlg->Handle()};

  Trace("FrmAbout Set Style");
  restyle(dlg->Handle(), client.Handle());
  // The labels let presses through to the client area behind them; the links keep theirs.
  client.MouseDown().Attach([](int, int, toolkit::MouseButton) { dlg->Close(0); });
  const std::pair<toolkit::SysLink*, std::string> targets[] = {
      {lnkSite, std::string(endpoints::kMakerSiteUrl)},
      {lnkUpdate, std::string(updateUrl)},
      {lnkMail, concat("mailto:", endpoints::kMakerMail)},
      {lnkSocial, std::string(endpoints::kMakerSocialUrl)},
  };
  for (const auto& [link, target] : targets) {
    link->MouseDown().Attach([target](int, int, toolkit::MouseButton) { openUrl(target); });
  }

  Trace("FrmAbout Set NewWindowProc");
  aboutOldWndProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      client.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&frmAboutNewWndProc)));

  Trace("FrmAbout Set background");
  // Without the picture, or without its brush, the dialog runs on the default background.
  if (auto bitmap = toolkit::NewBitmapFromResource("IMGBACK")) {
    opening.picture.emplace(std::move(*bitmap));
    if (auto brush = toolkit::NewPatternBrush(*opening.picture)) {
      opening.pictureBrush.emplace(std::move(*brush));
      client.SetBackground(&*opening.pictureBrush);
      dlg->SetBackground(&*opening.pictureBrush);
    }
  }
}

}  // namespace

LRESULT CALLBACK frmAboutNewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC) {
    SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    return reinterpret_cast<LRESULT>(hollowBrush.Get());
  }
  if (message == WM_DESTROY) {
    // The client area goes before its children. Wine's SysLink deletes the font it was given
    // when it is destroyed, and the links were given the process's one message font, which
    // every other window of the program still shows: take it back from them first.
    for (const toolkit::SysLink* link : {lnkSite, lnkUpdate, lnkMail, lnkSocial}) {
      if (link && link->Handle()) SendMessageW(link->Handle(), WM_SETFONT, 0, FALSE);
    }
  }
  return CallWindowProcW(aboutOldWndProc, window, message, wParam, lParam);
}

void NewFrmAbout(toolkit::Form* owner, std::string_view productName, std::string_view publishDate,
                 std::string_view version, std::string_view updateUrl) {
  Trace("FrmAbout Newing");
  Opening opening;
  try {
    build(opening, owner, productName, publishDate, version, updateUrl);
    opening.dialog->Run();
  } catch (const std::exception& failure) {
    Trace(concat("FrmAbout Window panic: ", failure.what()));
  } catch (...) {
    Trace("FrmAbout Window panic: unknown failure");
  }
}

}  // namespace velmora
