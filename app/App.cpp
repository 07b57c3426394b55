/*
 * Runs the game in a window: live play, a picture at a chosen game time, a benchmark, a played
 * script, or single frames stepped by a caller. A frame opens an ImGui frame and steps the world;
 * the world's render hook then calls back into the drawing, which closes the ImGui frame, and the
 * swap follows outside. With a script the runner owns the world and its frames, and a hook after
 * each one does the event, sound and swap work. The window must be open before a world is
 * attached, because attaching uses the window's size and the sound device.
 */
#include "app/App.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/AdOverlay.h"
#include "app/DemoScene.h"
#include "app/GameSetup.h"
#include "app/InputBridge.h"
#include "app/SceneRenderer.h"
#include "app/Screenshot.h"
#include "app/SoundDevice.h"
#include "app/UiRenderer.h"
#include "content/Game.h"
#include "engine/core/Log.h"
#include "engine/core/TemporaryFolder.h"
#include "engine/core/World.h"
#include "engine/ui/UISystem.h"

#if AISLE_HAVE_SIM
#include "tools/sim/Runner.h"
#include "tools/sim/Script.h"
#else
namespace aisle::sim {
// The unique_ptr to a Runner needs a complete type where App destroys or resets it, so a build
// without the script tools gets an empty class. No object of it is made there.
class Runner {};
}  // namespace aisle::sim
#endif

namespace aisle::app {

namespace {

using Clock = std::chrono::steady_clock;

// A long hitch (a window drag, a breakpoint) plays as a slow frame, not a jump.
constexpr float kMaxFrameSeconds = 0.1f;
// Screenshots, scripts and benchmarks step like the headless runner does.
constexpr float kFixedFrame = 1.0f / 60.0f;

bool IsMobile() {
  const char* platform = SDL_GetPlatform();
  return std::string_view(platform) == "Android" || std::string_view(platform) == "iOS";
}

}  // namespace

App::App(Options options) : options_(std::move(options)) { statsVisible_ = options_.showStats; }

App::~App() {
  // The world goes first: its components may still talk to the devices and
  // write to the store, which flushes as it closes.
  world_ = nullptr;
  // world_ only borrowed the world. The world itself goes with runner_ or game_, whichever owns
  // it.
  runner_.reset();
  game_.reset();
  sound_.reset();
  // Both renderers draw through the window's GL context, so they go before window_.Close().
  ui_.reset();
  scene_.reset();
  // A set-up that failed half-way ends here too, so the flags limit the shutdown to what was
  // started. The two backends go before the ImGui context they are attached to.
  if (imguiReady_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  window_.Close();
  if (sdlReady_) SDL_Quit();
}

// A script gets its world from the runner, so that path skips SetUpWorld. The other modes open the
// save before the window, and a save that cannot be opened ends the run with 2 before a window
// appears.
int App::Run() {
  if (!options_.scriptPath.empty()) {
    scripted_ = true;
    // A script that cannot run is reported before any window opens.
    if (!ReadScript()) return 2;
    if (!OpenWindow()) return 2;
    return RunScript();
  }
  if (!SetUpWorld()) return 2;
  if (!OpenWindow()) return 2;
  AttachWorld(*world_);
  std::string error;
  std::string scene = options_.scene;
  if (options_.benchFrames > 0 && scene.empty()) scene = kBenchScene;
  if (!StartScene(*world_, scene, options_, error)) {
    std::fprintf(stderr, "aisle: %s\n", error.c_str());
    return 2;
  }
  // When both a picture and a benchmark are asked for, the picture wins.
  if (!options_.screenshotPath.empty()) return RunScreenshot();
  if (options_.benchFrames > 0) return RunBench();
  return RunInteractive();
}

bool App::OpenWindow() {
  // Pictures and benchmarks run without vsync, so the display does not hold their frames back, and
  // without a sound device.
  bool offline = !options_.screenshotPath.empty() || options_.benchFrames > 0;
  Uint32 systems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  if (SDL_Init(systems) != 0) {
    std::fprintf(stderr, "aisle: cannot start SDL: %s\n", SDL_GetError());
    return false;
  }
  // Set at once, so the destructor calls SDL_Quit even if a later step here fails.
  sdlReady_ = true;
  WindowSettings settings;
  settings.width = options_.width;
  settings.height = options_.height;
  settings.fullscreen = options_.fullscreen;
  settings.vsync = !offline;
  settings.gles = options_.gles;
  if (!window_.Open("Aisle", settings)) {
    std::fprintf(stderr, "aisle: %s\n", window_.error().c_str());
    return false;
  }

  // glGetString answers only with a current GL context, so this has to wait until the window is
  // open.
  engine::Log(std::string("Drawing with ") +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the overlay is worth saving
  io.LogFilename = nullptr;
  ImGui_ImplSDL2_InitForOpenGL(window_.handle(), window_.glContext());
  ImGui_ImplOpenGL3_Init(window_.glslVersionForImGui());
  // From here the destructor shuts ImGui down, also when one of the renderers below fails to
  // start.
  imguiReady_ = true;

  std::string error;
  ui_ = std::make_unique<UiRenderer>();
  if (!ui_->Init(error)) {
    std::fprintf(stderr, "aisle: %s\n", error.c_str());
    return false;
  }
  scene_ = std::make_unique<SceneRenderer>();
  if (!scene_->Init(window_.shaderHeader(), error)) {
    std::fprintf(stderr, "aisle: %s\n", error.c_str());
    return false;
  }
  input_ = std::make_unique<InputBridge>();
  adOverlay_ = std::make_unique<AdOverlay>();
  sound_ = std::make_unique<SoundDevice>();
  if (options_.sound && !offline) {
    // A missing sound device is only a warning. sound_ exists either way, so AttachWorld and Frame
    // can call it without a check.
    if (!sound_->Open(error)) engine::LogWarning("No sound: " + error);
  }
  // Nobody hears a closed device: make no samples for it (--mute starts faster).
  sound_->SetMuted(!sound_->isOpen());
  return true;
}

// Needs OpenWindow first, for the window's size and sound_. A script's runner calls this for each
// world it reports, and the latest one becomes world_, the world that input and drawing use.
void App::AttachWorld(engine::World& world) {
  world_ = &world;
  // A new world's UI (a script's restart) must lay out for this window from its first frame.
  int width = 0, height = 0;
  window_.DrawableSize(width, height);
  engine::UISystem::Of(world).SetScreenSize(glm::vec2(width, height));
  sound_->RegisterClips(world);
  // The only way into Draw: the world calls it during its own frame, so drawing time is part of
  // the time Frame measures.
  world.onRender.Add([this] { Draw(); });
}

// A data folder given in the options is used in every mode, pictures and benchmarks included. The
// temporary folder is a member, so it outlives game_, which the destructor's body resets before
// the members themselves are destroyed.
bool App::SetUpWorld() {
  std::filesystem::path dataDir = options_.dataDir;
  if (dataDir.empty() && (!options_.screenshotPath.empty() || options_.benchFrames > 0)) {
    // Pictures and benchmarks start from a fresh store and never touch the player's save.
    temporarySave_ = std::make_unique<engine::TemporaryFolder>("aisle-");
    if (!temporarySave_->ok()) {
      std::fprintf(stderr, "aisle: %s\n", temporarySave_->error().c_str());
      return false;
    }
    dataDir = temporarySave_->path();
  }
  GameOptions gameOptions;
  gameOptions.saveDir = dataDir;
  gameOptions.seed = options_.seed;
  game_ = std::make_unique<Game>(gameOptions);
  world_ = &game_->world();
  if (const std::string& saveError = game_->saveError(); !saveError.empty()) {
    std::fprintf(stderr, "aisle: cannot open the save: %s\n", saveError.c_str());
    // A player who started the game from a menu never sees the terminal.
    const bool offline = !options_.screenshotPath.empty() || options_.benchFrames > 0;
    if (!offline) {
      const std::string text = saveError + "\n\nAisle has to close; nothing was changed.";
      // SDL can show a simple message box before SDL_Init, which matters here because the window
      // opens only after this function succeeds.
      if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Aisle cannot open your save",
                                   text.c_str(), nullptr) != 0) {
        std::fprintf(stderr, "aisle: cannot show a message box: %s\n", SDL_GetError());
      }
    }
    return false;
  }
  return true;
}

// Several window events can report one change, such as hidden and minimized together. The early
// return passes each change on to the world and the sound only once.
void App::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  world_->SetApplicationPaused(paused);
  if (sound_) sound_->SetPaused(paused);
}

void App::HandleEvent(const SDL_Event& event) {
  // ImGui hears every event first, before any branch below can return. Whether it wanted the event
  // is not asked, as the stats window takes no input.
  ImGui_ImplSDL2_ProcessEvent(&event);
  switch (event.type) {
    case SDL_QUIT: running_ = false; return;
    case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); return;
    case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED: SetPaused(true); break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_EXPOSED:
          // Such an event can come while the window is still minimized, so the flag is checked
          // before play resumes.
          if (!(SDL_GetWindowFlags(window_.handle()) & SDL_WINDOW_MINIMIZED)) SetPaused(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A phone that loses focus is leaving the game; a desktop window keeps playing.
          if (IsMobile()) SetPaused(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (IsMobile()) SetPaused(false);
          break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
      // A held key sends repeated key-downs, and without the repeat test each would toggle the
      // stats again. The return keeps the key from the game.
      if (event.key.keysym.sym == SDLK_F3 && !event.key.repeat) {
        statsVisible_ = !statsVisible_;
        return;
      }
      if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
        // SDL's desktop full-screen value contains the plain full-screen bit, so either kind
        // counts as full and F11 goes back to a window.
        bool full = SDL_GetWindowFlags(window_.handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_.handle(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
      }
      break;
    default: break;
  }
  if (scripted_ || !world_) return;  // a script plays alone
  int w = 0, h = 0;
  window_.DrawableSize(w, h);
  // The ad overlay is asked before the input bridge, so what it takes while an ad shows never
  // reaches the game.
  if (adOverlay_->HandleEvent(event, *world_, window_.handle(), w, h)) return;
  input_->HandleEvent(event, *world_, w, h);
}

// ImGui wants one Render for each NewFrame, so a second call before Draw has closed the frame must
// do nothing. That happens while undrawn_ is set: Draw returns early, the frame stays open and the
// next call reuses it.
void App::BeginImGuiFrame() {
  if (imguiFrameOpen_) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  imguiFrameOpen_ = true;
}

void App::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

// The ImGui frame has to be open before the step, because Draw runs inside the step and returns at
// once without it. Input is handed over first so that this step can use it. Event handling and the
// swap are left to the caller and stay out of the returned time.
double App::Frame(float dt) {
  auto start = Clock::now();
  BeginImGuiFrame();
  int width = 0, height = 0;
  window_.DrawableSize(width, height);
  input_->BeginFrame(*world_, width, height);
  world_->Step(dt);
  sound_->Update(*world_);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  stats_.Add(seconds, drawCalls_);
  // Draw sets both values during the step. A step that draws nothing would count the last drawn
  // frame's figures again.
  drawStats_.Add(drawSeconds_, drawCalls_);
  return seconds;
}

void App::Draw() {
  // A script whose window was closed plays on unseen: no UI frame is open then.
  // A benchmark's opening script plays undrawn: only the measured frames count.
  if (!imguiFrameOpen_ || undrawn_) return;
  auto start = Clock::now();
  int width = 0, height = 0;
  window_.DrawableSize(width, height);
  // Assigned, not added: this starts the frame's count, and the overlays, the composite and the
  // HUD's commands add to it below.
  drawCalls_ = scene_->Draw(*world_, width, height);
  // The world's canvases are built while the driver draws the opaque meshes.
  if (options_.hud) {
    ui_->BuildWorldCanvases(*world_, worldUi_, worldUiIndices_, &scene_->occluders());
  } else {
    // DrawOverlays runs with the HUD off too, so it is handed empty lists.
    worldUi_.clear();
    worldUiIndices_.clear();
  }
  drawCalls_ += scene_->DrawOverlays(worldUi_, worldUiIndices_, ui_->fontTexture());
  // The HUD's lists are built while the driver still draws the scene.
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  if (options_.hud) {
    ui_->Draw(*world_, list, width, height);
    input_->DrawHints(*world_, *ui_, list, height);
    adOverlay_->Draw(*world_, *ui_, list, width, height);
  }
  if (statsVisible_) DrawOverlay();
  ImGui::Render();
  // Render has closed the ImGui frame, so the next BeginImGuiFrame must open a new one. The draw
  // data fetched below stays valid until then.
  imguiFrameOpen_ = false;
  drawCalls_ += scene_->Composite(width, height);
  // The HUD goes straight to the window's framebuffer at full size, whatever the scene's passes
  // left bound, and comes last so that it lies on top.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  ImDrawData* data = ImGui::GetDrawData();
  // Each ImGui command counts as one draw call. Three indices make a triangle, so a plain
  // rectangle with 6 indices adds 2 to hudTriangles_.
  for (int i = 0; i < data->CmdListsCount; ++i) drawCalls_ += data->CmdLists[i]->CmdBuffer.Size;
  hudTriangles_ = data->TotalIdxCount / 3;
  ImGui_ImplOpenGL3_RenderDrawData(data);
  drawSeconds_ = std::chrono::duration<double>(Clock::now() - start).count();
  // Taken before the swap, since the back buffer's contents are undefined after it. The flag drops
  // first, so one request makes one attempt even if the write fails.
  if (wantScreenshot_) {
    wantScreenshot_ = false;
    glFinish();
    glReadBuffer(GL_BACK);
    screenshotDone_ = WriteScreenshot(options_.screenshotPath, width, height, screenshotError_);
  }
}

void App::DrawOverlay() {
  // Top centre: the corners belong to the HUD.
  ImGui::SetNextWindowPos(ImVec2(ImGui::GetIO().DisplaySize.x * 0.5f, 8), ImGuiCond_Always,
                          ImVec2(0.5f, 0));
  ImGui::SetNextWindowBgAlpha(0.6f);
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                           ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                           ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  if (ImGui::Begin("##frame", nullptr, flags)) {
    ImGui::Text("frame %.2f ms (worst %.2f)", stats_.recentMeanMs(), stats_.recentWorstMs());
    ImGui::Text("draw calls %d", stats_.lastDrawCalls());
    ImGui::Text("objects %d  %s", world_->objectCount(), window_.vsync() ? "vsync" : "no vsync");
    float samples[FrameStats::kWindow];
    int count = stats_.recentCount();
    for (int i = 0; i < count; ++i) samples[i] = stats_.recentMs(i);
    // The scale is fixed at 0 to 33.3 ms, so a frame at 60 a second, 16.7 ms, sits at half height
    // and the graph does not rescale as times change.
    ImGui::PlotLines("##ms", samples, count, 0, nullptr, 0.0f, 33.3f, ImVec2(220, 40));
  }
  ImGui::End();
}

int App::RunInteractive() {
  auto last = Clock::now();
  while (running_ && !world_->quitRequested()) {
    SDL_Event event;
    if (paused_) {
      // Nothing runs while the app is in the background; sleep on the queue.
      if (SDL_WaitEventTimeout(&event, 250)) HandleEvent(event);
      // The clock moves along during the pause, so the time away is not played as part of the
      // first frame after it.
      last = Clock::now();
      continue;
    }
    PumpEvents();
    // The events just handled may have closed the window, and then no further frame should run.
    if (!running_) break;
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    dt = std::clamp(dt, 0.0f, kMaxFrameSeconds);
    Frame(dt);
    window_.Swap();
    if (!window_.vsync()) {
      // No vsync from the driver: hold to about 60 frames a second.
      float spent = std::chrono::duration<float>(Clock::now() - now).count();
      // spent runs from the start of this frame and includes the swap. After 5 ms of work about
      // 11.7 ms remain, cut to a delay of 11 whole milliseconds.
      if (spent < kFixedFrame) SDL_Delay(static_cast<Uint32>((kFixedFrame - spent) * 1000.0f));
    }
  }
  world_->Quit();
  return 0;
}

int App::RunScreenshot() {
  // Game time can stand still (a paused menu); give up after generous real frames.
  const double at = options_.screenshotAt;
  // In doubles: a far --at would overflow an int.
  const double frameLimit = at / kFixedFrame * 4 + 600;
  // For a picture at 10 s the limit comes to about 3000 frames, four times the 600 that game time
  // needs, plus 600.
  long long frames = 0;
  while (running_ && !world_->quitRequested()) {
    SDL_Event event;
    // Only a quit counts here. Other events are dropped, so stray input cannot change the picture.
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) running_ = false;
    }
    // Tested before the step, so the picture shows the frame that follows. The half frame of slack
    // absorbs rounding: for a picture at 1 s, a game time of 0.9999 is close enough.
    bool last = world_->time().time + kFixedFrame * 0.5 >= at || ++frames >= frameLimit;
    // frames only moves when the time test has failed, so reaching the limit means that game time
    // really fell short.
    if (last && frames >= frameLimit) {
      engine::LogWarning("Game time did not reach the screenshot time; taking it now.");
    }
    wantScreenshot_ = last;
    Frame(kFixedFrame);
    window_.Swap();
    if (last) break;
  }
  world_->Quit();
  // A game that quits before the chosen time also ends here, with no error text of its own.
  if (!screenshotDone_) {
    std::fprintf(stderr, "aisle: %s\n",
                 screenshotError_.empty() ? "no screenshot was taken" : screenshotError_.c_str());
    return 1;
  }
  int w = 0, h = 0;
  window_.DrawableSize(w, h);
  std::printf("screenshot: %s %dx%d at %.2f s, %d draw calls, %d ui elements\n",
              options_.screenshotPath.c_str(), w, h, world_->time().time, drawCalls_,
              ui_->elementsDrawn());
  return 0;
}

int App::RunBench() {
  // A few frames first so that start-up work and first uploads stay out of the figures.
  for (int i = 0; i < 30; ++i) {
    Frame(kFixedFrame);
    window_.Swap();
  }
  stats_.Reset();
  drawStats_.Reset();
  FrameStats withGpu;
  for (int i = 0; i < options_.benchFrames && !world_->quitRequested(); ++i) {
    // The queue is emptied without acting on anything, so input cannot change what is measured.
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    auto start = Clock::now();
    Frame(kFixedFrame);
    // Waits until the GPU has finished, so withGpu holds the whole cost, while stats_ has only the
    // CPU time that Frame took itself. The swap is in neither.
    glFinish();
    withGpu.Add(std::chrono::duration<double>(Clock::now() - start).count(), drawCalls_);
    window_.Swap();
  }
  std::printf("bench: %d frames, %d objects, %d mesh renderers\n", stats_.frames(),
              world_->objectCount(), scene_->lastRendererCount());
  std::printf("bench: cpu per frame mean %.3f ms, worst %.3f ms\n", stats_.meanMs(),
              stats_.worstMs());
  std::printf("bench: of which drawing mean %.3f ms, worst %.3f ms\n", drawStats_.meanMs(),
              drawStats_.worstMs());
  std::printf("bench: with rendering finished mean %.3f ms, worst %.3f ms\n", withGpu.meanMs(),
              withGpu.worstMs());
  std::printf("bench: draw calls per frame mean %.1f, most %d\n", stats_.meanDrawCalls(),
              stats_.maxDrawCalls());
  world_->Quit();
  return 0;
}

bool App::ReadScript() {
#if AISLE_HAVE_SIM
  std::string error;
  std::optional<std::string> text = sim::ReadScriptFile(options_.scriptPath, error);
  if (!text) {
    std::fprintf(stderr, "aisle: %s: %s\n", options_.scriptPath.c_str(), error.c_str());
    return false;
  }
  // Only the text is kept. RunScript and Open parse it again without looking at the error, so
  // ReadScript must have succeeded before them.
  scriptText_ = std::move(*text);
  sim::ParseResult parsed = sim::ParseScript(scriptText_);
  if (parsed.error) {
    std::fprintf(stderr, "%s:%d: %s\n", options_.scriptPath.c_str(), parsed.error->line,
                 parsed.error->message.c_str());
    return false;
  }
  return true;
#else
  std::fprintf(stderr, "aisle: --script needs the headless runner, which this build lacks\n");
  return false;
#endif
}

// Needs the open window and sound_. Drawing happens inside the runner's frames through
// AttachWorld's hook, and afterFrame does what the interactive loop does around a frame: sound,
// events, swap, pacing and the next ImGui frame.
bool App::StartRunner() {
#if AISLE_HAVE_SIM
  sim::RunnerOptions runnerOptions;
  runnerOptions.dataDir = options_.dataDir;
  // Without a seed in the options it is 1, so the same script starts from the same seed each time.
  runnerOptions.seed = options_.seed.value_or(1);
  runnerOptions.echoLog = true;
  runnerOptions.worldCreated = [this](engine::World& world) { AttachWorld(world); };
  // last belongs to the lambda and carries over from one call to the next, which is why the lambda
  // is mutable.
  runnerOptions.afterFrame = [this, last = Clock::now()](engine::World& world) mutable {
    sound_->Update(world);
    PumpEvents();
    if (!running_) return;  // the window was closed: the rest plays unseen, at full speed
    window_.Swap();
    if (fullSpeed_) {
      BeginImGuiFrame();
      return;  // only the picture at the end (or the benchmark's frames) matters: no waiting
    }
    // At the pace of play, so that a person can follow it.
    auto next = last + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(kFixedFrame));
    auto now = Clock::now();
    if (next > now)
      SDL_Delay(static_cast<Uint32>(std::chrono::duration<double, std::milli>(next - now).count()));
    // Counted from now and not from the planned time, so a slow frame is not followed by a burst
    // of fast ones to catch up.
    last = Clock::now();
    int width = 0, height = 0;
    window_.DrawableSize(width, height);
    engine::UISystem::Of(world).SetScreenSize(glm::vec2(width, height));
    BeginImGuiFrame();
  };
  try {
    runner_ = std::make_unique<sim::Runner>(std::move(runnerOptions));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "aisle: %s\n", e.what());
    return false;
  }
  int width = 0, height = 0;
  window_.DrawableSize(width, height);
  engine::UISystem::Of(runner_->world()).SetScreenSize(glm::vec2(width, height));
  // Opens the ImGui frame for the runner's first frame. afterFrame opens the later ones.
  BeginImGuiFrame();
  return true;
#else
  std::fprintf(stderr, "aisle: --script needs the headless runner, which this build lacks\n");
  return false;
#endif
}

int App::RunScript() {
#if AISLE_HAVE_SIM
  sim::ParseResult parsed = sim::ParseScript(scriptText_);
  // Must be set before the script runs, as afterFrame reads it to decide whether to wait.
  fullSpeed_ = !options_.screenshotPath.empty();
  if (!StartRunner()) return 2;
  try {
    sim::RunResult result = runner_->Run(parsed.script);
    if (!options_.screenshotPath.empty()) {
      // One more frame, drawn and kept: the picture of where the script left the game.
      wantScreenshot_ = true;
      // If the window was closed on the way, no ImGui frame is open, Draw returns early and the
      // missing picture is reported below.
      runner_->RunFrames(1);
      if (!screenshotDone_) {
        std::fprintf(
            stderr, "aisle: %s\n",
            screenshotError_.empty() ? "no screenshot was taken" : screenshotError_.c_str());
        // A missing picture turns a pass into a failure, but a script that already ended otherwise
        // keeps its own outcome.
        if (result.outcome == sim::Outcome::Passed) result.outcome = sim::Outcome::Failed;
      } else {
        std::printf("screenshot: %s\n", options_.screenshotPath.c_str());
      }
    }
    if (result.outcome == sim::Outcome::Passed) {
      std::printf("%s: passed\n", options_.scriptPath.c_str());
    } else {
      std::fprintf(stderr, "%s:%d: %s\n  %s\n", options_.scriptPath.c_str(), result.line,
                   result.source.c_str(), result.message.c_str());
    }
    // Cleared before the runner goes, because the runner owns the world this points to.
    world_ = nullptr;
    runner_.reset();
    return static_cast<int>(result.outcome);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "aisle: %s\n", e.what());
    world_ = nullptr;
    runner_.reset();
    return 2;
  }
#else
  std::fprintf(stderr, "aisle: --script needs the headless runner, which this build lacks\n");
  return 2;
#endif
}

// Does the set-up of Run but leaves the frames to StepFrame. A script is played to its end first
// and has to pass.
bool App::Open() {
  fullSpeed_ = true;
  if (!options_.scriptPath.empty()) {
#if AISLE_HAVE_SIM
    scripted_ = true;
    if (!ReadScript() || !OpenWindow() || !StartRunner()) return false;
    // The script's frames run in full, but Draw returns at once. The flag drops again before
    // StepFrame's frames, which are drawn.
    undrawn_ = true;
    sim::RunResult result = runner_->Run(sim::ParseScript(scriptText_).script);
    undrawn_ = false;
    if (result.outcome != sim::Outcome::Passed) {
      std::fprintf(stderr, "%s:%d: %s\n  %s\n", options_.scriptPath.c_str(), result.line,
                   result.source.c_str(), result.message.c_str());
      return false;
    }
    return true;
#else
    return ReadScript();
#endif
  }
  if (!SetUpWorld() || !OpenWindow()) return false;
  AttachWorld(*world_);
  std::string error;
  if (!StartScene(*world_, options_.scene, options_, error)) {
    std::fprintf(stderr, "aisle: %s\n", error.c_str());
    return false;
  }
  return true;
}

bool App::StepFrame() {
  if (!world_ || world_->quitRequested() || !running_) return false;
#if AISLE_HAVE_SIM
  if (runner_) {
    // afterFrame has already handled the events and swapped, so on this path glFinish comes after
    // the swap, and below it comes before.
    runner_->RunFrames(1);  // drawn in the world's frame, shown after it
    glFinish();
    return running_;
  }
#endif
  PumpEvents();
  Frame(kFixedFrame);
  glFinish();
  window_.Swap();
  return running_;
}

void App::PrepareRenderer() {
  // OpenWindow makes ui_ before scene_, so a scene_ here means there is a ui_ as well.
  if (!scene_) return;
  int width = 0, height = 0;
  window_.DrawableSize(width, height);
  scene_->PrepareAll(width, height, ui_->fontTexture());
}

int App::renderersDrawn() const { return scene_ ? scene_->lastRendererCount() : 0; }

long App::sceneTriangles() const { return scene_ ? scene_->lastTriangles() : 0; }

// Draw writes the file at the end of the next frame it draws and then clears the flag, so each
// call gives one picture.
void App::RequestScreenshot(const std::string& path) {
  options_.screenshotPath = path;
  wantScreenshot_ = true;
}

}  // namespace aisle::app
