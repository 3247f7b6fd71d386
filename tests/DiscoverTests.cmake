# gtest_discover_tests hands its PROPERTIES on as one flat list, so a property
# whose value is itself a list (ENVIRONMENT with two entries) falls apart, and
# an empty one takes the properties after it along. halftone_discover_tests
# discovers the tests as usual and sets their properties from a file of its
# own that ctest reads after the discovered tests, where a list stays a list.
#
#   halftone_discover_tests(target [TEST_PREFIX prefix] [TEST_FILTER filter] [TIMEOUT seconds]
#                           [RUN_SERIAL] [DEVICE_PIXEL_RATIO ratio]
#                           [ENVIRONMENT NAME=value ...])
#
# DEVICE_PIXEL_RATIO is handed to the test program, which checks in every
# test that its screen has that ratio: a setting that got lost fails.
function(halftone_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "RUN_SERIAL" "TEST_PREFIX;TEST_FILTER;TIMEOUT;DEVICE_PIXEL_RATIO"
                        "ENVIRONMENT")
  string(MAKE_C_IDENTIFIER "${target}_${arg_TEST_PREFIX}tests" list_name)
  set(extra_args "")
  if(arg_DEVICE_PIXEL_RATIO)
    set(extra_args EXTRA_ARGS "--expect-device-pixel-ratio=${arg_DEVICE_PIXEL_RATIO}")
  endif()
  if(arg_TEST_FILTER)
    list(APPEND extra_args TEST_FILTER "${arg_TEST_FILTER}")
  endif()
  gtest_discover_tests(${target} TEST_PREFIX "${arg_TEST_PREFIX}" TEST_LIST ${list_name} DISCOVERY_TIMEOUT 60
                       ${extra_args})

  set(properties "")
  if(arg_ENVIRONMENT)
    string(APPEND properties " ENVIRONMENT [==[${arg_ENVIRONMENT}]==]")
  endif()
  if(arg_TIMEOUT)
    string(APPEND properties " TIMEOUT ${arg_TIMEOUT}")
  endif()
  if(arg_RUN_SERIAL)
    string(APPEND properties " RUN_SERIAL TRUE")
  endif()
  if(properties STREQUAL "")
    return()
  endif()
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${list_name}_properties.cmake")
  file(WRITE "${file}"
       "if(NOT \"\${${list_name}}\" STREQUAL \"\")\n"
       "  set_tests_properties(\${${list_name}} PROPERTIES${properties})\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()
