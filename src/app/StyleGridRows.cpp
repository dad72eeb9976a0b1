/*
 * Builds the fixed table of rows for a page's style grid and the helpers that give their texts in
 * the interface language. The rows hold only pointers to untranslated marked texts and to list
 * functions; every displayed string is translated on request through Translated, under the one
 * context used throughout. Option lists are functions rather than stored lists, so each call
 * translates again and picks up the language in use at that moment. StyleGridRows hands out the
 * table in display order. SettingOfRule names the stored setting a row's enabling rule depends on,
 * so a caller can decide when each row is editable.
 */
#include "app/StyleGridRows.h"

#include "source/HatchPatterns.h"
#include "source/LineStyle.h"

#include <QCoreApplication>

#include <array>

namespace tandeo {

namespace {

// Translates each marked text of a fixed array into a list in the same order, so an entry's
// position in the list equals its index in the array. An Option setting stores that position, so
// reordering an array changes the meaning of stored values. The work is redone on every call,
// which lets a language change show at the next refresh.
template <std::size_t N> QStringList TranslatedList(const std::array<const char*, N>& texts)
{
    QStringList names;
    for (const char* text : texts)
        names << Translated(text);
    return names;
}

QStringList DirectionNames()
{
    // The position stored for the Direction row: Horizontal 0, Vertical 1, Auto 2. The row using
    // these is marked Never, so the grid shows the value but does not let it be chosen.
    static constexpr std::array<const char*, 3> texts = {
        QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Horizontal"),
        QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Vertical"),
        QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Auto")};
    return TranslatedList(texts);
}

QStringList AlignmentNames()
{
    // Near 0, Center 1, Far 2; the Layout alignment row and the multi-line line-alignment row
    // share this list, so both settings use the same numbering.
    static constexpr std::array<const char*, 3> texts = {
        QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Near"),
        QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Center"),
        QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Far")};
    return TranslatedList(texts);
}

QStringList BrushNames()
{
    // The BrushType setting holds the position chosen here (Solid 0 to Texture 3), while the
    // `brushes` masks in the rows are built from EBrushType values, so this order is read against
    // that enum whenever a row's Brush rule is checked.
    static constexpr std::array<const char*, 4> texts = {
        QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Solid"),
        QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Hatch"),
        QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "LinearGradient"),
        QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Texture")};
    return TranslatedList(texts);
}

QStringList GradientModeNames()
{
    // The LgMode setting holds the position in this list, from Horizontal 0 to BackwardDiagonal 3.
    static constexpr std::array<const char*, 4> texts = {
        QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Horizontal"),
        QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Vertical"),
        QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "ForwardDiagonal"),
        QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "BackwardDiagonal")};
    return TranslatedList(texts);
}

// In the numbering of EHatchStyle.
constexpr std::array<const char*, HatchStyleCount> HatchNameTable = {
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Horizontal"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Vertical"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "ForwardDiagonal"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "BackwardDiagonal"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Cross"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "DiagonalCross"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "05Percent"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "10Percent"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "20Percent"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "25Percent"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "30Percent"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "40Percent"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "50Percent"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "60Percent"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "70Percent"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "75Percent"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "80Percent"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "90Percent"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "LightDownwardDiagonal"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "LightUpwardDiagonal"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "DarkDownwardDiagonal"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "DarkUpwardDiagonal"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "WideDownwardDiagonal"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "WideUpwardDiagonal"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "LightVertical"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "LightHorizontal"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "NarrowVertical"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "NarrowHorizontal"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "DarkVertical"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "DarkHorizontal"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "DashedDownwardDiagonal"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "DashedUpwardDiagonal"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "DashedHorizontal"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "DashedVertical"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "SmallConfetti"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "LargeConfetti"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "ZigZag"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Wave"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "DiagonalBrick"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "HorizontalBrick"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Weave"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Plaid"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Divot"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "DottedGrid"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "DottedDiamond"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Shingle"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Trellis"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Sphere"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "SmallGrid"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "SmallCheckerBoard"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "LargeCheckerBoard"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "OutlinedDiamond"),
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "SolidDiamond"),
};
// The array's length is HatchStyleCount, and a shorter initializer list would still compile,
// leaving null entries at the end. This check fails when a style is added after SolidDiamond
// without extending the table, because SolidDiamond then stops being the last value.
static_assert(HatchSolidDiamond == HatchStyleCount - 1);

// Position equals the EHatchStyle value, as the table is kept in that numbering; the HatchStyle
// setting stores that position.
QStringList HatchNames()
{
    return TranslatedList(HatchNameTable);
}

// The groups, in the order they first appear.
constexpr const char* LayoutGroup = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Layout");
// Each group constant is only a marked text; it becomes a heading when passed through Translated,
// and rows refer to the same pointer so rows in one group share one heading.
constexpr const char* LocationGroup = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Location");
// Holds only the language row, whose choice is used for the BDN output.
constexpr const char* BdnGroup = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "BDN");
constexpr const char* MultiLineGroup = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "MultiLine");
constexpr const char* TextGroup = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Text");
constexpr const char* BrushGroup = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Brush");
// Used only as a subgroup inside the Brush group, for the three rows that apply to linear
// gradients.
constexpr const char* GradientGroup =
    QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Linear gradient");
constexpr const char* OutlineGroup = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Outline");
constexpr const char* ShadowGroup = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Shadow");
constexpr const char* FadeGroup = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Fade");
constexpr const char* StreamGroup = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Stream");

// Makes the mask bit for a brush type: a type with value 2 gives 1 << 2, which is 4, and Solid |
// Hatch combines their bits. The mask is eight bits wide, so it has room only for type values 0
// through 7.
constexpr std::uint8_t BrushBit(EBrushType type)
{
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(type));
}

using enum EStyleRowKind;
using enum EStyleRowEnabled;

// Designated initializers must follow SStyleGridRow's member order, and omitted fields keep their
// defaults: kind Integer, enabled Always, brushes 0, no options, no spin. The two LgRect rows edit
// one block setting: the start point reads elements 0 and 1 (first = 0), the end point elements 2
// and 3 (first = 2), each within 0 to 100. TextColor is editable for Solid, Hatch and
// LinearGradient but not Texture; TextColor2 for Hatch and LinearGradient only. Spin ranges bound
// only the arrows.
const SStyleGridRow Rows[] = {
    {.group = LayoutGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Direction"),
     .description =
         QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies image subtitle direction."),
     .key = "Direction",
     .kind = Option,
     .enabled = Never,
     .options = DirectionNames},
    {.group = LayoutGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Alignment"),
     .description = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies alignment."),
     .key = "General",
     .kind = Option,
     .options = AlignmentNames},
    {.group = LocationGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Overall"),
     .description = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView",
                                      "Specifies overall offset from corresponding border."),
     .key = "Location",
     .kind = Integer},
    {.group = LocationGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Single line"),
     .description = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView",
                                      "Specifies single-line offset from corresponding border."),
     .key = "Location2",
     .kind = Integer},
    // The BDN XML output names the stream's language from it.
    {.group = BdnGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Language"),
     .description =
         QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies language for BDN output."),
     .key = "Language",
     .kind = Language},
    {.group = MultiLineGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Alignment"),
     .description = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView",
                                      "Specifies the line alignment in paragraph."),
     .key = "LineAlignment",
     .kind = Option,
     .options = AlignmentNames},
    {.group = MultiLineGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Line space"),
     .description =
         QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies spaces between lines."),
     .key = "LineSpace",
     .kind = Integer},
    // Also sets "FontSize" and "FontStyle", and the direction.
    {.group = TextGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Font"),
     .description = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies font name, size."),
     .key = "FontName",
     .kind = Font},
    {.group = TextGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Left to right"),
     .description = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies text reading order."),
     .key = "LeftToRight",
     .kind = Boolean,
     .enabled = VerticalFont},
    {.group = BrushGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Type"),
     .description = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies the brush type."),
     .key = "BrushType",
     .kind = Option,
     .options = BrushNames},
    {.group = BrushGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Color"),
     .description = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies the brush color."),
     .key = "TextColor",
     .kind = Colour,
     .enabled = Brush,
     .brushes = BrushBit(EBrushType::Solid) | BrushBit(EBrushType::Hatch) |
                BrushBit(EBrushType::LinearGradient)},
    {.group = BrushGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Color2"),
     .description = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies the 2nd brush color."),
     .key = "TextColor2",
     .kind = Colour,
     .enabled = Brush,
     .brushes = BrushBit(EBrushType::Hatch) | BrushBit(EBrushType::LinearGradient)},
    {.group = BrushGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Hatch style"),
     .description = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies the hatch style."),
     .key = "HatchStyle",
     .kind = Option,
     .enabled = Brush,
     .brushes = BrushBit(EBrushType::Hatch),
     .options = HatchNames},
    {.group = BrushGroup,
     .subgroup = GradientGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Mode"),
     .description =
         QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies the linear gradient style."),
     .key = "LgMode",
     .kind = Option,
     .enabled = Brush,
     .brushes = BrushBit(EBrushType::LinearGradient),
     .options = GradientModeNames},
    {.group = BrushGroup,
     .subgroup = GradientGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Start point"),
     .description = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView",
                                      "Specifies the start point of the linear gradient brush."),
     .key = "LgRect",
     .kind = Point,
     .enabled = Brush,
     .brushes = BrushBit(EBrushType::LinearGradient),
     .first = 0,
     .pointMinimum = 0,
     .pointMaximum = 100,
     .initialText = "0, 0"},
    {.group = BrushGroup,
     .subgroup = GradientGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "End point"),
     .description = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView",
                                      "Specifies the end point of the linear gradient brush."),
     .key = "LgRect",
     .kind = Point,
     .enabled = Brush,
     .brushes = BrushBit(EBrushType::LinearGradient),
     .first = 2,
     .pointMinimum = 0,
     .pointMaximum = 100,
     .initialText = "50, 50"},
    {.group = BrushGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Texture image"),
     .description =
         QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies the texture image file."),
     .key = "TextureImage",
     .kind = File,
     .enabled = Brush,
     .brushes = BrushBit(EBrushType::Texture),
     .filter =
         "*.jpg;*.jpeg;*.png;*.bmp;*.gif|*.jpg;*.jpeg;*.png;*.bmp;*.gif||All files(*.*)|*.*||"},
    {.group = OutlineGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Thickness"),
     .description =
         QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies the outline thickness."),
     .key = "OutlineThickness",
     .kind = Integer,
     .spin = true,
     .spinMinimum = 0,
     .spinMaximum = 50},
    {.group = OutlineGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Color"),
     .description = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies the outline color."),
     .key = "OutlineColor",
     .kind = Colour},
    {.group = ShadowGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Enable"),
     .description = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Enable shadow effect."),
     .key = "EnableShadow",
     .kind = Boolean},
    {.group = ShadowGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Size"),
     .description = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies the shadow size."),
     .key = "ShadowThickness",
     .kind = Integer,
     .enabled = Shadow,
     .spin = true,
     .spinMinimum = 0,
     .spinMaximum = 50},
    {.group = ShadowGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Offset"),
     .description = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies the shadow offset."),
     .key = "ShadowOffset",
     .kind = Point,
     .enabled = Shadow,
     .first = 0,
     .pointMinimum = -30,
     .pointMaximum = 30,
     .initialText = "4, 4"},
    {.group = ShadowGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Color"),
     .description = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies the shadow color."),
     .key = "ShadowColor",
     .kind = Colour,
     .enabled = Shadow},
    {.group = FadeGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "In duration(%)"),
     .description =
         QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies the fade-in duration percent."),
     .key = "FiDuration",
     .kind = Integer,
     .spin = true,
     .spinMinimum = 0,
     .spinMaximum = 100},
    {.group = FadeGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Out duration(%)"),
     .description =
         QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Specifies the fade-out duration percent."),
     .key = "FoDuration",
     .kind = Integer,
     .spin = true,
     .spinMinimum = 0,
     .spinMaximum = 100},
    {.group = StreamGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Forced"),
     .description = QT_TRANSLATE_NOOP(
         "tandeo::CSupPropertyView",
         "Players show every line of this page even with subtitles off, as for the "
         "translation of signs or of a foreign language spoken in the film."),
     .key = "Forced",
     .kind = Boolean},
    {.group = StreamGroup,
     .label = QT_TRANSLATE_NOOP("tandeo::CSupPropertyView", "Brightness %"),
     .description = QT_TRANSLATE_NOOP(
         "tandeo::CSupPropertyView",
         "The lines' colours at this percent of their brightness: 50 to 80 keeps full white "
         "from dazzling on HDR discs."),
     .key = "Brightness",
     .kind = Integer,
     .spin = true,
     .spinMinimum = 1,
     .spinMaximum = 100},
};

}  // namespace

// Looks the text up under the context every row's texts are marked with;
// QCoreApplication::translate returns the text itself when no translation is installed for it.
// QT_TRANSLATE_NOOP only marks texts, so anything shown must come through here.
QString Translated(const char* text)
{
    return QCoreApplication::translate("tandeo::CSupPropertyView", text);
}

// Rows has static storage, so the returned span stays valid for the life of the program and covers
// every row in display order.
std::span<const SStyleGridRow> StyleGridRows()
{
    return Rows;
}

// Maps a rule to the key whose stored value decides it: a Brush row reads BrushType and is
// editable when that type's bit is set in the row's `brushes`, a Shadow row reads EnableShadow,
// and a VerticalFont row reads FontName.
const char* SettingOfRule(EStyleRowEnabled rule)
{
    switch (rule) {
    case Always:
    // Always and Never depend on no setting, so they fall through to the null result.
    case Never: break;
    case VerticalFont: return "FontName";
    case Brush: return "BrushType";
    case Shadow: return "EnableShadow";
    }
    // Also reached for a value outside the listed enumerators, so callers have to handle nullptr.
    return nullptr;
}

}  // namespace tandeo
