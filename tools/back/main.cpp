/*
 * Hands VocBack and its window check to the terminal host.
 */
#include "pc/terminal/converter_host.h"
#include "tools/back/vocback.h"

int main(int argc, char** argv) {
  return pc::terminal::RunConverter("vocback", argc, argv, back::VocBack, back::VocBackWantsWindow);
}
