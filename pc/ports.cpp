/*
 * Routes each port access to the newest live registration that covers the port. Register writes
 * the device's id over the owner table, where In and Out find it. The Registration handed back
 * calls Unregister when destroyed or overwritten, so a Ports must outlive its registrations.
 */
#include "pc/ports.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace pc {

Ports::Registration::Registration(Registration&& other) noexcept
    : ports_(std::exchange(other.ports_, nullptr)), id_(std::exchange(other.id_, -1)) {}

Ports::Registration& Ports::Registration::operator=(Registration&& other) noexcept {
  if (this != &other) {
    if (ports_ != nullptr) ports_->Unregister(id_);
    ports_ = std::exchange(other.ports_, nullptr);
    id_ = std::exchange(other.id_, -1);
  }
  return *this;
}

Ports::Registration::~Registration() {
  if (ports_ != nullptr) ports_->Unregister(id_);
}

Ports::Ports() = default;

int16_t& Ports::OwnerEntry(uint16_t port) {
  std::unique_ptr<OwnerBlock>& block = owner_[port >> 8];
  if (block == nullptr) {
    block = std::make_unique<OwnerBlock>();
    // The new block holds zeros, which would name device 0 as the owner.
    block->fill(-1);
  }
  return (*block)[port & 0xFF];
}

Ports::Registration Ports::Register(uint16_t first, uint16_t count, ReadHandler read,
                                    WriteHandler write) {
  // Ids are not reused: Unregister empties a slot but keeps it, so a higher id means a later
  // registration.
  const int id = static_cast<int>(devices_.size());
  devices_.push_back(
      std::make_unique<Device>(Device{first, count, std::move(read), std::move(write)}));
  // The 32-bit counter keeps a range from wrapping: first FFF0h with count 20h takes FFF0h to
  // FFFFh and stops.
  for (uint32_t port = first; port < uint32_t{first} + count && port < 65536; ++port) {
    OwnerEntry(static_cast<uint16_t>(port)) = static_cast<int16_t>(id);
  }
  return Registration(this, id);
}

void Ports::Unregister(int id) {
  const Device& gone = *devices_[id];
  // The range is copied out because the reset below destroys the device.
  const uint32_t first = gone.first;
  const uint32_t end = std::min<uint32_t>(first + gone.count, 65536);
  devices_[id].reset();
  // Only the device's own ports can change hands. A port the device had taken over from
  // an earlier one goes back to the newest device still registered for it.
  for (uint32_t port = first; port < end; ++port) {
    if (Owner(static_cast<uint16_t>(port)) != id) continue;
    int16_t& owner = OwnerEntry(static_cast<uint16_t>(port));
    owner = -1;
    // A later live device covering the port would already own it, so only lower ids are searched.
    // With 0 on 40h..47h and 1 on 44h..4Bh, releasing 1 gives 44h..47h to 0 and leaves 48h..4Bh at
    // -1.
    for (int other = id - 1; other >= 0; --other) {
      const Device* device = devices_[other].get();
      if (device != nullptr && port >= device->first &&
          port < uint32_t{device->first} + device->count) {
        owner = static_cast<int16_t>(other);
        break;
      }
    }
  }
}

void Ports::WarnUnhandled(uint16_t port, bool write) {
  if constexpr (!kWarnsOfUnhandledPorts) return;
  if (warned_.empty()) warned_.resize(65536);
  if (warned_[port]) return;
  // Marked before a destination is chosen, so a port met with no sink and no log file still counts
  // as told.
  warned_[port] = true;
  char line[80];
  std::snprintf(line, sizeof line, "port %04Xh %s, but no device answers it", port,
                write ? "written" : "read");
  if (warning_sink_) {
    warning_sink_(line);
    return;
  }
  const char* path = std::getenv("VOC_PORT_LOG");
  if (path == nullptr || *path == '\0') return;
  if (std::FILE* log = std::fopen(path, "ae")) {
    std::fprintf(log, "%s\n", line);
    std::fclose(log);
  }
}

uint8_t Ports::In(uint16_t port) {
  const int id = Owner(port);
  if (id < 0) WarnUnhandled(port, false);
  const uint8_t value = (id >= 0 && devices_[id]->read) ? devices_[id]->read(port) : 0xFF;
  if (logging_) log_.push_back({false, port, value});
  return value;
}

void Ports::Out(uint16_t port, uint8_t value) {
  // Logged before the handler runs, so accesses the handler makes come after the write that caused
  // them.
  if (logging_) log_.push_back({true, port, value});
  const int id = Owner(port);
  if (id < 0) {
    WarnUnhandled(port, true);
  } else if (devices_[id]->write) {
    devices_[id]->write(port, value);
  }
}

void Ports::StartLog() {
  logging_ = true;
  log_.clear();
}

std::vector<Ports::Access> Ports::TakeLog() { return std::exchange(log_, {}); }

}  // namespace pc
