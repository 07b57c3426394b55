// aisle-sim: plays a script against the game without a window.
//   aisle-sim [--data-dir DIR] [--keep] [--seed N] [--json FILE] SCRIPT
//   aisle-sim --bot [--hours H] [--csv FILE] [--data-dir DIR] [--keep] [--seed N] [--json FILE]
// Exit codes: 0 every expectation held, 1 one failed, 2 the script cannot run.

#include <cstdio>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "tools/sim/Bot.h"
#include "tools/sim/Runner.h"
#include "tools/sim/Script.h"

namespace {

// Usage errors, unreadable scripts, exceptions and an output file that cannot be written share
// code 2, so 1 is left to mean a failed expectation or a failed bot run.
constexpr int kExitFailed = 1;
constexpr int kExitUnrunnable = 2;

constexpr const char* kUsage =
    "usage: aisle-sim [--data-dir DIR] [--keep] [--seed N] [--json FILE] SCRIPT\n"
    "  --data-dir DIR  where the save lives (default: a fresh temporary folder)\n"
    "  --keep          keep the temporary folder at exit\n"
    "  --seed N        the random seed (default 1)\n"
    "  --json FILE     write the final state to FILE\n"
    "       aisle-sim --bot [--hours H] [--csv FILE] [options above]\n"
    "  --bot           a player bot plays the store, its invariants checked every game second\n"
    "  --hours H       game hours the bot plays (default 1)\n"
    "  --csv FILE      the bot's day as CSV, a row a game minute\n";

// An empty string means that the option or script was not given. ParseArguments relies on this,
// which is why it refuses empty values.
struct Arguments {
  aisle::sim::RunnerOptions options;
  std::string script;
  std::string json;
  bool bot = false;
  double hours = 1;
  std::string csv;
};

// Returns the exit code so that the parser can report and leave in one statement.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "aisle-sim: %s\n%s", message.c_str(), kUsage);
  return kExitUnrunnable;
}

// Returns an exit code when the command line cannot be used.
std::optional<int> ParseArguments(int argc, char** argv, Arguments& out) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::optional<std::string> value;
    // Splits "--seed=7" into "--seed" and "7". Only the first "=" counts, so "--json=a=b.json"
    // names the file "a=b.json".
    if (arg.rfind("--", 0) == 0) {
      if (size_t eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    // Prefers the value after "=", else takes the next argument and advances i so that the loop
    // does not read it again as an option. Nothing is returned when the command line ends there.
    auto takeValue = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 < argc) return std::string(argv[++i]);
      return std::nullopt;
    };
    // Help ends parsing at once with code 0, whatever follows it; mistakes in earlier arguments
    // have already been reported by then.
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--keep") {
      if (value) return UsageError("--keep takes no value");
      out.options.keep = true;
    } else if (arg == "--bot") {
      if (value) return UsageError("--bot takes no value");
      out.bot = true;
    } else if (arg == "--hours" || arg == "--csv") {
      std::optional<std::string> v = takeValue();
      // Also catches "--csv=", whose value is present but empty and would otherwise look as if the
      // option had not been given.
      if (!v || v->empty()) return UsageError(arg + " needs a value");
      if (arg == "--csv") {
        out.csv = *v;
      } else {
        std::optional<double> hours = aisle::sim::ParseNumber(*v);
        // Written as a negated "above 0" so that NaN is refused too: each comparison with NaN is
        // false, and a plain "<= 0" would let it through.
        if (!hours || !(*hours > 0) || *hours > 1000) {
          return UsageError("--hours must be a number above 0 and up to 1000, got \"" + *v + "\"");
        }
        out.hours = *hours;
      }
    } else if (arg == "--data-dir" || arg == "--seed" || arg == "--json") {
      std::optional<std::string> v = takeValue();
      if (!v || v->empty()) return UsageError(arg + " needs a value");
      if (arg == "--data-dir") {
        out.options.dataDir = *v;
      } else if (arg == "--json") {
        out.json = *v;
      } else {
        std::optional<long long> seed = aisle::sim::ParseInteger(*v);
        // The upper limit is the largest 32-bit unsigned value, so the cast below never changes
        // the number.
        if (!seed || *seed < 0 || *seed > 0xFFFFFFFFll) {
          return UsageError("--seed must be a whole number from 0 to 4294967295, got \"" + *v +
                            "\"");
        }
        out.options.seed = static_cast<uint32_t>(*seed);
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" does not come here, because the test asks for more than one character; it is
      // taken as a script name.
      return UsageError("unknown option " + arg);
    } else if (!out.script.empty()) {
      return UsageError("one script at a time (got \"" + out.script + "\" and \"" + arg + "\")");
    } else {
      out.script = arg;
    }
  }
  // Options may come in any order, so the rules about which go together can be checked only once
  // the whole line has been read.
  if (out.bot && !out.script.empty()) return UsageError("--bot plays without a script");
  if (!out.bot && (out.hours != 1 || !out.csv.empty())) {
    return UsageError("--hours and --csv go with --bot");
  }
  if (!out.bot && out.script.empty()) return UsageError("no script given");
  return std::nullopt;
}

bool WriteFile(const std::string& path, const std::string& text) {
  // Binary mode keeps line ends as "\n" on each platform, and an existing file is replaced.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text << '\n';
  // Closing before the test flushes the buffer, so a write that fails only at that point, as on a
  // full disk, still shows in the result.
  file.close();
  return static_cast<bool>(file);
}

int PlayBot(Arguments& args) {
  // The bot runs with the log echo off, while main turns it on for a script. This must precede the
  // copy into the bot's options below.
  args.options.echoLog = false;
  try {
    aisle::sim::BotOptions options;
    options.runner = args.options;
    options.hours = args.hours;
    options.csv = args.csv;
    aisle::sim::Bot bot(options);
    aisle::sim::BotResult result = bot.Play();
    int exitCode = 0;
    if (result.outcome == aisle::sim::Outcome::Passed) {
      std::printf("bot: %s\n", result.message.c_str());
    } else {
      std::fprintf(stderr, "bot: %s\n", result.message.c_str());
      // Outcomes other than Passed and Failed count as unrunnable.
      exitCode = result.outcome == aisle::sim::Outcome::Failed ? kExitFailed : kExitUnrunnable;
    }
    // The state is written whatever the outcome. A failed write changes the exit code only if it
    // was still 0, so a failed run keeps its 1.
    if (!args.json.empty() && !WriteFile(args.json, bot.runner().StateJson())) {
      std::fprintf(stderr, "aisle-sim: cannot write %s\n", args.json.c_str());
      if (exitCode == 0) exitCode = kExitUnrunnable;
    }
    // The folder is named only when it is a temporary one, since a caller who gave --data-dir
    // already knows the path.
    if (args.options.keep && args.options.dataDir.empty()) {
      std::fprintf(stderr, "aisle-sim: the save is kept in %s\n", bot.runner().dataDir().c_str());
    }
    return exitCode;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "aisle-sim: %s\n", e.what());
    return kExitUnrunnable;
  }
}

}  // namespace

// Settles everything that can go wrong without a game first: the command line, then reading the
// script, then parsing it. Only after that is a Runner made.
int main(int argc, char** argv) {
  Arguments args;
  if (std::optional<int> exit = ParseArguments(argc, argv, args)) return *exit;

  if (args.bot) return PlayBot(args);

  std::string error;
  std::optional<std::string> text = aisle::sim::ReadScriptFile(args.script, error);
  if (!text) {
    std::fprintf(stderr, "%s: %s\n", args.script.c_str(), error.c_str());
    return kExitUnrunnable;
  }
  aisle::sim::ParseResult parsed = aisle::sim::ParseScript(*text);
  if (parsed.error) {
    // The "file:line: message" form is the one compilers use, so many editors can jump to the
    // spot; the run's own failures below follow it.
    std::fprintf(stderr, "%s:%d: %s\n", args.script.c_str(), parsed.error->line,
                 parsed.error->message.c_str());
    return kExitUnrunnable;
  }

  args.options.echoLog = true;
  int exitCode = 0;
  try {
    // The runner lives only inside this try block, so its state and data folder have to be read
    // before the block ends.
    aisle::sim::Runner runner(args.options);
    aisle::sim::RunResult result = runner.Run(parsed.script);
    const char* script = args.script.c_str();
    // A pass is reported on stdout and everything else on stderr. Each case sets only the exit
    // code and does not return, so that the state file and the folder note below are reached in
    // all three.
    switch (result.outcome) {
      case aisle::sim::Outcome::Passed: {
        std::printf("%s: passed (%zu commands, %d frames, %.2f s of game time)\n", script,
                    parsed.script.commands.size(), runner.framesRun(), runner.secondsRun());
        break;
      }
      case aisle::sim::Outcome::Failed:
        std::fprintf(stderr, "%s:%d: expectation failed: %s\n  saw: %s\n", script, result.line,
                     result.source.c_str(), result.message.c_str());
        exitCode = kExitFailed;
        break;
      case aisle::sim::Outcome::Unrunnable:
        std::fprintf(stderr, "%s:%d: cannot run: %s\n  reason: %s\n", script, result.line,
                     result.source.c_str(), result.message.c_str());
        exitCode = kExitUnrunnable;
        break;
    }
    // The final state is worth most when something went wrong.
    if (!args.json.empty() && !WriteFile(args.json, runner.StateJson())) {
      std::fprintf(stderr, "aisle-sim: cannot write %s\n", args.json.c_str());
      // An unwritable file turns a pass into 2 but does not hide a code already set by the run.
      if (exitCode == 0) exitCode = kExitUnrunnable;
    }
    if (args.options.keep && args.options.dataDir.empty()) {
      std::fprintf(stderr, "aisle-sim: the save is kept in %s\n", runner.dataDir().c_str());
    }
  } catch (const std::exception& e) {
    // Also covers exceptions from creating the runner, which would otherwise end the process
    // without one of the documented exit codes.
    std::fprintf(stderr, "aisle-sim: %s\n", e.what());
    return kExitUnrunnable;
  }
  return exitCode;
}
