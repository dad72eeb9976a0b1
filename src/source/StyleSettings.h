#pragma once
// Every stored setting of a page style, declared once: its key in the
// settings store (and in projects, which use the same keys), the field of
// SSourceStyle it binds, what an absent key loads, and the ranges the
// loader and the window apply. SSourceStyle::Load and Save and the style
// grid of the window are driven by this table.

#include "source/LineStyle.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tandeo {

class CMessageSink;

// How a setting sits in the store.
enum class EStyleForm : std::uint8_t {
    Number,  // a whole number; flags as 0 or 1
    Colour,  // ARGB in the style; an opaque 0x00BBGGRR number in the store
    Text,    // a string
    Block,   // signed 32-bit numbers as little-endian bytes
};

// What becomes of a value outside [minimum, maximum].
enum class ERangeRule : std::uint8_t {
    Any,    // there is no range
    Clamp,  // it is brought to the nearer end
    Keep,   // it is not taken: the style keeps the value it had
};

struct SValueRange {
    ERangeRule rule = ERangeRule::Any;
    int minimum = 0;
    int maximum = 0;

    // The value to take, none when the style keeps its own.
    std::optional<int> Apply(int value) const;
};

// The largest block a setting keeps.
using SStyleBlock = std::array<std::int32_t, 4>;

struct SStyleSetting {
    const char* key;
    EStyleForm form;

    // Number and Colour: the field as an int (a colour as ARGB, a flag as
    // 0 or 1, a size as its integer part) and the way back into it.
    int (*number)(const SSourceStyle&) = nullptr;
    void (*setNumber)(SSourceStyle&, int) = nullptr;
    // What an absent or malformed key loads, in the store's form (a colour
    // as 0x00BBGGRR).
    int absent = 0;
    SValueRange loaded = {};   // applied to a value read from the store
    SValueRange entered = {};  // applied to a value the user enters in the window

    // Text: the field and the way back into it, false when the value was
    // not taken (a texture picture that does not open, or no change).
    QString (*text)(const SSourceStyle&) = nullptr;
    bool (*setText)(SSourceStyle&, const QString&, CMessageSink&) = nullptr;
    const char* absentText = nullptr;  // nullptr: an empty string

    // Block: `count` values; an absent block, or one of another size,
    // leaves the field as it was.
    int count = 0;
    SStyleBlock (*block)(const SSourceStyle&) = nullptr;
    void (*setBlock)(SSourceStyle&, const SStyleBlock&) = nullptr;
};

// Every setting, in the order they are written.
std::span<const SStyleSetting> StyleSettings();

// The setting stored under `key`; nullptr when there is none.
const SStyleSetting* FindStyleSetting(std::string_view key);

}  // namespace tandeo
