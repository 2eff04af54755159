// The business-mode forms' logic on a form kept in memory, over sessions whose bank answers are
// scripted: the codes of the user's modes, the operator modes of a code, the agency group with the
// accounts and transaction types, the properties of a mode with its limits, and the failures.
#include "manager/tools/modes/mode_forms.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "forms/memory_form_view.h"
#include "manager/core/options/message_text.h"
#include "scripted_sessions.h"
#include "tools_test_support.h"

namespace {

using forms::ListViewRow;
using manager::ModalPropertyFormCore;
using manager::ModalViewFormCore;
using tools_test::Record;
using tools_test::ScriptedSessions;
using tools_test::Shown;

// Each lookup returns a text built from its own arguments, so an expected label shows which value
// the form passed. An empty branch drops the prefix: branch 75, account 755001 and currency 10
// give "br75, 755001, ccy 10", while without the branch the result is "755001, ccy 10".
manager::ModeNames TestNames() {
  manager::ModeNames names;
  names.business = [](const std::string& code) { return "name of " + code; };
  names.currency = [](const std::string& code) { return "ccy " + code; };
  names.account = [](const std::string& branch, const std::string& account,
                     const std::string& currency) {
    return (branch.empty() ? "" : "br" + branch + ", ") + account + ", ccy " + currency;
  };
  return names;
}

class ModeFormsTest : public ::testing::Test {
 protected:
  ModeFormsTest() {
    // The codes stand in descending order and N02030 occurs twice, so a combo box with three
    // ascending entries proves both the sorting and the removal of duplicates. N02030 has one
    // BUSOPR and one BUSAUT record, and N01010 has neither a BUSOPR record nor any other that may
    // be listed.
    const std::vector<QVProperty> modes = {
        Record({{"BUSCOD", "N03020"},
                {"BUSMOD", "00003"},
                {"MODALS", "Payroll"},
                {"OPRSTP", "BUSOPR"}}),
        Record(
            {{"BUSCOD", "N02030"}, {"BUSMOD", "00001"}, {"MODALS", "Pay"}, {"OPRSTP", "BUSOPR"}}),
        Record({{"BUSCOD", "N02030"},
                {"BUSMOD", "00002"},
                {"MODALS", "Approve"},
                {"OPRSTP", "BUSAUT"}}),
        Record(
            {{"BUSCOD", "N01010"}, {"BUSMOD", "00009"}, {"MODALS", "Look"}, {"OPRSTP", "BUSQRY"}}),
    };
    for (const QVProperty& mode : modes) sessions_.modes.push_back(mode);
  }
  ModalViewFormCore View() {
    // The callback copies the mode into opened_ in place of showing a properties form. It captures
    // this, so a form made here must not outlive the fixture.
    return ModalViewFormCore(view_, sessions_, "alice", TestNames(),
                             [this](const QVProperty& mode) { opened_.push_back(mode); });
  }
  void Choose(const std::string& text) { view_.SetText("CombTrsTypCod", text); }

  tools_test::ToolsEnvironment env_;
  forms::MemoryFormView view_;
  ScriptedSessions sessions_;
  std::vector<QVProperty> opened_;
};

TEST_F(ModeFormsTest, CodesOnceInOrderAndTheOperatorModesOfACode) {
  ModalViewFormCore form = View();
  form.FormShow();
  EXPECT_EQ(view_.Items("CombTrsTypCod"),
            (std::vector<std::string>{"N01010=name of N01010", "N02030=name of N02030",
                                      "N03020=name of N03020"}));
  EXPECT_FALSE(view_.Visible("grpTrscod"));

  form.btnQueryClick();  // nothing chosen
  // The blanks and the tab must not become part of the code. The later choice "N02030=x" finds the
  // same code, so the text after the equals sign plays no part.
  Choose("  N02030=name of N02030\t");
  form.btnQueryClick();
  EXPECT_EQ(Shown(view_.Rows("lvResult")), std::vector<std::string>{"Pay|00001"});
  EXPECT_FALSE(view_.Visible("grpTrscod"));
  EXPECT_TRUE(sessions_.sent.empty()) << "a non-agency code asks the bank nothing";
  // A code with only other steps lists nothing.
  Choose("N01010=name of N01010");
  form.btnQueryClick();
  EXPECT_TRUE(view_.Rows("lvResult").empty());
  // An empty result is no failure: the status ends on the same SDKM106 text as after an answered
  // bank request.
  EXPECT_EQ(view_.status(), MessageText("SDKM106", true));

  // A double click opens exactly one selected mode.
  Choose("N02030=x");
  form.btnQueryClick();
  form.lvResultDblClick();
  EXPECT_TRUE(opened_.empty());
  view_.SetRows("lvResult", {{"Pay", {"00001"}, true}});
  form.lvResultDblClick();
  ASSERT_EQ(opened_.size(), 1u);
  // The record is put together from the code and the row: the caption "Pay" becomes MODALS and the
  // first sub-item "00001" becomes BUSMOD. OPRSTP is not handed on.
  EXPECT_EQ(opened_[0], Record({{"BUSCOD", "N02030"}, {"MODALS", "Pay"}, {"BUSMOD", "00001"}}));
  // Two clicks lacked what they need, the query without a code and the double click without a
  // selected row, yet there is a single box: one of the two is passed over silently.
  EXPECT_EQ(env_.Boxes(), std::vector<std::string>{"SDKM073: SDKM073"});
}

TEST_F(ModeFormsTest, AnAgencyCodeListsAccountsAndSendsTheKeptAccountNumber) {
  // The second account number holds ", ", which also joins the parts of a shown entry. "755, 002,
  // ccy 10" can therefore not be split back reliably: a cut at the first comma would send 755.
  sessions_.answers["ListAccount"].sections["NTQACLSTZ"] = {
      {{"BBKNBR", "75"}, {"ACCNBR", "755001"}, {"CCYNBR", "10"}},
      {{"BBKNBR", ""}, {"ACCNBR", "755, 002"}, {"CCYNBR", "10"}}};
  sessions_.answers["NTAGTLS2"].sections["NTAGTLS2Z"] = {
      {{"C_TRSTYP", "Salary"}, {"TRSTYP", "BYSA"}}, {{"C_TRSTYP", "Bonus"}, {"TRSTYP", "BYBN"}}};
  ModalViewFormCore form = View();
  form.FormShow();
  Choose("N03020=name of N03020");
  form.btnQueryClick();
  EXPECT_TRUE(view_.Visible("grpTrscod"));
  // The test selects nothing here. The agency query selects the first row itself, and the account
  // request sent by the same click carries that row's mode, 00003.
  EXPECT_TRUE(view_.Rows("lvResult").front().selected);
  ASSERT_EQ(sessions_.sent.size(), 1u);
  EXPECT_EQ(sessions_.sent[0].first, "ListAccount");
  EXPECT_EQ(sessions_.sent[0].second.GetProperty("SDKACLSTX", 0),
            Record({{"BUSCOD", "N03020"}, {"BUSMOD", "00003"}}));
  EXPECT_EQ(view_.Items("cbxAcc"),
            (std::vector<std::string>{"br75, 755001, ccy 10", "755, 002, ccy 10"}));
  // The second account, whose number holds the separator, goes to the bank as it is.
  view_.SetItemIndex("cbxAcc", 1);
  view_.SetText("cbxAcc", "755, 002, ccy 10");
  form.btnTrscodClick();
  ASSERT_EQ(sessions_.sent.size(), 2u);
  EXPECT_EQ(sessions_.sent[1].second.GetProperty("NTAGTLS2X", 0),
            Record({{"BUSCOD", "N03020"}, {"ACCNBR", "755, 002"}}));
  EXPECT_EQ(Shown(view_.Rows("lvResultTrs")),
            (std::vector<std::string>{"Salary|BYSA", "Bonus|BYBN"}));
  const std::string asking = MessageText("SDKM074", true);
  const std::string answered = MessageText("SDKM106", true);
  // Three pairs stand against two bank requests, so a step that sends nothing also passes through
  // both texts.
  EXPECT_EQ(view_.status_history(),
            (std::vector<std::string>{asking, answered, asking, answered, asking, answered}));

  // A change of the code hides the group; the transaction query then keeps its checks.
  form.CombTrsTypCodChange();
  EXPECT_FALSE(view_.Visible("grpTrscod"));
  EXPECT_TRUE(view_.Rows("lvResult").empty());
  // The handler clears the rows and hides the group but leaves the chosen code alone.
  EXPECT_EQ(form.BusCod(), "N03020");
}

TEST_F(ModeFormsTest, FailuresOfTheAgencyQueries) {
  ModalViewFormCore form = View();
  form.FormShow();
  form.btnTrscodClick();  // no query yet
  Choose("N02030=x");
  form.btnQueryClick();
  form.btnTrscodClick();  // not an agency code
  // The first field of an answer is its result: 0 with a text is a refusal, while the 1 used below
  // is a success that merely lacks its section.
  sessions_.answers["ListAccount"] = {0, {}, "bank refused"};
  Choose("N03020=x");
  form.btnQueryClick();
  EXPECT_TRUE(view_.Items("cbxAcc").empty());
  form.btnTrscodClick();  // no account
  sessions_.answers["ListAccount"] = {1, {}, ""};
  form.lvResultSelectItem();  // a reply without NTQACLSTZ
  // One account is enough to take the next click past its SDKM208 check, so that the refusal of
  // NTAGTLS2 itself is reached.
  sessions_.answers["ListAccount"].sections["NTQACLSTZ"] = {{{"ACCNBR", "1"}}};
  form.lvResultSelectItem();
  sessions_.answers["NTAGTLS2"] = {0, {}, "no types"};
  form.btnTrscodClick();
  // A failed query leaves the status empty, so neither the SDKM074 text nor an earlier SDKM106
  // remains.
  EXPECT_EQ(view_.status(), "");
  // The boxes follow the order of the calls: no query yet, a code outside the agency group,
  // ListAccount refused, no account to ask about, a reply without its section, and NTAGTLS2
  // refused. The bank's own text is shown as it came.
  EXPECT_EQ(env_.Boxes(),
            (std::vector<std::string>{"SDKM073: SDKM073", "SDKM207: SDKM207", "bank refused",
                                      "SDKM208: SDKM208", "SDKM209: SDKM209", "no types"}));
}

TEST_F(ModeFormsTest, WithoutASessionTheFormIsOnlyForClosing) {
  sessions_.has_session = false;
  ModalViewFormCore form = View();
  form.FormShow();
  EXPECT_TRUE(view_.Items("CombTrsTypCod").empty());
  EXPECT_FALSE(view_.Enabled("btnQuery"));
  EXPECT_EQ(env_.Boxes(), std::vector<std::string>{"SDKM013: SDKM013"});
}

TEST_F(ModeFormsTest, PropertiesOfAModeWithAndWithoutAnOperatorLimit) {
  const QVProperty mode = Record({{"BUSCOD", "N02030"}, {"BUSMOD", "00001"}, {"MODALS", "Pay"}});
  // This is a reference to the scripted answer itself, so the later change of OPRLMT to "y" alters
  // what the second form receives.
  ScriptedSessions::Answer& modes = sessions_.answers["NTMODRTV"];
  modes.sections["NTOPRLNKY"] = {{{"OPRSTP", "BUSOPR"}}, {{"OPRSTP", "BUSAUT"}}};
  // The second record and the MODALS value "other name" must show nowhere: the labels keep to the
  // first record and to the name the caller passed in.
  modes.sections["NTMODINFY"] = {{{"BUSCOD", "N02030"},
                                  {"CCYNBR", "10"},
                                  {"HGHAMT", "1000000"},
                                  {"LOWAMT", ""},
                                  {"OPRLMT", "Y"},
                                  {"RCVLMT", "Y"},
                                  {"MODALS", "other name"}},
                                 {{"BUSCOD", "N99999"}}};
  // A customer limit is shown as value and name, an account limit through the account lookup:
  // 755001 with an empty branch and currency 10 gives "755001, ccy 10", then ", Main" follows.
  modes.sections["NTOPRLMTY"] = {{{"LMTTYP", "OPLCUS"}, {"LMTVAL", "C1"}, {"FCTNAM", "Client one"}},
                                 {{"LMTTYP", "OPLACC"},
                                  {"LMTVAL", "755001"},
                                  {"BBKNBR", ""},
                                  {"CCYNBR", "10"},
                                  {"FCTNAM", "Main"}}};
  ModalPropertyFormCore(view_, sessions_, "alice", mode, TestNames()).InitForm();
  EXPECT_TRUE(view_.Checked("ckbHaveAuthFlow"));
  EXPECT_FALSE(view_.Checked("ckbNOOPRLMT"));
  EXPECT_TRUE(view_.Checked("ckbRCVLMT"));
  EXPECT_EQ(view_.Text("lbBUSCOD"), "name of N02030");
  EXPECT_EQ(view_.Text("lbBUSMOD"), "Pay") << "the caller's name";
  EXPECT_EQ(view_.Text("lbCCYNBR"), "ccy 10");
  // Amounts get thousands separators and two decimals, so 1000000 reads 1,000,000.00; an empty
  // amount reads as zero and does not leave the label blank.
  EXPECT_EQ(view_.Text("lbHGHAMT"), "1,000,000.00");
  EXPECT_EQ(view_.Text("lbLOWAMT"), "0.00");
  EXPECT_EQ(view_.Items("listAccounts"),
            (std::vector<std::string>{"C1, Client one", "755001, ccy 10, Main"}));
  EXPECT_EQ(view_.Text("groupAcc"), MessageText("SDKM108", true));
  ASSERT_EQ(sessions_.sent.size(), 1u);
  EXPECT_EQ(sessions_.sent[0].second.GetProperty("NTMODINQX", 0),
            Record({{"BUSCOD", "N02030"}, {"BUSMOD", "00001"}}));

  // A lower-case "y" is no limit: the accounts come from NTBMDACC.
  forms::MemoryFormView other;
  modes.sections["NTMODINFY"][0]["OPRLMT"] = "y";
  sessions_.answers["NTBMDACC"].sections["NTRTVBFTZ"] = {
      {{"FCTTYP", "CLT"}, {"FCTVAL", "K9"}, {"FCTNAM", "Client"}}};
  // The second form works on a view of its own, so nothing the first one left behind can satisfy
  // these checks.
  ModalPropertyFormCore(other, sessions_, "alice", mode, TestNames()).InitForm();
  EXPECT_TRUE(other.Checked("ckbNOOPRLMT"));
  // The account request names the code alone, whereas NTMODINQX also carries the mode.
  EXPECT_EQ(sessions_.sent.back().second.GetProperty("NTRTVBFTX", 0),
            Record({{"BUSCOD", "N02030"}}));
  EXPECT_EQ(other.Items("listAccounts"), std::vector<std::string>{"K9, Client"});
  // The caption tells the two sources apart: SDKM108 stands over the limits from NTMODRTV, SDKM107
  // over the accounts from NTBMDACC.
  EXPECT_EQ(other.Text("groupAcc"), MessageText("SDKM107", true));

  // NTBMDACC failing after NTMODRTV: the labels stay, one error box, the status ends SDKM106.
  forms::MemoryFormView third;
  sessions_.answers["NTBMDACC"] = {0, {}, "accounts refused"};
  ModalPropertyFormCore(third, sessions_, "alice", mode, TestNames()).InitForm();
  EXPECT_EQ(third.Text("lbBUSMOD"), "Pay");
  EXPECT_TRUE(third.Items("listAccounts").empty());
  EXPECT_EQ(third.status(), MessageText("SDKM106", true));
  EXPECT_EQ(env_.Boxes(), std::vector<std::string>{"accounts refused"});
}

}  // namespace
