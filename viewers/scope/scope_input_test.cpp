/*
 * Checks the search for the sound card and the reading of one sample by comparing port logs with
 * the exact accesses expected. CardAccesses strips the timer traffic of the reset delay from a
 * log, and Expect builds the matching list one candidate at a time, in the order the search visits
 * them. The virtual card answers at once, so LateAnswer stands in where the number of reads before
 * the answer matters.
 */
#include "viewers/scope/scope_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "pc/headless/headless_machine.h"
#include "pc/headless/sample_sources.h"
#include "pc/virtual/dsp.h"

namespace scope {
namespace {

using Access = pc::Ports::Access;

// The accesses to the sound card's candidate ports (the timer's are left out).
std::vector<Access> CardAccesses(const std::vector<Access>& log) {
  std::vector<Access> out;
  for (const Access& access : log) {
    // The range takes in all 16 ports of the highest candidate, 260h to 26Fh, and shuts out the
    // timer's 40h to 43h and 61h.
    if (access.port >= 0x200 && access.port < 0x280) out.push_back(access);
  }
  return out;
}

// What detection does at one candidate: the reset pulse, then `reads` reads that give
// FFh, or AAh at the last when `answers`.
void Expect(std::vector<Access>& log, uint16_t base, int reads, bool answers) {
  log.push_back({true, static_cast<uint16_t>(base + 6), 1});
  log.push_back({true, static_cast<uint16_t>(base + 6), 0});
  for (int i = 1; i <= reads; ++i) {
    const bool last = answers && i == reads;
    log.push_back(
        {false, static_cast<uint16_t>(base + 0x0A), last ? uint8_t{0xAA} : uint8_t{0xFF}});
  }
}

class DetectDspTest : public ::testing::Test {
 protected:
  DetectDspTest() { hm.clock.set_step_per_read(100); }  // the reset pulse's wait ends

 public:  // the machine and its sound, which the tests reach as they are
  pc::headless::HeadlessMachine hm;
  pc::headless::SilenceSource silence;
};

TEST_F(DetectDspTest, FindsTheCardAt220hAfterOnePulseTouchingNoOtherBase) {
  pc::virt::Dsp dsp(hm.ports, silence, 0x220);
  hm.ports.StartLog();
  EXPECT_EQ(DetectDsp(hm.ports), (DspPorts{.dsp_write = 0x22C, .dsp_read_data = 0x22A}));
  const std::vector<Access> log = hm.ports.TakeLog();
  std::vector<Access> expected;
  Expect(expected, 0x220, 1, true);
  EXPECT_EQ(CardAccesses(log), expected);
  // The 3-microsecond delay (count 3 on channel 2) stands between the two reset writes.
  const auto at = [&log](const Access& access) {
    return std::find(log.begin(), log.end(), access) - log.begin();
  };
  // An access that is not in the log gets the position log.size(). The last check rules that out
  // for the final reset write, and the three before it, each demanding a smaller position, then
  // rule it out for the others.
  EXPECT_LT(at({true, 0x226, 1}), at({true, 0x43, 0xB0}));
  EXPECT_LT(at({true, 0x43, 0xB0}), at({true, 0x42, 3}));
  EXPECT_LT(at({true, 0x42, 3}), at({true, 0x226, 0}));
  EXPECT_LT(at({true, 0x226, 0}), static_cast<long>(log.size()));
}

TEST_F(DetectDspTest, FindsTheCardAt260hAfterFiveCandidatesReadAHundredTimesEach) {
  pc::virt::Dsp dsp(hm.ports, silence, 0x260);
  hm.ports.StartLog();
  EXPECT_EQ(DetectDsp(hm.ports), (DspPorts{.dsp_write = 0x26C, .dsp_read_data = 0x26A}));
  std::vector<Access> expected;
  // The order is spelled out instead of taken from kCandidateBases, so a change to that table
  // fails here. The search makes 5 * 100 reads in vain, and the 501st finds the card.
  for (const uint16_t base : std::initializer_list<uint16_t>{0x220, 0x210, 0x230, 0x240, 0x250})
    Expect(expected, base, 100, false);
  Expect(expected, 0x260, 1, true);
  EXPECT_EQ(CardAccesses(hm.ports.TakeLog()), expected);
}

TEST_F(DetectDspTest, NoCardAfterAllSixCandidates) {
  hm.ports.StartLog();
  EXPECT_EQ(DetectDsp(hm.ports), std::nullopt);
  std::vector<Access> expected;
  // With no device registered every read gives FFh, so the search uses up all 6 * 100 reads.
  for (const uint16_t base : kCandidateBases) Expect(expected, base, 100, false);
  EXPECT_EQ(CardAccesses(hm.ports.TakeLog()), expected);
}

// A device whose read port gives AAh only at its n-th read after a reset write.
class LateAnswer {
 public:
  LateAnswer(pc::Ports& ports, uint16_t base, int n)
      : registration_(ports.Register(
            base, 16,
            [this, base](uint16_t port) -> uint8_t {
              if (port != base + 0x0A) return 0xFF;
              // Only the n-th read matches; the count runs on, so the reads after it give FFh
              // again.
              return ++reads_ == n_ ? 0xAA : 0xFF;
            },
            [this, base](uint16_t port, uint8_t) {
              // Both writes of the reset pulse clear the count, whatever their value, so reads are
              // counted from the end of the pulse.
              if (port == base + 6) reads_ = 0;
            })),
        n_(n) {}

 private:
  // The handlers hold a pointer to this object, so it must stay where it is while they are
  // registered.
  pc::Ports::Registration registration_;
  int n_;
  int reads_ = 0;
};

TEST_F(DetectDspTest, AnAAhAtAnyOfTheHundredReadsIsTakenAsTheCard) {
  struct Case {
    uint16_t base;
    int n;
    std::optional<uint16_t> found_base;
  };
  // The 100th read is the last one the search makes at a base, so an answer there still counts.
  // With n = 101 the device is left one read too early, and the remaining bases give nothing.
  const Case cases[] = {{0x230, 1, 0x230},
                        {0x230, 57, 0x230},
                        {0x210, 100, 0x210},
                        {0x210, 101, std::nullopt},
                        {0x260, 100, 0x260}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.base << " " << std::dec << c.n);
    LateAnswer device(hm.ports, c.base, c.n);
    const std::optional<DspPorts> found = DetectDsp(hm.ports);
    if (c.found_base) {
      // This has to stop the test on an empty result, as the next lines dereference it.
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(found->dsp_write, *c.found_base + 0x0C);
      EXPECT_EQ(found->dsp_read_data, *c.found_base + 0x0A);
    } else {
      EXPECT_EQ(found, std::nullopt);
    }
  }
}

TEST(ReadSampleTest, IsTheDirectInputCommandThenOneRead) {
  pc::Ports ports;
  pc::headless::SampleList input({0x00, 0x7F, 0xFF});
  pc::virt::Dsp dsp(ports, input, 0x240);
  const DspPorts card{.dsp_write = 0x24C, .dsp_read_data = 0x24A};
  ports.StartLog();
  EXPECT_EQ(ReadSample(ports, card), 0x00);
  EXPECT_EQ(ReadSample(ports, card), 0x7F);
  EXPECT_EQ(ReadSample(ports, card), 0xFF);
  const std::vector<Access> expected = {{true, 0x24C, 0x20}, {false, 0x24A, 0x00},
                                        {true, 0x24C, 0x20}, {false, 0x24A, 0x7F},
                                        {true, 0x24C, 0x20}, {false, 0x24A, 0xFF}};
  // The whole log is compared, so an extra access, such as a status read between command and
  // sample, would fail the test.
  EXPECT_EQ(ports.TakeLog(), expected);
}

}  // namespace
}  // namespace scope
