#include "pc/terminal/converter_host.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "pc/clock.h"
#include "pc/command_line.h"
#include "pc/console.h"
#include "pc/paced_keyboard.h"
#include "pc/ports.h"
#include "pc/speaker.h"
#include "pc/stop_signal.h"
#include "pc/terminal/curses_library.h"
#include "pc/terminal/loaded_speaker.h"
#include "pc/terminal/stream_keyboard.h"
#include "pc/terminal/terminal_screen.h"
#include "pc/terminal/terminal_signals.h"
#include "pc/text_screen.h"
#include "pc/virtual/board.h"

namespace pc::terminal {
namespace {

constexpr int kLeastColumns = TextScreen::kColumns;
// A run that ended in an unforeseen way failed, like a failed file step.
constexpr int kExitFailure = 2;
// No converter screen puts anything on the 25th row, so a terminal of 24 rows shows all.
constexpr int kLeastRows = TextScreen::kRows - 1;

// Where the screen is drawn: standard output, or the controlling terminal when standard
// output goes elsewhere (plain output such as a usage line stays on standard output).
struct TerminalOut {
  std::FILE* file = nullptr;
  ~TerminalOut() {
    if (file != nullptr && file != stdout) std::fclose(file);
  }
};

// An empty text when the terminal on standard input can be drawn on.
std::string TerminalProblem(std::string_view program_name, std::FILE* out) {
  const std::string name(program_name);
  winsize size{};
  // A terminal that does not tell its size is taken as it is.
  if (ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0 &&
      (size.ws_col < kLeastColumns || size.ws_row < kLeastRows)) {
    return name + ": the terminal must be at least " + std::to_string(kLeastColumns) + " x " +
           std::to_string(kLeastRows) + "; it is " + std::to_string(size.ws_col) + " x " +
           std::to_string(size.ws_row);
  }
  if (out == nullptr) return name + ": the terminal cannot be opened for drawing";
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    return name +
           ": TERM is not set, so the windows cannot be drawn; set it to the terminal's "
           "type (for example xterm-256color), or give the keys on standard input";
  }
  std::string why;
  const CursesLibrary* curses = LoadCurses(&why);
  if (curses == nullptr) {
    return name + ": the terminal library cannot be loaded (" + why +
           "), so the windows cannot be drawn; install libncursesw6, or give the keys on "
           "standard input";
  }
  int result = 0;
  if (curses->setupterm(nullptr, fileno(out), &result) != OK) {
    return name + ": the terminal type \"" + type + "\" is not known";
  }
  // The windows need a terminal that can place the cursor (not "dumb", not a printer).
  const char* placing = curses->tigetstr("cup");
  const bool can_draw = placing != nullptr && placing != reinterpret_cast<char*>(-1);
  curses->del_curterm(*curses->cur_term);
  if (!can_draw) {
    return name + ": the terminal type \"" + type +
           "\" cannot place the cursor, so the windows cannot be drawn; use a full terminal, "
           "or give the keys on standard input";
  }
  return {};
}

// An empty stream of keys, opened once for the process.
int NoKeys() {
  static const int kNoKeysFile = open("/dev/null", O_RDONLY | O_CLOEXEC);
  return kNoKeysFile;
}

}  // namespace

struct ConverterHost::Parts {
  // `unseen`: nobody watches or listens (pipe mode, a plain tool): nothing is drawn on a
  // terminal, the clock does not wait and the speaker is silent, so the end effect and
  // the windows' animation take no time.
  // `key_fd` is where keys come from: the terminal, the piped keys, or nothing at all.
  Parts(bool unseen, std::FILE* out, std::string_view program_name, int key_fd)
      : clock(unseen ? std::unique_ptr<Clock>(std::make_unique<UnwaitedClock>())
                     : std::make_unique<MonotonicClock>()),
        speaker(unseen ? std::unique_ptr<Speaker>(std::make_unique<SilentSpeaker>())
                       : std::make_unique<LoadedSpeaker>()),
        board(ports, *clock, *speaker),
        signals(TerminalSignals::ForProcess()),
        terminal_out{out},
        terminal_screen(unseen ? nullptr : std::make_unique<TerminalScreen>(out, stdin)),
        stream_keyboard(
            key_fd, *clock, unseen ? std::function<void()>() : [this] { IdleRepaint(); }),
        keyboard(stream_keyboard, *clock),
        console(unseen, std::string(program_name)),
        machine{*clock, ports, keyboard, unseen ? plain_screen : *terminal_screen, console} {}

  void IdleRepaint() {
    if (TerminalSignals::TakeRepaint()) terminal_screen->Repaint();
  }

  // Declared in the order of building; the screen goes (giving the terminal back) before
  // the terminal's stream. The signal handlers are the process's: they stay to its end.
  std::unique_ptr<Clock> clock;
  Ports ports;
  std::unique_ptr<Speaker> speaker;
  virt::Board board;
  TerminalSignals& signals;
  TerminalOut terminal_out;
  TextScreen plain_screen;                          // unseen: kept in memory, never shown
  std::unique_ptr<TerminalScreen> terminal_screen;  // null when unseen
  StreamKeyboard stream_keyboard;
  PacedKeyboard keyboard;  // a conversion polls after every byte
  StdConsole console;
  Machine machine;
};

std::unique_ptr<ConverterHost> ConverterHost::Create(std::string_view program_name,
                                                     std::string* error, bool plain_tool) {
  if (plain_tool) {
    // A plain command-line tool reads no key: standard input stays the sound's. The
    // keyboard reads an empty stream, so a poll finds nothing.
    return std::unique_ptr<ConverterHost>(new ConverterHost(
        std::make_unique<Parts>(/*unseen=*/true, nullptr, program_name, NoKeys())));
  }
  const bool pipe_mode = isatty(STDIN_FILENO) == 0;
  std::FILE* out = nullptr;
  if (!pipe_mode) {
    out = isatty(STDOUT_FILENO) ? stdout : std::fopen("/dev/tty", "w");
    std::string problem = TerminalProblem(program_name, out);
    if (!problem.empty()) {
      if (out != nullptr && out != stdout) std::fclose(out);
      *error = std::move(problem);
      return nullptr;
    }
  }
  return std::unique_ptr<ConverterHost>(
      new ConverterHost(std::make_unique<Parts>(pipe_mode, out, program_name, STDIN_FILENO)));
}

ConverterHost::ConverterHost(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

ConverterHost::~ConverterHost() = default;

Machine& ConverterHost::machine() { return parts_->machine; }

StdConsole& ConverterHost::console() { return parts_->console; }

int RunConverter(std::string_view name, FunctionRef<bool()> read_command_line,
                 FunctionRef<int(Machine&)> program) {
  const auto say = [name](std::string_view text) { WriteErrorLine(name, text); };
  // A second stop signal ends the process at once; it still leaves this line.
  SetStopLine(std::string(name) + ": interrupted");
  int status = kExitFailure;
  // The whole start is inside: a command line that cannot be read, or a machine that
  // cannot be built, fails like a run.
  try {
    const bool wants_window = read_command_line();
    std::string error;
    std::unique_ptr<ConverterHost> host = ConverterHost::Create(name, &error, !wants_window);
    if (host == nullptr) {
      WriteErrorLine({}, error);
      return 1;
    }
    try {
      status = program(host->machine());
      const std::vector<std::string> errors = host->console().TakeErrors();
      const std::vector<std::string> notes = host->console().TakeNotes();
      host.reset();
      // The window that showed them is gone with the terminal's alternate screen.
      for (const std::string& text : errors) say(text);
      for (const std::string& line : notes) WriteErrorLine({}, line);
    } catch (...) {
      // Whatever the run had written is removed as the stack unwinds; the message must
      // land on the terminal's own screen.
      host.reset();
      throw;
    }
  } catch (const std::bad_alloc&) {
    say("out of memory");
    status = kExitFailure;
  } catch (const std::exception& failure) {
    say(failure.what());
    status = kExitFailure;
  } catch (...) {
    say("unexpected failure");
    status = kExitFailure;
  }
  // A stop signal ends the process by that signal, once the terminal is back and the
  // run has said what it left; one that came outside a run is told here.
  if (const int signal = PendingStopSignal(); signal != 0) {
    if (status != 128 + signal) {
      say("interrupted");
      MarkStopTold();
    }
    EndBySignal(signal);
  }
  return status;
}

}  // namespace pc::terminal
