// The source view on any file: the verdict and every byte it reads, front to back and
// back to front in pieces of many sizes, match a decode of the block chain made here from
// the whole file in memory.

#include <cstddef>
#include <cstdint>

#include "fuzz/chain_decode.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Bytes file(data, data + size);
  fuzz::FuzzFolder folder;
  fuzz::FuzzFolder::Write("SRC.VOC", file);
  fuzz::CheckView("SRC.VOC", file);
  return 0;
}
