// The reward arithmetic: pure functions from the member's answers to the
// numbers on the result line. Every division truncates toward zero.
#pragma once

#include <cstdint>

/// The reward percentage of the tier that `friend_count` falls into: 35, 30, 25, 20 or 10.
std::int32_t reward_rate_percent(std::int32_t friend_count);

/// The points a month: friends times points times rate, over 100; exact for every input.
std::int64_t compute_monthly_points(std::int32_t friend_count, std::int32_t points_per_friend,
                                    std::int32_t rate_percent);

/// The yen that `monthly_points` are worth, at 10 points to the yen.
std::int64_t yen_estimate(std::int64_t monthly_points);
