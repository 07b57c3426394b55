/*
 * Turns the words of the command line into an Options value, or into one error text for the
 * player. ParseOptions walks the words from left to right, fetches an option's value from the word
 * after it, and hands numbers to ParseWhole and window sizes to ParseSize. The first word it
 * cannot accept ends the walk. Rules about options that exclude each other wait until all words
 * are read, so their order on the line does not matter.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

namespace aisle::app {

namespace {

// Succeeds only if the number uses up the whole word: "12" passes, while "12abc" stops at the "a"
// and is refused. In that refused case out already holds 12, so callers must look at the result
// before they use the value.
template <class T>
bool ParseWhole(std::string_view word, T& out) {
  if (word.empty()) return false;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc() && end == word.data() + word.size();
}

// Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" fails because "720x2"
// is not a whole number. w and h are written before the range check, so a refused size such as
// 100x100 still changes them.
bool ParseSize(std::string_view word, int& w, int& h) {
  size_t x = word.find('x');
  if (x == std::string_view::npos) return false;
  return ParseWhole(word.substr(0, x), w) && ParseWhole(word.substr(x + 1), h) && w >= 320 &&
         h >= 200 && w <= 16384 && h <= 16384;
}

}  // namespace

// The default size quoted here repeats the initial width and height in Options; change them
// together.
std::string Usage() {
  return "usage: aisle [options]\n"
         "  --fullscreen            start in fullscreen\n"
         "  --size WxH              window size (default 1280x720)\n"
         "  --scene NAME            start in this scene (\"demo\": the renderer's own test scene)\n"
         "  --script FILE           play an aisle-sim script in the window\n"
         "  --screenshot FILE.png   write a picture of the window and quit\n"
         "  --at SECONDS            game time of the screenshot (default 0)\n"
         "                          (with --script: the picture is taken when it ends)\n"
         "  --bench-frames N        run N frames of a full store and print frame times\n"
         "  --data DIR              keep the save in DIR instead of the player's data folder\n"
         "  --seed N                seed the random generator\n"
         "  --no-hud                draw no user interface\n"
         "  --mute                  open no sound device\n"
         "  --stats                 show the frame-time overlay (F3 toggles it)\n"
         "  --gles                  draw through OpenGL ES 3.0, as phones do\n"
         "  --help                  show this text\n";
}

// On an error the options read so far stay in the result, so callers check error first. A repeated
// option overwrites its earlier value, and --help does not stop the walk: a bad word after it is
// still an error.
ParsedOptions ParseOptions(const std::vector<std::string_view>& args) {
  ParsedOptions result;
  Options& o = result.options;
  bool atGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    // Moves i onto the value, so the loop does not read it again as an option. The next word is
    // taken whatever it looks like: "--scene --mute" asks for a scene named "--mute".
    auto value = [&](std::string_view& out) {
      if (i + 1 >= args.size()) {
        result.error = std::string(a) + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string_view v;
    if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--no-hud") {
      o.hud = false;
    } else if (a == "--mute") {
      o.sound = false;
    } else if (a == "--stats") {
      o.showStats = true;
    } else if (a == "--gles") {
      o.gles = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--size") {
      if (!value(v)) return result;
      if (!ParseSize(v, o.width, o.height)) {
        result.error =
            "--size wants WIDTHxHEIGHT (at least 320x200), not \"" + std::string(v) + "\"";
        return result;
      }
    } else if (a == "--scene") {
      if (!value(v)) return result;
      o.scene = v;
    } else if (a == "--script") {
      if (!value(v)) return result;
      o.scriptPath = v;
    } else if (a == "--screenshot") {
      if (!value(v)) return result;
      o.screenshotPath = v;
    } else if (a == "--at") {
      if (!value(v)) return result;
      double at = 0;
      // from_chars also reads "inf" and "nan" as doubles, and a NaN would slip past the test for
      // below zero, hence isfinite.
      if (!ParseWhole(v, at) || !std::isfinite(at) || at < 0) {
        result.error = "--at wants a number of seconds (0 or more), not \"" + std::string(v) + "\"";
        return result;
      }
      o.screenshotAt = at;
      atGiven = true;
    } else if (a == "--bench-frames") {
      if (!value(v)) return result;
      if (!ParseWhole(v, o.benchFrames) || o.benchFrames <= 0) {
        result.error =
            "--bench-frames wants a positive whole number, not \"" + std::string(v) + "\"";
        return result;
      }
    } else if (a == "--data") {
      if (!value(v)) return result;
      o.dataDir = v;
    } else if (a == "--seed") {
      if (!value(v)) return result;
      uint32_t seed = 0;
      // An unsigned target makes from_chars refuse a minus sign, so "-1" is an error and does not
      // wrap to a huge seed.
      if (!ParseWhole(v, seed)) {
        result.error =
            "--seed wants a whole number from 0 to 4294967295, not \"" + std::string(v) + "\"";
        return result;
      }
      o.seed = seed;
    } else {
      result.error = "unknown option \"" + std::string(a) + "\"";
      return result;
    }
  }
  // The flag is needed because "--at 0" leaves screenshotAt at its default. The chain reports only
  // the first conflict it meets.
  if (atGiven && o.screenshotPath.empty()) {
    result.error = "--at only goes with --screenshot";
  } else if (atGiven && !o.scriptPath.empty()) {
    result.error = "--at does not go with --script: the picture is taken when the script ends";
  } else if (!o.screenshotPath.empty() && o.benchFrames > 0) {
    result.error = "--screenshot and --bench-frames cannot be combined";
  } else if (!o.scriptPath.empty() && o.benchFrames > 0) {
    result.error = "--script and --bench-frames cannot be combined";
  }
  return result;
}

}  // namespace aisle::app
