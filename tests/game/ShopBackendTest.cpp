/*
 * Sends shop values through text and the key-value store and checks what comes back, for good
 * input and for input that cannot be read. The fixture opens a fresh save, and the static
 * ShopBackend calls work on that same save, so a test can write on one side and read on the other.
 * The tests outside the fixture convert text and numbers and need no save.
 */
#include <gtest/gtest.h>

#include <climits>

#include "StoreScene.h"
#include "engine/core/Log.h"
#include "game/core/RecordLine.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShopStrings.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::ShopStrings;
using ShoppingScripts::Enum::DataType;
using ShoppingScripts::Enum::VolumeMode;

namespace {

class ShopBackendTest : public ::testing::Test {
 protected:
  test::TestStore save;
};

}  // namespace

TEST_F(ShopBackendTest, FreshStoreReadsDefaults) {
  EXPECT_EQ(ShopBackend::GetValueFromString(ShopStrings::NameStore), "");
  EXPECT_EQ(ShopBackend::GetValueFromFloat(ShopStrings::CashValue), 0.0f);
  EXPECT_EQ(ShopBackend::GetValueFromInt("FirstTimeUser"), 0);
  // A second fallback tells a missing key from a stored 0: getting 1 back shows that the read
  // above gave a default and did not write it.
  EXPECT_EQ(save.store().GetInt("FirstTimeUser", 1), 1);
  EXPECT_FALSE(ShopBackend::LoadData(ShopStrings::CashValue).has_value());
}

TEST_F(ShopBackendTest, SaveDataStoresEachKind) {
  ShopBackend::SaveData(ShopStrings::CashValue, "250", DataType::floatV);
  ShopBackend::SaveData(ShopStrings::StoreLevel, "1", DataType::floatV);
  ShopBackend::SaveData("_Colorr", "0.1589534", DataType::floatV);
  ShopBackend::SaveData("Count", "-42", DataType::IntV);
  ShopBackend::SaveData(ShopBackend::ModeGameLauncher, "done", DataType::stringV);

  EXPECT_EQ(ShopBackend::GetValueFromFloat(ShopStrings::CashValue), 250.0f);
  EXPECT_EQ(ShopBackend::GetValueFromFloat(ShopStrings::StoreLevel), 1.0f);
  EXPECT_EQ(ShopBackend::GetValueFromFloat("_Colorr"), 0.1589534f);
  EXPECT_EQ(ShopBackend::GetValueFromInt("Count"), -42);
  EXPECT_EQ(ShopBackend::GetValueFromString(ShopBackend::ModeGameLauncher), "done");
}

// A number that does not parse must not wipe what was there.
TEST_F(ShopBackendTest, UnparsableNumberStoresNothingAndLogsAnError) {
  struct Case {
    const char* text;
    DataType mode;
  };
  // The whole text has to be a number in range: "12x" and "7 apples" begin well but end badly,
  // 1e40 is beyond a float's 3.4e38, and 99999999999 is beyond an int's 2147483647.
  const Case cases[] = {
      {"abc", DataType::floatV},    {"12x", DataType::floatV},       {"", DataType::floatV},
      {"nan", DataType::floatV},    {"1e40", DataType::floatV},      {"1.5", DataType::IntV},
      {"7 apples", DataType::IntV}, {"99999999999", DataType::IntV},
  };
  // No case text starts with 3, so a half-parsed "12x" stored as 12 would show.
  save.store().SetFloat("F", 3.0f);
  save.store().SetInt("I", 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new capture per case keeps the count at one; a shared one would add up.
    engine::LogCapture log;
    const char* key = c.mode == DataType::floatV ? "F" : "I";
    ShopBackend::SaveData(key, c.text, c.mode);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(ShopBackend::GetValueFromFloat("F"), 3.0f);
    EXPECT_EQ(ShopBackend::GetValueFromInt("I"), 3);
  }
}

TEST_F(ShopBackendTest, UnknownModeStoresNothingSilently) {
  engine::LogCapture log;
  ShopBackend::SaveData("K", "1", static_cast<DataType>(3));
  EXPECT_FALSE(save.store().HasKey("K"));
  // An unknown mode differs from a bad number here: it leaves no log line of any level.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ShopBackendTest, VolumesUseTheirKeysAndIgnoreOtherModes) {
  ShopBackend::SetVolume(0.4f, VolumeMode::sound);
  EXPECT_EQ(save.store().GetFloat("ShopSound", 0), 0.4f);
  EXPECT_EQ(ShopBackend::GetVolume(VolumeMode::sound), 0.4f);
  EXPECT_EQ(ShopBackend::GetVolume(VolumeMode::music), 1.0f);  // never stored: full volume

  ShopBackend::SetVolume(0.9f, static_cast<VolumeMode>(3));
  // An unknown mode reads as silence, while a known mode that was never stored reads as 1.
  EXPECT_EQ(ShopBackend::GetVolume(static_cast<VolumeMode>(3)), 0.0f);
  EXPECT_FALSE(save.store().HasKey("ShopEffect"));
}

TEST(ShopBackend, ExtractNumberFromStringTakesTheFirstRunOfDigits) {
  struct Case {
    const char* input;
    int expected;
  };
  // Digits end at the first other character, so "x12y34" gives 12 and not 1234. Fourteen nines do
  // not fit an int and stop at its maximum.
  const Case cases[] = {{"12", 12},
                        {"x12y34", 12},
                        {"007", 7},
                        {"abc", 0},
                        {"", 0},
                        {"Slot (3)", 3},
                        {"99999999999999", INT_MAX}};
  for (const Case& c : cases) {
    EXPECT_EQ(ShopBackend::ExtractNumberFromString(c.input), c.expected) << c.input;
  }
}

TEST(ShopBackend, VectorTextRoundTrips) {
  using ShoppingScripts::Helper::VectorText;
  // 1.5 and -3.25 are exact in binary and in two decimals, which lets the parsed vector be
  // compared without a tolerance.
  EXPECT_EQ(VectorText({1.5f, 0, -3.25f}), "(1.50, 0.00, -3.25)");
  EXPECT_EQ(VectorText({2.5f, 0.27f, -4.1f}), "(2.50, 0.27, -4.10)");
  EXPECT_EQ(ShopBackend::StringToVector3("(1.50, 0.00, -3.25)"), glm::vec3(1.5f, 0, -3.25f));
  // Rewriting a restored value gives the same text.
  glm::vec3 restored = ShopBackend::StringToVector3(VectorText({0.125f, 359.999f, -7.005f}));
  // Two decimals lose digits, so the texts are compared and not the vectors: 359.999 is written as
  // 360.00, read as 360 and written as 360.00 again.
  EXPECT_EQ(VectorText(restored), VectorText({0.125f, 359.999f, -7.005f}));
}

TEST(ShopBackend, BrokenVectorTextLogsAndReadsZero) {
  for (const char* text : {"(1, 2)", "(1, 2, 3, 4)", "(a, 2, 3)", ""}) {
    engine::LogCapture log;
    EXPECT_EQ(ShopBackend::StringToVector3(text), glm::vec3(0)) << text;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << text;
  }
  engine::LogCapture log;
  ShopBackend::StringToVector3("(1, 2)");
  // The message quotes the text after its parentheses have been taken off.
  EXPECT_TRUE(log.Contains("Invalid Vector3 string: 1, 2"));
}

TEST(ShopBackend, FloatsInTheirDefaultTextForm) {
  EXPECT_EQ(ShopBackend::FloatText(250), "250");
  EXPECT_EQ(ShopBackend::FloatText(12.5f), "12.5");
  EXPECT_EQ(ShopBackend::FloatText(0.1589534f), "0.1589534");
  // The fixed form keeps two decimals where the default form above drops the trailing zero.
  EXPECT_EQ(ShopBackend::FixedText(12.5f), "12.50");
}
