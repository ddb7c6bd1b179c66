# Runs scripts/ctest.sh on the tree of stop-time.ctest with a stop time
# <STOP> seconds from now; passes only if the run fails and names, in one
# message, every test of the tree CTest did not report.
#   cmake -DSCRIPT=<scripts/ctest.sh> -DTREE=<tree> -DSTOP=<seconds> -P CheckStopTime.cmake
# STOP negative: the stop time has passed, and no test may start.
# STOP positive: the stop time must end hang while it runs. A run where the
# stop time came before CTest started hang is checked too, and the check
# runs again with the stop time twice as far, until it finds hang running:
# a slow machine makes the check slower, never red.

cmake_minimum_required(VERSION 3.22)

set(started ${TREE}/hang-started)
set(lead ${STOP})
while(TRUE)
  file(REMOVE ${started})
  string(TIMESTAMP now "%s" UTC)
  math(EXPR at "${now} + ${lead}")
  # With its zone: in the hour a clock is put back, a time alone names two
  # moments.
  execute_process(COMMAND date -d "@${at}" "+%F %T %z" OUTPUT_VARIABLE stop OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "VLQ_STOP_TIME=${stop}" bash ${SCRIPT} ${TREE}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(TIMESTAMP ended "%s" UTC)
  message("${output}${errors}")
  math(EXPR further "${lead} * 2")

  if(lead LESS_EQUAL 0 AND EXISTS ${started})
    message(FATAL_ERROR "hang ran, though the stop time had passed")
  elseif(output MATCHES "Test +#1: hang \\.+\\*\\*\\*Timeout")
    set(unrun "  after_hang\n")
    set(count 1)
    # The run's log is CTest's, not the listing's that names the tests.
    file(READ ${TREE}/Testing/Temporary/LastTest.log log)
    if(NOT log MATCHES "Test: hang\n")
      message(FATAL_ERROR "Testing/Temporary/LastTest.log does not hold hang's run")
    endif()
  elseif(EXISTS ${started})
    # hang ended, and not by the stop time: that it may only where it
    # started at or after the stop time, which then says nothing.
    file(READ ${started} since)
    string(STRIP "${since}" since)
    if(NOT since MATCHES "^[0-9]+$" OR since LESS at)
      message(FATAL_ERROR "hang started at ${since}, before the stop time ${at}, and the stop time did not end it")
    endif()
    message("hang started at or after the stop time; again with the stop time ${further} s ahead")
    set(lead ${further})
    continue()
  else()
    # CTest starts no test once the stop time has passed.
    if(ended LESS at)
      message(FATAL_ERROR "hang did not run, though the run ended before the stop time")
    endif()
    set(unrun "  after_hang\n  hang\n")
    set(count 2)
  endif()

  if(result EQUAL 0)
    message(FATAL_ERROR "the run passed with a test that cannot end before the stop time")
  endif()
  string(FIND "${output}" "The stop time ${stop} ended the run with ${count} of 2 tests not run:\n${unrun}" named)
  if(named EQUAL -1)
    message(FATAL_ERROR "the run must name the ${count} of 2 tests not run:\n${unrun}")
  endif()
  if(count EQUAL 1 OR lead LESS_EQUAL 0)
    break()
  endif()
  message("the stop time came before CTest started hang; again with the stop time ${further} s ahead")
  set(lead ${further})
endwhile()
