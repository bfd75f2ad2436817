#pragma once

// What the speaker module gives the converters, by these names: they look them up with
// dlsym when they first sound (pc/terminal/loaded_speaker.cpp).

#include "pc/speaker.h"

extern "C" {

// A new SDL speaker, for VocSpeakerDestroy to end.
pc::Speaker* VocSpeakerCreate();

void VocSpeakerDestroy(pc::Speaker* speaker);

}  // extern "C"
