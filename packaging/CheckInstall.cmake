# cmake --install puts the programs, the help file, the desktop entry, the file
# managers' right-click entries, the file type, the icons, the manual pages and
# the package's documents where a desktop and Debian's tools find them, and the
# bin/ links start the programs.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/ScratchInstall.cmake)

set(programs ${PREFIX}/${PROGRAM_DIR})
foreach(program quorvel quorvel-cli)
  if(NOT EXISTS ${programs}/${program} OR IS_SYMLINK ${programs}/${program})
    message(FATAL_ERROR "${programs}/${program} is not an installed program")
  endif()
  set(link ${PREFIX}/${BINDIR}/${program})
  if(NOT IS_SYMLINK ${link})
    message(FATAL_ERROR "${link} is not a symlink")
  endif()
  file(REAL_PATH ${link} resolved)
  file(REAL_PATH ${programs}/${program} expected)
  if(NOT resolved STREQUAL expected)
    message(FATAL_ERROR "${link} leads to ${resolved}, not ${expected}")
  endif()
endforeach()

set(wanted
  ${programs}/VORNAL_HELP.CHM
  ${programs}/VORNAL_HELP_EN.CHM
  ${programs}/VORNAL_HELP_TW.CHM
  ${PREFIX}/${DATADIR}/applications/quorvel.desktop
  ${PREFIX}/${DATADIR}/metainfo/example.quorvel.quorvel.metainfo.xml
  ${PREFIX}/${DATADIR}/mime/packages/quorvel.xml
  ${PREFIX}/${DOCDIR}/copyright
  ${PREFIX}/${DOCDIR}/changelog.gz
  ${PREFIX}/${MANDIR}/man1/quorvel.1.gz
  ${PREFIX}/${MANDIR}/man1/quorvel-cli.1.gz
  ${PREFIX}/${MANDIR}/zh_CN/man1/quorvel.1.gz
  ${PREFIX}/${MANDIR}/zh_CN/man1/quorvel-cli.1.gz
  ${PREFIX}/${MANDIR}/zh_TW/man1/quorvel.1.gz
  ${PREFIX}/${MANDIR}/zh_TW/man1/quorvel-cli.1.gz
  ${PREFIX}/${LOCALEDIR}/en/LC_MESSAGES/quorvel.mo
  ${PREFIX}/${LOCALEDIR}/zh_TW/LC_MESSAGES/quorvel.mo
  # The file managers' right-click entries.
  ${PREFIX}/${DATADIR}/nautilus-python/extensions/quorvel_menu.py
  ${PREFIX}/${DATADIR}/thunarx-python/extensions/quorvel_menu.py
  ${PREFIX}/${DATADIR}/kio/servicemenus/quorvel.desktop
  ${PREFIX}/${DATADIR}/kio/servicemenus/quorvel-check.desktop
  ${PREFIX}/${DATADIR}/nemo/actions/quorvel-encrypt.nemo_action
  ${PREFIX}/${DATADIR}/nemo/actions/quorvel-decrypt.nemo_action
  ${PREFIX}/${DATADIR}/nemo/actions/quorvel-check.nemo_action
  ${PREFIX}/${DATADIR}/file-manager/actions/quorvel-encrypt.desktop
  ${PREFIX}/${DATADIR}/file-manager/actions/quorvel-decrypt.desktop
  ${PREFIX}/${DATADIR}/file-manager/actions/quorvel-check.desktop
  ${PREFIX}/${DATADIR}/deepin/dde-file-manager/oem-menuextensions/quorvel.desktop
  ${PREFIX}/${DATADIR}/deepin/dde-file-manager/oem-menuextensions/quorvel-check.desktop
)
string(REPLACE "," ";" sizes "${ICON_SIZES}")
foreach(size IN LISTS sizes)
  set(icons ${PREFIX}/${DATADIR}/icons/hicolor/${size}x${size})
  list(APPEND wanted ${icons}/apps/quorvel.png
       ${icons}/mimetypes/application-x-quorvel-protected.png)
endforeach()
foreach(file IN LISTS wanted)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# Through the link, the program still reads its own version record.
execute_process(COMMAND ${PREFIX}/${BINDIR}/quorvel-cli --version
                OUTPUT_VARIABLE version RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT version MATCHES "${VERSION}")
  message(FATAL_ERROR "installed quorvel-cli --version gave '${version}' (exit status ${result})")
endif()

# Through the link, the program finds its English catalog.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LANGUAGE --unset=LC_ALL --unset=LC_MESSAGES
                        LANG=en_US.UTF-8
                        ${PREFIX}/${BINDIR}/quorvel-cli check ${PREFIX}/no-such-file
                OUTPUT_VARIABLE checked)
if(NOT checked MATCHES "no-such-file: no such file")
  message(FATAL_ERROR "installed quorvel-cli in English gave '${checked}'")
endif()

# And its Chinese catalog, for the usage errors.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LANGUAGE --unset=LC_ALL --unset=LC_MESSAGES
                        LANG=zh_CN.UTF-8 ${PREFIX}/${BINDIR}/quorvel-cli
                ERROR_VARIABLE refused)
if(NOT refused MATCHES "没有给出命令")
  message(FATAL_ERROR "installed quorvel-cli in Chinese gave '${refused}'")
endif()
