# Its tests write the process-wide logging settings in the registry that other test programs share,
# so no other test program may run beside it.
set_tests_properties(${area} PROPERTIES RUN_SERIAL TRUE)
# Machine faults reach no handler faithfully under user-mode emulation, so these skip there.
kalt_case_apart(LogRecordFault.*)
# A machine whose current user already holds logging settings cannot show the local machine's alone.
kalt_case_apart(LogSettingsHives.LocalMachineIsReadOnlyWithoutACurrentUserRoot)

# The in-process monitor component that the tests register as a COM class.
add_library(kalttestmonitor SHARED ${dir}/monitor/TestMonitorServer.cpp)
target_include_directories(kalttestmonitor PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(kalttestmonitor PRIVATE ole32 oleaut32 uuid)
set_target_properties(kalttestmonitor PROPERTIES PREFIX "")
target_link_libraries(test_${area} PRIVATE kalttestmonitor)
# COM finds DllGetClassObject and DllCanUnloadNow by their plain names, also at 32 bits.
target_link_options(kalttestmonitor PRIVATE -Wl,--kill-at)
# Once its monitor's thread has run, the library stays in the process, which the case that shows it
# would leave to the cases after it.
kalt_case_apart(LogMonitor.TheLibraryStaysLoadedOnceItsMonitorThreadHasRun)
