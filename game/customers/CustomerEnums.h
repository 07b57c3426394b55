#pragma once
// Enumerations of the customers: how one pays, what it is doing, who it is.

namespace ShoppingScripts::Enum {

enum class ModePayement { MasterCard = 0, Cash = 1 };

// Only Walk and Idle drive the animator; the other two name moments at the
// counter.
enum class AnimationModeStart { Walk = 0, Idle = 1, GiveCash = 2, GiveCard = 3 };

enum class Genders { Male = 0, Female = 1 };

}  // namespace ShoppingScripts::Enum
