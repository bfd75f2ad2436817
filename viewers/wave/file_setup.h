#pragma once

// From a found name and a Resolution to the first page: the PageBuffer, the cleared text
// area and GraphArea, the file opened read-only and recognised, the statistics lines,
// the controls and the credit line.

#include <optional>
#include <string>
#include <string_view>

#include "common/text/named_text.h"
#include "common/voc/source.h"
#include "pc/colours.h"
#include "pc/console.h"
#include "viewers/common/viewer_screen.h"
#include "viewers/wave/wave_state.h"

namespace wave {

// The statistics lines' values: white on cyan.
inline constexpr int kStatisticsAttribute = pc::Attribute(pc::kWhite, pc::kCyan);

// The credit line at pixel (451, 338).
inline constexpr std::string_view kCreditLine = "VOC Sound Suite 1993";

// What looking a name up and opening it told.
struct Opening {
  // A regular file or a directory: a Resolution is asked for it (devices, pipes and
  // names that lead nowhere are not found).
  bool found = false;
  // Why it cannot be drawn ("Cannot open NAME: File not found (53)"); empty when it is
  // open.
  std::optional<text::NamedText> refusal;
};

// Looks `name` up once and, when it is a regular file, opens it read-only into `source`,
// whose handle then serves the whole file. A pipe or a device is never opened (reading
// it could wait for ever), nor a directory.
Opening OpenFile(std::string_view name, voc::Source& source);

// Sets up the file `state.file_name`, as OpenFile opened it into `state.source`, at
// `state.resolution`; on return the file is open. False when it was refused or cannot
// be read: then the beep has sounded, the file is closed, state.message says why and so
// does an error on the console.
bool SetUpFile(viewer::ViewerScreen& screen, WaveState& state, const Opening& opening);

}  // namespace wave
