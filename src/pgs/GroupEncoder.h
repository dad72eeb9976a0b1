#pragma once
// Encoding one group into one epoch: a window per source, one palette for
// all pictures of the group, one display set per display state (or per fade
// step for a faded line), a clearing set at the end, time stamps, and the
// writing of the epoch.

#include "DisplaySet.h"
#include "GroupModel.h"
#include "Quantiser.h"

#include <QIODevice>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tandeo {

enum class EGroupResult {
    Written,
    NotEncoded,   // nothing usable in the group, or its pictures could not be reduced
    WriteFailed,  // a write to the output failed
};

// `compositionCounter` numbers the compositions of the whole stream; it is
// read into each PCS and incremented (wrapping at 16 bits). The same as
// ComposeGroup and then WriteComposedGroup.
EGroupResult EncodeGroup(SGroupContext& group, QIODevice& main, QIODevice* mui,
                         std::uint16_t& compositionCounter);

// The time a set asks for and what it tells about the lines, until the
// sets are stamped in stream order.
struct SSetPlan {
    std::uint32_t presentation = 0;  // ticks the lines ask for
    std::int32_t timedLike = -1;     // a set whose windows and objects time this one
    std::array<std::int32_t, 2> line{-1, -1};
    bool ending = false;
};

// Sets [first, first + plans.size()) of an epoch, stamped together.
struct SSetTiming {
    std::size_t first = 0;
    std::vector<SSetPlan> plans;
};

// One picture a display set shows, as an authoring format lists it.
struct SSetGraphic {
    QImage picture;  // indexed, with the group's palette as its colour table
    SRect rect;      // on the frame
    bool forced = false;
};

// What one display set shows; a set that only changes the palette of the
// set before it (a fade step) continues what that set shows.
struct SSetGraphics {
    std::vector<SSetGraphic> shown;  // none: the set clears the screen
    bool continues = false;
};

// One group made into its epoch, apart from what depends on the groups
// before it: its compositions are numbered from 0 and its sets are not
// yet stamped. Composing touches nothing but the group, so groups can be
// composed on several threads and written in order.
struct SComposedGroup {
    CEpochData epoch;
    std::vector<SSetGraphics> graphics;  // one a set of the epoch
    std::vector<SSetTiming> timings;
    std::uint16_t compositions = 0;  // how many compositions the epoch numbers
    double rate = 0;
};

// Display states, palette, objects and display sets of a group; what the
// encoder changes for the decoder goes to `group.adjustments`. Written when
// the group was composed (its epoch may still come out empty).
EGroupResult ComposeGroup(SGroupContext& group, SComposedGroup& composed);

// Stamps the sets after the stream's last presentation `lastPts` (which it
// moves on) and numbers the compositions from `compositionCounter`. The
// sets that come later than asked are added to `adjustments`.
void StampComposedGroup(SComposedGroup& composed, std::optional<std::uint32_t>& lastPts,
                        std::vector<SAdjustment>& adjustments, std::uint16_t& compositionCounter);

// StampComposedGroup, then the epoch written.
EGroupResult WriteComposedGroup(SComposedGroup& composed, std::optional<std::uint32_t>& lastPts,
                                std::vector<SAdjustment>& adjustments, QIODevice& main,
                                QIODevice* mui, std::uint16_t& compositionCounter);

// One step of a fade.
struct SFadeStep {
    std::uint32_t time = 0;    // 90 Hz ticks
    bool clear = false;        // the step removes the picture
    bool paletteStep = false;  // the step sends a new palette
    std::uint8_t alpha = 0;    // for palette steps
    bool operator==(const SFadeStep&) const = default;
};

// The frames of a fade, relative to the state's start.
struct SFadeFrames {
    std::int32_t fadeStart = 0;
    std::int32_t fadeInEnd = 0;
    std::int32_t fadeOutStart = 0;
    std::int32_t fadeEnd = 0;  // the state's duration
};

struct SFadeLevels {
    std::uint8_t start = 0;
    std::uint8_t full = 255;
    std::uint8_t end = 0;
};

// The steps of one state from frame `startFrame` to `endFrame`, every other
// frame during the fades; the last state of the group ends with a clear
// step.
void MakeFadeSteps(std::uint32_t startFrame, std::uint32_t endFrame, const SFadeFrames& frames,
                   const SFadeLevels& levels, bool isLast, double rate,
                   std::vector<SFadeStep>& steps);

// What one faded state shows.
struct SFadeObject {
    const QImage* picture = nullptr;  // indexed, with the group palette
    std::uint16_t objectId = 0;
    std::uint8_t windowId = 0;
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    SWindow window;
    bool forced = false;
};

// One display set per step, the first an Epoch Start with the window, the
// object and the palette; later palette steps send the palette with scaled
// alphas and rising versions.
void BuildFadeDisplaySets(CEpochData& epoch, std::uint16_t& compositionCounter,
                          const SFadeObject& object, const SQuantised& palette,
                          const SGroupContext& group, const std::vector<SFadeStep>& steps);

}  // namespace tandeo
