// The program's whole conversation: calculation cycles until a quit answer
// other than 0, or the end of input.
#pragma once

#include <string_view>

#include "answer.hpp"
#include "console.hpp"
#include "dialogue_events.hpp"
#include "texts.hpp"

/// Holds the dialogue on `console` in the encoding of `texts`; all output is
/// flushed when it returns.
void run_dialogue(Console& console, const Texts& texts);

/// run_dialogue() that reports each step to `events` as well.
void run_dialogue(Console& console, const Texts& texts, DialogueEvents& events);

/// The notice written before the prompt of `kind` again when its answer was
/// refused with `status`, its line end included.
std::string_view refusal_notice(const Texts& texts, AnswerKind kind, AnswerStatus status);
