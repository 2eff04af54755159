/*
 * Runs unknown-code look-ups and packet transforms from eight threads against one registry and one
 * set of definitions. Each thread writes its own slot of the two result vectors and transforms a
 * reply of its own. The registry is created before the threads start and destroyed after they are
 * joined.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "packet_test_doubles.h"
#include "framework/packets/transform_registry.h"
#include "framework/types/t_exception.h"

namespace {

// Threads that transform packets meet unknown codes at the same time: each code gets one object.
TEST(TransformRegistryConcurrency, UnknownCodesAreRegisteredOnce) {
  FakeTransformLookups lookups;
  lookups.hostParams["SYCCYNBR/21"] = "HKD";
  CreateTransformRegistry(lookups);
  FakeInterfaceDefinitions defs;
  defs.transformParams["Z"].SetSection("C", Record({{"filnam", "C"}, {"trstyp", "9"}}));
  std::vector<const TTransform*> seen(8);
  std::vector<std::string> displays(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) seen[t] = &GetTransform("code" + std::to_string(i % 7));
      QVIniPlus reply;
      reply.PutField("Z", "C", "21", 0);
      TransformResponsePacket(reply, defs);
      displays[t] = reply.GetField("Z", "C_C", 0);
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Each thread ends its loop with i = 199, and 199 % 7 is 3, so the eight slots hold the address
  // found for "code3".
  EXPECT_EQ(std::set<const TTransform*>(seen.begin(), seen.end()).size(), 1u);
  for (const std::string& display : displays) EXPECT_EQ(display, "HKD");
  DestroyTransformRegistry();
}

}  // namespace
