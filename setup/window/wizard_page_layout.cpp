/*
 * Builds the table that places the controls of the wizard's five pages. MakeControls starts with
 * page one's entries and appends the other pages in step order, with AddHeader adding the shared
 * top of pages two to four. WizardPageControls keeps the finished table and hands out the same one
 * on every call. Control numbers repeat from page to page, so a non-zero number identifies a
 * control only together with its step.
 */
#include "setup/window/wizard_page_layout.h"

#include "setup/wizard_pages.h"
#include "setup/window/setup_pictures.h"

namespace pc = page_controls;
using K = PageControlKind;

namespace {

// The header band of pages two to four (1002 across the top, ending where the separator line
// starts so that the two do not overlap), its title 1008 and picture 1028 inside it.
void AddHeader(std::vector<PageControlPlace>& controls, int step, const char* band,
               const char* line, const char* title, const char* header, const char* picture) {
  // The band goes in before the title and the picture that name it as parent, which keeps parents
  // ahead of their children. The entries store the pointers passed in, not copies of the texts, so
  // the names must outlive the table, as the callers' literals do.
  controls.push_back({step, 0, band, K::kBand, nullptr, 0, 0, 326, 32, nullptr});
  controls.push_back({step, 0, line, K::kLine, nullptr, 0, 32, 326, 2, nullptr});
  // Title and picture are placed relative to the band and must fit its 32 units: the title ends at
  // 14 + 16 = 30, the picture at 5 + 25 = 30.
  controls.push_back({step, pc::kMainTitle, title, K::kTitle, band, 10, 14, 190, 16, nullptr});
  controls.push_back(
      {step, pc::kHeaderPicture, header, K::kPicture, band, 215, 5, 104, 25, picture});
}

std::vector<PageControlPlace> MakeControls() {
  std::vector<PageControlPlace> controls = {
      // Page one: welcome.
      {1, pc::kPicturePageOne, "OnePicture", K::kPicture, nullptr, 30, 29, 59, 132, kSidePicture},
      {1, pc::kWelcomeTitle, "OneWelcome", K::kTitle, nullptr, 107, 12, 186, 23, nullptr},
      {1, pc::kText, "OnePrompt", K::kText, nullptr, 107, 47, 186, 42, nullptr},
      {1, pc::kWarning, "OneWarning", K::kText, nullptr, 107, 155, 186, 36, nullptr},
  };
  // Page two: a first or a repeated installation.
  AddHeader(controls, 2, "TwoBand", "TwoLine", "TwoMain", "TwoHeader", kHeaderInstalledPicture);
  controls.insert(
      controls.end(),
      {{2, pc::kText, "TwoText", K::kText, nullptr, 23, 54, 279, 56, nullptr},
       {2, pc::kOtherText, "TwoOther", K::kText, nullptr, 23, 154, 279, 21, nullptr},
       {2, pc::kNextText, "TwoNext", K::kLineText, nullptr, 23, 180, 279, 11, nullptr}});
  // Page three: the install folder.
  AddHeader(controls, 3, "ThreeBand", "ThreeLine", "ThreeMain", "ThreeHeader",
            kHeaderFolderPicture);
  // The edit and the button count from the corner of ThreeGroup, so the edit at 8, 17 stands at
  // 30, 158 on the page. The button ends at 225 + 46 = 271, inside the group's width of 279.
  controls.insert(
      controls.end(),
      {{3, pc::kText, "ThreePrompt", K::kText, nullptr, 22, 48, 279, 15, nullptr},
       {3, pc::kSelectText, "ThreeSelect", K::kText, nullptr, 22, 75, 279, 30, nullptr},
       {3, pc::kFolderGroup, "ThreeGroup", K::kGroup, nullptr, 22, 141, 279, 41, nullptr},
       {3, pc::kFolderEdit, "ThreeFolder", K::kFolderEdit, "ThreeGroup", 8, 17, 212, 16, nullptr},
       {3, pc::kBrowse, "ThreeBrowse", K::kButton, "ThreeGroup", 225, 17, 46, 16, nullptr}});
  // Page four: the copy.
  AddHeader(controls, 4, "FourBand", "FourLine", "FourMain", "FourHeader", kHeaderCopyPicture);
  controls.insert(
      controls.end(),
      {{4, pc::kText, "FourText", K::kText, nullptr, 23, 52, 279, 34, nullptr},
       {4, pc::kDirectoryLine, "FourDirectory", K::kLineText, nullptr, 23, 133, 279, 9, nullptr},
       {4, pc::kFileLine, "FourFile", K::kLineText, nullptr, 23, 147, 279, 9, nullptr},
       {4, pc::kProgressBar, "FourProgress", K::kProgress, nullptr, 23, 163, 279, 10, nullptr}});
  // Page five: finish.
  controls.insert(
      controls.end(),
      {{5, pc::kPicturePageFive, "FivePicture", K::kPicture, nullptr, 30, 29, 59, 132,
        kSidePicture},
       {5, pc::kMainTitle, "FiveMain", K::kTitle, nullptr, 107, 12, 186, 23, nullptr},
       {5, pc::kReadMeOption, "FiveReadMe", K::kCheck, nullptr, 107, 53, 181, 11, nullptr},
       {5, pc::kRunNowOption, "FiveRunNow", K::kCheck, nullptr, 107, 69, 181, 11, nullptr},
       {5, pc::kCardDriverPrompt, "FivePrompt", K::kText, nullptr, 107, 89, 181, 34, nullptr},
       {5, pc::kCardDriverLink, "FiveCardDriver", K::kLink, nullptr, 107, 131, 192, 11,
        nullptr}});
  return controls;
}

}  // namespace

const std::vector<PageControlPlace>& WizardPageControls() {
  // Built once, on the first call, and never changed afterwards, so references into it stay good
  // until the program's static objects are destroyed.
  static const std::vector<PageControlPlace> kControls = MakeControls();
  return kControls;
}
