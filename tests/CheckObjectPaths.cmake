# Checks that no object of a build is compiled with a definition naming the
# checkout or the build tree: ccache serves an object to another clone only
# where its command is the same there, so such an object is compiled again in
# every new clone. Fails naming each such definition. A path elsewhere (a
# tool's) is the same in every clone.
#   cmake -DCOMMANDS=<compile_commands.json> -DSOURCE=<checkout> -DTREE=<build tree> -P CheckObjectPaths.cmake

cmake_minimum_required(VERSION 3.22)

if(NOT COMMANDS OR NOT SOURCE OR NOT TREE)
  message(FATAL_ERROR "usage: cmake -DCOMMANDS=<compile_commands.json> -DSOURCE=<checkout> -DTREE=<build tree> -P CheckObjectPaths.cmake")
endif()
if(NOT EXISTS "${COMMANDS}")
  message(FATAL_ERROR "${COMMANDS}: no compile commands; configure the build first")
endif()
file(READ "${COMMANDS}" commands)
# Each definition up to the next blank: a folder's name with a blank in it is
# looked for up to that blank.
string(REGEX MATCHALL "-D[A-Za-z_][A-Za-z0-9_]*=[^ ]*" definitions "${commands}")
list(REMOVE_DUPLICATES definitions)
set(folders "")
foreach(folder "${SOURCE}" "${TREE}")
  string(REGEX REPLACE " .*" "" folder "${folder}")
  list(APPEND folders "${folder}")
endforeach()
set(named "")
foreach(definition IN LISTS definitions)
  foreach(folder IN LISTS folders)
    string(FIND "${definition}" "${folder}" at)
    if(NOT at EQUAL -1)
      string(REGEX REPLACE "^-D([A-Za-z0-9_]*)=.*" "\\1" name "${definition}")
      list(APPEND named "${name}")
      break()
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES named)
foreach(name IN LISTS named)
  message("${COMMANDS}: ${name} names the checkout or the build tree")
endforeach()
if(named)
  message(FATAL_ERROR "objects compiled again in every clone: give their paths relative to the binary (vlq_paths_from_binary)")
endif()
