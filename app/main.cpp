// aisle: the game in a window.

#include <cstdio>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "app/Options.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  aisle::app::ParsedOptions parsed = aisle::app::ParseOptions(args);
  // The error is tested before help, so a parse that yields both exits with 2 and the usage on
  // stderr; help alone exits with 0 on stdout.
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "aisle: %s\n%s", parsed.error.c_str(), aisle::app::Usage().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::printf("%s", aisle::app::Usage().c_str());
    return 0;
  }
  aisle::app::App app(parsed.options);
  return app.Run();
}
