/*
 * Lets tests check the order of engine callbacks across several objects, since every recorder
 * given the same journal appends to one list.
 */
#pragma once
// A component that writes each callback it gets into a shared journal.

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace test {

using Journal = std::vector<std::string>;

class Recorder : public engine::Behaviour<Recorder> {
 public:
  Recorder() = default;
  Recorder(Journal* journal, std::string label) : journal(journal), label(std::move(label)) {}

  // Borrowed, not owned: it must outlive the component, because OnDisable and OnDestroy write to
  // it too. Null turns recording off.
  Journal* journal = nullptr;
  std::string label;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

  // With the label "p", Update is written as "p.Update"; without a label the bare name is used.
  void Note(const std::string& what) {
    if (journal) journal->push_back(label.empty() ? what : label + "." + what);
  }
};

}  // namespace test
