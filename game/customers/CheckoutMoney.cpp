/*
 * Converts between floating-point money and whole cents, reads typed amounts and holds the margin
 * steps. ParseAmount works on the digits themselves, so its rounding is exact, while ToCents
 * rounds whatever binary value it is given. BookCash reads the stored float, adds in cents and
 * writes the sum back as text.
 */
#include "game/customers/CheckoutMoney.h"

#include <cctype>
#include <cmath>

#include "game/core/ShopBackend.h"
#include "game/core/ShopStrings.h"

namespace ShoppingScripts::Helper {

namespace {

// Nine digits give at most 99999999900 cents before the fraction, far inside 64 bits.
constexpr int kMostWholeDigits = 9;

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Cents ToCents(double value) {
  if (!std::isfinite(value)) return 0;
  // nearbyint rounds to nearest with halves to even in the default mode.
  return static_cast<Cents>(std::nearbyint(value * 100.0));
}

float FromCents(Cents cents) { return static_cast<float>(static_cast<double>(cents) / 100.0); }

std::optional<Cents> ParseAmount(std::string_view text, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<Cents> {
    if (error) *error = why;
    return std::nullopt;
  };
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) return fail("nothing typed");

  size_t i = 0;
  Cents whole = 0;
  int wholeDigits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    // Leading zeros are not counted, so "0007" has one whole digit.
    if (wholeDigits > 0 || text[i] != '0') ++wholeDigits;
    if (wholeDigits > kMostWholeDigits) return fail("the amount is too large");
    whole = whole * 10 + (text[i] - '0');
    ++i;
  }
  // Lets "7." and ".5" pass while a lone "." fails for want of digits.
  const bool anyWhole = i > 0;
  std::string_view fraction;
  if (i < text.size() && text[i] == '.') {
    const size_t start = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    fraction = text.substr(start, i - start);
  }
  // Anything left over, such as a sign, a comma or a second point, ends up here.
  if (i != text.size()) return fail("not a plain decimal number");
  if (!anyWhole && fraction.empty()) return fail("no digits");

  Cents cents = whole * 100;
  for (size_t d = 0; d < 2; ++d) {
    // Missing digits count as zero: "7.5" gives 700 + 50 + 0 = 750.
    cents += (d < fraction.size() ? fraction[d] - '0' : 0) * (d == 0 ? 10 : 1);
  }
  // The digits past the cents decide the rounding: above a half up, below
  // down, exactly a half to the even cent.
  if (fraction.size() > 2) {
    const std::string_view rest = fraction.substr(2);
    const bool half = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string_view::npos;
    // "7.505" is a half on even 750 and stays, "7.515" goes from 751 to 752, and "7.5051" is above
    // a half and gives 751.
    if (half ? (cents % 2 != 0) : rest[0] >= '5') ++cents;
  }
  return cents;
}

Cents RegisterMargin(Cents total) {
  // The upper bounds are inclusive: 500 cents earn 250, 501 earn 590.
  if (total <= 500) return 250;
  if (total <= 1000) return 590;
  if (total <= 2000) return 1100;
  return 1500;
}

Cents EmployeeMargin(Cents total) {
  // Differs from RegisterMargin only between 501 and 2000 cents; 501 earns 500 here.
  if (total <= 500) return 250;
  if (total <= 1000) return 500;
  if (total <= 2000) return 800;
  return 1500;
}

void BookCash(Cents cents) {
  // The stored float is rounded to cents before adding, so float error does not build up over many
  // sales.
  const Cents cash = ToCents(ShopBackend::GetValueFromFloat(ShopStrings::CashValue));
  ShopBackend::SaveData(ShopStrings::CashValue, ShopBackend::FloatText(FromCents(cash + cents)),
                        Enum::DataType::floatV);
}

}  // namespace ShoppingScripts::Helper
