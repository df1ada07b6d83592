# Its tests write the process-wide logging settings in the registry that other test programs share,
# so no other test program may run beside it.
set_tests_properties(${area} PROPERTIES RUN_SERIAL TRUE)
