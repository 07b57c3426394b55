#pragma once
// The runner's commands for the ad provider and the connection:
//   ads fill|fail|display-fail FORMAT [CODE]   what the next load (show) of FORMAT comes to
//   ads always fill|fail FORMAT [CODE]          the standing rule of FORMAT
//   ads close | watch | watch-late | reward     the player closes the ad on the screen (without
//                                               the reward, after watching, with the reward
//                                               event after "hidden") or one more reward event
//   net online|offline|auto
//   expect ads shown|loads|pending FORMAT OP N  ads of FORMAT shown, loads started, loads open
//   expect ads showing FORMAT|none              the full-screen ad on the screen
//   expect ads banner FORMAT shown|hidden       a banner (mrec) loaded and visible
//   expect ads ready FORMAT yes|no              an ad of FORMAT is loaded and not yet shown

#include <optional>
#include <string>
#include <vector>

namespace aisle::sim {

struct Command;

// The words of an "ads" or "net" line, or of "expect ads ..." from "ads" on.
std::optional<std::string> ParseAdsCommand(const std::vector<std::string>& words, size_t first,
                                           Command& command);

}  // namespace aisle::sim
