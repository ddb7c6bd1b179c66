# Runs scripts/ctest.sh on a tree with a stop time <STOP> seconds from now
# (negative: already passed); passes only if the run fails and names, in one
# message, every test of the tree CTest did not report.
#   cmake -DSCRIPT=<scripts/ctest.sh> -DTREE=<tree> -DSTOP=<seconds> -P CheckStopTime.cmake

cmake_minimum_required(VERSION 3.22)

execute_process(COMMAND date -d "${STOP} seconds" "+%F %T" OUTPUT_VARIABLE stop OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env "VLQ_STOP_TIME=${stop}" bash ${SCRIPT} ${TREE}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(result EQUAL 0)
  message(FATAL_ERROR "the run passed with a test that cannot end before the stop time")
endif()

# after_hang waits for hang, which only the stop time ends; hang is not run
# either when the stop time comes before CTest starts it.
set(unrun "  after_hang\n")
set(count 1)
if(NOT output MATCHES "Test +#1: hang \\.+\\*\\*\\*Timeout")
  string(APPEND unrun "  hang\n")
  set(count 2)
endif()
if(STOP LESS_EQUAL 0 AND count EQUAL 1)
  message(FATAL_ERROR "hang ran, though the stop time had passed")
endif()
if(count EQUAL 1)
  # The run's log is CTest's, not the listing's that names the tests.
  file(READ ${TREE}/Testing/Temporary/LastTest.log log)
  if(NOT log MATCHES "Test: hang\n")
    message(FATAL_ERROR "Testing/Temporary/LastTest.log does not hold hang's run")
  endif()
endif()
string(FIND "${output}" "The stop time ${stop} ended the run with ${count} of 2 tests not run:\n${unrun}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the run must name the ${count} of 2 tests not run:\n${unrun}")
endif()
