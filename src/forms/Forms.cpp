// The two windows' controls, places and texts.
#include "forms/Forms.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace braidwell::forms {
namespace {

using enum ControlKind;

// The same order as the main window makes them; a group's controls follow it.
constexpr Control kMainControls[] = {
    {.name = "LabelStatusInfo",
     .kind = kLabel,
     .parent = "FormMain",
     .place = {8, 352},
     .text = "Status : "},
    {.name = "LabelStatus",
     .kind = kLabel,
     .parent = "FormMain",
     .place = {48, 352},
     .text = "Nothing to do"},
    {.name = "LabelWarning",
     .kind = kLabel,
     .parent = "FormMain",
     .place = {8, 368},
     .text = "WARNING: no player support [more than 32 subs]!",
     .visible = false},
    {.name = "GroupBoxVobsub",
     .kind = kGroupBox,
     .parent = "FormMain",
     .place = {8, 8, 393, 305},
     .text = "Input Vobsubs"},
    {.name = "ButtonLoadVobsubs",
     .kind = kButton,
     .parent = "GroupBoxVobsub",
     .place = {8, 272, 65, 25},
     .text = "&Load",
     .tooltip = "Load IDX",
     .tab_index = 0},
    {.name = "ButtonRemoveSelectedVobsub",
     .kind = kButton,
     .parent = "GroupBoxVobsub",
     .place = {136, 272, 105, 25},
     .text = "Remove &selected",
     .tooltip = "Delete",
     .tab_index = 1},
    // Its top edge lies below the group's title where the title runs lower.
    {.name = "ListBoxInputVobsubs",
     .kind = kListBox,
     .parent = "GroupBoxVobsub",
     .place = {8, 16, 369, 219},
     .tab_index = 2},
    // The order of the list: the first input names the output and leads.
    {.name = "ButtonMoveUp",
     .kind = kButton,
     .parent = "GroupBoxVobsub",
     .place = {8, 242, 85, 25},
     .text = "Move &up",
     .tooltip = "Alt+Up",
     .tab_index = 3},
    {.name = "ButtonMoveDown",
     .kind = kButton,
     .parent = "GroupBoxVobsub",
     .place = {98, 242, 85, 25},
     .text = "Move &down",
     .tooltip = "Alt+Down",
     .tab_index = 4},
    // What the console options change, for the selected input.
    {.name = "ButtonEdit",
     .kind = kButton,
     .parent = "GroupBoxVobsub",
     .place = {304, 242, 75, 25},
     .text = "&Edit...",
     .tooltip = "F2",
     .tab_index = 5},
    {.name = "ButtonRemoveAll",
     .kind = kButton,
     .parent = "GroupBoxVobsub",
     .place = {304, 272, 75, 25},
     .text = "Remove &All",
     .tab_index = 6},
    {.name = "ButtonSaveAs",
     .kind = kButton,
     .parent = "FormMain",
     .place = {16, 320, 90, 25},
     .text = "Sa&ve as...",
     .tooltip = "The merged pair's name and folder",
     .tab_index = 7},
    {.name = "ButtonMux",
     .kind = kButton,
     .parent = "FormMain",
     .place = {152, 320, 90, 25},
     .text = "&Mux",
     .bold = true,
     .tab_index = 8},
    {.name = "ButtonAbout",
     .kind = kButton,
     .parent = "FormMain",
     .place = {308, 320, 90, 25},
     .text = "A&bout",
     .tab_index = 9},
    {.name = "ProgressBar", .kind = kProgressBar, .parent = "FormMain", .place = {0, 388, 406, 13}},
};

// The order of this list is not the keyboard's: tab_index sets that, from MemoAbout (0) through
// the two buttons (1 and 2) to ImageDonate (3) and LabelMadeByKorvane (4), so a control that joins
// the tab order needs a number of its own. A place is left, top, width and height, in the form's
// own coordinates; the labels and the link give only the first two. Version and LabelVersion are
// two labels on one row (top 104), so they have to move together.
constexpr Control kAboutControls[] = {
    {.name = "LabelAbout", .kind = kTextBox, .parent = "FormAbout", .place = {96, 8, 281, 73}},
    {.name = "ImageVorivo", .kind = kPicture, .parent = "FormAbout", .place = {8, 8, 81, 81}},
    {.name = "Version",
     .kind = kLabel,
     .parent = "FormAbout",
     .place = {136, 104},
     .text = "Current version :",
     .bold = true},
    {.name = "LabelMadeBy",
     .kind = kLabel,
     .parent = "FormAbout",
     .place = {8, 90},
     .text = "Made By : "},
    // The two that open pages take the keyboard too, after the buttons.
    {.name = "ImageDonate",
     .kind = kPicture,
     .parent = "FormAbout",
     .place = {320, 415, 65, 33},
     .tab_index = 3},
    {.name = "LabelVersion",
     .kind = kLabel,
     .parent = "FormAbout",
     .place = {232, 104},
     .text = "1.9",
     .bold = true},
    {.name = "LabelMadeByKorvane",
     .kind = kLink,
     .parent = "FormAbout",
     .place = {56, 90},
     .text = "Korvane",
     .bold = true,
     .tab_index = 4},
    {.name = "MemoAbout",
     .kind = kMemo,
     .parent = "FormAbout",
     .place = {5, 120, 380, 289},
     .tab_index = 0},
    // Its text ends in the maker's web domain, a setting of the build.
    {.name = "ButtonVisitSite",
     .kind = kButton,
     .parent = "FormAbout",
     .place = {8, 420, 165, 25},
     .text = "&Visit the official site ",
     .tab_index = 1},
    {.name = "ButtonCheckVersion",
     .kind = kButton,
     .parent = "FormAbout",
     .place = {184, 420, 125, 25},
     .text = "&Check for new version",
     .tab_index = 2},
};

// The size is tied to the places in kMainControls: ProgressBar spans the full width of 406 and
// ends at 388 + 13 = 401, the form's height. A change to either number leaves the bar short of the
// edge or past it unless its place changes too. The group box ends at 8 + 393 = 401 across, 5
// short of the right edge.
constexpr Form kMainForm{.name = "FormMain",
                         .title = "Braidwell By Korvane",
                         .width = 406,
                         .height = 401,
                         .controls = kMainControls};

// ImageDonate reaches lowest, to 415 + 33 = 448 of the 456, and MemoAbout ends at 120 + 289 = 409,
// 6 above it. A taller memo therefore needs the bottom row moved down and the form made higher.
constexpr Form kAboutForm{
    .name = "FormAbout", .title = "About", .width = 392, .height = 456, .controls = kAboutControls};

constexpr std::string_view kRule =
    "-----------------------------------------------------------------------------------------"
    "------------";
// The rule is split over two literals, which makes a lost or added dash hard to see; the build
// stops instead.
static_assert(kRule.size() == 101);

// One entry is one line of the text, and kPosixUsage picks entries from here by index, so a line
// added, removed or moved here shifts what those indexes name. Two entries, 12 and 17, are each
// written as two adjacent literals that join into one line; a comma between them would make two
// lines and shift the rest.
constexpr std::string_view kWindowsUsage[] = {
    "Usage : ",
    "1) Use Palimor in order to create your streams that you want to join.",
    "Example : ",
    "MovieEN.sub - MovieEN.idx  (English)",
    "MovieIT.sub - MovieIT.idx  (Italian)",
    "MovieGR.sub - MovieGR.idx  (Greek)",
    "2) Press Load and choose MovieEN.idx, MovieIT.idx and MovieGR.idx",
    "3) Just press Mux",
    kRule,
    "Command Line support :",
    "Braidwell.exe Sub1.idx Sub2.idx ... Sub8.idx",
    "Example : ",
    "\"C:\\Program Files\\Braidwell\\Braidwell.exe\" \"D:\\Movies\\MovieEN.idx\" "
    "\"D:\\Movies\\MovieIT.idx\" \"D:\\Movies\\MovieGR.idx\"",
    kRule,
    "*Tip 1: Braidwell muxes vobsubs generated with Palimor, with other ",
    "programs is not officially supported.",
    "*Tip 2: If you want to demux the muxed vobsubs with Braidwell use ",
    "a VobSub demuxer, a tool that splits a muxed pair into one pair per language (search the "
    "web for one).",
    "",
    "Special Thanks to : ",
    "Mira Halloran, for beta testing every release.",
};

// Differs from the Windows list in entries 10 and 12 alone, the command and its example with
// paths; the others repeat the same text at the same index, so that a change of wording there
// shows up here too. Entry 11 is written out and has to be changed in both.
constexpr std::string_view kPosixUsage[] = {
    kWindowsUsage[0],
    kWindowsUsage[1],
    kWindowsUsage[2],
    kWindowsUsage[3],
    kWindowsUsage[4],
    kWindowsUsage[5],
    kWindowsUsage[6],
    kWindowsUsage[7],
    kRule,
    kWindowsUsage[9],
    "braidwell Sub1.idx Sub2.idx ... Sub8.idx",
    "Example : ",
    "braidwell \"/media/movies/MovieEN.idx\" \"/media/movies/MovieIT.idx\" "
    "\"/media/movies/MovieGR.idx\"",
    kRule,
    kWindowsUsage[14],
    kWindowsUsage[15],
    kWindowsUsage[16],
    kWindowsUsage[17],
    kWindowsUsage[18],
    kWindowsUsage[19],
    kWindowsUsage[20],
};
// Catches a comma forgotten between two entries, which would silently join them and leave 20, and
// a line added to one list but not the other. It checks the counts only: two entries swapped in
// kWindowsUsage still pass, and the indexes above then pick them in the new order.
static_assert(std::size(kWindowsUsage) == 21 && std::size(kPosixUsage) == 21);

}  // namespace

// The form is a compile-time constant with static storage, so the reference holds for the whole
// run and can be used even while other globals are being initialized.
const Form& MainForm() { return kMainForm; }

const Form& AboutForm() { return kAboutForm; }

// Searches the form's flat list from the front, so a control inside a group is found by its name
// alone, without its parent: ListBoxInputVobsubs is found through FormMain. Names are compared
// exactly, case included, and the first match wins, so they have to be unique within a form. The
// reference points at the form's own entry, not at a copy.
const Control& FindControl(const Form& form, std::string_view name) {
  const auto found = std::find_if(form.controls.begin(), form.controls.end(),
                                  [&](const Control& control) { return control.name == name; });
  if (found == form.controls.end()) {
    // Naming both the form and the control shows which table to look in: asking for ButtonMux in
    // the other window gives "FormAbout has no control ButtonMux".
    throw std::out_of_range(std::string(form.name) + " has no control " + std::string(name));
  }
  return *found;
}

// Returns a view of a constant list, so nothing is copied and the lines outlive the call. Every
// style other than kWindows gets the POSIX text, and a style added to PathStyle would get it too
// until it has a branch here.
std::span<const std::string_view> UsageLines(PathStyle style) {
  if (style == PathStyle::kWindows) return kWindowsUsage;
  return kPosixUsage;
}

}  // namespace braidwell::forms
