// The control library's wrappers as a walk by class sees them: each is an instance of the VCL
// classes it wraps, and of no other wrapper (except TQVListEdit, which is a TQVEdit), so that
// the first class of the walk's list that a component is an instance of is its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/actions.h"
#include "vcl/bars.h"
#include "vcl/dates.h"
#include "vcl/dialogs.h"
#include "vcl/edits.h"
#include "vcl/form.h"
#include "vcl/grids.h"
#include "vcl/list_view.h"
#include "vcl/lists.h"
#include "vcl/menus.h"
#include "vcl/pages.h"
#include "vcl/std_controls.h"
#include "vcl/tree_view.h"

namespace vcl {
namespace {

// The classes in the order a walk tests them; a component goes to the first it is an instance of.
const std::vector<std::string> kWalkOrder = {"TForm",
                                             "TQVMainMenu",
                                             "TQVPopupMenu",
                                             "TMenuItem",
                                             "TQVLabel",
                                             "TQVEdit",
                                             "TQVMemo",
                                             "TQVButton",
                                             "TQVCheckBox",
                                             "TQVRadioButton",
                                             "TQVListBox",
                                             "TQVComboBox",
                                             "TQVComboBoxEx",
                                             "TQVLabeledEdit",
                                             "TQVScrollBar",
                                             "TQVGroupBox",
                                             "TQVRadioGroup",
                                             "TQVPanel",
                                             "TQVActionList",
                                             "TAction",
                                             "TQVTitle",
                                             "TQVBitBtn",
                                             "TQVSpeedButton",
                                             "TQVStringGrid",
                                             "TQVDrawGrid",
                                             "TQVImage",
                                             "TQVShape",
                                             "TQVBevel",
                                             "TQVScrollBox",
                                             "TQVCheckListBox",
                                             "TQVStaticText",
                                             "TQVControlBar",
                                             "TQVPaintBox",
                                             "TQVSplitter",
                                             "TQVTabControl",
                                             "TQVPageControl",
                                             "TQVRichEdit",
                                             "TQVTrackBar",
                                             "TQVProgressBar",
                                             "TQVUpDown",
                                             "TQVDateTimePicker",
                                             "TQVMonthCalendar",
                                             "TQVTreeView",
                                             "TQVListView",
                                             "TQVPageScroller",
                                             "TQVStatusBar",
                                             "TQVToolBar",
                                             "TToolButton",
                                             "TTabSheet",
                                             "TQVOpenDialog",
                                             "TQVSaveDialog",
                                             "TQVOpenPictureDialog",
                                             "TQVSavePictureDialog"};

// Returns the name of the first kWalkOrder entry that the object is an instance of. The answer
// depends on the order of the list as well as on the class: an entry further down is never reached
// once an earlier one matches.
std::string FirstClassOf(const TObject& object) {
  for (const std::string& name : kWalkOrder) {
    // Names are compared with their case, so an entry must be spelled as in the class's VCL_CLASS
    // line. A misspelled entry would match nothing, and its class would fall through to a later
    // entry or to the empty text.
    if (object.InheritsFrom(name)) return name;
  }
  // An empty text means that neither the object's class nor an ancestor of it is in the list.
  return "";
}

using Maker = std::function<std::unique_ptr<TComponent>()>;

// Hides the different component types behind one function type, so that they fit into a single
// vector. T needs a constructor that takes a null owner.
template <class T>
Maker Make() {
  // Nothing is built until the maker is called. The null owner leaves the unique_ptr as the sole
  // owner, whereas a component with an owner would be freed by that owner too. Deleting through
  // the TComponent pointer is allowed because its destructor is virtual.
  return [] { return std::make_unique<T>(nullptr); };
}

TEST(ClassOrderTest, EveryWrapperIsFoundUnderItsOwnName) {
  // Entry i here must make the class named by entry i of kWalkOrder, since the two lists are
  // paired by position alone. A new wrapper therefore needs an entry at the same place in both.
  const std::vector<Maker> makers = {Make<TForm>(),
                                     Make<TQVMainMenu>(),
                                     Make<TQVPopupMenu>(),
                                     Make<TMenuItem>(),
                                     Make<TQVLabel>(),
                                     Make<TQVEdit>(),
                                     Make<TQVMemo>(),
                                     Make<TQVButton>(),
                                     Make<TQVCheckBox>(),
                                     Make<TQVRadioButton>(),
                                     Make<TQVListBox>(),
                                     Make<TQVComboBox>(),
                                     Make<TQVComboBoxEx>(),
                                     Make<TQVLabeledEdit>(),
                                     Make<TQVScrollBar>(),
                                     Make<TQVGroupBox>(),
                                     Make<TQVRadioGroup>(),
                                     Make<TQVPanel>(),
                                     Make<TQVActionList>(),
                                     Make<TAction>(),
                                     Make<TQVTitle>(),
                                     Make<TQVBitBtn>(),
                                     Make<TQVSpeedButton>(),
                                     Make<TQVStringGrid>(),
                                     Make<TQVDrawGrid>(),
                                     Make<TQVImage>(),
                                     Make<TQVShape>(),
                                     Make<TQVBevel>(),
                                     Make<TQVScrollBox>(),
                                     Make<TQVCheckListBox>(),
                                     Make<TQVStaticText>(),
                                     Make<TQVControlBar>(),
                                     Make<TQVPaintBox>(),
                                     Make<TQVSplitter>(),
                                     Make<TQVTabControl>(),
                                     Make<TQVPageControl>(),
                                     Make<TQVRichEdit>(),
                                     Make<TQVTrackBar>(),
                                     Make<TQVProgressBar>(),
                                     Make<TQVUpDown>(),
                                     Make<TQVDateTimePicker>(),
                                     Make<TQVMonthCalendar>(),
                                     Make<TQVTreeView>(),
                                     Make<TQVListView>(),
                                     Make<TQVPageScroller>(),
                                     Make<TQVStatusBar>(),
                                     Make<TQVToolBar>(),
                                     Make<TToolButton>(),
                                     Make<TTabSheet>(),
                                     Make<TQVOpenDialog>(),
                                     Make<TQVSaveDialog>(),
                                     Make<TQVOpenPictureDialog>(),
                                     Make<TQVSavePictureDialog>()};
  // The loop uses one index for both lists, so with more makers than names it would read past the
  // end of kWalkOrder. ASSERT ends the test before that happens.
  ASSERT_EQ(makers.size(), kWalkOrder.size());
  for (size_t i = 0; i < makers.size(); ++i) {
    // One component exists at a time and is destroyed at the end of its turn, so no class is
    // tested beside leftovers of another.
    const auto component = makers[i]();
    // Catches a pair of lists that are out of step, and also a wrapper without its VCL_CLASS line,
    // which would answer with the name of its base.
    EXPECT_EQ(component->ClassName(), kWalkOrder[i]);
    // Asks for more than the line above: no earlier entry may be among the component's ancestors.
    // If TQVBitBtn, the 22nd entry, were derived from TQVButton, the 8th, the walk would stop
    // there and treat it as a plain button. The same goes for TQVSaveDialog, which stands behind
    // TQVOpenDialog: in the VCL the save dialog descends from the open dialog, but the wrappers
    // must not.
    EXPECT_EQ(FirstClassOf(*component), kWalkOrder[i]);
  }
}

// Covers classes whose own names are not in the list. They end either at a listed ancestor or at
// the empty text, and a caller has to be ready for both.
TEST(ClassOrderTest, DescendantsGoToTheirAncestorsEntry) {
  TQVListEdit list_edit(nullptr);
  // The name TQVListEdit is passed over because it is not listed, and the walk stops at the sixth
  // entry, its ancestor TQVEdit. Adding TQVListEdit behind that entry would have no effect; it
  // would have to stand before it.
  EXPECT_EQ(FirstClassOf(list_edit), "TQVEdit");
  // In spite of its name this class is not a TQVEdit. Deriving it from one would make the walk
  // treat it as an ordinary edit and fail the check below.
  TQVGuardEdit guard(nullptr);
  EXPECT_EQ(FirstClassOf(guard), "");  // no entry of its own: the walk counts it as done
  TFrame frame(nullptr);
  // Shows that the class name itself is known, so the empty text below comes from the list and not
  // from a broken class chain. TFrame and TForm share the ancestor TWinControl, but TWinControl is
  // not a listed entry either.
  EXPECT_TRUE(frame.InheritsFrom("TFrame"));
  EXPECT_EQ(FirstClassOf(frame), "");
}

}  // namespace
}  // namespace vcl
