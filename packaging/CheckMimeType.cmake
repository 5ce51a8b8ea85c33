# After installing into a scratch prefix, the desktop's own tools type a protected
# file by its first bytes (here named without an extension the desktop knows, as
# a result written in place or beside "notes") and open it with Quorvel; a plain
# file and a protected file cut short are not protected files.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/ScratchInstall.cmake)

# Only the scratch prefix and the system's own types: no user's settings.
set(data ${PREFIX}/share)
set(ENV{XDG_DATA_DIRS} ${data}:/usr/share)
set(ENV{XDG_DATA_HOME} ${PREFIX}/home/share)
set(ENV{XDG_CONFIG_HOME} ${PREFIX}/home/config)
set(ENV{XDG_CONFIG_DIRS} ${PREFIX}/config)
# GNOME, Xfce, MATE and Cinnamon type files through GLib.
set(ENV{XDG_CURRENT_DESKTOP} GNOME)
foreach(step "update-mime-database;${data}/mime" "update-desktop-database;${data}/applications")
  execute_process(COMMAND ${step} RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${step} failed (exit status ${result}): ${error}")
  endif()
endforeach()

set(files ${PREFIX}/files)
file(MAKE_DIRECTORY ${files})
file(WRITE ${files}/notes "Meeting at nine; bring the drawings.\n")
file(WRITE ${files}/letter "Dear reader,\n")
file(COPY_FILE ${files}/notes ${files}/plain)
execute_process(COMMAND ${CLI} encrypt -q --log ${PREFIX}/trace.log notes
                COMMAND_ERROR_IS_FATAL ANY WORKING_DIRECTORY ${files} OUTPUT_QUIET)
execute_process(COMMAND ${CLI} encrypt -q --replace --log ${PREFIX}/trace.log letter
                COMMAND_ERROR_IS_FATAL ANY WORKING_DIRECTORY ${files} OUTPUT_QUIET)
# One byte short of the signature.
execute_process(COMMAND head -c 10 ${files}/notes_加密 OUTPUT_FILE ${files}/cut
                COMMAND_ERROR_IS_FATAL ANY)

set(protected application/x-quorvel-protected)
set(failures "")
foreach(case "notes_加密;${protected}" "letter;${protected}" "plain;text/plain" "cut;text/plain")
  list(GET case 0 name)
  list(GET case 1 expected)
  execute_process(COMMAND xdg-mime query filetype ${files}/${name}
                  OUTPUT_VARIABLE type OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT type STREQUAL expected)
    string(APPEND failures "\n  ${name}: '${type}' (exit status ${result}), expected ${expected}")
  endif()
endforeach()

execute_process(COMMAND xdg-mime query default ${protected}
                OUTPUT_VARIABLE opener OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT opener STREQUAL "quorvel.desktop")
  string(APPEND failures "\n  ${protected} opens with '${opener}', expected quorvel.desktop")
endif()
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "xdg-mime:${failures}")
endif()
