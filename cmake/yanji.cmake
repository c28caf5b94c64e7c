# yanji_library(NAME [QT_TESTS | GUI_TESTS] [TESTS test_name] [TEST_DATA folder] [DEPS targets...] [TEST_DEPS targets...])
# Builds the folder of the calling CMakeLists.txt into one static library:
# every *.cpp beside it. When the folder has tests/*.cpp, they become the
# test program NAME_tests (or TESTS, when given), registered with CTest.
# QT_TESTS gives the test program a main() that starts a headless
# QApplication first; GUI_TESTS one that starts a headless QGuiApplication
# (the tests of rules that lay pages out: fonts, no widgets, so the test
# program needs no Qt Widgets library). The tests find their files in tests/data
# (YANJI_TEST_DATA), or in TEST_DATA when given (a module's window tests
# share the golden files of its rule tests).
function(yanji_library name)
  cmake_parse_arguments(A "QT_TESTS;GUI_TESTS" "TESTS;TEST_DATA" "DEPS;TEST_DEPS" ${ARGN})
  if(A_TESTS)
    set(tests ${A_TESTS})
  else()
    set(tests ${name}_tests)
  endif()
  set_property(GLOBAL PROPERTY yanji_tests_of_${name} ${tests})
  if(A_TEST_DATA)
    set(test_data ${A_TEST_DATA})
  else()
    set(test_data ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    # A folder whose code is still to come: a header-only target keeps the
    # tree configurable.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs} ${hdrs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(YANJI_BUILD_TESTS)
    file(GLOB tsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(tsrcs)
      add_executable(${tests} ${tsrcs})
      if(A_QT_TESTS)
        set(test_main yanji_test_main_qt)
      elseif(A_GUI_TESTS)
        set(test_main yanji_test_main_gui)
      else()
        set(test_main yanji_test_main)
      endif()
      target_link_libraries(${tests} PRIVATE ${name} ${A_TEST_DEPS} ${test_main} yanji_testing GTest::gtest GTest::gmock)
      target_compile_definitions(${tests} PRIVATE YANJI_TEST_DATA="${test_data}")
      # The list of tests is read from the program as ctest starts; a loaded
      # machine may take longer than GoogleTest's 5 seconds to start it.
      gtest_discover_tests(${tests}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
  endif()
endfunction()

# yanji_embed_forms(TARGET NAMESPACE ns)
# Builds the printed forms of the calling folder's forms/*.grf (report
# templates, docs/report-templates.md) into TARGET: at build time
# cmake/embed_forms.cmake writes <folder>/embedded_forms.h and .cpp under
# the build tree, one accessor per form returning its GBK text (claim_form.grf
# -> ns::ClaimForm()) and AllForms(). The tests of TARGET learn the forms
# folder as YANJI_FORMS_DIR, to compare each form with its file.
function(yanji_embed_forms target)
  cmake_parse_arguments(A "" "NAMESPACE" "" ${ARGN})
  file(GLOB forms CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/forms/*.grf)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(generated ${PROJECT_BINARY_DIR}/generated)
  set(outH ${generated}/${folder}/embedded_forms.h)
  set(outCpp ${generated}/${folder}/embedded_forms.cpp)
  string(REPLACE ";" "|" formList "${forms}")
  set(script ${PROJECT_SOURCE_DIR}/cmake/embed_forms.cmake)
  add_custom_command(
    OUTPUT ${outH} ${outCpp}
    COMMAND ${CMAKE_COMMAND} "-DFORMS=${formList}" -DNAMESPACE=${A_NAMESPACE}
            -DHEADER_NAME=${folder}/embedded_forms.h -DOUT_H=${outH} -DOUT_CPP=${outCpp} -P ${script}
    DEPENDS ${forms} ${script}
    COMMENT "Embedding the printed forms of ${folder}"
    VERBATIM)
  target_sources(${target} PRIVATE ${outH} ${outCpp})
  target_include_directories(${target} PUBLIC ${generated})
  get_property(tests GLOBAL PROPERTY yanji_tests_of_${target})
  if(tests AND TARGET ${tests})
    target_compile_definitions(${tests} PRIVATE YANJI_FORMS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/forms")
  endif()
endfunction()
