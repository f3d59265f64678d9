/*
 * Computes a test chart from pixel positions and samples it through a colour filter. The chart
 * gives a linear colour for a position, the filter pattern picks the channel, and the level for
 * that channel goes into the frame; noise and margins are then applied to finished frames. Tiles
 * and texture depend on hashes of the position and noise on its seed, so the same arguments give
 * the same samples.
 */
#include "testkit/scene.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "testkit/random.h"
#include "testkit/tuning.h"

namespace quarnix::testkit {
namespace {

constexpr int kTile = 96;

// Shares of one colour in another are fixed-point numbers with this as "all".
constexpr int kAll = 256;

constexpr std::array<Colour, 12> kPalette = {{
    {760, 760, 760},
    {70, 70, 70},
    {560, 130, 110},
    {150, 400, 160},
    {130, 200, 520},
    {720, 600, 150},
    {600, 380, 290},
    {230, 330, 480},
    {480, 200, 380},
    {120, 420, 480},
    {330, 330, 330},
    {680, 330, 110},
}};

// Rounds down, trying one bit of the root at a time: for 10 it rejects 4, takes 2, then 1, and
// returns 3. The root stays below 2^15, so its square fits an int.
constexpr int squareRoot(int value) {
    int root = 0;
    for (int bit = 1 << 14; bit > 0; bit >>= 1) {
        if ((root + bit) * (root + bit) <= value) {
            root += bit;
        }
    }
    return root;
}

constexpr std::uint64_t hashOf(int y, int x) {
    // Without the + 1, position (0, 0) would hash to 0, because scramble(0) is 0.
    return scramble((static_cast<std::uint64_t>(y) << 32 | static_cast<std::uint32_t>(x)) + 1);
}

constexpr int blend(int a, int b, int share) {
    return a + (b - a) * share / kAll;
}

constexpr Colour blend(Colour a, Colour b, int share) {
    return {blend(a.red, b.red, share), blend(a.green, b.green, share), blend(a.blue, b.blue, share)};
}

// An edge as a lens draws it, two pixels wide. Distances are in sixteenths of a pixel.
constexpr int softEdge(int distance) {
    return std::clamp(kAll / 2 + distance * 8, 0, kAll);
}

int triangleWave(int distance, int period) {
    // Runs from kAll at distance 0 down to 0 at half a period and back: with period 192, distance
    // 48 gives 96 * 256 / 192 = 128.
    return std::abs(std::abs(distance) % period * 2 - period) * kAll / period;
}

// Random shares on a 6-pixel lattice, interpolated.
constexpr int texture(int y, int x) {
    constexpr int kCell = 6;
    // Adjoining cells share their lattice points, so the texture has no seams. Column 8 lies in
    // cell 1 with a share of 2 * 256 / 6 = 85.
    const auto row = [x](int j) {
        return blend(static_cast<int>(hashOf(j, x / kCell) % kAll),
                     static_cast<int>(hashOf(j, x / kCell + 1) % kAll), x % kCell * kAll / kCell);
    };
    return blend(row(y / kCell), row(y / kCell + 1), y % kCell * kAll / kCell);
}

Image mosaic(const Scene& scene, int width, int height, int order, int groupSize) {
    Image frame(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Bit 1 of the channel comes from the row and bit 0 from the column, so XOR with
            // `order` flips either. In groups of 2, (2, 1) is channel 2, and with order 1 it is
            // channel 3.
            frame(y, x) = sensorLevel(scene(y, x), (y / groupSize % 2 * 2 + x / groupSize % 2) ^ order);
        }
    }
    return frame;
}

}  // namespace

Colour chart(int y, int x) {
    // Unit normals times 16: the axes, the diagonals and the directions between them.
    constexpr int kNormals[8][2] = {{0, 16}, {6, 15},  {11, 11},  {15, 6},
                                    {16, 0}, {15, -6}, {11, -11}, {6, -15}};

    // The draws below are taken in a fixed sequence; one more or one fewer in between changes the
    // look of the tiles.
    Random tile(hashOf(y / kTile, x / kTile));
    const Colour ground = kPalette[tile.next() % kPalette.size()];
    const Colour figure = kPalette[tile.next() % kPalette.size()];
    const Colour shade = blend(ground, Colour{0, 0, 0}, kAll * 5 / 8);
    const auto& normal = kNormals[tile.next() % std::size(kNormals)];

    const int dy = y % kTile - kTile / 2;
    const int dx = x % kTile - kTile / 2;
    // The normals are 16 long, so this is the distance from a line through the tile's centre in
    // sixteenths of a pixel. The 256 under the root gives the radius the same unit.
    const int across = dy * normal[0] + dx * normal[1];
    const auto radius = [&] { return squareRoot(256 * (dy * dy + dx * dx)); };

    // Each row of tiles starts three kinds further on, so tile (1, 0) is a disc. Kinds 6 and 7 are
    // plain.
    switch ((y / kTile * 3 + x / kTile) % 8) {
    case 0:
        return blend(ground, figure, softEdge(across));
    case 1:
        return blend(ground, shade, triangleWave(across, 16 * tile.between(7, 14)));
    case 2:
        return blend(ground, figure, x % kTile * kAll / kTile);
    case 3:
        return blend(figure, ground, softEdge(radius() - 16 * 30));
    case 4:
        return blend(ground, shade, texture(y, x));
    case 5:
        return blend(ground, shade, triangleWave(radius(), 16 * 12));
    default:
        return ground;
    }
}

std::uint16_t sensorLevel(Colour colour, int channel) {
    // Dividing by the gain leaves the white balance something to undo: white in red is 959 * 1024
    // / 1824 = 538, stored as 602.
    const int light = channel == 1   ? colour.red * 1024 / kRedGain
                      : channel == 2 ? colour.blue * 1024 / kBlueGain
                                     : colour.green;
    return static_cast<std::uint16_t>(kBlackLevel + std::clamp(light, 0, kWhite));
}

Image quarnixFrame(const Scene& scene, int width, int height, int order) {
    return mosaic(scene, width, height, order, 2);
}

Image bayerFrame(const Scene& scene, int width, int height, int order) {
    return mosaic(scene, width, height, order, 1);
}

void addNoise(Image& frame, int sigmaAtWhite, std::uint64_t seed) {
    // The deviation at each level, times 256. The black level stands in for the read noise.
    std::array<int, 1024> sigma;
    for (int level = 0; level < std::ssize(sigma); ++level) {
        sigma[level] = sigmaAtWhite * squareRoot(level * 64);
    }
    Random random(seed);
    for (std::uint16_t& sample : frame.samples) {
        // Three uniform bytes add up to a mean of 382.5 and a deviation of 128.
        const std::uint64_t bytes = random.next();
        // Doubling and centring gives a mean of 0 and a deviation of 256. Together with the 256 in
        // `sigma` that makes 65536, which the rounded shift by 16 removes.
        const int bell = 2 * static_cast<int>((bytes & 255) + (bytes >> 8 & 255) + (bytes >> 16 & 255)) - 765;
        const int noise = (bell * sigma[sample & 1023] + (1 << 15)) >> 16;
        sample = static_cast<std::uint16_t>(std::clamp(sample + noise, 1, 1023));
    }
}

Image withMargins(const Image& frame) {
    constexpr int kMargin = 16;
    // Sample -1 mirrors 2 and -2 mirrors 3, so a group lands on one of the same colour; repeating
    // the edge would not do that. The far side matches if the size is a multiple of 4, and each
    // side needs at least 18 samples.
    const auto mirrored = [](int i, int size) { return i < 0 ? 1 - i : i >= size ? 2 * size - 3 - i : i; };
    Image padded(frame.width + 2 * kMargin, frame.height + 2 * kMargin);
    for (int y = 0; y < padded.height; ++y) {
        for (int x = 0; x < padded.width; ++x) {
            padded(y, x) = frame(mirrored(y - kMargin, frame.height), mirrored(x - kMargin, frame.width));
        }
    }
    return padded;
}

}  // namespace quarnix::testkit
