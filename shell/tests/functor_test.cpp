#include "shell/functor.h"

#include <gtest/gtest.h>

namespace {

int g_calls = 0;
int g_last = 0;
void Record(int v) {
  ++g_calls;
  g_last = v;
}

TEST(FunctorHolder, OwnsItsOwnCopy) {
  g_calls = 0;
  FunctorHolder<int> a, b;
  EXPECT_FALSE(a.IsBound());
  a(1);  // calling an empty holder does nothing
  EXPECT_EQ(g_calls, 0);

  a.Bind(&Record);
  b = a;
  EXPECT_NE(a.get(), b.get());  // a clone, not a shared pointer
  b(7);
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_last, 7);

  b = b;  // self-assignment keeps the functor
  ASSERT_TRUE(b.IsBound());
  b(8);
  EXPECT_EQ(g_last, 8);

  FunctorHolder<int> empty;
  b = empty;  // an empty source empties the target
  EXPECT_FALSE(b.IsBound());
  EXPECT_TRUE(a.IsBound());
}

TEST(FunctorHolder, CallableFunctorsCarryTheirData) {
  int sum = 0;
  FunctorHolder<int> h;
  h.BindCallable([&sum](int v) { sum += v; });
  FunctorHolder<int> copy = h;
  h(2);
  copy(3);
  EXPECT_EQ(sum, 5);
}

}  // namespace
