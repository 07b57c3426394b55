#include "tools/sim/Script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace aisle::sim {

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

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

bool IsCommand(std::string_view verb) {
  static constexpr std::string_view kVerbs[] = {
      "boot", "scene",    "frames", "wait", "press", "type",    "slide",  "aim",
      "look", "teleport", "goto",   "axis", "kv",    "restart", "expect", "dump",
  };
  for (std::string_view v : kVerbs) {
    if (v == verb) return true;
  }
  return false;
}

std::string Quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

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
  LineParser(const std::vector<std::string>& words, Command& command)
      : words_(words), command_(command) {}

  std::optional<std::string> Parse();

 private:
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

  const std::vector<std::string>& words_;
  Command& command_;
  size_t first_ = 1;  // index of the first argument
};

#define AISLE_SIM_TRY(expr)                  \
  do {                                       \
    if (auto error_ = (expr)) return error_; \
  } while (false)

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
    AISLE_SIM_TRY(NotEmpty(0, "the object name"));
    c.name = Arg(0);
    return std::nullopt;
  }
  if (verb == "type") {
    c.kind = CommandKind::Type;
    AISLE_SIM_TRY(Arity(2, 2, "type NAME TEXT"));
    AISLE_SIM_TRY(NotEmpty(0, "the object name"));
    c.name = Arg(0);
    c.text = Arg(1);
    return std::nullopt;
  }
  if (verb == "slide" || verb == "axis") {
    const bool slide = verb == "slide";
    c.kind = slide ? CommandKind::Slide : CommandKind::Axis;
    AISLE_SIM_TRY(Arity(2, 2, verb + " NAME VALUE"));
    AISLE_SIM_TRY(NotEmpty(0, slide ? "the object name" : "the axis name"));
    c.name = Arg(0);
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
  if (verb == "restart") {
    c.kind = CommandKind::Restart;
    return Arity(0, 0, "restart");
  }
  if (verb == "expect") return ParseExpect();
  if (verb == "dump") {
    c.kind = CommandKind::Dump;
    AISLE_SIM_TRY(Arity(0, 1, "dump [FILE]"));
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
    c.numbers.push_back(static_cast<double>(*value));
  } else {
    return "unknown value kind " + Quoted(kind) + "; use text, float or int";
  }
  return std::nullopt;
}

std::optional<std::string> LineParser::ParseVector(std::string_view usage) {
  AISLE_SIM_TRY(Arity(4, 5, usage));
  AISLE_SIM_TRY(NotEmpty(0, "the object name"));
  command_.name = Arg(0);
  for (size_t i = 1; i <= 3; ++i) AISLE_SIM_TRY(Number(i, "a coordinate"));
  if (HasArg(4)) {
    AISLE_SIM_TRY(Number(4, "the tolerance"));
    if (command_.numbers.back() < 0) return "the tolerance must not be negative";
  } else {
    command_.numbers.push_back(0.01);
  }
  return std::nullopt;
}

std::optional<std::string> LineParser::ParseExpect() {
  Command& c = command_;
  static constexpr std::string_view kWhat =
      "kv, text, shown, hidden, interactable, not-interactable, count, position, euler, "
      "notification or log";
  if (!HasArg(0)) return std::string("expect what? use ") + std::string(kWhat);
  const std::string what = Arg(0);
  first_ = 2;
  if (what == "kv" || what == "text") {
    c.kind = what == "kv" ? CommandKind::ExpectKv : CommandKind::ExpectText;
    AISLE_SIM_TRY(Arity(3, 3, "expect " + what + (what == "kv" ? " KEY" : " NAME") + " OP VALUE"));
    AISLE_SIM_TRY(NotEmpty(0, what == "kv" ? "the key" : "the object name"));
    c.name = Arg(0);
    AISLE_SIM_TRY(Op(1));
    c.text = Arg(2);
    return std::nullopt;
  }
  if (what == "shown" || what == "hidden" || what == "interactable" || what == "not-interactable") {
    c.kind = what == "shown"          ? CommandKind::ExpectShown
             : what == "hidden"       ? CommandKind::ExpectHidden
             : what == "interactable" ? CommandKind::ExpectInteractable
                                      : CommandKind::ExpectNotInteractable;
    AISLE_SIM_TRY(Arity(1, 1, "expect " + what + " NAME"));
    AISLE_SIM_TRY(NotEmpty(0, "the object name"));
    c.name = Arg(0);
    return std::nullopt;
  }
  if (what == "count") {
    c.kind = CommandKind::ExpectCount;
    AISLE_SIM_TRY(Arity(3, 3, "expect count NAME OP N"));
    AISLE_SIM_TRY(NotEmpty(0, "the object name"));
    c.name = Arg(0);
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

std::optional<double> ParseNumber(std::string_view word) {
  if (!word.empty() && word[0] == '+') {
    word.remove_prefix(1);
    if (!word.empty() && word[0] == '-') return std::nullopt;
  }
  if (word.empty() || word[0] == '+') return std::nullopt;
  double value = 0;
  auto [end, ec] =
      std::from_chars(word.data(), word.data() + word.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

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

ParseResult ParseScript(std::string_view text) {
  ParseResult result;
  std::vector<std::string> words;
  int lineNumber = 0;
  size_t start = 0;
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
    if (auto error = LineParser(words, command).Parse()) {
      const bool known = IsCommand(words[0]);
      result.error = ParseError{lineNumber, known ? words[0] + ": " + *error : *error};
      return result;
    }
    result.script.commands.push_back(std::move(command));
  }
  return result;
}

std::optional<std::string> ReadScriptFile(const std::string& path, std::string& error) {
  // Opening a folder succeeds on Linux and reads as an empty script.
  std::error_code ec;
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
  while (text.size() <= kMaxScriptBytes && file.read(buffer, sizeof buffer).gcount() > 0) {
    text.append(buffer, static_cast<size_t>(file.gcount()));
  }
  if (text.size() > kMaxScriptBytes) {
    error = "cannot read the script: it is larger than 4 MB";
    return std::nullopt;
  }
  if (file.bad()) {
    error = "cannot read the script: a read failed";
    return std::nullopt;
  }
  return text;
}

}  // namespace aisle::sim
