#include "pc/sdl/sdl_capture.h"

#include <SDL.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "pc/sdl/sdl_audio.h"

namespace pc::sdl {
namespace {

constexpr Uint16 kBufferSamples = 256;  // 11.6 ms: how late a sample can reach the reader
constexpr uint8_t kSilence = 128;
// How often a waiting reader looks whether the device is still there.
constexpr auto kDeviceCheck = std::chrono::milliseconds(100);

}  // namespace

struct SdlCapture::Device {
  static void Captured(void* userdata, Uint8* stream, int length);
  void Push(const Uint8* samples, int length);

  std::optional<AudioSubsystem> audio;
  SDL_AudioDeviceID id = 0;
  bool started = false;

  // Shared with the audio thread: guarded by `mutex`.
  std::mutex mutex;
  std::condition_variable arrived;
  std::array<uint8_t, kRingSamples> ring{};
  size_t head = 0;   // next sample to hand out
  size_t count = 0;  // samples waiting
  uint64_t dropped = 0;
};

void SdlCapture::Device::Captured(void* userdata, Uint8* stream, int length) {
  static_cast<Device*>(userdata)->Push(stream, length);
}

void SdlCapture::Device::Push(const Uint8* samples, int length) {
  {
    std::lock_guard lock(mutex);
    for (int i = 0; i < length; ++i) {
      if (count == ring.size()) {
        head = (head + 1) % ring.size();
        --count;
        ++dropped;
      }
      ring[(head + count) % ring.size()] = samples[i];
      ++count;
    }
  }
  arrived.notify_one();
}

std::unique_ptr<SdlCapture> SdlCapture::Open() {
  auto device = std::make_unique<Device>();
  device->audio.emplace();
  if (!device->audio->ok()) return nullptr;
  SDL_AudioSpec wanted{};
  wanted.freq = kRate;
  wanted.format = AUDIO_U8;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = &Device::Captured;
  wanted.userdata = device.get();
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts from whatever the device records.
  device->id = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
  if (device->id == 0) return nullptr;
  return std::unique_ptr<SdlCapture>(new SdlCapture(std::move(device)));
}

SdlCapture::SdlCapture(std::unique_ptr<Device> device) : device_(std::move(device)) {}

SdlCapture::~SdlCapture() {
  // Closing waits for a running callback, so the ring outlives every push.
  SDL_CloseAudioDevice(device_->id);
}

uint8_t SdlCapture::Next() {
  Device& device = *device_;
  if (!device.started) {
    device.started = true;
    SDL_PauseAudioDevice(device.id, 0);
  }
  std::unique_lock lock(device.mutex);
  // A sample waiting is taken at once, without a look at the clock for a wait.
  while (device.count == 0 &&
         !device.arrived.wait_for(lock, kDeviceCheck, [&] { return device.count > 0; })) {
    // Asked without the lock: the audio thread holds SDL's lock while it waits for ours.
    lock.unlock();
    const bool gone = SDL_GetAudioDeviceStatus(device.id) == SDL_AUDIO_STOPPED;
    lock.lock();
    if (gone && device.count == 0) return kSilence;
  }
  const uint8_t sample = device.ring[device.head];
  device.head = (device.head + 1) % device.ring.size();
  --device.count;
  return sample;
}

uint64_t SdlCapture::dropped() const {
  std::lock_guard lock(device_->mutex);
  return device_->dropped;
}

}  // namespace pc::sdl
