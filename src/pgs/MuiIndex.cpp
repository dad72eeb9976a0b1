/*
 * Builds and reads the 14-byte records of the ".mui" index and writes its header and trailer; a
 * writer sends WriteMuiHeader first, then one MakeMuiRecord per segment in stream order, then
 * WriteMuiTrailer.
 */
#include "MuiIndex.h"

#include "ByteOrder.h"

namespace tandeo {

namespace {

bool WriteAll(QIODevice& device, const std::uint8_t* data, std::size_t length)
{
    // A short write counts as a failure, so callers get false whenever fewer than all bytes
    // reached the device.
    return device.write(reinterpret_cast<const char*>(data), static_cast<qint64>(length)) ==
           static_cast<qint64>(length);
}

}  // namespace

SMuiRecord MakeMuiRecord(const CSegmentBase& segment)
{
    SMuiRecord record{};
    record[0] = static_cast<std::uint8_t>(segment.Type);
    const unsigned length = SegmentHeaderSize + segment.Size;
    SetU16(&record[3], length);
    // A DTS of 0 stands for none, so the PTS is stored in its place.
    const std::uint32_t dts = segment.DTS != 0 ? segment.DTS : segment.PTS;
    SetU32(&record[5], (dts + MuiTimeOffset) >> 1);
    SetU32(&record[9], (segment.PTS + MuiTimeOffset) >> 2);
    return record;
}

SMuiEntry ReadMuiRecord(const std::uint8_t* record)
{
    SMuiEntry entry;
    entry.Type = static_cast<ESegmentType>(record[0]);
    entry.Length = GetU16(record + 3);
    // The shifts undo those of MakeMuiRecord and the dropped low bits come back as zero: a PTS of
    // 90001 is stored as (54090001 >> 2) = 13522500 and reads back as 54090000 - 54000000 = 90000.
    entry.DTS = (GetU32(record + 5) << 1) - MuiTimeOffset;
    entry.PTS = (GetU32(record + 9) << 2) - MuiTimeOffset;
    return entry;
}

// A record is the trailer only when its first byte is 0xFF and all other 13 bytes are zero, the
// pattern WriteMuiTrailer writes.
bool IsMuiTrailer(const std::uint8_t* record)
{
    if (record[0] != 0xFF)
        return false;
    for (std::size_t i = 1; i < MuiRecordSize; ++i) {
        if (record[i] != 0)
            return false;
    }
    return true;
}

bool WriteMuiHeader(QIODevice& mui)
{
    return WriteAll(mui, MuiHeader.data(), MuiHeader.size());
}

bool WriteMuiTrailer(QIODevice& mui)
{
    SMuiRecord trailer{};
    trailer[0] = 0xFF;
    return WriteAll(mui, trailer.data(), trailer.size());
}

}  // namespace tandeo
