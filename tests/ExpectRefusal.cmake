# Runs a check of the tests (CheckTestMap.cmake, CheckTestLimits.cmake,
# CheckObjectPaths.cmake) on a subject with faults; passes only if the check
# fails and names each fault, and nothing else.
#   cmake -DCHECK=<check> -DSUBJECT=<its document or tree> -DFAULT=<a problem it must name>...
#         -D<the check's own arguments>... -P ExpectRefusal.cmake
# FAULT is given once for each problem.

cmake_minimum_required(VERSION 3.22)

# Every definition but these is the check's. -D keeps only the last FAULT,
# so they are read from the command line.
set(arguments "")
set(faults "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
  if(CMAKE_ARGV${i} STREQUAL "-P")
    break()
  endif()
  if(CMAKE_ARGV${i} MATCHES "^-DFAULT=(.*)$")
    list(APPEND faults "${SUBJECT}: ${CMAKE_MATCH_1}")
  elseif(NOT CMAKE_ARGV${i} MATCHES "^-D(CHECK|SUBJECT)=")
    list(APPEND arguments "${CMAKE_ARGV${i}}")
  endif()
endforeach()
if(NOT faults)
  message(FATAL_ERROR "no FAULT given for ${SUBJECT}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} ${arguments} -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed ${SUBJECT}; it must refuse it")
endif()

# The check names each problem on a line of its own, after its subject.
string(REPLACE ";" "," output "${output}")
string(REPLACE "\n" ";" output "${output}")
set(named "")
foreach(line IN LISTS output)
  string(FIND "${line}" "${SUBJECT}: " at)
  if(at EQUAL 0)
    list(APPEND named "${line}")
  endif()
endforeach()
list(SORT named)
list(SORT faults)
if(NOT named STREQUAL faults)
  list(JOIN faults "\n  " expected)
  message(FATAL_ERROR "the check must name these, and nothing else:\n  ${expected}")
endif()
