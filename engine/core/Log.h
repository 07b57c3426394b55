#pragma once
// Log lines at the three levels the game uses. Lines go to the terminal, to an
// optional log file, and to any listener (tests capture them this way).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Log, Warning, Error };

const char* LogLevelName(LogLevel level);

void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
void Write(LogLevel level, std::string_view message);

// A name in double quotes, as messages show the names of objects, fields and
// files; escaped, so it stays on its line.
std::string Quoted(std::string_view name);

// Mirrors every line into FILE as well (appending). Empty closes it.
bool OpenLogFile(const std::string& path);
// Silences the terminal (the headless runner prints lines itself).
void SetLogToTerminal(bool enabled);

struct LogLine {
  LogLevel level;
  std::string text;
};

using LogListener = std::function<void(LogLevel, std::string_view)>;
int AddLogListener(LogListener listener);
void RemoveLogListener(int id);

// Collects every line written while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  int Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
