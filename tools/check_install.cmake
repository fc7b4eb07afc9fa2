# Installs the build into a scratch prefix and checks that the installed guide can be followed
# there: the sample working directory lies beside the pages, a copy of it makes a whole run
# with the installed rankora, and no page points into a source or build tree.
#   cmake -DBUILD_DIR=build -DWORK_DIR=scratch -P check_install.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(doc ${prefix}/share/doc/rankora_suite)
foreach(page README.md quick-start.md files.md dialogue.md report.md corrix.md errors.md)
  if(NOT EXISTS ${doc}/${page})
    message(FATAL_ERROR "the guide page ${page} is not installed")
  endif()
  file(STRINGS ${doc}/${page} lines REGEX "\\.\\./build|build/rankora|build/corrix")
  if(lines)
    message(FATAL_ERROR "${page} points into the source tree: ${lines}")
  endif()
endforeach()

foreach(file SYMDIR.DAT INDSETMN.DAT STOCKS.LST STOCKS/ALTX.CSV)
  if(NOT EXISTS ${doc}/example/${file})
    message(FATAL_ERROR "the sample file example/${file} is not installed")
  endif()
endforeach()
file(GLOB reports ${doc}/example/OUT/*)
if(NOT IS_DIRECTORY ${doc}/example/OUT OR reports)
  message(FATAL_ERROR "the sample's OUT is not installed empty: ${reports}")
endif()

# As the quick start says: copy the sample and run the installed program inside the copy.
file(COPY ${doc}/example DESTINATION ${WORK_DIR})
file(WRITE ${WORK_DIR}/answers.txt "\n\n\n\n\n\n3\n")
execute_process(COMMAND ${prefix}/bin/rankora --export
                WORKING_DIRECTORY ${WORK_DIR}/example
                INPUT_FILE ${WORK_DIR}/answers.txt
                OUTPUT_VARIABLE screen RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${WORK_DIR}/example/OUT/01010101.TXT
   OR NOT EXISTS ${WORK_DIR}/example/OUT/01010101.csv)
  message(FATAL_ERROR "the installed rankora did not run the sample (${status}):\n${screen}")
endif()
execute_process(COMMAND ${prefix}/bin/corrix --version RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed corrix does not start: ${status}")
endif()
execute_process(COMMAND ${prefix}/bin/rankora-import --version RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed rankora-import does not start: ${status}")
endif()
