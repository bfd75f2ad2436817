#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pc {

// The PC's 8-bit I/O space. Devices register handlers for a range of ports; a read of a
// port that no device answers gives FFh, as on the bus.
class Ports {
 public:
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

 private:
  struct Device {
    uint16_t first;
    uint16_t count;
    ReadHandler read;
    WriteHandler write;
  };
  void Unregister(int id);

  std::vector<std::unique_ptr<Device>> devices_;  // indexed by registration id
  std::vector<int16_t> owner_;                    // port -> device id, -1 for none
  bool logging_ = false;
  std::vector<Access> log_;
};

}  // namespace pc
