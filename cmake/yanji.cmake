# yanji_library(NAME [QT_TESTS] [DEPS targets...] [TEST_DEPS targets...])
# Builds the folder of the calling CMakeLists.txt into one static library:
# every *.cpp beside it. When the folder has tests/*.cpp, they become the
# test program NAME_tests, registered with CTest. QT_TESTS gives the test
# program a main() that starts a headless QApplication first.
function(yanji_library name)
  cmake_parse_arguments(A "QT_TESTS" "" "DEPS;TEST_DEPS" ${ARGN})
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
      add_executable(${name}_tests ${tsrcs})
      if(A_QT_TESTS)
        set(test_main yanji_test_main_qt)
      else()
        set(test_main yanji_test_main)
      endif()
      target_link_libraries(${name}_tests PRIVATE ${name} ${A_TEST_DEPS} ${test_main} yanji_testing GTest::gtest GTest::gmock)
      target_compile_definitions(${name}_tests PRIVATE YANJI_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
      gtest_discover_tests(${name}_tests
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
  endif()
endfunction()
