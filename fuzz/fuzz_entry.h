#pragma once

// The functions libFuzzer calls in a target: each target defines the first, and the
// second where it sets something up once.

#include <cstddef>
#include <cstdint>

extern "C" {
int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
int LLVMFuzzerInitialize(int* argc, char*** argv);
}
