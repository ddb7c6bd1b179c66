# Runs scripts/format.sh --check in a scratch repository whose one tracked C++
# file is deleted from the work tree beside one that is kept; passes only if
# the check passes and says it left the deleted file out.
#   cmake -DSOURCE=<the project's source> -DSCRATCH=<folder> -P CheckFormatDeleted.cmake

cmake_minimum_required(VERSION 3.22)

find_program(clang_format clang-format-14)
if(NOT clang_format)
  # The style check installs it; this test does not.
  message("clang-format-14 is not installed: not checked")
  return()
endif()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/scripts)
file(COPY ${SOURCE}/scripts/format.sh DESTINATION ${SCRATCH}/scripts)
file(COPY ${SOURCE}/.clang-format DESTINATION ${SCRATCH})
file(WRITE ${SCRATCH}/kept.cpp "int kept;\n")
file(WRITE ${SCRATCH}/gone.cpp "int gone;\n")
execute_process(COMMAND git init -q WORKING_DIRECTORY ${SCRATCH} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND git add kept.cpp gone.cpp WORKING_DIRECTORY ${SCRATCH} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${SCRATCH}/gone.cpp)

execute_process(COMMAND bash scripts/format.sh --check WORKING_DIRECTORY ${SCRATCH}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the check failed on a file deleted from the work tree")
endif()
if(NOT errors STREQUAL "format: gone.cpp is deleted from the work tree, not checked\n")
  message(FATAL_ERROR "the check must name gone.cpp as deleted and not checked")
endif()
if(NOT output STREQUAL "format: 1 files match .clang-format\n")
  message(FATAL_ERROR "the check must check kept.cpp alone")
endif()
