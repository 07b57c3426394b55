#pragma once
// Titles the card terminal's entry panel after how the customer at the
// counter pays: the same terminal takes the total for card and cash alike.

#include "engine/core/Component.h"

namespace aisle::content {

class PaymentTitle : public engine::Behaviour<PaymentTitle> {
 public:
  void OnEnable() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
};

}  // namespace aisle::content
