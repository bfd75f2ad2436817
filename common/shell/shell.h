#pragma once

// The converters' common frame: start, command line, main and title windows, the
// two-field name form, messages, and the end sequence every way out goes through.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fileio/failure_text.h"
#include "common/kit/kit.h"
#include "common/shell/options.h"
#include "common/text/named_text.h"
#include "pc/command_line.h"
#include "pc/machine.h"

namespace shell {

inline constexpr int kMainWindow = 1;
inline constexpr int kTitleWindow = 2;
inline constexpr int kMainAttribute = 27;   // light cyan on blue
inline constexpr int kTitleAttribute = 31;  // bright white on blue
inline constexpr int kNameWidth = 30;       // the form's name fields

// Exit statuses: 0 only for a conversion that ran to its normal end, or the usage line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitStopped = 1;  // Esc, end of input, a refused pair, a kept part
inline constexpr int kExitFailed = 2;   // a file operation failed

// The texts that name a file, and the message for a failed file step, as every program
// words them.
using fileio::FailureText;
using text::NamedText;

struct Rect {
  int left, top, right, bottom;
};

struct Text {
  int column, row;
  std::string_view text;
};

// What a converter puts into the shell: its texts and where they stand.
struct ShellLayout {
  std::string_view usage;
  Rect main_window{8, 8, 58, 22};
  Rect title_window{5, 4, 34, 8};
  std::vector<Text> labels;  // the main window's fixed lines, written in this order
  std::vector<Text> titles;  // the title window's lines
  int key_hint_row = 12;     // "Press [ESC] to Exit" and the keep question
  bool add_voc_extension = true;
  // Both names came from the command line: the form is shown but not edited.
  bool skip_form_when_named = false;
  OptionTable options{};  // the program's name, setting options and keys for --help
};

// What a run wrote, for the summary line on standard error.
struct RunSummary {
  int64_t size = 0;                   // bytes
  int rate = 0;                       // Hz
  std::string setting{};              // "louder by 50 %"
  std::optional<uint64_t> clipped{};  // samples clipped, where the tool counts them
  std::string_view remark{};          // the line's last words: ", filtered"
  std::vector<std::string> again{};   // the options that repeat the setting
  bool complete = true;               // false for a part kept after Esc
};

inline constexpr std::string_view kKeyHint = "Press [ESC] to Exit";
inline constexpr int kKeyHintColumn = 29;

// The --help lines for the keys every converter's form takes, and for Esc where the run
// can be stopped.
inline constexpr std::string_view kEnterKeyHelp =
    "Enter    next field; in the Target File field, accept the names";
inline constexpr std::string_view kTabKeysHelp = "Tab, Shift+Tab  the next or the previous field";
inline constexpr std::string_view kEscKeyHelp =
    "Esc      leave the form; during the run, stop (then Y keeps, N deletes)";
inline constexpr std::string_view kEditKeysHelp =
    "Left, Right, Home, End, Backspace, Del, Ins  edit a field";

class ConverterShell {
 public:
  ConverterShell(pc::Machine& machine, const ShellLayout& layout);

  enum class Start { kUsage, kOutputFailed, kRefused, kMainScreen };
  // Starts the kit and takes the options read from the command line; for "?" the usage
  // line is printed, for --help the help, for --version the program's name and version,
  // and a bad command line is told in one line.
  Start StartUp(const Options& options);
  // The same, reading `command_line` with the layout's table first.
  Start StartUp(const pc::CommandLine& command_line);
  // The names the command line gives, for the tools that take them themselves.
  const Options& options() const { return options_; }

  // The main window with its lines, then the title window over its corner.
  void OpenWindows();

  // The two-field form until a target and an existing source file are given. False when
  // the user left with Esc, or no key can come any more.
  bool RunNameForm();

  // True when `name` names an existing file; otherwise it is cleared, and pipe mode
  // (or the window, for an ambiguous name) says why.
  bool AcceptSource(std::string& name);
  // Why `name` is no source: in the window for an ambiguous name, else in pipe mode.
  void TellWhyNoSource(const std::string& name);
  // In pipe mode: the keys ran out at `where` ("the rate prompt"); before the setting
  // was given, the line tells where the keys come from.
  void InputEnded(std::string_view where, bool setting_given = false);

  // The source word of the command line as `source_name`: "-", the file it names, or
  // with ".VOC" added where that names one; empty (and told why) otherwise.
  void TakeSourceWord(const std::string& word);
  // The word, or the word with ".VOC" where only that names a file.
  std::string SourceSpelling(const std::string& word);
  // With --no-clobber, an existing target `name` is told of and left as it is: true.
  bool LeaveExistingTarget(std::string_view name);

  // A message on the key hint row of the main window, and on stderr in pipe mode.
  void ShowMessage(std::string_view text);
  // The same for a failure, which the terminal host gives again on stderr once the
  // window is gone.
  void ShowError(std::string_view text);
  // A failure that names a file: the window shortens the name to fit its row, stderr
  // gives it whole.
  void ShowError(const NamedText& text);

  // Asks `question` at `column` of the key hint row until Y or N (either case). False
  // for N, and when no key can come any more.
  bool AskKeep(std::string_view question, int column);

  // A stop signal's line: the run it cut short, and what that left.
  void TellStop(const NamedText& text);

  // Effect 9, the title and main windows closed. Returns `status` for main to exit with;
  // after a stop signal, 128 + the signal, told with what the run left when the run
  // has not told it ("interrupted after OUT.VOC was written").
  int EndSequence(int status);

  // The summary line (unless --quiet), and after a run with the window the command
  // line that repeats it.
  void ReportWritten(std::string_view target, const std::vector<std::string>& names,
                     const RunSummary& summary);

  // A setting option or --batch was given: no window, no form, no prompt, no key.
  bool plain_tool() const { return options_.plain_tool; }
  // The windows are open; a plain tool has none, so nothing of the run is drawn.
  bool windows_open() const { return windows_open_; }
  // Someone sees each step of the run: the windows are on a terminal. Where nobody
  // does (pipe mode), a count is drawn as the run leaves it, not after every chunk.
  bool ShowsEveryChunk() const { return windows_open_ && machine_.text.Watched(); }
  void set_plain_tool(bool on) { options_.plain_tool = on; }

  pc::Machine& machine() { return machine_; }
  kit::Kit& kit() { return kit_; }
  const ShellLayout& layout() const { return layout_; }

  std::string source_name;
  std::string target_name;

 private:
  void PrintMessageRow(std::string_view text);
  // The characters a message row holds.
  size_t MessageWidth() const;
  // Plain output for the usage line and the version; a failed write is told.
  Start PrintPlain(const std::string& text);
  // A command line refused: `why`, then where help is.
  Start Refuse(std::string_view why);

  pc::Machine& machine_;
  const ShellLayout& layout_;
  kit::Kit kit_;
  Options options_;
  bool both_named_ = false;
  bool stop_told_ = false;
  std::string written_;  // the latest target the run finished
  bool windows_open_ = false;
  // A command-line source refused before the windows opened, shown when they do.
  std::optional<NamedText> untold_source_;
};

// A two-field converter from start to end: the command line, the windows, the name
// form, then `convert` (given the accepted names), and the end sequence on every way out.
int RunConverterProgram(pc::Machine& machine, const Options& options, const ShellLayout& layout,
                        int (*convert)(ConverterShell& shell));

// "OUT.VOC matches several files: out.voc, Out.voc" for a name the case-blind lookup
// finds more than once.
NamedText AmbiguousText(std::string_view name, const std::vector<std::string>& candidates);

// A name fitted to a form field: padded with blanks or cut to the width.
std::string FieldText(std::string_view name, int width = kNameWidth);
// A name as its field shows it: folded, its UTF-8 letters as code page 437 glyphs, fitted.
std::string ShownInField(std::string_view name, int width = kNameWidth);
// The name a field gives back: its text without trailing blanks, each glyph turned back
// into its UTF-8 letter, or the current name's bytes whole when the field still shows
// it unchanged (a command-line name longer than the field is not silently cut).
std::string NameFromField(std::string_view field, std::string_view current);

}  // namespace shell
