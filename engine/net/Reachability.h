#pragma once
// Whether the device can reach the internet, as the operating system sees
// it: an interface that is up and not loopback, and a default route. A
// query only: it never sends a packet. The answer is kept for about a
// second of real time, and a setting can force it either way (the headless
// runner forces online so runs do not depend on the machine).

#include <string_view>

#include "engine/core/System.h"

namespace engine {

class World;

enum class NetMode { Auto, Online, Offline };

class Reachability : public System {
 public:
  explicit Reachability(World& world);
  static Reachability& Of(World& world);

  bool IsReachable();
  void SetMode(NetMode mode);
  NetMode mode() const { return mode_; }

  // The operating system's view now, uncached.
  static bool SystemReportsOnline();
  // Reads a routing table in the form of /proc/net/route: a default route
  // (destination 0) on one of the interfaces that are up.
  static bool HasDefaultRoute(std::string_view routeTable, bool (*interfaceUp)(std::string_view));

  static constexpr double kCacheSeconds = 1.0;

 private:
  World& world_;
  NetMode mode_ = NetMode::Auto;
  bool cached_ = false;
  double checkedAt_ = -1e9;
};

}  // namespace engine
