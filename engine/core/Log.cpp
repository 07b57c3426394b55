/*
 * Sends each message to the terminal, to a log file if one is open and then to the listeners. All
 * of it goes through Write and one shared LogState. There is no lock and the sinks are spdlog's
 * single-threaded kind, so calls must not overlap between threads. LogCapture is a listener that
 * gathers lines for as long as it exists.
 */
#include "engine/core/Log.h"

#include <fmt/format.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <map>

namespace engine {
namespace {

struct LogState {
  std::shared_ptr<spdlog::logger> terminal;
  std::shared_ptr<spdlog::logger> file;
  bool toTerminal = true;
  int nextId = 1;
  std::map<int, LogListener> listeners;

  LogState() {
    terminal = std::make_shared<spdlog::logger>(
        "aisle", std::make_shared<spdlog::sinks::stderr_color_sink_st>());
    terminal->set_pattern("%^[%l]%$ %v");
    terminal->set_level(spdlog::level::info);
  }
};

LogState& State() {
  // Built on first use, so logging works even from the constructors of other globals.
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Log: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Log: return "log";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "log";
}

void Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  // Passing the message as an argument keeps any braces in it literal.
  if (state.toTerminal) state.terminal->log(ToSpd(level), "{}", message);
  if (state.file) {
    state.file->log(ToSpd(level), "{}", message);
    // Warnings and errors leave the buffer at once, so a crash just after does not lose them;
    // plain lines may wait.
    if (level != LogLevel::Log) state.file->flush();
  }
  // Copy: a listener may add or remove listeners.
  if (!state.listeners.empty()) {
    // A listener that logs re-enters Write, so one that did so on every message would recurse
    // without end.
    auto listeners = state.listeners;
    for (auto& [id, listener] : listeners) listener(level, message);
  }
}

void Log(std::string_view message) { Write(LogLevel::Log, message); }
void LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void LogError(std::string_view message) { Write(LogLevel::Error, message); }

bool OpenLogFile(const std::string& path) {
  LogState& state = State();
  // The old file goes first, so if the new one cannot be opened there is none, and the error
  // reaches only the terminal and the listeners.
  if (state.file) {
    state.file->flush();
    state.file.reset();
  }
  if (path.empty()) return true;
  try {
    state.file = std::make_shared<spdlog::logger>(
        "aisle-file", std::make_shared<spdlog::sinks::basic_file_sink_st>(path));
    state.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    return true;
  } catch (const spdlog::spdlog_ex& e) {
    Write(LogLevel::Error, std::string("Cannot open log file ") + path + ": " + e.what());
    return false;
  }
}

void SetLogToTerminal(bool enabled) { State().toTerminal = enabled; }

int AddLogListener(LogListener listener) {
  LogState& state = State();
  // Ids are not reused, so a stale one removes nothing.
  int id = state.nextId++;
  state.listeners.emplace(id, std::move(listener));
  return id;
}

void RemoveLogListener(int id) { State().listeners.erase(id); }

LogCapture::LogCapture() {
  // The listener holds this, so the capture must stay at one address until its destructor removes
  // it. The text is copied because the view may not outlast the call.
  id_ = AddLogListener([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { RemoveLogListener(id_); }

bool LogCapture::Contains(std::string_view text) const {
  for (const LogLine& line : lines_) {
    if (line.text.find(text) != std::string::npos) return true;
  }
  return false;
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const LogLine& line : lines_) n += line.level == level ? 1 : 0;
  return n;
}

// Escaped (a line break as \n, a control or invisible character as its
// code), so that a name never breaks the line it is shown in.
std::string Quoted(std::string_view name) { return fmt::format("{:?}", name); }

}  // namespace engine
