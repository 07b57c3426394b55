#include "engine/store/KeyValueStoreSystem.h"

#include <chrono>

#include "engine/store/KeyValueStore.h"

namespace engine {

namespace {

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

KeyValueStoreSystem::KeyValueStoreSystem(World& /*world*/, double delaySeconds)
    : delay_(delaySeconds), clock_(SteadySeconds) {}

KeyValueStoreSystem::~KeyValueStoreSystem() { FlushNow(); }

void KeyValueStoreSystem::SetClock(std::function<double()> clock) {
  clock_ = clock ? std::move(clock) : std::function<double()>(SteadySeconds);
  waiting_ = false;
}

void KeyValueStoreSystem::EndFrame() {
  KeyValueStore* store = KeyValueStore::Current();
  if (!store || !store->HasUnflushedChanges()) {
    waiting_ = false;
    return;
  }
  const double now = clock_();
  if (!waiting_) {
    waiting_ = true;
    since_ = now;
  }
  // A failed flush keeps its changes; the next try comes one delay later.
  if (now - since_ >= delay_) FlushNow();
}

void KeyValueStoreSystem::ApplicationPaused(bool paused) {
  // A phone may end a paused app without another word.
  if (paused) FlushNow();
}

void KeyValueStoreSystem::ApplicationQuitting() { FlushNow(); }

void KeyValueStoreSystem::FlushNow() {
  waiting_ = false;
  KeyValueStore* store = KeyValueStore::Current();
  if (store && store->isOpen()) store->Flush();  // a failure logs itself
}

}  // namespace engine
