# Checks that every test of a build has the tests' one limit: CTest's TIMEOUT
# is that limit for each test, nothing else changes it, and each test binary,
# asked for Qt Test's watchdog, names one no shorter. Fails naming each test
# that breaks this.
#   cmake -DTREE=<build tree> -DLIMIT=<seconds> -P CheckTestLimits.cmake
#
# The tests are those CTest itself reads from the tree (--show-only=json-v1),
# whichever command set their properties. A test whose command is not CMake is
# taken for a Qt Test binary, built before the check runs; it is asked with
# VLQ_TEST_WATCHDOG_SHOW set (tests/Watchdog.cpp) and -functions, so one
# without the watchdog lists its functions and ends, running none of them.

cmake_minimum_required(VERSION 3.22)

if(NOT TREE OR NOT LIMIT)
  message(FATAL_ERROR "usage: cmake -DTREE=<build tree> -DLIMIT=<seconds> -P CheckTestLimits.cmake")
endif()
if(NOT LIMIT MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "LIMIT=${LIMIT}: the limit is a whole number of seconds")
endif()
cmake_path(ABSOLUTE_PATH TREE BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
if(NOT EXISTS "${TREE}/CTestTestfile.cmake")
  message(FATAL_ERROR "${TREE}: no tests; configure the build first")
endif()

# CTest writes a log where it reads the tests, and the run of the suite this
# check is part of writes its own in the tree: the tree is read through a
# folder of the check's own, where the binaries are asked too.
include("${CMAKE_CURRENT_LIST_DIR}/AskBinaries.cmake")
vlq_scratch_folder("${TREE}/test-limits" "${TREE}" scratch)
file(MAKE_DIRECTORY "${scratch}/tree")
file(WRITE "${scratch}/tree/CTestTestfile.cmake" "subdirs([==[${TREE}]==])\n")
execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --show-only=json-v1 --test-dir "${scratch}/tree"
  RESULT_VARIABLE result OUTPUT_VARIABLE json ERROR_VARIABLE errors)
string(JSON count ERROR_VARIABLE unread LENGTH "${json}" tests)
if(NOT result EQUAL 0 OR unread)
  file(REMOVE_RECURSE "${scratch}")
  message(FATAL_ERROR "${TREE}: ctest did not list the tests (${result}): ${errors}")
endif()

# The environment's own watchdog, which a run by hand may name, is not the
# binary's.
set(ENV{VLQ_TEST_WATCHDOG_SHOW} 1)
unset(ENV{QTEST_FUNCTION_TIMEOUT})
file(REAL_PATH "${CMAKE_COMMAND}" cmake)
math(EXPR limitMs "${LIMIT} * 1000")

# The indices of a JSON array of <count> elements.
function(indices count out)
  set(list "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      list(APPEND list ${i})
    endforeach()
  endif()
  set(${out} "${list}" PARENT_SCOPE)
endfunction()

set(problems "")
set(scripts 0)
set(binaries "")
if(count EQUAL 0)
  list(APPEND problems "it names no test")
endif()
indices(${count} tests)
foreach(i IN LISTS tests)
  string(JSON name GET "${json}" tests ${i} name)
  set(timeout "")
  string(JSON propertyCount ERROR_VARIABLE none LENGTH "${json}" tests ${i} properties)
  if(none)
    set(propertyCount 0)
  endif()
  indices(${propertyCount} properties)
  foreach(j IN LISTS properties)
    string(JSON property GET "${json}" tests ${i} properties ${j} name)
    string(JSON value GET "${json}" tests ${i} properties ${j} value)
    if(property STREQUAL "TIMEOUT")
      set(timeout "${value}")
    elseif(property STREQUAL "TIMEOUT_AFTER_MATCH")
      list(APPEND problems "${name}: TIMEOUT_AFTER_MATCH changes its limit")
    elseif(property MATCHES "^ENVIRONMENT" AND "${value}" MATCHES "QTEST_FUNCTION_TIMEOUT")
      list(APPEND problems "${name}: its ${property} names QTEST_FUNCTION_TIMEOUT, Qt Test's watchdog")
    endif()
  endforeach()
  # CTest gives seconds as a real number.
  if(timeout MATCHES "^([0-9]+)\\.0*$")
    set(timeout "${CMAKE_MATCH_1}")
  endif()
  if(timeout STREQUAL "")
    list(APPEND problems "${name}: no TIMEOUT, not the one limit of ${LIMIT} s")
  elseif(NOT timeout STREQUAL LIMIT)
    list(APPEND problems "${name}: a TIMEOUT of ${timeout} s, not the one limit of ${LIMIT} s")
  endif()

  string(JSON program ERROR_VARIABLE noCommand GET "${json}" tests ${i} command 0)
  if(noCommand)
    list(APPEND problems "${name}: no command CTest can run, as for a binary not built")
    continue()
  endif()
  file(REAL_PATH "${program}" real)
  if(real STREQUAL cmake)
    math(EXPR scripts "${scripts} + 1")
    continue()
  endif()
  # Each binary is asked once; a hang here is ended by this test's own limit,
  # and the last binary named is the one that hangs.
  string(MD5 key "${program}")
  if(NOT DEFINED watchdog_${key})
    message(STATUS "asking ${program}")
    execute_process(COMMAND "${program}" -functions WORKING_DIRECTORY "${scratch}/tmp"
      OUTPUT_VARIABLE said ERROR_QUIET)
    set(watchdog_${key} "")
    if("${said}" MATCHES "(^|\n)watchdog ([^\n]*)")
      set(watchdog_${key} "${CMAKE_MATCH_2}")
    endif()
    list(APPEND binaries "${program}")
  endif()
  set(watchdog "${watchdog_${key}}")
  if(watchdog STREQUAL "")
    list(APPEND problems "${name}: its binary does not say its watchdog")
  elseif(NOT watchdog MATCHES "^[0-9]+$" OR watchdog LESS limitMs)
    list(APPEND problems "${name}: a watchdog of ${watchdog} ms, shorter than the one limit of ${LIMIT} s")
  elseif(watchdog GREATER 2147483647)
    # Qt Test reads an int, and takes five minutes for one it cannot read.
    list(APPEND problems "${name}: a watchdog of ${watchdog} ms, beyond what Qt Test reads")
  endif()
endforeach()

file(REMOVE_RECURSE "${scratch}")

if(problems)
  foreach(problem IN LISTS problems)
    message("${TREE}: ${problem}")
  endforeach()
  message(FATAL_ERROR "the tests of ${TREE} have limits other than the one of ${LIMIT} s")
endif()
list(LENGTH binaries binaryCount)
message(STATUS "${TREE}: ${count} tests, each with a TIMEOUT of ${LIMIT} s; ${binaryCount} test binaries, "
  "each with a watchdog no shorter; ${scripts} CMake scripts")
