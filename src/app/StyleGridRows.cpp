#include "app/StyleGridRows.h"

#include "source/HatchPatterns.h"
#include "source/LineStyle.h"

#include <QCoreApplication>

#include <array>

namespace {

template <std::size_t N> QStringList TranslatedList(const std::array<const char*, N>& texts)
{
    QStringList names;
    for (const char* text : texts)
        names << Translated(text);
    return names;
}

QStringList DirectionNames()
{
    static constexpr std::array<const char*, 3> texts = {
        QT_TRANSLATE_NOOP("CSupPropertyView", "Horizontal"),
        QT_TRANSLATE_NOOP("CSupPropertyView", "Vertical"),
        QT_TRANSLATE_NOOP("CSupPropertyView", "Auto")};
    return TranslatedList(texts);
}

QStringList AlignmentNames()
{
    static constexpr std::array<const char*, 3> texts = {
        QT_TRANSLATE_NOOP("CSupPropertyView", "Near"),
        QT_TRANSLATE_NOOP("CSupPropertyView", "Center"),
        QT_TRANSLATE_NOOP("CSupPropertyView", "Far")};
    return TranslatedList(texts);
}

QStringList BrushNames()
{
    static constexpr std::array<const char*, 4> texts = {
        QT_TRANSLATE_NOOP("CSupPropertyView", "Solid"),
        QT_TRANSLATE_NOOP("CSupPropertyView", "Hatch"),
        QT_TRANSLATE_NOOP("CSupPropertyView", "LinearGradient"),
        QT_TRANSLATE_NOOP("CSupPropertyView", "Texture")};
    return TranslatedList(texts);
}

QStringList GradientModeNames()
{
    static constexpr std::array<const char*, 4> texts = {
        QT_TRANSLATE_NOOP("CSupPropertyView", "Horizontal"),
        QT_TRANSLATE_NOOP("CSupPropertyView", "Vertical"),
        QT_TRANSLATE_NOOP("CSupPropertyView", "ForwardDiagonal"),
        QT_TRANSLATE_NOOP("CSupPropertyView", "BackwardDiagonal")};
    return TranslatedList(texts);
}

// In the numbering of EHatchStyle.
constexpr std::array<const char*, HatchStyleCount> HatchNameTable = {
    QT_TRANSLATE_NOOP("CSupPropertyView", "Horizontal"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "Vertical"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "ForwardDiagonal"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "BackwardDiagonal"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "Cross"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "DiagonalCross"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "05Percent"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "10Percent"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "20Percent"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "25Percent"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "30Percent"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "40Percent"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "50Percent"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "60Percent"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "70Percent"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "75Percent"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "80Percent"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "90Percent"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "LightDownwardDiagonal"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "LightUpwardDiagonal"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "DarkDownwardDiagonal"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "DarkUpwardDiagonal"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "WideDownwardDiagonal"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "WideUpwardDiagonal"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "LightVertical"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "LightHorizontal"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "NarrowVertical"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "NarrowHorizontal"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "DarkVertical"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "DarkHorizontal"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "DashedDownwardDiagonal"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "DashedUpwardDiagonal"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "DashedHorizontal"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "DashedVertical"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "SmallConfetti"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "LargeConfetti"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "ZigZag"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "Wave"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "DiagonalBrick"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "HorizontalBrick"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "Weave"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "Plaid"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "Divot"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "DottedGrid"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "DottedDiamond"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "Shingle"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "Trellis"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "Sphere"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "SmallGrid"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "SmallCheckerBoard"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "LargeCheckerBoard"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "OutlinedDiamond"),
    QT_TRANSLATE_NOOP("CSupPropertyView", "SolidDiamond"),
};
static_assert(HatchSolidDiamond == HatchStyleCount - 1);

QStringList HatchNames()
{
    return TranslatedList(HatchNameTable);
}

// The groups, in the order they first appear.
constexpr const char* LayoutGroup = QT_TRANSLATE_NOOP("CSupPropertyView", "Layout");
constexpr const char* LocationGroup = QT_TRANSLATE_NOOP("CSupPropertyView", "Location");
constexpr const char* BdnGroup = QT_TRANSLATE_NOOP("CSupPropertyView", "BDN");
constexpr const char* MultiLineGroup = QT_TRANSLATE_NOOP("CSupPropertyView", "MultiLine");
constexpr const char* TextGroup = QT_TRANSLATE_NOOP("CSupPropertyView", "Text");
constexpr const char* BrushGroup = QT_TRANSLATE_NOOP("CSupPropertyView", "Brush");
constexpr const char* GradientGroup = QT_TRANSLATE_NOOP("CSupPropertyView", "Linear gradient");
constexpr const char* OutlineGroup = QT_TRANSLATE_NOOP("CSupPropertyView", "Outline");
constexpr const char* ShadowGroup = QT_TRANSLATE_NOOP("CSupPropertyView", "Shadow");
constexpr const char* FadeGroup = QT_TRANSLATE_NOOP("CSupPropertyView", "Fade");
constexpr const char* StreamGroup = QT_TRANSLATE_NOOP("CSupPropertyView", "Stream");

constexpr std::uint8_t BrushBit(EBrushType type)
{
    return static_cast<std::uint8_t>(1u << type);
}

using enum EStyleRowKind;
using enum EStyleRowEnabled;

const SStyleGridRow Rows[] = {
    {.group = LayoutGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Direction"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies image subtitle direction."),
     .key = "Direction",
     .kind = Option,
     .enabled = Never,
     .options = DirectionNames},
    {.group = LayoutGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Alignment"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies alignment."),
     .key = "General",
     .kind = Option,
     .options = AlignmentNames},
    {.group = LocationGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Overall"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView",
                                      "Specifies overall offset from corresponding border."),
     .key = "Location",
     .kind = Integer},
    {.group = LocationGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Single line"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView",
                                      "Specifies single-line offset from corresponding border."),
     .key = "Location2",
     .kind = Integer},
    // The BDN XML output names the stream's language from it.
    {.group = BdnGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Language"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies language for BDN output."),
     .key = "Language",
     .kind = Language},
    {.group = MultiLineGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Alignment"),
     .description =
         QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies the line alignment in paragraph."),
     .key = "LineAlignment",
     .kind = Option,
     .options = AlignmentNames},
    {.group = MultiLineGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Line space"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies spaces between lines."),
     .key = "LineSpace",
     .kind = Integer},
    // Also sets "FontSize" and "FontStyle", and the direction.
    {.group = TextGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Font"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies font name, size."),
     .key = "FontName",
     .kind = Font},
    {.group = TextGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Left to right"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies text reading order."),
     .key = "LeftToRight",
     .kind = Boolean,
     .enabled = VerticalFont},
    {.group = BrushGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Type"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies the brush type."),
     .key = "BrushType",
     .kind = Option,
     .options = BrushNames},
    {.group = BrushGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Color"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies the brush color."),
     .key = "TextColor",
     .kind = Colour,
     .enabled = Brush,
     .brushes = BrushBit(BrushSolid) | BrushBit(BrushHatch) | BrushBit(BrushLinearGradient)},
    {.group = BrushGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Color2"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies the 2nd brush color."),
     .key = "TextColor2",
     .kind = Colour,
     .enabled = Brush,
     .brushes = BrushBit(BrushHatch) | BrushBit(BrushLinearGradient)},
    {.group = BrushGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Hatch style"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies the hatch style."),
     .key = "HatchStyle",
     .kind = Option,
     .enabled = Brush,
     .brushes = BrushBit(BrushHatch),
     .options = HatchNames},
    {.group = BrushGroup,
     .subgroup = GradientGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Mode"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies the linear gradient style."),
     .key = "LgMode",
     .kind = Option,
     .enabled = Brush,
     .brushes = BrushBit(BrushLinearGradient),
     .options = GradientModeNames},
    {.group = BrushGroup,
     .subgroup = GradientGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Start point"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView",
                                      "Specifies the start point of the linear gradient brush."),
     .key = "LgRect",
     .kind = Point,
     .enabled = Brush,
     .brushes = BrushBit(BrushLinearGradient),
     .first = 0,
     .pointMinimum = 0,
     .pointMaximum = 100,
     .initialText = "0, 0"},
    {.group = BrushGroup,
     .subgroup = GradientGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "End point"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView",
                                      "Specifies the end point of the linear gradient brush."),
     .key = "LgRect",
     .kind = Point,
     .enabled = Brush,
     .brushes = BrushBit(BrushLinearGradient),
     .first = 2,
     .pointMinimum = 0,
     .pointMaximum = 100,
     .initialText = "50, 50"},
    {.group = BrushGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Texture image"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies the texture image file."),
     .key = "TextureImage",
     .kind = File,
     .enabled = Brush,
     .brushes = BrushBit(BrushTexture),
     .filter =
         "*.jpg;*.jpeg;*.png;*.bmp;*.gif|*.jpg;*.jpeg;*.png;*.bmp;*.gif||All files(*.*)|*.*||"},
    {.group = OutlineGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Thickness"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies the outline thickness."),
     .key = "OutlineThickness",
     .kind = Integer,
     .spin = true,
     .spinMinimum = 0,
     .spinMaximum = 50},
    {.group = OutlineGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Color"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies the outline color."),
     .key = "OutlineColor",
     .kind = Colour},
    {.group = ShadowGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Enable"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView", "Enable shadow effect."),
     .key = "EnableShadow",
     .kind = Boolean},
    {.group = ShadowGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Size"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies the shadow size."),
     .key = "ShadowThickness",
     .kind = Integer,
     .enabled = Shadow,
     .spin = true,
     .spinMinimum = 0,
     .spinMaximum = 50},
    {.group = ShadowGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Offset"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies the shadow offset."),
     .key = "ShadowOffset",
     .kind = Point,
     .enabled = Shadow,
     .first = 0,
     .pointMinimum = -30,
     .pointMaximum = 30,
     .initialText = "4, 4"},
    {.group = ShadowGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Color"),
     .description = QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies the shadow color."),
     .key = "ShadowColor",
     .kind = Colour,
     .enabled = Shadow},
    {.group = FadeGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "In duration(%)"),
     .description =
         QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies the fade-in duration percent."),
     .key = "FiDuration",
     .kind = Integer,
     .spin = true,
     .spinMinimum = 0,
     .spinMaximum = 100},
    {.group = FadeGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Out duration(%)"),
     .description =
         QT_TRANSLATE_NOOP("CSupPropertyView", "Specifies the fade-out duration percent."),
     .key = "FoDuration",
     .kind = Integer,
     .spin = true,
     .spinMinimum = 0,
     .spinMaximum = 100},
    {.group = StreamGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Forced"),
     .description = QT_TRANSLATE_NOOP(
         "CSupPropertyView",
         "Players show every line of this page even with subtitles off, as for the "
         "translation of signs or of a foreign language spoken in the film."),
     .key = "Forced",
     .kind = Boolean},
    {.group = StreamGroup,
     .label = QT_TRANSLATE_NOOP("CSupPropertyView", "Brightness %"),
     .description = QT_TRANSLATE_NOOP(
         "CSupPropertyView",
         "The lines' colours at this percent of their brightness: 50 to 80 keeps full white "
         "from dazzling on HDR discs."),
     .key = "Brightness",
     .kind = Integer,
     .spin = true,
     .spinMinimum = 1,
     .spinMaximum = 100},
};

}  // namespace

QString Translated(const char* text)
{
    return QCoreApplication::translate("CSupPropertyView", text);
}

std::span<const SStyleGridRow> StyleGridRows()
{
    return Rows;
}

const char* SettingOfRule(EStyleRowEnabled rule)
{
    switch (rule) {
    case Always:
    case Never: break;
    case VerticalFont: return "FontName";
    case Brush: return "BrushType";
    case Shadow: return "EnableShadow";
    }
    return nullptr;
}
