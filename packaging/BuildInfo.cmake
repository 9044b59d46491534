# Writes the build's own description (version, git revision, install layout) into OUT.
# Run at every build; configure_file leaves OUT untouched when nothing changed, so a build
# without a new commit recompiles nothing.
#   cmake -DSOURCE_DIR=... -DOUT=... -DLONGHAUL_VERSION=... -DLONGHAUL_DATA_FROM_BIN=...
#         -DLONGHAUL_DATAROOT_FROM_BIN=... -P BuildInfo.cmake
set(LONGHAUL_REVISION unknown)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short=7 HEAD
    OUTPUT_VARIABLE rev OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc ERROR_QUIET)
  if(rc EQUAL 0 AND rev)
    set(LONGHAUL_REVISION ${rev})
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
      OUTPUT_VARIABLE changes RESULT_VARIABLE rc ERROR_QUIET)
    if(rc EQUAL 0 AND NOT changes STREQUAL "")
      string(APPEND LONGHAUL_REVISION "-dirty")
    endif()
  endif()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildInfo.cpp.in ${OUT} @ONLY)
