#include "reward.hpp"

std::int32_t reward_rate_percent(std::int32_t friend_count) {
  if (friend_count > 99) return 35;
  if (friend_count > 9) return 30;
  if (friend_count > 4) return 25;
  if (friend_count > 1) return 20;
  return 10;
}

std::int64_t compute_monthly_points(std::int32_t friend_count, std::int32_t points_per_friend,
                                    std::int32_t rate_percent) {
  // The product of all three factors can pass 2^63, but friends times points
  // alone fits 64 bits. Split that into hundreds and a remainder of the same
  // sign; both parts keep their sign when multiplied by the rate, so the
  // truncated quotient of the whole is the sum of the parts' quotients.
  const std::int64_t pair = std::int64_t{friend_count} * points_per_friend;
  const std::int64_t hundreds = pair / 100;
  const std::int64_t remainder = pair % 100;
  return hundreds * rate_percent + remainder * rate_percent / 100;
}

std::int64_t yen_estimate(std::int64_t monthly_points) { return monthly_points / 10; }
