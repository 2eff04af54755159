// The controls of the wizard's five pages as their dialog templates place them (units of the
// templates, dialog_units.h), each with the name the wizard form gives it and, for those the
// logic reaches, the template's control number. A control sits on its page, or inside the named
// control of the same page (the header band, the folder group). Data only: the wizard form
// (wizard_frm.h) makes the controls from it.
#pragma once

#include <vector>

enum class PageControlKind {
  kBand,        // the white header band of pages two to four
  kLine,        // the separator line under the band
  kTitle,       // the page's title: bold, larger, wrapped
  kText,        // a static text, wrapped within its place
  kLineText,    // a static text of one line
  kPicture,     // a picture of the Images folder at its own size
  kGroup,       // a group box with its caption
  kFolderEdit,  // the read-only install folder
  kButton,
  kProgress,
  kCheck,
  kLink,        // a static text that opens its target when clicked
};

struct PageControlPlace {
  int step;            // 1 to 5
  int id;              // the template's control number; 0 for a control the logic never names
  const char* name;    // unique in the wizard form
  PageControlKind kind;
  const char* parent;  // the control it sits in; null for the page itself
  int left, top, width, height;  // template units, relative to the parent
  const char* picture;           // kPicture: the file under the installer's folder
};

// Every page's controls, parents before their children.
const std::vector<PageControlPlace>& WizardPageControls();

// The templates' size: every page is 326 x 196 units, the wizard 326 x 223.
inline constexpr int kPageWidthUnits = 326;
inline constexpr int kWizardHeightUnits = 223;
// The separator line of the wizard above its buttons; the pages end at its middle.
inline constexpr int kSeparatorTopUnits = 193;
inline constexpr int kSeparatorHeightUnits = 5;
