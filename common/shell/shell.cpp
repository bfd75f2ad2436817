#include "common/shell/shell.h"

#include <system_error>

#include "common/fileio/file_access.h"
#include "common/fileio/name_lookup.h"
#include "common/fileio/standard_stream.h"
#include "common/shell/batch.h"
#include "common/sound/effects.h"
#include "common/text/shown_name.h"
#include "common/text/upper_case.h"
#include "pc/stop_signal.h"

namespace shell {
namespace {

constexpr int kMainStyle = 0xB2;   // double frame, see-through shadow, grows open
constexpr int kTitleStyle = 0x31;  // single frame, see-through shadow
constexpr int kFieldOptions = 0x12E;
constexpr int kEndEffect = 9;

}  // namespace

// The asked name is kept as a part of its own, apart from the text after it, so that Fitted can
// shorten the name for the window row while Whole gives it in full.
NamedText AmbiguousText(std::string_view name, const std::vector<std::string>& candidates) {
  std::string list;
  for (const std::string& candidate : candidates) {
    list += (list.empty() ? "" : ", ") + text::EscapedName(candidate);
  }
  return {"", std::string(name), " matches several files: " + list};
}

// Cuts first and pads second, so the result is exactly `width` bytes: with width 5, "AB" gets
// three blanks and "ABCDEFG" becomes "ABCDE". It counts bytes, so UTF-8 text has to be turned into
// glyphs beforehand.
std::string FieldText(std::string_view name, int width) {
  std::string text(name.substr(0, width));
  text.resize(width, ' ');
  return text;
}

// Fitting comes last: after FieldGlyphs a letter takes one byte, so the cut counts screen cells
// and cannot split a UTF-8 letter.
std::string ShownInField(std::string_view name, int width) {
  return FieldText(text::FieldGlyphs(text::FoldUpper(name)), width);
}

// Folding and cutting lose information, so the field is compared with what `current` would show.
// With current "in.voc", a field still reading "IN.VOC" plus blanks gives back "in.voc". Once
// edited, only the text in the field counts, and the part of a long name beyond the width is gone.
std::string NameFromField(std::string_view field, std::string_view current) {
  if (field == ShownInField(current, static_cast<int>(field.size()))) return std::string(current);
  const size_t end = field.find_last_not_of(' ');
  // A field of blanks only means no name; without this exit, npos + 1 would wrap to 0.
  if (end == std::string_view::npos) return {};
  return text::NameFromGlyphs(field.substr(0, end + 1));
}

// Machine and layout are held by reference, so both must outlive the shell.
ConverterShell::ConverterShell(pc::Machine& machine, const ShellLayout& layout)
    : machine_(machine), layout_(layout), kit_(machine) {}

ConverterShell::Start ConverterShell::StartUp(const pc::CommandLine& command_line) {
  return StartUp(ParseOptions(command_line, layout_.options));
}

ConverterShell::Start ConverterShell::StartUp(const Options& options) {
  int mode = 4;
  kit_.KitInit(mode);
  options_ = options;
  switch (options_.ask) {
    case Options::Ask::kUsage:
      return PrintPlain(std::string(layout_.usage) + "\n\n\n");
    case Options::Ask::kHelp:
      return PrintPlain(HelpText(layout_.options, layout_.usage));
    case Options::Ask::kVersion:
      return PrintPlain(std::string(layout_.titles.front().text) + "\n");
    case Options::Ask::kRefused:
      return Refuse(options_.refusal);
    case Options::Ask::kRun:
      break;
  }
  // Someone at the terminal gets the window, which has no room for some modifiers; keys
  // from a pipe answer the same prompts without it.
  if (machine_.text.Watched()) {
    if (const std::string_view why = NotInWindow(options_, layout_.options); !why.empty()) {
      return Refuse(why);
    }
  }
  // The mixer takes its own names, and a batch takes one source after another.
  if (layout_.options.name_count != 2 || options_.target_directory) return Start::kMainScreen;
  const std::vector<std::string>& words = options_.names;
  TakeSourceWord(words.empty() ? std::string() : words[0]);
  target_name = words.size() < 2 ? std::string() : words[1];
  both_named_ = !source_name.empty() && !target_name.empty();
  return Start::kMainScreen;
}

void ConverterShell::TakeSourceWord(const std::string& word) {
  // Names keep the spelling they were given: a new file takes it, and an existing one
  // is found through it first (the form shows them folded, as DOS did).
  source_name = SourceSpelling(word);
  if (word.empty()) return;
  if (fileio::IsStandardStream(source_name)) {
    if (!AcceptSource(source_name)) source_name.clear();
  } else if (kit_.FileExists(source_name) != kit::kExistsFile) {
    TellWhyNoSource(source_name);
    source_name.clear();
  }
}

std::string ConverterShell::SourceSpelling(const std::string& word) {
  if (word.empty() || fileio::IsStandardStream(word) || !layout_.add_voc_extension) return word;
  if (word.find('.') != std::string::npos || kit_.FileExists(word) == kit::kExistsFile) return word;
  return kit_.FileExists(word + ".VOC") == kit::kExistsFile ? word + ".VOC" : word;
}

bool ConverterShell::LeaveExistingTarget(std::string_view name) {
  if (!options_.no_clobber || fileio::IsStandardStream(name) || name.empty()) return false;
  if (fileio::LookUpTarget(name).status != fileio::NameLookup::Status::kFound) return false;
  ShowError(NamedText{"", std::string(name), " exists; left as it was"});
  return true;
}

void ConverterShell::ReportWritten(std::string_view target, const std::vector<std::string>& names,
                                   const RunSummary& summary) {
  written_ = target;
  if (options_.quiet) return;
  const std::string program(layout_.options.program);
  std::string line = program + ": " + text::EscapedName(target) + ": " +
                     std::to_string(summary.size) + " bytes, " + std::to_string(summary.rate) +
                     " Hz, " + summary.setting;
  if (summary.clipped && *summary.clipped > 0) {
    line += ", " + std::to_string(*summary.clipped) +
            (*summary.clipped == 1 ? " sample clipped" : " samples clipped");
  }
  line += summary.remark;
  if (!summary.complete) line += " (stopped; the part is kept)";
  machine_.console.Note(line);
  if (!plain_tool() && summary.complete) {
    const std::string started_as = ProgramToRepeat(options_.program_path, program);
    machine_.console.Note("again: " + RepeatingCommand(started_as, summary.again, names));
  }
}

ConverterShell::Start ConverterShell::Refuse(std::string_view why) {
  machine_.console.Error(why);
  machine_.console.Note("Try '" + std::string(layout_.options.program) + " --help'.");
  return Start::kRefused;
}

// Success gives kUsage for the help and version texts too, which ends in exit status 0; a failed
// write ends in status 1.
ConverterShell::Start ConverterShell::PrintPlain(const std::string& text) {
  if (!machine_.console.Print(text)) {
    machine_.console.Error("cannot write to standard output");
    return Start::kOutputFailed;
  }
  return Start::kUsage;
}

// The main window must open first: with the default rectangles the two share row 8 from column 8
// to 34, and the title has to lie on top there.
void ConverterShell::OpenWindows() {
  const Rect& m = layout_.main_window;
  kit_.WinOpen(m.left, m.top, m.right, m.bottom, kMainStyle, kTitleAttribute, "", kMainWindow);
  kit_.WinSetAttr(kMainWindow, kMainAttribute);
  kit_.WinClear(kMainWindow);
  for (const Text& label : layout_.labels) {
    kit_.WinPrint(kMainWindow, label.column, label.row, kMainAttribute, label.text);
  }
  const Rect& t = layout_.title_window;
  kit_.WinOpen(t.left, t.top, t.right, t.bottom, kTitleStyle, kTitleAttribute, "", kTitleWindow);
  for (const Text& line : layout_.titles) {
    kit_.WinPrint(kTitleWindow, line.column, line.row, kTitleAttribute, line.text);
  }
  windows_open_ = true;
  // Only the window row is written now, because StartUp has already sent this text to the console.
  if (untold_source_) {
    PrintMessageRow(untold_source_->Fitted(MessageWidth()));
    untold_source_.reset();
  }
}

bool ConverterShell::RunNameForm() {
  // False holds for the first round only. If that round refuses a name, `edit` is true from then
  // on and the user can correct it.
  bool edit = !(layout_.skip_form_when_named && both_named_);
  while (true) {
    kit_.FormBegin(kMainWindow, 2, 1);
    // The form gets pointers to these two strings and edits them in place, so they must live until
    // they are read back below.
    std::string source_field = ShownInField(source_name);
    std::string target_field = ShownInField(target_name);
    kit_.FormField(1, 2, 2, "Source File:", kMainAttribute, kFieldOptions, 0, "", &source_field, 1,
                   kMainAttribute);
    kit_.FormField(2, 2, 5, "Target File:", kMainAttribute, kFieldOptions, 0, "", &target_field, 1,
                   kMainAttribute);
    int done = edit ? 0 : 1;
    while (done == 0) {
      int field = 0;
      int key = 0;
      kit_.FormEdit(field, done, key);
      if (done != 0) break;
      if (key == kit::kKeyEnded) InputEnded("the form");
      // Leaving here skips the read-back, so edits made in this round are dropped and both names
      // stay as they were.
      if (key == pc::keys::kEsc || key == kit::kKeyEnded) return false;
      if (key == pc::keys::kEnter) {
        if (field == 1) {
          kit_.FormFocus(2);
        } else {
          done = 1;
        }
      }
    }
    edit = true;
    // Both fields are read back before either is checked, so a refusal of one does not lose what
    // was typed in the other.
    source_name = NameFromField(source_field, source_name);
    target_name = NameFromField(target_field, target_name);
    if (target_name.empty()) {
      // The form comes back unchanged; pipe mode also tells of a source that would fail.
      if (!source_name.empty() && kit_.FileExists(source_name) != kit::kExistsFile) {
        TellWhyNoSource(source_name);
      }
      machine_.console.Message("no target file given");
      continue;
    }
    // A refused source comes back cleared while the target stays, so the next round needs only a
    // new source.
    if (AcceptSource(source_name)) return true;
  }
}

bool ConverterShell::AcceptSource(std::string& name) {
  // "-" is standard input, which carries the keys unless the converter runs as a plain tool.
  if (fileio::IsStandardStream(name)) {
    if (plain_tool()) return true;
    machine_.console.Message(
        "a source \"-\" (standard input) needs the setting as an option, or --batch");
    name.clear();
    return false;
  }
  if (kit_.FileExists(name) == kit::kExistsFile) return true;
  TellWhyNoSource(name);
  name.clear();
  return false;
}

// Looks the name up again to find the reason, so it is meant for names already refused. Before the
// windows open, the text goes to the console and is kept for OpenWindows; afterwards it goes out
// at once.
void ConverterShell::TellWhyNoSource(const std::string& name) {
  if (name.empty()) return machine_.console.Message("no source file given");
  const fileio::NameLookup lookup = fileio::LookUpName(name);
  const bool ambiguous = lookup.status == fileio::NameLookup::Status::kAmbiguous;
  NamedText text;
  if (ambiguous) {
    text = AmbiguousText(name, lookup.candidates);
  } else {
    std::string_view why = ": no such file";
    switch (fileio::KindOfFound(lookup)) {
      case fileio::NameKind::kDirectory:
        why = " is a directory, not a file";
        break;
      case fileio::NameKind::kOther:
        why = " is not a regular file";
        break;
      default:
        break;
    }
    text = NamedText{"", name, std::string(why)};
  }
  if (!windows_open_) {
    // A command-line name: told once on stderr, and in the window when it opens.
    machine_.console.Error(text.Whole());
    // A plain tool opens no window, so nothing is kept for one.
    if (!plain_tool()) untold_source_ = text;
    return;
  }
  // In the form the window shows an ambiguous name; the other refusals only clear the
  // field, and pipe mode says why on stderr.
  if (ambiguous) return ShowError(text);
  machine_.console.Message(text.Whole());
}

void ConverterShell::InputEnded(std::string_view where, bool setting_given) {
  // A stop signal also ends a wait; the host tells of that itself.
  if (pc::PendingStopSignal() != 0) return;
  std::string line = "input ended at " + std::string(where);
  // A pipe of names into a loop of runs feeds the first run's keys; say where they come from.
  if (!setting_given) {
    line += " (keys are read from standard input; give a setting option, such as " +
            std::string(layout_.options.setting_example) + ", to run without keys)";
  }
  machine_.console.Message(line);
}

// The default window, 8 to 58, has 58 - 8 - 1 = 49 inner columns, which leaves 47 for the text.
size_t ConverterShell::MessageWidth() const {
  // The interior of the main window less a blank at each end.
  const Rect& m = layout_.main_window;
  return static_cast<size_t>(m.right - m.left - 1 - 2);
}

// The line is padded to the full inner width so that it wipes out a longer message or the key hint
// that stood there before.
void ConverterShell::PrintMessageRow(std::string_view text) {
  std::string line(" ");
  line += text.substr(0, MessageWidth());
  line.resize(MessageWidth() + 2, ' ');
  kit_.WinPrint(kMainWindow, 0, layout_.key_hint_row, kMainAttribute, line);
}

void ConverterShell::ShowMessage(std::string_view text) {
  PrintMessageRow(text);
  machine_.console.Message(text);
}

void ConverterShell::ShowError(const NamedText& text) {
  PrintMessageRow(text.Fitted(MessageWidth()));
  machine_.console.Error(text.Whole());
}

void ConverterShell::ShowError(std::string_view text) {
  PrintMessageRow(text);
  machine_.console.Error(text);
}

bool ConverterShell::AskKeep(std::string_view question, int column) {
  kit_.WinPrint(kMainWindow, column, layout_.key_hint_row, kMainAttribute, question);
  machine_.console.Message(question);
  while (true) {
    const auto key = machine_.keyboard.Wait();
    if (!key) {
      InputEnded("the keep question", /*setting_given=*/true);
      return false;
    }
    const uint8_t c = key->code;
    if (c == 'Y' || c == 'y') return true;
    if (c == 'N' || c == 'n') return false;
  }
}

void ConverterShell::TellStop(const NamedText& text) {
  ShowError(text);
  stop_told_ = true;
  pc::MarkStopTold();
}

int ConverterShell::EndSequence(int status) {
  // A plain command-line tool ends without a tone.
  if (!plain_tool()) sound::PlayEffect(machine_, kEndEffect);
  kit_.WinClose(kTitleWindow);
  kit_.WinClose(kMainWindow);
  const int signal = pc::PendingStopSignal();
  if (signal == 0 || status == 128 + signal) return status;
  // The stop came once the run had its outcome, or outside a run.
  if (!stop_told_) {
    machine_.console.Error(written_.empty()
                               ? std::string("interrupted")
                               : NamedText{"interrupted after ", written_, " was written"}.Whole());
    stop_told_ = true;
    pc::MarkStopTold();
  }
  return 128 + signal;
}

int RunConverterProgram(pc::Machine& machine, const Options& options, const ShellLayout& layout,
                        int (*convert)(ConverterShell& shell)) {
  ConverterShell shell(machine, layout);
  switch (shell.StartUp(options)) {
    case ConverterShell::Start::kUsage:
      return shell.EndSequence(kExitOk);
    case ConverterShell::Start::kOutputFailed:
    case ConverterShell::Start::kRefused:
      return shell.EndSequence(kExitStopped);
    case ConverterShell::Start::kMainScreen:
      break;
  }
  if (shell.options().target_directory) return shell.EndSequence(RunBatch(shell, convert));
  if (shell.plain_tool()) {
    // No window and no form: the names are the command line's, the source already
    // looked at (and told of, when it is none).
    if (shell.source_name.empty()) return shell.EndSequence(kExitStopped);
  } else {
    shell.OpenWindows();
    if (!shell.RunNameForm()) return shell.EndSequence(kExitStopped);
  }
  // The names are final: an existing target that is to stay is left before any question.
  if (shell.LeaveExistingTarget(shell.target_name)) return shell.EndSequence(kExitStopped);
  return shell.EndSequence(convert(shell));
}

}  // namespace shell
