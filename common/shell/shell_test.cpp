/*
 * Drives the shell and the batch runner against an emulated machine and checks the names, exit
 * statuses, console lines and screen cells that result. A shell test starts a shell from a command
 * line, opens its windows if it needs them, queues keys before the form runs and closes with the
 * end sequence, because the following case draws on the same screen. The field tests need no
 * machine and go straight to the conversion between a name and what its field shows. The batch
 * tests replace the conversion with a scripted function, so that each file's outcome is chosen by
 * the test. The pending stop signal and the script pointer outlive a test body, so the batch
 * fixture resets both.
 */
#include "common/shell/shell.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "common/shell/batch.h"
#include "common/shell/testing/converter_test_fixture.h"
#include "pc/stop_signal.h"

namespace shell {
namespace {

using testing::Bytes;

// The layout is static because ConverterShell keeps only a reference to it, so it has to outlive
// every shell built here.
const ShellLayout& TestLayout() {
  static const ShellLayout kLayout{
      .usage = "Usage: TEST",
      .labels = {{11, 10, "File Size:"}, {kKeyHintColumn, 12, kKeyHint}},
      .titles = {{1, 0, "TEST V. 1.0"}},
      .options = {.program = "test",
                  .settings = {{"level", 'l', "N", "the level",
                                [](std::string_view value) {
                                  // An empty string accepts the value; other text is the reason
                                  // for refusal, so "-l 2" is told as "--level '2': only 1".
                                  return value == "1" ? std::string() : std::string("only 1");
                                }}}},
  };
  return kLayout;
}

class ShellTest : public testing::ConverterTest {
 protected:
  // Each call replaces the previous shell, so a reference from an earlier call dangles afterwards.
  // The start is checked with EXPECT because a gtest ASSERT cannot be used in a function that
  // returns a value.
  ConverterShell& Start(const pc::CommandLine& command_line) {
    shell_ = std::make_unique<ConverterShell>(machine_.machine(), TestLayout());
    EXPECT_EQ(shell_->StartUp(command_line), ConverterShell::Start::kMainScreen);
    return *shell_;
  }
  std::unique_ptr<ConverterShell> shell_;
};

// The files are written in upper case and mostly named in lower case, so the source must be found
// without regard to case and yet keep the given spelling. For "song" neither a point nor a file of
// that name is there, so ".VOC" is tried, SONG.VOC matches and the source becomes "song.VOC". A
// source that cannot be found is cleared, while the target is kept unchecked.
TEST_F(ShellTest, ResolvesCommandLineNames) {
  WriteFile("SONG.VOC", Bytes(40, 1));
  WriteFile("IN.VOC", Bytes(40, 1));
  WriteFile("My Song.voc", Bytes(40, 1));
  // Far longer than the 30 characters of a form field, to show that a command-line name does not
  // pass through the field's cut.
  const std::string long_path = std::string(200, 'L');
  const struct {
    pc::CommandLine line;
    const char* source;
    const char* target;
  } cases[] = {
      // Names keep the spelling given; ".VOC" is added to a source without a point.
      {pc::CommandLine("song out.voc"), "song.VOC", "out.voc"},
      {pc::CommandLine("SONG.VOC out"), "SONG.VOC", "out"},  // the target is taken as it is
      {pc::CommandLine("a.b out.voc"), "", "out.voc"},  // a name with a point gets no extension
      {pc::CommandLine("nosuch out.voc"), "", "out.voc"},
      {pc::CommandLine("in.voc -- -x"), "in.voc", "-x"},                      // after "--" a name
      {pc::CommandLine("in.voc -q out.voc"), "in.voc", "out.voc"},            // options anywhere
      {pc::CommandLine("in.voc " + long_path), "in.voc", long_path.c_str()},  // stay whole
      {pc::CommandLine(std::vector<std::string>{"my song.voc", "Loud Song.voc"}), "my song.voc",
       "Loud Song.voc"},  // each argument one word
  };
  for (const auto& c : cases) {
    ConverterShell& shell = Start(c.line);
    EXPECT_EQ(shell.source_name, c.source) << ::testing::PrintToString(c.line.words);
    EXPECT_EQ(shell.target_name, c.target) << ::testing::PrintToString(c.line.words);
  }
}

TEST_F(ShellTest, UsageHelpVersionAndRefusalsArePlainAndNoWindowOpens) {
  using Start = ConverterShell::Start;
  const struct {
    pc::CommandLine line;
    Start start;
    const char* printed;  // the start of what goes to standard output
    const char* error;    // the one line on stderr
  } cases[] = {
      {pc::CommandLine("?"), Start::kUsage, "Usage: TEST\n\n\n", ""},
      {pc::CommandLine("in.voc ? out.voc"), Start::kUsage, "Usage: TEST\n\n\n", ""},
      {pc::CommandLine("in.voc -h"), Start::kUsage, "Usage: TEST\n       test [OPTION]...", ""},
      {pc::CommandLine("--help"), Start::kUsage, "Usage: TEST\n       test [OPTION]...", ""},
      {pc::CommandLine("--version"), Start::kUsage, "TEST V. 1.0\n", ""},
      {pc::CommandLine("--VERSION"), Start::kRefused, "", "unknown option '--VERSION'"},
      {pc::CommandLine("-l 2 a b"), Start::kRefused, "", "--level '2': only 1"},
      {pc::CommandLine("a b c"), Start::kRefused, "",
       "one name too many: 'c' (test takes a source and a target)"},
  };
  for (const auto& c : cases) {
    // The cases share one machine, so what the previous one printed must go before the exact
    // comparisons below.
    machine_.console.printed.clear();
    machine_.console.errors.clear();
    machine_.console.notes.clear();
    ConverterShell shell(machine_.machine(), TestLayout());
    EXPECT_EQ(shell.StartUp(c.line), c.start) << c.line.words.size();
    // Only as much as the expected text is compared, since the help goes on after its first lines.
    EXPECT_EQ(machine_.console.printed.substr(0, std::string_view(c.printed).size()), c.printed);
    if (c.start == Start::kRefused) {
      EXPECT_EQ(machine_.console.errors, std::vector<std::string>{c.error});
      EXPECT_EQ(machine_.console.notes, std::vector<std::string>{"Try 'test --help'."});
    } else {
      EXPECT_TRUE(machine_.console.errors.empty());
    }
    EXPECT_FALSE(shell.kit().IsOpen(kMainWindow));
  }
}

// The two names take different branches of TellWhyNoSource: "nosuch.voc" matches nothing, while
// "Ab.voc" matches both files except for case and is ambiguous. This needs a file system that
// keeps ab.voc and aB.voc apart.
TEST_F(ShellTest, ACommandLineSourceThatIsRefusedIsShownWhenTheWindowOpensAndToldOnce) {
  WriteFile("ab.voc", Bytes(40, 1));
  WriteFile("aB.voc", Bytes(40, 1));
  for (const char* name : {"nosuch.voc", "Ab.voc"}) {
    machine_.console.errors.clear();
    ConverterShell& shell = Start(pc::CommandLine(std::vector<std::string>{name, "out.voc"}));
    ASSERT_EQ(machine_.console.errors.size(), 1u) << name;
    EXPECT_EQ(machine_.console.errors[0].rfind(name, 0), 0u) << machine_.console.errors[0];
    shell.OpenWindows();
    // The message row of the main window (row 12 inside it) tells it.
    EXPECT_EQ(WindowText(8, 8, 1, 12, static_cast<int>(std::string_view(name).size())), name);
    // Still one error: OpenWindows draws the stored text on the message row without sending it to
    // the console again.
    EXPECT_EQ(machine_.console.errors.size(), 1u) << name;
    shell.EndSequence(kExitOk);
  }
}

TEST_F(ShellTest, WindowsShowTheirLinesAndClosingRestoresTheScreen) {
  for (int row = 0; row < pc::TextScreen::kRows; ++row) {
    for (int column = 0; column < pc::TextScreen::kColumns; ++column) {
      // Neighbouring cells get different letters, so a restored area that is off by one column or
      // row would show as a difference.
      machine_.text.Put(column, row, {static_cast<uint8_t>('a' + (row + column) % 26), 0x07});
    }
  }
  // A copy of the whole screen, taken before the shell starts so that anything StartUp leaves
  // behind would count too.
  const pc::TextScreen before = machine_.text;
  ConverterShell& shell = Start(pc::CommandLine());
  shell.OpenWindows();
  EXPECT_EQ(WindowText(8, 8, 11, 10, 10), "File Size:");
  EXPECT_EQ(machine_.text.Get(8 + 11, 8 + 10).attr, kMainAttribute);
  EXPECT_EQ(WindowText(8, 8, 29, 12, 19), "Press [ESC] to Exit");
  EXPECT_EQ(WindowText(5, 4, 1, 0, 11), "TEST V. 1.0");
  EXPECT_EQ(machine_.text.Get(5 + 1, 4).attr, kTitleAttribute);
  // With no stop signal pending the status comes back as given. The title window overlaps the main
  // one and was opened last, so it is closed first.
  EXPECT_EQ(shell.EndSequence(kExitOk), kExitOk);
  for (int row = 0; row < pc::TextScreen::kRows; ++row) {
    for (int column = 0; column < pc::TextScreen::kColumns; ++column) {
      EXPECT_EQ(machine_.text.Get(column, row), before.Get(column, row)) << column << "," << row;
    }
  }
}

// Enter in the source field only moves on to the target; there it accepts. The fields show the
// names in upper case, but an untouched field gives back the command line's spelling, hence
// "in.voc". After Esc or the end of input the form returns before reading its fields, so names are
// compared only for an accepted form.
TEST_F(ShellTest, FormFlows) {
  WriteFile("IN.VOC", Bytes(40, 1));
  const struct {
    const char* name;
    std::string keys;
    bool accepted;
    const char* source;
    const char* target;
  } cases[] = {
      {"Enter twice", "\r\r", true, "in.voc", "out.voc"},
      {"Tab then Enter", "\t\r", true, "in.voc", "out.voc"},
      {"Esc in the source field", "\x1b", false, "IN.VOC", "OUT.VOC"},
      {"Esc in the target field", "\r\x1b", false, "IN.VOC", "OUT.VOC"},
      {"input ends", "\r", false, "IN.VOC", "OUT.VOC"},
  };
  for (const auto& c : cases) {
    ConverterShell& shell = Start(pc::CommandLine("in.voc out.voc"));
    shell.OpenWindows();
    machine_.keyboard.Type(c.keys);
    EXPECT_EQ(shell.RunNameForm(), c.accepted) << c.name;
    if (c.accepted) {
      EXPECT_EQ(shell.source_name, c.source) << c.name;
      EXPECT_EQ(shell.target_name, c.target) << c.name;
    }
    shell.EndSequence(kExitOk);
  }
}

// The target starts empty, so there is no earlier spelling to return to and the name is what the
// field shows.
TEST_F(ShellTest, ATypedTargetIsFoldedToUpperCase) {
  WriteFile("IN.VOC", Bytes(40, 1));
  ConverterShell& shell = Start(pc::CommandLine("in.voc"));
  shell.OpenWindows();
  machine_.keyboard.Type("\rb.voc\r");
  EXPECT_TRUE(shell.RunNameForm());
  EXPECT_EQ(shell.target_name, "B.VOC");
  EXPECT_EQ(WindowText(8, 8, 15, 5, 6), "B.VOC ");
}

TEST_F(ShellTest, AnEmptyTargetOrAMissingSourceBringsTheFormBack) {
  WriteFile("IN.VOC", Bytes(40, 1));
  ConverterShell& shell = Start(pc::CommandLine("nosuch.voc"));
  shell.OpenWindows();
  // The source field is empty, the target too: Enter twice comes back to the form.
  machine_.keyboard.Type("\r\r");
  // A missing source: cleared, the form again; then a good source.
  machine_.keyboard.Type("x.voc\rout.voc\r");
  // The refused source was cleared but OUT.VOC stayed in its field, so this pass types only the
  // source and Enter takes the target as it stands.
  machine_.keyboard.Type("in.voc\r\r");
  EXPECT_TRUE(shell.RunNameForm());
  EXPECT_EQ(shell.source_name, "IN.VOC");
  EXPECT_EQ(shell.target_name, "OUT.VOC");
  // No key is left over, so the form came back exactly as often as the typed passes assume.
  EXPECT_TRUE(machine_.keyboard.empty());
}

TEST(NameFromFieldTest, AnUnchangedFieldKeepsTheBytesAndAnEditedOneGivesUtfEight) {
  const std::string name = "\xC3\x9Cn\xC3\xAF c\xC3\xB8.voc";  // Ünï cø.voc
  const std::string field = ShownInField(name);
  // The 13 bytes become 10 glyphs. Code page 437 has no capital for ï, which stays small, and no ø
  // at all, which becomes "?".
  EXPECT_EQ(field.substr(0, 10), "\x9AN\x8B C?.VOC");
  EXPECT_EQ(NameFromField(field, name), name);
  // Edited: the ø was shown as "?", and the glyphs come back as UTF-8 letters.
  EXPECT_EQ(NameFromField(FieldText("\x9AN\x8B C?.VOX"), name), "\xC3\x9CN\xC3\xAF C?.VOX");
}

TEST(NameFromFieldTest, KeepsALongNameTheFieldStillShows) {
  const std::string long_name = "A_VERY_LONG_DIRECTORY_NAME/A_FILE_NAME.VOC";
  // The field holds the first 30 of the 42 characters, "A_VERY_LONG_DIRECTORY_NAME/A_F"; since
  // that still matches, the whole name comes back.
  EXPECT_EQ(NameFromField(FieldText(long_name), long_name), long_name);
  EXPECT_EQ(NameFromField(FieldText("EDITED.VOC"), long_name), "EDITED.VOC");
  // Only trailing blanks are padding; leading ones belong to the name.
  EXPECT_EQ(NameFromField(FieldText("  LEAD.VOC"), ""), "  LEAD.VOC");
  EXPECT_EQ(NameFromField(FieldText(""), "X"), "");
}

// Each file of a batch ends as its entry says; a stop signal arrives during the one
// marked so.
struct Script {
  std::vector<int> statuses{};
  // The index of the run that gets the signal; the default is one that no run reaches.
  size_t signalled = SIZE_MAX;
  std::vector<std::string> targets{};  // as each run got them
};
// Convert is handed over as a plain function and can capture nothing, so it finds its script here.
// It must be set before RunBatch.
Script* script = nullptr;

int Convert(ConverterShell& shell) {
  // The targets recorded so far number the current run, so this is read before the new one is
  // added.
  const size_t index = script->targets.size();
  script->targets.push_back(shell.target_name);
  if (index == script->signalled) {
    pc::NoteStopSignal(SIGINT);
    return 128 + SIGINT;
  }
  // A run beyond the scripted ones throws here, so a file that should have been skipped cannot
  // pass unnoticed.
  return script->statuses.at(index);
}

class BatchTest : public testing::ConverterTest {
 protected:
  void TearDown() override {
    // The pending signal belongs to the process, not the fixture; left set, it would turn a later
    // test's exit status into 128 plus the signal.
    pc::NoteStopSignal(0);
    script = nullptr;
    ConverterTest::TearDown();
  }
};

// In the first case A ends with 0 (written), B with 2 (failed) and C with 1, which counts as
// refused together with MISSING.VOC. D already exists in OUT and -n leaves it, so only three runs
// need a status, and the batch returns 2. In the second case the signal ends the batch before C
// starts.
TEST_F(BatchTest, EachSourceRunsInTurnAndTheLastLineCountsHowTheyEnded) {
  for (const char* name : {"A.VOC", "B.VOC", "C.VOC", "D.VOC"}) WriteFile(name, Bytes(40, 1));
  std::filesystem::create_directory("OUT");
  WriteFile("OUT/D.VOC", Bytes{1});
  const struct {
    const char* what;
    const char* command_line;
    Script script;
    int status;
    std::vector<std::string> targets;
    std::string last;  // the last line on the console
  } cases[] = {
      {"every way a file can end",
       "-l 1 -n -t OUT A.VOC ./B.VOC MISSING.VOC C.VOC D.VOC",
       {{0, 2, 1}},
       2,
       {"OUT/A.VOC", "OUT/B.VOC", "OUT/C.VOC"},
       "test: 5 files: 1 written, 1 left as they were, 2 refused, 1 failed"},
      {"a stop signal during the second",
       "-l 1 -t OUT/ A.VOC B.VOC C.VOC",
       {{0}, 1},
       128 + SIGINT,
       {"OUT/A.VOC", "OUT/B.VOC"},
       "test: 3 files: 1 written; interrupted after 1"},
      {"one source: no count", "-l 1 -t OUT A.VOC", {{0}}, 0, {"OUT/A.VOC"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy, because the cases are const and Convert appends the targets it sees.
    Script run = c.script;
    script = &run;
    machine_.console.notes.clear();
    ConverterShell shell(machine_.machine(), TestLayout());
    ASSERT_EQ(shell.StartUp(pc::CommandLine(c.command_line)), ConverterShell::Start::kMainScreen);
    EXPECT_EQ(RunBatch(shell, Convert), c.status);
    pc::NoteStopSignal(0);
    EXPECT_EQ(run.targets, c.targets);
    EXPECT_EQ(machine_.console.notes.empty() ? "" : machine_.console.notes.back(), c.last);
  }
}

// Directories and trailing slashes are dropped, so that the target directory can be put in front
// of what remains.
TEST_F(BatchTest, TheLastComponentIsTheSourcesOwn) {
  const struct {
    const char* name;
    const char* last;
  } cases[] = {{"b.voc", "b.voc"}, {"dir/b.voc", "b.voc"}, {"/x/y/b.voc//", "b.voc"}};
  for (const auto& c : cases) EXPECT_EQ(LastComponent(c.name), c.last) << c.name;
}

}  // namespace
}  // namespace shell
