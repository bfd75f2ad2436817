#include "common/shell/write_batch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace shell {
namespace {

// One piece given to the batch: copied in by Add, or made in its room (a whole read at
// once, then handed over chunk by chunk, as the run loop does).
struct Piece {
  size_t size;
  bool in_room = false;
  size_t chunk = 0;  // in_room: handed over this many bytes at a time (0: all at once)
};

struct Write {
  int64_t offset;
  size_t size;
  size_t page_place;  // the buffer address modulo the page size
};

// Feeds the pieces as a target does (every ready part written at once, or with
// `in_hand` > 0 handed off and written only once that many more wait), then the rest as
// the last write; gives the writes and, in `file`, the bytes they carried.
std::vector<Write> Feed(const std::vector<Piece>& pieces, std::vector<uint8_t>& file,
                        std::vector<uint8_t>& given, size_t in_hand = 0) {
  WriteBatch batch;
  std::vector<Write> writes;
  auto write = [&](std::span<const uint8_t> bytes) {
    writes.push_back({static_cast<int64_t>(file.size()), bytes.size(),
                      reinterpret_cast<uintptr_t>(bytes.data()) % fileio::kPageSize});
    file.insert(file.end(), bytes.begin(), bytes.end());
  };
  std::deque<std::span<const uint8_t>> handed;  // read only when they are written
  auto write_handed = [&](size_t left) {
    while (handed.size() > left) {
      write(handed.front());
      handed.pop_front();
    }
    batch.Reuse(handed.size());
  };
  auto flush_ready = [&] {
    for (auto ready = batch.Ready(); !ready.empty(); ready = batch.Ready()) {
      if (in_hand > 0) {
        write_handed(in_hand - 1);
        handed.push_back(batch.HandOff());
        continue;
      }
      write(ready);
      batch.Written(ready.size());
    }
  };
  uint32_t n = 0;
  for (const Piece& piece : pieces) {
    // Bytes that do not repeat within the file, so that a batch written twice shows.
    std::vector<uint8_t> bytes(piece.size);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>((++n * 2654435761u) >> 13);
    given.insert(given.end(), bytes.begin(), bytes.end());
    if (!piece.in_room) {
      batch.Add(bytes);
      flush_ready();
      continue;
    }
    const std::span<uint8_t> room = batch.Room(bytes.size());
    std::copy(bytes.begin(), bytes.end(), room.begin());
    const size_t step = piece.chunk == 0 ? room.size() : piece.chunk;
    for (size_t at = 0; at < room.size(); at += step) {
      batch.Add(room.subspan(at, std::min(step, room.size() - at)));
      flush_ready();
    }
  }
  write_handed(0);
  write(batch.All());
  return writes;
}

TEST(WriteBatchTest, WritesEndOnBatchBoundariesFromBuffersPlacedLikeTheirOffsets) {
  constexpr size_t kBatch = WriteBatch::kBoundary;
  const struct {
    std::string name;
    std::vector<Piece> pieces;
  } cases[] = {
      {"prefix, then chunks copied in", {{32}, {8192}, {8192}, {300000}, {1}}},
      {"prefix, then reads made in the room and handed over chunk by chunk",
       {{32}, {16 * 8192, true, 8192}, {16 * 8192, true, 8192}, {5000, true, 4096}, {1}}},
      {"chunks that do not divide a batch",
       {{32}, {20 * 6744, true, 6744}, {3 * 10240, true}, {13 * 10240, true, 10240}, {7}}},
      {"a piece longer than the buffer holds", {{32}, {3 * kBatch + 5, true}, {kBatch}, {1}}},
      {"exactly one batch", {{32}, {kBatch - 32}}},
      {"nothing but the prefix", {{32}}},
  };
  // Written at once, or handed off to be written while one or three more are made.
  for (const auto& c : cases) {
    for (const size_t in_hand : {0u, 1u, 3u}) {
      SCOPED_TRACE(c.name + ", " + std::to_string(in_hand) + " in hand");
      std::vector<uint8_t> file, given;
      const std::vector<Write> writes = Feed(c.pieces, file, given, in_hand);
      EXPECT_EQ(file, given);
      for (size_t i = 0; i < writes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(writes[i].page_place, static_cast<size_t>(writes[i].offset) % fileio::kPageSize);
        // Every write but the last ends on a boundary, and none holds more than a batch.
        if (i + 1 < writes.size()) {
          EXPECT_EQ((writes[i].offset + static_cast<int64_t>(writes[i].size)) % kBatch, 0);
          EXPECT_GT(writes[i].size, 0u);
        }
        EXPECT_LE(writes[i].size, kBatch);
      }
      EXPECT_EQ(writes.size(), file.size() / kBatch + 1);
    }
  }
}

TEST(WriteBatchTest, BytesMadeInTheRoomAreTakenWhereTheyLie) {
  WriteBatch batch;
  const std::vector<uint8_t> prefix(32, 9);
  batch.Add(prefix);
  const std::span<uint8_t> room = batch.Room(1000);
  room[0] = 1;
  batch.Add(room.first(10));
  // The waiting bytes are the prefix and the room's first ten, in the same buffer.
  EXPECT_EQ(batch.All().data() + 32, room.data());
  EXPECT_EQ(batch.All().size(), 42u);
  EXPECT_EQ(batch.ToBoundary(), WriteBatch::kBoundary - 42);
  EXPECT_EQ(batch.All()[32], 1);
}

TEST(WriteBatchTest, RoomNotYetHandedOverMovesWithTheWaitingBytesOnAWrite) {
  WriteBatch batch;
  batch.Add(std::vector<uint8_t>(32, 9));
  // A room that reaches 100 bytes past the first boundary, filled before any of it is
  // handed over.
  const size_t past = 100;
  const std::span<uint8_t> room = batch.Room(WriteBatch::kBoundary - 32 + past);
  for (size_t i = 0; i < room.size(); ++i) room[i] = static_cast<uint8_t>(i * 7 + 1);
  const std::vector<uint8_t> tail(room.end() - past, room.end());
  batch.Add(room.first(room.size() - past));
  const std::span<const uint8_t> ready = batch.Ready();
  ASSERT_EQ(ready.size(), static_cast<size_t>(WriteBatch::kBoundary));
  batch.Written(ready.size());
  // The bytes made past the boundary are the room's start now, where the caller asks.
  const std::span<uint8_t> rest = batch.Room(past);
  EXPECT_EQ(std::vector<uint8_t>(rest.begin(), rest.end()), tail);
  batch.Add(rest);
  EXPECT_EQ(std::vector<uint8_t>(batch.All().begin(), batch.All().end()), tail);
}

}  // namespace
}  // namespace shell
