/*
 * Builds the indexed pictures, palettes and display sets that the stream tests feed to the writer
 * and decoder model. The picture builders give either large flat bands, which code small, or
 * pseudo-random short runs, which code large. MakeDisplaySet puts the composition, windows, object
 * segments, an optional palette and the end segment into one CDsData, then times it from the
 * presentation time. MakeSampleEpoch uses it to build a fixed three-set epoch.
 */
#include "SampleEpoch.h"

#include "pgs/ObjectCoding.h"
#include "pgs/PaletteEntries.h"
#include "pgs/Timing.h"

namespace tandeo {

QImage BandsPicture(int width, int height, int border)
{
    QImage picture(width, height, QImage::Format_Indexed8);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.scanLine(y);
        // y * 3 / height is 0, 1 or 2 for y below height, so the bands use indexes 1 to 3. For
        // height 60, rows 0–19 are 1, 20–39 are 2 and 40–59 are 3.
        const std::uint8_t band = static_cast<std::uint8_t>(1 + y * 3 / height);
        for (int x = 0; x < width; ++x) {
            const bool edge =
                x < border || y < border || x >= width - border || y >= height - border;
            row[x] = edge ? 0 : band;
        }
    }
    return picture;
}

QImage NoisePicture(int width, int height, unsigned seed, int colours)
{
    QImage picture(width, height, QImage::Format_Indexed8);
    // Scrambles the seed before the linear congruential steps, so nearby seeds do not start from
    // nearby states.
    unsigned state = seed * 2654435761u + 1;
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.scanLine(y);
        int x = 0;
        while (x < width) {
            // Mostly short runs, now and then a long one of either kind.
            const unsigned kind = next() % 16;
            // Of 16 kinds, 12 give runs of 1 to 3, 3 give runs of 3 to 63, and 1 gives runs of 64
            // to 363. A run is cut at the row end by the loop below.
            const int run = kind < 12 ? 1 + static_cast<int>(next() % 3)
                                      : (kind < 15 ? 3 + static_cast<int>(next() % 61)
                                                   : 64 + static_cast<int>(next() % 300));
            const auto colour = static_cast<std::uint8_t>(next() % static_cast<unsigned>(colours));
            for (int i = 0; i < run && x < width; ++i)
                row[x++] = colour;
        }
    }
    return picture;
}

SIndexedPalette SamplePalette(int count)
{
    SIndexedPalette palette;
    for (int i = 0; i < count; ++i) {
        SIndexedColour colour;
        colour.Index = static_cast<std::uint8_t>(i);
        colour.Alpha = 255;
        switch (i) {
        case 0: colour.Alpha = 0; break;
        case 1: colour.Red = 255; break;
        case 2: colour.Green = 255; break;
        case 3: colour.Red = colour.Green = colour.Blue = 255; break;
        // Entries from 4 up are opaque greys whose three components equal the index.
        default: colour.Red = colour.Green = colour.Blue = static_cast<std::uint8_t>(i); break;
        }
        palette.Colours.push_back(colour);
    }
    return palette;
}

CDsData MakeDisplaySet(ECompositionState state, std::uint16_t number, std::uint8_t rateCode,
                       const std::vector<SWindow>& windows,
                       const std::vector<SSampleObject>& objects, const SIndexedPalette* palette,
                       std::uint32_t presentation)
{
    CDsData set;
    set.CompositionState = state;
    // The state is set on both the set and its composition segment, so both agree.
    set.Pcs.CompositionState = state;
    set.Pcs.Video = {1920, 1080, rateCode, 0};
    set.Pcs.CompositionNumber = number;
    // Only sets given windows get a window segment; with none, Wds stays empty.
    if (!windows.empty()) {
        set.Wds.emplace();
        for (const SWindow& window : windows)
            set.Wds->AddWindow(window);
    }
    for (const SSampleObject& object : objects) {
        SCompositionObject shown;
        shown.ObjectId = object.Id;
        shown.WindowId = object.WindowId;
        shown.X = object.X;
        shown.Y = object.Y;
        set.Pcs.AddObject(shown);
        // Each object gets both a composition entry and its own object segments at the given
        // version.
        AddObjectSegments(set, object.Picture, object.Id, object.Version);
    }
    if (palette) {
        set.Palettes.emplace_back();
        FillPds(set.Palettes.back(), *palette);
    }
    set.End.emplace();
    // Timing runs last because DecodeDuration depends on every segment added above. The decode
    // start is placed that duration before the presentation time.
    SetDisplaySetTimes(set, presentation, DecodeStart(presentation, DecodeDuration(set)));
    return set;
}

CEpochData MakeSampleEpoch()
{
    // The objects below give set one two objects, and set two re-sends only the bottom picture at
    // version 1.
    const std::uint8_t code = 3;  // 25 fps
    const std::vector<SWindow> windows{{0, 100, 40, 1200, 600}, {1, 600, 900, 300, 60}};
    const SIndexedPalette palette = SamplePalette(256);
    const SSampleObject top{0, 0, 0, 100, 40, NoisePicture(1200, 600, 7)};
    const SSampleObject bottom{1, 0, 1, 600, 900, BandsPicture(300, 60, 2)};
    SSampleObject bottomAgain = bottom;
    bottomAgain.Version = 1;

    CEpochData epoch;
    epoch.push_back(MakeDisplaySet(ECompositionState::EpochStart, 10, code, windows, {top, bottom},
                                   &palette, FrameToTicks(25, 25)));
    epoch.push_back(MakeDisplaySet(ECompositionState::NormalCase, 11, code, windows, {bottomAgain},
                                   &palette, FrameToTicks(75, 25)));
    // The third set has no objects and no palette: it clears the windows at frame 100.
    epoch.push_back(MakeDisplaySet(ECompositionState::NormalCase, 12, code, windows, {}, nullptr,
                                   FrameToTicks(100, 25)));
    return epoch;
}

}  // namespace tandeo
