#include "pc/sdl/sdl_graphics_host.h"
#include "viewers/wave/vocview.h"

int main(int argc, char** argv) { return pc::sdl::RunViewer("VOCVIEW", argc, argv, wave::VocView); }
