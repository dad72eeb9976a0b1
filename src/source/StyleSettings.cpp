#include "StyleSettings.h"

#include "source/HatchPatterns.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace tandeo {

namespace {

// The integer part of a size, kept inside int so that no float ever
// converts out of range.
int IntegerPart(float value)
{
    if (!std::isfinite(value))
        return 0;
    const double limit = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(static_cast<double>(value), -limit, limit));
}

// A field as the int the store and the grid hold.
int ToInt(std::int32_t field)
{
    return field;
}
int ToInt(std::uint8_t field)
{
    return field;
}
int ToInt(bool field)
{
    return field ? 1 : 0;
}
int ToInt(std::uint32_t field)
{
    return static_cast<int>(field);
}
int ToInt(float field)
{
    return IntegerPart(field);
}
template <class TEnum>
requires std::is_enum_v<TEnum>
int ToInt(TEnum field)
{
    return static_cast<int>(field);
}

// And back. A byte takes the low byte, a flag any value but 0.
void FromInt(std::int32_t& field, int value)
{
    field = value;
}
template <class TEnum>
requires std::is_enum_v<TEnum>
void FromInt(TEnum& field, int value)
{
    field = static_cast<TEnum>(value);
}
void FromInt(std::uint8_t& field, int value)
{
    field = static_cast<std::uint8_t>(value & 0xFF);
}
void FromInt(bool& field, int value)
{
    field = value != 0;
}
void FromInt(std::uint32_t& field, int value)
{
    field = static_cast<std::uint32_t>(value);
}
void FromInt(float& field, int value)
{
    field = static_cast<float>(value);
}

// `Field` is a lambda without captures that gives the bound field of a
// style; the accessors are made from it.
template <class Field>
SStyleSetting Number(const char* key, Field, int absent, SValueRange loaded = {},
                     SValueRange entered = {})
{
    SStyleSetting setting{.key = key, .form = EStyleForm::Number};
    setting.number = [](const SSourceStyle& style) { return ToInt(Field{}(style)); };
    setting.setNumber = [](SSourceStyle& style, int value) { FromInt(Field{}(style), value); };
    setting.absent = absent;
    setting.loaded = loaded;
    setting.entered = entered;
    return setting;
}

template <class Field> SStyleSetting Colour(const char* key, Field field, int absentStored)
{
    SStyleSetting setting = Number(key, field, absentStored);
    setting.form = EStyleForm::Colour;
    return setting;
}

template <class Field> SStyleSetting Text(const char* key, Field, const char* absent)
{
    SStyleSetting setting{.key = key, .form = EStyleForm::Text};
    setting.text = [](const SSourceStyle& style) { return Field{}(style); };
    setting.setText = [](SSourceStyle& style, const QString& value, CMessageSink&) {
        QString& field = Field{}(style);
        if (field == value)
            return false;
        field = value;
        return true;
    };
    setting.absentText = absent;
    return setting;
}

SStyleSetting Block(const char* key, int count, SStyleBlock (*get)(const SSourceStyle&),
                    void (*set)(SSourceStyle&, const SStyleBlock&))
{
    SStyleSetting setting{.key = key, .form = EStyleForm::Block};
    setting.count = count;
    setting.block = get;
    setting.setBlock = set;
    return setting;
}

// Values the window refuses below zero, and percentages it clamps.
constexpr SValueRange NotNegative{ERangeRule::Keep, 0, std::numeric_limits<int>::max()};
constexpr SValueRange Percent{ERangeRule::Clamp, 0, 100};
constexpr SValueRange BrightnessRange{ERangeRule::Clamp, 1, 100};
// Near, Center, Far.
constexpr SValueRange ThreeWay{ERangeRule::Keep, 0, 2};

SStyleSetting WithSetter(SStyleSetting setting,
                         bool (*setText)(SSourceStyle&, const QString&, CMessageSink&))
{
    setting.setText = setText;
    return setting;
}

// The field `path` of a style, for the accessors above.
// clang-format off
#define FIELD(path) [](auto& s) -> auto& { return s.path; }
// clang-format on

std::vector<SStyleSetting> MakeSettings()
{
    // The defaults of absent keys are the store's own; several differ from
    // the record's (a 42-pixel regular font, for one).
    return {
        Number("Direction", FIELD(Direction), 0),
        // The alignment along the border is kept under "General".
        Number("General", FIELD(Alignment), 1),
        Number("Location", FIELD(Location), 100, {}, NotNegative),
        Number("Location2", FIELD(Location2), 100, {}, NotNegative),
        Number("LineAlignment", FIELD(text.LineAlignment), 1, ThreeWay, ThreeWay),
        Number("LineSpace", FIELD(LineSpace), 0, {}, NotNegative),
        Number("Language", FIELD(Language), EnglishLanguage),
        Text("FontName", FIELD(text.FontName), "Arial"),
        Number("FontSize", FIELD(text.FontSize), 42),
        Number("FontStyle", FIELD(text.FontStyle), 0),
        Number("LeftToRight", FIELD(text.LeftToRight), 1),
        Number("BrushType", FIELD(text.BrushType), int(EBrushType::Solid)),
        Colour("TextColor", FIELD(text.TextColor), 0xFFFFFF),
        Colour("TextColor2", FIELD(text.TextColor2), 0xFFFFFF),
        Number("HatchStyle", FIELD(text.HatchStyle), HatchCross),
        Number("LgMode", FIELD(text.LgMode), 0),
        Block(
            "LgRect", 4,
            [](const SSourceStyle& s) {
                const SLgRect& r = s.text.LgRect;
                return SStyleBlock{r.left, r.top, r.right, r.bottom};
            },
            [](SSourceStyle& s, const SStyleBlock& b) {
                s.text.LgRect = {b[0], b[1], b[2], b[3]};
            }),
        // Absent means no texture; a picture that no longer opens is
        // reported and not taken.
        WithSetter(Text("TextureImage", FIELD(text.TextureImage), nullptr),
                   [](SSourceStyle& s, const QString& path, CMessageSink& messages) {
                       return s.text.SetTextureImage(path, messages);
                   }),
        Number("OutlineThickness", FIELD(text.OutlineThickness), 4, {}, NotNegative),
        Colour("OutlineColor", FIELD(text.OutlineColor), 0),
        Number("EnableShadow", FIELD(text.EnableShadow), 1),
        Number("ShadowThickness", FIELD(text.ShadowThickness), 3, {}, NotNegative),
        Colour("ShadowColor", FIELD(text.ShadowColor), 0),
        Block(
            "ShadowOffset", 2,
            [](const SSourceStyle& s) {
                return SStyleBlock{s.text.ShadowOffset.x, s.text.ShadowOffset.y, 0, 0};
            },
            [](SSourceStyle& s, const SStyleBlock& b) {
                s.text.ShadowOffset = {b[0], b[1]};
            }),
        Number("FiDuration", FIELD(FiDuration), 25, {}, Percent),
        Number("FoDuration", FIELD(FoDuration), 25, {}, Percent),
        Number("Forced", FIELD(Forced), 0),
        Number("Brightness", FIELD(Brightness), 100, BrightnessRange, BrightnessRange),
    };
}

#undef FIELD

}  // namespace

std::optional<int> SValueRange::Apply(int value) const
{
    switch (rule) {
    case ERangeRule::Any: break;
    case ERangeRule::Clamp: return std::clamp(value, minimum, maximum);
    case ERangeRule::Keep:
        if (value < minimum || value > maximum)
            return std::nullopt;
        break;
    }
    return value;
}

std::span<const SStyleSetting> StyleSettings()
{
    static const std::vector<SStyleSetting> settings = MakeSettings();
    return settings;
}

const SStyleSetting* FindStyleSetting(std::string_view key)
{
    for (const SStyleSetting& setting : StyleSettings())
        if (key == setting.key)
            return &setting;
    return nullptr;
}

}  // namespace tandeo
