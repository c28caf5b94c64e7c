# Tests that run apart from one another: the kill and crash tests (named
# with Kill or Crash; each forks up to eight workers of its own, see
# docs/testing.md) and the layout check, which runs clang-format over the
# latest changes. They share one lock, so that on a loaded machine ctest
# never runs two of them at once, and a time limit of their own instead of
# the one given to ctest for the rest: on a machine loaded by other work they
# slow down, and the lock keeps them from slowing each other.
#
# GoogleTest's tests are discovered when ctest starts (DISCOVERY_MODE
# PRE_TEST), so their properties cannot be set here by name: every folder
# that registers discovered tests gets one more CTest include file, read
# after the discovered ones, that sets them on the tests whose names match.
set(yanji_apart_lock yanji_apart)
set(yanji_apart_timeout 1800)
set(yanji_apart_pattern "Kill|Crash")

function(yanji_group_discovered_tests dir)
  get_property(includes DIRECTORY ${dir} PROPERTY TEST_INCLUDE_FILES)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(lists)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      # The list gtest_discover_tests fills by default (TEST_LIST).
      list(APPEND lists ${target}_TESTS)
    endif()
  endforeach()
  if(includes AND lists)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
    string(MAKE_C_IDENTIFIER "tests_${folder}" name)
    set(file ${PROJECT_BINARY_DIR}/test_groups/${name}.cmake)
    file(WRITE ${file}
         "# Written by cmake/test_groups.cmake: the tests of ${folder} that run apart.\n"
         "foreach(list IN ITEMS ${lists})\n"
         "  foreach(test IN LISTS \${list})\n"
         "    if(test MATCHES \"${yanji_apart_pattern}\")\n"
         "      set_tests_properties(\"\${test}\" PROPERTIES RESOURCE_LOCK ${yanji_apart_lock} LABELS apart\n"
         "                           TIMEOUT ${yanji_apart_timeout})\n"
         "    endif()\n"
         "  endforeach()\n"
         "endforeach()\n")
    set_property(DIRECTORY ${dir} APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  endif()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    yanji_group_discovered_tests(${subdir})
  endforeach()
endfunction()

yanji_group_discovered_tests(${PROJECT_SOURCE_DIR})
