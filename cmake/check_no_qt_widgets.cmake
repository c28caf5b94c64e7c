# Run by CTest (rules.NoRuleLibraryLinksQtWidgets): the test programs of the
# rule libraries (the modules' books, documents, payroll … without their
# windows) need no Qt Widgets library. BINARIES lists the programs; each is
# read with readelf, and one that needs libQt6Widgets fails the test.
string(REPLACE "|" ";" BINARIES "${BINARIES}")
if(NOT BINARIES)
  message(FATAL_ERROR "no test program of a rule library was named")
endif()
foreach(binary IN LISTS BINARIES)
  if(NOT EXISTS "${binary}")
    message(SEND_ERROR "${binary} is not built")
    continue()
  endif()
  execute_process(COMMAND readelf -d "${binary}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(SEND_ERROR "readelf could not read ${binary}")
  elseif(dynamic MATCHES "libQt6Widgets")
    get_filename_component(name "${binary}" NAME)
    message(SEND_ERROR "${name} needs Qt Widgets: a rule library reaches a window library")
  endif()
endforeach()
