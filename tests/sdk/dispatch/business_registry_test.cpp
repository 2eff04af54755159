// The business registry: every name of a manager leads to it, duplicates are refused, a manager
// is deleted once, look-ups never insert, and building twice changes nothing.
#include "sdk/dispatch/business_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "framework/types/t_exception.h"

namespace {

// Raised by the destructor of every ListManager. A manager registered under several names must
// still add just one.
std::atomic<int> g_deleted{0};

// A manager that serves a fixed list and answers with its own name.
class ListManager : public BaseBusiness {
 public:
  explicit ListManager(std::string list) : list_(std::move(list)) {}
  ~ListManager() override { ++g_deleted; }
  QVString FunctionList() const override { return list_; }
  int Execute(const QVString& name, const QVIniPlus&, QVIniPlus& response, QVString&) override {
    // Puts the list and the called name into the answer, so a test can tell which manager ran:
    // "Pay/Pay" comes from PaymentsMgr called with Pay.
    response.PutField("OUT", "BY", list_ + "/" + name, 0);
    return 0;
  }

 private:
  std::string list_;
};

// NewBusiness takes a type and no arguments, so each function list needs a class of its own that
// can be constructed without parameters.
struct AccountsMgr : ListManager {
  AccountsMgr() : ListManager("GetAccounts ;GetBalance") {}
};
struct PaymentsMgr : ListManager {
  PaymentsMgr() : ListManager("Pay") {}
};
// The clashing name stands in the middle on purpose: Refund shows what happens to names before it,
// Late to names after it.
struct ClashingMgr : ListManager {
  ClashingMgr() : ListManager("Refund ;GetBalance ;Late") {}
};

class BusinessRegistryTest : public ::testing::Test {
 protected:
  // The registry belongs to the process and may still hold managers. It is destroyed before the
  // counter is reset, because deleting them raises the counter.
  BusinessRegistryTest() {
    DestroyBusinessRegistry();
    g_deleted = 0;
  }
  ~BusinessRegistryTest() override { DestroyBusinessRegistry(); }
};

TEST_F(BusinessRegistryTest, EveryNameLeadsToItsManagerAndEachManagerIsDeletedOnce) {
  const BusinessFactory factories[] = {{"AccountsMgr", &NewBusiness<AccountsMgr>},
                                       {"PaymentsMgr", &NewBusiness<PaymentsMgr>}};
  CreateBusinessRegistryFrom(factories);

  EXPECT_EQ(RegisteredFunctionNames(),
            (std::vector<std::string>{"GetAccounts", "GetBalance", "Pay"}));
  BaseBusiness* accounts = FindBusiness("GetAccounts");
  ASSERT_NE(accounts, nullptr);
  EXPECT_EQ(FindBusiness("GetBalance"), accounts);
  EXPECT_NE(FindBusiness("Pay"), accounts);
  QVIniPlus response;
  QVString error;
  EXPECT_EQ(FindBusiness("Pay")->Execute("Pay", QVIniPlus(), response, error), 0);
  EXPECT_EQ(response.GetField("OUT", "BY", 0), "Pay/Pay");

  DestroyBusinessRegistry();
  // Three names but two managers: deleting once per name would free AccountsMgr twice.
  EXPECT_EQ(g_deleted, 2);
  EXPECT_EQ(BusinessRegistrySize(), 0u);
  EXPECT_FALSE(IsBusinessRegistryBuilt());
}

TEST_F(BusinessRegistryTest, NamesAreExactAndLookUpsNeverInsert) {
  const BusinessFactory factories[] = {{"AccountsMgr", &NewBusiness<AccountsMgr>}};
  CreateBusinessRegistryFrom(factories);
  // Names that differ by case or by a blank on either side are not served. Neither side of the
  // comparison is trimmed.
  for (const std::string name : {"getaccounts", " GetAccounts", "GetAccounts ", "", "Unknown"}) {
    SCOPED_TRACE("[" + name + "]");
    EXPECT_EQ(FindBusiness(name), nullptr);
    EXPECT_FALSE(FindBusiness("GetAccounts")->Supports(name));
  }
  EXPECT_TRUE(FindBusiness("GetAccounts")->Supports("GetBalance"));
  // Still the two names of AccountsMgr. A look-up that inserted missing keys, as operator[] of a
  // map does, would have raised the size.
  EXPECT_EQ(BusinessRegistrySize(), 2u);
}

TEST(IsFunctionSupportedTest, NullManagersServeNothingAndNamesCompareByteForByte) {
  const AccountsMgr accounts;
  const ListManager trailing("Pay ;");
  EXPECT_FALSE(IsFunctionSupported(nullptr, "GetAccounts"));
  EXPECT_TRUE(IsFunctionSupported(&accounts, "GetBalance"));
  EXPECT_FALSE(IsFunctionSupported(&accounts, "getbalance"));
  EXPECT_TRUE(IsFunctionSupported(&trailing, ""));  // the empty piece after the last " ;"
  // Both managers are destroyed when the test ends, after this line, and add two to the counter.
  // Subtracting two beforehand leaves it balanced.
  g_deleted -= 2;  // these two were never in the registry
}

TEST_F(BusinessRegistryTest, ADuplicateNameIsRefusedAndTheNamesBeforeItStay) {
  const BusinessFactory factories[] = {{"AccountsMgr", &NewBusiness<AccountsMgr>},
                                       {"ClashingMgr", &NewBusiness<ClashingMgr>},
                                       {"PaymentsMgr", &NewBusiness<PaymentsMgr>}};
  // Names are entered in table order. GetAccounts, GetBalance and Refund go in, then the second
  // GetBalance throws, so neither Late nor Pay is reached.
  try {
    CreateBusinessRegistryFrom(factories);
    FAIL() << "no exception";
  } catch (const TException& e) {
    EXPECT_EQ(e.GetMessage(), "SDK0138  ;GetBalance");
  }
  EXPECT_EQ(RegisteredFunctionNames(),
            (std::vector<std::string>{"GetAccounts", "GetBalance", "Refund"}));
  // The registry counts as built even after the exception, which is why the second call below
  // neither throws nor adds Pay.
  EXPECT_TRUE(IsBusinessRegistryBuilt());
  // The failure is reported once; a later build does not start again.
  CreateBusinessRegistryFrom(factories);
  EXPECT_EQ(BusinessRegistrySize(), 3u);

  DestroyBusinessRegistry();
  // AccountsMgr and ClashingMgr are deleted once each, although the latter got only one of its
  // names in.
  EXPECT_EQ(g_deleted, 2);
}

TEST_F(BusinessRegistryTest, BuildingASecondTimeChangesNothing) {
  const BusinessFactory first[] = {{"AccountsMgr", &NewBusiness<AccountsMgr>}};
  const BusinessFactory second[] = {{"PaymentsMgr", &NewBusiness<PaymentsMgr>}};
  CreateBusinessRegistryFrom(first);
  BaseBusiness* before = FindBusiness("GetAccounts");
  // The second table is ignored as a whole, not merged. Only DestroyBusinessRegistry makes room
  // for another build.
  CreateBusinessRegistryFrom(second);
  EXPECT_EQ(FindBusiness("GetAccounts"), before);
  EXPECT_EQ(FindBusiness("Pay"), nullptr);
}

TEST_F(BusinessRegistryTest, TheModuleTableBuildsAnEmptyRegistry) {
  CreateBusinessRegistry();
  EXPECT_TRUE(IsBusinessRegistryBuilt());
  EXPECT_EQ(FindBusiness("NoSuchFunction"), nullptr);
}

TEST_F(BusinessRegistryTest, SplittingAFunctionList) {
  EXPECT_EQ(SplitFunctionList("A ;B"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(SplitFunctionList("A ;"), (std::vector<std::string>{"A", ""}));
  EXPECT_EQ(SplitFunctionList("A;B"), (std::vector<std::string>{"A;B"}));
  // An empty list is still one piece, the empty name, and not an empty vector.
  EXPECT_EQ(SplitFunctionList(""), (std::vector<std::string>{""}));
}

}  // namespace
