// The process seam: install returns the previous implementation, the built-in one serves while
// nothing is installed, and the scoped guard restores what it replaced, also when guards nest.
#include "qvplatform/process_seam.h"

#include <gtest/gtest.h>

namespace {

struct Greeter {
  virtual ~Greeter() = default;
  virtual int Id() const = 0;
};

struct FixedGreeter final : Greeter {
  explicit FixedGreeter(int id) : id(id) {}
  int Id() const override { return id; }
  int id;
};

FixedGreeter g_builtIn(0);
platform::ProcessSeam<const Greeter> g_seam;

const Greeter& CurrentGreeter() { return g_seam.Or(g_builtIn); }
const Greeter* SetGreeter(const Greeter* greeter) { return g_seam.Install(greeter); }

TEST(ProcessSeamTest, InstallReturnsThePreviousAndNullRestoresTheBuiltIn) {
  const FixedGreeter first(1);
  const FixedGreeter second(2);
  EXPECT_EQ(CurrentGreeter().Id(), 0);
  EXPECT_EQ(SetGreeter(&first), nullptr);
  EXPECT_EQ(CurrentGreeter().Id(), 1);
  EXPECT_EQ(SetGreeter(&second), &first);
  EXPECT_EQ(g_seam.Installed(), &second);
  EXPECT_EQ(SetGreeter(nullptr), &second);
  EXPECT_EQ(CurrentGreeter().Id(), 0);
}

TEST(ProcessSeamTest, NestedScopedSeamsRestoreInReverseOrder) {
  const FixedGreeter outer(1);
  const FixedGreeter inner(2);
  {
    platform::ScopedSeam<const Greeter> outerGuard(&SetGreeter, &outer);
    {
      platform::ScopedSeam<const Greeter> innerGuard(&SetGreeter, &inner);
      EXPECT_EQ(CurrentGreeter().Id(), 2);
    }
    EXPECT_EQ(CurrentGreeter().Id(), 1);
  }
  EXPECT_EQ(CurrentGreeter().Id(), 0);
}

}  // namespace
