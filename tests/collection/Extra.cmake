# Its tests write the process-wide logging settings in the registry that other test programs share,
# so no other test program may run beside it.
set_tests_properties(${area} PROPERTIES RUN_SERIAL TRUE)

# The sample map of examples/maps, built into the program as kaltinfo builds it in.
set(KALT_TEST_SAMPLE_MAP ${CMAKE_SOURCE_DIR}/examples/maps/printer.xml)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KALT_TEST_SAMPLE_MAP})
file(READ ${KALT_TEST_SAMPLE_MAP} KALT_SAMPLE_MAP_TEXT)
configure_file(${CMAKE_SOURCE_DIR}/examples/kaltinfo/SampleMap.h.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/collection/SampleMap.h @ONLY)
target_include_directories(test_${area} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated/collection)
