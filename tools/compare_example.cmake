# Runs the sample generator into GENERATED_DIR and checks that it writes exactly the files
# committed under EXPECTED_DIR, byte for byte. Reports that a run of rankora leaves in
# OUT are not part of the sample and are skipped.
#
#   cmake -DGENERATOR=... -DEXPECTED_DIR=... -DGENERATED_DIR=... -P compare_example.cmake

cmake_minimum_required(VERSION 3.20)

foreach(var GENERATOR EXPECTED_DIR GENERATED_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${GENERATED_DIR}")
execute_process(COMMAND "${GENERATOR}" "${GENERATED_DIR}" RESULT_VARIABLE generator_result)
if(NOT generator_result EQUAL 0)
  message(FATAL_ERROR "make_example failed: ${generator_result}")
endif()

function(sampleFiles dir out_var)
  file(GLOB_RECURSE found RELATIVE "${dir}" LIST_DIRECTORIES false "${dir}/*")
  set(kept "")
  foreach(path IN LISTS found)
    if(path MATCHES "^OUT/" AND NOT path STREQUAL "OUT/.keep")
      continue()
    endif()
    list(APPEND kept "${path}")
  endforeach()
  list(SORT kept)
  set(${out_var} "${kept}" PARENT_SCOPE)
endfunction()

sampleFiles("${EXPECTED_DIR}" expected_files)
sampleFiles("${GENERATED_DIR}" generated_files)

set(problems "")
foreach(path IN LISTS expected_files)
  if(NOT path IN_LIST generated_files)
    string(APPEND problems "\n  committed but not generated: ${path}")
  endif()
endforeach()
foreach(path IN LISTS generated_files)
  if(NOT path IN_LIST expected_files)
    string(APPEND problems "\n  generated but not committed: ${path}")
  else()
    execute_process(
      COMMAND "${CMAKE_COMMAND}" -E compare_files "${EXPECTED_DIR}/${path}" "${GENERATED_DIR}/${path}"
      RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
      string(APPEND problems "\n  differs: ${path}")
    endif()
  endif()
endforeach()

if(generated_files STREQUAL "")
  string(APPEND problems "\n  the generator wrote no files")
endif()
if(NOT problems STREQUAL "")
  message(FATAL_ERROR "example/ does not match the generator output:${problems}")
endif()
list(LENGTH generated_files file_count)
message(STATUS "example/ matches the generator output (${file_count} files)")
