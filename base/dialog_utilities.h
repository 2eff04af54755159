// Small routines the base module's dialogs share, over the narrow views of controls they need
// (the widgets of the user interface implement these views):
//   - RunExitChecks: runs the exit checks of a form's input fields before a button acts;
//   - AddListViewRow: fills one row of a list view, labels translated and values left alone;
//   - HelpTopicPath, ShowHelpTopic: the page of the help file that a help button opens.
// No state; the dialog's thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "forms/form_view.h"
#include "framework/types/qv_string_vector.h"

namespace base {

// A control as RunExitChecks sees it: its class name ("TEdit", "TQVEdit", "TRichEdit",
// "TComboBox" are fields; "TPanel" holds controls), whether it is enabled, its exit check (may be
// empty) and, for a panel, its controls in order.
struct DialogControl {
  std::string className;
  bool enabled = true;
  std::function<void(void* sender)> onExit;
  std::vector<DialogControl*> controls;
};

// Sets *flag to true, then runs the exit check of every enabled field of parent, in order, with
// the caller's sender, entering panels (each pass sets *flag to true again); stops as soon as a
// check leaves *flag false. Returns *flag.
bool RunExitChecks(bool* flag, const DialogControl& parent, void* sender);

// Appends a row made of cells to rows (nothing for no cells): the first cell is the caption,
// the others sub-items. With translate, the cells at even positions (the labels) are passed
// through TextInCurrentCharset; the odd ones (the values) stay as they are.
void AddListViewRow(const QVStringVector& cells, std::vector<forms::ListViewRow>& rows,
                    bool translate);

// The help file's page of a topic: helpFile + "::/HTML/" + topic + ".htm".
std::string HelpTopicPath(const std::string& helpFile, const std::string& topic);
// The page of a topic in the help folder that stands for the help file: the file's path
// without its extension, "\HTML\", the topic and ".htm" ("Help\QuayView.chm" and the topic
// "System/Communication parameters setting" give "Help\QuayView\HTML\System/Communication
// parameters setting.htm").
std::string HelpPagePath(const std::string& helpFile, const std::string& topic);
// The help button's action: the page of the topic for the help file named by
// "SYS:LOCALFILE:HELPFILE", handed to the desktop's opener (framework/system/shell_open.h); a
// missing page is an error box naming it (BAS0102), and so is a page the desktop cannot open
// (SDKM282).
void ShowHelpTopic(const std::string& topic);

}  // namespace base
