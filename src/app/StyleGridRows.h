#pragma once
// The rows of a page's style grid, in the order shown: the group each sits
// in, its label and description, the kind of item, the stored setting it
// edits (by its key in StyleSettings) and when it can be edited. The grid
// is built, refreshed and read back from these rows.
//
// Texts are marked for translation in the context "tandeo::CSupPropertyView";
// Translated() gives them in the language of the interface.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

namespace tandeo {

enum class EStyleRowKind : std::uint8_t {
    Option,    // one of `options`; the setting holds the position
    Integer,   // the setting's number
    Boolean,   // a flag setting
    Colour,    // a colour setting
    Language,  // the BDN language list; the setting holds the language's index
    Font,      // the font chooser: face, size and style bits at once
    Point,     // two values of a block setting, typed as "x, y"
    File,      // a path setting, with a browse button
};

// When a row can be edited on a page with a text source.
enum class EStyleRowEnabled : std::uint8_t {
    Always,
    Never,         // the direction: it follows the font's vertical mark
    VerticalFont,  // with a vertical font
    Brush,         // with a brush type among `brushes`
    Shadow,        // with the shadow on
};

struct SStyleGridRow {
    const char* group = nullptr;
    const char* subgroup = nullptr;  // a group inside `group`, or nullptr
    const char* label = nullptr;
    const char* description = nullptr;
    const char* key = nullptr;  // the setting the row edits
    EStyleRowKind kind = EStyleRowKind::Integer;
    EStyleRowEnabled enabled = EStyleRowEnabled::Always;
    std::uint8_t brushes = 0;  // Brush: bit (1 << type) for each EBrushType

    QStringList (*options)() = nullptr;  // Option: the translated options

    // Integer: the arrows keep between these; typed values are judged by
    // the setting's range for entered values.
    bool spin = false;
    int spinMinimum = 0;
    int spinMaximum = 0;

    // Point: the first of the pair in the block, the range of each
    // coordinate, and the text shown until the grid is first refreshed.
    int first = 0;
    int pointMinimum = 0;
    int pointMaximum = 0;
    const char* initialText = nullptr;

    const char* filter = nullptr;  // File: the open dialog's filter
};

std::span<const SStyleGridRow> StyleGridRows();

// The setting a rule of enabling reads; nullptr for Always and Never.
const char* SettingOfRule(EStyleRowEnabled rule);

// A text of the grid in the language of the interface.
QString Translated(const char* text);

}  // namespace tandeo
