/*
 * Checks a parsed subtitle segment stream against a model of the decoder's buffers and timing, and
 * collects rule violations and summary figures into a report. CheckDecoderModel builds a CModel
 * whose Run gives each segment its PTS and effective DTS, groups the segments into display sets
 * from PCS to END, and checks each set in stream order. Epoch state (windows, object and palette
 * slots, last showings) carries from one set to the next. After that pass, the coded-data buffer
 * and the number of sets per second are measured over all sets at once. CheckStreamFile reads a
 * file first, and FormatModelReport turns a report into text.
 */
#include "DecoderModel.h"

#include "TextFormat.h"
#include "Timing.h"
#include "VideoFormats.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>

namespace tandeo {

namespace {

using ull = unsigned long long;

// Name is what RuleName prints; Hard decides whether a violation of the rule fails Passes when it
// is not strict.
struct SRuleInfo {
    const char* Name;
    bool Hard;
};

// Indexed by ERule's numeric value, so the entries must stay in the same order as the enum.
constexpr SRuleInfo Rules[RuleCount] = {
    {"segment payload", true},
    {"object data", true},
    {"composition objects", true},
    {"windows", true},
    {"placement", true},
    {"object ids", true},
    {"object size", true},
    {"object buffer", true},
    {"coded buffer", true},
    {"palettes", true},
    {"palette range", false},
    {"versions", false},
    {"stale version", true},
    {"composition number", false},
    {"epoch start", true},
    {"PTS and DTS", true},
    {"order", true},
    {"decode time", true},
    {"one decoder", true},
    {"spacing", true},
    {"palette-only update", true},
    {"in use", true},
    {"buffered sets", true},
    {"segment times", false},
};

// A segment with the time stamps the decoder goes by.
struct STimedSegment {
    const CSegmentBase* Segment = nullptr;
    // Byte position of the segment in the file, reported with each violation found at it.
    std::uint64_t Offset = 0;
    std::uint32_t Pts = 0;
    std::uint32_t Dts = 0;  // the PTS where the stream gives no DTS
};

// One object as a set defines it: its fragments joined.
struct SObjectDefinition {
    // The segment with the object's first fragment; violations about the object are reported at
    // its offset and DTS.
    const STimedSegment* First = nullptr;
    std::uint16_t Id = 0;
    std::uint8_t Version = 0;
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    // The payloads of all the object's fragments, joined in stream order.
    std::vector<std::uint8_t> Data;
};

// One display set. It holds pointers into CModel::Timed, which stay valid because Timed is never
// resized after Run fills it.
struct SSet {
    const STimedSegment* Pcs = nullptr;
    const STimedSegment* Wds = nullptr;
    std::vector<const STimedSegment*> Palettes;
    std::vector<SObjectDefinition> Objects;
    std::vector<const STimedSegment*> Segments;  // all, in order
};

// What the epoch's object buffer holds for one object id across the sets that define it.
struct SObjectSlot {
    std::uint16_t Width = 0;  // of the first definition: the slot
    std::uint16_t Height = 0;
    // Size of the latest definition, which is the size placed by compositions; it may be smaller
    // than the slot.
    std::uint16_t CurrentWidth = 0;
    std::uint16_t CurrentHeight = 0;
    std::uint8_t Version = 0;
    std::vector<std::uint8_t> Data;
    std::optional<std::uint32_t> LastShown;  // PTS of the last set that showed it
};

struct SPaletteSlot {
    std::uint8_t Version = 0;
    std::vector<SPaletteEntry> Entries;
    std::optional<std::uint32_t> LastShown;
};

// The state kept from one Epoch Start until the next one replaces it.
struct SEpoch {
    // Set by the first WDS of the epoch; every later WDS in the epoch is compared against it.
    std::optional<std::vector<SWindow>> Windows;
    std::map<std::uint16_t, SObjectSlot> Objects;
    std::map<std::uint8_t, SPaletteSlot> Palettes;
    // Sum of width times height of each object's first definition in the epoch; redefinitions
    // reuse the slot and add nothing.
    std::uint64_t SlotBytes = 0;
    // Makes sure the object-buffer overflow is reported only once per epoch.
    bool BufferReported = false;
};

std::uint64_t Area(const SWindow& window)
{
    return std::uint64_t{window.Width} * window.Height;
}

// Rectangles are half-open, so rectangles that only share an edge do not overlap: x 0..10 and x
// 10..20 give 0 < 20 and 10 < 10, which is false.
bool Overlap(std::int64_t x1, std::int64_t y1, std::int64_t w1, std::int64_t h1, std::int64_t x2,
             std::int64_t y2, std::int64_t w2, std::int64_t h2)
{
    return x1 < x2 + w2 && x2 < x1 + w1 && y1 < y2 + h2 && y2 < y1 + h1;
}

double Seconds(std::uint32_t ticks)
{
    return ticks / static_cast<double>(TicksPerSecond);
}

class CModel {
public:
    // Slack is the time-stamp resolution in ticks, so the comparisons below tolerate that much
    // error.
    CModel(const SModelOptions& options, SModelReport& report)
        : Slack(options.Resolution), ZeroDtsIsAbsent(options.ZeroDtsIsAbsent), Report(report)
    {
    }

    void Run(const std::vector<SReadSegment>& segments)
    {
        // Reserved to the final size, so push_back never reallocates and the pointers that sets
        // keep into Timed stay valid.
        Timed.reserve(segments.size());
        for (const SReadSegment& read : segments) {
            const CSegmentBase& s = *read.Segment;
            // A DTS of 0 counts as absent only when the options say so; in that case the PTS is
            // used as the DTS.
            Timed.push_back(
                {&s, read.Offset, s.PTS, s.DTS == 0 && ZeroDtsIsAbsent ? s.PTS : s.DTS});
        }
        std::vector<SSet> sets = GatherSets();
        for (const SSet& set : sets) {
            // CheckSegments runs before CheckSet for each set, so LastDts and the segment order
            // checks follow the stream as it arrives.
            CheckSegments(set);
            CheckSet(set);
        }
        // Run after every set is checked because it needs all segments at once to place their
        // arrivals backwards from their DTS.
        CheckCodedBuffer(sets);
        CountSetsPerSecond(sets);
        // An Epoch Start records the closing epoch's buffer use, so the last epoch has to be
        // recorded here.
        if (Epoch)
            Report.Figures.ObjectBufferUse.push_back(Epoch->SlotBytes);
        Report.Figures.DisplaySets = sets.size();
    }

private:
    // Counts the violation under its rule and records it with the byte offset of `at` and the PTS
    // of the set it belongs to.
    void Add(ERule rule, const STimedSegment& at, std::uint32_t pts, std::string text)
    {
        ++Report.Counts[static_cast<std::size_t>(rule)];
        Report.Violations.push_back({rule, at.Offset, pts, std::move(text)});
    }

    // a <= b, allowing for the resolution of the time stamps.
    bool NotAfter(std::int64_t a, std::int64_t b) const { return a <= b + Slack; }

    // Segments before the first PCS, or between an END and the next PCS, belong to no set and are
    // skipped.
    std::vector<SSet> GatherSets()
    {
        std::vector<SSet> sets;
        // The set being gathered is the last one until its END arrives.
        bool open = false;
        for (const STimedSegment& timed : Timed) {
            const CSegmentBase& s = *timed.Segment;
            if (s.Type == ESegmentType::Pcs) {
                // No END closed the previous set, so that unfinished set is discarded and never
                // checked.
                if (open)
                    sets.pop_back();
                sets.emplace_back();
                sets.back().Pcs = &timed;
                open = true;
            }
            if (!open)
                continue;
            SSet& set = sets.back();
            set.Segments.push_back(&timed);
            switch (s.Type) {
            case ESegmentType::Wds: set.Wds = &timed; break;
            case ESegmentType::Pds: set.Palettes.push_back(&timed); break;
            case ESegmentType::Ods: {
                const auto& ods = static_cast<const COds&>(s);
                // An ODS that is not marked first in its sequence continues the last object. If
                // the set has no object yet, it starts one anyway so its data is kept.
                if (ods.FirstInSequence || set.Objects.empty()) {
                    SObjectDefinition definition;
                    definition.First = &timed;
                    definition.Id = ods.ObjectId;
                    definition.Version = ods.ObjectVersion;
                    // The size comes from the segment that starts the object; later fragments only
                    // add data.
                    ods.ObjectSize(definition.Width, definition.Height);
                    set.Objects.push_back(std::move(definition));
                }
                SObjectDefinition& definition = set.Objects.back();
                definition.Data.insert(definition.Data.end(), ods.Data.begin(), ods.Data.end());
                break;
            }
            case ESegmentType::End: open = false; break;
            default: break;
            }
        }
        // A set cut off by a fault in its object data is left out.
        if (open)
            sets.pop_back();
        return sets;
    }

    // Checks the stamps of every segment in a set: payload size, DTS not after PTS and less than a
    // second before it, DTS never going back from the previous segment (LastDts carries across
    // sets), and for each segment other than the PCS, a place inside the composition's DTS..PTS
    // span.
    void CheckSegments(const SSet& set)
    {
        const STimedSegment& pcs = *set.Pcs;
        for (const STimedSegment* timed : set.Segments) {
            const CSegmentBase& s = *timed->Segment;
            if (s.Size > MaxSegmentPayloadBytes)
                Add(ERule::SegmentPayload, *timed, pcs.Pts,
                    FormatText("%s payload of %u bytes, more than %zu", SegmentTypeName(s.Type),
                               s.Size, MaxSegmentPayloadBytes));
            // The second test uses >=, so a gap of exactly TicksPerSecond between DTS and PTS is
            // reported.
            if (!NotAfter(timed->Dts, timed->Pts) ||
                std::int64_t{timed->Pts} - timed->Dts >= TicksPerSecond)
                Add(ERule::PtsAndDts, *timed, pcs.Pts,
                    FormatText("%s DTS %u and PTS %u: the DTS must come first and less than a "
                               "second before",
                               SegmentTypeName(s.Type), timed->Dts, timed->Pts));
            // Slack lets a DTS fall up to Slack ticks below the previous one without a report.
            if (LastDts && !NotAfter(*LastDts, timed->Dts))
                Add(ERule::Order, *timed, pcs.Pts,
                    FormatText("%s DTS %u comes before the DTS %u of the segment before it",
                               SegmentTypeName(s.Type), timed->Dts, *LastDts));
            LastDts = timed->Dts;
            // The PCS defines the span the other segments are measured against, so it skips the
            // checks below.
            if (timed == set.Pcs)
                continue;
            if (!NotAfter(timed->Pts, pcs.Pts) || !NotAfter(pcs.Dts, timed->Dts))
                Add(ERule::SegmentTimes, *timed, pcs.Pts,
                    FormatText("%s PTS %u, DTS %u outside its composition's PTS %u and DTS %u",
                               SegmentTypeName(s.Type), timed->Pts, timed->Dts, pcs.Pts, pcs.Dts));
            if (s.Type == ESegmentType::Pds &&
                std::llabs(std::int64_t{timed->Pts} - timed->Dts) >= Slack)
                Add(ERule::SegmentTimes, *timed, pcs.Pts,
                    FormatText("PDS PTS %u differs from its DTS %u", timed->Pts, timed->Dts));
            // Checked only when Slack is at most 1; at coarser resolutions equal stamps are not
            // reported.
            if ((s.Type == ESegmentType::Ods || s.Type == ESegmentType::Wds) &&
                timed->Pts == timed->Dts && Slack <= 1)
                Add(ERule::SegmentTimes, *timed, pcs.Pts,
                    FormatText("%s PTS equals its DTS %u", SegmentTypeName(s.Type), timed->Dts));
        }
    }

    // The checks run in a fixed order. The epoch is started or continued first. The window,
    // palette and object checks then update its slots, and CheckComposition and CheckTiming read
    // the updated slots.
    void CheckSet(const SSet& set)
    {
        const STimedSegment& at = *set.Pcs;
        const auto& pcs = static_cast<const CPcs&>(*at.Segment);
        const std::uint32_t pts = at.Pts;

        // PTS must strictly increase from set to set; no Slack is allowed here.
        if (LastPcsPts && !(pts > *LastPcsPts))
            Add(ERule::Order, at, pts,
                FormatText("PCS PTS %u is not after the PTS %u of the set before", pts,
                           *LastPcsPts));
        // The expected number wraps through the uint16 cast, so 0 correctly follows 65535.
        if (LastNumber && pcs.CompositionNumber != static_cast<std::uint16_t>(*LastNumber + 1))
            Add(ERule::CompositionNumber, at, pts,
                FormatText("composition number %u follows %u", pcs.CompositionNumber, *LastNumber));
        LastNumber = pcs.CompositionNumber;

        StartEpochIfAny(set, pcs);
        SEpoch& epoch = *Epoch;

        CheckWindows(set, pcs, epoch);
        CheckPalettes(set, pcs, epoch);
        CheckObjects(set, epoch);
        CheckComposition(set, pcs, epoch);
        CheckPaletteUpdate(set, pcs);
        CheckTiming(set, pcs, epoch);

        // LastShown is stamped only after the checks, so a redefinition in this same set is
        // compared only with showings by earlier sets.
        for (const SCompositionObject& object : pcs.Objects) {
            auto found = epoch.Objects.find(object.ObjectId);
            if (found != epoch.Objects.end())
                found->second.LastShown = pts;
        }
        // The palette counts as shown only when the set shows at least one object with it.
        if (!pcs.Objects.empty()) {
            auto found = epoch.Palettes.find(pcs.PaletteId);
            if (found != epoch.Palettes.end())
                found->second.LastShown = pts;
        }
        LastPcsPts = pts;
        EpochLastPts = pts;
    }

    // An Epoch Start records the closing epoch's object-buffer use and begins an empty epoch. Any
    // other state continues the current epoch. If the stream does not open with an Epoch Start, an
    // epoch is still started after the report, so later checks always have one.
    void StartEpochIfAny(const SSet& set, const CPcs& pcs)
    {
        const STimedSegment& at = *set.Pcs;
        if (pcs.CompositionState == ECompositionState::EpochStart) {
            // The new epoch may not begin decoding before the previous epoch's last set is shown,
            // within Slack.
            if (EpochLastPts && !NotAfter(*EpochLastPts, at.Dts))
                Add(ERule::EpochStart, at, at.Pts,
                    FormatText("Epoch Start decoded from %u, before the previous epoch's last "
                               "PTS %u",
                               at.Dts, *EpochLastPts));
            if (Epoch)
                Report.Figures.ObjectBufferUse.push_back(Epoch->SlotBytes);
            Epoch.emplace();
            ++Report.Figures.Epochs;
            return;
        }
        if (!Epoch) {
            Add(ERule::EpochStart, at, at.Pts,
                FormatText("the stream opens with a %s, not an Epoch Start",
                           CompositionStateName(pcs.CompositionState)));
            Epoch.emplace();
            ++Report.Figures.Epochs;
        }
    }

    void CheckWindows(const SSet& set, const CPcs& pcs, SEpoch& epoch)
    {
        const STimedSegment& at = *set.Pcs;
        // Without a WDS, only a palette-only update is allowed; the epoch's windows stay as they
        // were.
        if (!set.Wds) {
            if (!pcs.PaletteUpdate)
                Add(ERule::Windows, at, at.Pts,
                    "the set has no WDS and is not a palette-only update");
            return;
        }
        const auto& wds = static_cast<const CWds&>(*set.Wds->Segment);
        const std::vector<SWindow>& windows = wds.Windows;
        if (windows.empty() || windows.size() > MaxWindows)
            Add(ERule::Windows, *set.Wds, at.Pts,
                FormatText("%zu windows; a WDS holds 1 or 2", windows.size()));
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const SWindow& w = windows[i];
            if (w.WindowId > 1)
                Add(ERule::Windows, *set.Wds, at.Pts, FormatText("window id %u", w.WindowId));
            // Widened to 32 bits so that X plus Width cannot wrap past 65535.
            if (std::uint32_t{w.X} + w.Width > pcs.Video.Width ||
                std::uint32_t{w.Y} + w.Height > pcs.Video.Height)
                Add(ERule::Windows, *set.Wds, at.Pts,
                    FormatText("window %u (%u,%u %ux%u) leaves the %ux%u plane", w.WindowId, w.X,
                               w.Y, w.Width, w.Height, pcs.Video.Width, pcs.Video.Height));
            // Each pair is compared once, j before i; a repeated id is reported as a repeat
            // instead of as an overlap.
            for (std::size_t j = 0; j < i; ++j) {
                const SWindow& v = windows[j];
                if (v.WindowId == w.WindowId)
                    Add(ERule::Windows, *set.Wds, at.Pts,
                        FormatText("window id %u twice", w.WindowId));
                else if (Overlap(w.X, w.Y, w.Width, w.Height, v.X, v.Y, v.Width, v.Height))
                    Add(ERule::Windows, *set.Wds, at.Pts,
                        FormatText("windows %u and %u overlap", v.WindowId, w.WindowId));
            }
        }
        // The first WDS of an epoch fixes its windows; any later WDS must be equal to it in every
        // field and in the same order.
        if (!epoch.Windows)
            epoch.Windows = windows;
        else if (*epoch.Windows != windows)
            Add(ERule::Windows, *set.Wds, at.Pts, "the windows change inside the epoch");
    }

    void CheckPalettes(const SSet& set, const CPcs& pcs, SEpoch& epoch)
    {
        const STimedSegment& at = *set.Pcs;
        // Palette ids already defined in this set, used to catch a second PDS for the same id.
        std::vector<std::uint8_t> seen;
        for (const STimedSegment* timed : set.Palettes) {
            const auto& pds = static_cast<const CPds&>(*timed->Segment);
            if (pds.PaletteId > MaxPaletteId)
                Add(ERule::Palettes, *timed, at.Pts,
                    FormatText("palette id %u; ids run from 0 to 7", pds.PaletteId));
            if (pds.Entries.size() > MaxPaletteEntries)
                Add(ERule::Palettes, *timed, at.Pts,
                    FormatText("%zu palette entries", pds.Entries.size()));
            if (std::find(seen.begin(), seen.end(), pds.PaletteId) != seen.end())
                Add(ERule::Palettes, *timed, at.Pts,
                    FormatText("palette %u defined twice in one set", pds.PaletteId));
            seen.push_back(pds.PaletteId);
            for (const SPaletteEntry& e : pds.Entries) {
                // The loop breaks after either report, so each PDS gives at most one palette-range
                // violation.
                if (e.Y < 16 || e.Y > 235 || e.Cb < 16 || e.Cb > 240 || e.Cr < 16 || e.Cr > 240) {
                    Add(ERule::PaletteRange, *timed, at.Pts,
                        FormatText("entry %u: Y %u, Cb %u, Cr %u outside 16..235 and 16..240",
                                   e.EntryId, e.Y, e.Cb, e.Cr));
                    break;
                }
                if (e.EntryId == 255 && e.T != 0) {
                    Add(ERule::PaletteRange, *timed, at.Pts,
                        FormatText("entry 255 has opacity %u; it is the transparent entry", e.T));
                    break;
                }
            }

            auto found = epoch.Palettes.find(pds.PaletteId);
            // A new id is stored with no LastShown, so it cannot be in use when it is first
            // redefined.
            if (found == epoch.Palettes.end()) {
                if (pds.PaletteVersion != 0)
                    Add(ERule::Versions, *timed, at.Pts,
                        FormatText("new palette %u starts at version %u", pds.PaletteId,
                                   pds.PaletteVersion));
                // Counted before the insert, so when MaxPaletteId + 1 ids are already present, any
                // further new id is one too many.
                if (epoch.Palettes.size() >= MaxPaletteId + 1u)
                    Add(ERule::Palettes, *timed, at.Pts, "more than 8 palettes in the epoch");
                epoch.Palettes[pds.PaletteId] = {pds.PaletteVersion, pds.Entries, std::nullopt};
                continue;
            }
            SPaletteSlot& slot = found->second;
            // A palette last shown by the set at PTS p may be replaced only by a segment decoded
            // at or after p, within Slack.
            if (slot.LastShown && !NotAfter(*slot.LastShown, timed->Dts))
                Add(ERule::InUse, *timed, at.Pts,
                    FormatText("palette %u redefined at %u, before the set at PTS %u that shows "
                               "it",
                               pds.PaletteId, timed->Dts, *slot.LastShown));
            // The same version must carry identical entries. A new version must be exactly one
            // more, and the uint8 cast lets 0 follow 255.
            if (pds.PaletteVersion == slot.Version) {
                if (pds.Entries != slot.Entries)
                    Add(ERule::StaleVersion, *timed, at.Pts,
                        FormatText("palette %u version %u redefined with other entries",
                                   pds.PaletteId, pds.PaletteVersion));
            } else if (pds.PaletteVersion != static_cast<std::uint8_t>(slot.Version + 1)) {
                Add(ERule::Versions, *timed, at.Pts,
                    FormatText("palette %u goes from version %u to %u", pds.PaletteId, slot.Version,
                               pds.PaletteVersion));
            }
            // The slot takes the new definition whatever was reported, so later sets are checked
            // against what the stream actually sent.
            slot.Version = pds.PaletteVersion;
            slot.Entries = pds.Entries;
        }
        // Checked after this set's palettes are stored, so a palette defined in the same set
        // counts as defined.
        if (epoch.Palettes.find(pcs.PaletteId) == epoch.Palettes.end())
            Add(ERule::Palettes, at, at.Pts,
                FormatText("the composition names palette %u, which is not defined",
                           pcs.PaletteId));
    }

    void CheckObjects(const SSet& set, SEpoch& epoch)
    {
        const std::uint32_t pts = set.Pcs->Pts;
        std::vector<std::uint16_t> seen;
        for (const SObjectDefinition& object : set.Objects) {
            // Violations about an object are reported at its first fragment.
            const STimedSegment& at = *object.First;
            if (object.Id > MaxObjectId)
                Add(ERule::ObjectIds, at, pts,
                    FormatText("object id %u; ids run from 0 to 63", object.Id));
            if (std::find(seen.begin(), seen.end(), object.Id) != seen.end())
                Add(ERule::ObjectIds, at, pts,
                    FormatText("object %u defined twice in one set", object.Id));
            seen.push_back(object.Id);
            if (object.Width < SmallestObjectSide || object.Height < SmallestObjectSide ||
                object.Width > LargestObjectSide || object.Height > LargestObjectSide)
                Add(ERule::ObjectSize, at, pts,
                    FormatText("object %u is %ux%u; sides run from 8 to 4096", object.Id,
                               object.Width, object.Height));

            auto found = epoch.Objects.find(object.Id);
            if (found == epoch.Objects.end()) {
                if (object.Version != 0)
                    Add(ERule::Versions, at, pts,
                        FormatText("new object %u starts at version %u", object.Id,
                                   object.Version));
                SObjectSlot slot;
                slot.Width = slot.CurrentWidth = object.Width;
                slot.Height = slot.CurrentHeight = object.Height;
                slot.Version = object.Version;
                slot.Data = object.Data;
                epoch.Objects[object.Id] = std::move(slot);
                // Only a first definition reserves space: objects of 1920x100 and 600x80 reserve
                // 192000 + 48000 = 240000 bytes for the rest of the epoch.
                epoch.SlotBytes += std::uint64_t{object.Width} * object.Height;
                if (epoch.SlotBytes > ObjectBufferBytes && !epoch.BufferReported) {
                    epoch.BufferReported = true;
                    Add(ERule::ObjectBuffer, at, pts,
                        FormatText("the epoch's objects need %llu bytes, more than the %u of the "
                                   "object buffer",
                                   ull(epoch.SlotBytes), ObjectBufferBytes));
                }
                continue;
            }
            SObjectSlot& slot = found->second;
            // A redefinition must fit the slot by area, not side by side: a 100x50 slot accepts a
            // 50x100 object, since 5000 is not greater than 5000.
            if (std::uint64_t{object.Width} * object.Height >
                std::uint64_t{slot.Width} * slot.Height)
                Add(ERule::ObjectSize, at, pts,
                    FormatText("object %u redefined as %ux%u, larger than its first %ux%u",
                               object.Id, object.Width, object.Height, slot.Width, slot.Height));
            // As with palettes, an object shown by the set at PTS p may be redefined only by a
            // segment decoded at or after p.
            if (slot.LastShown && !NotAfter(*slot.LastShown, at.Dts))
                Add(ERule::InUse, at, pts,
                    FormatText("object %u redefined at %u, before the set at PTS %u that shows it",
                               object.Id, at.Dts, *slot.LastShown));
            if (object.Version == slot.Version) {
                if (object.Data != slot.Data)
                    Add(ERule::StaleVersion, at, pts,
                        FormatText("object %u version %u redefined with other data", object.Id,
                                   object.Version));
            } else if (object.Version != static_cast<std::uint8_t>(slot.Version + 1)) {
                Add(ERule::Versions, at, pts,
                    FormatText("object %u goes from version %u to %u", object.Id, slot.Version,
                               object.Version));
            }
            // The slot takes the new version, data and current size even after a report, so later
            // compositions are placed with the size that was actually sent.
            slot.Version = object.Version;
            slot.Data = object.Data;
            slot.CurrentWidth = object.Width;
            slot.CurrentHeight = object.Height;
        }
    }

    void CheckComposition(const SSet& set, const CPcs& pcs, const SEpoch& epoch)
    {
        const STimedSegment& at = *set.Pcs;
        if (pcs.Objects.size() > MaxCompositionObjects)
            Add(ERule::CompositionObjects, at, at.Pts,
                FormatText("%zu composition objects", pcs.Objects.size()));
        struct SPlaced {
            std::int64_t x, y, w, h;
        };
        std::vector<SPlaced> placed;
        for (const SCompositionObject& object : pcs.Objects) {
            auto found = epoch.Objects.find(object.ObjectId);
            if (found == epoch.Objects.end()) {
                Add(ERule::Placement, at, at.Pts,
                    FormatText("the composition shows object %u, which is not defined",
                               object.ObjectId));
                continue;
            }
            // The placed size is the current definition's, or the crop size when the object is
            // cropped.
            std::int64_t w = found->second.CurrentWidth;
            std::int64_t h = found->second.CurrentHeight;
            if (object.Cropped) {
                w = object.CropWidth;
                h = object.CropHeight;
            }
            const SWindow* window = nullptr;
            if (epoch.Windows) {
                // The loop runs over every window, so if window ids repeat, the last match is
                // used.
                for (const SWindow& candidate : *epoch.Windows)
                    window = candidate.WindowId == object.WindowId ? &candidate : window;
            }
            if (!window) {
                Add(ERule::Placement, at, at.Pts,
                    FormatText("object %u is placed in window %u, which is not defined",
                               object.ObjectId, object.WindowId));
            } else if (object.X < window->X || object.Y < window->Y ||
                       object.X + w > window->X + window->Width ||
                       object.Y + h > window->Y + window->Height) {
                Add(ERule::Placement, at, at.Pts,
                    FormatText("object %u at %u,%u (%lldx%lld) leaves window %u (%u,%u %ux%u)",
                               object.ObjectId, object.X, object.Y, static_cast<long long>(w),
                               static_cast<long long>(h), window->WindowId, window->X, window->Y,
                               window->Width, window->Height));
            }
            // Each object is tested only against the ones placed before it, so each pair is tested
            // once.
            for (const SPlaced& other : placed) {
                if (Overlap(object.X, object.Y, w, h, other.x, other.y, other.w, other.h))
                    Add(ERule::Placement, at, at.Pts, "the two composition objects overlap");
            }
            placed.push_back({object.X, object.Y, w, h});
        }
    }

    void CheckPaletteUpdate(const SSet& set, const CPcs& pcs)
    {
        if (!pcs.PaletteUpdate)
            return;
        const STimedSegment& at = *set.Pcs;
        // ids stays true only when the set sends at least one PDS and every PDS is for the palette
        // the composition names.
        bool ids = !set.Palettes.empty();
        for (const STimedSegment* timed : set.Palettes)
            ids = ids && static_cast<const CPds&>(*timed->Segment).PaletteId == pcs.PaletteId;
        if (pcs.CompositionState != ECompositionState::NormalCase || set.Wds ||
            pcs.Objects.empty() || !ids)
            Add(ERule::PaletteOnlyUpdate, at, at.Pts,
                "a palette-only update must be a Normal Case without WDS that shows an object and "
                "sends the palette it names");
    }

    // Gives 0 when there are no windows or the id is not among them, so an undefined window adds
    // no write time.
    std::uint32_t WindowTicksOf(const std::vector<SWindow>* windows, std::uint8_t id) const
    {
        if (!windows)
            return 0;
        for (const SWindow& window : *windows) {
            if (window.WindowId == id)
                return WindowAreaTicks(Area(window));
        }
        return 0;
    }

    // The ticks from the set's DTS until its composition is on the plane:
    // the plane is cleared (or the unused windows) while the objects are
    // decoded one after another, and each window is written once its object
    // is ready.
    std::uint32_t Duration(const SSet& set, const CPcs& pcs, const SEpoch& epoch) const
    {
        // The set's own WDS is used when present, otherwise the epoch's windows; with neither,
        // window writes cost nothing.
        std::optional<std::vector<SWindow>> own;
        if (set.Wds)
            own = static_cast<const CWds&>(*set.Wds->Segment).Windows;
        const std::vector<SWindow>* windows =
            own ? &*own : (epoch.Windows ? &*epoch.Windows : nullptr);

        std::uint64_t t = 0;
        // An Epoch Start clears the whole video plane. Otherwise only the windows that no shown
        // object uses are cleared, and their clearing times are added up.
        if (pcs.CompositionState == ECompositionState::EpochStart) {
            t = WindowAreaTicks(std::uint64_t{pcs.Video.Width} * pcs.Video.Height);
        } else if (windows) {
            for (const SWindow& window : *windows) {
                bool used = false;
                for (const SCompositionObject& object : pcs.Objects)
                    used = used || object.WindowId == window.WindowId;
                if (!used)
                    t += WindowAreaTicks(Area(window));
            }
        }
        // ready(id) is when that object finishes decoding. Objects decode in set order, so it adds
        // the decode time of every object up to and including this one. An object not defined in
        // this set is ready at 0.
        auto ready = [&](std::uint16_t id) {
            std::uint64_t done = 0;
            for (const SObjectDefinition& object : set.Objects) {
                done += ObjectDecodeTicks(std::uint64_t{object.Width} * object.Height);
                if (object.Id == id)
                    return done;
            }
            return std::uint64_t{0};
        };
        const std::vector<SCompositionObject>& shown = pcs.Objects;
        // Only the first two shown objects count. Example: clearing 100, A ready at 300, B at 500,
        // windows 0 and 1 each 200 ticks to write: max(100,300) = 300, +200 = 500, max(500,500) =
        // 500, +200 = 700. If both objects share one window, it is written once, after B is ready.
        if (shown.size() >= 2) {
            t = std::max(t, ready(shown[0].ObjectId));
            if (shown[0].WindowId != shown[1].WindowId)
                t += WindowTicksOf(windows, shown[0].WindowId);
            t = std::max(t, ready(shown[1].ObjectId));
            t += WindowTicksOf(windows, shown[1].WindowId);
        } else if (shown.size() == 1) {
            t = std::max(t, ready(shown[0].ObjectId)) + WindowTicksOf(windows, shown[0].WindowId);
        }
        // Capped at the largest 32-bit value instead of wrapping.
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(t, 0xFFFFFFFFu));
    }

    void CheckTiming(const SSet& set, const CPcs& pcs, const SEpoch& epoch)
    {
        const STimedSegment& at = *set.Pcs;
        const std::uint32_t duration = Duration(set, pcs, epoch);
        // The ticks left between the end of decoding (DTS plus duration) and the PTS; negative
        // when the composition cannot be ready in time.
        const std::int64_t margin = std::int64_t{at.Pts} - at.Dts - duration;
        if (margin < -static_cast<std::int64_t>(Slack))
            Add(ERule::DecodeTime, at, at.Pts,
                FormatText("the set needs %u ticks from its DTS %u, %lld more than its PTS leaves",
                           duration, at.Dts, static_cast<long long>(-margin)));
        SModelFigures& figures = Report.Figures;
        // Keeps the smallest margin over all sets; the flag marks whether any set has been
        // measured.
        if (!figures.HasDecodeMargin || margin < figures.SmallestDecodeMargin)
            figures.SmallestDecodeMargin = margin;
        figures.HasDecodeMargin = true;

        // A single decoder: a set may not start decoding before the previous set has finished,
        // within Slack.
        if (PreviousDecodeEnd && !NotAfter(*PreviousDecodeEnd, at.Dts))
            Add(ERule::OneDecoder, at, at.Pts,
                FormatText("decoding starts at %u while the set before is decoded until %llu",
                           at.Dts, ull(*PreviousDecodeEnd)));
        PreviousDecodeEnd = std::uint64_t{at.Dts} + duration;

        if (LastPcsPts) {
            const std::int64_t gap = std::int64_t{at.Pts} - *LastPcsPts;
            // With a WDS, the gap since the previous set's PTS must be longer than the time to
            // write all of its windows: with needed 500 and Slack 0, a gap of 500 is reported and
            // 501 passes.
            if (set.Wds) {
                std::uint64_t pixels = 0;
                for (const SWindow& window : static_cast<const CWds&>(*set.Wds->Segment).Windows)
                    pixels += Area(window);
                const std::uint32_t needed = WindowAreaTicks(pixels);
                if (gap + Slack <= needed)
                    Add(ERule::Spacing, at, at.Pts,
                        FormatText("%lld ticks after the set before; its windows need more than %u",
                                   static_cast<long long>(gap), needed));
            } else {
                // Without a WDS the gap only has to be one frame at the composition's frame rate,
                // and here a gap equal to the frame passes.
                const std::uint32_t frame = FrameToTicks(1, NominalRateOfCode(pcs.Video.FrameRate));
                if (gap + Slack < frame)
                    Add(ERule::Spacing, at, at.Pts,
                        FormatText("%lld ticks after the set before, less than a frame (%u)",
                                   static_cast<long long>(gap), frame));
            }
        }

        // Sets shown by this set's DTS have left the decoder, so they no longer count as waiting.
        while (!Pending.empty() && Pending.front() <= at.Dts)
            Pending.pop_front();
        // Reported when MaxBufferedSets or more sets are still waiting as this one starts.
        if (Pending.size() >= MaxBufferedSets)
            Add(ERule::BufferedSets, at, at.Pts,
                FormatText("%zu sets are decoded and wait to be shown when this one starts",
                           Pending.size()));
        Pending.push_back(at.Pts);
        // Kept sorted so the front is always the earliest PTS, even when PTS values arrive out of
        // order.
        std::sort(Pending.begin(), Pending.end());
    }

    // The coded-data buffer as a leaky bucket: each segment arrives at the
    // buffer's rate as late as it can and leaves at its DTS; the fill is
    // looked at just before each removal.
    void CheckCodedBuffer(const std::vector<SSet>& sets)
    {
        struct SArrival {
            const STimedSegment* Segment;
            double Size, Start, End;
        };
        std::vector<SArrival> arrivals;
        for (const SSet& set : sets) {
            for (const STimedSegment* timed : set.Segments) {
                // Each segment counts its payload plus a fixed transport header.
                const double size = timed->Segment->Size + double{SegmentTransportHeader};
                arrivals.push_back({timed, size, 0, 0});
            }
        }
        const double ticksPerByte = double{TicksPerSecond} / CodedBufferRate;
        double next = INFINITY;
        // Walks backwards so that each segment finishes arriving at its DTS or just as the next
        // one starts, whichever is earlier. Arrivals run back to back at the buffer rate. If the
        // next segment starts at 1000 and this one's DTS is 1200, it ends at 1000 and starts Size
        // times ticksPerByte before that.
        for (std::size_t i = arrivals.size(); i-- > 0;) {
            SArrival& a = arrivals[i];
            a.End = std::min<double>(a.Segment->Dts, next);
            a.Start = a.End - a.Size * ticksPerByte;
            next = a.Start;
        }
        std::size_t firstHeld = 0;
        bool over = false;
        for (std::size_t i = 0; i < arrivals.size(); ++i) {
            const double removal = arrivals[i].Segment->Dts;
            // Segments removed before this removal time no longer count; firstHeld only moves
            // forward and never past i.
            while (firstHeld < i && arrivals[firstHeld].Segment->Dts < removal)
                ++firstHeld;
            double fill = 0;
            // A segment still arriving counts by the share that has arrived: with Start 0, End 100
            // and removal at 25, a quarter of its size counts.
            for (std::size_t k = firstHeld; k < arrivals.size() && arrivals[k].Start < removal;
                 ++k) {
                const SArrival& a = arrivals[k];
                const double length = a.End - a.Start;
                const double share =
                    length > 0 ? std::clamp((removal - a.Start) / length, 0.0, 1.0) : 1.0;
                fill += a.Size * share;
            }
            const auto bytes = static_cast<std::uint64_t>(std::ceil(fill));
            Report.Figures.PeakCodedBuffer = std::max(Report.Figures.PeakCodedBuffer, bytes);
            const bool nowOver = bytes > CodedBufferBytes;
            // Reported once for each stretch of overflow; a new report needs the fill to drop back
            // under the limit first.
            if (nowOver && !over)
                Add(ERule::CodedBuffer, *arrivals[i].Segment, arrivals[i].Segment->Pts,
                    FormatText("the coded-data buffer holds %llu bytes, more than %u", ull(bytes),
                               CodedBufferBytes));
            over = nowOver;
        }

        // The busiest second of the stream, by decoding time.
        std::size_t from = 0;
        // Bytes whose DTS falls within one second before the current segment's DTS.
        std::uint64_t bytes = 0;
        for (const SArrival& a : arrivals) {
            bytes += static_cast<std::uint64_t>(a.Size);
            // Slides a one-second window over the DTS values: a segment exactly TicksPerSecond
            // older than the current one falls out of the window.
            while (arrivals[from].Segment->Dts + std::uint64_t{TicksPerSecond} <= a.Segment->Dts) {
                bytes -= static_cast<std::uint64_t>(arrivals[from].Size);
                ++from;
            }
            Report.Figures.HighestBytesInOneSecond =
                std::max(Report.Figures.HighestBytesInOneSecond, bytes);
        }
    }

    void CountSetsPerSecond(const std::vector<SSet>& sets)
    {
        std::size_t from = 0;
        for (std::size_t i = 0; i < sets.size(); ++i) {
            // from moves to the first set whose PTS is less than a second before set i's, so a set
            // exactly one second earlier is not counted.
            while (std::uint64_t{sets[from].Pcs->Pts} + TicksPerSecond <= sets[i].Pcs->Pts)
                ++from;
            Report.Figures.MostSetsInOneSecond =
                std::max(Report.Figures.MostSetsInOneSecond, i - from + 1);
        }
    }

    // The time-stamp resolution in ticks, used as the tolerance in every time comparison.
    std::uint32_t Slack;
    bool ZeroDtsIsAbsent;
    SModelReport& Report;
    std::vector<STimedSegment> Timed;
    // DTS of the previous segment, kept across set boundaries.
    std::optional<std::uint32_t> LastDts;
    std::optional<std::uint32_t> LastPcsPts;
    std::optional<std::uint16_t> LastNumber;
    std::optional<std::uint32_t> EpochLastPts;
    // DTS plus decode duration of the previous set; the next set may not start decoding before it.
    std::optional<std::uint64_t> PreviousDecodeEnd;
    std::optional<SEpoch> Epoch;
    std::deque<std::uint32_t> Pending;  // PTS of sets decoded or decoding, not yet shown
};

}  // namespace

const char* RuleName(ERule rule)
{
    const auto index = static_cast<std::size_t>(rule);
    // Out-of-range values give "unknown" instead of reading past the table.
    return index < RuleCount ? Rules[index].Name : "unknown";
}

bool IsHardRule(ERule rule)
{
    const auto index = static_cast<std::size_t>(rule);
    // Out-of-range values count as authoring rules, not hard ones.
    return index < RuleCount && Rules[index].Hard;
}

bool SModelReport::Passes(bool strict) const
{
    for (std::size_t i = 0; i < RuleCount; ++i) {
        // In strict mode any violation fails; otherwise only violations of hard rules fail.
        if (Counts[i] != 0 && (strict || IsHardRule(static_cast<ERule>(i))))
            return false;
    }
    return true;
}

SModelReport CheckDecoderModel(const std::vector<SReadSegment>& segments,
                               const SModelOptions& options)
{
    SModelReport report;
    CModel(options, report).Run(segments);
    // A stable sort, so the violations of each rule keep the order in which they were found.
    std::stable_sort(report.Violations.begin(), report.Violations.end(),
                     [](const SViolation& a, const SViolation& b) { return a.Rule < b.Rule; });
    return report;
}

bool CheckStreamFile(const QString& path, SModelReport& report, std::string& error)
{
    SStreamContent content = ReadStreamFile(path);
    // A read that stopped at an object-data fault is still checked with the segments read before
    // the fault; any other failure returns the reader's error.
    if (!content.Ok() && !content.ObjectFault) {
        error = content.Error;
        return false;
    }
    SModelOptions options;
    // Files ending in .pes are checked with a resolution of 4 ticks, and a DTS of 0 is taken as a
    // real stamp.
    if (path.endsWith(".pes", Qt::CaseInsensitive)) {
        options.Resolution = 4;
        options.ZeroDtsIsAbsent = false;
    }
    report = CheckDecoderModel(content.Segments, options);
    if (!content.Ok()) {
        ++report.Counts[static_cast<std::size_t>(ERule::ObjectData)];
        SViolation violation{ERule::ObjectData, content.FaultOffset, 0, content.Error};
        // Inserted before the first violation of a later rule, which keeps the list sorted by
        // rule; its PTS is 0 because it belongs to no set.
        const auto at =
            std::find_if(report.Violations.begin(), report.Violations.end(),
                         [](const SViolation& v) { return v.Rule > ERule::ObjectData; });
        report.Violations.insert(at, std::move(violation));
    }
    return true;
}

std::string FormatModelReport(const SModelReport& report, std::size_t perRule)
{
    std::string text;
    std::array<std::size_t, RuleCount> shown{};
    for (const SViolation& v : report.Violations) {
        const auto rule = static_cast<std::size_t>(v.Rule);
        // shown keeps counting past perRule, but only the first perRule violations of each rule
        // are printed.
        if (shown[rule]++ >= perRule)
            continue;
        text += FormatText("byte %llu, %.6f s: %s: %s\n", ull(v.Offset), Seconds(v.Pts),
                           RuleName(v.Rule), v.Text.c_str());
        // After the last printed violation of a rule, one line gives how many of that rule were
        // left out.
        if (shown[rule] == perRule && report.Counts[rule] > perRule)
            text += FormatText("... and %zu more %s violations\n", report.Counts[rule] - perRule,
                               RuleName(v.Rule));
    }
    if (!report.Violations.empty())
        text += '\n';

    // A table with every rule, including ones with no violations, and whether each rule is hard or
    // only about authoring.
    text += FormatText("%-21s %-10s %s\n", "rule", "kind", "violations");
    for (std::size_t i = 0; i < RuleCount; ++i) {
        const auto rule = static_cast<ERule>(i);
        text += FormatText("%-21s %-10s %zu\n", RuleName(rule),
                           IsHardRule(rule) ? "hard" : "authoring", report.Counts[i]);
    }
    const SModelFigures& f = report.Figures;
    // The largest per-epoch object-buffer use, or 0 when no epoch was recorded.
    const std::uint64_t objectPeak =
        f.ObjectBufferUse.empty()
            ? 0
            : *std::max_element(f.ObjectBufferUse.begin(), f.ObjectBufferUse.end());
    text += '\n';
    text += FormatText("display sets: %zu in %zu epochs\n", f.DisplaySets, f.Epochs);
    text += FormatText("peak coded-buffer fill: %llu bytes (of %u)\n", ull(f.PeakCodedBuffer),
                       CodedBufferBytes);
    text += FormatText("peak object-buffer use per epoch: %llu bytes (of %u)\n", ull(objectPeak),
                       ObjectBufferBytes);
    if (f.HasDecodeMargin)
        text += FormatText("smallest decode-time margin: %.3f ms\n",
                           f.SmallestDecodeMargin * 1000.0 / TicksPerSecond);
    text += FormatText("most display sets in one second: %zu\n", f.MostSetsInOneSecond);
    // Bytes are multiplied by 8 to report the busiest second as bits per second.
    text += FormatText("highest bitrate over one second: %llu bits/s\n",
                       ull(f.HighestBytesInOneSecond * 8));
    return text;
}

}  // namespace tandeo
