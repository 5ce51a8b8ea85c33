# cmake -DARCHIVE=windows-cp936.tar.xz -DWORK_DIR=dir -DOUTPUT=Cp936PrivateUse.cpp -P PrivateUseTable.cmake
#
# Writes the C++ table of the code points Windows' code page 936 encodes and
# glibc's CP936 refuses: the private-use area U+E000..U+E864 and U+F8F5.
file(ARCHIVE_EXTRACT INPUT ${ARCHIVE} DESTINATION ${WORK_DIR})
file(STRINGS ${WORK_DIR}/windows-cp936.txt lines
     REGEX "^(E[0-7][0-9A-F][0-9A-F]|E8[0-5][0-9A-F]|E86[0-4]|F8F5) [0-9A-F]+$")
list(LENGTH lines count)
if(NOT count EQUAL 2150)
  message(FATAL_ERROR "${ARCHIVE}: expected 2150 private-use code points, found ${count}")
endif()
set(entries "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^([0-9A-F]+) ([0-9A-F]+)$" ignored "${line}")
  set(code ${CMAKE_MATCH_1})
  string(REGEX REPLACE "(..)" "\\\\x\\1" bytes "${CMAKE_MATCH_2}")
  string(APPEND entries "    {0x${code}, \"${bytes}\"},\n")
endforeach()
file(WRITE ${OUTPUT}.new
"// Made by the build from windows-cp936.tar.xz; sorted by code point.
#include \"platform/Cp936PrivateUse.h\"

namespace platform {

const Cp936PrivateUse kCp936PrivateUse[kCp936PrivateUseCount] = {
${entries}};

}  // namespace platform
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
