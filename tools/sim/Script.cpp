/*
 * Turns the text of a script into a list of commands, checking each line's words, counts and
 * number ranges on the way. ParseScript cuts the text into lines, SplitWords cuts a line into
 * words, and a LineParser fills one Command from those words. The finished command goes to the top
 * level or into the innermost repeat still open. Checks report through an optional string in which
 * no value means success; the first error ends the parse and gets its line number in ParseScript.
 * ReadScriptFile fetches the text from disk and does no parsing.
 */
#include "tools/sim/Script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/Log.h"
#include "tools/sim/AdsCommands.h"

namespace aisle::sim {

// Must agree with the table in ParseOp, which maps the same six spellings the other way. The
// return after the switch covers a value that is none of the enumerators.
const char* CompareOpText(CompareOp op) {
  switch (op) {
    case CompareOp::Equal: return "==";
    case CompareOp::NotEqual: return "!=";
    case CompareOp::Less: return "<";
    case CompareOp::LessEqual: return "<=";
    case CompareOp::Greater: return ">";
    case CompareOp::GreaterEqual: return ">=";
  }
  return "==";
}

// A new expectation kind has to be added to this list by hand, because the default answers false
// for whatever is not named here.
bool IsExpectation(CommandKind kind) {
  switch (kind) {
    case CommandKind::ExpectKv:
    case CommandKind::ExpectText:
    case CommandKind::ExpectShown:
    case CommandKind::ExpectHidden:
    case CommandKind::ExpectInteractable:
    case CommandKind::ExpectNotInteractable:
    case CommandKind::ExpectCount:
    case CommandKind::ExpectPosition:
    case CommandKind::ExpectEuler:
    case CommandKind::ExpectNotification:
    case CommandKind::ExpectLog:
    case CommandKind::ExpectFill:
    case CommandKind::ExpectColour:
    case CommandKind::ExpectOutline:
    case CommandKind::ExpectHalo:
    case CommandKind::ExpectScale:
    case CommandKind::ExpectOver:
    case CommandKind::ExpectScene:
    case CommandKind::ExpectTimescale:
    case CommandKind::ExpectResolutionScale:
    case CommandKind::ExpectAnim:
    case CommandKind::ExpectAnimParam:
    case CommandKind::ExpectSound:
    case CommandKind::ExpectPlayed:
    case CommandKind::ExpectVolume:
    case CommandKind::ExpectListener:
    case CommandKind::ExpectFlag:
    case CommandKind::ExpectCustomers:
    case CommandKind::ExpectAds: return true;
    default: return false;
  }
}

// Splits at each "/" and takes a trailing #K off each part. "Shelf/Box#2" gives {"Shelf", 0} and
// {"Box", 2}, where index 0 means that no #K was written. An empty address gives one part with an
// empty name, and "A/" gives "A" and an empty part; CheckAddress turns both down.
std::vector<AddressPart> SplitAddress(std::string_view address) {
  std::vector<AddressPart> parts;
  while (true) {
    const size_t slash = address.find('/');
    std::string_view part = address.substr(0, slash);
    AddressPart p{std::string(part), 0};
    // The last "#" counts, so "A#1#2" is the name "A#1" with index 2. A "#" at the very start or
    // end of a part belongs to the name, as in "#3" or "Box#".
    const size_t hash = part.rfind('#');
    if (hash != std::string_view::npos && hash > 0 && hash + 1 < part.size()) {
      std::optional<long long> k = ParseInteger(part.substr(hash + 1));
      // ParseInteger also accepts a leading "+", so the digits are checked as well: "Box#+2" stays
      // a plain name. A number too long for a long long stays part of the name too.
      if (k && part.substr(hash + 1).find_first_not_of("0123456789") == std::string_view::npos) {
        p.name = std::string(part.substr(0, hash));
        // "#0" becomes -1 to keep it apart from 0, which stands for no #K at all; CheckAddress
        // reports the negative index. Capping at 1 << 30 keeps a huge K from overflowing the int.
        p.index = *k == 0 ? -1 : static_cast<int>(std::min<long long>(*k, 1 << 30));
      }
    }
    parts.push_back(std::move(p));
    if (slash == std::string_view::npos) break;
    address.remove_prefix(slash + 1);
  }
  return parts;
}

// Returns the complaint about the first bad part, or nothing when the address is well formed.
// "A//B" fails on its empty middle part and "Box#0" on its index. Whether such an object exists is
// not looked at here.
std::optional<std::string> CheckAddress(std::string_view address) {
  for (const AddressPart& part : SplitAddress(address)) {
    if (part.name.empty()) return std::string("an empty part of a path");
    if (part.index < 0) return std::string("#K counts from 1");
  }
  return std::nullopt;
}

namespace {

// Counting "\r" as a blank lets files with CRLF line ends parse like those with LF. "\n" is not
// listed because ParseScript has already cut the text there.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Decides just whether ParseScript puts the verb in front of an error message. A verb added to
// LineParser::Parse belongs in this list too, or its errors appear without that prefix.
bool IsCommand(std::string_view verb) {
  static constexpr std::string_view kVerbs[] = {
      "boot",  "scene",    "frames", "wait", "press", "type",    "slide",  "aim",
      "look",  "teleport", "goto",   "axis", "kv",    "restart", "expect", "dump",
      "until", "repeat",   "end",    "tap",  "drag",  "ads",     "net",
  };
  for (std::string_view v : kVerbs) {
    if (v == verb) return true;
  }
  return false;
}

using engine::Quoted;

// Compares whole words, so "<" cannot match the start of "<=" and the order of the table does not
// matter.
std::optional<CompareOp> ParseOp(std::string_view word) {
  static constexpr std::pair<std::string_view, CompareOp> kOps[] = {
      {"==", CompareOp::Equal},     {"!=", CompareOp::NotEqual}, {"<", CompareOp::Less},
      {"<=", CompareOp::LessEqual}, {">", CompareOp::Greater},   {">=", CompareOp::GreaterEqual},
  };
  for (const auto& [text, op] : kOps) {
    if (word == text) return op;
  }
  return std::nullopt;
}

// Builds one command from its words, or says what is wrong with them.
class LineParser {
 public:
  // Keeps references to both arguments, so they must outlive the parser. The word list must not be
  // empty, since Parse reads words_[0] straight away.
  LineParser(const std::vector<std::string>& words, Command& command)
      : words_(words), command_(command) {}

  std::optional<std::string> Parse();

 private:
  // Counts the words from first_ on, so the limits exclude the verb and any sub-verb: in "expect
  // count Box == 3" first_ is 2 and the count is 3. Call it before Arg, which indexes without a
  // bounds check.
  std::optional<std::string> Arity(size_t min, size_t max, std::string_view usage) const {
    const size_t n = words_.size() - first_;
    if (n < min || n > max) {
      std::string message = n < min ? "too few arguments" : "too many arguments";
      return message + "; usage: " + std::string(usage);
    }
    return std::nullopt;
  }
  const std::string& Arg(size_t i) const { return words_[first_ + i]; }
  bool HasArg(size_t i) const { return first_ + i < words_.size(); }

  // Appends to the command's numbers, so a value's place there follows the order of the calls, not
  // the argument index: in "slide NAME VALUE" argument 1 ends up in numbers[0].
  std::optional<std::string> Number(size_t i, std::string_view what) {
    std::optional<double> value = ParseNumber(Arg(i));
    if (!value) return std::string(what) + " must be a number, got " + Quoted(Arg(i));
    command_.numbers.push_back(*value);
    return std::nullopt;
  }
  std::optional<std::string> Op(size_t i) {
    std::optional<CompareOp> op = ParseOp(Arg(i));
    if (!op) return "unknown comparison " + Quoted(Arg(i)) + "; use ==, !=, <, <=, > or >=";
    command_.op = *op;
    return std::nullopt;
  }
  std::optional<std::string> NotEmpty(size_t i, std::string_view what) const {
    if (Arg(i).empty()) return std::string(what) + " must not be empty";
    return std::nullopt;
  }

  std::optional<std::string> ParseExpect();
  std::optional<std::string> ParseKvSet();
  std::optional<std::string> ParseVector(std::string_view usage);
  std::optional<std::string> ParseUntil();
  std::optional<std::string> Address(size_t i);
  std::optional<std::string> Switch(size_t i, std::string_view yes, std::string_view no);
  std::optional<std::string> Coordinate(size_t i, std::string_view what, double max);

  const std::vector<std::string>& words_;
  Command& command_;
  // Becomes 2 once a second word such as "set" or the kind of expectation has been used up; Arg,
  // HasArg and Arity then all count from the word after it.
  size_t first_ = 1;  // index of the first argument
};

// Leaves the enclosing function with the error if the check gives one. The do/while makes it a
// single statement, so it also works as the body of a for loop without braces.
#define AISLE_SIM_TRY(expr)                  \
  do {                                       \
    if (auto error_ = (expr)) return error_; \
  } while (false)

// Each branch sets the kind, checks the number of arguments and then reads them, in that order,
// because reading is unchecked. After an error the command may be half filled and must be thrown
// away, as ParseScript does.
std::optional<std::string> LineParser::Parse() {
  const std::string& verb = words_[0];
  Command& c = command_;
  if (verb == "boot") {
    c.kind = CommandKind::Boot;
    return Arity(0, 0, "boot");
  }
  if (verb == "scene") {
    c.kind = CommandKind::Scene;
    AISLE_SIM_TRY(Arity(1, 1, "scene NAME"));
    AISLE_SIM_TRY(NotEmpty(0, "the scene name"));
    c.name = Arg(0);
    return std::nullopt;
  }
  if (verb == "frames") {
    c.kind = CommandKind::Frames;
    AISLE_SIM_TRY(Arity(1, 1, "frames N"));
    std::optional<long long> n = ParseInteger(Arg(0));
    // The upper limit makes the cast to int below lossless. ParseInteger already refuses
    // fractions, so "2.5" ends here as well.
    if (!n || *n < 0 || *n > std::numeric_limits<int>::max()) {
      return "the frame count must be a whole number from 0 up, got " + Quoted(Arg(0));
    }
    c.count = static_cast<int>(*n);
    return std::nullopt;
  }
  if (verb == "wait") {
    c.kind = CommandKind::Wait;
    AISLE_SIM_TRY(Arity(1, 1, "wait SECONDS"));
    AISLE_SIM_TRY(Number(0, "the time"));
    // A year of frames is far past any test; above it a typo is likelier.
    if (c.numbers[0] < 0 || c.numbers[0] > 3.2e7) {
      return "the time must be from 0 to 32000000 seconds, got " + Quoted(Arg(0));
    }
    return std::nullopt;
  }
  if (verb == "press" || verb == "aim" || verb == "goto") {
    c.kind = verb == "press" ? CommandKind::Press
             : verb == "aim" ? CommandKind::Aim
                             : CommandKind::Goto;
    AISLE_SIM_TRY(Arity(1, 1, verb + " NAME"));
    return Address(0);
  }
  if (verb == "type") {
    c.kind = CommandKind::Type;
    AISLE_SIM_TRY(Arity(2, 2, "type NAME TEXT"));
    AISLE_SIM_TRY(Address(0));
    c.text = Arg(1);
    return std::nullopt;
  }
  if (verb == "slide" || verb == "axis") {
    const bool slide = verb == "slide";
    c.kind = slide ? CommandKind::Slide : CommandKind::Axis;
    AISLE_SIM_TRY(Arity(2, 2, verb + " NAME VALUE"));
    // A slider is an object and goes through the address check. An axis name is no address: it
    // just must not be empty, and "/" or "#" in it have no special meaning.
    if (slide) {
      AISLE_SIM_TRY(Address(0));
    } else {
      AISLE_SIM_TRY(NotEmpty(0, "the axis name"));
      c.name = Arg(0);
    }
    AISLE_SIM_TRY(Number(1, "the value"));
    // A stick cannot be pushed further than its rim.
    if (!slide && std::abs(c.numbers[0]) > 1) {
      return "an axis value must be from -1 to 1, got " + Quoted(Arg(1));
    }
    return std::nullopt;
  }
  if (verb == "look") {
    c.kind = CommandKind::Look;
    AISLE_SIM_TRY(Arity(2, 2, "look YAW PITCH"));
    AISLE_SIM_TRY(Number(0, "the yaw"));
    return Number(1, "the pitch");
  }
  if (verb == "teleport") {
    c.kind = CommandKind::Teleport;
    AISLE_SIM_TRY(Arity(3, 3, "teleport X Y Z"));
    for (size_t i = 0; i < 3; ++i) AISLE_SIM_TRY(Number(i, "a coordinate"));
    return std::nullopt;
  }
  if (verb == "kv") return ParseKvSet();
  // The number passed is the position of the "ads" or "net" word: 0 here, 1 when ParseExpect hands
  // over "expect ads".
  if (verb == "ads" || verb == "net") return ParseAdsCommand(words_, 0, c);
  if (verb == "restart") {
    c.kind = CommandKind::Restart;
    return Arity(0, 0, "restart");
  }
  if (verb == "expect") return ParseExpect();
  if (verb == "until") return ParseUntil();
  if (verb == "repeat") {
    c.kind = CommandKind::Repeat;
    AISLE_SIM_TRY(Arity(1, 1, "repeat N ... end"));
    std::optional<long long> n = ParseInteger(Arg(0));
    if (!n || *n < 0 || *n > 1000000) {
      return "the repeat count must be a whole number from 0 to 1000000, got " + Quoted(Arg(0));
    }
    // Only the count is known at this point; ParseScript fills the body with the lines up to the
    // matching end. A count of 0 is accepted.
    c.count = static_cast<int>(*n);
    return std::nullopt;
  }
  if (verb == "tap") {
    c.kind = CommandKind::Tap;
    AISLE_SIM_TRY(Arity(2, 2, "tap X Y"));
    AISLE_SIM_TRY(Coordinate(0, "X", kReferenceWidth));
    return Coordinate(1, "Y", kReferenceHeight);
  }
  if (verb == "drag") {
    c.kind = CommandKind::Drag;
    AISLE_SIM_TRY(Arity(5, 5, "drag X1 Y1 X2 Y2 SECONDS"));
    // Even arguments are X and odd ones Y, so numbers holds X1, Y1, X2, Y2 and then the time at
    // index 4.
    for (size_t i = 0; i < 4; ++i) {
      AISLE_SIM_TRY(
          Coordinate(i, i % 2 == 0 ? "X" : "Y", i % 2 == 0 ? kReferenceWidth : kReferenceHeight));
    }
    AISLE_SIM_TRY(Number(4, "the time"));
    if (c.numbers[4] < 0 || c.numbers[4] > 3600) {
      return "the drag time must be from 0 to 3600 seconds, got " + Quoted(Arg(4));
    }
    return std::nullopt;
  }
  if (verb == "dump") {
    c.kind = CommandKind::Dump;
    AISLE_SIM_TRY(Arity(0, 1, "dump [FILE]"));
    // Without an argument the name stays empty, which is why an empty file name in quotes is
    // refused: the two cases would look the same afterwards.
    if (HasArg(0)) {
      AISLE_SIM_TRY(NotEmpty(0, "the file name"));
      c.name = Arg(0);
    }
    return std::nullopt;
  }
  return "unknown command " + Quoted(verb);
}

std::optional<std::string> LineParser::ParseKvSet() {
  Command& c = command_;
  c.kind = CommandKind::KvSet;
  static constexpr std::string_view kUsage = "kv set text|float|int KEY VALUE";
  if (!HasArg(0) || Arg(0) != "set") {
    return "unknown kv command" + (HasArg(0) ? " " + Quoted(Arg(0)) : std::string()) +
           "; usage: " + std::string(kUsage);
  }
  // From here on Arg(0) is the value kind, Arg(1) the key and Arg(2) the value; the check for
  // "set" above still counted from word 1.
  first_ = 2;
  AISLE_SIM_TRY(Arity(3, 3, kUsage));
  const std::string& kind = Arg(0);
  AISLE_SIM_TRY(NotEmpty(1, "the key"));
  c.name = Arg(1);
  c.text = Arg(2);
  if (kind == "text") {
    c.valueKind = ValueKind::Text;
  } else if (kind == "float") {
    c.valueKind = ValueKind::Float;
    std::optional<double> value = ParseNumber(c.text);
    // ParseNumber works in double, so a value such as 1e39 parses but lies beyond the largest
    // float, about 3.4e38, and is refused here.
    if (!value || std::abs(*value) > std::numeric_limits<float>::max()) {
      return "a float value must be a number, got " + Quoted(c.text);
    }
    c.numbers.push_back(*value);
  } else if (kind == "int") {
    c.valueKind = ValueKind::Int;
    std::optional<long long> value = ParseInteger(c.text);
    if (!value || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max()) {
      return "an int value must be a whole number that fits in 32 bits, got " + Quoted(c.text);
    }
    // A double holds every 32-bit integer exactly, so nothing is lost by keeping it among the
    // numbers.
    c.numbers.push_back(static_cast<double>(*value));
  } else {
    return "unknown value kind " + Quoted(kind) + "; use text, float or int";
  }
  return std::nullopt;
}

// On success numbers holds exactly four values, X, Y, Z and the tolerance, whether or not a
// tolerance was written. "expect scale Box 1 1 1" gives {1, 1, 1, 0.01}.
std::optional<std::string> LineParser::ParseVector(std::string_view usage) {
  AISLE_SIM_TRY(Arity(4, 5, usage));
  AISLE_SIM_TRY(Address(0));
  for (size_t i = 1; i <= 3; ++i) AISLE_SIM_TRY(Number(i, "a coordinate"));
  if (HasArg(4)) {
    AISLE_SIM_TRY(Number(4, "the tolerance"));
    if (command_.numbers.back() < 0) return "the tolerance must not be negative";
  } else {
    command_.numbers.push_back(0.01);
  }
  return std::nullopt;
}

// An object name, a path Parent/Child/... from an active object, and on any
// part #K for the K-th of that name (from 1).
std::optional<std::string> LineParser::Address(size_t i) {
  // Stores the word in the command's name as written, overwriting what was there; the split parts
  // serve the check alone. A caller that needs two addresses has to move the first away before
  // asking for the second.
  AISLE_SIM_TRY(NotEmpty(i, "the object name"));
  const std::string& word = Arg(i);
  std::optional<std::string> error = CheckAddress(word);
  if (error) return *error + " in " + Quoted(word);
  command_.name = word;
  return std::nullopt;
}

std::optional<std::string> LineParser::Switch(size_t i, std::string_view yes, std::string_view no) {
  if (Arg(i) == yes) {
    command_.on = true;
  } else if (Arg(i) == no) {
    command_.on = false;
  } else {
    return "expected " + std::string(yes) + " or " + std::string(no) + ", got " + Quoted(Arg(i));
  }
  return std::nullopt;
}

// Number has just appended the value, so back() is the one under test. Both ends of the range are
// allowed.
std::optional<std::string> LineParser::Coordinate(size_t i, std::string_view what, double max) {
  AISLE_SIM_TRY(Number(i, std::string(what)));
  const double v = command_.numbers.back();
  if (v < 0 || v > max) {
    return std::string(what) + " must be from 0 to " + std::to_string(static_cast<int>(max)) +
           ", got " + Quoted(Arg(i));
  }
  return std::nullopt;
}

// until EXPECTATION within S: the expectation is written as after "expect".
std::optional<std::string> LineParser::ParseUntil() {
  Command& c = command_;
  c.kind = CommandKind::Until;
  static constexpr std::string_view kUsage = "until EXPECTATION within SECONDS";
  const size_t n = words_.size();
  // The tail is read from the end of the line, so the word "within" may also occur inside the
  // expectation. Four words are the least possible: until, one word of expectation, within and the
  // time.
  if (n < 4 || words_[n - 2] != "within") return "usage: " + std::string(kUsage);
  std::optional<double> seconds = ParseNumber(words_[n - 1]);
  if (!seconds || *seconds < 0 || *seconds > 3.2e7) {
    return "the time must be from 0 to 32000000 seconds, got " + Quoted(words_[n - 1]);
  }
  c.numbers.push_back(*seconds);
  std::vector<std::string> inner{"expect"};
  // An "expect" written after "until" is skipped, since inner already begins with one. In "until
  // expect within 5" both iterators then point at "within", so nothing is copied and the nested
  // parser asks what to expect.
  size_t from = words_[1] == "expect" ? 2 : 1;
  inner.insert(inner.end(), words_.begin() + static_cast<std::ptrdiff_t>(from), words_.end() - 2);
  Command expectation;
  // The inner command carries the line number and the source of the whole until line, so a message
  // about it can show what the script says.
  expectation.line = c.line;
  expectation.source = c.source;
  // "until shown Door within 5" is parsed here as "expect shown Door". Because the first word is
  // fixed to "expect", the body can hold neither another until nor an action.
  if (auto error = LineParser(inner, expectation).Parse()) return error;
  c.body.push_back(std::move(expectation));
  return std::nullopt;
}

std::optional<std::string> LineParser::ParseExpect() {
  Command& c = command_;
  static constexpr std::string_view kWhat =
      "kv, text, shown, hidden, interactable, not-interactable, count, position, euler, "
      "scale, over, fill, colour, outline, halo, scene, timescale, resolution-scale, anim, "
      "anim-param, sound, played, volume, listener, flag, customers, ads, notification or log";
  if (!HasArg(0)) return std::string("expect what? use ") + std::string(kWhat);
  const std::string what = Arg(0);
  if (what == "ads") return ParseAdsCommand(words_, 1, c);
  first_ = 2;
  if (what == "kv" || what == "text") {
    c.kind = what == "kv" ? CommandKind::ExpectKv : CommandKind::ExpectText;
    AISLE_SIM_TRY(Arity(3, 3, "expect " + what + (what == "kv" ? " KEY" : " NAME") + " OP VALUE"));
    if (what == "kv") {
      AISLE_SIM_TRY(NotEmpty(0, "the key"));
      c.name = Arg(0);
    } else {
      AISLE_SIM_TRY(Address(0));
    }
    AISLE_SIM_TRY(Op(1));
    // The expected value stays text for every operator; nothing here requires a number, even for <
    // or >=.
    c.text = Arg(2);
    return std::nullopt;
  }
  if (what == "shown" || what == "hidden" || what == "interactable" || what == "not-interactable") {
    c.kind = what == "shown"          ? CommandKind::ExpectShown
             : what == "hidden"       ? CommandKind::ExpectHidden
             : what == "interactable" ? CommandKind::ExpectInteractable
                                      : CommandKind::ExpectNotInteractable;
    AISLE_SIM_TRY(Arity(1, 1, "expect " + what + " NAME"));
    return Address(0);
  }
  if (what == "count") {
    c.kind = CommandKind::ExpectCount;
    AISLE_SIM_TRY(Arity(3, 3, "expect count NAME OP N"));
    AISLE_SIM_TRY(Address(0));
    AISLE_SIM_TRY(Op(1));
    std::optional<long long> n = ParseInteger(Arg(2));
    if (!n || *n < 0 || *n > std::numeric_limits<int>::max()) {
      return "the count must be a whole number from 0 up, got " + Quoted(Arg(2));
    }
    c.count = static_cast<int>(*n);
    return std::nullopt;
  }
  if (what == "position") {
    c.kind = CommandKind::ExpectPosition;
    return ParseVector("expect position NAME X Y Z [TOL]");
  }
  if (what == "euler") {
    c.kind = CommandKind::ExpectEuler;
    return ParseVector("expect euler NAME X Y Z [TOL]");
  }
  if (what == "scale") {
    c.kind = CommandKind::ExpectScale;
    return ParseVector("expect scale NAME X Y Z [TOL]");
  }
  if (what == "over") {
    c.kind = CommandKind::ExpectOver;
    AISLE_SIM_TRY(Arity(2, 2, "expect over NAME BELOW"));
    // Address writes to c.name, so BELOW is parsed first and moved to c.text before NAME takes its
    // place. For "expect over Hint Panel" the name ends as "Hint" and the text as "Panel".
    AISLE_SIM_TRY(Address(1));
    c.text = c.name;
    return Address(0);
  }
  if (what == "fill" || what == "volume" || what == "anim-param") {
    const bool param = what == "anim-param";
    c.kind = what == "fill" ? CommandKind::ExpectFill
             : param        ? CommandKind::ExpectAnimParam
                            : CommandKind::ExpectVolume;
    // The operator and the value are the last two arguments, so they are found from n: at 1 and 2
    // for fill and volume, at 2 and 3 for anim-param, which has the parameter name in between.
    const size_t n = param ? 4 : 3;
    AISLE_SIM_TRY(Arity(n, n, "expect " + what + (param ? " NAME PARAM OP V" : " NAME OP V")));
    AISLE_SIM_TRY(Address(0));
    if (param) {
      AISLE_SIM_TRY(NotEmpty(1, "the parameter name"));
      c.text = Arg(1);
    }
    AISLE_SIM_TRY(Op(n - 2));
    return Number(n - 1, "the value");
  }
  if (what == "timescale" || what == "resolution-scale" || what == "listener" ||
      what == "customers") {
    c.kind = what == "timescale"          ? CommandKind::ExpectTimescale
             : what == "resolution-scale" ? CommandKind::ExpectResolutionScale
             : what == "listener"         ? CommandKind::ExpectListener
                                          : CommandKind::ExpectCustomers;
    AISLE_SIM_TRY(Arity(2, 2, "expect " + what + " OP V"));
    AISLE_SIM_TRY(Op(0));
    return Number(1, "the value");
  }
  if (what == "colour") {
    c.kind = CommandKind::ExpectColour;
    static constexpr std::string_view kUsage = "expect colour NAME R G B [A] [TOL]";
    AISLE_SIM_TRY(Arity(4, 6, kUsage));
    AISLE_SIM_TRY(Address(0));
    for (size_t i = 1; HasArg(i); ++i) AISLE_SIM_TRY(Number(i, "a colour channel"));
    // Checks the channels that were written, at most four; a fifth number is the tolerance and may
    // exceed 1. numbers[i] came from argument i + 1, because argument 0 is the name.
    for (size_t i = 0; i < c.numbers.size() && i < 4; ++i) {
      if (c.numbers[i] < 0 || c.numbers[i] > 1) {
        return "colour channels are from 0 to 1, got " + Quoted(Arg(i + 1));
      }
    }
    // Padding comes after the range check, which would refuse the -1. "Lamp 1 0 0" becomes {1, 0,
    // 0, -1, 0.01}. A fourth number is taken as alpha, so "Lamp 1 0 0 0.5" compares alpha with
    // 0.5, and a tolerance can be given only along with an alpha.
    if (c.numbers.size() < 4) c.numbers.push_back(-1);  // alpha not compared
    if (c.numbers.size() < 5) c.numbers.push_back(0.01);
    if (c.numbers[4] < 0) return "the tolerance must not be negative";
    return std::nullopt;
  }
  if (what == "outline" || what == "halo" || what == "sound" || what == "flag") {
    const bool sound = what == "sound";
    const bool flag = what == "flag";
    c.kind = what == "outline" ? CommandKind::ExpectOutline
             : what == "halo"  ? CommandKind::ExpectHalo
             : sound           ? CommandKind::ExpectSound
                               : CommandKind::ExpectFlag;
    const std::string_view yes = sound ? "playing" : flag ? "true" : "on";
    const std::string_view no = sound ? "stopped" : flag ? "false" : "off";
    AISLE_SIM_TRY(
        Arity(2, 2, "expect " + what + " NAME " + std::string(yes) + "|" + std::string(no)));
    if (flag) {
      AISLE_SIM_TRY(NotEmpty(0, "the flag name"));
      c.name = Arg(0);
      const std::vector<std::string_view>& flags = FlagNames();
      // A misspelt flag is caught while parsing, and the message lists the names that would have
      // worked.
      if (std::find(flags.begin(), flags.end(), c.name) == flags.end()) {
        std::string known;
        for (std::string_view f : flags) known += (known.empty() ? "" : ", ") + std::string(f);
        return "unknown flag " + Quoted(c.name) + "; the flags are " + known;
      }
    } else {
      AISLE_SIM_TRY(Address(0));
    }
    return Switch(1, yes, no);
  }
  if (what == "scene" || what == "played") {
    c.kind = what == "scene" ? CommandKind::ExpectScene : CommandKind::ExpectPlayed;
    AISLE_SIM_TRY(Arity(1, 1, what == "scene" ? "expect scene NAME" : "expect played CLIP"));
    AISLE_SIM_TRY(NotEmpty(0, what == "scene" ? "the scene name" : "the clip name"));
    c.name = Arg(0);
    return std::nullopt;
  }
  if (what == "anim") {
    c.kind = CommandKind::ExpectAnim;
    AISLE_SIM_TRY(Arity(2, 2, "expect anim NAME STATE"));
    AISLE_SIM_TRY(Address(0));
    AISLE_SIM_TRY(NotEmpty(1, "the state name"));
    c.text = Arg(1);
    return std::nullopt;
  }
  if (what == "notification" || what == "log") {
    c.kind = what == "log" ? CommandKind::ExpectLog : CommandKind::ExpectNotification;
    AISLE_SIM_TRY(Arity(1, 1, "expect " + what + " TEXT"));
    c.text = Arg(0);
    return std::nullopt;
  }
  return "unknown expectation " + Quoted(what) + "; use " + std::string(kWhat);
}

#undef AISLE_SIM_TRY

}  // namespace

// Replaces the contents of words; after an error it holds the words before the bad one. A "#"
// starts a comment only where a word would begin, so "Box#2" stays whole. A pair of quotes with
// nothing between them gives an empty word, which is why LineParser has NotEmpty.
std::optional<std::string> SplitWords(std::string_view line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  const size_t n = line.size();
  while (true) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i >= n || line[i] == '#') return std::nullopt;
    std::string word;
    if (line[i] == '"') {
      const size_t open = i++;
      bool closed = false;
      while (i < n) {
        char ch = line[i++];
        if (ch == '"') {
          closed = true;
          break;
        }
        // Within quotes a backslash escapes just a quote or another backslash. Before any other
        // character it is kept, so \n stays two characters.
        if (ch == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) ch = line[i++];
        word += ch;
      }
      if (!closed) {
        return "the quote opened at column " + std::to_string(open + 1) + " is never closed";
      }
      if (i < n && !IsBlank(line[i])) {
        return "a closing quote must be followed by a blank (column " + std::to_string(i + 1) + ")";
      }
    } else {
      while (i < n && !IsBlank(line[i])) {
        // Quotes are recognised only at the start of a word, so one further in is an error rather
        // than part of the text. Backslashes have no special meaning outside quotes.
        if (line[i] == '"') {
          return "a quote inside a word (column " + std::to_string(i + 1) +
                 "); quote the whole argument";
        }
        word += line[i++];
      }
    }
    words.push_back(std::move(word));
  }
}

// std::from_chars takes no leading "+", so one is removed here, and the tests around it refuse
// "+-5" and "++5". The result does not depend on the locale: the decimal mark is always a point.
std::optional<double> ParseNumber(std::string_view word) {
  if (!word.empty() && word[0] == '+') {
    word.remove_prefix(1);
    if (!word.empty() && word[0] == '-') return std::nullopt;
  }
  if (word.empty() || word[0] == '+') return std::nullopt;
  double value = 0;
  auto [end, ec] =
      std::from_chars(word.data(), word.data() + word.size(), value, std::chars_format::general);
  // The whole word must be used up, so "5s" and "0x10" fail. from_chars accepts "inf" and "nan",
  // hence the test for a finite value; 1e999 fails as out of range.
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Handles signs like ParseNumber, but reads decimal digits only: "3.0" and "1e3" leave characters
// over and are refused, as is a value that does not fit in a long long.
std::optional<long long> ParseInteger(std::string_view word) {
  if (!word.empty() && word[0] == '+') {
    word.remove_prefix(1);
    if (!word.empty() && word[0] == '-') return std::nullopt;
  }
  if (word.empty() || word[0] == '+') return std::nullopt;
  long long value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// After an error the script still holds the commands parsed before it, so a caller has to look at
// the error before using them.
ParseResult ParseScript(std::string_view text) {
  ParseResult result;
  // The repeats still open: where each began and where its block goes.
  struct Open {
    int line;
    // The pointer stays valid because new commands go only into the innermost open body: the
    // vector that holds this repeat does not grow, and so cannot reallocate, until the repeat is
    // closed.
    std::vector<Command>* body;
  };
  std::vector<Open> open;
  std::vector<std::string> words;
  int lineNumber = 0;
  size_t start = 0;
  // With <=, a text ending in "\n" gives one more, empty line, which is skipped below. A last line
  // without "\n" ends at text.size(), which puts start one past it and stops the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    ++lineNumber;
    start = end + 1;
    if (line.find('\0') != std::string_view::npos) {
      result.error = ParseError{lineNumber, "the line holds a NUL byte; is this a text file?"};
      return result;
    }
    if (auto error = SplitWords(line, words)) {
      result.error = ParseError{lineNumber, *error};
      return result;
    }
    if (words.empty()) continue;
    Command command;
    command.line = lineNumber;
    command.source = std::string(line);
    while (!command.source.empty() && IsBlank(command.source.back())) command.source.pop_back();
    // Blocks are indented; messages show the command itself.
    command.source.erase(0, command.source.find_first_not_of(" \t"));
    // Handled before LineParser because it produces no command: it closes the innermost repeat,
    // and later lines go to the block around it.
    if (words[0] == "end") {
      if (words.size() > 1) {
        result.error = ParseError{lineNumber, "end: too many arguments; usage: end"};
        return result;
      }
      if (open.empty()) {
        result.error = ParseError{lineNumber, "end without a repeat"};
        return result;
      }
      open.pop_back();
      continue;
    }
    if (auto error = LineParser(words, command).Parse()) {
      // Gives messages such as "frames: too few arguments; ...". For an unknown verb the message
      // already quotes the word.
      const bool known = IsCommand(words[0]);
      result.error = ParseError{lineNumber, known ? words[0] + ": " + *error : *error};
      return result;
    }
    std::vector<Command>& into = open.empty() ? result.script.commands : *open.back().body;
    into.push_back(std::move(command));
    // Reads the kind from the stored command, since the local one has been moved from, and points
    // at the body inside the vector so that the following lines land there.
    if (into.back().kind == CommandKind::Repeat) open.push_back({lineNumber, &into.back().body});
  }
  // With several repeats left open, the innermost one is reported.
  if (!open.empty()) {
    result.error = ParseError{open.back().line, "the repeat on this line has no end"};
  }
  return result;
}

std::optional<std::string> ReadScriptFile(const std::string& path, std::string& error) {
  // Opening a folder succeeds on Linux and reads as an empty script.
  std::error_code ec;
  // The overload with an error code does not throw. For a path that does not exist it returns
  // false, and opening the file below then reports the problem.
  if (std::filesystem::is_directory(path, ec)) {
    error = "cannot read the script: it is a folder";
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = std::string("cannot read the script: ") + std::strerror(errno);
    return std::nullopt;
  }
  // Read in pieces up to one byte past the cap: devices and pipes have no size.
  std::string text;
  char buffer[64 * 1024];
  // The last piece is usually short: read then sets the fail state, but gcount still tells how
  // many bytes arrived, and they are kept. The next read delivers nothing and ends the loop.
  while (text.size() <= kMaxScriptBytes && file.read(buffer, sizeof buffer).gcount() > 0) {
    text.append(buffer, static_cast<size_t>(file.gcount()));
  }
  if (text.size() > kMaxScriptBytes) {
    error = "cannot read the script: it is larger than 4 MB";
    return std::nullopt;
  }
  // The loop ends in the same way at the end of the file and on a read error; without this test a
  // script cut off halfway would be returned as if complete.
  if (file.bad()) {
    error = "cannot read the script: a read failed";
    return std::nullopt;
  }
  return text;
}

}  // namespace aisle::sim
