// aisle-drill: the crash drill. Runs the player bot on one save, kills it
// with SIGKILL at seeded random moments and relaunches on the same save,
// each time checking what the kill left:
//   - the save opens as it is, nothing moved aside as damaged;
//   - every record line is whole (eight fields, numbers that read), no line
//     or instance twice, the instance counter above every instance;
//   - what only grows (level progress, the instance counter) never went back;
//   - the relaunched store holds exactly what was saved: the same cash, one
//     object for each line and one line for each object, each box with the
//     units its line says, each shelf with the units its slot records say.
// What was saved is the save as the kill left it: a copy of it is taken
// before anything opens it again. That the saves themselves are whole (no
// debit without its boxes, no shelf without its line) is held by the bot at
// every flush while it plays; a run it stops ends the drill.
//
//   aisle-drill [--kills N] [--seed S] [--min-ms A] [--max-ms B] [--dir DIR] [--sim PATH]

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TemporaryFolder.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/RecordLine.h"
#include "game/core/ShelfReference.h"
#include "game/player/Racks.h"
#include "game/player/ShopBox.h"
#include "game/player/ShoppingShelf.h"
#include "tools/sim/Runner.h"
#include "tools/sim/Script.h"

namespace fs = std::filesystem;
namespace Helper = ShoppingScripts::Helper;

namespace {

constexpr const char* kUsage =
    "usage: aisle-drill [--kills N] [--seed S] [--min-ms A] [--max-ms B] [--dir DIR] [--sim PATH]\n"
    "  --kills N   kills of the bot, each followed by a check and a relaunch (default 100)\n"
    "  --seed S    seeds the kill moments and the bot's runs (default 1)\n"
    "  --min-ms A  --max-ms B  a kill comes A to B ms of wall time after a launch\n"
    "              (default 300 to 3000)\n"
    "  --dir DIR   where the save and the copies live (default: a temporary folder,\n"
    "              removed when the drill passes)\n"
    "  --sim PATH  the aisle-sim to run (default: the one beside this program)\n";

struct Options {
  int kills = 100;
  uint32_t seed = 1;
  int minMs = 300;
  int maxMs = 3000;
  fs::path dir;
  fs::path sim;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Tail(const std::string& text, size_t lines) {
  size_t at = text.size();
  for (size_t n = 0; n <= lines && at > 0; ++n) {
    at = text.rfind('\n', at - 1);
    if (at == std::string::npos) return text;
  }
  return text.substr(at + 1);
}

std::string Money(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// What a save holds, read from a copy of it.
struct Saved {
  float cash = 0;
  float level = 0;
  float progress = 0;
  int counter = 0;
  bool launched = false;  // past the first launch's start-up
  std::string container;
  // Units on the racks by the record line of their piece.
  std::map<std::string, int> racked;
};

bool LessProgress(const Saved& a, const Saved& b) {
  if (a.level != b.level) return a.level < b.level;
  return a.progress < b.progress - 1e-5f;
}

// Files the store leaves when it sets a save aside.
std::vector<std::string> SetAside(const fs::path& folder) {
  std::vector<std::string> found;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".damaged-") != std::string::npos ||
        name.find(".orphaned-") != std::string::npos) {
      found.push_back(name);
    }
  }
  return found;
}

class Drill {
 public:
  explicit Drill(Options options) : options_(std::move(options)), random_(options_.seed) {}

  int Run() {
    std::optional<engine::TemporaryFolder> temporary;
    if (options_.dir.empty()) {
      temporary.emplace("aisle-drill-");
      if (!temporary->ok()) {
        std::fprintf(stderr, "aisle-drill: %s\n", temporary->error().c_str());
        return 2;
      }
      dir_ = temporary->path();
    } else {
      dir_ = options_.dir;
      std::error_code error;
      fs::create_directories(dir_, error);
      if (error) {
        std::fprintf(stderr, "aisle-drill: cannot make %s: %s\n", dir_.c_str(),
                     error.message().c_str());
        return 2;
      }
    }
    save_ = dir_ / "save";
    if (fs::exists(save_ / "store.db")) {
      std::fprintf(stderr, "aisle-drill: %s already holds a save; give an empty folder\n",
                   save_.c_str());
      return 2;
    }
    fs::create_directories(save_);
    const auto started = std::chrono::steady_clock::now();
    for (int kill = 1; kill <= options_.kills && failure_.empty(); ++kill) Round(kill);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!failure_.empty()) {
      if (temporary) temporary->Keep();
      std::fprintf(stderr, "aisle-drill: FAILED: %s\n  the save and the copy: %s\n",
                   failure_.c_str(), dir_.c_str());
      return 1;
    }
    std::printf(
        "aisle-drill: passed: %d kills, every relaunch whole; at least %.0f s of game time played "
        "in "
        "%.0f s; at the end cash %s, level %g, %s\n",
        options_.kills, gameSeconds_, wall, Money(last_ ? last_->cash : 0).c_str(),
        last_ ? last_->level : 0, lastStore_.c_str());
    return 0;
  }

 private:
  void Fail(int kill, const std::string& what) {
    if (failure_.empty()) failure_ = "kill " + std::to_string(kill) + ": " + what;
  }

  void Round(int kill) {
    const fs::path out = dir_ / "bot.out";
    const fs::path csv = dir_ / "day.csv";
    std::error_code ignored;
    fs::remove(csv, ignored);
    const std::string seed = std::to_string(options_.seed * 1000u + static_cast<uint32_t>(kill));
    pid_t pid = Start({"--bot", "--hours", "1000", "--seed", seed, "--csv", csv.string(),
                       "--data-dir", save_.string()},
                      out);
    if (pid < 0) return Fail(kill, "cannot start " + options_.sim.string());
    const int ms = std::uniform_int_distribution<int>(options_.minMs, options_.maxMs)(random_);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int status = 0;
    bool exited = false;
    while (std::chrono::steady_clock::now() < until) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!exited) {
      ::kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    if (exited || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return Fail(kill, "the bot stopped by itself (exit code " + std::to_string(code) +
                            ") before its kill:\n" + Tail(ReadFile(out), 6));
    }
    gameSeconds_ += PlayedSeconds(csv);
    Check(kill, ms);
  }

  pid_t Start(const std::vector<std::string>& args, const fs::path& output) const {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      FILE* file = std::freopen(output.c_str(), "w", stdout);
      if (!file) _exit(127);
      dup2(fileno(stdout), STDERR_FILENO);
      std::vector<std::string> copy = args;
      std::string sim = options_.sim.string();
      std::vector<char*> argv{sim.data()};
      for (std::string& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(sim.c_str(), argv.data());
      _exit(127);
    }
    return pid;
  }

  // The game time the killed run reached, from its day's last row.
  static double PlayedSeconds(const fs::path& csv) {
    std::istringstream in(ReadFile(csv));
    double last = 0;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
      try {
        last = std::stod(line.substr(0, line.find(',')));
      } catch (...) {
        break;  // a row cut by the kill
      }
    }
    return last;
  }

  // Copies the save as the kill left it and reads the copy.
  std::optional<Saved> ReadSaved(int kill) {
    const fs::path copy = dir_ / "saved";
    std::error_code ignored;
    fs::remove_all(copy, ignored);
    fs::create_directories(copy);
    for (const char* name : {"store.db", "store.db-wal"}) {
      if (!fs::exists(save_ / name)) continue;
      std::error_code error;
      fs::copy_file(save_ / name, copy / name, error);
      if (error) {
        Fail(kill, std::string("cannot copy the save's ") + name + ": " + error.message());
        return std::nullopt;
      }
    }
    engine::LogCapture log;
    engine::KeyValueStore store;
    engine::StoreStatus status = store.Open(copy.string());
    if (!status) {
      Fail(kill, "the save does not open: " + status.message);
      return std::nullopt;
    }
    if (std::vector<std::string> aside = SetAside(copy); !aside.empty()) {
      std::string said;
      for (const engine::LogLine& line : log.lines()) said += "\n  " + line.text;
      Fail(kill, "the save is damaged: it was set aside as " + aside.front() + said);
      return std::nullopt;
    }
    Saved saved;
    saved.cash = store.GetFloat("CashValue");
    saved.level = store.GetFloat("LevelStore");
    saved.progress = store.GetFloat("LevelPicker");
    saved.counter = store.GetInt("PlacedObjectInstance");
    saved.launched = store.GetString("ShopLauncher") == "done";
    saved.container = store.GetString("GamePlayContainers");
    for (std::string_view line : Helper::SplitRecordLines(saved.container)) {
      const std::string prefix = std::string(line) + "_";
      int units = 0;
      for (const std::string& key : store.Keys()) {
        if (key.rfind(prefix, 0) != 0) continue;
        const std::string value = store.GetString(key);
        if (value.size() >= 7 && value.compare(value.size() - 7, 7, "/active") == 0) ++units;
      }
      saved.racked[std::string(line)] = units;
    }
    store.Close();
    return saved;
  }

  // The saved lines on their own.
  void CheckLines(int kill, const Saved& saved) {
    if (!std::isfinite(saved.cash) || saved.cash < 0) {
      return Fail(kill, "the saved cash is " + Money(saved.cash));
    }
    std::set<std::string_view> lines;
    std::set<int> instances;
    for (std::string_view line : Helper::SplitRecordLines(saved.container)) {
      std::optional<Helper::RecordFields> f = Helper::ParseRecord(line);
      std::optional<int> instance = f ? Helper::ParseRecordInt(f->instance) : std::nullopt;
      if (!f || !instance || !Helper::ParseRecordInt(f->inUse) ||
          !Helper::ParseRecordInt(f->count) || f->kind.empty()) {
        return Fail(kill, "a damaged record line: " + std::string(line));
      }
      if (!lines.insert(line).second) return Fail(kill, "a line twice: " + std::string(line));
      if (!instances.insert(*instance).second) {
        return Fail(kill, "an instance twice: " + std::string(line));
      }
      if (*instance > saved.counter) {
        return Fail(kill, "an instance above the counter " + std::to_string(saved.counter) + ": " +
                              std::string(line));
      }
    }
    if (last_ && LessProgress(saved, *last_)) {
      return Fail(kill, "the level went back from " + std::to_string(last_->level) + " + " +
                            std::to_string(last_->progress) + " to " + std::to_string(saved.level) +
                            " + " + std::to_string(saved.progress));
    }
    if (last_ && saved.counter < last_->counter) {
      return Fail(kill, "the instance counter went back from " + std::to_string(last_->counter) +
                            " to " + std::to_string(saved.counter));
    }
  }

  // Relaunches the game on the save and compares what it holds with what
  // was saved.
  void CheckRelaunch(int kill, const Saved& saved) {
    aisle::sim::RunnerOptions options;
    options.dataDir = save_;
    options.seed = options_.seed + static_cast<uint32_t>(kill);
    aisle::sim::Runner runner(options);
    auto play = [&](const char* text) {
      aisle::sim::ParseResult parsed = aisle::sim::ParseScript(text);
      return runner.Run(parsed.script).outcome == aisle::sim::Outcome::Passed;
    };
    // The restore runs before the store's first frame.
    if (!play("scene MainShopScene\nframes 1\n")) return Fail(kill, "the store scene did not load");
    engine::World& world = runner.world();
    if (std::vector<std::string> aside = SetAside(save_); !aside.empty()) {
      return Fail(kill, "the relaunch set the save aside as " + aside.front());
    }
    // Killed before the first launch saved anything: the relaunch is a first
    // launch again, with the starting cash.
    const float cash = runner.store().GetFloat("CashValue");
    if (saved.launched && std::memcmp(&cash, &saved.cash, sizeof cash) != 0) {
      return Fail(kill, "the relaunch has cash " + Money(cash) + ", the save " + Money(saved.cash));
    }
    // Lines by instance against the objects that carry them.
    std::map<std::string, std::string> lineOf;
    for (std::string_view line : Helper::SplitRecordLines(saved.container)) {
      lineOf[std::string(Helper::ParseRecord(line)->instance)] = std::string(line);
    }
    std::map<std::string, int> objects;
    std::vector<std::pair<ShopBox*, std::string>> boxes;
    std::vector<std::pair<ShelfReference*, std::string>> pieces;
    for (ShopBox* box : world.FindObjectsOfType<ShopBox>()) {
      if (!box->gameObject().activeInHierarchy()) continue;
      ++objects[box->IDInstance];
      boxes.emplace_back(box, box->IDInstance);
    }
    for (ShelfReference* piece : world.FindObjectsOfType<ShelfReference>()) {
      // A piece still in its big box has no line of its own.
      if (!piece->gameObject().activeInHierarchy()) continue;
      ++objects[piece->IDInstance];
      pieces.emplace_back(piece, piece->IDInstance);
    }
    for (const auto& [instance, n] : objects) {
      if (!lineOf.count(instance)) {
        return Fail(kill, std::to_string(n) + " object(s) with no saved line, instance \"" +
                              instance + "\"");
      }
      if (n != 1)
        return Fail(kill, std::to_string(n) + " objects of one line: " + lineOf[instance]);
    }
    for (const auto& [instance, line] : lineOf) {
      if (!objects.count(instance)) return Fail(kill, "a saved line with no object: " + line);
    }
    // Goods: each box as its line says, each piece's racks as its slots say.
    for (const auto& [box, instance] : boxes) {
      const std::string& line = lineOf[instance];
      const int count = std::max(0, *Helper::ParseRecordInt(Helper::ParseRecord(line)->count));
      int units = 0;
      for (const auto& unit : box->Items) units += unit ? 1 : 0;
      if (box->gameObject().name() != "BigBox" && units != count) {
        return Fail(kill, "a box came back with " + std::to_string(units) + " units: " + line);
      }
    }
    // The racks fill at each piece's first record step.
    if (!play("wait 0.5\n")) return Fail(kill, "the relaunched store stopped");
    int shelves = 0, racked = 0, boxed = 0;
    for (const auto& [piece, instance] : pieces) {
      const ShoppingShelf* unit = piece->GetComponent<ShoppingShelf>();
      if (!unit) continue;
      ++shelves;
      int units = 0;
      for (const auto& rack : unit->Shelfs) units += rack ? rack->FilledSlots() : 0;
      const std::string& line = lineOf[instance];
      if (units != saved.racked.at(line)) {
        return Fail(kill, "a shelf came back with " + std::to_string(units) +
                              " units on its racks, its slots saved " +
                              std::to_string(saved.racked.at(line)) + ": " + line);
      }
      racked += units;
    }
    for (const auto& [box, instance] : boxes) {
      if (box) boxed += static_cast<int>(box->Items.size());
    }
    lastStore_ = std::to_string(shelves) + " shelves, " + std::to_string(boxes.size()) +
                 " boxes, " + std::to_string(racked) + " units on the racks and " +
                 std::to_string(boxed) + " in boxes";
  }

  void Check(int kill, int ms) {
    std::optional<Saved> saved = ReadSaved(kill);
    if (!saved) return;
    CheckLines(kill, *saved);
    if (!failure_.empty()) return;
    CheckRelaunch(kill, *saved);
    if (!failure_.empty()) return;
    std::printf("kill %d after %d ms: cash %s, level %g, %s\n", kill, ms,
                Money(saved->cash).c_str(), saved->level, lastStore_.c_str());
    std::fflush(stdout);
    last_ = std::move(saved);
  }

  Options options_;
  std::mt19937 random_;
  fs::path dir_, save_;
  std::string failure_;
  std::optional<Saved> last_;
  std::string lastStore_;
  double gameSeconds_ = 0;
};

std::optional<int> ParseArguments(int argc, char** argv, Options& out) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "aisle-drill: %s needs a value\n%s", arg.c_str(), kUsage);
      return 2;
    }
    const std::string value = argv[++i];
    auto number = [&](long long low, long long high) -> std::optional<long long> {
      std::optional<long long> n = aisle::sim::ParseInteger(value);
      if (!n || *n < low || *n > high) {
        std::fprintf(stderr,
                     "aisle-drill: %s must be a whole number from %lld to %lld, got \"%s\"\n",
                     arg.c_str(), low, high, value.c_str());
        return std::nullopt;
      }
      return n;
    };
    std::optional<long long> n;
    if (arg == "--kills") {
      if (!(n = number(1, 100000))) return 2;
      out.kills = static_cast<int>(*n);
    } else if (arg == "--seed") {
      if (!(n = number(0, 0xFFFFFFFFll))) return 2;
      out.seed = static_cast<uint32_t>(*n);
    } else if (arg == "--min-ms" || arg == "--max-ms") {
      if (!(n = number(1, 3600000))) return 2;
      (arg == "--min-ms" ? out.minMs : out.maxMs) = static_cast<int>(*n);
    } else if (arg == "--dir") {
      out.dir = value;
    } else if (arg == "--sim") {
      out.sim = value;
    } else {
      std::fprintf(stderr, "aisle-drill: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  if (out.minMs > out.maxMs) {
    std::fprintf(stderr, "aisle-drill: --min-ms is above --max-ms\n");
    return 2;
  }
  if (out.sim.empty()) {
    std::error_code error;
    out.sim = fs::read_symlink("/proc/self/exe", error).parent_path() / "aisle-sim";
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (std::optional<int> exit = ParseArguments(argc, argv, options)) return *exit;
  return Drill(options).Run();
}
