// The entry points. There is one context per process and no lock: set up, send frames one at a time, and tear
// down. Nothing is thrown but the standard allocation failure.
#pragma once

#include <cstdint>

#include "quarnix/export.h"
#include "quarnix/records.h"
#include "quarnix/tuning.h"

extern "C" {

// Prepares for frames up to the record's size, in place of any earlier set-up, and fills the host's gain-map
// and defect-page buffers. With a null record or an impossible size it logs an error and frames are refused.
QUARNIX_EXPORT void Initialize_run4pixel(Initialization_input* input, Port_params* tuning,
                                         Initialization_output* output);

QUARNIX_EXPORT void DeInitialize_run4pixel();

// Unpacks, corrects, remosaics and packs one frame. The outcome is in frame->reported_status.
// The cancel word must stay readable until the next call of this function or of set-up.
QUARNIX_EXPORT void Run4pixelproc_v2(Run4pixelproc_input* frame, Port_params* tuning,
                                     Run4pixelproc_v2_output* output);

// Corrects and remosaics a frame that the host has put into work_buffer itself, with 16 samples of margin.
QUARNIX_EXPORT void Run_4pixelproc(Run4pixelproc_input* frame, Port_params* tuning,
                                   Run4pixelproc_output* output);
}

// Two entries that older hosts link against. They write log lines and nothing else.
QUARNIX_EXPORT void Run4PixelProc(std::uint16_t*, std::uint16_t*, int width, int height, int, int, int, int,
                                  int, int, std::uint16_t*, int mode, int*, int*, int*, int*, int);
QUARNIX_EXPORT void XTCgainMapGen(char*, std::uint16_t*, int, int, int, int, int, int, int*);

// Reads the log level from the system property into LoggingMacro, and returns it.
QUARNIX_EXPORT int System_LogInit();
QUARNIX_EXPORT void PrintAlgoVersion();
// Copies the algorithm's label, cut to fit and terminated.
QUARNIX_EXPORT void GetAlgoVersion(char* buffer, unsigned long size);
// Logs and returns the seconds between two time stamps in microseconds.
QUARNIX_EXPORT double PrintElapsedTime(long t0, long t1, char* name);
