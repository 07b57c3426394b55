/*
 * Runs a loading bar driven by elapsed time, not by real loading progress. Start picks the long or
 * the short sequence, and both end in Finish, which begins the scene load with activation held
 * back, fades the screen and then reveals the start button. Pressing it schedules startLevel,
 * which releases the held scene.
 */
#include "game/core/LoadingScreen.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    // Only ASCII letters change; the bytes of other UTF-8 characters pass through untouched.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace

void LoadingScreen::Start() {
  if (startButton) {
    startButton->gameObject().SetActive(false);
    // The fade ends by hiding the group's object; a button under it would
    // never be seen again.
    if (loadingCanvasGroup && startButton->transform().IsChildOf(loadingCanvasGroup->transform())) {
      engine::LogError(
          "LoadingScreen: the start button lies inside the faded group and will stay hidden.");
    }
  }
  engine::KeyValueStore* store = engine::KeyValueStore::Current();
  if (!store) engine::LogError("LoadingScreen: no key-value store is open.");
  // A missing key reads as 1, so a fresh store counts as a first run; having no store does too.
  if (store && store->GetInt("FirstTimeUser", 1) != 1) {
    StartSequence(RegularLoadingSequence());
    return;
  }
  // Cleared as the long run starts, so the next start takes the short one even if this run is cut
  // off.
  if (store) store->SetInt("FirstTimeUser", 0);
  StartSequence(FirstTimeLoadingSequence());
}

engine::Sequence LoadingScreen::FirstTimeLoadingSequence() {
  constexpr float duration = 8;
  static constexpr std::array<std::string_view, 4> messages = {
      "Loading characters...", "Loading food items inventory...", "Readying shelves...",
      "Almost ready..."};
  float elapsed = 0;
  size_t nextMessage = 0;
  while (elapsed < duration) {
    // With 8 seconds and 4 messages the thresholds are 0, 2, 4 and 6 seconds. One message at most
    // is shown per frame, so a long frame delays messages but skips none.
    if (nextMessage < messages.size() && elapsed >= duration / static_cast<float>(messages.size()) *
                                                        static_cast<float>(nextMessage)) {
      ShowMessage(messages[nextMessage]);
      ++nextMessage;
    }
    SetFill(elapsed / duration);
    elapsed += world().time().deltaTime;
    co_await engine::WaitFrame{};
  }
  co_await Finish();
}

engine::Sequence LoadingScreen::RegularLoadingSequence() {
  constexpr float duration = 5;
  ShowMessage("Loading Game...");
  float elapsed = 0;
  while (elapsed < duration) {
    SetFill(elapsed / duration);
    elapsed += world().time().deltaTime;
    co_await engine::WaitFrame{};
  }
  co_await Finish();
}

engine::Sequence LoadingScreen::Finish() {
  asyncLoadOperation = world().scenes().LoadSceneAsync(kStoreScene);
  // Held from the moment the load is requested; otherwise the store could open before the fade and
  // the button press.
  if (asyncLoadOperation) asyncLoadOperation->allowSceneActivation = false;
  ShowMessage("Loading Complete");
  SetFill(1);
  // Awaited, so the button appears only once the fade is over.
  co_await FadeOutLoadingScreen();
  if (startButton) startButton->gameObject().SetActive(true);
}

engine::Sequence LoadingScreen::FadeOutLoadingScreen() {
  if (!loadingCanvasGroup) co_return;
  constexpr float speed = 1;
  float amount = 1;
  do {
    // At speed 1 the fade takes one second: frames of 0.25 give 0.75, 0.5, 0.25 and 0.
    amount -= speed * world().time().deltaTime;
    // Tested again on each pass, because the group can be destroyed while the sequence waits.
    if (loadingCanvasGroup) loadingCanvasGroup->alpha = std::clamp(amount, 0.0f, 1.0f);
    co_await engine::WaitFrame{};
  } while (amount > 0);
  if (loadingCanvasGroup) loadingCanvasGroup->gameObject().SetActive(false);
}

// The method is named by text, so renaming startLevel means changing this string and its entry in
// Methods too.
void LoadingScreen::OnStartButtonPressed() { Invoke("startLevel", 1); }

void LoadingScreen::startLevel() {
  // Reached when startLevel is called before Finish has run, or when the load request returned
  // nothing.
  if (!asyncLoadOperation) {
    engine::LogWarning("LoadingScreen: the store scene is not loading; start ignored.");
    return;
  }
  asyncLoadOperation->allowSceneActivation = true;
}

void LoadingScreen::ShowMessage(std::string_view message) {
  if (loadingText) loadingText->text = UpperCase(message);
}

void LoadingScreen::SetFill(float amount) {
  if (loadingBar) loadingBar->SetFillAmount(std::clamp(amount, 0.0f, 1.0f));
}

std::span<const engine::NamedMethod> LoadingScreen::Methods() const {
  static const engine::NamedMethod methods[] = {
      {"OnStartButtonPressed",
       [](engine::Component& c, const engine::Arg&) {
         static_cast<LoadingScreen&>(c).OnStartButtonPressed();
       }},
      {"startLevel", [](engine::Component& c,
                        const engine::Arg&) { static_cast<LoadingScreen&>(c).startLevel(); }},
  };
  return methods;
}
