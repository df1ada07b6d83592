# The load test watches the registry and the system drive for traces, so no other test program may
# run beside it.
set_tests_properties(${area} PROPERTIES RUN_SERIAL TRUE)
