/*
 * Models how long a decoder needs for a display set and stamps every segment's PTS and DTS from
 * that, in 90 kHz ticks. Pixel counts become ticks through two fixed rates, one for clearing or
 * copying windows and one for decoding objects. DecodeDuration adds the plane or window clearing,
 * the wait for objects to finish decoding, and the copying of their windows, for at most the first
 * two composition objects. DecodeStart subtracts that duration from the presentation time, and
 * SetDisplaySetTimes lays the WDS, palettes, objects and END between the decoding and presentation
 * times.
 */
#include "Timing.h"

#include <cmath>

namespace tandeo {

namespace {

// The plane and window copy rate is 0.0028125 ticks a pixel (9 / 3200), the
// object decode rate 0.005625 (9 / 1600). Integer arithmetic gives the same
// rounded-up values as the double products without their rounding noise.
std::uint32_t CeilTicks(std::uint64_t pixels, std::uint64_t divisor)
{
    // Adding divisor - 1 before dividing rounds up. For example, 1920 x 1080 = 2073600 pixels at
    // 3200 gives 18662400 / 3200 = exactly 5832 ticks, and one pixel more gives 5833.
    return static_cast<std::uint32_t>((pixels * 9 + divisor - 1) / divisor);
}

std::uint64_t Area(const SWindow& window)
{
    // Width is converted to 64 bits first, so the whole product is computed in 64 bits.
    return std::uint64_t{window.Width} * window.Height;
}

std::uint32_t WindowTicks(const CWds* windows, std::uint8_t windowId)
{
    if (!windows)
        return 0;
    const SWindow* window = windows->FindWindow(windowId);
    // A window id missing from the list costs nothing, the same as having no WDS.
    return window ? WindowAreaTicks(Area(*window)) : 0;
}

// When the object is decoded, counted from the start of the set's
// decoding: one decoder takes the objects one after another in the order of
// their definitions, so an object waits for every object defined before it.
// An id without definition is ready at once.
std::uint32_t ObjectReadyTicks(const COdsArray& objects, std::uint16_t objectId)
{
    std::uint32_t done = 0;
    for (const COds& ods : objects) {
        std::uint16_t width = 0;
        std::uint16_t height = 0;
        // Only an object's first fragment carries its size, so each object is counted once. A
        // first fragment whose size cannot be read adds nothing.
        if (!ods.FirstInSequence || !ods.ObjectSize(width, height))
            continue;
        done += ObjectDecodeTicks(std::uint64_t{width} * height);
        // The running total includes this object. For example, two 100 x 100 objects are ready at
        // 57 ticks (90000 / 1600 = 56.25, rounded up) and at 114 ticks.
        if (ods.ObjectId == objectId)
            return done;
    }
    return 0;
}

// An unsigned difference that stops at 0.
std::uint32_t Less(std::uint32_t value, std::uint32_t minus)
{
    return value > minus ? value - minus : 0;
}

}  // namespace

std::uint32_t MsToFrame(std::uint32_t ms, double rate)
{
    // For example, 1001 ms at 23.976 gives 23.999976 + 0.5, which truncates to frame 24. The test
    // keeps negative or NaN results at 0.
    const double frame = ms * rate / 1000 + 0.5;
    return frame > 0 ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(frame)) : 0;
}

std::uint32_t FrameToTicks(std::uint32_t frame, double rate)
{
    if (!(rate > 0))
        return 0;
    // For example, frame 24 at 24 fps gives 1 s, which is 90000 ticks. Converting through uint64
    // and then narrowing keeps the value modulo 2^32.
    const double ticks = frame / rate * 90 * 1000 + 0.5;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks));
}

std::uint32_t WindowAreaTicks(std::uint64_t pixels)
{
    return CeilTicks(pixels, 3200);
}

std::uint32_t ObjectDecodeTicks(std::uint64_t pixels)
{
    return CeilTicks(pixels, 1600);
}

std::uint32_t DecodeDuration(const CDsData& set, const CWds* windows, const COdsArray* objects)
{
    // Lists passed in take precedence over the set's own. The set's WDS is used only when no
    // window list was passed.
    if (!windows && set.Wds)
        windows = &*set.Wds;
    if (!objects)
        objects = &set.Objects;
    const std::vector<SCompositionObject>& shown = set.Pcs.Objects;

    std::uint32_t d = 0;
    // An epoch start clears the whole video plane, so its cost is the full frame area; 1920 x 1080
    // costs 5832 ticks.
    if (set.CompositionState == ECompositionState::EpochStart) {
        d = WindowAreaTicks(std::uint64_t{set.Pcs.Video.Width} * set.Pcs.Video.Height);
    } else if (windows) {
        // Otherwise every window that no composition object uses is cleared here. A window that is
        // used is paid for below, when it is copied after its object.
        for (const SWindow& window : windows->Windows) {
            bool used = false;
            for (const SCompositionObject& object : shown)
                used = used || object.WindowId == window.WindowId;
            if (!used)
                d += WindowAreaTicks(Area(window));
        }
    }

    // The wait for an object is its ready time, counted from the start of decoding, less the ticks
    // already counted in d, floored at 0.
    auto wait = [&](const SCompositionObject& object) {
        return Less(ObjectReadyTicks(*objects, object.ObjectId), d);
    };
    // Only the first two composition objects are modelled. When both share a window, that window
    // is copied once, after the second object; otherwise each window is copied after its own
    // object.
    if (shown.size() >= 2) {
        const SCompositionObject& a = shown[0];
        const SCompositionObject& b = shown[1];
        d += wait(a);
        if (a.WindowId != b.WindowId)
            d += WindowTicks(windows, a.WindowId);
        d += wait(b);
        d += WindowTicks(windows, b.WindowId);
    } else if (shown.size() == 1) {
        d += wait(shown[0]);
        d += WindowTicks(windows, shown[0].WindowId);
    }
    return d;
}

std::uint32_t DecodeStart(std::uint32_t presentation, std::uint32_t duration)
{
    return Less(presentation, duration);
}

void SetDisplaySetTimes(CDsData& set, std::uint32_t presentation, std::uint32_t decoding)
{
    set.Pcs.PTS = presentation;
    set.Pcs.DTS = decoding;

    if (set.Wds) {
        std::uint64_t pixels = 0;
        for (const SWindow& window : set.Wds->Windows)
            pixels += Area(window);
        // The WDS is presented the total window copy time ahead of P, but never before D. For
        // example, P 10000 with 4000 ticks of windows and D 7000 gives 6000, which is raised to
        // 7000.
        std::uint32_t pts = Less(presentation, WindowAreaTicks(pixels));
        if (pts <= decoding)
            pts = decoding;
        set.Wds->PTS = pts;
        set.Wds->DTS = decoding;
    }

    for (CPds& pds : set.Palettes) {
        pds.PTS = decoding;
        // Palettes and END carry DTS 0, while the WDS and objects carry decoding times.
        pds.DTS = 0;
    }

    std::uint32_t t = decoding;
    std::uint32_t objectStart = decoding;
    for (COds& ods : set.Objects) {
        std::uint16_t width = 0;
        std::uint16_t height = 0;
        // Each new object starts decoding where the one before it finished. Its later fragments
        // share the same start and finish times.
        if (ods.FirstInSequence) {
            objectStart = t;
            if (ods.ObjectSize(width, height))
                t += ObjectDecodeTicks(std::uint64_t{width} * height);
        }
        ods.PTS = t;
        ods.DTS = objectStart;
    }

    if (!set.End)
        set.End.emplace();
    // END is presented when the last object finishes decoding. With no objects it uses the
    // decoding start if palettes change, otherwise the WDS time, otherwise P.
    if (!set.Objects.empty())
        set.End->PTS = t;
    else if (!set.Palettes.empty())
        set.End->PTS = decoding;
    else if (set.Wds)
        set.End->PTS = set.Wds->PTS;
    else
        set.End->PTS = presentation;
    set.End->DTS = 0;
}

}  // namespace tandeo
