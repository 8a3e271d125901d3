// poroneko-points: works out the friend-return points a member of ぽろねこ
// can expect each month, in a dialogue on standard input and output.
#include "arguments.hpp"
#include "channel.hpp"
#include "dialogue.hpp"
#include "settings.hpp"

namespace {

// In static storage, so that the program runs on a small stack. The
// console is set up as the program starts, so that its buffers stay in .bss.
constinit StandardChannel screen(OutputStream::standard_output);
Console console(screen);

/// Writes `text` to the screen and returns the exit status, 0.
int show(std::string_view text) {
  console.write(text);
  console.flush();
  return 0;
}

/// Says on standard error that `argument` is not one the program takes, and
/// returns the exit status for it, 2.
int refuse(const Texts& texts, std::string_view argument) {
  StandardChannel errors(OutputStream::standard_error);
  errors.write(texts.unknown_argument_before);
  errors.write(argument);
  errors.write(texts.unknown_argument_after);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const Texts& texts = screen_texts();
  const Request request = read_arguments(argc, argv);
  switch (request.action) {
    case Action::dialogue:
      run_dialogue(console, texts);
      return 0;
    case Action::help:
      return show(texts.help_text);
    case Action::version:
      return show(PORONEKO_PROGRAM_NAME " " PORONEKO_VERSION "\n");
    case Action::refuse:
      return refuse(texts, request.argument);
  }
  return 2;
}
