#pragma once
// The command language of the headless runner. A whole script is parsed and
// checked before anything runs, so a mistake on line 40 is reported before
// line 1 has touched the save.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aisle::sim {

enum class CommandKind {
  Boot,
  Scene,
  Frames,
  Wait,
  Press,
  Type,
  Slide,
  Aim,
  Look,
  Teleport,
  Goto,
  Axis,
  KvSet,
  Restart,
  ExpectKv,
  ExpectText,
  ExpectShown,
  ExpectHidden,
  ExpectInteractable,
  ExpectNotInteractable,
  ExpectCount,
  ExpectPosition,
  ExpectEuler,
  ExpectNotification,
  ExpectLog,
  Dump,
  // Added later; the order above is kept.
  Until,
  Repeat,
  Tap,
  Drag,
  ExpectFill,
  ExpectColour,
  ExpectOutline,
  ExpectHalo,
  ExpectScale,
  ExpectOver,
  ExpectScene,
  ExpectTimescale,
  ExpectResolutionScale,
  ExpectAnim,
  ExpectAnimParam,
  ExpectSound,
  ExpectPlayed,
  ExpectVolume,
  ExpectListener,
  ExpectFlag,
  ExpectCustomers,
  Ads,
  Net,
  ExpectAds,
};

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
enum class ValueKind { Text, Float, Int };

const char* CompareOpText(CompareOp op);

struct Command {
  CommandKind kind = CommandKind::Boot;
  int line = 0;        // 1-based line in the script
  std::string source;  // the line as written, for messages
  std::string name;    // object, key, scene or file name (first word argument)
  std::string text;    // text argument (type, expect text/kv/notification/log)
  std::vector<double> numbers;
  CompareOp op = CompareOp::Equal;
  ValueKind valueKind = ValueKind::Text;  // kv set
  int count = 0;                          // frames, expect count, repeat
  bool on = false;                        // outline/halo on, sound playing, flag true
  // until: the one expectation waited for; repeat: the block.
  std::vector<Command> body;
};

bool IsExpectation(CommandKind kind);

// The HUD's reference size: tap and drag coordinates are in it, from the
// bottom-left corner.
inline constexpr double kReferenceWidth = 1920;
inline constexpr double kReferenceHeight = 1080;

// One part of an object address "Parent/Child#2/...": a name and, from 1,
// which of several of that name (0: any; -1: a bad "#0").
struct AddressPart {
  std::string name;
  int index = 0;
};
std::vector<AddressPart> SplitAddress(std::string_view address);
// Why the address cannot name anything, if it cannot.
std::optional<std::string> CheckAddress(std::string_view address);

// The shared flags `expect flag` reads, in declared order.
const std::vector<std::string_view>& FlagNames();

struct ParseError {
  int line = 0;
  std::string message;
};

struct Script {
  std::vector<Command> commands;
};

struct ParseResult {
  Script script;
  std::optional<ParseError> error;
};

// Splits one line into words: blanks separate them, double quotes keep
// blanks inside one word (\" and \\ escape inside quotes), and a word that
// starts with # begins a comment. Returns an error message on a bad line.
std::optional<std::string> SplitWords(std::string_view line, std::vector<std::string>& words);

// Strict numbers: the whole word must be the number, finite.
std::optional<double> ParseNumber(std::string_view word);
std::optional<long long> ParseInteger(std::string_view word);

ParseResult ParseScript(std::string_view text);

// Scripts are a few kB; the cap keeps /dev/zero or a wrong file from being
// read until memory runs out.
inline constexpr size_t kMaxScriptBytes = 4u << 20;

// The text of the script file at `path`, or nullopt with `error` saying why
// not ("cannot read the script: it is a folder", "... is larger than 4 MB").
std::optional<std::string> ReadScriptFile(const std::string& path, std::string& error);

}  // namespace aisle::sim
