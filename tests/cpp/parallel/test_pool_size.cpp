/*
 * Checks pool_size, which turns a text thread-count setting and a processor count into a thread
 * count and a warning. Each row gives both inputs, the expected threads and whether a warning is
 * expected, and the loop checks all three for every row.
 */
#include <gtest/gtest.h>

#include <string>

#include "parallel/worker_pool.h"

namespace tessaly {
namespace {

TEST(PoolSize, SettingIsCheckedAndBounded) {
  struct Case {
    const char* setting;
    std::size_t processors;
    std::size_t threads;
    bool warns;
    const char* why;
  };
  // The rows expect a cap of 256, or the processor count when it is larger: with 512 processors,
  // 600 becomes 512 with a warning while 400 passes unchanged. Zero, a sign, spaces or any
  // non-digit falls back to the processor count with a warning.
  const Case cases[] = {
      {nullptr, 8, 8, false, "unset: one per logical processor"},
      {"", 8, 8, false, "empty counts as unset"},
      {nullptr, 0, 1, false, "a machine that reports no processor still gets one thread"},
      {"1", 8, 1, false, "smallest pool"},
      {"16", 2, 16, false, "more threads than processors is allowed"},
      {"256", 2, 256, false, "the maximum itself"},
      {"257", 2, 256, true, "above the maximum: clamped"},
      {"4294967295", 2, 256, true, "2^32 - 1"},
      {"99999999999999999999999", 2, 256, true, "beyond 64 bits: clamped, not refused"},
      {"600", 512, 512, true, "a larger machine raises the maximum to its own size"},
      {"400", 512, 400, false, ""},
      {"0", 4, 4, true, "zero: default"},
      {"-3", 4, 4, true, "negative: default"},
      {"abc", 4, 4, true, "not a number: default"},
      {"12abc", 4, 4, true, "trailing text: default"},
      {" 12", 4, 4, true, "leading space: default"},
      {"+12", 4, 4, true, "sign: default"},
      {"1e3", 4, 4, true, "not an integer: default"},
  };
  for (const Case& c : cases) {
    const PoolSize size = pool_size(c.setting, c.processors);
    // A null setting is labelled (unset) because a null char pointer cannot be appended to the
    // string.
    const std::string label = std::string(c.setting ? c.setting : "(unset)") + ": " + c.why;
    EXPECT_EQ(size.threads, c.threads) << label;
    EXPECT_EQ(!size.warning.empty(), c.warns) << label;
    // A warning must fit on one line; only its presence is checked, not its wording.
    EXPECT_EQ(size.warning.find('\n'), std::string::npos) << label;
  }
}

}  // namespace
}  // namespace tessaly
