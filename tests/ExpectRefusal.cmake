# Runs a check of the tests (CheckTestMap.cmake, CheckTestLimits.cmake) on a
# subject with one fault; passes only if the check fails and names that
# fault, and nothing else.
#   cmake -DCHECK=<check> -DSUBJECT=<its document or tree> -DFAULT=<the problem it must name>
#         -D<the check's own arguments>... -P ExpectRefusal.cmake

cmake_minimum_required(VERSION 3.22)

# Every other definition is the check's.
set(arguments "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
  if(CMAKE_ARGV${i} STREQUAL "-P")
    break()
  endif()
  if(NOT CMAKE_ARGV${i} MATCHES "^-D(CHECK|SUBJECT|FAULT)=")
    list(APPEND arguments "${CMAKE_ARGV${i}}")
  endif()
endforeach()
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
if(NOT named STREQUAL "${SUBJECT}: ${FAULT}")
  message(FATAL_ERROR "the check must name only \"${FAULT}\" in ${SUBJECT}")
endif()
