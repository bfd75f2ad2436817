// The source view on a 16 MB chain as FFmpeg writes it (one sound block, then blocks of
// 256 samples): the examination, and the reads of every sample in 128 KB batches front
// to back (VOCGAIN, VOCPACE) and back to front (VOCBACK). The file sits in the page cache,
// so the figures are the view's own cost plus the kernel's copies.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fileio/aligned_buffer.h"
#include "common/fileio/file_access.h"
#include "common/voc/source_view.h"

namespace {

constexpr int64_t kBatch = 128 * 1024;
constexpr int kContinuations = 65503;

// A chain of FFmpeg's shape in a folder of its own, removed at the end.
class FfmpegChain {
 public:
  FfmpegChain() {
    char folder[] = "/tmp/voc_bench.XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    folder_ = folder;
    path_ = folder_ + "/F.VOC";
    std::string file = "Creative Voice File\x1a\x1a";
    file += std::string("\x00\x14\x01\x1f\x11", 5);
    auto head = [&file](int type, int length) {
      file += static_cast<char>(type);
      file += static_cast<char>(length & 0xFF);
      file += static_cast<char>((length >> 8) & 0xFF);
      file += static_cast<char>(length >> 16);
    };
    auto samples = [&file](int count) {
      for (int i = 0; i < count; ++i) file += static_cast<char>(128 + (i * 7) % 64);
    };
    head(1, 242);
    file += static_cast<char>(165);
    file += '\0';
    samples(240);
    for (int i = 0; i < kContinuations; ++i) {
      head(2, 256);
      samples(256);
    }
    file += '\0';
    FILE* out = std::fopen(path_.c_str(), "wb");
    if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size()) {
      std::abort();
    }
    std::fclose(out);
    handle_ = fileio::FileOpen(path_, fileio::Access::kRead);
    size_ = static_cast<int64_t>(file.size());
  }
  ~FfmpegChain() {
    fileio::FileClose(handle_);
    std::filesystem::remove_all(folder_);
  }

  voc::SourceView Examined() const {
    voc::SourceView view;
    if (voc::SourceView::Examine(handle_, size_, &view).verdict !=
            voc::SourceCheck::Verdict::kReadable ||
        !view.merged()) {
      std::abort();
    }
    return view;
  }
  int64_t size() const { return size_; }
  fileio::FileHandle handle() const { return handle_; }

 private:
  std::string folder_, path_;
  fileio::FileHandle handle_ = fileio::kNoFile;
  int64_t size_ = 0;
};

const FfmpegChain& Chain() {
  static const FfmpegChain kChain;
  return kChain;
}

void BM_ExamineFfmpegChain(benchmark::State& state) {
  const FfmpegChain& chain = Chain();
  for (auto _ : state) {
    voc::SourceView view = chain.Examined();
    benchmark::DoNotOptimize(view.length());
  }
  state.SetBytesProcessed(state.iterations() * chain.size());
}
BENCHMARK(BM_ExamineFfmpegChain)->Unit(benchmark::kMillisecond);

void BM_ReadFfmpegChainForward(benchmark::State& state) {
  voc::SourceView view = Chain().Examined();
  fileio::AlignedBuffer buffer(fileio::kPageSize + kBatch);
  for (auto _ : state) {
    for (int64_t offset = voc::kPrefixSize; offset < view.length(); offset += kBatch) {
      const auto batch =
          buffer.PlacedFor(offset, static_cast<size_t>(std::min(kBatch, view.length() - offset)));
      if (view.Read(offset, batch) != voc::SourceView::ReadResult::kOk) std::abort();
      benchmark::DoNotOptimize(batch.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * view.length());
}
BENCHMARK(BM_ReadFfmpegChainForward)->Unit(benchmark::kMillisecond);

void BM_ReadFfmpegChainBackward(benchmark::State& state) {
  voc::SourceView view = Chain().Examined();
  fileio::AlignedBuffer buffer(fileio::kPageSize + kBatch);
  for (auto _ : state) {
    for (int64_t end = view.length(); end > voc::kPrefixSize; end -= kBatch) {
      const int64_t offset = std::max<int64_t>(voc::kPrefixSize, end - kBatch);
      const auto batch = buffer.PlacedFor(offset, static_cast<size_t>(end - offset));
      if (view.Read(offset, batch) != voc::SourceView::ReadResult::kOk) std::abort();
      benchmark::DoNotOptimize(batch.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * view.length());
}
BENCHMARK(BM_ReadFfmpegChainBackward)->Unit(benchmark::kMillisecond);

// The floor of both: the file read once in 128 KB pieces into one page-aligned buffer.
void BM_ReadFileWhole(benchmark::State& state) {
  const FfmpegChain& chain = Chain();
  fileio::AlignedBuffer buffer(kBatch);
  for (auto _ : state) {
    for (int64_t offset = 0; offset < chain.size(); offset += kBatch) {
      const auto count = static_cast<size_t>(std::min(kBatch, chain.size() - offset));
      fileio::FileReadAt(chain.handle(), static_cast<int32_t>(offset), {buffer.data(), count});
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * chain.size());
}
BENCHMARK(BM_ReadFileWhole)->Unit(benchmark::kMillisecond);

}  // namespace
