#include "tools/blend/mixing_kernels.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "pc/processor.h"
#include "pc/testing/kernel_test.h"
#include "tools/blend/mixing.h"

namespace blend {
namespace {

using Kernel = KernelMixed (*)(const uint8_t*, const uint8_t*, size_t, float, uint8_t*);

// Every pair of bytes, then `extra` more, against MixSample and MixClips one by one: the
// samples of the kernel's whole steps mixed, the rest of `out` untouched; in place as well.
void ExpectMixesEveryPair(Kernel kernel, size_t step,
                          std::initializer_list<float> factors = {0.0f, 0.33f, 0.5f, 1.0f, 2.5f,
                                                                  -1.0f, 9.99f, -0.2f, 0.015f}) {
  for (const size_t extra : {size_t{0}, size_t{1}, step - 1, step, step + 7}) {
    std::vector<uint8_t> a, b;
    for (size_t i = 0; i < 256 * 256 + extra; ++i) {
      a.push_back(static_cast<uint8_t>(i >> 8));
      b.push_back(static_cast<uint8_t>(i * 3 + (i >> 8)));
    }
    for (const float factor : factors) {
      SCOPED_TRACE(::testing::Message() << factor << " +" << extra);
      std::vector<uint8_t> out(a.size(), 0xEE);
      const KernelMixed mixed = kernel(a.data(), b.data(), a.size(), factor, out.data());
      ASSERT_EQ(mixed.done, a.size() / step * step);
      uint64_t clipped = 0;
      for (size_t i = 0; i < a.size(); ++i) {
        if (i >= mixed.done) {
          ASSERT_EQ(out[i], 0xEE) << i;
          continue;
        }
        ASSERT_EQ(out[i], MixSample(a[i], b[i], factor)) << int{a[i]} << " " << int{b[i]};
        clipped += MixClips(a[i], b[i], factor);
      }
      EXPECT_EQ(mixed.clipped, clipped);
      std::vector<uint8_t> in_place = a;
      EXPECT_EQ(kernel(in_place.data(), b.data(), a.size(), factor, in_place.data()).clipped,
                clipped);
      EXPECT_TRUE(std::equal(in_place.begin(), in_place.begin() + mixed.done, out.begin()));
    }
  }
}

TEST(MixingKernelsTest, Avx2MixesEveryPairOfBytesAsTheRule) {
  SKIP_UNLESS_KERNEL_RUNS(pc::HasAvx2(), "AVX2");
  ExpectMixesEveryPair(MixAvx2, 32);
}

// The 16-bit steps, for the factors they take.
KernelMixed MixAvx2FixedFor(const uint8_t* a, const uint8_t* b, size_t count, float factor,
                            uint8_t* out) {
  return MixAvx2Fixed(a, b, count, *MixFixedOf(factor), out);
}

TEST(MixingKernelsTest, Avx2FixedMixesEveryPairOfBytesAsTheRuleForTheFactorsItTakes) {
  // Whole numbers over small powers of two, out to the widest the 16-bit sums hold.
  const std::initializer_list<float> taken = {0.0f,   0.5f,    1.0f,  2.5f,   -1.0f,     0.25f,
                                              0.75f,  1.5f,    -0.5f, 0.125f, 0.015625f, 100.0f,
                                              127.0f, -128.0f, 63.0f, -0.75f};
  for (const float factor : taken) EXPECT_TRUE(MixFixedOf(factor).has_value()) << factor;
  // Not a whole number over 2^6, or sums past 16 bits.
  for (const float factor : {0.33f, 9.99f, -0.2f, 0.015f, 1.984375f, 63.5f, 128.0f, -129.0f}) {
    EXPECT_FALSE(MixFixedOf(factor).has_value()) << factor;
  }
  SKIP_UNLESS_KERNEL_RUNS(pc::HasAvx2(), "AVX2");
  ExpectMixesEveryPair(MixAvx2FixedFor, 32, taken);
}

TEST(MixingKernelsTest, Avx512MixesEveryPairOfBytesAsTheRule) {
  SKIP_UNLESS_KERNEL_RUNS(pc::HasAvx512(), "AVX-512");
  ExpectMixesEveryPair(MixAvx512, 16);
}

}  // namespace
}  // namespace blend
