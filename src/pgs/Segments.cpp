/*
 * Converts each segment kind to and from its payload bytes and renders its fields as a line of
 * text. The base Serialise writes the type byte and a placeholder length, lets the subclass append
 * its payload, then patches the real length in. Each subclass Parse checks a payload of known
 * length field by field, refusing reserved bits that are set, counts above the limits and bytes
 * left over. The constants are the fixed byte counts of each layout.
 */
#include "Segments.h"

#include "ByteOrder.h"
#include "TextFormat.h"

namespace tandeo {

namespace {

// Width 2, height 2, rate/reserved 1, composition number 2, state 1, update flag 1, palette id 1
// and object count 1.
constexpr std::size_t PcsFixedSize = 11;
// Object id 2, window id 1, flags 1, X 2, Y 2; the crop follows only when the cropped flag is set.
constexpr std::size_t CompositionObjectSize = 8;
constexpr std::size_t CropSize = 8;
// Window id 1 followed by X, Y, width and height at 2 bytes each.
constexpr std::size_t WindowSize = 9;
constexpr std::size_t PaletteEntrySize = 5;
// Object id 2, version 1 and the sequence flags 1.
constexpr std::size_t OdsFixedSize = 4;
constexpr std::size_t ObjectHeadSize = 7;  // data length (3), width (2), height (2)

}  // namespace

const char* SegmentTypeName(ESegmentType type)
{
    switch (type) {
    case ESegmentType::Pds: return "PDS";
    case ESegmentType::Ods: return "ODS";
    case ESegmentType::Pcs: return "PCS";
    case ESegmentType::Wds: return "WDS";
    case ESegmentType::End: return "END";
    // Any type byte outside the five known values falls here.
    default: return "unknown";
    }
}

bool IsKnownSegmentType(ESegmentType type)
{
    return type == ESegmentType::Pds || type == ESegmentType::Ods || type == ESegmentType::Pcs ||
           type == ESegmentType::Wds || type == ESegmentType::End;
}

const char* CompositionStateName(ECompositionState state)
{
    switch (state) {
    case ECompositionState::NormalCase: return "Normal Case";
    case ECompositionState::AcquisitionPoint: return "Acquisition Point";
    case ECompositionState::EpochStart: return "Epoch Start";
    case ECompositionState::EpochContinue: return "Epoch Continue";
    }
    // Reached only for a value outside 0..3; Parse cannot produce one, because it takes the state
    // from the top two bits of a byte.
    return "invalid state";
}

// ---- CSegmentBase ----------------------------------------------------------

std::size_t CSegmentBase::Serialise(std::vector<std::uint8_t>& out)
{
    const std::size_t start = out.size();
    PutU8(out, static_cast<std::uint8_t>(Type));
    // A placeholder for the length, patched at start + 1 once the payload size is known.
    PutU16(out, 0);
    SerialisePayload(out);
    const std::size_t payload = out.size() - start - SegmentHeaderSize;
    if (payload > MaxSegmentPayload) {
        // Removing only the bytes appended here leaves `out` exactly as it was, and leaves Size
        // unchanged.
        out.resize(start);
        return 0;
    }
    Size = static_cast<std::uint16_t>(payload);
    SetU16(&out[start + 1], static_cast<unsigned>(payload));
    return out.size() - start;
}

void CSegmentBase::CopyBase(const CSegmentBase& other)
{
    // Only the header fields are copied; the payload fields and arrays of the subclasses stay as
    // they are.
    Type = other.Type;
    Size = other.Size;
    DTS = other.DTS;
    PTS = other.PTS;
}

// ---- CPcs ------------------------------------------------------------------

SCompositionObject* CPcs::AddObject(const SCompositionObject& object)
{
    if (Objects.size() >= MaxCompositionObjects)
        return nullptr;
    Objects.push_back(object);
    return &Objects.back();
}

void CPcs::SerialisePayload(std::vector<std::uint8_t>& out) const
{
    PutU16(out, Video.Width);
    PutU16(out, Video.Height);
    // Frame-rate code in the high nibble, reserved in the low one; masking keeps each to 4 bits.
    PutU8(out, ((Video.FrameRate & 0x0F) << 4) | (Video.Reserved & 0x0F));
    PutU16(out, CompositionNumber);
    // The state goes in the top two bits and the other six stay zero, as Parse requires.
    PutU8(out, (static_cast<unsigned>(CompositionState) & 0x03) << 6);
    PutU8(out, PaletteUpdate ? 0x80 : 0x00);
    PutU8(out, PaletteId);
    PutU8(out, static_cast<unsigned>(Objects.size()));
    for (const SCompositionObject& object : Objects) {
        PutU16(out, object.ObjectId);
        PutU8(out, object.WindowId);
        PutU8(out, (object.Cropped ? 0x80 : 0) | (object.Forced ? 0x40 : 0));
        PutU16(out, object.X);
        PutU16(out, object.Y);
        // Each object therefore takes 8 bytes, or 16 with a crop.
        if (object.Cropped) {
            PutU16(out, object.CropX);
            PutU16(out, object.CropY);
            PutU16(out, object.CropWidth);
            PutU16(out, object.CropHeight);
        }
    }
}

bool CPcs::Parse(const std::uint8_t* p, std::size_t length, std::string& error)
{
    // Only the object list is emptied; the scalar fields keep earlier values until they are
    // overwritten below.
    Clear();
    if (length < PcsFixedSize) {
        error = FormatText("composition segment of %zu bytes is shorter than 11", length);
        return false;
    }
    Video.Width = GetU16(p);
    Video.Height = GetU16(p + 2);
    Video.FrameRate = p[4] >> 4;
    Video.Reserved = p[4] & 0x0F;
    CompositionNumber = GetU16(p + 5);
    CompositionState = static_cast<ECompositionState>(p[7] >> 6);
    PaletteUpdate = (p[8] & 0x80) != 0;
    PaletteId = p[9];
    // The fields are read before this check, so a refused segment still holds what was read.
    if (Video.Reserved != 0 || (p[7] & 0x3F) != 0 || (p[8] & 0x7F) != 0) {
        error = "composition segment has reserved bits set";
        return false;
    }
    const unsigned count = p[10];
    if (count > MaxCompositionObjects) {
        error = FormatText("composition segment holds %u objects (at most 2)", count);
        return false;
    }
    std::size_t at = PcsFixedSize;
    for (unsigned i = 0; i < count; ++i) {
        // `at` never exceeds `length` (it starts at 11 after the size check and grows only after
        // room is checked), so the subtraction cannot wrap.
        if (length - at < CompositionObjectSize) {
            error = FormatText("composition object %u runs past the segment's end", i);
            return false;
        }
        SCompositionObject object;
        object.ObjectId = GetU16(p + at);
        object.WindowId = p[at + 2];
        const std::uint8_t flags = p[at + 3];
        object.Cropped = (flags & 0x80) != 0;
        object.Forced = (flags & 0x40) != 0;
        object.X = GetU16(p + at + 4);
        object.Y = GetU16(p + at + 6);
        if ((flags & 0x3F) != 0) {
            error = FormatText("composition object %u has reserved flag bits set", i);
            return false;
        }
        at += CompositionObjectSize;
        if (object.Cropped) {
            if (length - at < CropSize) {
                error = FormatText("crop of composition object %u runs past the segment's end", i);
                return false;
            }
            object.CropX = GetU16(p + at);
            object.CropY = GetU16(p + at + 2);
            object.CropWidth = GetU16(p + at + 4);
            object.CropHeight = GetU16(p + at + 6);
            at += CropSize;
        }
        Objects.push_back(object);
    }
    // Example: one uncropped object needs 11 + 8 = 19 bytes; a 20-byte payload is refused here
    // with 1 extra byte.
    if (at != length) {
        error = FormatText("composition segment has %zu bytes after its objects", length - at);
        return false;
    }
    return true;
}

std::string CPcs::Dump() const
{
    std::string text = FormatText(
        "composition %u, %s, video %ux%u, rate code %u, palette update %s, palette %u, "
        "objects %zu",
        CompositionNumber, CompositionStateName(CompositionState), Video.Width, Video.Height,
        Video.FrameRate, PaletteUpdate ? "yes" : "no", PaletteId, Objects.size());
    for (const SCompositionObject& o : Objects) {
        text += FormatText(" [object %u window %u at %u,%u", o.ObjectId, o.WindowId, o.X, o.Y);
        if (o.Forced)
            text += " forced";
        if (o.Cropped)
            text += FormatText(" crop %u,%u %ux%u", o.CropX, o.CropY, o.CropWidth, o.CropHeight);
        text += "]";
    }
    return text;
}

// ---- CWds ------------------------------------------------------------------

SWindow* CWds::AddWindow(const SWindow& window)
{
    if (Windows.size() >= MaxWindows)
        return nullptr;
    Windows.push_back(window);
    return &Windows.back();
}

const SWindow* CWds::FindWindow(std::uint8_t windowId) const
{
    for (const SWindow& window : Windows) {
        if (window.WindowId == windowId)
            return &window;
    }
    return nullptr;
}

void CWds::SerialisePayload(std::vector<std::uint8_t>& out) const
{
    PutU8(out, static_cast<unsigned>(Windows.size()));
    for (const SWindow& window : Windows) {
        PutU8(out, window.WindowId);
        PutU16(out, window.X);
        PutU16(out, window.Y);
        PutU16(out, window.Width);
        PutU16(out, window.Height);
    }
}

bool CWds::Parse(const std::uint8_t* p, std::size_t length, std::string& error)
{
    Clear();
    if (length < 1) {
        error = "window segment is empty";
        return false;
    }
    const unsigned count = p[0];
    if (count > MaxWindows) {
        error = FormatText("window segment holds %u windows (at most 2)", count);
        return false;
    }
    // Example: two windows need exactly 1 + 2 × 9 = 19 bytes.
    if (length != 1 + count * WindowSize) {
        error = FormatText("window segment of %zu bytes does not hold %u windows", length, count);
        return false;
    }
    for (unsigned i = 0; i < count; ++i) {
        const std::uint8_t* w = p + 1 + i * WindowSize;
        // Braced fields in declaration order, which matches the byte layout.
        Windows.push_back({w[0], GetU16(w + 1), GetU16(w + 3), GetU16(w + 5), GetU16(w + 7)});
    }
    return true;
}

std::string CWds::Dump() const
{
    std::string text = FormatText("windows %zu", Windows.size());
    for (const SWindow& w : Windows)
        text +=
            FormatText(" [window %u at %u,%u size %ux%u]", w.WindowId, w.X, w.Y, w.Width, w.Height);
    return text;
}

// ---- CPds ------------------------------------------------------------------

void CPds::SerialisePayload(std::vector<std::uint8_t>& out) const
{
    PutU8(out, PaletteId);
    PutU8(out, PaletteVersion);
    // Entries are written in stored order, with no sorting and no check for duplicate ids.
    for (const SPaletteEntry& entry : Entries) {
        PutU8(out, entry.EntryId);
        PutU8(out, entry.Y);
        PutU8(out, entry.Cr);
        PutU8(out, entry.Cb);
        PutU8(out, entry.T);
    }
}

bool CPds::Parse(const std::uint8_t* p, std::size_t length, std::string& error)
{
    Clear();
    // Example: 17 bytes hold 2 header bytes and 3 entries; 18 bytes are refused.
    if (length < 2 || (length - 2) % PaletteEntrySize != 0) {
        error = FormatText("palette segment of %zu bytes is not 2 bytes and whole entries", length);
        return false;
    }
    const std::size_t count = (length - 2) / PaletteEntrySize;
    // The payload length alone would allow up to 13106 entries, so this limit is checked
    // separately.
    if (count > MaxPaletteEntries) {
        error = FormatText("palette segment holds %zu entries (at most 256)", count);
        return false;
    }
    PaletteId = p[0];
    PaletteVersion = p[1];
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = p + 2 + i * PaletteEntrySize;
        Entries.push_back({e[0], e[1], e[2], e[3], e[4]});
    }
    return true;
}

std::string CPds::Dump() const
{
    return FormatText("palette %u version %u, entries %zu", PaletteId, PaletteVersion,
                      Entries.size());
}

// ---- COds ------------------------------------------------------------------

bool COds::ObjectSize(std::uint16_t& width, std::uint16_t& height) const
{
    // The object data head is a 3-byte data length followed by the width at offset 3 and the
    // height at offset 5.
    if (!FirstInSequence || Data.size() < ObjectHeadSize)
        return false;
    width = GetU16(Data.data() + 3);
    height = GetU16(Data.data() + 5);
    return true;
}

void COds::SerialisePayload(std::vector<std::uint8_t>& out) const
{
    PutU16(out, ObjectId);
    PutU8(out, ObjectVersion);
    PutU8(out, (FirstInSequence ? 0x80 : 0) | (LastInSequence ? 0x40 : 0));
    out.insert(out.end(), Data.begin(), Data.end());
}

bool COds::Parse(const std::uint8_t* p, std::size_t length, std::string& error)
{
    Clear();
    if (length < OdsFixedSize) {
        error = FormatText("object segment of %zu bytes is shorter than 4", length);
        return false;
    }
    ObjectId = GetU16(p);
    ObjectVersion = p[2];
    FirstInSequence = (p[3] & 0x80) != 0;
    LastInSequence = (p[3] & 0x40) != 0;
    if ((p[3] & 0x3F) != 0) {
        error = "object segment has reserved flag bits set";
        return false;
    }
    // Only a first fragment must hold the 7-byte head; later fragments may be of any length, even
    // empty.
    if (FirstInSequence && length - OdsFixedSize < ObjectHeadSize) {
        error = "first object fragment is too short for the object's length, width and height";
        return false;
    }
    // Data keeps everything after the 4 fixed bytes, including the head of a first fragment.
    Data.assign(p + OdsFixedSize, p + length);
    return true;
}

std::string COds::Dump() const
{
    const char* flags = FirstInSequence ? (LastInSequence ? "first+last" : "first")
                                        : (LastInSequence ? "last" : "middle");
    std::string text = FormatText("object %u version %u, %s, fragment %zu bytes", ObjectId,
                                  ObjectVersion, flags, Data.size());
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    if (ObjectSize(width, height))
        text += FormatText(", object %ux%u, data %u bytes", width, height, GetU24(Data.data()));
    return text;
}

// ---- CEs -------------------------------------------------------------------

bool CEs::Parse(const std::uint8_t*, std::size_t length, std::string& error)
{
    // The payload pointer is not used; an END segment is valid only with no payload.
    if (length != 0) {
        error = FormatText("end segment carries %zu payload bytes", length);
        return false;
    }
    return true;
}

std::string CEs::Dump() const
{
    return "end of display set";
}

}  // namespace tandeo
