// The host's way to stop a running frame: a word of its own, which every stage looks at before it starts.
#pragma once

#include "quarnix/export.h"

// The cancel pair. Set-up clears it; Run4pixelproc_v2 installs the frame's, and it stays after the frame.
class QUARNIX_EXPORT Algo_base {
public:
    static int sflash_is_enable;
    static int* spflash_status;
};

namespace quarnix {

constexpr int kCancelRequested = 1;

constexpr bool isArmed(int enable, const int* word) {
    return enable == 1 && word != nullptr;
}

// The host may store to the word from another thread at any time.
inline int readCancelWord(const int* word) {
    return __atomic_load_n(word, __ATOMIC_RELAXED);
}

inline bool is_flushed() {
    const int* word = Algo_base::spflash_status;
    return isArmed(Algo_base::sflash_is_enable, word) && readCancelWord(word) == kCancelRequested;
}

}  // namespace quarnix
