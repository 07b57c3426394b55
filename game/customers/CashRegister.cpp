#include "game/customers/CashRegister.h"

namespace {
engine::Ref<CashRegister> gInstance;  // reads as none once it is destroyed
}  // namespace

CashRegister* CashRegister::instance() { return gInstance.get(); }

void CashRegister::Awake() {
  if (!gInstance) gInstance = this;
}

void CashRegister::MoveItemToScan(ItemInfo* /*Item*/) {}
