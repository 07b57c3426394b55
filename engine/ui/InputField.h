#pragma once
// A text the player types into. A tap focuses it (UISystem keeps one field
// focused); the front end then sends typed text, backspace and submit
// through UISystem. Typed characters that the content type refuses or that
// pass the character limit are dropped. onValueChanged fires on every change
// of the text, onEndEdit when the field loses focus or is submitted.

#include <string>
#include <string_view>

#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace engine {

enum class InputContentType { Standard, IntegerNumber, DecimalNumber };

class InputField final : public Behaviour<InputField, Selectable>, public PointerDownHandler {
 public:
  int characterLimit = 0;  // 0: no limit; counted in characters, not bytes
  InputContentType contentType = InputContentType::Standard;
  Ref<Text> textComponent;   // shows the text
  Ref<Graphic> placeholder;  // enabled while the text is empty

  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Sets the text (cut to the character limit) and fires onValueChanged when it changed.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);

  // Typing, as the focused field. Append keeps what the content type allows.
  void Append(std::string_view typed);
  void Backspace();

  bool isFocused() const;
  void Focus();
  void Unfocus();

  void OnPointerDown(const PointerEventData& event) override;
  void Awake() override;
  void OnDisable() override;

 private:
  void Apply(std::string text, bool notify);
  std::string text_;
};

// How many characters (UTF-8 code points) a text holds.
int CharacterCount(std::string_view utf8);

}  // namespace engine
