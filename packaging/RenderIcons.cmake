# Draws the icon with the program: cmake -DPROGRAM=... -DCONTENT=... -DOUT=... -P RenderIcons.cmake
# The window is hidden; without a display SDL's off-screen driver draws it (EGL).
set(env)
if("$ENV{DISPLAY}" STREQUAL "" AND "$ENV{WAYLAND_DISPLAY}" STREQUAL "")
  list(APPEND env SDL_VIDEODRIVER=offscreen)
endif()
# A sanitizer build draws it too; the GL driver's own leaks are not ours to fail the build on.
list(APPEND env "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=0")
file(MAKE_DIRECTORY ${OUT})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${env} ${PROGRAM} --content ${CONTENT} --render-icon ${OUT}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the icon could not be drawn (exit ${rc}):\n${out}${err}")
endif()
