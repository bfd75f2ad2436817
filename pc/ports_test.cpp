#include "pc/ports.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

TEST(PortsTest, UnhandledReadGivesFFAndRegisteredDeviceAnswersUntilReleased) {
  Ports ports;
  EXPECT_EQ(ports.In(0x61), 0xFF);
  uint8_t latched = 0;
  {
    auto registration = ports.Register(
        0x60, 4, [](uint16_t port) { return static_cast<uint8_t>(port - 0x60); },
        [&](uint16_t, uint8_t value) { latched = value; });
    ports.StartLog();
    EXPECT_EQ(ports.In(0x61), 1);
    EXPECT_EQ(ports.In(0x64), 0xFF);  // just past the range
    ports.Out(0x63, 0x42);
    EXPECT_EQ(latched, 0x42);
    const std::vector<Ports::Access> expected = {
        {false, 0x61, 1}, {false, 0x64, 0xFF}, {true, 0x63, 0x42}};
    EXPECT_EQ(ports.TakeLog(), expected);
  }
  EXPECT_EQ(ports.In(0x61), 0xFF);
}

}  // namespace
}  // namespace pc
