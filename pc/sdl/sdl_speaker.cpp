#include "pc/sdl/sdl_speaker.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <optional>

#include "pc/sdl/sdl_audio.h"

namespace pc::sdl {
namespace {

constexpr int kSampleRate = 44100;
constexpr Uint16 kBufferSamples = 512;  // 11.6 ms: the grain at which a tone can change
constexpr int16_t kAmplitude = 6000;    // a quarter of full scale or less
// Buffers that may still be queued when the speaker goes; they play out before closing.
constexpr int kDrainBuffers = 3;

}  // namespace

struct SdlSpeaker::Output {
  // Opens the device and starts it; where there is no sound output nothing opens.
  void Open();
  void Close();
  static void Fill(void* userdata, Uint8* stream, int length);

  std::atomic<double> hz{0.0};  // 0: silence; written by the program, read by the callback
  double phase = 0.0;           // callback thread only: position in the period, [0, 1)
  bool tried = false;
  std::optional<AudioSubsystem> audio;
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec format{};
};

void SdlSpeaker::Output::Open() {
  audio.emplace();
  if (!audio->ok()) {
    audio.reset();
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = &Fill;
  wanted.userdata = this;
  // No changes allowed: SDL converts to whatever the device takes.
  device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &format, 0);
  if (device == 0) {
    audio.reset();
    return;
  }
  SDL_PauseAudioDevice(device, 0);
}

void SdlSpeaker::Output::Close() {
  if (device == 0) return;
  hz.store(0.0);
  SDL_Delay(static_cast<Uint32>(kDrainBuffers * 1000 * format.samples / format.freq));
  SDL_CloseAudioDevice(device);
  device = 0;
  audio.reset();
}

void SdlSpeaker::Output::Fill(void* userdata, Uint8* stream, int length) {
  auto& output = *static_cast<Output*>(userdata);
  auto* samples = reinterpret_cast<int16_t*>(stream);
  const int count = length / static_cast<int>(sizeof(int16_t));
  const double hz = output.hz.load();
  // A tone above half the sample rate cannot be played; the speaker cone would not follow
  // it either.
  if (hz <= 0.0 || hz >= output.format.freq / 2.0) {
    for (int i = 0; i < count; ++i) samples[i] = 0;
    output.phase = 0.0;
    return;
  }
  const double step = hz / output.format.freq;
  double phase = output.phase;
  for (int i = 0; i < count; ++i) {
    samples[i] = phase < 0.5 ? kAmplitude : -kAmplitude;
    phase += step;
    if (phase >= 1.0) phase -= 1.0;
  }
  output.phase = phase;
}

SdlSpeaker::SdlSpeaker() : output_(std::make_unique<Output>()) {}

SdlSpeaker::~SdlSpeaker() { output_->Close(); }

void SdlSpeaker::Tone(double hz) {
  // Set before the device starts, so that its first buffer already sounds.
  output_->hz.store(hz);
  if (!output_->tried) {
    output_->tried = true;
    output_->Open();
  }
}

void SdlSpeaker::Silence() { output_->hz.store(0.0); }

}  // namespace pc::sdl
