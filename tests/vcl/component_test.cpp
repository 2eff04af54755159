/*
 * Small test classes make the component library's rules visible: TJournalled writes down the order
 * of destruction, and the two form classes note which of their handlers ran. With them the tests
 * check class names and ancestry, ownership, the naming rules, and the binding of events to
 * methods by name. Components are made with new and left to their owner, so the owner must outlive
 * each use of such a pointer, and the journal must outlive the owner.
 */
#include "vcl/component.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/form.h"

namespace vcl {
namespace {

using ::testing::ElementsAre;

// Records its own destruction in a shared journal.
class TJournalled : public TComponent {
  VCL_CLASS(TJournalled, TComponent)

 public:
  TJournalled(TComponent* owner, std::string tag, std::vector<std::string>* journal)
      : TComponent(owner), tag_(std::move(tag)), journal_(journal) {}
  // The tag is written in the destructor's body, that is, before the TComponent destructor frees
  // the components this one owns.
  ~TJournalled() override { journal_->push_back(tag_); }

 private:
  std::string tag_;
  std::vector<std::string>* journal_;
};

class TBaseFrm : public TForm {
  VCL_CLASS(TBaseFrm, TForm)

 public:
  explicit TBaseFrm(TComponent* owner) : TForm(owner) {
    // Published in the constructor, so the base's entry is there before a derived constructor
    // publishes its own under the same name.
    PublishMethod<void(TObject*)>("FormShow", [this](TObject*) { shown_by.push_back("base"); });
  }
  std::vector<std::string> shown_by;
};

class TDerivedFrm : public TBaseFrm {
  VCL_CLASS(TDerivedFrm, TBaseFrm)

 public:
  explicit TDerivedFrm(TComponent* owner) : TBaseFrm(owner) {
    // Runs after the base's constructor and so replaces its "FormShow" entry. Both handlers write
    // to the same shown_by, which shows whether one or both of them ran.
    PublishMethod<void(TObject*)>("FormShow", [this](TObject*) { shown_by.push_back("derived"); });
  }
};

// A class that leaves out its VCL_CLASS line answers with its base's name.
class TUnnamedFrm : public TDerivedFrm {
 public:
  using TDerivedFrm::TDerivedFrm;
};

TEST(ComponentClassTest, ChainRunsFromTheOwnClassToTObject) {
  TDerivedFrm form(nullptr);
  EXPECT_THAT(form.ClassChain(), ElementsAre("TDerivedFrm", "TBaseFrm", "TForm", "TWinControl",
                                             "TControl", "TComponent", "TPersistent", "TObject"));
  TUnnamedFrm unnamed(nullptr);
  EXPECT_EQ(unnamed.ClassName(), "TDerivedFrm");
}

// The name must match in case as well, so "tform" finds nothing. A frame is a TWinControl but not
// a TForm.
TEST(ComponentClassTest, InheritsFromAnswersForEveryAncestorAndNothingElse) {
  TDerivedFrm form(nullptr);
  TFrame frame(nullptr);
  struct Case {
    const TObject* object;
    std::string_view name;
    bool expected;
  };
  const Case cases[] = {
      {&form, "TDerivedFrm", true}, {&form, "TBaseFrm", true}, {&form, "TForm", true},
      {&form, "TObject", true},     {&form, "TFrame", false},  {&form, "tform", false},
      {&frame, "TFrame", true},     {&frame, "TForm", false},  {&frame, "TWinControl", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.object->InheritsFrom(c.name), c.expected) << c.object->ClassName() << " " << c.name;
  }
}

TEST(ComponentOwnershipTest, OwnerFreesItsComponentsLastFirstAndListsThemInOrder) {
  std::vector<std::string> journal;
  auto* owner = new TJournalled(nullptr, "owner", &journal);
  auto* first = new TJournalled(owner, "first", &journal);
  auto* second = new TJournalled(owner, "second", &journal);
  new TJournalled(first, "grandchild", &journal);
  // The grandchild is not counted, because a component lists what it owns itself and not what
  // those components own.
  ASSERT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(0), first);
  EXPECT_EQ(owner->Components(1), second);
  EXPECT_EQ(second->ComponentIndex(), 1);
  EXPECT_EQ(first->Owner(), owner);
  delete owner;
  // Each destructor body runs before its owned components go.
  EXPECT_THAT(journal, ElementsAre("owner", "second", "first", "grandchild"));
}

TEST(ComponentOwnershipTest, AComponentFreedAloneLeavesItsOwnersList) {
  std::vector<std::string> journal;
  TComponent owner(nullptr);
  auto* first = new TJournalled(&owner, "first", &journal);
  auto* second = new TJournalled(&owner, "second", &journal);
  // The component takes itself off its owner's list, so the owner does not free it a second time,
  // and the index of "second" falls from 1 to 0.
  Free(first);
  ASSERT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), second);
  EXPECT_EQ(second->ComponentIndex(), 0);
  EXPECT_THROW(owner.Components(1), EVclError);
}

TEST(ComponentNameTest, NamesAreUniqueAmongOneOwnersComponentsRegardlessOfCase) {
  TComponent owner(nullptr);
  auto* ok_button = new TComponent(&owner);
  ok_button->SetName("OkBtn");
  auto* other = new TComponent(&owner);
  EXPECT_THROW(other->SetName("okbtn"), EVclError);
  // A refused name leaves the component's previous name in place, here the empty one.
  EXPECT_EQ(other->Name(), "");
  other->SetName("CancelBtn");
  ok_button->SetName("OKBTN");  // renaming itself is no clash
  EXPECT_EQ(owner.FindComponent("cancelbtn"), other);
  EXPECT_EQ(owner.FindComponent("okbtn"), ok_button);
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  TComponent elsewhere(nullptr);
  auto* same_name = new TComponent(&elsewhere);
  EXPECT_NO_THROW(same_name->SetName("OkBtn"));  // another owner's namespace
}

TEST(ComponentNameTest, ANameMustBeAnIdentifier) {
  TComponent component(nullptr);
  // Names must not begin with a digit or contain a blank, a hyphen or bytes above ASCII. The empty
  // name further down is allowed and leaves the component unnamed.
  for (const char* bad : {"1st", "Ok Btn", "Ok-Btn", "\xb0\xb4\xc5\xa5"}) {
    EXPECT_THROW(component.SetName(bad), EVclError) << bad;
  }
  for (const char* good : {"_x", "Edit1", "", "a"}) {
    EXPECT_NO_THROW(component.SetName(good)) << good;
  }
}

TEST(PublishedMethodTest, ADerivedFormsMethodReplacesItsBasesOfTheSameName) {
  TDerivedFrm form(nullptr);
  EXPECT_TRUE(form.BindEvent(form.OnShow, "FormShow"));
  form.OnShow(&form);
  EXPECT_THAT(form.shown_by, ElementsAre("derived"));
}

TEST(PublishedMethodTest, BindingANameWithoutAMethodOfThatSignatureClearsTheEvent) {
  TBaseFrm form(nullptr);
  // This handler takes a second parameter, so the name exists but does not fit OnShow. The same
  // name binds to OnClose at the end, where the signature matches.
  form.PublishMethod<void(TObject*, TCloseAction&)>("FormClose", [](TObject*, TCloseAction&) {});
  for (const char* name : {"", "NoSuchHandler", "FormClose"}) {
    // The event gets a handler again before each case. Otherwise it would already be empty, and
    // the check could not show that a failed binding clears it.
    form.OnShow = [](TObject*) {};
    EXPECT_FALSE(form.BindEvent(form.OnShow, name)) << name;
    EXPECT_FALSE(form.OnShow) << name;
  }
  EXPECT_TRUE(form.BindEvent(form.OnClose, "FormClose"));
}

}  // namespace
}  // namespace vcl
