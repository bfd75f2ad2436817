/*
 * Exercises the sound card through the port space with a fixed list of samples, whose taken()
 * count shows whether a command really drew one. Absolute ports are the base plus an offset: 22Ah
 * is 220h + 0Ah, the data port, and 22Eh the read status.
 */
#include "pc/virtual/dsp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "pc/headless/sample_sources.h"
#include "pc/ports.h"

namespace pc::virt {
namespace {

class DspTest : public ::testing::Test {
 protected:
  void Pulse(uint16_t base) {
    ports.Out(base + Dsp::kDspReset, 1);
    ports.Out(base + Dsp::kDspReset, 0);
  }
  // Where no card answers, the command is lost and the read gives FFh.
  uint8_t Sample(uint16_t base) {
    ports.Out(base + Dsp::kDspWrite, Dsp::kDirectAdc);
    return ports.In(base + Dsp::kDspReadData);
  }

 public:  // the machine's parts, which the tests reach as they are
  Ports ports;
  headless::SampleList source{{0x10, 0x80, 0xFF, 0x00}};
};

TEST_F(DspTest, ResetPulseOffersTheReadyByteAndDirectInputGivesEachSampleOnce) {
  Dsp dsp(ports, source);
  Pulse(0x220);
  EXPECT_EQ(ports.In(0x22E) & 0x80, 0x80);  // a byte waits
  EXPECT_EQ(ports.In(0x22A), 0xAA);
  EXPECT_EQ(ports.In(0x22E) & 0x80, 0);
  EXPECT_EQ(ports.In(0x22A), 0xAA);      // the data latch holds its byte
  EXPECT_EQ(ports.In(0x22C) & 0x80, 0);  // ready for a command
  // The ready byte comes from the card itself, so the reset uses up no sample.
  EXPECT_EQ(source.taken(), 0u);
  EXPECT_EQ(Sample(0x220), 0x10);
  EXPECT_EQ(Sample(0x220), 0x80);
  // Reading again without a new command repeats the sample; the next command still gets FFh, the
  // third in the list.
  EXPECT_EQ(ports.In(0x22A), 0x80);
  EXPECT_EQ(Sample(0x220), 0xFF);
  EXPECT_EQ(Sample(0x220), 0x00);
  EXPECT_EQ(source.taken(), 4u);
}

TEST_F(DspTest, OnlyAFallingResetLineMakesItReadyAndCommandsInResetOrOthersAreLost) {
  Dsp dsp(ports, source);
  ports.Out(0x226, 0);  // no pulse: nothing offered
  EXPECT_EQ(ports.In(0x22E) & 0x80, 0);
  ports.Out(0x226, 1);
  ports.Out(0x22C, Dsp::kDirectAdc);  // held in reset
  ports.Out(0x22C, 0xE1);             // not a command of this DSP
  EXPECT_EQ(ports.In(0x22E) & 0x80, 0);
  EXPECT_EQ(source.taken(), 0u);
  ports.Out(0x226, 0);
  EXPECT_EQ(ports.In(0x22A), 0xAA);
  ports.Out(0x22C, 0xE1);
  // This is the old ready byte, already read once: the unknown command neither replaced it nor
  // took a sample.
  EXPECT_EQ(ports.In(0x22A), 0xAA);
  EXPECT_EQ(Sample(0x220), 0x10);
}

TEST_F(DspTest, AnswersOnlyAtItsOwnBase) {
  Dsp dsp(ports, source, 0x260);
  // The bases around 260h are tried, 250h being the one whose 16 ports end right below the card's.
  for (const uint16_t base : std::initializer_list<uint16_t>{0x220, 0x210, 0x230, 0x240, 0x250}) {
    Pulse(base);
    EXPECT_EQ(ports.In(base + Dsp::kDspReadData), 0xFF) << std::hex << base;
    EXPECT_EQ(Sample(base), 0xFF) << std::hex << base;
  }
  EXPECT_EQ(source.taken(), 0u);
  // The card covers 260h to 26Fh, so these are its nearest neighbours on both sides.
  EXPECT_EQ(ports.In(0x25F), 0xFF);
  EXPECT_EQ(ports.In(0x270), 0xFF);
  Pulse(0x260);
  EXPECT_EQ(ports.In(0x26A), 0xAA);
  EXPECT_EQ(Sample(0x260), 0x10);
  EXPECT_EQ(ports.In(0x260), 0xFF);  // no FM or mixer on this card
}

TEST_F(DspTest, PortsAreFreedWithTheCard) {
  {
    Dsp dsp(ports, source);
    Pulse(0x220);
    EXPECT_EQ(ports.In(0x22A), 0xAA);
  }
  // The card's registration ended with the block, so this pulse reaches no handler and the data
  // port no longer gives AAh.
  Pulse(0x220);
  EXPECT_EQ(ports.In(0x22A), 0xFF);
}

}  // namespace
}  // namespace pc::virt
