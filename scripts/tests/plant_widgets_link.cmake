# Run by CTest (rules.WidgetsCheckFailsOnAPlantedLink): the check that no
# rule library links Qt Widgets must fail on a link graph where one does.
# Plants, in a copy of the build's own graph, a link from a rule library to
# the window toolkit through a library in between, and a graph in which the
# window toolkit links nothing; the check must fail on each, naming why.
#   CHECK GRAPH ROOTS WINDOWS SCRATCH  as for cmake/check_no_qt_widgets.cmake;
#   SCRATCH a folder for the planted graphs
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" roots "${ROOTS}")
string(REPLACE "|" ";" windows "${WINDOWS}")
list(GET roots 0 root)
list(GET windows 0 window)
file(READ "${GRAPH}" graph)
file(MAKE_DIRECTORY "${SCRATCH}")

function(expect_failure name text expected)
  set(planted "${SCRATCH}/${name}.txt")
  file(WRITE "${planted}" "${text}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DGRAPH=${planted}" "-DROOTS=${ROOTS}" "-DWINDOWS=${WINDOWS}" -P "${CHECK}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 0)
    message(SEND_ERROR "${name}: the check passed\n${out}${err}")
  elseif(NOT "${out}${err}" MATCHES "${expected}")
    message(SEND_ERROR "${name}: the check failed without saying \"${expected}\"\n${out}${err}")
  else()
    message(STATUS "${name}: the check fails as it should")
  endif()
endfunction()

# The unplanted graph passes: the failures below are the plants' doing.
execute_process(COMMAND "${CMAKE_COMMAND}" "-DGRAPH=${GRAPH}" "-DROOTS=${ROOTS}" "-DWINDOWS=${WINDOWS}" -P "${CHECK}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the build's own link graph fails the check\n${out}${err}")
endif()

expect_failure(planted_link "${graph}${root} -> planted_helper\nplanted_helper -> ${window}\n"
               "${root} links Qt Widgets: ${root} -> planted_helper -> ${window} -> ")
string(REGEX REPLACE "(^|\n)${window} -> [^\n]*" "" unlinked "${graph}")
expect_failure(unread_graph "${unlinked}" "does not show ${window} linking Qt Widgets")
