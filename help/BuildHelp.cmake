# Compiles a help file in the stage directory and copies it to OUTPUT (the
# compiled name the project file gives is OUTPUT's). Help viewers read the
# contents, index and title in the code page of the help file's language
# (CODE_PAGE: CP936 for Chinese, CP950 for Traditional Chinese, CP1252 for
# English), so those three are
# converted; the pages stay UTF-8 and say so in their own charset declaration.
cmake_minimum_required(VERSION 3.25)
foreach(var CHMCMD ICONV SOURCE_DIR PAGE_DIR STAGE_DIR OUTPUT CODE_PAGE PYTHON EPOCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "BuildHelp.cmake needs -D${var}=...")
  endif()
endforeach()

function(to_code_page from to)
  execute_process(COMMAND ${ICONV} -f UTF-8 -t ${CODE_PAGE} ${from}
                  OUTPUT_FILE ${to} ERROR_VARIABLE error RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${from} can't be converted to ${CODE_PAGE}: ${error}")
  endif()
endfunction()

to_code_page(${PAGE_DIR}/quorvel.hhc ${STAGE_DIR}/quorvel.hhc)
to_code_page(${PAGE_DIR}/quorvel.hhk ${STAGE_DIR}/quorvel.hhk)
to_code_page(${STAGE_DIR}/quorvel.hhp.utf8 ${STAGE_DIR}/quorvel.hhp)

get_filename_component(name ${OUTPUT} NAME)
set(compiled ${STAGE_DIR}/${name})
file(REMOVE ${compiled})
# chmcmd writes the compiled file into its working directory. It leaves a byte of
# the keyword index's map uninitialised; with the addresses laid out alike on each
# run (no randomisation), that byte comes out the same too.
execute_process(COMMAND setarch -R ${CHMCMD} quorvel.hhp
                WORKING_DIRECTORY ${STAGE_DIR}
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS ${compiled})
  message(FATAL_ERROR "chmcmd failed (exit status ${result}):\n${log}")
endif()
# A page it could not find or a link to nothing is a broken help file.
if(log MATCHES "[Ee]rror|[Ww]arning|not found|[Mm]issing")
  message(FATAL_ERROR "chmcmd reported problems:\n${log}")
endif()
# chmcmd stamps the time it ran; the build's own time replaces it.
execute_process(COMMAND ${PYTHON} ${SOURCE_DIR}/pin_chm_time.py ${compiled} ${EPOCH}
                COMMAND_ERROR_IS_FATAL ANY)
file(COPY_FILE ${compiled} ${OUTPUT})
