// The store survives being killed at any moment: the runner plays a churn of
// restarts (and whatever the cycle script does) on one save and is killed
// with SIGKILL at random moments; after each kill the store is relaunched
// twice and must hold every object once, no line twice, and at least what
// the last finished cycle had saved.
//
// AISLE_KILL_ROUNDS sets the number of kills (default 4, a few seconds).

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "game/core/RecordLine.h"

namespace fs = std::filesystem;
namespace Helper = ShoppingScripts::Helper;

namespace {

// Shelves of lines written before record instances, two of them alike, a
// shelf and boxes with instances, a plant and a big box.
const char* const kSeedLines[] = {
    "WallShelf/Wall Shelf/icon_wall_shelf/1/0/(-2.00, 0.27, 1.00)/(0.00, 90.00, 0.00)",
    "WallShelf/Wall Shelf/icon_wall_shelf/1/0/(-4.00, 0.27, 1.00)/(0.00, 90.00, 0.00)",
    "IslandShelf/Island Shelf/icon_island_shelf/1/1/(1.00, 0.27, 2.00)/(0.00, 0.00, 0.00)/3",
    "DecorPlant/Potted Plant/icon_potted_plant/0/0/(2.00, 0.18, 0.50)/(0.00, 0.00, 0.00)",
    "Interactive Box/Apples/icon_apples/0/8/(-1.70, 0.21, -5.30)/(0.00, 0.00, 0.00)/5",
    "Interactive Box/Apples/icon_apples/0/8/(-2.50, 0.21, -5.30)/(0.00, 0.00, 0.00)/6",
    "BigBox/Wall Shelf/icon_wall_shelf/0/0/(-2.10, 0.30, -4.20)/(0.00, 0.00, 0.00)/7",
    "Interactive Box/Milk/icon_milk/0/4/(-3.30, 0.21, -5.30)/(0.00, 0.00, 0.00)",
    "BigBox/Island Shelf/icon_island_shelf/0/1/(-3.50, 0.30, -4.20)/(0.00, 0.00, 0.00)",
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs aisle-sim; returns its pid.
pid_t Start(const std::vector<std::string>& args, const fs::path& output) {
  pid_t pid = fork();
  if (pid == 0) {
    FILE* out = freopen(output.c_str(), "w", stdout);
    (void)out;
    dup2(fileno(stdout), STDERR_FILENO);
    std::vector<char*> argv;
    std::string sim = AISLE_SIM_PATH;
    argv.push_back(sim.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(sim.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class Kill : public ::testing::Test {
 protected:
  Kill() {
    std::string pattern = (fs::temp_directory_path() / "aisle-kill-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir = pattern;
    save = dir / "save";
    fs::create_directories(save);
  }
  ~Kill() override {
    if (!HasFailure()) {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    } else {
      std::printf("kill test folder kept: %s\n", dir.c_str());
    }
  }

  void Seed() {
    engine::KeyValueStore store;
    ASSERT_TRUE(store.Open(save.string()).ok());
    store.SetString("ShopLauncher", "done");
    store.SetString("storeName", "Corner Shop");
    store.SetString("ShopName", "Kill Test");
    store.SetFloat("CashValue", 5000);
    store.SetFloat("LevelStore", 10);
    std::string container;
    for (const char* line : kSeedLines)
      container += (container.empty() ? "" : "\n") + std::string(line);
    store.SetString("GamePlayContainers", container);
    store.SetInt("KillCycle", 0);
    ASSERT_TRUE(store.Flush().ok());
  }

  // The churn: the cycle script over and over, numbered.
  fs::path WriteChurn(int cycles) {
    std::string cycle = ReadFile(fs::path(KILL_SCRIPTS) / "cycle.sim");
    std::string script = "scene MainShopScene\nwait 0.4\n";
    for (int n = 1; n <= cycles; ++n) {
      std::string c = cycle;
      for (size_t at; (at = c.find("{N}")) != std::string::npos;)
        c.replace(at, 3, std::to_string(n));
      for (size_t at; (at = c.find("{Z}")) != std::string::npos;)
        c.replace(at, 3, std::to_string(n % 5 - 2));
      script += c;
    }
    fs::path path = dir / "churn.sim";
    std::ofstream(path) << script;
    return path;
  }

  // Relaunches twice on the save and checks what the store holds.
  void Check(int round) {
    fs::path script = dir / "check.sim";
    std::ofstream(script) << "scene MainShopScene\nwait 0.5\nrestart\nwait 0.5\n";
    fs::path json = dir / "state.json";
    int code = Wait(Start({"--data-dir", save.string(), "--json", json.string(), script.string()},
                          dir / "check.out"));
    ASSERT_EQ(code, 0) << ReadFile(dir / "check.out");
    nlohmann::json state = nlohmann::json::parse(ReadFile(json));
    const auto& store = state["store"];
    std::string container = store["GamePlayContainers"]["value"].get<std::string>();
    int cycle = store.contains("KillCycle") ? store["KillCycle"]["value"].get<int>() : 0;
    cycles = std::max(cycles, cycle);

    std::set<std::string> lines, instances;
    std::map<std::string, int> kinds;
    for (std::string_view line : Helper::SplitRecordLines(container)) {
      auto fields = Helper::ParseRecord(line);
      ASSERT_TRUE(fields) << line;
      EXPECT_TRUE(lines.insert(std::string(line)).second)
          << "round " << round << ": line twice: " << line;
      if (!fields->instance.empty()) {
        EXPECT_TRUE(instances.insert(std::string(fields->instance)).second)
            << "round " << round << ": instance twice: " << line;
      }
      ++kinds[std::string(fields->kind)];
    }
    // Nothing the seed or a finished cycle saved is gone: every cycle
    // orders one more box.
    EXPECT_GE(lines.size(), std::size(kSeedLines) + static_cast<size_t>(cycle))
        << "round " << round << " after cycle " << cycle << ":\n"
        << container;
    // Furniture is never removed and nothing unpacks the big boxes, so each
    // of those kinds keeps exactly its seeded count; boxes only grow.
    std::map<std::string, int> seeded;
    for (const char* line : kSeedLines) ++seeded[std::string(Helper::ParseRecord(line)->kind)];
    for (const auto& [kind, count] : seeded) {
      if (kind == "Interactive Box") {
        EXPECT_GE(kinds[kind], count + cycle) << "round " << round << ":\n" << container;
      } else {
        EXPECT_EQ(kinds[kind], count) << "round " << round << ": " << kind << ":\n" << container;
      }
    }
    std::map<std::string, int> objects;
    for (const auto& object : state["objects"]) {
      std::string name = object["name"].get<std::string>();
      if (kinds.count(name)) ++objects[name];
    }
    for (const auto& [kind, count] : kinds) {
      EXPECT_EQ(objects[kind], count) << "round " << round << ": objects of kind " << kind << ":\n"
                                      << container;
    }
  }

  fs::path dir, save;
  int cycles = 0;  // the last finished cycle seen
};

}  // namespace

TEST_F(Kill, TheStoreComesBackWholeAfterAKillAtAnyMoment) {
  Seed();
  const char* env = getenv("AISLE_KILL_ROUNDS");
  const int rounds = env ? std::max(1, atoi(env)) : 4;
  fs::path churn = WriteChurn(400);
  std::mt19937 random(16);
  Check(0);
  for (int round = 1; round <= rounds && !HasFailure(); ++round) {
    pid_t pid =
        Start({"--data-dir", save.string(), "--seed", std::to_string(round), churn.string()},
              dir / "churn.out");
    int ms = std::uniform_int_distribution<int>(80, 900)(random);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    kill(pid, SIGKILL);
    int code = Wait(pid);
    EXPECT_TRUE(code == -SIGKILL || code == 0) << "round " << round << ": " << code << "\n"
                                               << ReadFile(dir / "churn.out");
    Check(round);
  }
  std::printf("kill test: %d kills, %d cycles finished\n", rounds, cycles);
}
