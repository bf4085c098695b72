# SPDX-License-Identifier: GPL-3.0-or-later
# Turns data/atomic-weights.txt into the rows of a C++ array, so that the
# program carries the standard atomic weights in itself: the uncertainty of
# a molar mass needs no second file beside periodic.txt to be found. The
# build reads the file again whenever it changes.
#
#   pondera_atomic_weight_rows(DATA_FILE OUTPUT_FILE)
function(pondera_atomic_weight_rows data_file output_file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${data_file})
  file(STRINGS ${data_file} lines REGEX "^[A-Z]")
  set(rows "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([A-Z][a-z]?) ([0-9]+) (interval|value) ([0-9.]+) ([0-9.]+)$")
      message(FATAL_ERROR "${data_file}: cannot read the line \"${line}\"")
    endif()
    if(CMAKE_MATCH_3 STREQUAL "interval")
      set(kind kInterval)
    else()
      set(kind kValue)
    endif()
    string(APPEND rows
           "    {\"${CMAKE_MATCH_1}\", ${CMAKE_MATCH_2}, WeightKind::${kind}, "
           "\"${CMAKE_MATCH_4}\", \"${CMAKE_MATCH_5}\"},\n")
  endforeach()
  file(CONFIGURE OUTPUT ${output_file} CONTENT "${rows}" @ONLY)
endfunction()
