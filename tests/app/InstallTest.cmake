# cmake --install into a fresh prefix, then the installed program started headless from
# another folder: as installed, with the prefix moved elsewhere, and with its content gone.
#   cmake -DBUILD_DIR=... -DVERSION=... -P InstallTest.cmake
set(base "$ENV{TMPDIR}")
if(base STREQUAL "")
  set(base /tmp)
endif()
string(RANDOM LENGTH 10 tag)
set(root ${base}/longhaul-install-${tag})
file(REMOVE_RECURSE ${root})
file(MAKE_DIRECTORY ${root}/elsewhere ${root}/no-data-dirs)
set(failures "")

function(check condition what)
  if(NOT ${condition})
    set(failures "${failures}\n  ${what}" PARENT_SCOPE)
  endif()
endfunction()

# The program as a player starts it: from a folder of its own, with no XDG data folder
# holding another copy of the game.
# ARGN: more flags (default --headless).
function(start prefix expect_status expect_text)
  set(flags ${ARGN})
  if(NOT flags)
    set(flags --headless)
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_DIRS=${root}/no-data-dirs
            ${prefix}/bin/longhaul ${flags} --frames 30 --data-dir ${root}/data
    WORKING_DIRECTORY ${root}/elsewhere
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(all "${out}${err}")
  if(NOT rc STREQUAL "${expect_status}")
    set(failures "${failures}\n  ${prefix}/bin/longhaul exited ${rc}, not ${expect_status}:\n${all}" PARENT_SCOPE)
  elseif(NOT expect_text STREQUAL "")
    string(FIND "${all}" "${expect_text}" at)
    if(at LESS 0)
      set(failures "${failures}\n  ${prefix}/bin/longhaul did not say '${expect_text}':\n${all}" PARENT_SCOPE)
    endif()
  endif()
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${root}/prefix
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  file(REMOVE_RECURSE ${root})
  message(FATAL_ERROR "cmake --install failed:\n${out}${err}")
endif()

foreach(f bin/longhaul share/longhaul/content/project.json share/longhaul/content/scenes/Main.json
          share/applications/longhaul.desktop share/man/man6/longhaul.6)
  check("EXISTS;${root}/prefix/${f}" "not installed: ${f}")
endforeach()
foreach(size 16 32 48 64 128 256)
  set(icon ${root}/prefix/share/icons/hicolor/${size}x${size}/apps/longhaul.png)
  check("EXISTS;${icon}" "no ${size}x${size} icon")
  if(EXISTS ${icon})
    file(READ ${icon} head LIMIT 8 HEX)
    check("head;STREQUAL;89504e470d0a1a0a" "${size}x${size} icon is not a PNG")
  endif()
endforeach()

execute_process(COMMAND ${root}/prefix/bin/longhaul --version WORKING_DIRECTORY ${root}/elsewhere
  RESULT_VARIABLE rc OUTPUT_VARIABLE out)
check("rc;EQUAL;0" "--version exited ${rc}")
string(FIND "${out}" "longhaul ${VERSION} (git " at)
check("at;EQUAL;0" "--version printed '${out}'")

start(${root}/prefix 0 "")
# A prefix moved elsewhere finds its content relative to the program.
file(RENAME ${root}/prefix ${root}/moved)
start(${root}/moved 0 "")
# With a display: the window takes the installed icon, and one that cannot be read stops
# the game with its path.
if(NOT "$ENV{DISPLAY}" STREQUAL "")
  start(${root}/moved 0 "" --width 640 --height 360)
  set(icon ${root}/moved/share/icons/hicolor/64x64/apps/longhaul.png)
  file(WRITE ${icon} "not a picture")
  start(${root}/moved 1 "the window icon ${icon} cannot be read" --width 640 --height 360)
endif()
# Without content the program stops and names every place it looked.
file(REMOVE_RECURSE ${root}/moved/share/longhaul/content)
start(${root}/moved 1 "${root}/moved/share/longhaul/content (the install prefix)")
start(${root}/moved 1 "${root}/no-data-dirs/longhaul/content ($XDG_DATA_DIRS)")

file(REMOVE_RECURSE ${root})
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "install test:${failures}")
endif()
