# The load test watches the registry and the system drive for traces, so no other test program may
# run beside it.
set_tests_properties(${area} PROPERTIES RUN_SERIAL TRUE)
# These need a system with a message text longer than 99 characters, and a compiler whose member
# pointers show table entries.
kalt_case_apart(ResolverUtils.GetErrorMessageTextKeepsTheFirst99CharactersOfALongMessage)
kalt_case_apart(InterfaceSlots.OperationsSitAtTheirFixedPlaces)
