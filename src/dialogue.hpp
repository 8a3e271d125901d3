// The program's whole conversation: calculation cycles until a quit answer
// other than 0, or the end of input.
#pragma once

#include "console.hpp"
#include "dialogue_events.hpp"
#include "texts.hpp"

/// Holds the dialogue on `console` in the encoding of `texts`; all output is
/// flushed when it returns.
void run_dialogue(Console& console, const Texts& texts);

/// run_dialogue() that reports each step to `events` as well.
void run_dialogue(Console& console, const Texts& texts, DialogueEvents& events);
