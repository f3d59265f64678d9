// The AP-info text: the settings of a frame as lines of "key : value".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quarnix/export.h"
#include "quarnix/records.h"

// Settings of the image signal processor. They only travel through the text; no stage reads them.
struct ISP_info {
    std::int32_t info_mem_size;
    std::int32_t ccm[3][3];
    std::int32_t gamma_x[257];
    std::int32_t gamma_r[257];
    std::int32_t gamma_g[257];
    std::int32_t gamma_b[257];
    std::int32_t LSC_Table_RR[17][17];
    std::int32_t LSC_Table_GR[17][17];
    std::int32_t LSC_Table_GB[17][17];
    std::int32_t LSC_Table_BB[17][17];
    std::int32_t midTncGain;
    std::int32_t darkTncGain;
    std::int32_t SW_TNC_I4DSTRENGTHLEVEL;
    std::int32_t SW_TNC_I4BSTRENGTHLEVEL;
    std::int32_t SW_TNC_I4FINALTARGET;
    std::int32_t luxidx;
    std::int32_t cct;
};

static_assert(offsetof(ISP_info, info_mem_size) == 4 * 0);
static_assert(offsetof(ISP_info, ccm) == 4 * 1);
static_assert(offsetof(ISP_info, gamma_x) == 4 * 10);
static_assert(offsetof(ISP_info, gamma_r) == 4 * 267);
static_assert(offsetof(ISP_info, gamma_g) == 4 * 524);
static_assert(offsetof(ISP_info, gamma_b) == 4 * 781);
static_assert(offsetof(ISP_info, LSC_Table_RR) == 4 * 1038);
static_assert(offsetof(ISP_info, LSC_Table_GR) == 4 * 1327);
static_assert(offsetof(ISP_info, LSC_Table_GB) == 4 * 1616);
static_assert(offsetof(ISP_info, LSC_Table_BB) == 4 * 1905);
static_assert(offsetof(ISP_info, midTncGain) == 4 * 2194);
static_assert(offsetof(ISP_info, darkTncGain) == 4 * 2195);
static_assert(offsetof(ISP_info, SW_TNC_I4DSTRENGTHLEVEL) == 4 * 2196);
static_assert(offsetof(ISP_info, SW_TNC_I4BSTRENGTHLEVEL) == 4 * 2197);
static_assert(offsetof(ISP_info, SW_TNC_I4FINALTARGET) == 4 * 2198);
static_assert(offsetof(ISP_info, luxidx) == 4 * 2199);
static_assert(offsetof(ISP_info, cct) == 4 * 2200);
static_assert(sizeof(ISP_info) == 4 * 2201);

extern "C" {

// Either record may be null. Returns 1 when the whole file was written, else 0.
QUARNIX_EXPORT int Run4pixelProc_dumpAPinfo(const char* path, Run4pixelproc_input* frame, ISP_info* isp);

// Sets the fields that the file names and leaves the others; either record may be null. Returns 1, or 0 if
// the file cannot be read or a key lacks some of its values. A value that is malformed or too large throws
// std::invalid_argument or std::out_of_range, and the fields before it keep their new values.
QUARNIX_EXPORT int Run4pixelProc_parseAPinfo(const char* path, Run4pixelproc_input* frame, ISP_info* isp);
}

// Keeps empty fields, except one after a final delimiter.
QUARNIX_EXPORT std::vector<std::string> splitString(const std::string& text, const char& delimiter);
