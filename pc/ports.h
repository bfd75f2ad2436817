#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pc {

// The PC's 8-bit I/O space. Devices register handlers for a range of ports; a read of a
// port that no device answers gives FFh, as on the bus. Debug and test builds warn once
// per port that a program reads or writes with no device registered for it: that is how a gap
// in the machine shows. The warning goes to the file that VOC_PORT_LOG names (appended),
// never to the programs' own output; Release builds have none.
class Ports {
 public:
#ifdef VOC_PORT_WARNINGS
  static constexpr bool kWarnsOfUnhandledPorts = true;
#else
  static constexpr bool kWarnsOfUnhandledPorts = false;
#endif
  // Takes a warning's line in place of the VOC_PORT_LOG file (a test's log).
  using WarningSink = std::function<void(const std::string& line)>;
  using ReadHandler = std::function<uint8_t(uint16_t port)>;
  using WriteHandler = std::function<void(uint16_t port, uint8_t value)>;

  // Keeps a device's ports registered for as long as it lives.
  class Registration {
   public:
    Registration() = default;
    Registration(Registration&& other) noexcept;
    Registration& operator=(Registration&& other) noexcept;
    ~Registration();

   private:
    friend class Ports;
    Registration(Ports* ports, int id) : ports_(ports), id_(id) {}
    Ports* ports_ = nullptr;
    int id_ = -1;
  };

  struct Access {
    bool write;
    uint16_t port;
    uint8_t value;
    bool operator==(const Access&) const = default;
  };

  Ports();
  Ports(const Ports&) = delete;
  Ports& operator=(const Ports&) = delete;

  [[nodiscard]] Registration Register(uint16_t first, uint16_t count, ReadHandler read,
                                      WriteHandler write);

  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);

  // The port log, for tests: every access while logging is on.
  void StartLog();
  std::vector<Access> TakeLog();

  void set_warning_sink(WarningSink sink) { warning_sink_ = std::move(sink); }

 private:
  struct Device {
    uint16_t first;
    uint16_t count;
    ReadHandler read;
    WriteHandler write;
  };
  void Unregister(int id);

  std::vector<std::unique_ptr<Device>> devices_;  // indexed by registration id
  // Port -> device id, -1 for none, in blocks of 256 ports made when a device first
  // registers in one: a program uses a handful of ports, and a table of all 65536 would
  // be 128 KB touched at every start.
  using OwnerBlock = std::array<int16_t, 256>;
  int Owner(uint16_t port) const {
    const OwnerBlock* block = owner_[port >> 8].get();
    return block == nullptr ? -1 : (*block)[port & 0xFF];
  }
  int16_t& OwnerEntry(uint16_t port);
  std::array<std::unique_ptr<OwnerBlock>, 256> owner_;
  bool logging_ = false;
  std::vector<Access> log_;
  // A port no device answers, read or written for the first time: told once.
  void WarnUnhandled(uint16_t port, bool write);
  WarningSink warning_sink_;
  std::vector<bool> warned_;  // by port, made at the first warning
};

}  // namespace pc
