# The rules the code keeps, checked with the tests:
# - no function over 150 lines in the module folders and the shell;
# - no rule library (a module without its windows) needs Qt Widgets;
# - the lines changed since .ci/format-base follow .clang-format.
# (No program literal spells a table path: platform/text's source scan.)
if(NOT YANJI_BUILD_TESTS)
  return()
endif()

find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME rules.NoFunctionOverOneHundredFiftyLines
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/long-functions.py --check 150
                   accounts vouchers documents ledgers reports payroll personnel travel maintenance samplebooks shell
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endif()

set(rule_test_programs)
foreach(library accounts vouchers documents ledgers reports payroll personnel travel maintenance samplebooks)
  get_property(programs GLOBAL PROPERTY yanji_tests_of_${library})
  foreach(program IN LISTS programs)
    if(TARGET ${program})
      list(APPEND rule_test_programs $<TARGET_FILE:${program}>)
    endif()
  endforeach()
endforeach()
# One argument for the script: the programs joined by '|'.
list(JOIN rule_test_programs "|" rule_test_programs)
add_test(NAME rules.NoRuleLibraryLinksQtWidgets
         COMMAND ${CMAKE_COMMAND} "-DBINARIES=${rule_test_programs}" -P ${PROJECT_SOURCE_DIR}/cmake/check_no_qt_widgets.cmake)

add_test(NAME rules.ChangedLinesFollowTheLayout COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-format.sh
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
