# Its tests write the process-wide logging settings in the registry that other test programs share,
# so no other test program may run beside it.
set_tests_properties(${area} PROPERTIES RUN_SERIAL TRUE)
# Machine faults reach no handler faithfully under user-mode emulation, so these skip there.
kalt_case_apart(LogRecordFault.*)
# A machine whose current user already holds logging settings cannot show the local machine's alone.
kalt_case_apart(LogSettingsHives.LocalMachineIsReadOnlyWithoutACurrentUserRoot)
