#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/net/Reachability.h"

namespace {

bool OnlyEth0(std::string_view name) { return name == "eth0"; }

TEST(Reachability, DefaultRouteOnAnInterfaceThatIsUp) {
  constexpr const char* kHeader =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  struct Case {
    const char* rows;
    bool online;
  };
  const Case cases[] = {
      {"eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", true},
      // A route only to the local network is not the internet.
      {"eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n", false},
      // The default route leaves through an interface that is down.
      {"wlan0\t00000000\t0102A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n", false},
      // A default route that is not up.
      {"eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::Reachability::HasDefaultRoute(std::string(kHeader) + c.rows, &OnlyEth0),
              c.online)
        << c.rows;
  }
}

TEST(Reachability, ForcedModesAndTheCache) {
  engine::World world;
  engine::Reachability& net = engine::Reachability::Of(world);
  net.SetMode(engine::NetMode::Offline);
  EXPECT_FALSE(net.IsReachable());
  net.SetMode(engine::NetMode::Online);
  EXPECT_TRUE(net.IsReachable());
  net.SetMode(engine::NetMode::Auto);
  // Whatever the machine says, asked twice within the second it is the same answer.
  const bool first = net.IsReachable();
  world.Step(0.1f);
  EXPECT_EQ(net.IsReachable(), first);
}

}  // namespace
