// The exit codes of kaltinfo, as its --help lists them.
#pragma once

namespace KaltInfo {

enum ExitCode : int
{
    ExitDone = 0,
    ExitUnexpected = 1,   // the system refused something that should not fail (COM, memory)
    ExitUsage = 2,        // the arguments are wrong
    ExitBadMap = 3,       // the data map cannot be read or names no value
    ExitNoDevice = 4,     // the device answers none of the map's protocols, or no printer answers
    ExitBadFile = 5,      // the file to print cannot be read, or is empty
    ExitJobFailed = 6,    // the printer did not take or finish the job
    ExitJobCancelled = 7, // the printer cancelled the job
};

} // namespace KaltInfo
