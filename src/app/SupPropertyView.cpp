/*
 * Builds and drives the style grid of a source page. BuildGrid walks StyleGridRows, files each row
 * under its group and optional subgroup, and makes one item per row, keeping the row, its setting
 * and the item together in items_. ShowRow copies a setting's value from `style` into its item,
 * and RefreshGrid does that for every entry. When the user changes an item, OnPropertyChanged
 * finds its entry, turns the entered value into the setting's form by row kind, writes it into
 * `style` or refuses it, re-runs the enabling rules that read that setting, and then calls
 * onStyleChanged. RuleAllows decides enabling from the brush type, the shadow switch or the font's
 * vertical mark as `style` holds them.
 */
#include "app/SupPropertyView.h"

#include "app/WindowMessages.h"
#include "source/Languages.h"

#include <QHeaderView>

#include <optional>
#include <string_view>
#include <utility>

namespace tandeo {

namespace {

// The entries are in display order, so a position in this list is a display position, not a
// language index; OnPropertyChanged maps it back through LanguageDisplayOrder.
QStringList LanguageEntries()
{
    QStringList entries;
    for (const int index : LanguageDisplayOrder())
        entries << LanguageEntryText(index);
    return entries;
}

// Stored values are not checked when they are loaded; one outside its list
// shows as the field's default rather than as nothing. The field itself
// keeps what was stored until the user picks another value.
int Shown(int value, int count, int fallback)
{
    // Negative and too-large values both fall back: with count 3 and fallback 0, a value of 5
    // shows as 0, while 2 stays 2.
    return value >= 0 && value < count ? value : fallback;
}

QString OptionText(int value, const QStringList& options, int fallback)
{
    // The index stays inside `options` only while `fallback` itself is inside the list.
    return options[Shown(value, int(options.size()), fallback)];
}

// The language index the grid shows for `value`.
int ShownLanguage(int value, const SStyleSetting& setting)
{
    return Shown(value, LanguageCount, setting.absent);
}

QString LanguageCode(int value, const SStyleSetting& setting)
{
    return QString::fromLatin1(LanguageAt(ShownLanguage(value, setting)).code);
}

// The font the chooser starts from: the face as stored (with its vertical
// mark), the size in the unit the chooser reported, and the style bits.
QFont FontOf(const STextStyle& text)
{
    QFont font;
    font.setFamily(text.FontName);
    // A size of zero or less leaves the font at QFont's default size.
    if (text.FontSize > 0) {
        if (text.FontUnit == EFontUnit::Pixel)
            font.setPixelSize(qRound(text.FontSize));
        else
            font.setPointSizeF(text.FontSize);
    }
    // Only bold or normal is carried over; no other weight comes from the stored style bits.
    font.setWeight((text.FontStyle & FontStyleBold) ? QFont::Bold : QFont::Normal);
    font.setItalic((text.FontStyle & FontStyleItalic) != 0);
    font.setUnderline((text.FontStyle & FontStyleUnderline) != 0);
    font.setStrikeOut((text.FontStyle & FontStyleStrikeout) != 0);
    return font;
}

QString PointText(int x, int y)
{
    return QString::asprintf("%d, %d", x, y);
}

// A value the user entered, as the setting's number.
int EnteredNumber(EStyleRowKind kind, const CProperty* item)
{
    switch (kind) {
    case EStyleRowKind::Option: return static_cast<const COptionProperty*>(item)->Position();
    case EStyleRowKind::Integer: return static_cast<const CIntProperty*>(item)->Value();
    case EStyleRowKind::Boolean: return static_cast<const CBoolProperty*>(item)->Value() ? 1 : 0;
    case EStyleRowKind::Colour:
        // The alpha byte is always forced full: an entered 0x123456 is stored as 0xFF123456, which
        // as an int is negative.
        return static_cast<int>(0xFF000000u |
                                (static_cast<const CColourProperty*>(item)->Value() & 0xFFFFFFu));
    // OnPropertyChanged calls this only for the four numeric kinds above.
    default: return 0;
    }
}

}  // namespace

CSupPropertyView::CSupPropertyView(CSupView* page, QWidget* parent)
    : CPropertyView(parent), page_(page)
{
    setMinimumWidth(220);
    // The grid is filled from `style` as it is at construction.
    BuildGrid();
}

void CSupPropertyView::BuildGrid()
{
    // Clearing both lets BuildGrid run again without doubling rows; entries in items_ would
    // otherwise keep pointers to removed items.
    Grid()->clear();
    items_.clear();
    // Groups by their untranslated label, made as rows first name them.
    std::vector<std::pair<std::string_view, CPropertyGroup*>> groups;
    // The search compares label contents and ignores the parent, so each label makes one group,
    // wherever it first appears.
    auto groupOf = [&](const char* label, CPropertyGroup* parent) {
        for (const auto& [name, group] : groups)
            if (name == label)
                return group;
        CPropertyGroup* group = AddGroup(Translated(label), parent);
        groups.emplace_back(label, group);
        return group;
    };
    for (const SStyleGridRow& row : StyleGridRows()) {
        const SStyleSetting* setting = FindStyleSetting(row.key);
        // Each row's key must name a setting in StyleSettings.
        Q_ASSERT(setting);
        CPropertyGroup* group = groupOf(row.group, nullptr);
        if (row.subgroup)
            group = groupOf(row.subgroup, group);
        // Entries follow row order, so EntryOf(key) returns the earliest row bound to a setting.
        items_.push_back({&row, setting, MakeItem(group, row, *setting)});
    }
    Grid()->expandAll();
    Grid()->resizeColumnToContents(0);
}

CProperty* CSupPropertyView::MakeItem(CPropertyGroup* group, const SStyleGridRow& row,
                                      const SStyleSetting& setting)
{
    const QString label = Translated(row.label);
    const QString description = Translated(row.description);
    switch (row.kind) {
    case EStyleRowKind::Option: {
        // The item shows the text of the stored value, or the option at setting.absent when the
        // stored number is outside the list.
        const QStringList options = row.options();
        return AddItem<COptionProperty>(group, label,
                                        OptionText(setting.number(style), options, setting.absent),
                                        options, description);
    }
    case EStyleRowKind::Integer:
        if (row.spin)
            return AddItem<CIntProperty>(group, label, setting.number(style), row.spinMinimum,
                                         row.spinMaximum, description);
        return AddItem<CIntProperty>(group, label, setting.number(style), description);
    case EStyleRowKind::Boolean:
        return AddItem<CBoolProperty>(group, label, setting.number(style) != 0, description);
    case EStyleRowKind::Colour:
        // The stored int is taken as a QRgb unchanged, alpha included.
        return AddItem<CColourProperty>(group, label, static_cast<QRgb>(setting.number(style)),
                                        description);
    case EStyleRowKind::Language:
        return AddItem<CCbxProperty>(group, label, LanguageCode(setting.number(style), setting),
                                     LanguageEntries(), description);
    case EStyleRowKind::Font:
        return AddItem<CMyPropertyFontProperty>(group, label, FontOf(style.text), description);
    case EStyleRowKind::Point:
        // A point item starts from the row's fixed text, with the same bounds for X and Y; the
        // style's values only reach it when ShowRow runs.
        return AddItem<CPointProperty>(group, label, QString::fromLatin1(row.initialText),
                                       row.pointMinimum, row.pointMaximum, row.pointMinimum,
                                       row.pointMaximum, description);
    case EStyleRowKind::File:
        return AddItem<CFileProperty>(group, label, setting.text(style),
                                      QString::fromLatin1(row.filter), description);
    }
    // Every kind returns above, so this is reached only for a kind outside the enumeration.
    Q_UNREACHABLE();
}

void CSupPropertyView::ShowRow(const SRowItem& entry)
{
    const SStyleSetting& setting = *entry.setting;
    switch (entry.row->kind) {
    case EStyleRowKind::Option:
        entry.item->SetText(
            OptionText(setting.number(style), entry.row->options(), setting.absent));
        break;
    case EStyleRowKind::Integer:
        static_cast<CIntProperty*>(entry.item)->SetValue(setting.number(style));
        break;
    case EStyleRowKind::Boolean:
        static_cast<CBoolProperty*>(entry.item)->SetValue(setting.number(style) != 0);
        break;
    case EStyleRowKind::Colour:
        static_cast<CColourProperty*>(entry.item)
            ->SetValue(static_cast<QRgb>(setting.number(style)));
        break;
    case EStyleRowKind::Language: {
        auto* list = static_cast<CCbxProperty*>(entry.item);
        const int value = setting.number(style);
        list->SetText(LanguageCode(value, setting));
        // The picked position is the display position, so the list highlights the language the
        // item shows.
        list->SetPickedPosition(LanguageDisplayPosition(ShownLanguage(value, setting)));
        break;
    }
    case EStyleRowKind::Font:
        static_cast<CMyPropertyFontProperty*>(entry.item)->SetValue(FontOf(style.text));
        break;
    case EStyleRowKind::Point: {
        // A point row reads two adjacent block entries starting at row->first: with first 2 it
        // shows values[2] and values[3] as "x, y".
        const SStyleBlock values = setting.block(style);
        const auto first = static_cast<std::size_t>(entry.row->first);
        entry.item->SetText(PointText(values[first], values[first + 1]));
        break;
    }
    case EStyleRowKind::File: entry.item->SetText(setting.text(style)); break;
    }
}

void CSupPropertyView::RefreshGrid()
{
    for (const SRowItem& entry : items_)
        ShowRow(entry);
}

void CSupPropertyView::SetTextMode()
{
    for (const SRowItem& entry : items_)
        entry.item->SetEnabled(RuleAllows(*entry.row));
}

bool CSupPropertyView::RuleAllows(const SStyleGridRow& row) const
{
    switch (row.enabled) {
    case EStyleRowEnabled::Always: return true;
    case EStyleRowEnabled::Never: return false;
    case EStyleRowEnabled::VerticalFont: return style.text.IsVerticalFont();
    case EStyleRowEnabled::Brush: {
        // By the type the grid shows, so that an unknown stored type
        // behaves like the "Solid" it is shown as.
        const SRowItem* type = EntryOf("BrushType");
        // A stored type of 7 with three options and absent 0 gives shown 0.
        const int shown = Shown(type->setting->number(style), int(type->row->options().size()),
                                type->setting->absent);
        // Bit `shown` of row.brushes enables the row: brushes 0b101 enables it for shown types 0
        // and 2.
        return (row.brushes >> shown) & 1;
    }
    case EStyleRowEnabled::Shadow: return style.text.EnableShadow;
    }
    return true;
}

void CSupPropertyView::EnableRowsFollowing(const char* key)
{
    for (const SRowItem& entry : items_) {
        // SettingOfRule gives the key a rule reads, or null for a rule that reads none; only rows
        // whose rule reads `key` are re-evaluated.
        const char* follows = SettingOfRule(entry.row->enabled);
        if (follows && std::string_view(follows) == key)
            entry.item->SetEnabled(RuleAllows(*entry.row));
    }
}

const CSupPropertyView::SRowItem* CSupPropertyView::EntryOf(const CProperty* item) const
{
    for (const SRowItem& entry : items_)
        if (entry.item == item)
            return &entry;
    return nullptr;
}

const CSupPropertyView::SRowItem* CSupPropertyView::EntryOf(const char* key) const
{
    for (const SRowItem& entry : items_)
        if (std::string_view(entry.setting->key) == key)
            return &entry;
    return nullptr;
}

void CSupPropertyView::OnPropertyChanged(CProperty* item)
{
    if (!page_)
        return;
    const SRowItem* entry = EntryOf(item);
    if (!entry)
        return;
    const SStyleSetting& setting = *entry->setting;

    switch (entry->row->kind) {
    case EStyleRowKind::Option:
    case EStyleRowKind::Integer:
    case EStyleRowKind::Boolean:
    case EStyleRowKind::Colour: {
        const std::optional<int> value =
            setting.entered.Apply(EnteredNumber(entry->row->kind, item));
        if (value)
            setting.setNumber(style, *value);
        // A refused value gives way to the one the style keeps; a taken one
        // shows as the field holds it (a thickness keeps its low byte).
        ShowRow(*entry);
        // A refused value stops here, so no enabling rule or onStyleChanged runs.
        if (!value)
            return;
        break;
    }
    case EStyleRowKind::Language: {
        // Not a plain number: the list is in display order, the setting
        // holds the language's index.
        auto* list = static_cast<CCbxProperty*>(item);
        const int position = list->PickedPosition();
        // A position outside the list, such as -1 with nothing picked, leaves both the style and
        // the item unchanged.
        if (position < 0 || position >= LanguageCount)
            return;
        setting.setNumber(style, LanguageDisplayOrder()[position]);
        // The list shows a row as code and name; the item shows the code.
        list->SetText(LanguageCode(setting.number(style), setting));
        break;
    }
    case EStyleRowKind::Font: {
        // One chooser sets the face, the size and the style bits, and the
        // direction follows the face's vertical mark.
        style.text.SetFont(static_cast<CMyPropertyFontProperty*>(item)->Value());
        // Direction is set here rather than through its own item, so its row is refreshed by hand;
        // a row keyed "Direction" must exist.
        style.Direction =
            style.text.IsVerticalFont() ? EDirection::Vertical : EDirection::Horizontal;
        ShowRow(*EntryOf("Direction"));
        break;
    }
    case EStyleRowKind::Point: {
        auto* point = static_cast<CPointProperty*>(item);
        const SStyleBlock before = setting.block(style);
        SStyleBlock values = before;
        const auto first = static_cast<std::size_t>(entry->row->first);
        values[first] = point->X();
        values[first + 1] = point->Y();
        // An unchanged point returns early, so no style change is reported and no repaint follows.
        if (values == before)
            return;
        setting.setBlock(style, values);
        break;
    }
    case EStyleRowKind::File:
        // A refused file puts the stored text back into the item, and nothing after the switch
        // runs.
        if (!setting.setText(style, item->Text(), WindowMessages()))
            return item->SetText(setting.text(style));
        break;
    }

    // Enabling is brought up to date before the page is told, so the page repaints with the grid
    // already matching the new value.
    EnableRowsFollowing(setting.key);
    if (onStyleChanged)
        onStyleChanged();
}

}  // namespace tandeo
