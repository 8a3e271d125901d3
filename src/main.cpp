// poroneko-points: works out the friend-return points a member of ぽろねこ
// can expect each month, in a dialogue on standard input and output.
#include "dialogue.hpp"
#include "platform.hpp"

/// Holds the dialogue on standard input and output and returns the exit status.
int run_dialogue() {
  StandardChannel channel;
  Console console(channel, standard_output_is_terminal());
  return run_dialogue(console);
}

int main() { return run_dialogue(); }
