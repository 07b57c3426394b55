/*
 * Turns what the player typed into a store name and saves it. CleanName is the one rule for what
 * counts as a name: LateUpdate uses it to decide whether the confirm button shows, and
 * NextTutorial uses it again for the text it saves. The text is walked as whole UTF-8 characters,
 * so the length limit cannot cut one in half. The start flag and the hub's label change only after
 * the saved name has been read back.
 */
#include "game/management/LoginPanel.h"

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShopStrings.h"
#include "game/core/ShoppingController.h"
#include "game/player/BooleanManager.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::ShopStrings;

namespace {

// One UTF-8 character of `text` from `at`: its code point and length, or
// none for a broken sequence (one byte is then skipped).
bool NextCharacter(std::string_view text, size_t at, uint32_t& code, size_t& length) {
  // `at` must be inside the text, since the lead byte is read without a bounds test.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    code = lead;
    length = 1;
    return true;
  }
  // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would pass 0x10FFFF, so
  // both end in the last branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u;
  } else {
    length = 1;
    return false;
  }
  if (at + length > text.size()) {
    length = 1;
    return false;
  }
  // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC. A failure resets the
  // length to 1 so the scan resumes at the very next byte.
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      length = 1;
      return false;
    }
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  // Indexed by length, this is the smallest code that needs that many bytes. E0 80 80 decodes to
  // 0, below 0x800, and is refused, as are the surrogates.
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    length = 1;
    return false;
  }
  return true;
}

// Control characters and characters that show nothing yet move text.
bool IsHidden(uint32_t c) {
  // Tabs and line breaks fall below 0x20, so they are dropped and not treated as spaces: "a", tab,
  // "b" becomes "ab".
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF;
}

bool IsSpace(uint32_t c) { return c == ' ' || c == 0xA0 || c == 0x3000; }

}  // namespace

std::string LoginPanel::CleanName(std::string_view typed) {
  struct Character {
    // These views point into `typed`, so they are good only while the caller's text lives; the
    // result is copied out at the end.
    std::string_view bytes;
    bool space;
  };
  std::vector<Character> kept;
  for (size_t at = 0; at < typed.size();) {
    uint32_t code = 0;
    size_t length = 1;
    const bool valid = NextCharacter(typed, at, code, length);
    if (valid && !IsHidden(code)) kept.push_back({typed.substr(at, length), IsSpace(code)});
    at += length;
  }
  size_t first = 0, last = kept.size();
  while (first < last && kept[first].space) ++first;
  while (last > first && kept[last - 1].space) --last;
  if (last - first > MaxNameLength) {
    // The cut can land just after a space, so the end is trimmed again: if the 20th character is a
    // space, 19 or fewer remain.
    last = first + MaxNameLength;
    while (last > first && kept[last - 1].space) --last;
  }
  std::string name;
  for (size_t i = first; i < last; ++i) name.append(kept[i].bytes);
  return name;
}

void LoginPanel::Awake() {
  BtnVerifie = gameObject().GetComponentInChildren<engine::Button>(true);
  fieldValue = gameObject().GetComponentInChildren<engine::InputField>();
  if (!BtnVerifie) engine::LogWarning("The store-name panel has no confirm button");
  if (!fieldValue) engine::LogWarning("The store-name panel has no name field");
  std::string stored = ShopBackend::GetValueFromString(ShopStrings::NameStore);
  // A name stored earlier is offered for editing.
  if (fieldValue && !stored.empty()) fieldValue->SetText(stored);
  if (BtnVerifie) {
    engine::Ref<LoginPanel> self(this);
    BtnVerifie->AddListener([self] {
      if (self) self->NextTutorial();
    });
  }
}

void LoginPanel::LateUpdate() {
  if (!BtnVerifie || !fieldValue) return;
  const bool named = !CleanName(fieldValue->text()).empty();
  if (BtnVerifie->gameObject().activeSelf() != named) BtnVerifie->gameObject().SetActive(named);
}

void LoginPanel::NextTutorial() {
  if (!fieldValue) return;
  const std::string name = CleanName(fieldValue->text());
  if (name.empty()) return;
  ShopBackend::SaveData(ShopStrings::NameStore, name, ShoppingScripts::Enum::DataType::stringV);
  // If the name does not read back unchanged, the start flag stays unset and the player can
  // confirm again.
  if (ShopBackend::GetValueFromString(ShopStrings::NameStore) != name) {
    engine::LogError("The store name could not be stored");
    return;
  }
  if (auto* flags = world().FindObjectOfType<BooleanManager>(true)) flags->IsStoreStart = true;
  if (auto* hub = world().FindObjectOfType<ShoppingController>(true)) {
    if (hub->NameStore) hub->NameStore->text = name;
  }
}
