# Runs fadewise-cli once and checks what it did. Called by ctest as
#   cmake -DCLI=... -DARGS=a|b|@OUT@ -DWORK=dir [checks] -P run_cli_test.cmake
# ARGS is "|"-separated; @OUT@ stands for ${WORK}/out. Checks:
#   EXIT           expected exit code (default 0)
#   STDOUT_FILE    stdout must equal this file byte for byte
#   STDOUT_LENGTH  stdout must have this many bytes
#   STDERR_REGEX   stderr must match
#   STDERR_EMPTY   stderr must be empty
#   OUT_FILE       ${WORK}/out must equal this file byte for byte
#   OUT_SIZE       ${WORK}/out must have this many bytes
#   OUT_ABSENT     ${WORK}/out must not exist afterwards
#   OUT_BEFORE     text put into ${WORK}/out first; OUT_KEPT checks it stays
cmake_minimum_required(VERSION 3.25)

foreach(var CLI ARGS WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_cli_test: ${var} is not set")
  endif()
endforeach()
if(NOT DEFINED EXIT)
  set(EXIT 0)
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(OUT "${WORK}/out")
if(DEFINED OUT_BEFORE)
  file(WRITE "${OUT}" "${OUT_BEFORE}")
endif()

string(REPLACE "@OUT@" "${OUT}" args "${ARGS}")
string(REPLACE "|" ";" args "${args}")
execute_process(COMMAND "${CLI}" ${args}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)

set(failures "")
if(NOT rc STREQUAL EXIT)
  string(APPEND failures "exit code ${rc}, expected ${EXIT}\n")
endif()
if(DEFINED STDOUT_FILE)
  file(READ "${STDOUT_FILE}" expected)
  if(NOT out STREQUAL expected)
    string(APPEND failures "stdout differs from ${STDOUT_FILE}:\n${out}\n")
  endif()
endif()
if(DEFINED STDOUT_LENGTH)
  string(LENGTH "${out}" n)
  if(NOT n EQUAL STDOUT_LENGTH)
    string(APPEND failures "stdout has ${n} bytes, expected ${STDOUT_LENGTH}\n")
  endif()
endif()
if(DEFINED STDERR_REGEX AND NOT err MATCHES "${STDERR_REGEX}")
  string(APPEND failures "stderr does not match '${STDERR_REGEX}'\n")
endif()
if(STDERR_EMPTY AND NOT err STREQUAL "")
  string(APPEND failures "stderr is not empty\n")
endif()
if(DEFINED OUT_FILE)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}" "${OUT_FILE}" RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    string(APPEND failures "output file differs from ${OUT_FILE}\n")
  endif()
endif()
if(DEFINED OUT_SIZE)
  if(NOT EXISTS "${OUT}")
    string(APPEND failures "no output file\n")
  else()
    file(SIZE "${OUT}" n)
    if(NOT n EQUAL OUT_SIZE)
      string(APPEND failures "output file has ${n} bytes, expected ${OUT_SIZE}\n")
    endif()
  endif()
endif()
if(OUT_ABSENT AND EXISTS "${OUT}")
  string(APPEND failures "an output file was written\n")
endif()
if(OUT_KEPT)
  file(READ "${OUT}" now)
  if(NOT now STREQUAL OUT_BEFORE)
    string(APPEND failures "the existing output file was changed\n")
  endif()
endif()
# No temporary file may be left beside the output.
file(GLOB left "${WORK}/.fadewise-*")
if(left)
  string(APPEND failures "temporary files left: ${left}\n")
endif()

if(NOT failures STREQUAL "")
  string(REPLACE ";" " " shown "${args}")
  message(FATAL_ERROR "fadewise-cli ${shown}\n${failures}stderr:\n${err}")
endif()
