/*
 * Hands the command line and both blend callbacks to the terminal host.
 */
#include "pc/terminal/converter_host.h"
#include "tools/blend/vocblend.h"

int main(int argc, char** argv) {
  return pc::terminal::RunConverter("vocblend", argc, argv, blend::VocBlend,
                                    blend::VocBlendWantsWindow);
}
