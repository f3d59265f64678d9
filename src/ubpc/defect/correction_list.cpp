/*
 * Grows, fills, replays and frees a band's linked list of corrections. The writer opens a new node
 * as soon as one is full, so the last node may be empty, and the replay goes by the entry count
 * rather than by the end of the list.
 */
#include "ubpc/defect/correction_list.h"

#include <algorithm>
#include <utility>

namespace {

void allocateArrays(bp_correction_list& node, int count) {
    node.positions = new std::uint32_t[std::max(count, 0)];
    node.values = new std::uint16_t[std::max(count, 0)];
}

}  // namespace

bp_correction_list* get_new_node(bp_correction_list* node, int count) {
    // Linked first, so that the list owns whatever was allocated before a failure.
    node->next = new bp_correction_list;
    allocateArrays(*node->next, count);
    return node->next;
}

void free_list(bp_correction_list* node) {
    while (node != nullptr) {
        delete[] node->positions;
        delete[] node->values;
        // Moves `node` on before the old node is deleted, so `next` is read while it still exists.
        delete std::exchange(node, node->next);
    }
}

namespace quarnix {

CorrectionWriter::CorrectionWriter(bp_correction_list& head, int nodeSize)
    : node_(&head), nodeSize_(nodeSize) {
    allocateArrays(head, nodeSize);
}

void CorrectionWriter::append(std::uint32_t position, std::uint16_t value) {
    node_->positions[index_] = position;
    node_->values[index_] = value;
    if (++index_ == nodeSize_) {
        node_ = get_new_node(node_, nodeSize_);
        ++fullNodes_;
        index_ = 0;
    }
}

void applyCorrections(const bp_correction_list& head, int nodeSize, int entries, std::uint16_t* plane) {
    // 250 entries in nodes of 100 are taken as 100, 100 and 50.
    for (const bp_correction_list* node = &head; entries > 0; node = node->next, entries -= nodeSize) {
        for (int index = 0; index < std::min(entries, nodeSize); ++index) {
            plane[node->positions[index]] = node->values[index];
        }
    }
}

}  // namespace quarnix
