set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

set(QUARNIX_SANITIZE "" CACHE STRING "Sanitizers to build with, as for -fsanitize=")

add_compile_options(
    -Wall -Wextra -Wpedantic -Wshadow -Werror
    # Calls inside the library stay direct and inlinable although their targets are exported.
    -fno-semantic-interposition
    # A fused multiply-add rounds differently, and every processor has to give the same samples.
    -ffp-contract=off)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    # Highway's 128-bit SSE4 target, without the cryptographic instructions it would otherwise ask for.
    add_compile_options(-march=x86-64-v2)
    add_compile_definitions(HWY_DISABLE_PCLMUL_AES)
else()
    # Turns off Highway's run-time dispatch on Arm, for which GCC would ask for those instructions too.
    add_compile_definitions(TOOLCHAIN_MISS_SYS_AUXV_H)
endif()
# Highway's debug assertions live in its compiled library; only its headers are used.
add_compile_definitions(HWY_IS_DEBUG_BUILD=0)

if(QUARNIX_SANITIZE)
    add_compile_options(-fsanitize=${QUARNIX_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${QUARNIX_SANITIZE})
else()
    add_link_options(LINKER:--no-undefined)
endif()
