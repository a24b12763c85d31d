// The main window, drawn for the engine and the command flow.
#include "win32ui/MainWindow.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "io/WideText.h"
#include "win32ui/EditDialog.h"
#include "win32ui/MessageBoxOver.h"
#include "win32ui/MessageLoop.h"
#include "win32ui/ScreenPlace.h"
#include "win32ui/WindowProcedure.h"

namespace braidwell::win32ui {
namespace {

constexpr wchar_t kClassName[] = L"BraidwellMain";
constexpr wchar_t kBoxTitle[] = L"Braidwell";
constexpr int kIconResource = 1;

// Window messages are handled at most this often: the engine asks once per
// line or block, far more often than a repaint is worth.
constexpr auto kMessageInterval = std::chrono::milliseconds(30);

const forms::Form& Form() { return forms::MainForm(); }

int IdOf(std::string_view name) { return BuiltForm::ControlId(Form(), name); }

std::wstring Wide(std::string_view text) { return sys::WideFromUtf8(text); }

// A carriage return alone starts a new line in the engine's texts; a box wants CR LF.
std::wstring BoxText(std::string_view text) {
  std::wstring shown;
  const std::wstring wide = Wide(text);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    shown += wide[i];
    if (wide[i] == L'\r' && (i + 1 == wide.size() || wide[i + 1] != L'\n')) shown += L'\n';
  }
  return shown;
}

// The files chosen in an open dialog that allows many: the folder, then each
// name, each ended by a zero; a single file comes as its whole path.
std::vector<std::string> ChosenPaths(const std::wstring& buffer) {
  std::vector<std::wstring> parts;
  for (std::size_t at = 0; at < buffer.size() && buffer[at] != L'\0';) {
    const std::size_t end = buffer.find(L'\0', at);
    parts.push_back(buffer.substr(at, end - at));
    at = end + 1;
  }
  std::vector<std::string> paths;
  if (parts.size() == 1) {
    paths.push_back(sys::Utf8FromWide(parts.front()));
  } else {
    std::wstring folder = parts.front();
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    for (std::size_t i = 1; i < parts.size(); ++i) {
      paths.push_back(sys::Utf8FromWide(folder + parts[i]));
    }
  }
  return paths;
}

// An open or save dialog over `owner` for index files, its chosen path going
// into `buffer`, which is as long as the longest path it takes.
OPENFILENAMEW IndexFileDialog(HWND owner, std::wstring& buffer) {
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = L"*.idx\0*.idx\0";
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(buffer.size());
  return dialog;
}

}  // namespace

TFormMain::TFormMain(HINSTANCE instance, std::vector<std::string> arguments, ProgramOutlets outlets)
    : instance_(instance),
      outlets_(std::move(outlets)),
      // A console or a pipe shows a carriage return as a new line (ProgramOutlets).
      flow_(*this, std::move(arguments), {outlets_.output, outlets_.error, false}),
      report_failure_([this](const std::exception& failure) { flow_.ReportFailure(failure); }) {
  INITCOMMONCONTROLSEX common{};
  common.dwSize = sizeof(common);
  common.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES;
  ::InitCommonControlsEx(&common);

  icon_ = static_cast<HICON>(
      ::LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  small_icon_ = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(kIconResource),
                                                IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                ::GetSystemMetrics(SM_CYSMICON), 0));
  RegisterWindowClass(instance, kClassName, &TFormMain::WindowProc, icon_, small_icon_);

  // A fixed size: no maximize button, no sizing frame.
  window_ = ::CreateWindowExW(
      WS_EX_ACCEPTFILES | WS_EX_CONTROLPARENT, kClassName, Wide(Form().title).c_str(),
      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT, CW_USEDEFAULT, 100,
      100, nullptr, nullptr, instance, this);
  if (window_ == nullptr) throw std::runtime_error("Cannot create the main window");
  controls_.emplace(Form(), window_, instance);
  input_list_.emplace(ControlNamed("ListBoxInputVobsubs"), report_failure_);
  // Rows are dragged to another place in the list.
  ::MakeDragList(ControlNamed("ListBoxInputVobsubs"));
  drag_message_ = ::RegisterWindowMessageW(DRAGLISTMSGSTRING);
  ::SendMessageW(ControlNamed("ProgressBar"), PBM_SETRANGE32, 0, 100);
  Layout(::GetDpiForWindow(window_));
  UpdateCommands();
  FormAbout = std::make_unique<TFormAbout>(instance, window_, outlets_, report_failure_);
}

TFormMain::~TFormMain() {
  // The reader posts to this window: it stops while the window is whole.
  flow_.StopReading();
  previews_.clear();
  FormAbout.reset();
  input_list_.reset();
  if (window_ != nullptr) ::DestroyWindow(window_);
  if (icon_ != nullptr) ::DestroyIcon(icon_);
  if (small_icon_ != nullptr) ::DestroyIcon(small_icon_);
}

HWND TFormMain::ControlNamed(std::string_view name) const { return controls_->Control(name); }

void TFormMain::Layout(UINT dpi) {
  controls_->Layout(dpi);
  input_list_->FitFont();
  FitToScreen();
}

void TFormMain::FitToScreen() {
  const RECT work = WorkAreaOf(window_);
  controls_->FitHeightTo(work, "ListBoxInputVobsubs", 3 * 13 + 4);
  KeepInside(window_, work);
}

void TFormMain::UpdateCommands() {
  const bool two = flow_.engine().InputCount() >= 2;
  ::EnableWindow(ControlNamed("ButtonMux"), controls_enabled_ && two ? TRUE : FALSE);
  ::EnableWindow(ControlNamed("ButtonRemoveSelectedVobsub"),
                 controls_enabled_ && SelectedInput() >= 0 ? TRUE : FALSE);
}

void TFormMain::FocusList() {
  ::SetActiveWindow(window_);
  ::SetFocus(ControlNamed("ListBoxInputVobsubs"));
}

int TFormMain::Run(int show_command) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  RECT frame;
  ::GetWindowRect(window_, &frame);
  const RECT& work = monitor.rcWork;
  ::SetWindowPos(window_, nullptr,
                 work.left + (work.right - work.left - (frame.right - frame.left)) / 2,
                 work.top + (work.bottom - work.top - (frame.bottom - frame.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  KeepInside(window_, work);
  ::ShowWindow(window_, show_command);
  ::UpdateWindow(window_);
  // The keyboard starts on the first control of the tab order, "Load", and
  // its frame and the buttons' marked letters show from the start, not only
  // once a key has been pressed.
  ::SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL),
                 0);
  ::SetFocus(ControlNamed("ButtonLoadVobsubs"));
  if (!shown_before_) {
    shown_before_ = true;
    // The batch mode runs once the window is on screen and before the user can act.
    ::PostMessageW(window_, kFormActivate, 0, 0);
  }
  static_cast<void>(DispatchMessagesUntil([] { return false; }));
  MSG quit;
  // The request to end, posted again by the loop, is taken off the queue.
  while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  ::ShowWindow(window_, SW_HIDE);
  return flow_.BatchExitStatus();
}

// --- The window as the engine sees it ------------------------------------------------------

void TFormMain::ShowInputAdded(const std::string& path) {
  const std::wstring shown = Wide(path);
  ::SendMessageW(ControlNamed("ListBoxInputVobsubs"), LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(shown.c_str()));
  UpdateCommands();
}

void TFormMain::ShowInputRemoved(int position) {
  const HWND list = ControlNamed("ListBoxInputVobsubs");
  ::SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(position), 0);
  // A second Delete removes the next item.
  const auto count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
  if (count > 0) {
    ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(std::min(position, count - 1)), 0);
  }
  UpdateCommands();
}

void TFormMain::ShowInputsCleared() {
  ::SendMessageW(ControlNamed("ListBoxInputVobsubs"), LB_RESETCONTENT, 0, 0);
  UpdateCommands();
}

void TFormMain::ProcessMessages() {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_messages_ < kMessageInterval) return;
  static_cast<void>(DispatchPendingMessages());
  last_messages_ = std::chrono::steady_clock::now();
}

void TFormMain::SetStatusText(std::string_view text) {
  controls_->SetLabelText("LabelStatus", Wide(text));
}

void TFormMain::Repaint() {
  ::RedrawWindow(window_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TFormMain::SetProgressMin(int value) {
  const HWND bar = ControlNamed("ProgressBar");
  const auto high = static_cast<LPARAM>(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
  ::SendMessageW(bar, PBM_SETRANGE32, static_cast<WPARAM>(value), high);
}

void TFormMain::SetProgressMax(int value) {
  const HWND bar = ControlNamed("ProgressBar");
  const auto low = static_cast<WPARAM>(::SendMessageW(bar, PBM_GETRANGE, TRUE, 0));
  ::SendMessageW(bar, PBM_SETRANGE32, low, static_cast<LPARAM>(value));
}

void TFormMain::SetProgressPosition(int value) {
  const HWND bar = ControlNamed("ProgressBar");
  const auto low = static_cast<int>(::SendMessageW(bar, PBM_GETRANGE, TRUE, 0));
  const auto high = static_cast<int>(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
  // The bar is meant to stop at the nearer end.
  ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(std::clamp(value, low, std::max(low, high))),
                 0);
}

int TFormMain::ProgressMax() const {
  return static_cast<int>(::SendMessageW(ControlNamed("ProgressBar"), PBM_GETRANGE, FALSE, 0));
}

void TFormMain::ShowMessage(std::string_view text) { flow_.ShowMessage(text); }

void TFormMain::ShowMessageBox(std::string_view text) {
  ShowBoxOver(window_, BoxText(text), kBoxTitle, MB_OK);
  FocusList();
}

void TFormMain::SetControlsEnabled(bool enabled) {
  controls_enabled_ = enabled;
  for (const char* name :
       {"GroupBoxVobsub", "ButtonLoadVobsubs", "ListBoxInputVobsubs", "ButtonMoveUp",
        "ButtonMoveDown", "ButtonEdit", "ButtonRemoveAll", "ButtonSaveAs", "ButtonAbout"}) {
    ::EnableWindow(ControlNamed(name), enabled ? TRUE : FALSE);
  }
  UpdateCommands();
}

void TFormMain::Terminate() {
  // Only asks: the loop ends once the running command has returned to it, and
  // a box shown from now on (or open now) ends at once.
  ::PostQuitMessage(flow_.BatchExitStatus());
}

void TFormMain::ReportFailure(const std::exception& failure) { flow_.ReportFailure(failure); }

void TFormMain::ShowErrorBox(std::string_view text) {
  ShowBoxOver(window_, BoxText(text), kBoxTitle, MB_OK | MB_ICONERROR);
  FocusList();
}

// --- Messages ------------------------------------------------------------------------------

LRESULT CALLBACK TFormMain::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  return ForwardToOwner(window, message, w, l, &TFormMain::window_, &TFormMain::HandleMessage,
                        &TFormMain::report_failure_);
}

LRESULT TFormMain::HandleMessage(UINT message, WPARAM w, LPARAM l) {
  if (drag_message_ != 0 && message == drag_message_) {
    return OnListDrag(*reinterpret_cast<const DRAGLISTINFO*>(l));
  }
  switch (message) {
    case kMoveUpKey:
      ButtonMoveUpClick();
      return 0;
    case kMoveDownKey:
      ButtonMoveDownClick();
      return 0;
    case kInputsRead:
      flow_.InputsRead();
      return 0;
    case kEditDialogOpened:
      if (edit_dialog_opened_) edit_dialog_opened_(reinterpret_cast<HWND>(l));
      return 0;
    case kEditKey:
      ButtonEditClick();
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(w), HIWORD(w));
      return 0;
    case kListDeleteKey:
      // Delete in the list does what "Remove selected" does.
      ButtonRemoveSelectedVobsubClick();
      return 0;
    case kListEnterKey:
      static_cast<void>(OpenPreview(static_cast<int>(
          ::SendMessageW(ControlNamed("ListBoxInputVobsubs"), LB_GETCURSEL, 0, 0))));
      return 0;
    case kPreviewSyncPoint:
      for (const auto& preview : previews_) {
        // One closed meanwhile is no longer listed, and its choice goes with it.
        if (preview.get() != reinterpret_cast<PreviewWindow*>(l)) continue;
        const std::optional<std::int64_t> shown = preview->ShownTime();
        // Copied: the preview may close while the edit dialog is open.
        const std::string path = preview->IdxPath();
        if (shown) flow_.UseAsSyncPoint(path, *shown);
        break;
      }
      return 0;
    case kPreviewClosed:
      std::erase_if(previews_, [&](const auto& preview) {
        return preview.get() == reinterpret_cast<PreviewWindow*>(l);
      });
      FocusList();
      return 0;
    case kLoadKey:
      if (::IsWindowEnabled(ControlNamed("ButtonLoadVobsubs"))) ButtonLoadVobsubsClick();
      return 0;
    case kFormActivate:
      FormActivate();
      return 0;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(w));
      return 0;
    case WM_CLOSE:
      // A running command goes on to its end; the program then ends, and no
      // box that command shows waits for the user.
      ::ShowWindow(window_, SW_HIDE);
      Terminate();
      return 0;
    case WM_CTLCOLORSTATIC: {
      const auto dc = reinterpret_cast<HDC>(w);
      const bool warning = controls_ && reinterpret_cast<HWND>(l) == ControlNamed("LabelWarning");
      ::SetTextColor(dc, warning ? RGB(0xff, 0, 0) : ::GetSysColor(COLOR_BTNTEXT));
      ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
      if (input_list_ && item->hwndItem == ControlNamed("ListBoxInputVobsubs")) {
        input_list_->DrawItem(*item);
        return TRUE;
      }
      break;
    }
    case WM_DPICHANGED: {
      Layout(HIWORD(w));
      const auto* suggested = reinterpret_cast<const RECT*>(l);
      ::SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      KeepInside(window_, WorkAreaOf(window_));
      return 0;
    }
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, w, l);
}

void TFormMain::OnCommand(int id, int code) {
  if (id == IdOf("ListBoxInputVobsubs") && code == LBN_SELCHANGE) {
    UpdateCommands();
    return;
  }
  if (id == IdOf("ListBoxInputVobsubs") && code == LBN_DBLCLK) {
    static_cast<void>(OpenPreview(
        static_cast<int>(::SendMessageW(ControlNamed("ListBoxInputVobsubs"), LB_GETCURSEL, 0, 0))));
    return;
  }
  if (code != BN_CLICKED) return;
  // The buttons, each with the handler a click on it runs.
  struct Button {
    std::string_view name;
    void (TFormMain::*click)();
  };
  static constexpr std::array<Button, 9> kButtons{{
      {"ButtonLoadVobsubs", &TFormMain::ButtonLoadVobsubsClick},
      {"ButtonRemoveSelectedVobsub", &TFormMain::ButtonRemoveSelectedVobsubClick},
      {"ButtonRemoveAll", &TFormMain::ButtonRemoveAllClick},
      {"ButtonMux", &TFormMain::ButtonMuxClick},
      {"ButtonAbout", &TFormMain::ButtonAboutClick},
      {"ButtonMoveUp", &TFormMain::ButtonMoveUpClick},
      {"ButtonMoveDown", &TFormMain::ButtonMoveDownClick},
      {"ButtonSaveAs", &TFormMain::ButtonSaveAsClick},
      {"ButtonEdit", &TFormMain::ButtonEditClick},
  }};
  const auto* clicked =
      std::ranges::find(kButtons, id, [](const Button& button) { return IdOf(button.name); });
  if (clicked != kButtons.end()) (this->*clicked->click)();
}

LRESULT TFormMain::OnListDrag(const DRAGLISTINFO& drag) {
  const HWND list = ControlNamed("ListBoxInputVobsubs");
  // The row under the cursor; below the last row, the last.
  const auto row_at = [&](POINT at) {
    ::ScreenToClient(list, &at);
    const auto hit =
        static_cast<DWORD>(::SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(at.x, at.y)));
    const auto count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
    if (count == 0 || at.y < 0) return -1;
    return HIWORD(hit) == 0 ? static_cast<int>(LOWORD(hit)) : count - 1;
  };
  switch (drag.uNotification) {
    case DL_BEGINDRAG:
      drag_from_ = row_at(drag.ptCursor);
      return drag_from_ >= 0 && !flow_.Busy() ? TRUE : FALSE;
    case DL_DRAGGING:
      ::DrawInsert(window_, list, row_at(drag.ptCursor));
      return DL_MOVECURSOR;
    case DL_DROPPED: {
      ::DrawInsert(window_, list, -1);
      const int to = row_at(drag.ptCursor);
      if (drag_from_ >= 0 && to >= 0 && to != drag_from_) flow_.InputDragged(drag_from_, to);
      drag_from_ = -1;
      return 0;
    }
    default:  // DL_CANCELDRAG
      ::DrawInsert(window_, list, -1);
      drag_from_ = -1;
      return 0;
  }
}

void TFormMain::OnDropFiles(HDROP drop) {
  // The dropped files and folders, in the order given; the flow takes what
  // stands for index files among them.
  std::vector<std::string> dropped;
  const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring path(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(::DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    dropped.push_back(sys::Utf8FromWide(path));
  }
  ::DragFinish(drop);
  // While a command runs, the drop does nothing.
  flow_.FilesDropped(dropped);
}

// --- Command handlers ----------------------------------------------------------------------

PreviewWindow* TFormMain::OpenPreview(int position) {
  const std::optional<std::string> path = flow_.PreviewPath(position);
  if (!path) return nullptr;
  previews_.push_back(std::make_unique<PreviewWindow>(instance_, window_, *path));
  return previews_.back().get();
}

void TFormMain::FormActivate() { flow_.FormActivate(); }

void TFormMain::ButtonMuxClick() { flow_.ButtonMuxClick(); }

void TFormMain::ButtonAboutClick() { flow_.ButtonAboutClick(); }

void TFormMain::ButtonLoadVobsubsClick() { flow_.ButtonLoadVobsubsClick(); }

void TFormMain::ButtonRemoveSelectedVobsubClick() { flow_.ButtonRemoveSelectedVobsubClick(); }

void TFormMain::ButtonRemoveAllClick() { flow_.ButtonRemoveAllClick(); }

void TFormMain::ButtonMoveUpClick() { flow_.ButtonMoveUpClick(); }

void TFormMain::ButtonMoveDownClick() { flow_.ButtonMoveDownClick(); }

void TFormMain::ButtonSaveAsClick() { flow_.ButtonSaveAsClick(); }

void TFormMain::ButtonEditClick() { flow_.ButtonEditClick(); }

// --- The window as the command flow draws it ----------------------------------------------

std::vector<std::string> TFormMain::AskForInputs() {
  // Room for many names in a long folder.
  std::wstring buffer(64 * 1024, L'\0');
  OPENFILENAMEW dialog = IndexFileDialog(window_, buffer);
  dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  const BOOL chosen = ::GetOpenFileNameW(&dialog);
  FocusList();
  if (chosen == 0) return {};
  return ChosenPaths(buffer);
}

int TFormMain::SelectedInput() const {
  // LB_ERR (-1) when nothing is selected.
  return static_cast<int>(::SendMessageW(ControlNamed("ListBoxInputVobsubs"), LB_GETCURSEL, 0, 0));
}

void TFormMain::SelectInput(int position) {
  ::SendMessageW(ControlNamed("ListBoxInputVobsubs"), LB_SETCURSEL, static_cast<WPARAM>(position),
                 0);
}

void TFormMain::ShowInputRows(std::span<const commands::InputRow> rows) {
  input_list_->SetRows(rows);
}

void TFormMain::PostInputsRead() { ::PostMessageW(window_, kInputsRead, 0, 0); }

std::optional<std::string> TFormMain::AskForOutput(const std::string& suggested) {
  std::wstring buffer = Wide(suggested);
  buffer.resize(std::max<std::size_t>(buffer.size() + 1, 32 * 1024), L'\0');
  OPENFILENAMEW dialog = IndexFileDialog(window_, buffer);
  dialog.lpstrDefExt = L"idx";
  dialog.lpstrTitle = L"Save the merged pair as";
  // The question about files of that name comes from the mux, with its choices.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  const bool chosen = ::GetSaveFileNameW(&dialog) != 0;
  FocusList();
  if (!chosen) return std::nullopt;
  return sys::Utf8FromWide(buffer.c_str());
}

std::optional<edits::InputEdits> TFormMain::AskForEdits(const EditRequest& request) {
  EditDialog dialog(instance_, window_, controls_->Dpi(), request, report_failure_);
  if (edit_dialog_opened_) {
    // Once the dialog's loop runs, as a user meets it.
    ::PostMessageW(window_, kEditDialogOpened, 0, reinterpret_cast<LPARAM>(dialog.Handle()));
  }
  std::optional<edits::InputEdits> chosen = dialog.ShowModal();
  FocusList();
  return chosen;
}

commands::CommandWindow::TakenAnswer TFormMain::AskWhenOutputsExist(std::string_view text) {
  const std::wstring shown =
      BoxText(std::string(text) + "\r\rYes: replace them. No: choose another name.");
  const int answer =
      ShowBoxOver(window_, shown, kBoxTitle, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3);
  FocusList();
  switch (answer) {
    case IDYES:
      return TakenAnswer::kReplace;
    case IDNO:
      return TakenAnswer::kOtherName;
    default:
      return TakenAnswer::kCancel;
  }
}

void TFormMain::ShowPlayerWarning(bool shown) {
  ::ShowWindow(ControlNamed("LabelWarning"), shown ? SW_SHOW : SW_HIDE);
}

void TFormMain::ShowAbout() {
  FormAbout->ShowModal();
  FocusList();
}

}  // namespace braidwell::win32ui
