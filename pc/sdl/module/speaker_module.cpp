// The SDL speaker as a module the converters load at their first tone, so that a
// converter that never sounds (a scripted run) starts without loading SDL and the audio
// stack behind it.
#include "pc/sdl/module/speaker_module.h"

#include "pc/sdl/sdl_speaker.h"

extern "C" {

pc::Speaker* VocSpeakerCreate() { return new pc::sdl::SdlSpeaker(); }

void VocSpeakerDestroy(pc::Speaker* speaker) { delete speaker; }

}  // extern "C"
