// Symbol visibility. Everything is hidden unless it is marked.
#pragma once

#define QUARNIX_EXPORT __attribute__((visibility("default")))

// For a helper member of an exported class.
#define QUARNIX_LOCAL __attribute__((visibility("hidden")))
