/*
 * Feeds short scripts to the simulation runner, with a tiny game installed, and checks the
 * outcome, the line it stopped at, the message and the state left behind. A runner keeps its
 * world, log and save from one script to the next, so later scripts in a test carry on where the
 * earlier ones ended, until a scene load or a restart. An expectation that does not hold or an
 * object that is not found gives Failed; an unknown scene, a senseless comparison or a file that
 * cannot be written gives Unrunnable. Results are read through expect lines, the world itself and
 * the JSON state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "game/player/PlayerCharacter.h"
#include "tests/sim/TinyGame.h"
#include "tools/sim/Runner.h"

namespace aisle::sim {
namespace {

// A parse error fails the test but does not end it, and whatever was parsed still runs. The
// error's message is read only if there is an error. Line numbers in the result count from 1
// within this text, not across calls.
RunResult Play(Runner& runner, const std::string& text) {
  ParseResult parsed = ParseScript(text);
  EXPECT_FALSE(parsed.error) << parsed.error->message;
  return runner.Run(parsed.script);
}

// Leaves the data folder unset, so each runner gets a temporary save of its own; tests that need a
// seed or a folder change the returned copy.
RunnerOptions TinyOptions() {
  RunnerOptions options;
  options.install = test::InstallTinyGame;
  return options;
}

TEST(Runner, FramesAndWaitsAdvanceGameTimeBySixtiethsOfASecond) {
  Runner runner(TinyOptions());
  ASSERT_EQ(Play(runner, "frames 60").outcome, Outcome::Passed);
  EXPECT_EQ(runner.world().time().frameCount, 60);
  // Sixty steps of a sixtieth add up with small rounding errors, hence the tolerance; the frame
  // count is exact.
  EXPECT_NEAR(runner.world().time().time, 1.0, 1e-5);
  ASSERT_EQ(Play(runner, "wait 0.5\nwait 0").outcome, Outcome::Passed);
  // Half a second is 30 frames on top of the 60, and a wait of 0 adds none.
  EXPECT_EQ(runner.world().time().frameCount, 90);
  // A wait that is not a whole number of frames runs up to the next frame.
  ASSERT_EQ(Play(runner, "wait 0.01").outcome, Outcome::Passed);
  // 0.01 s is 0.6 of a frame, so one whole frame runs.
  EXPECT_EQ(runner.world().time().frameCount, 91);
}

TEST(Runner, AStoppedClockStillEndsAWait) {
  Runner runner(TinyOptions());
  // Scaled game time now stands still, so a wait measured by it would never end. The wait still
  // takes 60 frames for its one second.
  runner.world().time().timeScale = 0;
  ASSERT_EQ(Play(runner, "wait 1").outcome, Outcome::Passed);
  EXPECT_EQ(runner.world().time().frameCount, 60);
}

TEST(Runner, BootAndSceneLoadTheBuildList) {
  Runner runner(TinyOptions());
  ASSERT_EQ(Play(runner, "boot").outcome, Outcome::Passed);
  EXPECT_EQ(runner.world().scenes().activeSceneName(), test::kFirstScene);
  ASSERT_EQ(Play(runner, "scene MainShopScene\nexpect count Player == 1").outcome, Outcome::Passed);
  // The scene name fails on the second line of this script; the lines of the scripts before it are
  // not counted.
  RunResult missing = Play(runner, "frames 1\nscene Attic");
  EXPECT_EQ(missing.outcome, Outcome::Unrunnable);
  EXPECT_EQ(missing.line, 2);
  EXPECT_NE(missing.message.find("no scene named \"Attic\""), std::string::npos);
}

TEST(Runner, StopsAtTheFirstFailedExpectationWithWhatItSaw) {
  Runner runner(TinyOptions());
  RunResult result = Play(runner,
                          "scene MainShopScene\n"
                          "expect count Box == 2\n"
                          "expect count Box > 2\n"
                          "frames 10\n");
  EXPECT_EQ(result.outcome, Outcome::Failed);
  EXPECT_EQ(result.line, 3);
  EXPECT_EQ(result.source, "expect count Box > 2");
  // The message reports the count that was found; the expectation itself is in source.
  EXPECT_EQ(result.message, "2 active objects named \"Box\"");
  // Loading a scene runs no frame, and the last line, which would have made this 10, was never
  // reached.
  EXPECT_EQ(runner.world().time().frameCount, 0);
}

TEST(Runner, VisibilityFollowsTheParents) {
  Runner runner(TinyOptions());
  // Counting skips inactive objects, so a child under an inactive parent adds nothing although it
  // exists.
  EXPECT_EQ(Play(runner,
                 "scene MainShopScene\n"
                 "expect shown Box\n"
                 "expect hidden HiddenChild\n"  // its parent is inactive
                 "expect count HiddenChild == 0\n")
                .outcome,
            Outcome::Passed);
  RunResult result = Play(runner, "expect shown HiddenChild");
  EXPECT_EQ(result.outcome, Outcome::Failed);
  EXPECT_EQ(result.message, "it is hidden");
  // A missing object does not pass as a hidden one, so a misspelt name cannot make this
  // expectation succeed.
  EXPECT_EQ(Play(runner, "expect hidden Nothing").message, "no object named \"Nothing\"");
}

TEST(Runner, LookSetsYawOnTheBodyAndPitchOnTheCamera) {
  Runner runner(TinyOptions());
  // Angles read back from 0 to 360, which turns -90 into 270. The camera is a child of the body,
  // so its world angles show the body's yaw together with its own pitch.
  ASSERT_EQ(Play(runner,
                 "scene MainShopScene\n"
                 "look -90 20\n"
                 "expect euler Player 0 270 0\n"
                 "expect euler PlayerCamera 20 270 0\n")
                .outcome,
            Outcome::Passed);
  nlohmann::json state = nlohmann::json::parse(runner.StateJson());
  EXPECT_NEAR(state["player"]["yaw"].get<double>(), 270, 1e-3);
  EXPECT_NEAR(state["player"]["pitch"].get<double>(), 20, 1e-3);
}

TEST(Runner, AimPointsTheCameraAtTheNearestObjectOfThatName) {
  Runner runner(TinyOptions());
  // From (0, 1.6, 0) the two boxes are about 4.3 and 10.1 away, so the one at x = 4 is the
  // nearest.
  ASSERT_EQ(Play(runner, "scene MainShopScene\nteleport 0 1 0\naim Box").outcome, Outcome::Passed);
  // Boxes stand at (4, 0, 0) and (0, 0, -10); the camera sits 0.6 above the body.
  engine::Transform& camera = runner.FindObject("PlayerCamera")->transform();
  const glm::vec3 toBox = glm::normalize(glm::vec3(4, 0, 0) - camera.position());
  // The dot product of two unit vectors is the cosine of the angle between them; 0.9999 allows a
  // little under one degree.
  EXPECT_GT(glm::dot(camera.forward(), toBox), 0.9999f);
  EXPECT_EQ(Play(runner, "aim Nothing").outcome, Outcome::Failed);

  // The rack's solid collider sits 1 above it; its trigger is ignored.
  ASSERT_EQ(Play(runner, "aim Rack").outcome, Outcome::Passed);
  // The collider's height matters: from 1.6 up, looking at (0, 1, 5) tilts the camera about 7
  // degrees down, while the rack's own origin would need about 18.
  const glm::vec3 toRack = glm::normalize(glm::vec3(0, 1, 5) - camera.position());
  EXPECT_GT(glm::dot(camera.forward(), toRack), 0.9999f);
}

TEST(Runner, TeleportPassesWallsTheMoverWouldStopAt) {
  Runner runner(TinyOptions());
  // The straight way from the start at z = 0 to z = 4 crosses the wall, so a normal move would not
  // arrive.
  ASSERT_EQ(Play(runner,
                 "scene MainShopScene\n"
                 "frames 2\n"
                 "teleport 0 1 4\n"  // the wall stands at z = 2
                 "expect position Player 0 1 4\n")
                .outcome,
            Outcome::Passed);
  auto* mover = runner.FindPlayer()->GetComponent<engine::CharacterController>();
  // Teleporting must leave the mover switched on, or the player could not walk afterwards.
  EXPECT_TRUE(mover->enabled());
  // Walking back runs into the wall.
  mover->Move({0, 0, -4});
  // The move asks for z = 0; ending beyond 2 shows that the wall stopped it from the far side.
  EXPECT_GT(runner.FindPlayer()->transform().position().z, 2.0f);
}

TEST(Runner, TeleportAndGotoMoveThePlayer) {
  Runner runner(TinyOptions());
  // The camera rides 0.6 above the body, so 2 becomes 2.6. The fourth number after an angle or a
  // position is the tolerance.
  ASSERT_EQ(Play(runner,
                 "scene MainShopScene\n"
                 "teleport 1 2 3\n"
                 "expect position Player 1 2 3\n"
                 "expect position PlayerCamera 1 2.6 3\n"
                 // The rack at (0, 0, 5) faces -x: the player stands 1.5 in
                 // front of it, at its own height, and faces +x.
                 "goto Rack\n"
                 "expect position Player -1.5 2 5\n"
                 "expect euler Player 0 90 0 0.01\n")
                .outcome,
            Outcome::Passed);
  // The player is at z = 5, half a unit off, which is more than the 0.2 allowed; the message gives
  // the distance.
  RunResult off = Play(runner, "expect position Player -1.5 2 5.5 0.2");
  EXPECT_EQ(off.outcome, Outcome::Failed);
  EXPECT_NE(off.message.find("0.5 away"), std::string::npos) << off.message;
}

TEST(Runner, ThePlayerIsFoundByItsCharacterWhateverItsName) {
  Runner runner(TinyOptions());
  ASSERT_EQ(Play(runner, "scene MainShopScene").outcome, Outcome::Passed);
  engine::GameObject* body = runner.world().Find("Player");
  body->SetName("FirstPersonBody");
  // The character names its camera; the first child is only a fallback.
  engine::GameObject* eyes = runner.world().CreateObject("Eyes", &body->transform());
  // Puts Eyes ahead of the camera, so that falling back to the first child would turn the wrong
  // object.
  body->transform().GetChild(1)->SetSiblingIndex(0);
  auto* character = body->AddComponent<PlayerCharacter>();
  character->CameraTransform = &runner.world().Find("PlayerCamera")->transform();
  // The last line still counts one Player although the body no longer has that name.
  ASSERT_EQ(Play(runner,
                 "teleport 2 1 2\n"
                 "expect position FirstPersonBody 2 1 2\n"
                 "look 45 10\n"
                 "expect euler PlayerCamera 10 45 0\n"
                 "expect count Player == 1\n")
                .outcome,
            Outcome::Passed);
  EXPECT_EQ(runner.FindPlayer(), body);
  // Eyes keeps its pitch of 0 while the camera takes 10, so the character's own camera was the one
  // turned.
  EXPECT_NEAR(eyes->transform().eulerAngles().x, 0, 1e-4);
}

TEST(Runner, PlayerCommandsNeedAPlayer) {
  Runner runner(TinyOptions());
  for (const char* line : {"look 0 0", "teleport 0 0 0", "aim Box", "goto Box"}) {
    // The boot scene has no player. Aiming and going to a box report that too, and not the box, so
    // the player is looked for first.
    RunResult result = Play(runner, std::string("boot\n") + line);
    EXPECT_EQ(result.outcome, Outcome::Failed) << line;
    EXPECT_EQ(result.message, "no player in the scene") << line;
  }
}

TEST(Runner, LogLinesCountFromTheStartOfTheScene) {
  Runner runner(TinyOptions());
  ASSERT_EQ(Play(runner, "boot\nexpect log \"first scene awake\"").outcome, Outcome::Passed);
  // Loading a scene moves the starting point of the log search, so a line from the scene before no
  // longer matches.
  RunResult result = Play(runner, "scene MainShopScene\nexpect log \"first scene awake\"");
  EXPECT_EQ(result.outcome, Outcome::Failed);
  // The new scene's awake line still counts, which means the starting point is set before the
  // scene wakes up.
  EXPECT_EQ(Play(runner, "expect log \"store awake\"").outcome, Outcome::Passed);
}

TEST(Runner, NotificationsAreThoseTheGameAnnounces) {
  Runner runner(TinyOptions());
  // The notification comes about 0.3 s in: none after one frame, one after a further half second.
  // The extra second checks that it is not announced again.
  ASSERT_EQ(Play(runner,
                 "scene MainShopScene\n"
                 "frames 1\n"
                 "expect count NotificationPref == 0\n"
                 "wait 0.5\n"
                 "expect count NotificationPref == 1\n"
                 "wait 1\n")
                .outcome,
            Outcome::Passed);
  ASSERT_EQ(runner.notifications().size(), 1u);
  EXPECT_EQ(runner.notifications()[0].text, "WELCOME");
  EXPECT_EQ(Play(runner, "expect notification WELCOME").outcome, Outcome::Passed);
  // A timer can fire only on a frame, so it may be up to one frame late; the tiny extra term
  // covers rounding.
  EXPECT_NEAR(runner.notifications()[0].time, 0.3, 1.0 / 60 + 1e-6);
  // Recorded directly, with no object in the scene, to show that the expectation reads the list of
  // announcements and not the objects on screen.
  runner.RecordNotification("HELLO");
  EXPECT_EQ(Play(runner, "expect notification HELLO").outcome, Outcome::Passed);
  RunResult result = Play(runner, "expect notification BYE");
  EXPECT_EQ(result.outcome, Outcome::Failed);
  // A failure quotes what was announced, so the cause can be seen without another run.
  EXPECT_NE(result.message.find("\"HELLO\""), std::string::npos);
}

TEST(Runner, PressTapsAButtonAsAPlayerWould) {
  Runner runner(TinyOptions());
  // Both presses take effect without a frame between them, bringing the counter from 0 to 2.
  ASSERT_EQ(Play(runner,
                 "scene MainShopScene\n"
                 "expect text Counter == 0\n"
                 "press BuyButton\n"
                 "press BuyButton\n"
                 "expect text Counter == 2\n"
                 "expect interactable BuyButton\n"
                 "expect not-interactable LockedButton\n"
                 "expect hidden GhostButton\n")  // under a transparent group
                .outcome,
            Outcome::Passed);
  // A button a player cannot use does nothing, and a warning says why.
  for (const char* name : {"LockedButton", "HiddenButton", "GhostButton"}) {
    // Taken anew for each button, so that exactly one added line can be checked.
    const size_t before = runner.logLines().size();
    // Pressing an unusable button is something a player can do, so the script goes on; a name that
    // does not exist, as further down, fails.
    ASSERT_EQ(Play(runner, std::string("press ") + name).outcome, Outcome::Passed) << name;
    ASSERT_EQ(runner.logLines().size(), before + 1) << name;
    EXPECT_EQ(runner.logLines().back().level, engine::LogLevel::Warning) << name;
    EXPECT_NE(runner.logLines().back().text.find(name), std::string::npos) << name;
  }
  EXPECT_EQ(Play(runner, "expect text Counter == 2").outcome, Outcome::Passed);
  EXPECT_EQ(Play(runner, "press NoSuchButton").message, "no object named \"NoSuchButton\"");
  // Asking an object for something it does not have, a text on this button or a button on the
  // counter, fails rather than being skipped.
  EXPECT_EQ(Play(runner, "expect text BuyButton == x").outcome, Outcome::Failed);
  EXPECT_EQ(Play(runner, "expect interactable Counter").outcome, Outcome::Failed);
}

TEST(Runner, TypeAndSlideFireTheChangeEvents) {
  Runner runner(TinyOptions());
  // The log lines are written by the game's own listeners, so they prove that the change events
  // fired and not just that the values were set.
  ASSERT_EQ(Play(runner,
                 "scene MainShopScene\n"
                 "type NameField \"Corner Shop\"\n"
                 "expect text NameField == \"Corner Shop\"\n"
                 "expect log \"name: Corner Shop\"\n"
                 "slide Volume 0.25\n"
                 "expect log \"volume: 0.25\"\n"
                 "slide Volume 7\n"  // clamped to the slider's range
                 "expect log \"volume: 1.0\"\n")
                .outcome,
            Outcome::Passed);
  nlohmann::json state = nlohmann::json::parse(runner.StateJson());
  const nlohmann::json& sliders = state["ui"]["sliders"];
  ASSERT_EQ(sliders.size(), 1u);
  // The state holds the clamped 1, not the 7 that was asked for.
  EXPECT_EQ(sliders[0]["value"], 1.0);
  EXPECT_EQ(state["ui"]["inputFields"][0]["text"], "Corner Shop");
  // Both objects exist but are of the wrong kind for the command.
  EXPECT_EQ(Play(runner, "type Volume x").outcome, Outcome::Failed);
  EXPECT_EQ(Play(runner, "slide NameField 1").outcome, Outcome::Failed);
}

TEST(Runner, AxesAreHeldUntilSetAgain) {
  Runner runner(TinyOptions());
  // The axis is set once and must still be 1 after three frames, as a held stick would be.
  ASSERT_EQ(Play(runner, "scene MainShopScene\naxis Vertical 1\nframes 3").outcome,
            Outcome::Passed);
  nlohmann::json state = nlohmann::json::parse(runner.StateJson());
  EXPECT_EQ(state["axes"]["Vertical"], 1.0);
  Play(runner, "axis Vertical 0");
  state = nlohmann::json::parse(runner.StateJson());
  // An axis set back to 0 stays listed with that value and does not vanish from the state.
  EXPECT_EQ(state["axes"]["Vertical"], 0.0);
}

TEST(Runner, SameSeedSameRun) {
  // Builds a new runner for each call, so two runs share nothing but the seed.
  auto run = [](uint32_t seed) {
    RunnerOptions options = TinyOptions();
    options.seed = seed;
    Runner runner(options);
    Play(runner, "scene MainShopScene\nwait 2");
    nlohmann::json state = nlohmann::json::parse(runner.StateJson());
    // Dumped to text, so even a small drift in a position or a difference in the order of log
    // lines makes the runs unequal.
    return state["objects"].dump() + state["log"].dump();
  };
  EXPECT_EQ(run(7), run(7));
  // Guards the check above: a game that ignored its seed would pass that one too.
  EXPECT_NE(run(7), run(8));
}

TEST(Runner, StoredValuesCompareByTheirKind) {
  Runner runner(TinyOptions());
  // An int is compared as a number, so 250 > 249.5 holds. For texts the operator decides: ordering
  // reads "100" as a number, while equality compares the letters.
  ASSERT_EQ(Play(runner,
                 "kv set int CashValue 250\n"
                 "kv set float LookXValue 0.1\n"
                 "kv set text ShopName \"Corner Shop\"\n"
                 "kv set text Price 100\n"
                 "expect kv CashValue == 250\n"
                 "expect kv CashValue > 249.5\n"
                 "expect kv LookXValue == 0.1\n"  // a float, within 1e-4
                 "expect kv ShopName == \"Corner Shop\"\n"
                 "expect kv Price > 99\n"      // two numbers as text order as numbers
                 "expect kv Price != 100.0\n"  // but equal texts are equal letters
                 "kv set int CashValue -3\n"
                 "expect kv CashValue < 0\n")
                .outcome,
            Outcome::Passed);
  RunResult missing = Play(runner, "expect kv Level == 1");
  EXPECT_EQ(missing.outcome, Outcome::Failed);
  EXPECT_EQ(missing.message, "the key \"Level\" is not stored");
  RunResult wrong = Play(runner, "expect kv CashValue == lots");
  // A number cannot be compared with a word, so this is a mistake in the script and not a failed
  // expectation.
  EXPECT_EQ(wrong.outcome, Outcome::Unrunnable);
  RunResult seen = Play(runner, "expect kv CashValue >= 0");
  // The message names the kind along with the value, here the -3 stored last.
  EXPECT_EQ(seen.message, "the int -3");

  nlohmann::json state = nlohmann::json::parse(runner.StateJson());
  EXPECT_EQ(state["store"]["CashValue"], (nlohmann::json{{"kind", "int"}, {"value", -3}}));
  // A float 0.1 widened to double is 0.10000000149, so equality with 0.1 needs the state to carry
  // the short decimal form.
  EXPECT_EQ(state["store"]["LookXValue"]["value"], 0.1);
  EXPECT_EQ(state["store"]["ShopName"]["kind"], "text");
}

TEST(Runner, RestartReadsTheSaveBackFromDisk) {
  // The process id keeps test processes running side by side out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("aisle-sim-test-restart-" + std::to_string(::getpid()));
  // Process ids come round again, so a folder left by an interrupted run could otherwise bring old
  // values in.
  std::filesystem::remove_all(folder);
  {
    RunnerOptions options = TinyOptions();
    options.dataDir = folder;
    // Lives in its own block, because the save has to be closed before the second runner can open
    // the same folder.
    Runner runner(options);
    ASSERT_EQ(Play(runner,
                   "scene MainShopScene\n"
                   "kv set int CashValue 75\n"
                   "restart\n"
                   "expect kv CashValue == 75\n"
                   "kv set text ShopName Later\n")
                  .outcome,
              Outcome::Passed);
  }
  // What was written before the runner ended is saved too.
  {
    RunnerOptions options = TinyOptions();
    options.dataDir = folder;
    Runner runner(options);
    // Nothing is set in this script, so both values can only come from disk: 75 from before the
    // restart and Later from after it.
    EXPECT_EQ(Play(runner, "expect kv ShopName == Later\nexpect kv CashValue == 75").outcome,
              Outcome::Passed);
  }
  std::filesystem::remove_all(folder);
}

TEST(Runner, ASaveInUseIsRefusedAndTheTemporaryFolderStillGoes) {
  RunnerOptions first = TinyOptions();
  first.keep = true;  // its folder outlives it, for the second runner to find
  std::filesystem::path folder;
  {
    Runner holder(first);
    folder = holder.dataDir();
    RunnerOptions second = TinyOptions();
    second.dataDir = folder;
    try {
      Runner intruder(second);
      // Reached only if the constructor did not throw; the second runner would then be sharing the
      // save with the first.
      ADD_FAILURE() << "a second runner opened a save in use";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("cannot open the save"), std::string::npos) << e.what();
    }
    // The holder is unharmed.
    EXPECT_EQ(Play(holder, "kv set int CashValue 1\nexpect kv CashValue == 1").outcome,
              Outcome::Passed);
  }
  // Must wait until the holder is gone and has closed the save; as it keeps its folder, the test
  // has to remove it.
  std::filesystem::remove_all(folder);
}

TEST(Runner, RestartBuildsTheStoreSceneInANewWorld) {
  Runner runner(TinyOptions());
  ASSERT_EQ(Play(runner, "scene MainShopScene\nteleport 3 3 3\nframes 5").outcome, Outcome::Passed);
  // The player is back at its starting place and not at (3, 3, 3), so the scene was built again
  // and not carried over.
  ASSERT_EQ(Play(runner, "restart\nexpect position Player 0 1 0").outcome, Outcome::Passed);
  // The world is asked for again after the restart; a reference taken before it would belong to
  // the old one.
  EXPECT_EQ(runner.world().time().frameCount, 0);
  EXPECT_EQ(runner.world().scenes().activeSceneName(), "MainShopScene");
}

TEST(Runner, StateListsTheObjectsOnTheGameLayers) {
  Runner runner(TinyOptions());
  Play(runner, "scene MainShopScene\nframes 3");
  nlohmann::json state = nlohmann::json::parse(runner.StateJson());
  EXPECT_EQ(state["frame"], 3);
  EXPECT_EQ(state["scene"], "MainShopScene");
  // The two boxes and the wanderer; the rack is on layer 0.
  ASSERT_EQ(state["objects"].size(), 3u);
  EXPECT_EQ(state["objects"][0]["name"], "Box");
  EXPECT_EQ(state["objects"][0]["layer"], 6);
  // The JSON library compares whole numbers and floating-point ones by value, so 4 matches 4.0.
  EXPECT_EQ(state["objects"][0]["position"], nlohmann::json::array({4, 0, 0}));
  // The wanderer appears both here and among the objects above.
  EXPECT_EQ(state["customers"].size(), 1u);
  EXPECT_TRUE(state.contains("store"));
  EXPECT_TRUE(state.contains("ui"));
  EXPECT_TRUE(state["log"].is_array());
}

TEST(Runner, DumpWritesTheStateToAFile) {
  Runner runner(TinyOptions());
  // Written into the temporary data folder, so the file goes when the runner does.
  const std::filesystem::path file = runner.dataDir() / "state.json";
  ASSERT_EQ(Play(runner, "scene MainShopScene\ndump \"" + file.string() + "\"").outcome,
            Outcome::Passed);
  EXPECT_TRUE(std::filesystem::exists(file));
  // The dump does not create missing folders, and a file that cannot be written makes the script
  // unrunnable.
  RunResult result = Play(runner, "dump /no/such/folder/state.json");
  EXPECT_EQ(result.outcome, Outcome::Unrunnable);
}

TEST(Runner, TheTemporarySaveGoesUnlessKept) {
  // Declared outside the blocks, so the path can still be checked after the runner that made the
  // folder has ended.
  std::filesystem::path folder;
  {
    Runner runner(TinyOptions());
    folder = runner.dataDir();
    EXPECT_TRUE(std::filesystem::is_directory(folder));
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
  {
    RunnerOptions options = TinyOptions();
    options.keep = true;
    Runner runner(options);
    folder = runner.dataDir();
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  std::filesystem::remove_all(folder);
  // A folder of the caller's is never removed.
  folder = std::filesystem::temp_directory_path() /
           ("aisle-sim-test-given-" + std::to_string(::getpid()));
  {
    RunnerOptions options = TinyOptions();
    // The folder does not have to exist beforehand; the runner creates it. It stays afterwards
    // even though keep is not set, so this test removes it.
    options.dataDir = folder;
    Runner runner(options);
    EXPECT_EQ(runner.dataDir(), folder);
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace aisle::sim
