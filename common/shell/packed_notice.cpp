/*
 * Reports a packed source in the main window and on the error console, then returns the exit
 * status. The blanks are printed first because the notice starts inside the blanked columns.
 */
#include "common/shell/packed_notice.h"

#include <string>
#include <string_view>

#include "common/text/named_text.h"
#include "common/text/upper_case.h"

namespace shell {
namespace {

constexpr int kBlankColumn = 15;
constexpr int kBlankCount = 25;
constexpr int kNoticeColumn = 24;
constexpr int kInteriorWidth = 49;  // columns 0 to 48 of the main window

}  // namespace

int ShowPackedNotice(ConverterShell& shell, std::string_view name, int row) {
  const text::NamedText notice{"", text::FoldUpper(name), " is a PACKED file."};
  shell.kit().WinPrint(kMainWindow, kBlankColumn, row, kMainAttribute,
                       std::string(kBlankCount, ' '));
  // 49 - 24 leaves 25 cells, columns 24 to 48; the console gets the notice at full length.
  shell.kit().WinPrint(kMainWindow, kNoticeColumn, row, kMainAttribute,
                       notice.Fitted(kInteriorWidth - kNoticeColumn));
  shell.machine().console.Error(notice.Whole());
  return kExitStopped;
}

}  // namespace shell
