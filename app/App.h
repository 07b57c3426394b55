#pragma once
// The windowed game: opens the window, runs the world's frames, draws them,
// feeds input and plays sound. Also the screenshot, benchmark and script
// modes used for checking by eye and in CI.

#include <memory>
#include <string>
#include <vector>

#include "app/FrameStats.h"
#include "app/Options.h"
#include "app/UiRenderer.h"
#include "app/Window.h"

union SDL_Event;

namespace engine {
class World;
class TemporaryFolder;
}  // namespace engine

namespace aisle {
class Game;
}  // namespace aisle

namespace aisle::sim {
class Runner;
}  // namespace aisle::sim

namespace aisle::app {

class SceneRenderer;
class UiRenderer;
class AdOverlay;
class InputBridge;
class SoundDevice;

class App {
 public:
  explicit App(Options options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The process exit code: 0 done, 1 failed at run time, 2 bad set-up.
  int Run();

  // For the window's frame benchmark: what Run does before its first frame
  // (the window, the save, the scene, or a script played at full speed),
  // then one frame of 1/60 s at a time, drawn, finished and shown.
  bool Open();
  bool StepFrame();  // false once the game has quit
  // What the title and loading screens' frames ready in the renderer, done
  // at once, for a benchmark of the store's first frame after them.
  void PrepareRenderer();
  int drawCalls() const { return drawCalls_; }
  int renderersDrawn() const;
  long sceneTriangles() const;
  long hudTriangles() const { return hudTriangles_; }
  // The next drawn frame is also written to PATH (a PNG).
  void RequestScreenshot(const std::string& path);
  engine::World* world() const { return world_; }

 private:
  bool OpenWindow();
  bool SetUpWorld();
  // Hooks a world (the app's own, or each one the script runner makes) to
  // the drawing and the sound.
  void AttachWorld(engine::World& world);
  void BeginImGuiFrame();
  void PumpEvents();
  void HandleEvent(const SDL_Event& event);
  void SetPaused(bool paused);
  // One world frame of dt seconds with its drawing; returns its CPU seconds.
  double Frame(float dt);
  void Draw();
  void DrawOverlay();

  int RunInteractive();
  int RunScreenshot();
  int RunBench();
  bool ReadScript();
  // Makes runner_, hooked to the window; false (reported) when it cannot.
  bool StartRunner();
  int RunScript();

  Options options_;
  Window window_;
  std::unique_ptr<Game> game_;  // the window's own game; a script's runner has its own
  engine::World* world_ = nullptr;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<InputBridge> input_;
  std::unique_ptr<AdOverlay> adOverlay_;
  std::unique_ptr<SoundDevice> sound_;
  std::unique_ptr<sim::Runner> runner_;  // a script's game
  FrameStats stats_;
  std::vector<WorldUiVertex> worldUi_;
  std::vector<unsigned int> worldUiIndices_;
  bool sdlReady_ = false;
  bool imguiReady_ = false;
  bool imguiFrameOpen_ = false;
  bool scripted_ = false;  // the script runner owns the world and its input
  bool statsVisible_ = false;
  bool running_ = true;
  bool paused_ = false;
  bool undrawn_ = false;    // a benchmark's opening script: frames run, nothing drawn
  bool fullSpeed_ = false;  // a script played for a picture or a benchmark: no pacing
  bool wantScreenshot_ = false;
  std::string screenshotError_;
  std::string scriptText_;
  std::unique_ptr<engine::TemporaryFolder> temporarySave_;  // removed at exit
  bool screenshotDone_ = false;
  int drawCalls_ = 0;
  long hudTriangles_ = 0;
  double drawSeconds_ = 0;  // this frame's drawing, inside the world's frame
  FrameStats drawStats_;
};

}  // namespace aisle::app
