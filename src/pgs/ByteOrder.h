/*
 * Writes and reads unsigned integers as big-endian bytes. The Put functions append 1, 2, 3 or 4
 * bytes to a growing vector. The Set functions overwrite bytes already in place in a buffer. The
 * Get functions build a value from the bytes at a pointer. Each writer keeps only the low bits
 * that fit its width, and the readers do no bounds checking, so the caller must make sure the
 * bytes exist.
 */
#pragma once
// Big-endian byte helpers: every multi-byte field of the stream is stored
// most significant byte first.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tandeo {

inline void PutU8(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value));
}

inline void PutU16(std::vector<std::uint8_t>& out, unsigned value)
{
    // 0x1234 appends 0x12 then 0x34; bits above the 16th are dropped by the casts.
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

inline void PutU24(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// The same, over bytes already in place.
inline void SetU16(std::uint8_t* at, unsigned value)
{
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value);
}

inline void SetU24(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value >> 16);
    // The top byte goes first, then the low 16 bits through SetU16, so 0x0A0B0C becomes 0A 0B 0C.
    SetU16(at + 1, value & 0xFFFFu);
}

inline void SetU32(std::uint8_t* at, std::uint32_t value)
{
    SetU16(at, value >> 16);
    SetU16(at + 2, value & 0xFFFFu);
}

inline std::uint16_t GetU16(const std::uint8_t* p)
{
    // Both bytes are promoted to int before the shift, so the shift cannot overflow; the cast
    // keeps the low 16 bits.
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

inline std::uint32_t GetU24(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

inline std::uint32_t GetU32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

}  // namespace tandeo
