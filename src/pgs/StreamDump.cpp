/*
 * Renders segments read back from a stream as text: one fixed-width line per segment, and a count
 * over the whole stream. Each line relies on the segment's own Dump for its type-specific fields.
 */
#include "StreamDump.h"

#include "TextFormat.h"
#include "Timing.h"

namespace tandeo {

std::string DumpSegmentLine(const SReadSegment& read)
{
    const CSegmentBase& s = *read.Segment;
    // Times appear both as raw ticks and as seconds, computed in double as ticks divided by
    // TicksPerSecond.
    return FormatText("%10llu  %-3s  PTS %10u (%11.6f s)  DTS %10u (%11.6f s)  %s",
                      static_cast<unsigned long long>(read.Offset), SegmentTypeName(s.Type), s.PTS,
                      s.PTS / double(TicksPerSecond), s.DTS, s.DTS / double(TicksPerSecond),
                      s.Dump().c_str());
}

std::string DumpSummary(const SStreamContent& content)
{
    std::size_t sets = 0;
    std::size_t epochs = 0;
    std::size_t objects = 0;
    for (const SReadSegment& read : content.Segments) {
        // Each PCS opens one display set, and an epoch is counted for each set whose state is
        // Epoch Start.
        if (read.Segment->Type == ESegmentType::Pcs) {
            ++sets;
            if (static_cast<const CPcs&>(*read.Segment).CompositionState ==
                ECompositionState::EpochStart)
                ++epochs;
        } else if (read.Segment->Type == ESegmentType::Ods &&
                   static_cast<const COds&>(*read.Segment).FirstInSequence) {
            // Only first fragments are counted, so an object split over several ODS segments
            // counts once.
            ++objects;
        }
    }
    return FormatText("display sets %zu, epochs %zu, objects %zu, segments %zu, bytes %llu", sets,
                      epochs, objects, content.Segments.size(),
                      static_cast<unsigned long long>(content.Bytes));
}

}  // namespace tandeo
