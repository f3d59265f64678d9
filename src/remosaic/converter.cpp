// The converter's life, its dither tables and its frame entry.
#include "remosaic/converter.h"

#include <algorithm>
#include <ctime>

#include "base/plane.h"
#include "remosaic/dither.h"

using namespace quarnix;

namespace {

// Turns each band's start state into its index in h_lfsr, so that a band's dither is read from
// there onwards. The caller owns the array.
std::uint16_t* newSeedTable(DitherStream stream, int bands) {
    auto* table = new std::uint16_t[bands];
    for (int band = 0; band < bands; ++band) {
        table[band] = static_cast<std::uint16_t>(lfsrPositionOf(bandStartState(stream, band)));
    }
    return table;
}

}  // namespace

QRX_Bayer_Converter_v13kq8_core_opt::QRX_Bayer_Converter_v13kq8_core_opt() : m_margin(8) {}

// Delegating makes the destructor release the earlier tables if a later allocation fails.
QRX_Bayer_Converter_v13kq8_core_opt::QRX_Bayer_Converter_v13kq8_core_opt(int width, int height)
    : QRX_Bayer_Converter_v13kq8_core_opt() {
    m_margin = kMargin;
    m_pad_width = wrappingAdd(width, 2 * kMargin);
    m_pad_height = wrappingAdd(height, 2 * kMargin);

    // A negative padded height gives empty tables, where new[] would throw on a negative count.
    // 3016 padded rows give 754 bands.
    const int bands = std::max(m_pad_height / kBandRows, 0);
    v_seed_c1 = newSeedTable(DitherStream::kColour1, bands);
    v_seed_c2 = newSeedTable(DitherStream::kColour2, bands);
    v_seed_c3 = newSeedTable(DitherStream::kColour3, bands);
    v_seed_g = newSeedTable(DitherStream::kGreen, bands);
    m_v_seed_wb = newSeedTable(DitherStream::kWhiteBalance, bands);
    seededRows_ = m_pad_height;

    // One sequence serves all five streams; their seed tables only enter it at different places.
    h_lfsr = new std::int16_t[kLfsrTableSize];
    for (int k = 0; k < kLfsrTableSize; ++k) {
        h_lfsr[k] = static_cast<std::int16_t>(lfsrStateAt(k));
    }
}

// Tables that were never allocated are still null, which delete[] accepts.
QRX_Bayer_Converter_v13kq8_core_opt::~QRX_Bayer_Converter_v13kq8_core_opt() {
    delete[] v_seed_c1;
    delete[] v_seed_c2;
    delete[] v_seed_c3;
    delete[] v_seed_g;
    delete[] h_lfsr;
    delete[] m_v_seed_wb;
}

const char* QRX_Bayer_Converter_v13kq8_core_opt::GetVersion() {
    return "QRX_Bayer_Converter_v13kq8_core_opt";
}

int QRX_Bayer_Converter_v13kq8_core_opt::GetNextLFSR_10b(int state) {
    return nextLfsrState(state);
}

int QRX_Bayer_Converter_v13kq8_core_opt::RunHW(std::uint16_t* padded, std::uint16_t* out, int width,
                                               int height) {
    m_width = width;
    m_height = height;
    // Follows the current m_margin, not the constructor's sizes: a width of 4000 with a margin of
    // 8 gives 4016. The sum is taken in 64 bits because a signed int must not overflow.
    m_pad_width = wrap32(width + 2 * std::int64_t{m_margin});
    m_pad_height = wrap32(height + 2 * std::int64_t{m_margin});

    // The bypass copies the samples inside the margins unchanged. It returns before RunHAL, so the
    // curves and clock readings stay those of an earlier frame.
    if (m_bypass != 0) {
        if (width > 0 && height > 0) {
            copyPlane(Plane(padded, m_pad_width, m_pad_height).interior(m_margin), Plane(out, width, height));
        }
        return 1;
    }

    m_clock_start = std::clock();
    // Must precede BayerCPU, which needs the curves derived here from the current parameters.
    RunHAL();
    m_clock_end = std::clock();
    BayerCPU(reinterpret_cast<std::int16_t*>(padded), out);
    return 1;
}

// POSIX fixes std::clock at a million ticks a second, hence 1e-6. The result is 0 until a frame
// has gone past the bypass.
float QRX_Bayer_Converter_v13kq8_core_opt::getProcTime(char* /*label*/) {
    return static_cast<float>(static_cast<double>(m_clock_end - m_clock_start) * 1e-6);
}
