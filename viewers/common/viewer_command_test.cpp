/*
 * Feeds ParseViewerCommand a table of argument lists and compares every field of the result with
 * the expected row. Three syntaxes, one with a file, one with neither file nor trigger and one
 * with the trigger, show that the same words are accepted or refused by what a viewer takes. Parse
 * turns a row's words into an argv and also checks that the parser leaves that argv in its order.
 */
#include "viewers/common/viewer_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace viewer {
namespace {

// takes_trigger is left at its default of false, so "--trigger" counts as unrecognized here.
constexpr CommandSyntax kFileViewer{
    .program = "view", .version = "VIEW 1.0", .help = "Usage: view [FILE]\n", .takes_file = true};
// Shares its texts with kTriggeredViewer, so takes_trigger alone decides whether "-t" is an
// invalid option or sets the trigger.
constexpr CommandSyntax kPlainViewer{
    .program = "trace", .version = "TRACE 1.0", .help = "Usage: trace\n", .takes_file = false};
constexpr CommandSyntax kTriggeredViewer{.program = "trace",
                                         .version = "TRACE 1.0",
                                         .help = "Usage: trace\n",
                                         .takes_file = false,
                                         .takes_trigger = true};

// Takes the words by value because the program name is put in front as argv[0], which the parser
// skips.
ViewerCommand Parse(const CommandSyntax& syntax, std::vector<std::string> words) {
  words.insert(words.begin(), std::string(syntax.program));
  std::vector<const char*> argv;
  argv.reserve(words.size());
  // The pointers lead into the strings of `words`, so `words` must not change from here until the
  // parser has returned.
  for (const std::string& word : words) argv.push_back(word.c_str());
  // getopt_long may move operands behind the options, as with "y.voc" before "--resolution=50".
  // Comparing the vectors compares addresses, so even two equal words that changed places would be
  // noticed.
  const std::vector<const char*> before = argv;
  ViewerCommand command = ParseViewerCommand(syntax, static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(argv, before) << "the arguments were moved";
  return command;
}

TEST(ViewerCommandTest, OptionsAndOperands) {
  // Plain values stand for unset optionals: 0 lies outside the accepted 1 to 50, and -1 is no
  // status that a row expects from the parser. The defaults let refused rows stop after `err`.
  struct Case {
    const CommandSyntax* syntax;
    std::vector<std::string> words;
    int status;  // -1: the program runs
    std::string out;
    std::string err;
    std::string file{};
    int resolution = 0;  // 0: none given
    bool trigger = false;
  };
  // Follows errors in the form of the command line; a Resolution out of range gets its own line
  // without this hint.
  const std::string try_view = "Try 'view --help'.\n";
  const std::string try_trace = "Try 'trace --help'.\n";
  // Some rows fix an order of precedence. "-h" followed by "--bogus" gives status 1 and no help,
  // so an error later on the line beats help seen earlier. "-t -h" prints help and still reports
  // the trigger. "--res" and "--trig" pass as unique abbreviations, and after "--" the word
  // "-r.voc" is a file name.
  const Case cases[] = {
      {&kFileViewer, {}, -1, "", "", "", 0},
      {&kFileViewer, {"a b.voc"}, -1, "", "", "a b.voc", 0},
      {&kFileViewer, {"-r", "7", "/x/y.voc"}, -1, "", "", "/x/y.voc", 7},
      {&kFileViewer, {"y.voc", "--resolution=50"}, -1, "", "", "y.voc", 50},
      {&kFileViewer, {"--res", "1", "--", "-r.voc"}, -1, "", "", "-r.voc", 1},
      {&kFileViewer, {"-h", "--bogus"}, 1, "", "view: unrecognized option '--bogus'\n" + try_view},
      {&kFileViewer, {"x.voc", "--help"}, 0, "Usage: view [FILE]\n" + std::string(kWindowHelp), ""},
      {&kFileViewer, {"--version"}, 0, "VIEW 1.0\n", ""},
      {&kFileViewer, {"-x"}, 1, "", "view: invalid option -- 'x'\n" + try_view},
      {&kFileViewer, {"a.voc", "b.voc"}, 1, "", "view: extra operand 'b.voc'\n" + try_view},
      {&kFileViewer, {"-r"}, 1, "", "view: option requires an argument -- 'r'\n" + try_view},
      {&kFileViewer,
       {"a.voc", "--resolution"},
       1,
       "",
       "view: option '--resolution' requires an argument\n" + try_view},
      {&kFileViewer,
       {"-r", "5"},
       1,
       "",
       "view: --resolution is given for a FILE, and no FILE was named\n" + try_view},
      {&kFileViewer,
       {"-r", "0", "a"},
       1,
       "",
       "view: the Resolution must be a whole number from 1 to 50, not '0'\n"},
      {&kFileViewer,
       {"-r51", "a"},
       1,
       "",
       "view: the Resolution must be a whole number from 1 to 50, not '51'\n"},
      {&kFileViewer,
       {"-r", "2.5", "a"},
       1,
       "",
       "view: the Resolution must be a whole number from 1 to 50, not '2.5'\n"},
      {&kPlainViewer, {}, -1, "", ""},
      {&kPlainViewer, {"--version"}, 0, "TRACE 1.0\n", ""},
      {&kPlainViewer, {"-h"}, 0, "Usage: trace\n" + std::string(kWindowHelp), ""},
      {&kPlainViewer, {"a.voc"}, 1, "", "trace: extra operand 'a.voc'\n" + try_trace},
      {&kPlainViewer, {"-r", "5"}, 1, "", "trace: invalid option -- 'r'\n" + try_trace},
      {&kPlainViewer,
       {"--resolution=5"},
       1,
       "",
       "trace: unrecognized option '--resolution=5'\n" + try_trace},
      {&kPlainViewer, {"-t"}, 1, "", "trace: invalid option -- 't'\n" + try_trace},
      {&kFileViewer, {"--trigger"}, 1, "", "view: unrecognized option '--trigger'\n" + try_view},
      {&kTriggeredViewer, {}, -1, "", "", "", 0, false},
      {&kTriggeredViewer, {"-t"}, -1, "", "", "", 0, true},
      {&kTriggeredViewer, {"--trigger"}, -1, "", "", "", 0, true},
      {&kTriggeredViewer, {"--trig"}, -1, "", "", "", 0, true},
      {&kTriggeredViewer,
       {"--trigger=yes"},
       1,
       "",
       "trace: option '--trigger' doesn't allow an argument\n" + try_trace},
      {&kTriggeredViewer, {"-t", "a"}, 1, "", "trace: extra operand 'a'\n" + try_trace},
      {&kTriggeredViewer,
       {"-t", "-h"},
       0,
       "Usage: trace\n" + std::string(kWindowHelp),
       "",
       "",
       0,
       true},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& word : c.words) line += word + " ";
    // Names the failing row by its words, since all rows share the same expectations below.
    SCOPED_TRACE(line);
    const ViewerCommand command = Parse(*c.syntax, c.words);
    // EXPECT instead of ASSERT lets one run show every differing field and go on to the remaining
    // rows.
    EXPECT_EQ(command.exit_status.value_or(-1), c.status);
    EXPECT_EQ(command.out, c.out);
    EXPECT_EQ(command.err, c.err);
    EXPECT_EQ(command.file.value_or(""), c.file);
    EXPECT_EQ(command.resolution.value_or(0), c.resolution);
    EXPECT_EQ(command.trigger, c.trigger);
  }
}

}  // namespace
}  // namespace viewer
