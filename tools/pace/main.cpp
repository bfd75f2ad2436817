/*
 * Runs the converter under the terminal host, whose result becomes the exit code.
 */
#include "pc/terminal/converter_host.h"
#include "tools/pace/vocpace.h"

int main(int argc, char** argv) {
  return pc::terminal::RunConverter("vocpace", argc, argv, pace::VocPace, pace::VocPaceWantsWindow);
}
