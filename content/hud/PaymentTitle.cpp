/*
 * Sets the text beside it from the payment mode of the customer whom the parent register is
 * serving.
 */
#include "content/hud/PaymentTitle.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/customers/CashRegister.h"
#include "game/customers/NPC.h"

namespace aisle::content {

void PaymentTitle::Apply() {
  auto* text = GetComponent<engine::Text>();
  const auto* counter = gameObject().GetComponentInParent<CashRegister>();
  const NPC* customer = counter ? counter->Served() : nullptr;
  // With nobody at the counter the last title stays.
  if (!text || !customer) return;
  const char* title =
      customer->Mode == ShoppingScripts::Enum::ModePayement::Cash ? "CASH PAYMENT" : "CARD PAYMENT";
  // Runs every frame, so it writes only on a change.
  if (text->text != title) text->text = title;
}

}  // namespace aisle::content
