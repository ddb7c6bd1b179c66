# Runs the test map's check on a fixture document with one fault; passes only
# if the check fails and names that fault, and nothing else.
#   cmake -DCHECK=<CheckTestMap.cmake> -DDESIGN=<document> -DTESTS=<tests folder>
#         -DBUILT=<built tests> -DFAULT=<the problem it must name> -P ExpectRefusal.cmake

cmake_minimum_required(VERSION 3.22)

execute_process(COMMAND ${CMAKE_COMMAND} -DDESIGN=${DESIGN} -DTESTS=${TESTS} -DBUILT=${BUILT} -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed ${DESIGN}; it must refuse it")
endif()

# The check names each problem on a line of its own, after the document.
string(REPLACE ";" "," output "${output}")
string(REPLACE "\n" ";" output "${output}")
set(named "")
foreach(line IN LISTS output)
  string(FIND "${line}" "${DESIGN}: " at)
  if(at EQUAL 0)
    list(APPEND named "${line}")
  endif()
endforeach()
if(NOT named STREQUAL "${DESIGN}: ${FAULT}")
  message(FATAL_ERROR "the check must name only \"${FAULT}\" in ${DESIGN}")
endif()
