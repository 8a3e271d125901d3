#include "reward.hpp"

std::size_t reward_tier_index(std::int32_t friend_count) {
  std::size_t index = 0;
  while (index + 1 < reward_tiers.size() && friend_count < reward_tiers[index].min_friends) ++index;
  return index;
}

std::int32_t reward_rate_percent(std::int32_t friend_count) {
  return reward_tiers[reward_tier_index(friend_count)].rate_percent;
}

std::optional<NextTier> next_reward_tier(std::int32_t friend_count) {
  const std::size_t index = reward_tier_index(friend_count);
  if (index == 0) return std::nullopt;
  const RewardTier& next = reward_tiers[index - 1];
  return NextTier{std::int64_t{next.min_friends} - friend_count, next.min_friends,
                  next.rate_percent};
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
