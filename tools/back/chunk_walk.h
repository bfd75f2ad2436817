#pragma once

// The backward walk over a source's sample region, offsets 32 up to (not including) its
// last byte: chunks of at most 10240 bytes from the end towards the start. Each chunk
// lies right in front of the one before, so the chunks join without gap or overlap, and
// several of them can be read at once.

#include <cstdint>

namespace back {

inline constexpr int32_t kChunkSize = 10240;

// The sample bytes of a source of `file_length` bytes: all but the VocPrefix and the
// last byte, which is the source's terminator and is not copied.
inline constexpr int32_t SampleCount(int32_t file_length) { return file_length - 33; }

struct ChunkWalk {
  int32_t step;           // k: 10240, or the sample count when that is smaller
  int32_t read_position;  // where the chunk about to be read starts
  int32_t chunk_length;   // how many bytes it has
  bool last;              // it is the front-most chunk
};

// The first chunk: the last k bytes of the sample region. Needs at least one sample byte.
ChunkWalk FirstChunk(int32_t file_length);

// From a chunk that is not the last to the one in front of it. The front-most chunk
// starts at offset 32 and holds the bytes not yet read, none when the sample count is a
// whole multiple of k.
void StepBack(ChunkWalk& walk);

// Where the front-most of `chunks` chunks starts, the chunk of `walk` and those in front
// of it: the start of one read that holds them all.
int32_t BatchFront(const ChunkWalk& walk, int32_t chunks);

}  // namespace back
