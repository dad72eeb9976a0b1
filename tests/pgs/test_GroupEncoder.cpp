/*
 * Tests the group encoder by building two-lane groups of timed pictures and writing them to an
 * in-memory SUP stream with EncodeGroup. Each stream is read back with ReadSupStream and checked
 * as decodable, then its display sets are inspected one by one: composition state, composition
 * number, PTS in 90 kHz ticks, windows, object ids and versions, and palettes. EncodeInPlace
 * leaves the encoder's results, such as recorded adjustments and the stream's last time, inside
 * the group, so a second group can be encoded after the first. The counter passed in numbers the
 * sets and is advanced by each set written. MakeFadeSteps is also tested on its own against
 * frame-based expectations.
 */
#include "pgs/GroupEncoder.h"
#include "support/DecodableStream.h"

#include "pgs/StreamReader.h"
#include "pgs/Timing.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tandeo {

namespace {

// Every expected PTS below is a frame number times 3600, which is the 90 000 ticks per second of
// the SUP clock divided by 25.
constexpr int Code25 = 3;  // 25 fps: a frame is 3600 ticks

// One expected fade step. Frame is counted from the state's first frame, and Kind picks which of
// the step's two flags is set; 's' sets neither.
struct SStep {
    int Frame;
    char Kind;  // 'p' palette, 's' plain, 'c' clear
    int Alpha;
};

// Builds the steps MakeFadeSteps should produce. Start is a frame number here, so start 40 with
// Frame 26 gives (40 + 26) * 3600 = 237600 ticks. The second field is true only for 'c' and the
// third only for 'p'.
std::vector<SFadeStep> Steps(std::uint32_t start, const std::vector<SStep>& steps)
{
    std::vector<SFadeStep> out;
    for (const SStep& s : steps)
        out.push_back({(start + static_cast<std::uint32_t>(s.Frame)) * 3600, s.Kind == 'c',
                       s.Kind == 'p', static_cast<std::uint8_t>(s.Alpha)});
    return out;
}

// A two-colour picture with a transparent hole: the exact palette holds it.
QImage Picture(int width, int height, QRgb colour)
{
    // The fill colour, full transparency and opaque black are the only three colours, so the
    // palette needs exactly three entries, as OneLineAlone expects.
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(colour);
    picture.setPixel(0, 0, 0);
    picture.setPixel(1, 0, qRgba(0, 0, 0, 255));
    return picture;
}

// The rect is built as left, top, right, bottom with right and bottom exclusive, so a window read
// back as {id, 660, 900, 200, 40} matches Event(..., 660, 900).
SDisplayEvent Event(std::uint32_t start, std::uint32_t end, int x, int y, int width = 200,
                    int height = 40, QRgb colour = qRgba(255, 255, 255, 255))
{
    SDisplayEvent event;
    event.start = start;
    event.end = end;
    event.image = Picture(width, height, colour);
    event.rect = {x, y, x + width, y + height};
    return event;
}

// Counter is the value after EncodeGroup has advanced it, so a test can pass it on to the next
// group.
struct SEncoded {
    EGroupResult Result;
    CEpochData Sets;
    std::uint16_t Counter;
};

// Encodes the group itself, so that its adjustments and the stream's last
// time stay in it for the next group.
SEncoded EncodeInPlace(SGroupContext& group, std::uint16_t counter = 0)
{
    // Forcing the 25 fps code here keeps every expected time in whole frames of 40 ms.
    group.frameRateCode = Code25;
    QBuffer sup;
    sup.open(QIODevice::WriteOnly);
    // The braced initializer is evaluated left to right, so Counter copies counter after
    // EncodeGroup changed it through its reference. For example, 7 becomes 9 after two sets.
    SEncoded encoded{EncodeGroup(group, sup, nullptr, counter), {}, counter};
    const QByteArray& bytes = sup.data();
    // Reading the bytes back is how the tests see what was written, rather than relying on the
    // encoder's own structures.
    SStreamContent content = ReadSupStream(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                           static_cast<std::size_t>(bytes.size()));
    EXPECT_TRUE(content.Ok()) << content.Error;
    ExpectDecodable(content, "encoded group");
    // The sets taken here are indexed in stream order by the tests.
    encoded.Sets = TakeDisplaySets(content);
    return encoded;
}

// The group is taken by value, so adjustments made by the encoder are lost. Use EncodeInPlace when
// they are checked.
SEncoded Encode(SGroupContext group, std::uint16_t counter = 0)
{
    return EncodeInPlace(group, counter);
}

// Ids are listed in the composition's object order, which is the order the tests compare against.
std::vector<std::uint16_t> ObjectIds(const CDsData& set)
{
    std::vector<std::uint16_t> ids;
    for (const SCompositionObject& object : set.Pcs.Objects)
        ids.push_back(object.ObjectId);
    return ids;
}

// The (object id, version) of every first fragment of the set.
std::vector<std::pair<int, int>> Versions(const CDsData& set)
{
    std::vector<std::pair<int, int>> versions;
    // An object may span several ODS segments, so only the first fragment is counted. This gives
    // one pair per object sent.
    for (const COds& ods : set.Objects) {
        if (ods.FirstInSequence)
            versions.emplace_back(ods.ObjectId, ods.ObjectVersion);
    }
    return versions;
}

}  // namespace

// The expected alphas are floor(255 * elapsed / fade length), taken every two frames. Fade-in at
// frame 2 of 25 gives 255 * 2 / 25 = 20. Fade-out at frame 77 has 23 of 25 frames left, giving 255
// * 23 / 25 = 234. At frame 99 it gives 10.
TEST(FadeSteps, StepsOfAState)
{
    std::vector<SStep> quarter;
    // The last fade-in step is at frame 24, with 255 * 24 / 25 = 244. The plain hold step follows
    // at 26, the next two-frame step.
    const int inAlphas[] = {0, 20, 40, 61, 81, 102, 122, 142, 163, 183, 204, 224, 244};
    for (int k = 0; k < 13; ++k)
        quarter.push_back({2 * k, 'p', inAlphas[k]});
    quarter.push_back({26, 's', 0});
    const int outAlphas[] = {255, 234, 214, 193, 173, 153, 132, 112, 91, 71, 50, 30, 10};
    for (int k = 0; k < 13; ++k)
        quarter.push_back({75 + 2 * k, 'p', outAlphas[k]});
    std::vector<SStep> quarterLast = quarter;
    // Only the last state of a line ends with a clearing step at its end frame.
    quarterLast.push_back({100, 'c', 0});

    struct Case {
        const char* Name;
        std::uint32_t Start, End;
        SFadeFrames Frames;
        bool Last;
        std::vector<SStep> Expected;
    } cases[] = {
        {"100 frames, 25 % fades, last", 40, 140, {0, 25, 75, 100}, true, quarterLast},
        {"100 frames, 25 % fades, not last", 40, 140, {0, 25, 75, 100}, false, quarter},
        {"short fade-in and hold",
         0,
         20,
         {0, 5, 20, 20},
         false,
         {{0, 'p', 0}, {2, 'p', 102}, {4, 'p', 204}, {6, 's', 0}}},
        {"no fade", 10, 60, {0, 0, 50, 50}, true, {{0, 'p', 255}, {50, 'c', 0}}},
        {"no fade, not last", 10, 60, {0, 0, 50, 50}, false, {{0, 'p', 255}}},
        // The fade-out may not start before the frame after the hold.
        {"overlapping fades",
         0,
         10,
         {0, 6, 4, 10},
         true,
         {{0, 'p', 0}, {2, 'p', 85}, {4, 'p', 170}, {6, 'p', 255}, {8, 'p', 255}, {10, 'c', 0}}},
        // Without a fade-in, a fade-out from frame 0 starts at frame 2: frame
        // 0 already shows the full picture.
        {"fade-out over the whole line",
         0,
         10,
         {0, 0, 0, 10},
         true,
         {{0, 'p', 255}, {2, 'p', 204}, {4, 'p', 153}, {6, 'p', 102}, {8, 'p', 50}, {10, 'c', 0}}},
    };
    // The levels are left at their defaults and the rate is 25 fps, while Steps builds the ticks
    // from the same start frame.
    for (const Case& c : cases) {
        std::vector<SFadeStep> steps;
        MakeFadeSteps(c.Start, c.End, c.Frames, SFadeLevels{}, c.Last, 25, steps);
        EXPECT_EQ(steps, Steps(c.Start, c.Expected)) << c.Name;
    }
}

// A line alone in lane 1 gives one Epoch Start that shows it and one Normal Case that clears it.
// Counter 7 numbers them 7 and 8 and is left at 9.
TEST(GroupEncoder, OneLineAlone)
{
    SGroupContext group;
    group.lanes[1].events.push_back(Event(1000, 3000, 660, 900));
    const SEncoded encoded = Encode(group, 7);
    ASSERT_EQ(encoded.Result, EGroupResult::Written);
    ASSERT_EQ(encoded.Sets.size(), 2u);
    EXPECT_EQ(encoded.Counter, 9);

    const CDsData& show = encoded.Sets[0];
    EXPECT_EQ(show.CompositionState, ECompositionState::EpochStart);
    EXPECT_EQ(show.Pcs.CompositionNumber, 7);
    // 1000 ms is frame 25 at 25 fps, so the PTS is 25 * 3600 = 90000 ticks.
    EXPECT_EQ(show.Pcs.PTS, 25u * 3600);
    EXPECT_EQ(show.Pcs.Video, (SVideoDescriptor{1920, 1080, Code25, 0}));
    ASSERT_EQ(show.Pcs.Objects.size(), 1u);
    // Object 0 sits in window 0 at the event's top-left corner, 660, 900.
    EXPECT_EQ(show.Pcs.Objects[0], (SCompositionObject{0, 0, false, false, 660, 900}));
    ASSERT_TRUE(show.Wds.has_value());
    EXPECT_EQ(show.Wds->Windows, (std::vector<SWindow>{{0, 660, 900, 200, 40}}));
    ASSERT_EQ(show.Palettes.size(), 1u);
    EXPECT_EQ(show.Palettes[0].Entries.size(), 3u);  // white, black, transparent
    EXPECT_EQ(Versions(show), (std::vector<std::pair<int, int>>{{0, 0}}));

    // The clearing set keeps the window but carries no object, palette or object data. Its PTS is
    // frame 75, from the event's 3000 ms end.
    const CDsData& clear = encoded.Sets[1];
    EXPECT_EQ(clear.CompositionState, ECompositionState::NormalCase);
    EXPECT_EQ(clear.Pcs.CompositionNumber, 8);
    EXPECT_TRUE(clear.Pcs.Objects.empty());
    EXPECT_EQ(clear.Wds->Windows, show.Wds->Windows);
    EXPECT_TRUE(clear.Palettes.empty());
    EXPECT_TRUE(clear.Objects.empty());
    EXPECT_EQ(clear.Pcs.PTS, 75u * 3600);
}

// The sets follow the states of the "overlap" case in the display-state tests: lane 0 alone, both,
// lane 1 alone, then clear, at frames 25, 50, 75 and 150.
TEST(GroupEncoder, TwoSourcesOverlappingInPart)
{
    SGroupContext group;
    group.lanes[0].events.push_back(Event(1000, 3000, 660, 100));
    group.lanes[1].events.push_back(Event(2000, 6000, 700, 900, 300, 50));
    const SEncoded encoded = Encode(group);
    ASSERT_EQ(encoded.Result, EGroupResult::Written);
    ASSERT_EQ(encoded.Sets.size(), 4u);

    // There is one window per lane, and both are declared in every set.
    const std::vector<SWindow> windows{{0, 660, 100, 200, 40}, {1, 700, 900, 300, 50}};
    const ECompositionState states[] = {
        ECompositionState::EpochStart, ECompositionState::NormalCase, ECompositionState::NormalCase,
        ECompositionState::NormalCase};
    const std::vector<std::uint16_t> shown[] = {{0}, {0, 1}, {1}, {}};
    // An object shown again in a later set is sent again with its version raised by one. For
    // example, object 0 is version 0 in set 0 and version 1 in set 1.
    const std::vector<std::pair<int, int>> versions[] = {{{0, 0}}, {{0, 1}, {1, 0}}, {{1, 1}}, {}};
    const std::uint32_t frames[] = {25, 50, 75, 150};
    for (std::size_t k = 0; k < encoded.Sets.size(); ++k) {
        const CDsData& set = encoded.Sets[k];
        EXPECT_EQ(set.CompositionState, states[k]) << k;
        EXPECT_EQ(set.Pcs.CompositionNumber, k) << k;
        ASSERT_TRUE(set.Wds.has_value()) << k;
        EXPECT_EQ(set.Wds->Windows, windows) << k;
        EXPECT_EQ(ObjectIds(set), shown[k]) << k;
        EXPECT_EQ(Versions(set), versions[k]) << k;
        // The three showing sets each carry a palette; the clearing set carries none.
        EXPECT_EQ(set.Palettes.size(), k < 3 ? 1u : 0u) << k;
        EXPECT_EQ(set.Pcs.PTS, frames[k] * 3600) << k;
    }
    // The second object of the shared state is lane 1's, so it is placed in lane 1's window.
    EXPECT_EQ(encoded.Sets[1].Pcs.Objects[1].WindowId, 1);
}

// Two touching lines of one lane give sets at frames 25, 50 and 75. The middle one is an
// Acquisition Point that swaps in the second picture as object 1.
TEST(GroupEncoder, ConsecutiveLinesOfOneSource)
{
    SGroupContext group;
    group.lanes[0].events.push_back(Event(1000, 2000, 660, 100));
    group.lanes[0].events.push_back(Event(2000, 3000, 600, 100, 300, 40));
    const SEncoded encoded = Encode(group);
    ASSERT_EQ(encoded.Sets.size(), 3u);
    EXPECT_EQ(encoded.Sets[0].CompositionState, ECompositionState::EpochStart);
    EXPECT_EQ(encoded.Sets[1].CompositionState, ECompositionState::AcquisitionPoint);
    EXPECT_EQ(encoded.Sets[2].CompositionState, ECompositionState::NormalCase);
    // One window over both pictures.
    EXPECT_EQ(encoded.Sets[1].Wds->Windows, (std::vector<SWindow>{{0, 600, 100, 300, 40}}));
    EXPECT_EQ(ObjectIds(encoded.Sets[1]), (std::vector<std::uint16_t>{1}));
}

// 1000 to 5000 ms is frames 25 to 125, so with 25-frame fades this is the 100-frame quarter case:
// 13 fade-in steps, a hold, 13 fade-out steps and a clear make 28 sets.
TEST(GroupEncoder, FadedLineAlone)
{
    const SFadeSettings fade{25, 25};
    SGroupContext group;
    group.lanes[1].events.push_back(Event(1000, 5000, 660, 900));
    group.lanes[1].events[0].fadeSettings = &fade;
    const SEncoded encoded = Encode(group, 3);
    ASSERT_EQ(encoded.Result, EGroupResult::Written);
    ASSERT_EQ(encoded.Sets.size(), 28u);  // 13 in, hold, 13 out, clear

    const CDsData& first = encoded.Sets[0];
    EXPECT_EQ(first.CompositionState, ECompositionState::EpochStart);
    // The first set carries the window and object itself, so it is not a palette-only update, and
    // all its entries start fully transparent.
    EXPECT_FALSE(first.Pcs.PaletteUpdate);
    ASSERT_TRUE(first.Wds.has_value());
    EXPECT_EQ(Versions(first), (std::vector<std::pair<int, int>>{{0, 0}}));
    ASSERT_EQ(first.Palettes.size(), 1u);
    EXPECT_EQ(first.Palettes[0].PaletteVersion, 0);
    for (const SPaletteEntry& entry : first.Palettes[0].Entries)
        EXPECT_EQ(entry.T, 0);

    // Sets 1 to 12 change only the palette. Its version rises by one each set, and the composition
    // number rises from the counter 3.
    for (std::size_t k = 1; k < 13; ++k) {
        const CDsData& set = encoded.Sets[k];
        EXPECT_EQ(set.CompositionState, ECompositionState::NormalCase) << k;
        EXPECT_TRUE(set.Pcs.PaletteUpdate) << k;
        EXPECT_FALSE(set.Wds.has_value()) << k;
        EXPECT_TRUE(set.Objects.empty()) << k;
        ASSERT_EQ(set.Palettes.size(), 1u) << k;
        EXPECT_EQ(set.Palettes[0].PaletteVersion, k) << k;
        EXPECT_EQ(set.Pcs.CompositionNumber, 3 + k) << k;
    }
    EXPECT_EQ(encoded.Sets[1].Palettes[0].Entries[0].T, 20);  // white at 2/25 of the fade

    const CDsData& hold = encoded.Sets[13];
    EXPECT_TRUE(hold.Wds.has_value());
    EXPECT_EQ(ObjectIds(hold), (std::vector<std::uint16_t>{0}));
    EXPECT_TRUE(hold.Palettes.empty());
    // The hold set comes 26 frames after the start at frame 25, where the fade-in steps end.
    EXPECT_EQ(hold.Pcs.PTS, (25u + 26) * 3600);

    EXPECT_EQ(encoded.Sets[14].Palettes[0].PaletteVersion, 13);
    // The first fade-out step shows the palette at full alpha, as version 13 after the versions 0
    // to 12 used by the fade-in.
    EXPECT_EQ(encoded.Sets[14].Palettes[0].Entries[0].T, 255);
    const CDsData& clear = encoded.Sets[27];
    EXPECT_TRUE(clear.Pcs.Objects.empty());
    EXPECT_TRUE(clear.Wds.has_value());
    EXPECT_EQ(clear.Pcs.PTS, 125u * 3600);
}

// Each of these groups is refused before anything is written: the result is NotEncoded, the buffer
// stays empty and the counter keeps its 5.
TEST(GroupEncoder, GroupsThatWriteNothing)
{
    struct Case {
        const char* Name;
        SDisplayEvent Event;
    } cases[] = {
        {"zero-width rectangle",
         [] {
             SDisplayEvent e = Event(1000, 3000, 100, 100);
             e.rect.right = e.rect.left;
             return e;
         }()},
        {"no picture",
         [] {
             SDisplayEvent e = Event(1000, 3000, 100, 100);
             e.image = QImage();
             return e;
         }()},
        {"shorter than five frames", Event(1000, 1100, 100, 100)},
        {"past the frame's edge", Event(1000, 3000, 1800, 100)},
    };
    for (const Case& c : cases) {
        SGroupContext group;
        group.lanes[0].events.push_back(c.Event);
        QBuffer sup;
        sup.open(QIODevice::WriteOnly);
        std::uint16_t counter = 5;
        EXPECT_EQ(EncodeGroup(group, sup, nullptr, counter), EGroupResult::NotEncoded) << c.Name;
        EXPECT_EQ(sup.size(), 0) << c.Name;
        EXPECT_EQ(counter, 5) << c.Name;
    }
}

TEST(GroupEncoder, PaletteMatrixAndWriteFailure)
{
    SGroupContext group;
    group.lanes[0].events.push_back(Event(1000, 3000, 100, 100, 200, 40, qRgba(255, 0, 0, 255)));
    group.colourMatrix = EColourMatrix::Bt709;
    const SEncoded encoded = Encode(group);
    ASSERT_FALSE(encoded.Sets.empty());
    // These are BT.709 limited-range values for red: Y = 16 + 219 * 0.2126 ≈ 63 and Cb = 128 - 224
    // * 0.2126 / 1.8556 ≈ 102.
    const SPaletteEntry& red = encoded.Sets[0].Palettes[0].Entries[1];  // after the black pixel
    EXPECT_EQ(red.Y, 63);
    EXPECT_EQ(red.Cb, 102);

    // The buffer is opened only for reading, so the encoder's writes fail and the result is
    // WriteFailed.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    std::uint16_t counter = 0;
    EXPECT_EQ(EncodeGroup(group, readOnly, nullptr, counter), EGroupResult::WriteFailed);
}

TEST(GroupEncoder, LongDialogueStaysWithinWhatADecoderHolds)
{
    struct Case {
        const char* Name;
        int Lines;
        int Width, Height;
        int Wider;                // each line this much wider than the one before
        std::size_t MostObjects;  // ids one epoch may hold
        bool Epochs;              // more than one epoch is needed
    } cases[] = {
        // 150 lines of each source, back to back, all of one size: the ids
        // of lines gone from the screen are used again.
        {"lines of one size", 150, 200, 40, 0, 4, false},
        // Each line wider than any before fits no slot: 300 objects, far
        // more than the 64 ids of an epoch.
        {"ever wider lines", 150, 200, 40, 2, 64, true},
        // Wide pictures fill 4 MiB long before 64 ids.
        {"large pictures", 20, 1500, 120, 10, 23, true},
    };
    for (const Case& c : cases) {
        SGroupContext group;
        for (int i = 0; i < c.Lines; ++i) {
            // Lane 0 lines last 400 ms (10 frames) each, back to back. Lane 1 starts 200 ms (5
            // frames) later, so every state shows two half-overlapping lines.
            const auto at = static_cast<std::uint32_t>(1000 + 400 * i);
            const int width = c.Width + c.Wider * i;
            group.lanes[0].events.push_back(Event(at, at + 400, 10, 10, width, c.Height));
            group.lanes[1].events.push_back(
                Event(at + 200, at + 600, 10, 900, width, c.Height, qRgba(255, 255, 0, 255)));
            group.lanes[0].events.back().line = i;
            group.lanes[1].events.back().line = i;
        }
        const SEncoded encoded = EncodeInPlace(group);
        ASSERT_EQ(encoded.Result, EGroupResult::Written) << c.Name;
        std::size_t epochs = 0;
        std::set<int> ids;
        // Ids are gathered from the last Epoch Start on, so the bound is checked for each epoch
        // separately.
        for (const CDsData& set : encoded.Sets) {
            if (set.CompositionState == ECompositionState::EpochStart) {
                ++epochs;
                ids.clear();
            }
            for (const SCompositionObject& object : set.Pcs.Objects)
                ids.insert(object.ObjectId);
            EXPECT_LE(ids.size(), c.MostObjects) << c.Name;
        }
        // Needing a new epoch is expected only when the lines cannot reuse ids or memory.
        EXPECT_EQ(epochs > 1, c.Epochs) << c.Name << ": " << epochs << " epochs";
        // Every line is still shown.
        EXPECT_TRUE(
            std::none_of(group.adjustments.begin(), group.adjustments.end(),
                         [](const SAdjustment& a) { return a.kind == EAdjustment::NotShown; }))
            << c.Name;
    }
}

TEST(GroupEncoder, WhatTheDecoderCannotHoldIsAdjustedAndRecorded)
{
    // A line at 0 ms cannot be shown before the plane is cleared and its
    // object decoded: it comes later by exactly those ticks.
    SGroupContext first;
    first.lanes[1].events.push_back(Event(0, 2000, 100, 900, 600, 80));
    first.lanes[1].events.back().line = 0;
    const SEncoded atZero = EncodeInPlace(first);
    ASSERT_EQ(atZero.Result, EGroupResult::Written);
    ASSERT_EQ(first.adjustments.size(), 1u);
    const SAdjustment& later = first.adjustments[0];
    EXPECT_EQ(later.kind, EAdjustment::Later);
    EXPECT_EQ(later.line, (std::array<std::int32_t, 2>{-1, 0}));
    EXPECT_FALSE(later.ending);
    EXPECT_EQ(later.wanted, 0u);
    // Plane 5832, object 270 hidden, window 135, one tick so that no DTS is 0.
    EXPECT_EQ(later.given, 5968u);
    // The first set is decoded from tick 1 and shown at the adjusted time.
    EXPECT_EQ(atZero.Sets[0].Pcs.PTS, 5968u);
    EXPECT_EQ(atZero.Sets[0].Pcs.DTS, 1u);

    // Two pictures of the two sources that overlap on the frame share one
    // window and go out as one picture while both show.
    SGroupContext overlapping;
    overlapping.lanes[0].events.push_back(Event(1000, 3000, 100, 500, 600, 80));
    overlapping.lanes[1].events.push_back(
        Event(1000, 3000, 300, 540, 600, 80, qRgba(255, 255, 0, 255)));
    overlapping.lanes[0].events.back().line = 4;
    overlapping.lanes[1].events.back().line = 7;
    const SEncoded merged = EncodeInPlace(overlapping);
    ASSERT_EQ(merged.Result, EGroupResult::Written);
    ASSERT_GE(merged.Sets.size(), 2u);
    ASSERT_TRUE(merged.Sets[0].Wds);
    // The union of the two pictures is x 100 to 900 and y 500 to 620, so the shared window and
    // single object are 800 by 120.
    EXPECT_EQ(merged.Sets[0].Wds->Windows, (std::vector<SWindow>{{0, 100, 500, 800, 120}}));
    ASSERT_EQ(merged.Sets[0].Pcs.Objects.size(), 1u);
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    ASSERT_TRUE(merged.Sets[0].Objects[0].ObjectSize(width, height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 120);
    ASSERT_EQ(overlapping.adjustments.size(), 1u);
    EXPECT_EQ(overlapping.adjustments[0].kind, EAdjustment::Merged);
    // The pair lists the line of each lane whose pictures were merged.
    EXPECT_EQ(overlapping.adjustments[0].line, (std::array<std::int32_t, 2>{4, 7}));

    // A picture of 3 x 5 pixels grows to the 8 x 8 a decoder takes, within
    // the frame.
    SGroupContext tiny;
    // At x 1915 a 3-pixel-wide picture is close to the right edge of the 1920 frame, so growing it
    // to 8 pixels must keep it inside the frame.
    tiny.lanes[0].events.push_back(Event(1000, 3000, 1915, 10, 3, 5));
    const SEncoded padded = Encode(tiny);
    ASSERT_EQ(padded.Result, EGroupResult::Written);
    ASSERT_TRUE(padded.Sets[0].Objects[0].ObjectSize(width, height));
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 8);
    EXPECT_EQ(padded.Sets[0].Pcs.Objects[0].X, 1912 - 2);

    // A line all of whose states would be too short (3 frames inside a
    // longer one) keeps one state of its own, with the line around it, and
    // is named.
    SGroupContext brief;
    // Lane 0 runs from frame 25 to 125, and lane 1 shows only frames 50 to 53, a 3-frame state.
    brief.lanes[0].events.push_back(Event(1000, 5000, 100, 100));
    brief.lanes[1].events.push_back(Event(2000, 2120, 100, 900));
    brief.lanes[0].events.back().line = 5;
    brief.lanes[1].events.back().line = 2;
    const SEncoded kept = EncodeInPlace(brief);
    ASSERT_EQ(kept.Result, EGroupResult::Written);
    ASSERT_EQ(brief.adjustments.size(), 1u);
    EXPECT_EQ(brief.adjustments[0].kind, EAdjustment::Kept);
    EXPECT_EQ(brief.adjustments[0].line, (std::array<std::int32_t, 2>{5, 2}));
    EXPECT_EQ(brief.adjustments[0].frames, 3u);
    // Top alone, both for the three frames, top alone again, cleared.
    ASSERT_EQ(kept.Sets.size(), 4u);
    EXPECT_EQ(kept.Sets[1].Pcs.Objects.size(), 2u);
    // The shared state starts at frame 50 (2000 ms) and gives way to the top line alone at frame
    // 53.
    EXPECT_EQ(kept.Sets[1].Pcs.PTS, FrameToTicks(50, 25));
    EXPECT_EQ(kept.Sets[2].Pcs.Objects.size(), 1u);
    EXPECT_EQ(kept.Sets[2].Pcs.PTS, FrameToTicks(53, 25));
}

TEST(GroupEncoder, EachGroupWaitsForTheLastSetOfTheOneBefore)
{
    // Two groups three frames apart at 25 fps: the second Epoch Start may
    // only be decoded once the first group's clearing set is shown, and its
    // 1900 x 1000 picture takes longer than three frames to decode.
    SGroupContext group;
    group.lanes[1].events.push_back(Event(1000, 2000, 10, 40, 1900, 1000));
    const SEncoded one = EncodeInPlace(group);
    ASSERT_EQ(one.Result, EGroupResult::Written);
    // The PTS of the first group's clearing set, which the second group's first decode must not
    // precede.
    const std::uint32_t cleared = one.Sets.back().Pcs.PTS;
    // 2120 ms is frame 53, three frames after the first group clears at frame 50.
    group.lanes[1].events = {Event(2120, 4000, 10, 40, 1900, 1000)};
    group.lanes[1].events.back().line = 1;
    // Adjustments are cleared so that only the second group's are counted.
    group.adjustments.clear();
    // The counter carries on from the first group so the composition numbers continue.
    const SEncoded two = EncodeInPlace(group, one.Counter);
    ASSERT_EQ(two.Result, EGroupResult::Written);
    EXPECT_GE(two.Sets[0].Pcs.DTS, cleared);
    ASSERT_EQ(group.adjustments.size(), 1u);
    EXPECT_EQ(group.adjustments[0].line, (std::array<std::int32_t, 2>{-1, 1}));
    EXPECT_EQ(group.adjustments[0].wanted, FrameToTicks(53, 25));
    // The set is shown as soon as its decoding ends.
    EXPECT_EQ(two.Sets[0].Pcs.PTS, two.Sets[0].Pcs.DTS + DecodeDuration(two.Sets[0]));
}

TEST(GroupEncoder, FadesScaleEveryEntryOfAReducedPalette)
{
    // A soft-edged gradient picture: far more than 255 colours, so the
    // palette is a reduction with entries of every alpha.
    QImage picture(300, 60, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, 300, 60);
        gradient.setColorAt(0, QColor(250, 30, 30));
        gradient.setColorAt(1, QColor(30, 60, 250));
        painter.setBrush(gradient);
        painter.setPen(QPen(QColor(0, 0, 0, 160), 4.5));
        painter.drawEllipse(QRectF(5.5, 5.5, 288.3, 48.7));
    }
    const SFadeSettings fade{25, 25};
    SGroupContext group;
    SDisplayEvent event = Event(1000, 5000, 660, 900, 300, 60);
    // The painted picture is premultiplied, so it is converted to the plain ARGB32 format the
    // other events use.
    event.image = picture.convertToFormat(QImage::Format_ARGB32);
    event.fadeSettings = &fade;
    group.lanes[1].events.push_back(event);
    const SEncoded encoded = Encode(group);
    ASSERT_EQ(encoded.Result, EGroupResult::Written);
    ASSERT_EQ(encoded.Sets.size(), 28u);

    // The first step of the fade-out shows the palette itself.
    const std::vector<SPaletteEntry>& full = encoded.Sets[14].Palettes[0].Entries;
    ASSERT_GT(full.size(), 100u);
    const bool translucent = std::any_of(
        full.begin(), full.end(), [](const SPaletteEntry& e) { return e.T > 0 && e.T < 255; });
    EXPECT_TRUE(translucent);
    const int inAlphas[] = {0, 20, 40, 61, 81, 102, 122, 142, 163, 183, 204, 224, 244};
    for (std::size_t k = 0; k < 13; ++k) {
        const std::vector<SPaletteEntry>& step = encoded.Sets[k].Palettes[0].Entries;
        ASSERT_EQ(step.size(), full.size()) << k;
        for (std::size_t e = 0; e < full.size(); ++e) {
            // Each fade-in step scales transparency with integer division while colour stays as it
            // is. For example, T 160 at step 1 (alpha 20) gives 160 * 20 / 255 = 12.
            EXPECT_EQ(step[e].T, full[e].T * inAlphas[k] / 255) << k << " entry " << e;
            EXPECT_EQ(step[e].Y, full[e].Y) << k << " entry " << e;
        }
    }
}

}  // namespace tandeo
