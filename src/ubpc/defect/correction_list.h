// The corrections that a band has decided on, held back until every band has read the plane.
#pragma once

#include <cstdint>

#include "quarnix/export.h"

// Every node has room for one padded row of entries, and the nodes fill front to back.
struct bp_correction_list {
    std::uint32_t* positions = nullptr;  // sample indices into the padded plane
    std::uint16_t* values = nullptr;
    bp_correction_list* next = nullptr;
};

// Makes a new last node with room for `count` entries the successor of `node`, and returns it.
QUARNIX_EXPORT bp_correction_list* get_new_node(bp_correction_list* node, int count);

// Frees `node`, every node after it and their arrays.
QUARNIX_EXPORT void free_list(bp_correction_list* node);

namespace quarnix {

// Fills a list from its first node, which has no arrays yet. If an allocation fails, the list can still be
// freed.
class CorrectionWriter {
public:
    CorrectionWriter(bp_correction_list& head, int nodeSize);

    void append(std::uint32_t position, std::uint16_t value);

    int fullNodes() const { return fullNodes_; }
    int entries() const { return fullNodes_ * nodeSize_ + index_; }

private:
    bp_correction_list* node_;
    int nodeSize_;
    int fullNodes_ = 0;
    int index_ = 0;
};

void applyCorrections(const bp_correction_list& head, int nodeSize, int entries, std::uint16_t* plane);

}  // namespace quarnix
