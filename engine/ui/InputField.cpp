/*
 * Edits UTF-8 text by whole characters and sends each new text through Apply, which cuts it to the
 * limit, stores it, updates the shown text and the placeholder, and notifies last. Append filters
 * typed characters into a copy and Backspace drops the last one before handing over to Apply.
 * UISystem holds the focus, so isFocused asks it instead of keeping a flag here.
 */
#include "engine/ui/InputField.h"

#include "engine/core/World.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// Bytes of the UTF-8 sequence that starts with this byte (1 for a stray byte).
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// Byte length of the first `count` characters.
size_t PrefixBytes(std::string_view s, int count) {
  size_t i = 0;
  for (int n = 0; n < count && i < s.size(); ++n) {
    i += SequenceLength(static_cast<unsigned char>(s[i]));
  }
  // A text that ends in a cut-off sequence would carry i past the end: a final lone 0xE2 counts as
  // 3 bytes.
  return std::min(i, s.size());
}

}  // namespace

int CharacterCount(std::string_view utf8) {
  int n = 0;
  for (size_t i = 0; i < utf8.size(); ++n) i += SequenceLength(static_cast<unsigned char>(utf8[i]));
  return n;
}

// Brings the shown text and the placeholder in line with the stored text, without an event.
void InputField::Awake() { Apply(text_, false); }

void InputField::SetText(std::string_view text) { Apply(std::string(text), true); }

void InputField::SetTextWithoutNotify(std::string_view text) { Apply(std::string(text), false); }

void InputField::Apply(std::string text, bool notify) {
  if (characterLimit > 0 && CharacterCount(text) > characterLimit) {
    text.resize(PrefixBytes(text, characterLimit));
  }
  // Compared after the cut and before the move. With a limit of 3 and "abc" stored, setting "abcd"
  // is cut back to "abc" and fires nothing.
  bool changed = text != text_;
  text_ = std::move(text);
  if (Text* shown = textComponent.get()) shown->text = text_;
  if (Graphic* hint = placeholder.get()) hint->SetEnabled(text_.empty());
  if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::Append(std::string_view typed) {
  std::string next = text_;
  int count = CharacterCount(next);
  for (size_t i = 0; i < typed.size();) {
    size_t len =
        std::min<size_t>(SequenceLength(static_cast<unsigned char>(typed[i])), typed.size() - i);
    std::string_view ch = typed.substr(i, len);
    i += len;
    if (characterLimit > 0 && count >= characterLimit) break;
    char c = ch[0];
    bool ok = true;
    switch (contentType) {
      case InputContentType::Standard:
        ok = len > 1 || static_cast<unsigned char>(c) >= 0x20;  // no control characters
        break;
      case InputContentType::IntegerNumber:
        // next grows as characters are accepted, so a minus passes only in first place: "1-2"
        // typed into an empty field gives "12".
        ok = (c >= '0' && c <= '9') || (c == '-' && next.empty());
        break;
      case InputContentType::DecimalNumber:
        ok = (c >= '0' && c <= '9') || (c == '-' && next.empty()) ||
             (c == '.' && next.find('.') == std::string::npos);
        break;
    }
    if (len > 1 && contentType != InputContentType::Standard) ok = false;
    if (!ok) continue;
    next.append(ch);
    ++count;
  }
  Apply(std::move(next), true);
}

void InputField::Backspace() {
  if (text_.empty()) return;
  // Counts characters so that a multi-byte one goes whole: "a" followed by a 2-byte character is 3
  // bytes long and is cut at 1.
  size_t cut = PrefixBytes(text_, CharacterCount(text_) - 1);
  Apply(text_.substr(0, cut), true);
}

bool InputField::isFocused() const {
  const UISystem* ui = world().GetSystem<UISystem>();
  return ui && ui->focusedField() == this;
}

void InputField::Focus() {
  if (IsInteractable()) UISystem::Of(world()).Focus(this);
}

void InputField::Unfocus() {
  // The check keeps this field from taking the focus away from another one, for instance when it
  // is disabled while not focused.
  if (isFocused()) world().GetSystem<UISystem>()->Unfocus();
}

void InputField::OnPointerDown(const PointerEventData&) { Focus(); }

void InputField::OnDisable() { Unfocus(); }

}  // namespace engine
