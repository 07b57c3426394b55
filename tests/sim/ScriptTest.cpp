/*
 * Pins down the simulation script language from the bottom up: splitting a line into words,
 * reading numbers strictly, turning a whole text into commands, and loading that text from disk.
 * Most tests walk a table and stream the input into the failure message, so a broken row names
 * itself. Failure is reported differently at each level: SplitWords returns something that tests
 * true on failure, ParseScript puts an optional error with a line number beside the script, and
 * ReadScriptFile returns no text and fills a string.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/TemporaryFolder.h"
#include "tools/sim/Script.h"

namespace aisle::sim {
namespace {

// These rows fix the word rules. A # opens a comment only where a word would begin, so "frames 3 #
// three frames" loses its tail while a#b and a quoted colour tag keep theirs. A pair of quotes
// with nothing between still makes a word, which is how an empty argument can be written. Inside
// quotes, backslash-quote gives a quote and a double backslash gives one backslash. The carriage
// return of a Windows line ending is dropped as blank space.
TEST(SplitWords, QuotesCommentsAndBlanks) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"press  Start\t", {"press", "Start"}},
      {"expect text \"Interactive Box\" == \"A B\"",
       {"expect", "text", "Interactive Box", "==", "A B"}},
      {"type Field \"\"", {"type", "Field", ""}},
      {"frames 3 # three frames", {"frames", "3"}},
      {"# a whole-line comment", {}},
      {"   ", {}},
      {"expect text Cash == \"<color=#14EE00>$</color>5\"",
       {"expect", "text", "Cash", "==", "<color=#14EE00>$</color>5"}},
      {"label a#b", {"label", "a#b"}},
      {R"(type F "say \"hi\" \\o/")", {"type", "F", R"(say "hi" \o/)"}},
      {"frames 1\r", {"frames", "1"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    // The return value signals failure, so false here means the line split cleanly; the words come
    // back through the second argument.
    EXPECT_FALSE(SplitWords(c.line, words)) << c.line;
    EXPECT_EQ(words, c.words) << c.line;
  }
}

// Four ways to break a quote: one that never closes, text glued on after the closing quote, a
// quote opening in the middle of a word, and a last quote that is escaped, so the word is still
// open when the line ends.
TEST(SplitWords, RejectsBrokenQuotes) {
  for (const char* line : {"press \"Start", "press \"A\"B", "press A\"B\"", "type F \"x\\\""}) {
    std::vector<std::string> words;
    EXPECT_TRUE(SplitWords(line, words)) << line;
  }
}

// The whole string has to be one finite decimal number. Leading or trailing blanks, units, a
// decimal comma and hexadecimal all give no value instead of the part that could be read.
TEST(ParseNumber, IsStrict) {
  EXPECT_EQ(ParseNumber("1.5"), 1.5);
  EXPECT_EQ(ParseNumber("-2"), -2.0);
  EXPECT_EQ(ParseNumber("+3"), 3.0);
  EXPECT_EQ(ParseNumber("1e2"), 100.0);
  EXPECT_EQ(ParseNumber(".5"), 0.5);
  // One leading plus is accepted, as in "+3", but not a second sign after it. "1e999" is well
  // formed yet too large for a double, and is refused rather than turned into infinity.
  for (const char* bad : {"", "1.5x", "1,5", "x1", "nan", "inf", "-inf", "+", "++1", "+-1", " 1",
                          "1 ", "0x10", "1e999"}) {
    EXPECT_FALSE(ParseNumber(bad)) << '"' << bad << '"';
  }
  EXPECT_EQ(ParseInteger("42"), 42);
  EXPECT_EQ(ParseInteger("-7"), -7);
  // "4.0" and "1e3" are whole in value but not written as integers, so they are refused too. The
  // twenty nines do not fit even 64 bits.
  for (const char* bad : {"", "4.0", "4x", "1e3", "99999999999999999999"}) {
    EXPECT_FALSE(ParseInteger(bad)) << '"' << bad << '"';
  }
}

TEST(ParseScript, ReadsEveryCommand) {
  const char* text = R"(# header
boot
scene MainShopScene
frames 10
wait 2.5
press "Start Button"
type StoreName "My Shop"
slide LookX 0.25
aim Computer
look 90 -15
teleport 1 2 3
goto Rack
axis Horizontal -1
kv set text ShopName Aisle
kv set float Volume 0.5
kv set int CashValue -20
restart
expect kv CashValue >= 100
expect text CashText == "$100"
expect shown Panel
expect hidden Panel
expect interactable Buy
expect not-interactable Buy
expect count Customer < 3
expect position Player 0 1 0
expect euler Player 0 270 0 0.5
expect notification "ITEMS ORDERD"
expect log "Wrong value!"
dump
dump state.json
)";
  ParseResult result = ParseScript(text);
  ASSERT_FALSE(result.error) << result.error->message;
  const std::vector<Command>& c = result.script.commands;
  // Has to be an ASSERT: with fewer commands, the indexing below would read past the end of the
  // vector.
  ASSERT_EQ(c.size(), 29u);
  EXPECT_EQ(c[0].kind, CommandKind::Boot);
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].name, "MainShopScene");
  EXPECT_EQ(c[2].count, 10);
  EXPECT_EQ(c[3].numbers, std::vector<double>{2.5});
  EXPECT_EQ(c[4].name, "Start Button");
  EXPECT_EQ(c[5].text, "My Shop");
  EXPECT_EQ(c[8].numbers, (std::vector<double>{90, -15}));
  EXPECT_EQ(c[11].numbers, std::vector<double>{-1});
  EXPECT_EQ(c[13].valueKind, ValueKind::Float);
  EXPECT_EQ(c[14].valueKind, ValueKind::Int);
  EXPECT_EQ(c[14].numbers, std::vector<double>{-20});
  EXPECT_EQ(c[16].kind, CommandKind::ExpectKv);
  EXPECT_EQ(c[16].op, CompareOp::GreaterEqual);
  // The right-hand side of a kv comparison stays text, even when it looks like a number, while
  // expect count stores its own as an integer in count.
  EXPECT_EQ(c[16].text, "100");
  EXPECT_EQ(c[22].count, 3);
  EXPECT_EQ(c[22].op, CompareOp::Less);
  // The fourth number is optional in the script but present in the command: left out, it is filled
  // in as 0.01; given, as in the euler line below, it is kept as 0.5. Code reading numbers can
  // therefore count on four entries for both.
  EXPECT_EQ(c[23].numbers, (std::vector<double>{0, 1, 0, 0.01}));
  EXPECT_EQ(c[24].numbers, (std::vector<double>{0, 270, 0, 0.5}));
  EXPECT_EQ(c[25].text, "ITEMS ORDERD");
  // A dump without a file name is told apart from one with a name by its empty name field.
  EXPECT_EQ(c[27].name, "");
  EXPECT_EQ(c[28].name, "state.json");
  EXPECT_EQ(c[28].line, 30);
}

// Every way a line can be wrong stops the parse with its line number.
TEST(ParseScript, ReportsTheLineOfEachError) {
  struct Case {
    const char* line;
    const char* message;  // part of the expected message
  };
  // Some rows sit close to valid input. 3000000000 is whole but above 2147483647, the largest
  // 32-bit signed integer; 1e39 fits a double but not a float, whose limit is about 3.4e38; "=>"
  // is refused although ">=" is an operator. A missing argument and an empty one get different
  // messages, as the two press rows show.
  const Case cases[] = {
      {"fly 3", "unknown command \"fly\""},
      {"boot now", "too many arguments"},
      {"scene", "too few arguments"},
      {"frames 1.5", "whole number"},
      {"frames -1", "whole number"},
      {"frames 10x", "whole number"},
      {"wait -1", "from 0"},
      {"wait 1s", "must be a number"},
      {"press", "too few"},
      {"press \"\"", "must not be empty"},
      {"type Field", "too few"},
      {"slide Volume loud", "must be a number"},
      {"look 90", "too few"},
      {"teleport 1 2", "too few"},
      {"teleport 1 2 3 4", "too many"},
      {"axis Horizontal 2", "from -1 to 1"},
      {"kv get CashValue", "unknown kv command"},
      {"kv", "unknown kv command"},
      {"kv set bool Key 1", "unknown value kind"},
      {"kv set int CashValue 1.5", "32 bits"},
      {"kv set int CashValue 3000000000", "32 bits"},
      {"kv set float Volume 1e39", "must be a number"},
      {"kv set text Key", "too few"},
      {"expect", "expect what"},
      {"expect smell Panel", "unknown expectation"},
      {"expect kv Cash => 1", "unknown comparison"},
      {"expect text Cash ==", "too few"},
      {"expect count Box == two", "whole number"},
      {"expect position Box 1 2", "too few"},
      {"expect euler Box 1 2 3 -1", "must not be negative"},
      {"expect notification", "too few"},
      {"dump a b", "too many"},
      {"press \"Start", "never closed"},
      {"restart 1", "too many"},
  };
  for (const Case& c : cases) {
    // Puts the bad line fourth, behind a command, a blank line and a comment, so a parser that
    // forgot to count lines without commands would report 2 instead of 4. The good line after it
    // checks that the error is not lost or moved by what follows.
    const std::string text = "boot\n\n# fine so far\n" + std::string(c.line) + "\nframes 1\n";
    ParseResult result = ParseScript(text);
    ASSERT_TRUE(result.error) << c.line;
    EXPECT_EQ(result.error->line, 4) << c.line;
    EXPECT_NE(result.error->message.find(c.message), std::string::npos)
        << c.line << " -> " << result.error->message;
  }
}

TEST(ParseScript, EmptyAndCommentOnlyScriptsHaveNoCommands) {
  for (const char* text : {"", "\n\n", "# nothing\n   # at all", "\r\n"}) {
    ParseResult result = ParseScript(text);
    EXPECT_FALSE(result.error) << text;
    EXPECT_TRUE(result.script.commands.empty()) << text;
  }
}

// Seeded random input, biased towards the language's own words and symbols,
// must never crash the parser and must always report a line within the text.
TEST(ParseScript, FuzzedInputNeverCrashes) {
  // The fixed seed makes a failing round repeat with the same standard library; the distribution
  // used below may give other values with another one.
  std::mt19937 rng(20240611);
  // The NUL piece is built with a length because a plain literal would end at the NUL and become
  // an empty string. The "\xff" byte never occurs in valid UTF-8, while the last piece is a valid
  // two-byte character.
  const std::vector<std::string> pieces = {"boot",
                                           "scene",
                                           "frames",
                                           "wait",
                                           "press",
                                           "type",
                                           "slide",
                                           "aim",
                                           "look",
                                           "teleport",
                                           "goto",
                                           "axis",
                                           "kv",
                                           "set",
                                           "int",
                                           "float",
                                           "text",
                                           "restart",
                                           "expect",
                                           "count",
                                           "position",
                                           "euler",
                                           "notification",
                                           "log",
                                           "dump",
                                           "shown",
                                           "hidden",
                                           "==",
                                           "<=",
                                           "!",
                                           "\"",
                                           "\\",
                                           "#",
                                           " ",
                                           "\t",
                                           "\n",
                                           "\r",
                                           "-",
                                           "+",
                                           ".",
                                           "e",
                                           "1",
                                           "0",
                                           "999999999999",
                                           "1e308",
                                           "nan",
                                           "\"a b\"",
                                           std::string(1, '\0'),
                                           "\xff",
                                           "\xc3\xa9"};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int n = std::uniform_int_distribution<int>(0, 40)(rng);
    for (int i = 0; i < n; ++i) {
      // About one piece in five is a raw byte of arbitrary value; the rest come from the list,
      // with a space after roughly half of them, so words appear both separated and run together.
      if (rng() % 5 == 0) {
        text += static_cast<char>(rng() % 256);
      } else {
        text += pieces[rng() % pieces.size()];
        if (rng() % 2) text += ' ';
      }
    }
    ParseResult result = ParseScript(text);
    // A text with n newlines has n + 1 lines, counting an empty last one, so an error may be
    // reported there. Random text can also happen to be valid, hence no demand for an error.
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    if (result.error) {
      EXPECT_GE(result.error->line, 1);
      EXPECT_LE(result.error->line, lines);
      EXPECT_FALSE(result.error->message.empty());
    }
  }
}

TEST(ReadScriptFile, ReadsAScriptAndRefusesWhatIsNoScript) {
  const engine::TemporaryFolder folder("aisle-script-");
  ASSERT_TRUE(folder.ok()) << folder.error();
  const std::filesystem::path& dir = folder.path();
  // Writes a file of exactly the given size and returns its path. Binary mode keeps the size
  // exact, and a run of # is one long comment, so the content is a valid script.
  auto write = [&](const std::string& name, size_t bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    out << std::string(bytes, '#');
    return (dir / name).string();
  };
  struct Case {
    std::string path;
    const char* error;  // nullptr: read
  };
  // The cap is inclusive: kMaxScriptBytes is read and one byte more is refused. /dev/zero never
  // ends and has no useful size to ask for, so the limit must also hold while reading.
  const Case cases[] = {
      {write("small.sim", 10), nullptr},
      {write("at-the-cap.sim", kMaxScriptBytes), nullptr},
      {write("past-the-cap.sim", kMaxScriptBytes + 1), "larger than 4 MB"},
      {"/dev/zero", "larger than 4 MB"},
      {dir.string(), "it is a folder"},
      {(dir / "missing.sim").string(), "No such file"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<std::string> text = ReadScriptFile(c.path, error);
    if (!c.error) {
      ASSERT_TRUE(text) << c.path << ": " << error;
      EXPECT_EQ(text->size(), std::filesystem::file_size(c.path)) << c.path;
    } else {
      EXPECT_FALSE(text) << c.path;
      // A refusal carries both the common lead-in and the specific reason.
      EXPECT_NE(error.find("cannot read the script"), std::string::npos) << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
    }
  }
}

}  // namespace
}  // namespace aisle::sim
