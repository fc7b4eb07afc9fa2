# The files that the commands of the README and the guide leave in the source tree are ignored
# by git, so that git status stays clean: reports, exports and pages in example/OUT, corrix's
# OUTPUT.CSV, the quick start's working directory, the inputs a fuzz run keeps. Nothing to
# check outside a git checkout.
#   cmake -DSOURCE_DIR=. -P check_ignored.cmake
find_program(GIT git)
if(NOT GIT OR NOT EXISTS ${SOURCE_DIR}/.git)
  message(STATUS "not a git checkout: nothing to check")
  return()
endif()
set(paths
  example/OUT/01010101.TXT example/OUT/01010101.csv example/OUT/NIGHTLY.TXT
  example/OUT/NIGHTLY.csv example/OUT/01010101.html example/OUTPUT.CSV
  mywork/SYMDIR.DAT mywork/OUT/01010101.TXT mywork/OUTPUT.CSV mywork/nightly.log
  crash-0123abcd leak-0123abcd timeout-0123abcd build/rankora build-fuzz/fuzz/price_file_fuzz)
foreach(path ${paths})
  execute_process(COMMAND ${GIT} check-ignore -q --no-index ${path}
                  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "git status would show ${path}")
  endif()
endforeach()
# The sample's own files stay tracked.
foreach(path example/OUT/.keep example/SYMDIR.DAT example/STOCKS/ALTX.CSV)
  execute_process(COMMAND ${GIT} check-ignore -q --no-index ${path}
                  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status)
  if(status EQUAL 0)
    message(FATAL_ERROR "${path} is ignored but belongs to the sample")
  endif()
endforeach()
