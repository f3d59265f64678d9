// Finds the defects of one band and queues their replacements. The plane is only read.
#pragma once

// Takes the band's CSW_UBPC_QUARN_THREAD_ARG and returns null. Throws if its list cannot grow.
void* uBPC_threadworker_bpc(void* argument);
