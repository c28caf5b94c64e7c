# The rules the code keeps, checked with the tests:
# - no function over 150 lines in any source folder (scripts/long-functions.allowed
#   names those allowed, a list that only shrinks);
# - no rule library (a module without its windows) links Qt Widgets, as
#   CMake links it (the link graph, not the binaries);
# - the lines changed lately (since .ci/format-base, at most the last 20
#   merges or commits) follow .clang-format;
# - every test of the kill harness is named to run apart (test_groups.cmake).
# Each has a test that plants its violation and wants the rule to fail.
# (No program literal spells a table path: platform/text's source scan.)
if(NOT YANJI_BUILD_TESTS)
  return()
endif()

# Python runs the long-function and kill-test-name rules and their tests;
# scripts/install-deps.sh installs it. Without it the tests stand and fail,
# saying so, rather than leave the rules unchecked.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  set(python ${Python3_EXECUTABLE})
else()
  set(python ${CMAKE_COMMAND} -E env ${PROJECT_SOURCE_DIR}/scripts/tests/no-python.sh)
endif()
add_test(NAME rules.NoFunctionOverOneHundredFiftyLines
         COMMAND ${python} ${PROJECT_SOURCE_DIR}/scripts/long-functions.py --check
                 --allowed scripts/long-functions.allowed 150 .
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
add_test(NAME rules.LongFunctionCheckFindsPlantedBodies
         COMMAND ${python} ${PROJECT_SOURCE_DIR}/scripts/tests/long_functions_test.py
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})

# The rule libraries and their test programs, and the window libraries
# every one of them must keep away from; the link graph is read from CMake
# (cmake/link_graph.cmake), not from the binaries.
include(${PROJECT_SOURCE_DIR}/cmake/link_graph.cmake)
set(rule_roots shell)
foreach(library accounts vouchers documents ledgers reports payroll personnel travel maintenance samplebooks)
  list(APPEND rule_roots ${library})
  get_property(programs GLOBAL PROPERTY yanji_tests_of_${library})
  foreach(program IN LISTS programs)
    if(TARGET ${program})
      list(APPEND rule_roots ${program})
    endif()
  endforeach()
endforeach()
set(window_roots uikit platform_win)
set(link_graph ${PROJECT_BINARY_DIR}/rules/link_graph.txt)
yanji_write_link_graph(${link_graph} ${rule_roots} ${window_roots})
# One argument each for the script: the names joined by '|'.
list(JOIN rule_roots "|" rule_roots)
list(JOIN window_roots "|" window_roots)
set(widgets_check -DGRAPH=${link_graph} -DROOTS=${rule_roots} -DWINDOWS=${window_roots})
add_test(NAME rules.NoRuleLibraryLinksQtWidgets
         COMMAND ${CMAKE_COMMAND} ${widgets_check} -P ${PROJECT_SOURCE_DIR}/cmake/check_no_qt_widgets.cmake)
add_test(NAME rules.WidgetsCheckFailsOnAPlantedLink
         COMMAND ${CMAKE_COMMAND} ${widgets_check} -DCHECK=${PROJECT_SOURCE_DIR}/cmake/check_no_qt_widgets.cmake
                 -DSCRATCH=${PROJECT_BINARY_DIR}/rules/planted -P ${PROJECT_SOURCE_DIR}/scripts/tests/plant_widgets_link.cmake)
add_test(NAME rules.LinkGraphSeesEveryWayToLinkWidgets
         COMMAND ${CMAKE_COMMAND} -DGRAPH_SCRIPT=${PROJECT_SOURCE_DIR}/cmake/link_graph.cmake
                 -DCHECK=${PROJECT_SOURCE_DIR}/cmake/check_no_qt_widgets.cmake
                 -DSCRATCH=${PROJECT_BINARY_DIR}/rules/planted_links -P ${PROJECT_SOURCE_DIR}/scripts/tests/plant_link_entries.cmake)

add_test(NAME rules.ChangedLinesFollowTheLayout COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-format.sh
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
add_test(NAME rules.FormatCheckFailsWhereItShould COMMAND ${PROJECT_SOURCE_DIR}/scripts/tests/check_format_test.sh)

# The kill tests and the layout check run apart (cmake/test_groups.cmake).
include(${PROJECT_SOURCE_DIR}/cmake/test_groups.cmake)
set_tests_properties(rules.ChangedLinesFollowTheLayout PROPERTIES RESOURCE_LOCK ${yanji_apart_lock}
                     TIMEOUT ${yanji_apart_timeout})
# Every test of the kill harness is named so that it runs apart.
add_test(NAME rules.KillTestsAreNamedToRunApart
         COMMAND ${python} ${PROJECT_SOURCE_DIR}/scripts/check-kill-test-names.py "${yanji_apart_pattern}" .
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
add_test(NAME rules.KillTestNameCheckFindsAPlantedName
         COMMAND ${python} ${PROJECT_SOURCE_DIR}/scripts/tests/kill_test_names_test.py "${yanji_apart_pattern}")
set_property(TEST rules.KillTestsAreNamedToRunApart rules.KillTestNameCheckFindsAPlantedName PROPERTY LABELS rules)
set_property(TEST rules.NoFunctionOverOneHundredFiftyLines rules.LongFunctionCheckFindsPlantedBodies
             rules.NoRuleLibraryLinksQtWidgets rules.WidgetsCheckFailsOnAPlantedLink rules.LinkGraphSeesEveryWayToLinkWidgets
             rules.ChangedLinesFollowTheLayout
             rules.FormatCheckFailsWhereItShould PROPERTY LABELS rules)
set_property(TEST rules.ChangedLinesFollowTheLayout APPEND PROPERTY LABELS apart)
