// The preview of a pair.
#include "win32ui/PreviewWindow.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "core/ReportText.h"
#include "io/WideText.h"
#include "mux/BatchReport.h"
#include "win32ui/ScreenPlace.h"
#include "win32ui/WindowProcedure.h"

namespace braidwell::win32ui {
namespace {

// Shows one pair: a list of its streams, one subtitle's picture, a caption and three buttons. The
// constructor makes the window and starts a thread that reads the pair, leaves the outcome in
// read_ or failure_ under the lock and posts kPairRead; PairRead then takes it over on the
// window's thread. After that a row, a button or a page key moves place_, and ShowSubtitle brings
// the buttons, caption and picture_ in line with it. Painting comes later, when WM_DRAWITEM finds
// picture_ or, without one, picture_text_.
constexpr wchar_t kClassName[] = L"BraidwellPreview";
// Posted by the reading thread once the pair is read or failed to be.
constexpr UINT kPairRead = WM_APP + 11;
// These come back in the low word of WM_COMMAND, so they must differ from one another and from
// IDCANCEL, which HandleMessage takes as a wish to close.
constexpr int kStreamsId = 100;
constexpr int kPictureId = 101;
constexpr int kCaptionId = 102;
constexpr int kPreviousId = 103;
constexpr int kNextId = 104;
constexpr int kSyncPointId = 105;

// The buffer has one character more than the text because GetWindowTextW also writes a closing
// null; cutting it to the count returned drops that null again, and an empty control gives an
// empty string.
std::wstring TextOf(HWND control) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Children start with no size or place; Layout gives them both. For a child window the menu
// argument carries its identifier, hence the cast.
HWND MakeChild(HWND parent, const wchar_t* class_name, const wchar_t* text, DWORD style, int id,
               HINSTANCE instance, DWORD ex_style = 0) {
  return ::CreateWindowExW(ex_style, class_name, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                           parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                           nullptr);
}

// The report of a failure to read or draw the pair at `idx_path`, naming the
// file it concerns.
std::string FailureOfPair(const std::exception& failure, const std::string& idx_path) {
  // An empty path means the failure names no file of its own, so the index stands in for it.
  const std::string path = FailedPath(failure);
  return FailureText({}, path.empty() ? idx_path : path, failure.what());
}

}  // namespace

PreviewWindow::PreviewWindow(HINSTANCE instance, HWND owner, std::string idx_path)
    : owner_(owner),
      idx_path_(std::move(idx_path)),
      report_failure_([this](const std::exception& failure) { ShowFailure(failure); }) {
  // A second preview registers the same name again; that call fails and the class registered first
  // goes on serving both.
  RegisterWindowClass(instance, kClassName, &PreviewWindow::WindowProc);

  const std::wstring title = L"Preview - " + sys::WideFromUtf8(idx_path_);
  // Messages reach HandleMessage before this call returns: WM_NCCREATE stores `this` and sets
  // window_, and the ones after it are handled while the control handles are still null. The size
  // of 100 by 100 is replaced below, once the monitor's scale is known.
  window_ =
      ::CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW,
                        CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, owner, nullptr, instance, this);
  if (window_ == nullptr) throw std::runtime_error("Cannot create the preview window");
  // The list has no LBS_SORT, so a row's number is its stream's index, which StreamChosen relies
  // on. LBS_NOTIFY is what makes the list send LBN_SELCHANGE. The order in which the children are
  // made is also the order Tab visits them.
  streams_ = MakeChild(window_, L"LISTBOX", nullptr,
                       LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, kStreamsId,
                       instance, WS_EX_CLIENTEDGE);
  // SS_OWNERDRAW makes the control send its parent WM_DRAWITEM instead of painting itself.
  picture_box_ = MakeChild(window_, L"STATIC", nullptr, SS_OWNERDRAW, kPictureId, instance);
  previous_ = MakeChild(window_, L"BUTTON", L"Previous", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED,
                        kPreviousId, instance);
  caption_ = MakeChild(window_, L"STATIC", nullptr, SS_CENTER | SS_NOPREFIX, kCaptionId, instance);
  next_ = MakeChild(window_, L"BUTTON", L"Next", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, kNextId,
                    instance);
  sync_point_ = MakeChild(window_, L"BUTTON", L"Use this subtitle as a &sync point",
                          BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, kSyncPointId, instance);
  picture_text_ = L"Reading the pair...";

  // Sets dpi_, which the sizes below and Layout are computed from, so it has to come before them.
  SetScale(::GetDpiForWindow(window_));
  // No larger than the work area, and over the main window.
  const RECT work = WorkAreaOf(owner);
  ::SetWindowPos(window_, nullptr, 0, 0, std::min<LONG>(Scale(760, dpi_), work.right - work.left),
                 std::min<LONG>(Scale(392, dpi_), work.bottom - work.top),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Centring uses the window's present size, so the window must have its final size by now.
  PlaceOver(window_, owner);
  Layout();
  ::ShowWindow(window_, SW_SHOWNORMAL);

  // A large pair takes a while to read: the windows stay alive meanwhile.
  reader_ = std::jthread([this, window = window_, path = idx_path_] {
    // The results are gathered in locals and the lock is taken for the handover alone; held during
    // the read, it could block the window's thread.
    std::unique_ptr<picture::PairPreview> pair;
    std::string failure;
    // A throw from the read becomes the text in `failure` and leaves `pair` null; an exception
    // leaving the thread's function would end the program.
    commands::RunHandler(
        [&](const std::exception& error) { failure = FailureOfPair(error, path); },
        [&] { pair = std::make_unique<picture::PairPreview>(picture::ReadPairPreview(path)); });
    {
      const std::lock_guard lock(handover_);
      read_ = std::move(pair);
      failure_ = std::move(failure);
    }
    ::PostMessageW(window, kPairRead, 0, 0);
  });
}

// The thread uses this object and posts to the window, so it must end first. The jthread member
// would join by itself, but only after this body had destroyed the window. Destroying a preview in
// the middle of a read therefore waits for the read to finish.
PreviewWindow::~PreviewWindow() {
  if (reader_.joinable()) reader_.join();
  if (window_ != nullptr) ::DestroyWindow(window_);
}

std::string PreviewWindow::Caption() const { return sys::Utf8FromWide(TextOf(caption_)); }

std::string PreviewWindow::PictureText() const { return sys::Utf8FromWide(picture_text_); }

// Reads the rows back from the control itself. LB_GETTEXTLEN leaves out the closing null that
// LB_GETTEXT writes, hence the extra character and the cut afterwards.
std::vector<std::string> PreviewWindow::StreamLines() const {
  std::vector<std::string> lines;
  const auto count = static_cast<int>(::SendMessageW(streams_, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::wstring line(static_cast<std::size_t>(
                          ::SendMessageW(streams_, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) +
                          1,
                      L'\0');
    line.resize(static_cast<std::size_t>(::SendMessageW(
        streams_, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()))));
    lines.push_back(sys::Utf8FromWide(line));
  }
  return lines;
}

void PreviewWindow::PairRead() {
  // Set before the outcome is looked at, so a failed read counts as loaded too.
  loaded_ = true;
  std::string failure;
  {
    const std::lock_guard lock(handover_);
    pair_ = std::move(read_);
    failure = std::move(failure_);
  }
  if (!pair_) {
    ShowText(sys::WideFromUtf8(failure));
    return;
  }
  for (std::size_t s = 0; s < pair_->streams.size(); ++s) {
    const std::wstring line = sys::WideFromUtf8(picture::StreamSummary(*pair_, s));
    ::SendMessageW(streams_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  // ShowSubtitle would index a stream that is not there, so this returns before it; the buttons
  // keep the disabled state they were made with.
  if (pair_->streams.empty()) {
    ShowText(L"The pair has no stream.");
    return;
  }
  ::SendMessageW(streams_, LB_SETCURSEL, 0, 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the first stream has to be shown by a call of its own.
  StreamChosen(0);
}

void PreviewWindow::StreamChosen(int row) {
  // LB_GETCURSEL answers LB_ERR, which is -1, when no row is selected.
  if (!pair_ || row < 0) return;
  place_ = {static_cast<std::size_t>(row), 0};
  ShowSubtitle();
}

void PreviewWindow::ShowPrevious() {
  // pair_ is tested first because a page key can arrive while the pair is still being read, or
  // after the read failed.
  if (pair_ && place_.StepBack()) ShowSubtitle();
}

void PreviewWindow::ShowNext() {
  if (pair_ && place_.StepOn(*pair_)) ShowSubtitle();
}

// Needs pair_ set and place_.stream within its streams, which the callers see to. The buttons are
// brought up to date before the test for an empty stream, so that they are right for one as well.
void PreviewWindow::ShowSubtitle() {
  const auto& subtitles = pair_->streams[place_.stream].subtitles;
  ::EnableWindow(previous_, place_.HasPrevious() ? TRUE : FALSE);
  ::EnableWindow(next_, place_.HasNext(*pair_) ? TRUE : FALSE);
  ::EnableWindow(sync_point_, ShownTime() ? TRUE : FALSE);
  if (subtitles.empty()) {
    ShowText(L"The stream has no subtitle.");
    ::SetWindowTextW(caption_, L"");
    return;
  }
  // The caption first: it names the subtitle even when its picture fails.
  ::SetWindowTextW(
      caption_,
      sys::WideFromUtf8(picture::SubtitleCaption(*pair_, place_.stream, place_.subtitle)).c_str());
  // A throw from here goes through ForwardToOwner to ShowFailure; caption and buttons already fit
  // the new place, so the user can page on past a picture that fails.
  picture_ = picture::PreviewPicture(*pair_, place_.stream, place_.subtitle);
  ::InvalidateRect(picture_box_, nullptr, TRUE);
}

// Empty without a pair, without streams and in a stream without subtitles. The same answer enables
// the sync point's button and is asked again when that is clicked.
std::optional<std::int64_t> PreviewWindow::ShownTime() const {
  if (!pair_ || place_.stream >= pair_->streams.size()) return std::nullopt;
  const auto& subtitles = pair_->streams[place_.stream].subtitles;
  if (place_.subtitle >= subtitles.size()) return std::nullopt;
  return subtitles[place_.subtitle].time_ms;
}

void PreviewWindow::ShowFailure(const std::exception& failure) {
  ShowText(sys::WideFromUtf8(FailureOfPair(failure, idx_path_)));
}

void PreviewWindow::ShowText(const std::wstring& text) {
  // Dropping the picture is what makes DrawPicture choose the text. It also keeps a picture whose
  // drawing threw from being tried again at the next paint.
  picture_.reset();
  picture_text_ = text;
  ::InvalidateRect(picture_box_, nullptr, TRUE);
}

void PreviewWindow::SetScale(UINT dpi) {
  dpi_ = dpi;
  // A negative height asks for the height of the characters, not of the whole line cell.
  font_ = UniqueFont(::CreateFontW(-Scale(11, dpi_), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                   DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                   CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS,
                                   L"Microsoft Sans Serif"));
  for (const HWND control : {streams_, picture_box_, previous_, caption_, next_, sync_point_}) {
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  }
}

// Rows are counted up from the bottom edge and the picture gets what is left. In a client area of
// 700 by 350 at a scale of one, sync_row is 350 - 8 - 25 = 317, bottom_row 317 - 4 - 25 = 288 and
// picture_top 16 + 82 = 98, which leaves the picture 288 - 8 - 98 = 182 pixels of height.
void PreviewWindow::Layout() {
  RECT inside;
  ::GetClientRect(window_, &inside);
  const int margin = Scale(8, dpi_);
  const int button_width = Scale(75, dpi_);
  const int button_height = Scale(25, dpi_);
  const int list_height = Scale(6 * 13 + 4, dpi_);
  const int width = std::max(0, static_cast<int>(inside.right) - 2 * margin);
  // The sync point's button has a row of its own, under Previous and Next.
  const int sync_row = inside.bottom - margin - button_height;
  const int bottom_row = sync_row - Scale(4, dpi_) - button_height;
  // A small window makes the computed sizes negative; they are held at zero.
  const auto place = [](HWND control, int x, int y, int w, int h) {
    ::SetWindowPos(control, nullptr, x, y, std::max(0, w), std::max(0, h),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  };
  place(streams_, margin, margin, width, list_height);
  const int picture_top = 2 * margin + list_height;
  place(picture_box_, margin, picture_top, width, bottom_row - margin - picture_top);
  place(previous_, margin, bottom_row, button_width, button_height);
  place(next_, inside.right - margin - button_width, bottom_row, button_width, button_height);
  place(caption_, 2 * margin + button_width, bottom_row + Scale(6, dpi_),
        width - 2 * (margin + button_width), button_height);
  const int sync_width = Scale(200, dpi_);
  place(sync_point_, inside.right - margin - sync_width, sync_row, sync_width, button_height);
  ::InvalidateRect(window_, nullptr, TRUE);
}

void PreviewWindow::DrawPicture(const DRAWITEMSTRUCT& item) const {
  const RECT& box = item.rcItem;
  ::FillRect(item.hDC, &box, ::GetSysColorBrush(COLOR_BTNFACE));
  if (!picture_) {
    RECT text = box;
    ::SetBkMode(item.hDC, TRANSPARENT);
    ::SetTextColor(item.hDC, ::GetSysColor(COLOR_BTNTEXT));
    // The earlier font goes back afterwards, since a font still selected into a device context
    // cannot be deleted.
    const HGDIOBJ earlier = ::SelectObject(item.hDC, font_.get());
    ::DrawTextW(item.hDC, picture_text_.c_str(), -1, &text,
                DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(item.hDC, earlier);
    return;
  }
  // Windows' pixels are blue, green, red; the picture's red, green, blue.
  std::vector<std::uint8_t> bgra(picture_->rgba);
  // Swaps the first and third byte of each pixel: 10 20 30 FF becomes 30 20 10 FF. The bound i + 3
  // keeps the swap inside whole pixels.
  for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = picture_->width;
  info.bmiHeader.biHeight = -picture_->height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Centred; a picture larger than the box shows its middle.
  const int left = box.left + (box.right - box.left - picture_->width) / 2;
  const int top =
      box.top + std::max(0, static_cast<int>(box.bottom - box.top) - picture_->height) / 2;
  ::SetDIBitsToDevice(item.hDC, left, top, static_cast<DWORD>(picture_->width),
                      static_cast<DWORD>(picture_->height), 0, 0, 0,
                      static_cast<UINT>(picture_->height), bgra.data(), &info, DIB_RGB_COLORS);
}

LRESULT CALLBACK PreviewWindow::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  return ForwardToOwner(window, message, w, l, &PreviewWindow::window_,
                        &PreviewWindow::HandleMessage, &PreviewWindow::report_failure_);
}

LRESULT PreviewWindow::HandleMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case kPairRead:
      PairRead();
      return 0;
    case WM_SIZE:
      // Sizes can arrive while the window is being made, before there are controls to place.
      if (streams_ != nullptr) Layout();
      return 0;
    case WM_DRAWITEM:
      // The picture's box is the one owner-drawn control here, so the identifier is not looked at.
      DrawPicture(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(w);
      const int code = HIWORD(w);
      if (id == kPreviousId && code == BN_CLICKED) ShowPrevious();
      if (id == kNextId && code == BN_CLICKED) ShowNext();
      // Posted: the edit dialog opens from the main window's loop, not inside this handler.
      if (id == kSyncPointId && code == BN_CLICKED && ShownTime()) {
        ::PostMessageW(owner_, kPreviewSyncPoint, 0, reinterpret_cast<LPARAM>(this));
      }
      if (id == kStreamsId && code == LBN_SELCHANGE) {
        StreamChosen(static_cast<int>(::SendMessageW(streams_, LB_GETCURSEL, 0, 0)));
      }
      if (id == IDCANCEL) ::PostMessageW(window_, WM_CLOSE, 0, 0);  // Esc
      return 0;
    }
    case WM_KEYDOWN:
      // Page Up and Page Down page through the subtitles wherever the focus is.
      if (w == VK_PRIOR) ShowPrevious();
      if (w == VK_NEXT) ShowNext();
      return 0;
    case WM_DPICHANGED: {
      // The new scale must be set before the window is resized: the WM_SIZE that follows runs
      // Layout, which reads dpi_.
      SetScale(HIWORD(w));
      const auto* suggested = reinterpret_cast<const RECT*>(l);
      ::SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    // Answered here and not passed on, because DefWindowProcW would destroy the window while the
    // owner still holds this object.
    case WM_CLOSE:
      // The owner lets it go once it is out of this call.
      ::ShowWindow(window_, SW_HIDE);
      ::PostMessageW(owner_, kPreviewClosed, 0, reinterpret_cast<LPARAM>(this));
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, w, l);
}

}  // namespace braidwell::win32ui
