/*
 * Checks how a converter's command line is parsed, refused, quoted and described in --help, and
 * how an option table with clashing rows is told. Most tests are tables of cases run in a loop, so
 * a new case is one more row. Parsing goes from a pc::CommandLine and an OptionTable through
 * ParseOptions to an Options, which Outcome flattens into one line of text to compare. Refusals
 * are compared word for word, so a reworded message in the parser needs its row here changed as
 * well. The quoting test starts a real shell and needs bash on the PATH.
 */
#include "common/shell/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace shell {
namespace {

TEST(OptionsTest, WordsAreQuotedSoThatAShellGivesThemBackByteForByte) {
  const struct {
    const char* word;
    // A single quote cannot stand inside single quotes, so it's.voc closes them, adds \' and opens
    // them again: 'it'\''s.voc'. The word with a line feed takes bash's $'...' form, where \x
    // reads at most two hex digits: in \x0ab the b stays a letter of the name.
    const char* quoted;
  } cases[] = {
      {"SPEECH.VOC", "SPEECH.VOC"},
      {"dir/a-b_c.voc", "dir/a-b_c.voc"},
      {"my song.voc", "'my song.voc'"},
      {"it's.voc", "'it'\\''s.voc'"},
      {"$HOME*.voc", "'$HOME*.voc'"},
      {"", "''"},
      {"\xC3\x9C.voc", "\xC3\x9C.voc"},          // UTF-8 letters need no quotes
      {"a\nb'\\.voc", "$'a\\x0ab\\'\\\\.voc'"},  // one line, even for a line feed
  };
  for (const auto& c : cases) {
    // printf '%s' prints nothing for an empty word or for no word at all, so the empty row rests
    // on the comparison above.
    EXPECT_EQ(ShellQuoted(c.word), c.quoted) << c.word;
    // What the shell makes of it again.
    const std::string command = "printf '%s' " + ShellQuoted(c.word);
    // Quoted a second time, because popen hands the line to sh: sh takes off the outer quotes and
    // passes the whole printf command to bash as one argument, and bash undoes the inner ones.
    // This also tries ShellQuoted on text that already holds quotes.
    FILE* pipe = popen(("bash -c " + ShellQuoted(command)).c_str(), "r");
    // An assertion that ends the test, since fread and pclose must not be given a null pipe.
    ASSERT_NE(pipe, nullptr);
    std::string back;
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) back.append(buffer, n);
    pclose(pipe);
    EXPECT_EQ(back, c.word) << c.quoted;
  }
}

TEST(OptionsTest, TheRepeatingCommandPutsDashesBeforeNamesThatLookLikeOptions) {
  EXPECT_EQ(RepeatingCommand("vocgain", {"--increase", "50"}, {"SPEECH.VOC", "LOUD.VOC"}),
            "vocgain --increase 50 SPEECH.VOC LOUD.VOC");
  // Without the "--", getopt_long would read -in.voc as a bundle of short letters when the command
  // is run again.
  EXPECT_EQ(RepeatingCommand("vocback", {"--batch"}, {"-in.voc", "out.voc"}),
            "vocback --batch -- -in.voc out.voc");
}

TEST(OptionsTest, AModifierIsNeitherTheSettingNorAPlainRunByItself) {
  // The setting accepts any value, so each outcome below depends only on which options were given.
  const OptionTable table{
      .program = "test",
      .settings = {{"rate", 'r', "HZ", "the rate", [](std::string_view) { return std::string(); }}},
      .modifiers = {{"filter", 'f', "filtered", "not in the window"}},
  };
  const struct {
    const char* line;
    bool plain_tool;
    bool filter;
    std::string_view not_in_window;
  } cases[] = {
      {"a b", false, false, ""},
      {"-f a b", false, true, "not in the window"},
      {"a b --filter -f", false, true, "not in the window"},
      {"-f -r 8000 a b", true, true, ""},
      {"--rate=8000 a b", true, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Options options = ParseOptions(pc::CommandLine(c.line), table);
    ASSERT_EQ(options.ask, Options::Ask::kRun) << options.refusal;
    EXPECT_EQ(options.plain_tool, c.plain_tool);
    EXPECT_EQ(options.HasModifier('f'), c.filter);
    // The table has one setting, so a plain run here always goes with the letter r, and a window
    // run with 0.
    EXPECT_EQ(options.setting, c.plain_tool ? 'r' : 0);
    EXPECT_EQ(options.names, (std::vector<std::string>{"a", "b"}));
    // "-f -r 8000 a b" gives the filter too but expects no refusal: the setting makes it a plain
    // run, which has no window to lack room.
    EXPECT_EQ(NotInWindow(options, table), c.not_in_window);
  }
  EXPECT_NE(HelpText(table, "Usage: TEST").find("  -f, --filter            filtered\n"),
            std::string::npos);
}

// A converter of one source with two settings (one a flag) and a modifier.
std::string DigitsOnly(std::string_view value) {
  // An empty value holds no wrong character and is accepted; "fast" is refused at its first
  // letter.
  return value.find_first_not_of("0123456789") == std::string_view::npos ? "" : "digits only";
}
// Both settings begin with "r" on purpose: --r matches two options and is refused, while --ra can
// only be --rate.
const OptionTable kParsedTable{
    .program = "test",
    .settings = {{"rate", 'r', "HZ", "the rate", DigitsOnly},
                 {"reverse", 'b', "", "backwards", nullptr}},
    .modifiers = {{"filter", 'f', "filtered"}},
};

// What a parse gave, in one line: the ask or the refusal, then what was read.
std::string Outcome(const Options& options) {
  // Every ask but kRun returns at once, so a refused line shows its reason and nothing of what was
  // read before it.
  switch (options.ask) {
    case Options::Ask::kRefused:
      return "refused: " + options.refusal;
    case Options::Ask::kUsage:
      return "usage";
    case Options::Ask::kHelp:
      return "help";
    case Options::Ask::kVersion:
      return "version";
    case Options::Ask::kRun:
      break;
  }
  std::string text = options.plain_tool ? "plain" : "window";
  // A flag has no value and ends at the equals sign: "-b" reads as "-b=". The parts come in this
  // fixed order, not that of the command line, so "-qn -r 8000" gives "-r=8000 quiet no-clobber".
  if (options.setting != 0)
    text += std::string(" -") + options.setting + "=" + options.setting_value;
  if (options.quiet) text += " quiet";
  if (options.no_clobber) text += " no-clobber";
  if (!options.modifiers.empty()) text += " +" + options.modifiers;
  if (options.target_directory) text += " dir=" + *options.target_directory;
  for (const std::string& name : options.names) text += " [" + name + "]";
  return text;
}

TEST(OptionsTest, EveryFormOfTheCommandLineReadsAsGetoptLongReadsIt) {
  const struct {
    // One element is one argument, as a shell would pass it, so no case depends on how a line is
    // split into words.
    std::vector<std::string> words;
    std::string outcome;
  } cases[] = {
      // Names alone: the window's form.
      {{}, "window"},
      {{"a", "b"}, "window [a] [b]"},
      // Bundled letters, a value attached or apart, options among the names.
      {{"-qn", "-r", "8000", "a", "b"}, "plain -r=8000 quiet no-clobber [a] [b]"},
      {{"-qr8000", "a", "b"}, "plain -r=8000 quiet [a] [b]"},
      {{"a", "-f", "b", "-b"}, "plain -b= +f [a] [b]"},
      // Long names with "=" or apart, and abbreviated as long as one option matches.
      {{"--rate=8000", "a", "b"}, "plain -r=8000 [a] [b]"},
      {{"--rate", "8000", "a", "b"}, "plain -r=8000 [a] [b]"},
      {{"--ra=8000", "--qu", "--no-c", "a", "b"}, "plain -r=8000 quiet no-clobber [a] [b]"},
      {{"--r", "a", "b"}, "refused: unknown option '--r'"},  // rate or reverse
      // The same setting twice: the last value holds.
      {{"-r", "8000", "--rate=9000", "a", "b"}, "plain -r=9000 [a] [b]"},
      // "--" ends the options; "-" is standard input or output for a plain tool.
      {{"-r", "8000", "--", "-a.voc", "-b"}, "plain -r=8000 [-a.voc] [-b]"},
      {{"-b", "-", "-"}, "plain -b= [-] [-]"},
      {{"-", "b"},
       "refused: \"-\" (standard input or output) needs the setting as an option: "
       "--rate or --reverse"},
      // Missing values, values a flag cannot take, unknown options.
      {{"a", "b", "-r"}, "refused: option '--rate' needs a value (HZ)"},
      {{"a", "b", "--rate"}, "refused: option '--rate' needs a value (HZ)"},
      {{"-b", "a", "-t"}, "refused: option '--target-directory' needs a value (DIR)"},
      {{"--quiet=yes", "a", "b"}, "refused: option '--quiet' takes no value"},
      {{"--version=2"}, "refused: option '--version' takes no value"},
      {{"-x", "a", "b"}, "refused: unknown option '-x'"},
      {{"--bogus=1", "a", "b"}, "refused: unknown option '--bogus'"},
      {{"-dash.voc", "b"},
       "refused: unknown option '-dash.voc'; use -- before a name that "
       "starts with -"},
      // Refused values and settings that cannot go together.
      {{"-r", "fast", "a", "b"}, "refused: --rate 'fast': digits only"},
      {{"-r", "8000", "-b", "a", "b"}, "refused: --rate and --reverse cannot be given together"},
      // Too many names, too few for a plain tool.
      {{"a", "b", "c"}, "refused: one name too many: 'c' (test takes a source and a target)"},
      {{"-b", "a"}, "refused: without the window, the source and the target must be named"},
      // A folder of targets: sources only, and only with the setting.
      {{"-b", "-t", "out", "a", "b", "c"}, "plain -b= dir=out [a] [b] [c]"},
      {{"-t", "out", "a"},
       "refused: --target-directory needs the setting as an option: "
       "--rate or --reverse"},
      {{"-b", "-t", "out", "-"},
       "refused: standard input (-) is no source with "
       "--target-directory"},
      // Help, version and the usage line go before any check of the names.
      {{"a", "b", "c", "--help"}, "help"},
      {{"-h"}, "help"},
      {{"--vers"}, "version"},
      {{"--version", "--help"}, "help"},  // help before version, wherever they stand
      {{"?"}, "usage"},
      {{"--", "?"}, "window [?]"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& word : c.words) line += " " + word;
    // getopt_long keeps its position in global variables, so these rows hold only if each parse
    // starts afresh, even after a line refused halfway.
    EXPECT_EQ(Outcome(ParseOptions(pc::CommandLine(c.words), kParsedTable)), c.outcome) << line;
  }
}

TEST(OptionsTest, TheMixerTakesTargetDirectoryOnlyToSayWhyItDoesNotApply) {
  OptionTable table = kParsedTable;
  // Three names mean two sources and a target. The line below gives -b, so the missing setting
  // cannot be the reason for the refusal.
  table.name_count = 3;
  EXPECT_EQ(Outcome(ParseOptions(pc::CommandLine("-b -t out a b"), table)),
            "refused: --target-directory does not apply: each target is mixed from two sources");
  // The option is still parsed, so that it can be refused with a reason, but --help must not offer
  // it; the two-name table does list it.
  EXPECT_EQ(HelpText(table, "Usage: TEST").find("--target-directory"), std::string::npos);
  EXPECT_NE(HelpText(kParsedTable, "Usage: TEST")
                .find("  -t, --target-directory=DIR  write each SOURCE into DIR under its own "
                      "name\n"),
            std::string::npos);
}

TEST(OptionsTest, ATableWhoseLettersOrNamesMeetIsTold) {
  const auto digits = [](std::string_view) { return std::string(); };
  const struct {
    OptionTable table;
    // The table's own row is named first, then the one it meets. --help clashes by name although
    // its letter e is free, and ':' cannot be a letter because getopt's option string uses it to
    // mark an option that takes a value.
    std::string problem;
  } cases[] = {
      {kParsedTable, ""},
      {{.settings = {{"next", 'n', "N", "", digits}}},
       "--next and --no-clobber share the letter -n"},
      {{.modifiers = {{"hush", 'q', ""}}}, "--hush and --quiet share the letter -q"},
      {{.settings = {{"rate", 'r', "HZ", "", digits}}, .modifiers = {{"rough", 'r', ""}}},
       "--rate and --rough share the letter -r"},
      {{.modifiers = {{"help", 'e', ""}}}, "--help is in the table twice"},
      {{.modifiers = {{"colon", ':', ""}}}, "--colon has no usable short letter"},
  };
  for (const auto& c : cases) EXPECT_EQ(OptionTableProblem(c.table), c.problem) << c.problem;
}

}  // namespace
}  // namespace shell
