/*
 * Exercises the port space through In, Out and the lifetime of registrations. The first tests
 * cover dispatch, the access log and the two destinations of a warning; the last two use devices
 * that answer with a fixed mark, so a read shows which device owns a port after moves, overlaps
 * and releases.
 */
#include "pc/ports.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    // Started after the first read of 61h, which is therefore absent from the expected log.
    ports.StartLog();
    EXPECT_EQ(ports.In(0x61), 1);
    // The range is 60h plus 4 ports, so 63h is its last.
    EXPECT_EQ(ports.In(0x64), 0xFF);  // just past the range
    ports.Out(0x63, 0x42);
    EXPECT_EQ(latched, 0x42);
    const std::vector<Ports::Access> expected = {
        {false, 0x61, 1}, {false, 0x64, 0xFF}, {true, 0x63, 0x42}};
    EXPECT_EQ(ports.TakeLog(), expected);
  }
  EXPECT_EQ(ports.In(0x61), 0xFF);
}

TEST(PortsTest, APortNoDeviceAnswersIsWarnedOfOncePerPortInTestBuilds) {
  Ports ports;
  std::vector<std::string> lines;
  ports.set_warning_sink([&](const std::string& line) {
    lines.push_back(line);
    std::printf("%s\n", line.c_str());  // the test's log
  });
  // Null handlers still claim the ports: reads give FFh, writes are dropped, and neither warns.
  auto registration = ports.Register(0x60, 4, nullptr, nullptr);
  EXPECT_EQ(ports.In(0x2F8), 0xFF);
  EXPECT_EQ(ports.In(0x2F8), 0xFF);
  // Reads and writes share one flag per port, so this write adds no line after the read's.
  ports.Out(0x2F8, 1);  // the port was told of already
  ports.Out(0x2F9, 1);
  ports.Out(0x2F9, 2);
  EXPECT_EQ(ports.In(0x60), 0xFF);  // registered, if silent: no gap
  ports.Out(0x61, 3);
  const std::vector<std::string> expected = {"port 02F8h read, but no device answers it",
                                             "port 02F9h written, but no device answers it"};
  EXPECT_EQ(lines, Ports::kWarnsOfUnhandledPorts ? expected : std::vector<std::string>{});
}

TEST(PortsTest, TheWarningGoesToTheFileVocPortLogNamesAndNeverToStandardError) {
  char path[] = "/tmp/ports_test_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Only the name is needed, as Ports opens the file itself for each warning.
  close(fd);
  // The variable is looked up at the time of a warning, so it must be set before the first
  // unanswered access.
  setenv("VOC_PORT_LOG", path, 1);
  ::testing::internal::CaptureStderr();
  {
    Ports ports;
    ports.In(0x3F7);
    // The repeated read must leave the file at a single line.
    ports.In(0x3F7);
  }
  const std::string error = ::testing::internal::GetCapturedStderr();
  unsetenv("VOC_PORT_LOG");
  std::ifstream file(path);
  const std::string logged((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
  std::remove(path);
  EXPECT_EQ(error, "");
  EXPECT_EQ(logged,
            Ports::kWarnsOfUnhandledPorts ? "port 03F7h read, but no device answers it\n" : "");
}

// A device that answers every port of its range with its own mark.
Ports::Registration Mark(Ports& ports, uint16_t first, uint16_t count, uint8_t mark) {
  // The null write handler makes these devices ignore writes.
  return ports.Register(
      first, count, [mark](uint16_t) { return mark; }, nullptr);
}

TEST(PortsTest, AMovedRegistrationKeepsItsDeviceAndAnAssignedOneReleasesTheOld) {
  // Declared before the registrations so that it is destroyed after them; their destructors call
  // back into it.
  Ports ports;
  Ports::Registration kept;
  {
    Ports::Registration first = Mark(ports, 0x220, 16, 1);
    kept = std::move(first);  // the moved-from one releases nothing when it goes
  }
  EXPECT_EQ(ports.In(0x22A), 1);
  Ports::Registration moved(std::move(kept));
  EXPECT_EQ(ports.In(0x22A), 1);
  // The new device is registered before the assignment releases the old one, so both exist for a
  // moment.
  moved = Mark(ports, 0x388, 4, 2);  // the device it held goes
  EXPECT_EQ(ports.In(0x22A), 0xFF);
  EXPECT_EQ(ports.In(0x389), 2);
  Ports::Registration& itself = moved;  // named apart, as clang refuses a plain self-move
  moved = std::move(itself);            // onto itself: nothing changes
  EXPECT_EQ(ports.In(0x389), 2);
  // Assigning an empty registration releases the device without waiting for the end of the scope.
  moved = Ports::Registration();
  EXPECT_EQ(ports.In(0x389), 0xFF);
}

TEST(PortsTest, AnOverlappingDeviceAnswersItsPortsUntilReleasedThenTheEarlierAgain) {
  Ports ports;
  Ports::Registration low = Mark(ports, 0x40, 8, 1);
  // Held by pointer so that reset() can end this registration in mid-test.
  auto high = std::make_unique<Ports::Registration>(Mark(ports, 0x44, 8, 2));
  const auto marks = [&] {
    std::vector<uint8_t> seen;
    for (uint16_t port = 0x40; port < 0x4E; ++port) seen.push_back(ports.In(port));
    return seen;
  };
  // 44h..47h lie in both ranges and go to the later device; 4Ch and 4Dh are past both.
  EXPECT_EQ(marks(), (std::vector<uint8_t>{1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 0xFF, 0xFF}));
  high.reset();
  EXPECT_EQ(marks(),
            (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  Ports::Registration again = Mark(ports, 0x46, 2, 3);  // registered again over part of it
  // The earlier device goes first this time. It still owns 40h..45h, which fall to no device,
  // while 46h and 47h belong to the newer one and must be left alone.
  low = Ports::Registration();
  EXPECT_EQ(marks(), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 3, 3, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0xFF, 0xFF}));
}

}  // namespace
}  // namespace pc
