/*
 * Turns display sets into bytes and writes them to one or two devices. Each segment is serialised
 * into a buffer, framed for SUP when no index device is given, and its index record goes into a
 * second buffer. Both buffers are written out together once the set is complete. WriteSet checks a
 * set, adds PCS, WDS, palettes, objects and END in that order, then flushes. WriteEpoch shares one
 * writer across its sets and stops at the first set that is refused or fails.
 */
#include "StreamWriter.h"

#include "ByteOrder.h"
#include "MuiIndex.h"

namespace tandeo {

namespace {

bool WriteAll(QIODevice& device, const std::vector<std::uint8_t>& bytes)
{
    // A short write counts as a failure: the device must take every byte in this one call.
    return device.write(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

// Segments are gathered per display set and written in one call per file,
// which keeps the number of device calls small for sets with many objects.
class CSetWriter {
public:
    CSetWriter(QIODevice& main, QIODevice* mui) : Main(main), Mui(mui) {}

    bool Add(CSegmentBase& segment)
    {
        // The framing follows from whether there is an index device. A PES stream holds bare
        // segments, and their times go into the index record instead.
        if (!SerialiseSegment(segment, Mui == nullptr, MainBytes))
            return false;
        if (Mui) {
            const SMuiRecord record = MakeMuiRecord(segment);
            MuiBytes.insert(MuiBytes.end(), record.begin(), record.end());
        }
        return true;
    }

    // Clears the gathered bytes whether or not the writes succeed.
    bool Flush()
    {
        // The && short-circuits, so when the main write fails the index bytes of this set are not
        // written at all.
        const bool ok = WriteAll(Main, MainBytes) && (!Mui || WriteAll(*Mui, MuiBytes));
        MainBytes.clear();
        MuiBytes.clear();
        return ok;
    }

private:
    QIODevice& Main;
    QIODevice* Mui;
    std::vector<std::uint8_t> MainBytes;
    std::vector<std::uint8_t> MuiBytes;
};

bool AddDisplaySet(CDsData& set, CSetWriter& writer)
{
    // The set's state is copied into the PCS just before it is serialised, so the written PCS
    // always carries the set's own composition state.
    set.Pcs.CompositionState = set.CompositionState;
    if (!writer.Add(set.Pcs))
        return false;
    if (set.Wds && !writer.Add(*set.Wds))
        return false;
    for (CPds& pds : set.Palettes) {
        if (!writer.Add(pds))
            return false;
    }
    for (COds& ods : set.Objects) {
        if (!writer.Add(ods))
            return false;
    }
    return writer.Add(*set.End);
}

EWriteResult WriteSet(CDsData& set, CSetWriter& writer)
{
    if (!CheckDisplaySet(set))
        return EWriteResult::Refused;
    // When Add fails, the flush is skipped, so none of this set's bytes reach the devices. Only a
    // failed device write can leave part of a set written.
    if (!AddDisplaySet(set, writer) || !writer.Flush())
        return EWriteResult::Failed;
    return EWriteResult::Written;
}

}  // namespace

bool SerialiseSegment(CSegmentBase& segment, bool framed, std::vector<std::uint8_t>& out)
{
    const std::size_t start = out.size();
    if (framed) {
        out.push_back('P');
        out.push_back('G');
        PutU32(out, segment.PTS);
        PutU32(out, segment.DTS);
    }
    // Serialise reports 0 for a payload that does not fit. Resizing back to start also drops any
    // framing already appended, so out keeps only whole segments.
    if (segment.Serialise(out) == 0) {
        out.resize(start);
        return false;
    }
    return true;
}

bool WriteSegment(CSegmentBase& segment, QIODevice& main, QIODevice* mui)
{
    CSetWriter writer(main, mui);
    return writer.Add(segment) && writer.Flush();
}

EWriteResult WriteDisplaySet(CDsData& set, QIODevice& main, QIODevice* mui)
{
    CSetWriter writer(main, mui);
    return WriteSet(set, writer);
}

EWriteResult WriteEpoch(CEpochData& epoch, QIODevice& main, QIODevice* mui)
{
    // One writer serves the whole epoch. Each set is flushed, and so cleared, before the next, and
    // clear() keeps the buffers' capacity for the following sets.
    CSetWriter writer(main, mui);
    for (CDsData& set : epoch) {
        const EWriteResult result = WriteSet(set, writer);
        if (result != EWriteResult::Written)
            return result;
    }
    return EWriteResult::Written;
}

}  // namespace tandeo
