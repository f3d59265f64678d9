// What the cluster stage and its test modes hand to the cluster library, and what they make of its answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "kuvrex.h"
#include "listed_frame.h"

namespace {

// Values and mask are copies of the 16 x 16 cells taken during the call, so a test can inspect
// them whatever the corrector does with its buffers afterwards.
struct Call {
    SCBPC_params_run params;
    std::vector<float> values;
    std::vector<float> mask;
};

struct ScriptedLibrary {
    int result = 1;
    std::function<float(int row, int column)> output = [](int, int) { return 700.0F; };
    std::vector<Call> calls;
};

ScriptedLibrary library;

}  // namespace

// Takes the place of the library function of this name. It records the input first and fills the
// output even when it reports failure, so a test can tell whether the caller ignored that output.
// Cells run row by row: cell 115 is row 7, column 3.
int SCBPC_quarn_run(SCBPC_params_run& params) {
    library.calls.push_back(
        {params, {params.win_values, params.win_values + 256}, {params.win_mask, params.win_mask + 256}});
    for (int cell = 0; cell < 256; ++cell) {
        params.win_output[cell] = library.output(cell / 16, cell % 16);
    }
    return library.result;
}

namespace quarnix {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;
using testing::SizeIs;
using testkit::Defect;
using testkit::Pixel;
using testkit::rectangle;

// Sorts the merged pixels because pixelsAt reports them in reading order, so callers may pass the
// parts in whatever order suits them.
Defect joined(const std::vector<Defect>& parts) {
    Defect all;
    for (const Defect& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    std::sort(all.begin(), all.end());
    return all;
}

// Compares the first five fields and accepts anything in the last three. The gains are relative to
// the middle one: the frame's registers 2048, 1024 and 1536 arrive as 2.0, 1.0 and 1.5.
auto hasSettings(int phase, float red, float blue, int mode) {
    using testing::_;
    return testing::Field(&Call::params, FieldsAre(phase, red, 1.0F, blue, mode, _, _, _));
}

class ClusterRules : public testing::Test {
protected:
    explicit ClusterRules(int width = 64, int height = 48) : frame(width, height) {
        // The scripted library is a global, so calls and scripts left by an earlier test have to
        // be dropped here.
        library = {};
        regs.cluster_low_threshold = 64;
        regs.cluster_low_lift = 8;
    }

    std::vector<int> samplesOf(const Defect& pixels) {
        std::vector<int> samples;
        for (const Pixel pixel : pixels) {
            samples.push_back(frame(pixel.y, pixel.x));
        }
        return samples;
    }

    test::ListedFrame frame;
    // Bound to a part of frame, which therefore has to be declared first. Assigning another
    // ListedFrame to frame keeps this reference usable but replaces the registers behind it,
    // including the two set in the constructor.
    StaticCorrector::Regs_quarn_static& regs = frame.corrector.regs;
};

TEST_F(ClusterRules, WindowHoldsTenBitSamplesWithTheClusterBlanked) {
    for (const Pixel cell : rectangle(0, 0, 16, 16)) {
        // The window around centre (20, 30) begins seven cells up and to the left, at (13, 23).
        // Its cells count from 1 to 256 with bits 10 and 15 set on top, and only the count may
        // reach the library.
        frame(13 + cell.y, 23 + cell.x) = 0x8400 + 1 + cell.y * 16 + cell.x;
    }
    // Has to precede list, which lays out the pages for the order that is set at that moment.
    regs.pix_order = 2;
    frame.list({{{10, 10}}}, {rectangle(20, 28, 2, 4)});
    frame.repairClusters();

    // Exactly one call: the single defect at (10, 10) must not start one of its own.
    ASSERT_THAT(library.calls, ElementsAre(hasSettings(3, 2.0F, 1.5F, 0)));
    for (int cell = 0; cell < 256; ++cell) {
        // Frame rows 20 and 21 less 13 are window rows 7 and 8; columns 28 to 31 less 23 are 5 to
        // 8.
        const bool masked = (cell / 16 == 7 || cell / 16 == 8) && cell % 16 >= 5 && cell % 16 <= 8;
        EXPECT_EQ(library.calls[0].mask[cell], masked ? 1 : 0) << cell;
        EXPECT_EQ(library.calls[0].values[cell], masked ? 0 : 1 + cell) << cell;
    }
    EXPECT_EQ(frame.pixelsAt(700), rectangle(20, 28, 2, 4));
}

TEST_F(ClusterRules, ResultsAreRoundedAndDarkOnesLifted) {
    struct Case {
        int threshold;
        int lift;
        float output;
        int written;
    };
    // Lifted results fit lift + value * (threshold - lift) / threshold, cut toward zero: 20.5
    // rounds to 21 and gives 8 + 18 = 26, and 10 with lift 100 gives 100 - 5 = 95. Negative
    // results and NaN count as 0. The threshold is compared before the value is narrowed to 16
    // bits, so 65541 wraps to 5 and stays there. With INT_MAX as threshold the product no longer
    // fits 32 bits.
    const Case cases[] = {
        {64, 8, 0.4F, 8},    {64, 8, 20.5F, 26},     {64, 8, 63.4F, 63},   {64, 8, 63.6F, 64},
        {64, 60, 63.0F, 63}, {64, 60, 100.0F, 100},  {64, 100, 10.0F, 95}, {0, 8, 0.4F, 0},
        {64, 8, 2000, 2000}, {64, 8, 65541.0F, 5},   {64, 8, -30.0F, 8},   {64, 8, NAN, 8},
        {INT_MIN, 8, 3, 3},  {INT_MAX, 0, 300, 300},
    };
    frame.list({}, {rectangle(20, 28, 2, 4)});
    for (const Case& c : cases) {
        regs.cluster_low_threshold = c.threshold;
        regs.cluster_low_lift = c.lift;
        library.output = [&](int, int) { return c.output; };
        frame.repairClusters();
        EXPECT_EQ(frame(21, 31), c.written) << c.threshold << " " << c.lift << " " << c.output;
    }
}

TEST_F(ClusterRules, DarkInnerCellsOfAWholeUnitTakeADiagonalNeighbour) {
    // The unit takes the window's rows and columns 5 to 8.
    const Defect unit = rectangle(20, 28, 4, 4);
    frame.list({}, {unit});
    // The half makes rounding visible: the first cell is 14.5 and must become 15, where rounding
    // to even would give 14.
    library.output = [](int row, int column) { return static_cast<float>(10 * (row - 4) + column) - 0.5F; };
    frame.repairClusters();
    // Unreplaced, the inner cells would be 26, 27, 36 and 37. They take 35, 38, 45 and 48, the
    // lower diagonal neighbour on their outer side. The rim is just as dark but is neither
    // replaced nor lifted.
    EXPECT_THAT(samplesOf(unit), ElementsAre(15, 16, 17, 18, 25, 35, 38, 28, 35, 45, 48, 38, 45, 46, 47, 48));

    // Now only 26 lies below the threshold; 27 equals it and stays.
    regs.cluster_low_threshold = 27;
    frame.repairClusters();
    EXPECT_THAT(samplesOf(rectangle(21, 29, 2, 2)), ElementsAre(35, 27, 36, 37));
}

TEST_F(ClusterRules, OnlyTheCentralCellsAreWrittenBack) {
    // Both are centred on (20, 30). The second begins one row and one column before its window.
    frame.list({}, {{{15, 25}, {26, 36}, {25, 35}, {16, 26}}});
    frame.repairClusters();
    // Window rows and columns 3 to 12 are written back. With the window at (13, 23), (16, 26) is
    // cell (3, 3) and (25, 35) is cell (12, 12), while the other two lie one step further out.
    EXPECT_EQ(frame.pixelsAt(700), (Defect{{16, 26}, {25, 35}}));

    frame.list({}, {{{12, 30}, {27, 30}, {20, 22}, {20, 37}}});
    frame.repairClusters();
    ASSERT_THAT(library.calls, SizeIs(2));
    // The pixels at row 12 and at column 22 lie outside the window and must be skipped, not masked
    // in some other cell.
    EXPECT_EQ(std::ranges::count(library.calls[1].mask, 1.0F), 2);
}

TEST_F(ClusterRules, NothingIsWrittenWithoutAResult) {
    const testkit::Image before = frame.plane;
    frame.list({}, {rectangle(20, 28, 2, 4)});
    // The output holds 700 in both rounds, so an unchanged plane means that the result was checked
    // before the output was used.
    for (const int result : {0, -1}) {
        library.result = result;
        frame.repairClusters();
        EXPECT_EQ(frame.plane, before);
    }
}

TEST_F(ClusterRules, LaterWindowsSeeEarlierRepairsOnlyInPlace) {
    constexpr int kEarlierCell = 7 * 16 + 3;
    frame.list({}, {{{20, 26}}, {{20, 30}}});
    testkit::Image out = frame.plane;
    frame.corrector.Run_Slim_uBPC_quarn_cluster_static(frame.plane.data(), out.data(), frame.pages.data());
    // This cell of the second window is (20, 26), the first cluster. Samples are read from the
    // input plane, which still holds the fill value while the repair goes to the other plane.
    EXPECT_EQ(library.calls.at(1).values[kEarlierCell], 500);
    EXPECT_THAT(frame.pixelsAt(700), IsEmpty());

    frame.repairClusters();
    EXPECT_EQ(library.calls.at(3).values[kEarlierCell], 700);
    EXPECT_EQ(frame.plane, out);
}

TEST_F(ClusterRules, BuiltInPatternIsStampedAndRepairedInBothPlanes) {
    // A padded plane 307 wide has room for a second stamp; one 306 high has not.
    frame = test::ListedFrame(307 - 32, 306 - 32);
    regs.pix_order = 3;
    testkit::Image out = frame.plane;
    library.output = [](int row, int column) { return static_cast<float>(10 * row + column + 1); };
    frame.corrector.Run_Slim_uBPC_quarn_cluster_static_base(frame.plane.data(), out.data(), nullptr);

    // The registers would give 2.0 and 1.5, so this mode brings gains of its own.
    ASSERT_THAT(library.calls, ElementsAre(hasSettings(0, 1.78125F, 1.48828125F, 0),
                                           hasSettings(1, 1.78125F, 1.48828125F, 0)));
    EXPECT_EQ(std::ranges::count(library.calls[1].values, 0.0F), 16);
    // The cell at window row 7, column 7 yields 78, so the stamp covers rows and columns 7 to 10.
    // Of its inner cells 89, 90 and 99 give way to a diagonal neighbour, and 100 stays.
    EXPECT_THAT(samplesOf(rectangle(8 - kMargin, 266 - kMargin, 4, 4)),
                ElementsAre(78, 79, 80, 81, 88, 78, 81, 91, 98, 88, 100, 101, 108, 109, 110, 111));
    EXPECT_THAT(frame.pixelsAt(500), SizeIs(307 * 306 - 32));
    EXPECT_EQ(out, frame.plane);
}

class PatternFile : public ClusterRules {
protected:
    // Stamps begin at the frame's rows 1 and 25 and columns 3 and 33; a third just misses on both axes.
    PatternFile() : ClusterRules(63, 49) {
        std::snprintf(regs.sim_pattern_path, sizeof regs.sim_pattern_path, "%s", path_.c_str());
        regs.sim_start_x = 3 + kMargin;
        regs.sim_start_y = 1 + kMargin;
        regs.sim_step_x = 30;
        regs.sim_step_y = 24;
        regs.pix_order = 3;
        // Reading stops at the x, so only cells (4, 5) and (4, 6) are set and the rest stay zero.
        // The first stamp thus marks (5, 8) and (5, 9) in the frame.
        writePattern(4 * 16 + 5, "1 1 x 1");
    }
    ~PatternFile() override { std::remove(path_.c_str()); }

    void writePattern(int leadingZeros, const char* rest) const {
        std::ofstream file(path_);
        for (int cell = 0; cell < leadingZeros; ++cell) {
            file << (cell % 16 == 15 ? "0\n" : "0 ");
        }
        file << rest;
    }

    // Both planes start equal and must end equal, which shows that stamps and repairs reach the
    // input plane as well as the output.
    void simulate() {
        testkit::Image out = frame.plane;
        frame.corrector.Run_Slim_uBPC_quarn_cluster_static_sim(frame.plane.data(), out.data(), nullptr);
        EXPECT_EQ(out, frame.plane);
    }

private:
    std::string path_ = testing::TempDir() + "cluster_pattern_" + std::to_string(getpid());
};

TEST_F(PatternFile, IsStampedAndRepairedOnItsGrid) {
    library.output = [](int, int) { return 0.0F; };
    simulate();
    // The scripted 0 is lifted to 8 because two cells are less than a whole unit.
    EXPECT_EQ(frame.pixelsAt(8), joined({rectangle(5, 8, 1, 2), rectangle(5, 38, 1, 2),
                                         rectangle(29, 8, 1, 2), rectangle(29, 38, 1, 2)}));
    EXPECT_THAT(library.calls, ElementsAre(hasSettings(1, 1, 1, 0), hasSettings(0, 1, 1, 0),
                                           hasSettings(1, 1, 1, 0), hasSettings(0, 1, 1, 0)));

    regs.sim_use_gains = 1;
    regs.sim_mode64 = 1;
    simulate();
    EXPECT_THAT(library.calls.back(), hasSettings(0, 2.0F, 1.5F, 64));
}

TEST_F(PatternFile, ItsNumbersAreTheMask) {
    // They add up to a whole unit, so nothing is lifted.
    writePattern(4 * 16 + 5, "18 -2");
    // A lifted 3 would be written as 10. The negative number marks a defect too, hence two pixels
    // in each of four stamps.
    library.output = [](int, int) { return 3.0F; };
    simulate();
    EXPECT_EQ(library.calls.at(0).mask[4 * 16 + 5], 18);
    EXPECT_THAT(frame.pixelsAt(3), SizeIs(8));
}

TEST_F(PatternFile, IsOnlyStampedOrNotEvenThat) {
    using Regs = StaticCorrector::Regs_quarn_static;
    struct Case {
        std::int32_t Regs::*word;
        int value;
        int stamps;
    };
    // Stamps left unrepaired remain 0, and each has two pixels. Even starts and odd steps are
    // stamped but not repaired. Starts are padded coordinates, so 79 is the first column behind
    // the frame; a step of 29 brings a third column of stamps inside, and one of INT_MAX leaves a
    // single column without overflowing.
    const Case cases[] = {
        {&Regs::sim_skip_correction, 1, 4}, {&Regs::sim_start_x, 20, 4}, {&Regs::sim_start_y, 18, 4},
        {&Regs::sim_step_x, 29, 6},         {&Regs::sim_step_y, 25, 4},  {&Regs::sim_step_x, INT_MAX, 2},
        {&Regs::sim_step_x, 0, 0},          {&Regs::sim_step_y, -2, 0},  {&Regs::sim_start_x, -1, 0},
        {&Regs::sim_start_y, INT_MIN, 0},   {&Regs::sim_start_x, 79, 0}, {&Regs::sim_start_y, INT_MAX, 0},
    };
    const test::ListedFrame fresh = frame;
    for (const Case& c : cases) {
        // Restores the plane and all registers at once, so that each case changes a single word.
        frame = fresh;
        regs.*c.word = c.value;
        simulate();
        EXPECT_THAT(frame.pixelsAt(0), SizeIs(2 * c.stamps)) << "case " << &c - cases;
    }

    // A path without an end names no file.
    frame = fresh;
    std::ranges::fill(regs.sim_pattern_path, 'x');
    simulate();
    EXPECT_EQ(frame.plane, fresh.plane);
    // Nothing clears the calls between cases, so this covers the whole table as well.
    EXPECT_THAT(library.calls, IsEmpty());
}

}  // namespace
}  // namespace quarnix
