#pragma once
// Money at the checkouts, in whole cents: a sale's total, the margins and
// the typed amount are compared and added as integers, so 0.1 + 0.2 never
// books 0.30000001 and a typed "7.504" means exactly 750 cents.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ShoppingScripts::Helper {

using Cents = std::int64_t;

// `value` to the nearest cent, exact halves to the even cent; 0 for values
// that are not finite.
Cents ToCents(double value);
float FromCents(Cents cents);

// A typed amount: blanks around it, then digits with at most one point
// ("7", "7.5", ".5", "7."), at least one digit, brought to the nearest cent
// with exact halves to the even cent. Signs, exponents, "nan", "inf",
// commas and anything after the number are refused, as are amounts past a
// billion; `error` then says why.
std::optional<Cents> ParseAmount(std::string_view text, std::string* error = nullptr);

// The store's margin on a sale at the register, by the sale's total.
Cents RegisterMargin(Cents total);
// The margin on a sale at an employee cashier: the same steps, smaller in
// the middle.
Cents EmployeeMargin(Cents total);

// Adds `cents` to the cash stored under "CashValue", in cents.
void BookCash(Cents cents);

}  // namespace ShoppingScripts::Helper
