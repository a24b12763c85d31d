// The preview: a double-click or Enter on an input opens a look at its pair,
// read off the window's thread, showing its streams and its subtitles one at a
// time in their own colours.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "samples/SampleMaker.h"
#include "support/FailingAllocation.h"
#include "support/Fixtures.h"
#include "win32ui/MainWindow.h"
#include "win32ui/MessageLoop.h"
#include "win32ui/Win32TestSupport.h"

namespace braidwell {
namespace {

class Win32PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override { ::ShowWindow(form_.Handle(), SW_SHOWNOACTIVATE); }

  HWND List() const { return form_.Controls().Control("ListBoxInputVobsubs"); }

  // The latest preview once its pair is read; none when none opened.
  win32ui::PreviewWindow* OpenedPreview() {
    if (form_.Previews().empty()) return nullptr;
    win32ui::PreviewWindow* preview = form_.Previews().back().get();
    // The reading thread posts when it is done; a generous bound keeps a
    // broken reader from hanging the run.
    for (int waits = 0; waits < 1000 && !preview->Loaded(); ++waits) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      testing::PumpMessages();
    }
    return preview->Loaded() ? preview : nullptr;
  }

  void PressKey(HWND control, WPARAM key) {
    ::SetFocus(control);
    ::PostMessageW(control, WM_KEYDOWN, key, 0);
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      win32ui::DispatchWindowMessage(message);
    }
  }

  testing::TempDir dir_;
  testing::RecordedOutlets outlets_;
  win32ui::TFormMain form_{::GetModuleHandleW(nullptr), {}, outlets_.Outlets()};
};

TEST_F(Win32PreviewTest, ADoubleClickShowsThePairsFirstSubtitleInItsColours) {
  samples::SampleLook look = samples::DefaultLook();
  look.palette[1] = 0xffff00;
  samples::WriteSample(testing::FsPath(dir_.path()), "it", look);
  testing::DropFiles(form_.Handle(), {dir_.File("Sample.it.idx")});
  ::SendMessageW(List(), LB_SETCURSEL, 0, 0);
  // What the list tells its window on a double-click.
  ::SendMessageW(form_.Handle(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(List()), LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(List()));
  win32ui::PreviewWindow* preview = OpenedPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->StreamLines(),
            std::vector<std::string>{"0  it Italian  24 subtitles  00:00:01.000 to 00:00:58.500"});
  EXPECT_EQ(preview->Caption(), "1 of 24  00:00:01.000 to 00:00:03.002  line 48");
  // The text of the first subtitle in the pair's yellow, 8 pixels in from the edges.
  const samples::Subpicture drawn = samples::SampleSubpicture("it", 0, look);
  const picture::RgbaImage* shown = preview->Picture();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->width, drawn.bitmap.width + 16);
  ASSERT_EQ(shown->height, drawn.bitmap.height + 16);
  int text_pixels = 0;
  for (int y = 0; y < drawn.bitmap.height; ++y) {
    for (int x = 0; x < drawn.bitmap.width; ++x) {
      if (drawn.bitmap.At(x, y) != 1) continue;
      const std::uint8_t* pixel =
          &shown->rgba[(static_cast<std::size_t>(y + 8) * static_cast<std::size_t>(shown->width) +
                        static_cast<std::size_t>(x + 8)) *
                       4];
      EXPECT_EQ(std::vector<int>(pixel, pixel + 3), (std::vector<int>{0xff, 0xff, 0x00}))
          << x << "," << y;
      ++text_pixels;
    }
  }
  EXPECT_GT(text_pixels, 100);

  EXPECT_EQ(::IsWindowEnabled(preview->PreviousButton()), FALSE);
  ::SendMessageW(preview->NextButton(), BM_CLICK, 0, 0);
  EXPECT_EQ(preview->Caption(), "2 of 24  00:00:03.500 to 00:00:05.502  line 49");
  PressKey(preview->StreamList(), VK_NEXT);
  EXPECT_EQ(preview->Caption(), "3 of 24  00:00:06.000 to 00:00:08.002  line 50")
      << "Page Down pages on";
  PressKey(preview->StreamList(), VK_PRIOR);
  ::SendMessageW(preview->PreviousButton(), BM_CLICK, 0, 0);
  EXPECT_EQ(preview->Caption(), "1 of 24  00:00:01.000 to 00:00:03.002  line 48");

  // Closed, it goes once the window handles its messages again.
  ::SendMessageW(preview->Handle(), WM_CLOSE, 0, 0);
  testing::PumpMessages();
  EXPECT_TRUE(form_.Previews().empty());
}

TEST_F(Win32PreviewTest, EnterOnAnItemOpensItsPairAndAMissingSubSaysSo) {
  samples::WriteSample(testing::FsPath(dir_.path()), "en");
  samples::WriteSample(testing::FsPath(dir_.path()), "el");
  testing::DropFiles(form_.Handle(), {dir_.File("Sample.en.idx"), dir_.File("Sample.el.idx")});
  ASSERT_TRUE(testing::RemoveFile(dir_.File("Sample.el.sub")));
  ::SendMessageW(List(), LB_SETCURSEL, 1, 0);
  PressKey(List(), VK_RETURN);
  win32ui::PreviewWindow* preview = OpenedPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->StreamLines().empty());
  EXPECT_EQ(preview->Picture(), nullptr);
  EXPECT_NE(preview->PictureText().find("Sample.el.sub"), std::string::npos)
      << preview->PictureText();
}

// Memory that runs out while a subtitle is drawn is the preview's failure to
// show, in the picture's place; the program lives on, and so does the preview.
TEST_F(Win32PreviewTest, ASubtitleThatCannotBeDrawnSaysSoAndThePreviewGoesOn) {
  samples::WriteSample(testing::FsPath(dir_.path()), "it");
  testing::DropFiles(form_.Handle(), {dir_.File("Sample.it.idx")});
  ASSERT_NE(form_.OpenPreview(0), nullptr);
  win32ui::PreviewWindow* preview = OpenedPreview();
  ASSERT_NE(preview, nullptr);
  {
    // A subtitle's picture takes more than this; the window's own needs less.
    const testing::FailLargeAllocations failing(16 * 1024);
    ::SendMessageW(preview->NextButton(), BM_CLICK, 0, 0);
    EXPECT_GT(failing.Failures(), 0);
  }
  EXPECT_EQ(preview->Picture(), nullptr);
  EXPECT_EQ(preview->PictureText(), dir_.File("Sample.it.idx") + ": Out of memory.");
  EXPECT_EQ(preview->Caption(), "2 of 24  00:00:03.500 to 00:00:05.502  line 49");

  ::SendMessageW(preview->NextButton(), BM_CLICK, 0, 0);
  EXPECT_EQ(preview->Caption(), "3 of 24  00:00:06.000 to 00:00:08.002  line 50");
  EXPECT_NE(preview->Picture(), nullptr);
}

}  // namespace
}  // namespace braidwell
