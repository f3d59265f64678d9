/*
 * Exits with 0 only if a zeroed frame reports status -1.
 */
#include <quarnix/quarnix.h>

int main() {
    Run4pixelproc_input frame{};
    Run4pixelproc_v2(&frame, nullptr, nullptr);
    return frame.reported_status == -1 ? 0 : 1;
}
