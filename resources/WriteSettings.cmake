# Writes the settings file from VLQ_DB_KEY, VLQ_SUPPORT_EMAIL,
# VLQ_RESULTS_SCHEME and VLQ_RESULTS_HOST into VLQ_SETTINGS_FILE. Included by
# the build; the tests run it as a script (cmake -D... -P) with other values.
#
# Each value stands in double quotes in the file, so a quote or backslash in
# it is escaped, and a leading '@' doubled (the settings reader gives '@...'
# texts a meaning of their own). A line break cannot be written and is refused.
foreach(vlq_name VLQ_DB_KEY VLQ_SUPPORT_EMAIL VLQ_RESULTS_SCHEME VLQ_RESULTS_HOST)
  set(vlq_value "${${vlq_name}}")
  if(vlq_value MATCHES "[\r\n]")
    # The value itself is not shown: it may be the key.
    message(FATAL_ERROR "${vlq_name} holds a line break; the settings file cannot hold it.")
  endif()
  string(REPLACE "\\" "\\\\" vlq_value "${vlq_value}")
  string(REPLACE "\"" "\\\"" vlq_value "${vlq_value}")
  if(vlq_value MATCHES "^@")
    string(PREPEND vlq_value "@")
  endif()
  set(${vlq_name}_QUOTED "${vlq_value}")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/vlq-settings.ini.in ${VLQ_SETTINGS_FILE} @ONLY)
