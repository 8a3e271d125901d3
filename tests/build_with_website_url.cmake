# Script mode: configures and builds the program in a scratch tree with a web
# address full of characters that C++, CMake, configure_file or a shell would
# take for something else, runs it, and fails unless the screen shows the
# address as given.
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... -DCXX=... -P build_with_website_url.cmake
set(url "https://a.example/??=/??//&'/;$x/@x@/-._~:?#[]@!$&'()*+,;=/")

file(REMOVE_RECURSE "${BINARY_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BINARY_DIR}" -G "${GENERATOR}"
    "-DCMAKE_CXX_COMPILER=${CXX}" -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=OFF
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "-DPORONEKO_WEBSITE_URL=${url}"
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the build refuses the address ${url}")
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" --build "${BINARY_DIR}" --target poroneko-points
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the program does not build with the address ${url}")
endif()

file(WRITE "${BINARY_DIR}/answers.txt" "3 500 1\n")
execute_process(
  COMMAND "${BINARY_DIR}/poroneko-points"
  INPUT_FILE "${BINARY_DIR}/answers.txt"
  OUTPUT_VARIABLE screen
  RESULT_VARIABLE failed)
string(FIND "${screen}" "\n${url}\n" at)
if(failed OR at EQUAL -1)
  message(FATAL_ERROR "the screen does not show the address ${url}:\n${screen}")
endif()
