/*
 * Checks the parts of text and images that need no canvas: turning colour tags into runs of text,
 * the limits on an image's fill, and what a copied image keeps. Tag parsing is compared as whole
 * lists of runs, so a wrong split, a lost character or a wrong colour all show up as a mismatch.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using engine::ParseRichText;
using engine::TextRun;

namespace test {
namespace {

constexpr glm::vec4 kGreen14EE00{0x14 / 255.f, 0xEE / 255.f, 0, 1};
constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};

TextRun Plain(const char* s) { return TextRun{s}; }
// The third field is set for text inside a colour tag; Plain leaves it and the colour at their
// defaults.
TextRun Colored(const char* s, glm::vec4 c) { return TextRun{s, c, true}; }

TEST(RichText, ColourTagsBecomeRuns) {
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  };
  // Tags nest: in the longest case the first closing tag returns to red, not to plain, and the
  // second ends the colouring. Eight hex digits carry alpha last, so 80 gives 128 / 255.
  const Case cases[] = {
      {"32<color=#14EE00>$</color>", {Plain("32"), Colored("$", kGreen14EE00)}},
      {"<color=red>A</color><color=#FF0000>B</color>", {Colored("AB", kRed)}},  // merged
      {"<color=\"white\">x</color>", {Colored("x", kWhite)}},
      {"<COLOR=Red>x</Color>", {Colored("x", kRed)}},
      {"<color=#FF000080>half</color>", {Colored("half", {1, 0, 0, 128 / 255.f})}},
      {"a<color=red>b<color=white>c</color>d</color>e",
       {Plain("a"), Colored("b", kRed), Colored("c", kWhite), Colored("d", kRed), Plain("e")}},
      // An opening tag left open colours the rest.
      {"<color=red>open", {Colored("open", kRed)}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseRichText(c.text), c.runs);
  }
}

TEST(RichText, BrokenTagsShowAsPlainText) {
  const char* cases[] = {
      "<color=#12345>x",   // five digits
      "<color=#GG0000>x",  // not hex
      "<color=purple>x",   // no such name
      "<color=red x",      // never closed
      "<color=red<b>x",    // a new tag before the end
      "</color>x",         // closing nothing
      "1 < 2 > 0",
      "<b>bold</b>",  // not a colour tag
  };
  // The whole input has to come back as one plain run, with the faulty tag still in it and no
  // split around it.
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseRichText(text), std::vector<TextRun>{Plain(text)});
  }
  // A broken tag inside a good one keeps the good one's colour.
  EXPECT_EQ(ParseRichText("<color=red>a<colour>b</color>"),
            std::vector<TextRun>{Colored("a<colour>b", kRed)});
}

TEST(RichText, NamedColoursAndStripping) {
  for (const char* name : {"red", "green", "blue", "white", "black", "yellow", "cyan", "magenta",
                           "grey", "gray", "orange"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(engine::ParseColor(name).has_value());
  }
  EXPECT_EQ(engine::ParseColor("grey"), engine::ParseColor("gray"));
  EXPECT_EQ(engine::StripRichText("0<color=#14EE00>$</color>"), "0$");

  engine::World world;
  auto* text = world.CreateObject("T")->AddComponent<engine::Text>();
  text->text = "<color=red>x</color>";
  // With rich text off the tags are ordinary characters and nothing is parsed.
  text->richText = false;
  EXPECT_EQ(text->Runs(), std::vector<TextRun>{Plain("<color=red>x</color>")});
}

TEST(Image, FillAmountStaysWithinZeroToOne) {
  engine::World world;
  auto* image = world.CreateObject("Bar")->AddComponent<engine::Image>();
  EXPECT_EQ(image->fillAmount(), 1);
  // NaN needs care of its own: it compares false with both limits, so a plain clamp would let it
  // through. Here it counts as empty, while infinity counts as full.
  const std::pair<float, float> cases[] = {
      {0.0025f, 0.0025f},
      {1.5f, 1},
      {-2, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 1},
  };
  for (auto [in, out] : cases) {
    image->SetFillAmount(in);
    EXPECT_EQ(image->fillAmount(), out) << in;
  }
}

TEST(Image, CopiesKeepThePictureByName) {
  engine::World world;
  engine::GameObject* icon = world.CreateObject("Icon");
  auto* image = icon->AddComponent<engine::Image>();
  image->sprite = {"Milk", {64, 64}};
  // Half alpha shows that the copy takes all four channels, not just the colour.
  image->SetColor({1, 0, 0, 0.5f});
  auto* copy = world.Instantiate(*icon)->GetComponent<engine::Image>();
  EXPECT_EQ(copy->sprite.name, "Milk");
  EXPECT_EQ(copy->color(), glm::vec4(1, 0, 0, 0.5f));
}

}  // namespace
}  // namespace test
