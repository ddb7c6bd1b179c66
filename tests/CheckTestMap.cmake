# Checks the map of tests in docs/DESIGN.md ("Which tests show each rule"):
# every test file it names is a source of a test the build makes, and every
# test function it names after a file is one that test's binary runs, as the
# binary itself lists them (-functions). So a name left in a comment or under
# #if 0, or a file no CMakeLists.txt builds, is not there. Fails naming each
# one that is not.
#   cmake -DDESIGN=<docs/DESIGN.md> -DTESTS=<tests folder> -DBUILT=<built tests> -P CheckTestMap.cmake
#
# BUILT is the list the build writes (tests/CMakeLists.txt): a line for each
# .cpp source of each test, its path and its test binary, a tab between. The
# tests are built before the check runs.
#
# In the map a list item names a file, `<folder>/<file>.cpp`, then its
# functions, each in backticks, and perhaps another file and its functions.
# Once an item names a file, every name in it is a test file or a function of
# the file named last: a data row's name, `name()`, `Class::name` or a file
# without its folder is named as a problem, never skipped. Names before the
# first file (labels such as `<exam>.lock`) are free.

cmake_minimum_required(VERSION 3.22)

if(NOT DESIGN OR NOT TESTS OR NOT BUILT)
  message(FATAL_ERROR "usage: cmake -DDESIGN=<DESIGN.md> -DTESTS=<tests folder> -DBUILT=<built tests> -P CheckTestMap.cmake")
endif()
# The built tests' sources are named by full path.
cmake_path(ABSOLUTE_PATH TESTS BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
if(NOT EXISTS "${BUILT}")
  message(FATAL_ERROR "${BUILT}: no list of built tests; configure the build first")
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

file(STRINGS "${BUILT}" built)

# The binaries are asked in a folder of the check's own, removed once all
# have answered.
include("${CMAKE_CURRENT_LIST_DIR}/AskBinaries.cmake")
get_filename_component(scratch "${BUILT}" DIRECTORY)
vlq_scratch_folder("${scratch}/testmap" "${DESIGN}" scratch)

# The test functions a binary runs, asked once per binary; none, with a
# problem, if it cannot say.
function(test_functions binary out problem)
  string(MD5 key "${binary}")
  if(NOT DEFINED functions_${key})
    set(functions "")
    set(failed "")
    if(NOT EXISTS "${binary}")
      set(failed "${binary} is not built")
    else()
      execute_process(COMMAND "${binary}" -functions
        RESULT_VARIABLE result OUTPUT_VARIABLE listed ERROR_VARIABLE errors)
      string(REPLACE ";" "," listed "${listed}")
      string(REPLACE "\n" ";" listed "${listed}")
      foreach(line IN LISTS listed)
        if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(\\)$")
          list(APPEND functions "${CMAKE_MATCH_1}")
        endif()
      endforeach()
      if(NOT result EQUAL 0 OR functions STREQUAL "")
        set(failed "${binary} -functions ended with ${result}, listing no test function: ${errors}")
        set(functions "")
      endif()
    endif()
    set(functions_${key} "${functions}" PARENT_SCOPE)
    set(failed_${key} "${failed}" PARENT_SCOPE)
  else()
    set(functions "${functions_${key}}")
    set(failed "${failed_${key}}")
  endif()
  set(${out} "${functions}" PARENT_SCOPE)
  set(${problem} "${failed}" PARENT_SCOPE)
endfunction()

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
      set(functions "")
      set(found OFF)
      cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${TESTS}" NORMALIZE OUTPUT_VARIABLE source)
      set(binaries "")
      foreach(entry IN LISTS built)
        if(entry MATCHES "^([^\t]*)\t(.*)$" AND CMAKE_MATCH_1 STREQUAL source)
          list(APPEND binaries "${CMAKE_MATCH_2}")
        endif()
      endforeach()
      if(NOT EXISTS "${source}")
        list(APPEND problems "tests/${file}: no such file")
      elseif(NOT binaries)
        list(APPEND problems "tests/${file}: no test is built from it")
      else()
        set(found ON)
        list(APPEND files "${file}")
        foreach(binary IN LISTS binaries)
          test_functions("${binary}" listed failed)
          if(NOT failed STREQUAL "")
            list(APPEND problems "tests/${file}: ${failed}")
            set(found OFF)
          endif()
          list(APPEND functions ${listed})
        endforeach()
      endif()
    elseif(name MATCHES "\\.cpp$")
      # The functions after it are not the previous file's.
      list(APPEND problems "`${name}`: a test file is named `<folder>/<file>.cpp`, its folder under tests/")
      set(file "${name}")
      set(found OFF)
    elseif(name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      math(EXPR checked "${checked} + 1")
      if(file STREQUAL "")
        list(APPEND problems "`${name}` follows no test file")
      elseif(found AND NOT name IN_LIST functions)
        list(APPEND problems "tests/${file}: no test function ${name}")
      endif()
    elseif(NOT file STREQUAL "")
      list(APPEND problems "tests/${file}: `${name}` is neither a test file nor a test function's name")
    endif()
  endforeach()
endforeach()

file(REMOVE_RECURSE "${scratch}")

list(REMOVE_DUPLICATES files)
list(LENGTH files fileCount)
if(checked EQUAL 0)
  list(APPEND problems "the map names no test function")
endif()
if(problems)
  list(REMOVE_DUPLICATES problems)
  foreach(problem IN LISTS problems)
    message("${DESIGN}: ${problem}")
  endforeach()
  message(FATAL_ERROR "the test map of ${DESIGN} names what is not there")
endif()
message(STATUS "${DESIGN}: ${checked} names of test functions in ${fileCount} test files, each run by its built test")
