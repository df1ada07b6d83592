# Test programs: one per folder of tests/, linked against a checked build of the library's sources
# (standard-library assertions and trapping undefined-behaviour checks), run under Wine through
# scripts/run. Tests that need the product itself load build/<preset>/bin/kaltdm32.dll.

set(KALT_CHECK_FLAGS -O1 -D_GLIBCXX_ASSERTIONS -fsanitize=undefined -fsanitize-undefined-trap-on-error)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/run ${KALT_PRESET})

set(GTEST_ROOT /usr/src/googletest)
add_library(gtest STATIC ${GTEST_ROOT}/googletest/src/gtest-all.cc)
target_include_directories(gtest PUBLIC ${GTEST_ROOT}/googletest/include ${GTEST_ROOT}/googlemock/include
                           PRIVATE ${GTEST_ROOT}/googletest)
target_compile_options(gtest PRIVATE -w ${KALT_CHECK_FLAGS})
add_library(gmock STATIC ${GTEST_ROOT}/googlemock/src/gmock-all.cc)
target_include_directories(gmock PUBLIC ${GTEST_ROOT}/googlemock/include PRIVATE ${GTEST_ROOT}/googlemock)
target_link_libraries(gmock PUBLIC gtest)
target_compile_options(gmock PRIVATE -w ${KALT_CHECK_FLAGS})

add_library(kaltcore_checked STATIC ${KALT_SOURCES})
target_include_directories(kaltcore_checked PUBLIC ${KALT_INCLUDE_DIRS})
target_compile_definitions(kaltcore_checked PUBLIC KALTDM32_STATIC)
target_compile_options(kaltcore_checked PUBLIC ${KALT_CHECK_FLAGS})
target_link_libraries(kaltcore_checked PUBLIC ${KALT_SYSTEM_LIBS})

file(GLOB KALT_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(kalt_test_support STATIC ${KALT_SUPPORT_SOURCES})
target_link_libraries(kalt_test_support PUBLIC kaltcore_checked gmock)
target_include_directories(kalt_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)

# A test program whose cases all pass but some skip exits with 77 (tests/support/SkipReport.h), which
# CTest reports as skipped, never as passed. A case that skips on some machines runs apart, as the
# test AREA/FILTER named by kalt_case_apart(FILTER) in tests/AREA/Extra.cmake, so that CTest reports
# that case skipped and the rest of its program passed. scripts/test lists the skipped cases.
set(KALT_SKIPPED_EXIT 77)
macro(kalt_case_apart filter)
  add_test(NAME ${area}/${filter} COMMAND test_${area} --gtest_filter=${filter})
  list(APPEND cases_apart ${filter})
endmacro()

# Each folder of tests/ (but support/, fixtures/ and devices/) is one program.
file(GLOB KALT_TEST_DIRS LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*)
foreach(dir ${KALT_TEST_DIRS})
  get_filename_component(area ${dir} NAME)
  if(NOT IS_DIRECTORY ${dir} OR area STREQUAL "support" OR area STREQUAL "fixtures"
     OR area STREQUAL "devices")
    continue()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.rc)
  if(NOT sources)
    continue()
  endif()
  add_executable(test_${area} ${sources})
  target_link_libraries(test_${area} PRIVATE kalt_test_support)
  add_dependencies(test_${area} kaltdm32)
  add_test(NAME ${area} COMMAND test_${area})
  set(cases_apart)
  if(EXISTS ${dir}/Extra.cmake)
    include(${dir}/Extra.cmake)
  endif()
  set_tests_properties(${area} PROPERTIES SKIP_RETURN_CODE ${KALT_SKIPPED_EXIT})
  if(cases_apart)
    # The program's own run leaves out the cases that run apart, which share its other properties.
    list(JOIN cases_apart ":" excluded)
    get_test_property(${area} RUN_SERIAL serial)
    set_tests_properties(${area} PROPERTIES ENVIRONMENT "GTEST_FILTER=-${excluded}")
    foreach(filter ${cases_apart})
      set_tests_properties(${area}/${filter} PROPERTIES SKIP_RETURN_CODE ${KALT_SKIPPED_EXIT} RUN_SERIAL ${serial})
    endforeach()
  endif()
endforeach()

# The device tests talk to real servers through the example host and the product DLL itself, so
# they link neither the checked library nor the shared support. They run only where
# scripts/with-devices has started the servers: the label "devices" keeps them out of a plain run.
file(GLOB KALT_DEVICE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/devices/*.cpp)
add_executable(test_devices ${KALT_DEVICE_TEST_SOURCES})
target_link_libraries(test_devices PRIVATE kalthost gmock ole32 oleaut32 advapi32 crypt32)
# The example program runs beside the tests, from the same folder.
add_dependencies(test_devices kaltinfo)
add_test(NAME devices COMMAND test_devices)
set_tests_properties(devices PROPERTIES LABELS devices RUN_SERIAL TRUE SKIP_RETURN_CODE ${KALT_SKIPPED_EXIT})
