// What the dialogue reports as it goes, for a front end that shows more than
// the screen's text; the console programs take the defaults, which do nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "answer.hpp"

/// The numbers of one cycle's result line, as the dialogue computed them.
struct CycleResult {
  /// The friend count answered.
  std::int32_t friend_count;
  /// The points per friend answered.
  std::int32_t points_per_friend;
  /// The reward percentage of the friend count's tier.
  std::int32_t rate_percent;
  /// The points a month.
  std::int64_t monthly_points;
  /// Their worth in yen.
  std::int64_t yen;
};

/// Receives the dialogue's steps. Every member has an empty inline body, and
/// the destructor is protected and not virtual: an observer is never deleted
/// through this class, and the core carries no out-of-line virtual function.
class DialogueEvents {
 public:
  /// The prompt for `question`, `prompt`, has been written, and its answer is read next.
  virtual void asked(AnswerKind /*question*/, std::string_view /*prompt*/) {}
  /// `value` was taken as the answer to `question`.
  virtual void accepted(AnswerKind /*question*/, std::int32_t /*value*/) {}
  /// An answer to `question` was refused; its notice is written next.
  virtual void refused(AnswerKind /*question*/) {}
  /// The result line of a cycle has been written.
  virtual void result(const CycleResult& /*result*/) {}

 protected:
  DialogueEvents() = default;
  DialogueEvents(const DialogueEvents&) = default;
  DialogueEvents& operator=(const DialogueEvents&) = default;
  ~DialogueEvents() = default;
};
