#pragma once
// Marks a price tag or price background of a row, so aiming at it finds the
// row.

#include "engine/core/Component.h"

class Racks;

class SetPrice final : public engine::Behaviour<SetPrice> {
 public:
  engine::Ref<Racks> Shelf;  // the row the tag belongs to
};
