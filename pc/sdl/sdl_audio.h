#pragma once

namespace pc::sdl {

// SDL's audio subsystem for as long as this lives, started with the audio stack's own
// diagnostics silenced: on a machine without a sound card ALSA would otherwise write
// "ALSA lib ... cannot find card '0'" over the terminal. ok() is false when SDL could not
// start its audio; nothing was printed then either.
class AudioSubsystem {
 public:
  AudioSubsystem();
  ~AudioSubsystem();
  AudioSubsystem(const AudioSubsystem&) = delete;
  AudioSubsystem& operator=(const AudioSubsystem&) = delete;

  bool ok() const { return ok_; }

 private:
  void* alsa_ = nullptr;  // keeps libasound, and with it the silent handler, loaded
  bool ok_ = false;
};

}  // namespace pc::sdl
