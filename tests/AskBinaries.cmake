# What the checks of the tests share when they ask the built test binaries
# something (their functions, their watchdog).
#
# vlq_scratch_folder(<at> <key> <out>): makes the folder <at>-<tag>-<random>
# with a tmp/ folder in it, names it in <out>, and sets the environment the
# binaries are asked in: headless, their temporary folder that tmp/ (-functions
# ends a binary without tearing down its test object, so what its members
# make there stays until the check removes the folder), and a sanitizer
# build's leaks at exit left unreported, which are not the check's concern.
# The clock alone seeds the random part of the name; <key>'s part keeps apart
# the checks ctest starts in one second.

function(vlq_scratch_folder at key out)
  string(MD5 tag "${key}")
  string(SUBSTRING "${tag}" 0 8 tag)
  string(RANDOM LENGTH 8 random)
  set(scratch "${at}-${tag}-${random}")
  file(MAKE_DIRECTORY "${scratch}/tmp")
  set(ENV{QT_QPA_PLATFORM} offscreen)
  set(ENV{TMPDIR} "${scratch}/tmp")
  if("$ENV{ASAN_OPTIONS}" STREQUAL "")
    set(ENV{ASAN_OPTIONS} detect_leaks=0)
  else()
    set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
  endif()
  set(${out} "${scratch}" PARENT_SCOPE)
endfunction()
