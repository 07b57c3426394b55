/*
 * Switches its own object on and off, and lists the three calls by name so that they can be bound
 * as text.
 */
#include "content/hud/PanelSwitch.h"

#include "engine/core/GameObject.h"

namespace aisle::content {

void PanelSwitch::Show() { gameObject().SetActive(true); }
void PanelSwitch::Hide() { gameObject().SetActive(false); }
// Flips the object's own flag, whatever its parents' state.
void PanelSwitch::Toggle() { gameObject().SetActive(!gameObject().activeSelf()); }

std::span<const engine::NamedMethod> PanelSwitch::Methods() const {
  // Static because the returned span only points at the table.
  static const engine::NamedMethod kMethods[] = {
      {"Show",
       [](engine::Component& c, const engine::Arg&) { static_cast<PanelSwitch&>(c).Show(); }},
      {"Hide",
       [](engine::Component& c, const engine::Arg&) { static_cast<PanelSwitch&>(c).Hide(); }},
      {"Toggle",
       [](engine::Component& c, const engine::Arg&) { static_cast<PanelSwitch&>(c).Toggle(); }},
  };
  return kMethods;
}

}  // namespace aisle::content
