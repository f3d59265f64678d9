// The processing context: one per process, built by set-up and freed by tear-down. No lock guards it.
#pragma once

#include <cstdint>

#include "api/placeholders.h"
#include "api/stages.h"

// The work plane. A frame lies at its start, with a margin of 16 samples.
QUARNIX_EXPORT extern std::uint16_t* pTmpOutBuffer0;
// The remosaiced frame on its way to the packer; null unless set-up was asked for packed output.
QUARNIX_EXPORT extern std::uint16_t* pTmpOutBuffer1;

QUARNIX_EXPORT extern Mipi_unpack mipi_unpack;
QUARNIX_EXPORT extern BPC qrx_dspcl;
QUARNIX_EXPORT extern Remosaic remosaic;
QUARNIX_EXPORT extern BLD bld;

// The log level of the system property. It gates nothing: MODE_VERBOSE does.
QUARNIX_EXPORT extern int LoggingMacro;

namespace quarnix {

struct FrameSize {
    int width = 0;
    int height = 0;
};

// The largest frame that the context takes; 0 x 0 unless a set-up has run to its end.
FrameSize contextCapacity();

// With pix_order_split, moves bit 0 of a record's colour order into the tuning and keeps only bit 1.
void splitPixOrder(std::int32_t& pixOrder, Port_params& tuning);

}  // namespace quarnix
