// The business registry creates the document managers and routes their names to them.
#include <gtest/gtest.h>

#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/documents/down_by_ntf_mgr.h"
#include "sdk/business/documents/swift_query_mgr.h"
#include "sdk/dispatch/business_registry.h"

namespace {

// Builds the registry, looks up each document name and checks with dynamic_cast that the object
// found has the expected manager type, then tears the registry down.
TEST(DocumentsRegistryTest, TheDocumentNamesReachTheirManagers) {
  CreateBusinessRegistry();
  for (const char* name : {"DownMieByNtf", "DownMieByNtfOld", "DownImgByNtf"}) {
    // A lookup that returns null fails here too, since dynamic_cast of a null pointer yields null.
    EXPECT_NE(dynamic_cast<DownByNtfMgr*>(FindBusiness(name)), nullptr) << name;
  }
  EXPECT_NE(dynamic_cast<SwiftQueryMgr*>(FindBusiness("SDKSWPKGTXT")), nullptr);
  for (const char* name :
       {"HUNEWSETEX", "HUNEWSETEXUPD", "SDKQVBFLUPD", "SDKHUSETID", "SDKHUNEWCON", "SDKHUUPDCON"}) {
    EXPECT_NE(dynamic_cast<AccMgr*>(FindBusiness(name)), nullptr) << name;
  }
  DestroyBusinessRegistry();
}

}  // namespace
