// The records through which a host drives the library. The host owns them; their layout is fixed.
// The library writes only the fields marked as written, and never touches a reserved byte.
#pragma once

#include <cstddef>
#include <cstdint>

// Bits of the `mode` words. All others are ignored.
enum ModeBit : std::int32_t {
    MODE_SKIP_CORRECTION = 1 << 2,
    MODE_WB_BYPASS = 1 << 3,        // the remosaic leaves its white balance applied
    MODE_REMOSAIC_BYPASS = 1 << 4,  // the corrected frame is output in its Quarnix mosaic
    MODE_VERBOSE = 1 << 7,          // every stage logs a line
};

// Line formats. Samples have ten bits in all of them.
enum PackType : std::int32_t {
    PACK_TYPE_16BIT = 0,   // one little-endian word a sample, no line padding
    PACK_TYPE_RAW10 = 1,   // MIPI RAW10: four high bytes, then a byte of low bits
    PACK_TYPE_PACK12 = 2,  // two little-endian 12-bit fields in three bytes
    PACK_TYPE_MTK = 3,     // four little-endian 10-bit fields in five bytes
};

// What set-up needs to know.
struct Initialization_input {
    std::uint8_t reserved0[40];
    std::uint8_t* eeprom_data;  // the module's calibration block
    std::int32_t eeprom_size;   // in bytes
    std::int32_t iWidth;        // the largest frame that will be sent
    std::int32_t iHeight;
    std::int32_t cfa_xtalk_enable;  // only silences a log line
    std::uint8_t reserved1[4];
    std::int32_t ggc_unity_gain;  // 1: unity gain maps, whatever the calibration says
    std::uint8_t reserved2[4];
    std::int32_t mode;       // only MODE_VERBOSE counts
    std::int32_t pix_order;  // colour order, 0 to 3; see Port_params::pix_order_split
    std::uint8_t reserved3[28];
    std::int32_t output_pack_type;  // 1 to 3 if any frame will ask for packed output
    std::uint8_t reserved4[36];
    std::uint16_t* work_buffer;  // written: the work plane, valid until tear-down
    std::uint8_t* otp_data;      // the sensor's defect pages, in either byte order
    std::int32_t otp_size;       // in bytes
};

// What set-up hands back. Both buffers belong to the host.
struct Initialization_output {
    std::uint8_t reserved0[40];
    std::uint16_t* ggc_gain_map;  // receives ggc_planes x ggc_blocks_y x ggc_blocks_x gains, 4096 = 1.0
    std::uint8_t reserved1[4];
    std::int32_t voka_xtalk_status;  // written: 0
    std::uint8_t reserved2[4];
    std::int32_t
        ggc_status;          // written: 0 to 2 when the maps are as asked, 3 to 5 for a bad calibration block
    std::uint8_t* otp_data;  // receives otp_size bytes of defect pages, if static_bpc_enable is 1
};

// One frame.
struct Run4pixelproc_input {
    std::uint8_t* input_buffer;  // in the format of input_pack_type
    std::uint8_t reserved0[56];
    std::int32_t otp_size;  // in bytes
    std::uint8_t reserved1[4];
    std::uint8_t* otp_data;  // the defect pages, as set-up copied them
    std::uint8_t reserved2[24];
    std::uint16_t* pd_gain_map;  // the gain maps, as set-up wrote them
    std::uint8_t reserved3[12];
    std::int32_t iWidth;
    std::int32_t iHeight;
    std::uint8_t reserved4[8];
    std::int32_t wb_grgain;  // white-balance gains, 1024 = 1.0
    std::int32_t wb_rgain;
    std::int32_t wb_bgain;
    std::int32_t wb_gbgain;
    std::int32_t analog_gain;   // only carried by the AP-info text
    std::int32_t digital_gain;  // likewise
    float total_gain;           // picks the gain band of the defect thresholds
    std::int32_t pedestal;      // black level of the input
    std::int32_t pix_order;     // colour order, 0 to 3; see Port_params::pix_order_split
    std::int32_t mode;          // ModeBit values
    std::uint8_t reserved5[4];
    std::int32_t crop_enable;  // the frame is cut from an orgWidth x orgHeight sensor at (startX, startY)
    std::int32_t startX;
    std::int32_t startY;
    std::int32_t orgWidth;
    std::int32_t orgHeight;
    std::int32_t input_pack_type;   // a PackType; any other value means 16-bit samples
    std::int32_t output_pack_type;  // a PackType; below 0 means 16-bit samples, above 3 RAW10
    std::int32_t pad_modulo;        // packed lines start at multiples of this many bytes
    std::int32_t Lens_pos;          // only carried by the AP-info text
    std::uint8_t reserved6[32];
    std::int32_t flush_enable;     // 1 arms the cancel word
    std::int32_t* flush_status;    // the cancel word: 1 stops the frame at its next stage
    std::int32_t reported_value;   // written: Port_params::reported_value
    std::int32_t reported_status;  // written: 0, or -1 if the frame was refused or its order has no remosaic
};

// Where Run4pixelproc_v2 puts the frame.
struct Run4pixelproc_v2_output {
    void* output_buffer;  // in the format of output_pack_type
};

// Where Run_4pixelproc puts the frame.
struct Run4pixelproc_output {
    std::uint8_t reserved0[8];
    std::uint16_t* output_buffer;  // iWidth x iHeight samples
};

static_assert(offsetof(Initialization_input, eeprom_data) == 40);
static_assert(offsetof(Initialization_input, eeprom_size) == 48);
static_assert(offsetof(Initialization_input, iWidth) == 52);
static_assert(offsetof(Initialization_input, iHeight) == 56);
static_assert(offsetof(Initialization_input, cfa_xtalk_enable) == 60);
static_assert(offsetof(Initialization_input, ggc_unity_gain) == 68);
static_assert(offsetof(Initialization_input, mode) == 76);
static_assert(offsetof(Initialization_input, pix_order) == 80);
static_assert(offsetof(Initialization_input, output_pack_type) == 112);
static_assert(offsetof(Initialization_input, work_buffer) == 152);
static_assert(offsetof(Initialization_input, otp_data) == 160);
static_assert(offsetof(Initialization_input, otp_size) == 168);
static_assert(sizeof(Initialization_input) == 176);

static_assert(offsetof(Initialization_output, ggc_gain_map) == 40);
static_assert(offsetof(Initialization_output, voka_xtalk_status) == 52);
static_assert(offsetof(Initialization_output, ggc_status) == 60);
static_assert(offsetof(Initialization_output, otp_data) == 64);
static_assert(sizeof(Initialization_output) == 72);

static_assert(offsetof(Run4pixelproc_input, input_buffer) == 0);
static_assert(offsetof(Run4pixelproc_input, otp_size) == 64);
static_assert(offsetof(Run4pixelproc_input, otp_data) == 72);
static_assert(offsetof(Run4pixelproc_input, pd_gain_map) == 104);
static_assert(offsetof(Run4pixelproc_input, iWidth) == 124);
static_assert(offsetof(Run4pixelproc_input, iHeight) == 128);
static_assert(offsetof(Run4pixelproc_input, wb_grgain) == 140);
static_assert(offsetof(Run4pixelproc_input, wb_rgain) == 144);
static_assert(offsetof(Run4pixelproc_input, wb_bgain) == 148);
static_assert(offsetof(Run4pixelproc_input, wb_gbgain) == 152);
static_assert(offsetof(Run4pixelproc_input, analog_gain) == 156);
static_assert(offsetof(Run4pixelproc_input, digital_gain) == 160);
static_assert(offsetof(Run4pixelproc_input, total_gain) == 164);
static_assert(offsetof(Run4pixelproc_input, pedestal) == 168);
static_assert(offsetof(Run4pixelproc_input, pix_order) == 172);
static_assert(offsetof(Run4pixelproc_input, mode) == 176);
static_assert(offsetof(Run4pixelproc_input, crop_enable) == 184);
static_assert(offsetof(Run4pixelproc_input, startX) == 188);
static_assert(offsetof(Run4pixelproc_input, startY) == 192);
static_assert(offsetof(Run4pixelproc_input, orgWidth) == 196);
static_assert(offsetof(Run4pixelproc_input, orgHeight) == 200);
static_assert(offsetof(Run4pixelproc_input, input_pack_type) == 204);
static_assert(offsetof(Run4pixelproc_input, output_pack_type) == 208);
static_assert(offsetof(Run4pixelproc_input, pad_modulo) == 212);
static_assert(offsetof(Run4pixelproc_input, Lens_pos) == 216);
static_assert(offsetof(Run4pixelproc_input, flush_enable) == 252);
static_assert(offsetof(Run4pixelproc_input, flush_status) == 256);
static_assert(offsetof(Run4pixelproc_input, reported_value) == 264);
static_assert(offsetof(Run4pixelproc_input, reported_status) == 268);
static_assert(sizeof(Run4pixelproc_input) == 272);

static_assert(offsetof(Run4pixelproc_v2_output, output_buffer) == 0);
static_assert(sizeof(Run4pixelproc_v2_output) == 8);

static_assert(offsetof(Run4pixelproc_output, output_buffer) == 8);
static_assert(sizeof(Run4pixelproc_output) == 16);
