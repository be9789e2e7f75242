#pragma once

#include "convert/RunFlags.h"

// SIGINT, SIGTERM and SIGHUP (Ctrl-C, `timeout`, a closing terminal) stop a run the same way:
// the job ends the file in hand after its chunk, flushed and closed, and the files not reached
// are reported. A second signal of the same kind ends the program at once.
//
// Installs the handlers; flags is the running job's, and must outlive the run.
void InstallStopHandlers(RunFlags& flags);
// The handlers do nothing more after this (the job and its flags are gone).
void ForgetStopFlags();
// The first stop signal received, or 0.
int StopSignal();
// Its name as a shell user knows it ("SIGINT"), for the message on stderr.
const char* StopSignalName(int signalNumber);

// Lets a write past the file size limit (ulimit -f) fail with EFBIG, so that the file in hand
// ends as an error and the run goes on, instead of the signal ending the whole program.
void IgnoreFileSizeSignal();

// Opens /dev/null onto any of descriptors 0, 1 and 2 that is closed, so that the first file the
// program opens cannot become its stdout or stderr and receive its messages.
void OpenClosedStandardDescriptors();
