# Checks the runtime folders of the test binaries (tests/Watchdog.cpp): a
# binary removes its own at its end, and as it starts, the one a binary
# killed before its end left; a folder named as before they held a lock on
# theirs, which may be a running binary's, is left alone.
#   cmake -DBINARY=<a test binary> -DSCRATCH=<folder> -P CheckRuntimeFolders.cmake

cmake_minimum_required(VERSION 3.22)

if(NOT BINARY OR NOT SCRATCH)
  message(FATAL_ERROR "usage: cmake -DBINARY=<a test binary> -DSCRATCH=<folder> -P CheckRuntimeFolders.cmake")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/../AskBinaries.cmake")
vlq_scratch_folder("${SCRATCH}" "${BINARY}" scratch)
set(tmp "${scratch}/tmp")
set(killed "vlq-test-runtime-tst_killed-Ab12Cd")
set(older "vlq-test-runtime-Ef34Gh")
file(MAKE_DIRECTORY "${tmp}/${killed}/sub" "${tmp}/${older}")
file(WRITE "${tmp}/${killed}/sub/left" "what the killed binary's run left\n")

# The binary starts, lists its functions and ends, with its runtime folder
# in its temporary folder, tmp/.
unset(ENV{XDG_RUNTIME_DIR})
execute_process(COMMAND "${BINARY}" -functions RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${BINARY} -functions ended with ${rc}: ${err}")
endif()
file(GLOB left RELATIVE "${tmp}" "${tmp}/vlq-test-runtime-*")
file(REMOVE_RECURSE "${scratch}")
if(NOT left STREQUAL older)
  message(FATAL_ERROR "Of the runtime folders, ${older} alone should be left; there is: ${left}")
endif()
