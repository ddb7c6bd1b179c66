# Checks the map of tests in docs/DESIGN.md ("Which tests show each rule"):
# every test file it names exists under tests/, and every test function it
# names after a file is a test slot of that file. Fails naming each one that
# is not.
#   cmake -DDESIGN=<docs/DESIGN.md> -DTESTS=<tests folder> -P CheckTestMap.cmake
#
# In the map a list item names a file, `<folder>/<file>.cpp`, then its
# functions, each in backticks, and perhaps another file and its functions.

if(NOT DESIGN OR NOT TESTS)
  message(FATAL_ERROR "usage: cmake -DDESIGN=<DESIGN.md> -DTESTS=<tests folder> -P CheckTestMap.cmake")
endif()

file(READ "${DESIGN}" design)
set(heading "\n## Which tests show each rule\n")
string(FIND "${design}" "${heading}" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${DESIGN}: no section \"Which tests show each rule\"")
endif()
string(LENGTH "${heading}" length)
math(EXPR start "${start} + ${length}")
string(SUBSTRING "${design}" ${start} -1 map)
# The map ends where the next section of its level begins.
string(FIND "${map}" "\n## " end)
if(NOT end EQUAL -1)
  string(SUBSTRING "${map}" 0 ${end} map)
endif()

# One list entry per line. Semicolons and brackets would split or join the
# entries; the map needs neither.
string(REPLACE ";" "," map "${map}")
string(REPLACE "[" "(" map "${map}")
string(REPLACE "]" ")" map "${map}")
string(REPLACE "\n" ";" lines "${map}")

set(problems "")
set(checked 0)
set(files "")
set(file "")
foreach(line IN LISTS lines)
  # A new list item or paragraph names its file afresh.
  if(line MATCHES "^- " OR line MATCHES "^[ \t]*$" OR line MATCHES "^#")
    set(file "")
  endif()
  string(REGEX REPLACE "[^`]" "" ticks "${line}")
  string(LENGTH "${ticks}" count)
  math(EXPR odd "${count} % 2")
  if(odd)
    list(APPEND problems "a name is broken over two lines: \"${line}\"")
    continue()
  endif()
  string(REGEX MATCHALL "`[^`]*`" names "${line}")
  foreach(name IN LISTS names)
    string(REGEX REPLACE "^`(.*)`$" "\\1" name "${name}")
    if(name MATCHES "^[A-Za-z0-9_]+/[A-Za-z0-9_/]*\\.cpp$")
      set(file "${name}")
      if(NOT EXISTS "${TESTS}/${file}")
        list(APPEND problems "tests/${file}: no such file")
        set(slots "")
      else()
        list(APPEND files "${file}")
        file(READ "${TESTS}/${file}" source)
        # The class's test slots: from "slots:" to the next access specifier
        # or the end of the class.
        string(REGEX MATCH "slots:[^}]*" slots "${source}")
        string(REGEX REPLACE "\n[ \t]*(public|protected|private)[ \t]*:.*" "" slots "${slots}")
      endif()
    elseif(name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      math(EXPR checked "${checked} + 1")
      if(file STREQUAL "")
        list(APPEND problems "`${name}` follows no test file")
      elseif(EXISTS "${TESTS}/${file}" AND NOT slots MATCHES "void[ \t\n]+${name}[ \t]*\\([ \t]*\\)")
        list(APPEND problems "tests/${file}: no test function ${name}")
      endif()
    endif()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES files)
list(LENGTH files fileCount)
if(checked EQUAL 0)
  list(APPEND problems "the map names no test function")
endif()
if(problems)
  foreach(problem IN LISTS problems)
    message("${DESIGN}: ${problem}")
  endforeach()
  message(FATAL_ERROR "the test map of docs/DESIGN.md names what is not there")
endif()
message(STATUS "docs/DESIGN.md: ${checked} names of test functions in ${fileCount} test files, each found")
