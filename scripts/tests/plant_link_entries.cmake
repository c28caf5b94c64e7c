# Run by CTest (rules.LinkGraphSeesEveryWayToLinkWidgets): the link graph
# (cmake/link_graph.cmake) must show a rule library reaching Qt Widgets
# however its link is written, so the check that none does fails on each.
# Configures a small project whose rule libraries link the window toolkit
# under a condition ($<$<CONFIG:Release>:Qt6::Widgets>), through a library
# named in a condition ($<$<BOOL:1>:platform_forms>), or by a link option
# (-lQt6Widgets, LINKER:-lQt6Widgets, -Wl,-lQt6Widgets among the libraries);
# the check must fail on each, naming it, and pass on a rule library that
# links none.
#   GRAPH_SCRIPT cmake/link_graph.cmake; CHECK cmake/check_no_qt_widgets.cmake;
#   SCRATCH a folder for the project
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/src")
set(graph "${SCRATCH}/link_graph.txt")
set(planted config_rules bool_rules option_rules linker_rules wl_rules)
file(WRITE "${SCRATCH}/src/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(planted NONE)
include(\"${GRAPH_SCRIPT}\")
add_library(Qt6::Widgets INTERFACE IMPORTED)
add_library(window_lib INTERFACE)
target_link_libraries(window_lib INTERFACE Qt6::Widgets)
add_library(platform_forms INTERFACE)
target_link_libraries(platform_forms INTERFACE window_lib)
add_library(plain_rules INTERFACE)
target_link_libraries(plain_rules INTERFACE platform_text)
add_library(config_rules INTERFACE)
target_link_libraries(config_rules INTERFACE \"$<$<CONFIG:Release>:Qt6::Widgets>\")
add_library(bool_rules INTERFACE)
target_link_libraries(bool_rules INTERFACE \"$<$<BOOL:1>:platform_forms>\")
add_library(option_rules INTERFACE)
target_link_options(option_rules INTERFACE -lQt6Widgets)
add_library(linker_rules INTERFACE)
target_link_options(linker_rules INTERFACE \"LINKER:-lQt6Widgets\")
add_library(wl_rules INTERFACE)
target_link_libraries(wl_rules INTERFACE \"-Wl,-lQt6Widgets\")
yanji_write_link_graph(\"${graph}\" plain_rules ${planted} window_lib)
")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SCRATCH}/src" -B "${SCRATCH}/build"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the planted project does not configure\n${out}${err}")
endif()

function(run_check root result said)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DGRAPH=${graph}" "-DROOTS=${root}" "-DWINDOWS=window_lib" -P "${CHECK}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} "${status}" PARENT_SCOPE)
  set(${said} "${out}${err}" PARENT_SCOPE)
endfunction()

run_check(plain_rules status said)
if(NOT status EQUAL 0)
  message(SEND_ERROR "plain_rules links nothing, yet the check fails\n${said}")
endif()
foreach(root IN LISTS planted)
  run_check(${root} status said)
  if(status EQUAL 0)
    message(SEND_ERROR "${root}: the check passed\n${said}")
  elseif(NOT said MATCHES "${root} links Qt Widgets: ${root} -> ")
    message(SEND_ERROR "${root}: the check failed without naming the link\n${said}")
  else()
    message(STATUS "${root}: the check fails as it should")
  endif()
endforeach()
