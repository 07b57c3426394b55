/*
 * Settles whether the device is online in steps: a forced mode wins, then a recent cached answer,
 * then a fresh look at the network interfaces and the kernel's routing table. The table parser
 * takes its interface test as a plain function pointer, so the set of running interfaces reaches
 * that test through a thread-local pointer, set just around the call.
 */
#include "engine/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/World.h"

namespace engine {

namespace {

// The interfaces that are up and not loopback, from getifaddrs (no traffic).
std::set<std::string> UpInterfaces() {
  // A set, because getifaddrs can list one interface several times, once for each address.
  std::set<std::string> up;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return up;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK))
      up.insert(a->ifa_name);
  }
  freeifaddrs(list);
  return up;
}

thread_local const std::set<std::string>* tUp = nullptr;

bool InUpSet(std::string_view name) { return tUp && tUp->count(std::string(name)) > 0; }

}  // namespace

Reachability::Reachability(World& world) : world_(world) {}

Reachability& Reachability::Of(World& world) { return world.GetOrAddSystem<Reachability>(); }

void Reachability::SetMode(NetMode mode) {
  mode_ = mode;
  // Far enough in the past that the next query in Auto mode asks the system again.
  checkedAt_ = -1e9;
}

bool Reachability::IsReachable() {
  if (mode_ == NetMode::Online) return true;
  if (mode_ == NetMode::Offline) return false;
  double now = world_.time().unscaledTime;
  // The second test handles a clock that went backwards: checked at 50 and now at 2, the age is
  // -48 and the old answer would otherwise last until 51.
  if (now - checkedAt_ >= kCacheSeconds || now < checkedAt_) {
    cached_ = SystemReportsOnline();
    checkedAt_ = now;
  }
  return cached_;
}

bool Reachability::HasDefaultRoute(std::string_view table, bool (*interfaceUp)(std::string_view)) {
  std::istringstream in{std::string(table)};
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags;
    if (!(fields >> iface >> destination >> gateway >> flags)) continue;
    // The flags column is hexadecimal text: "0003" has bit 0x1 set and passes.
    unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
    constexpr unsigned long kRouteUp = 0x1;
    if (destination == "00000000" && (f & kRouteUp) && interfaceUp(iface)) return true;
  }
  return false;
}

bool Reachability::SystemReportsOnline() {
  std::set<std::string> up = UpInterfaces();
  if (up.empty()) return false;
  std::ifstream file("/proc/net/route");
  if (!file) return true;  // no routing table to read: an interface up is all we know
  std::stringstream text;
  text << file.rdbuf();
  tUp = &up;
  bool online = HasDefaultRoute(text.str(), &InUpSet);
  tUp = nullptr;
  return online;
}

}  // namespace engine
