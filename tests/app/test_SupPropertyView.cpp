/*
 * Checks the style grid of a subtitle page: which groups and items it builds, how a refresh shows
 * a style block, and how typed, picked and chosen values are either taken into the block or
 * refused with a warning. Each test gets a fresh CSupView whose grid reports every change through
 * onStyleChanged into changes_, so a test can tell a real change from one that leaves the block as
 * it was. Tests put a style in through Load, then drive EnterText, PickOption, ChooseFont, the
 * colour choosers and BrowseFile. Scripted dialogs supply answers, and recorded messages keep what
 * was shown. Helpers flatten the grid into Group/Label strings so a whole layout compares at once.
 */
#include "app/StyleGridRows.h"
#include "app/SupPropertyView.h"
#include "app/SupView.h"
#include "source/Languages.h"
#include "source/StyleSettings.h"
#include "support/RecordedMessages.h"
#include "support/ScriptedDialogs.h"
#include "support/WindowRecordedMessages.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace tandeo {

namespace {

// Where the item of a label lives.
QString GroupOf(const QString& label)
{
    // Maps the labels used by the data tables to the group that holds them; any other label falls
    // to Brush. Labels found in several groups, such as Alignment or Color, are given their group
    // by the caller.
    if (label == "Start point" || label == "End point" || label == "Mode")
        return "Linear gradient";
    if (label == "Offset" || label == "Size" || label == "Enable")
        return "Shadow";
    if (label == "Overall" || label == "Single line")
        return "Location";
    if (label == "Line space")
        return "MultiLine";
    if (label == "Thickness")
        return "Outline";
    if (label == "Brightness %")
        return "Stream";
    if (label.endsWith("duration(%)"))
        return "Fade";
    return "Brush";
}

// Writes the gradient rectangle and the shadow offset as "left top right bottom / x y"; the
// default block gives "0 0 50 50 / 2 2", the before value of the point rows.
QString Geometry(const SSourceStyle& style)
{
    const SLgRect& r = style.text.LgRect;
    const SShadowOffset& o = style.text.ShadowOffset;
    return QString::asprintf("%d %d %d %d / %d %d", r.left, r.top, r.right, r.bottom, o.x, o.y);
}

// Whether the value column is drawn bold, which marks a value whose text differs from the text the
// item first showed.
bool Bold(const CProperty* item)
{
    return item->font(1).bold();
}

// Names a kind for the layout list; Group leaves the switch and falls to the return below it.
QString KindName(EPropertyKind kind)
{
    switch (kind) {
    case EPropertyKind::Option: return "option";
    case EPropertyKind::Integer: return "integer";
    case EPropertyKind::Boolean: return "boolean";
    case EPropertyKind::Colour: return "colour";
    case EPropertyKind::File: return "file";
    case EPropertyKind::Font: return "font";
    case EPropertyKind::List: return "list";
    case EPropertyKind::Point: return "point";
    case EPropertyKind::Group: break;
    }
    return "group";
}

// Every item of the grid in order, as "Group/Label" followed by what
// `describe` says of it.
QStringList Items(const CPropertyView& grid, const std::function<QString(CProperty*)>& describe)
{
    // Depth-first walk: a child that is a CProperty is an item, and any other child is a sub-group
    // whose text extends the path, giving paths such as "Brush/Linear gradient/Start point".
    QStringList items;
    std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* parent,
                                                                     const QString& path) {
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem* child = parent->child(i);
            if (auto* item = dynamic_cast<CProperty*>(child))
                items << path + "/" + item->Label() + describe(item);
            else
                walk(child, path + "/" + child->text(0));
        }
    };
    for (int i = 0; i < grid.Grid()->topLevelItemCount(); ++i)
        walk(grid.Grid()->topLevelItem(i), grid.Grid()->topLevelItem(i)->text(0));
    return items;
}

// Re-enters the item from inside the message, as a second leave of the
// editor does while the message box holds the focus.
class CReenteringMessages : public CWindowRecordedMessages {
public:
    // Runs once during the next Show: std::exchange empties it before the call, so a Show raised
    // by the re-entry does not run it again.
    std::function<void()> whileShown;
    void Show(const QString& text, EMessageKind kind) override
    {
        CWindowRecordedMessages::Show(text, kind);
        // The message is recorded before the re-entry, so Shown keeps the order in which the
        // messages arrived.
        if (auto again = std::exchange(whileShown, nullptr))
            again();
    }
};

}  // namespace

class TSupPropertyView : public QObject {
    Q_OBJECT

    std::unique_ptr<CSupView> page_;
    // Points into page_ and lives only as long as it; cleanup resets the page.
    CSupPropertyView* grid_ = nullptr;
    // Counts the calls of onStyleChanged since init.
    int changes_ = 0;

    // Stops the run with qFatal when the lookup finds nothing, so a renamed label fails at the
    // lookup and not at a null item.
    CProperty* Item(const QString& group, const QString& label) const
    {
        CProperty* item = grid_->Item(group, label);
        if (!item)
            qFatal("no item %s / %s", qPrintable(group), qPrintable(label));
        return item;
    }
    // The grid as the window shows it after the settings were loaded.
    void Load(const SSourceStyle& style)
    {
        // The block is set first, so that RefreshGrid shows it; text mode then sets which items
        // take input.
        grid_->style = style;
        grid_->RefreshGrid();
        grid_->SetTextMode();
    }
    SSourceStyle GradientStyle() const
    {
        // A default block with a gradient brush, so that the gradient point items take entries;
        // with the solid default they refuse them.
        SSourceStyle style;
        style.text.BrushType = EBrushType::LinearGradient;
        return style;
    }

private slots:
    void init()
    {
        // Each test gets a new page, so grid state and changes_ never carry over from the last
        // test.
        page_ = std::make_unique<CSupView>(nullptr, true);
        grid_ = page_->grid;
        changes_ = 0;
        // Every change the grid reports adds one, so a refused entry or an unchanged value leaves
        // the count as it was.
        grid_->onStyleChanged = [this] { ++changes_; };
    }
    void cleanup() { page_.reset(); }

    void buildsGroupsInOrderWithStartingPoints()
    {
        // A grid of its own: the page's grid may have been refreshed.
        CSupPropertyView fresh(nullptr);
        // Top-level item texts in order; Brush is sixth, which is why the Brush group is taken at
        // position 5 below.
        QStringList groups;
        for (int i = 0; i < fresh.Grid()->topLevelItemCount(); ++i)
            groups << fresh.Grid()->topLevelItem(i)->text(0);
        QCOMPARE(groups, QStringList({"Layout", "Location", "BDN", "MultiLine", "Text", "Brush",
                                      "Outline", "Shadow", "Fade", "Stream"}));
        QStringList brush;
        // Position 5 is Brush, by the order just checked.
        QTreeWidgetItem* brushGroup = fresh.Grid()->topLevelItem(5);
        for (int i = 0; i < brushGroup->childCount(); ++i)
            brush << brushGroup->child(i)->text(0);
        QCOMPARE(brush, QStringList({"Type", "Color", "Color2", "Hatch style", "Linear gradient",
                                     "Texture image"}));
        QVERIFY(fresh.Grid()->isHeaderHidden());

        // Until the first refresh the points show fixed texts, not the block.
        QCOMPARE(fresh.Item("Linear gradient", "Start point")->Text(), QString("0, 0"));
        // The end point, the shadow offset and the language show their first texts, not the block;
        // a later refresh replaces them.
        QCOMPARE(fresh.Item("Linear gradient", "End point")->Text(), QString("50, 50"));
        QCOMPARE(fresh.Item("Shadow", "Offset")->Text(), QString("4, 4"));
        QCOMPARE(fresh.Item("BDN", "Language")->Text(), QString("eng"));

        auto* hatch = static_cast<COptionProperty*>(fresh.Item("Brush", "Hatch style"));
        // Fifty-three hatch styles; 05Percent at position 6 matches HatchStyle 6 shown as
        // 05Percent, and SolidDiamond, the last, is stored as 52 when picked.
        QCOMPARE(int(hatch->Options().size()), 53);
        QCOMPARE(hatch->Options().front(), QString("Horizontal"));
        QCOMPARE(hatch->Options()[6], QString("05Percent"));
        QCOMPARE(hatch->Options().back(), QString("SolidDiamond"));
        // Cross is the text before a refresh and also the text shown for an unknown hatch value
        // such as 200.
        QCOMPARE(hatch->Text(), QString("Cross"));
    }

    // One item per row of the table, in its order, under its group, with
    // its label and kind; every stored setting is edited by some row.
    void oneItemPerTableRow()
    {
        CSupPropertyView fresh(nullptr);
        // Each item is followed by its kind name, e.g. "Shadow/Offset point".
        const QStringList items =
            Items(fresh, [](CProperty* item) { return " " + KindName(item->Kind()); });
        QCOMPARE(items, QStringList({"Layout/Direction option",
                                     "Layout/Alignment option",
                                     "Location/Overall integer",
                                     "Location/Single line integer",
                                     "BDN/Language list",
                                     "MultiLine/Alignment option",
                                     "MultiLine/Line space integer",
                                     "Text/Font font",
                                     "Text/Left to right boolean",
                                     "Brush/Type option",
                                     "Brush/Color colour",
                                     "Brush/Color2 colour",
                                     "Brush/Hatch style option",
                                     "Brush/Linear gradient/Mode option",
                                     "Brush/Linear gradient/Start point point",
                                     "Brush/Linear gradient/End point point",
                                     "Brush/Texture image file",
                                     "Outline/Thickness integer",
                                     "Outline/Color colour",
                                     "Shadow/Enable boolean",
                                     "Shadow/Size integer",
                                     "Shadow/Offset point",
                                     "Shadow/Color colour",
                                     "Fade/In duration(%) integer",
                                     "Fade/Out duration(%) integer",
                                     "Stream/Forced boolean",
                                     "Stream/Brightness % integer"}));

        // The table and the grid agree one to one: same count, and row i's translated label sits
        // in item i; each row's key is a known style setting.
        const auto rows = StyleGridRows();
        QCOMPARE(std::size_t(items.size()), rows.size());
        std::set<std::string> edited;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const QString label = Translated(rows[i].label);
            QVERIFY2(items[int(i)].contains("/" + label + " "), qPrintable(label));
            QVERIFY2(FindStyleSetting(rows[i].key), rows[i].key);
            edited.insert(rows[i].key);
        }
        // Stored settings that no table row edits.
        QStringList withoutRow;
        for (const SStyleSetting& setting : StyleSettings())
            if (!edited.count(setting.key))
                withoutRow << setting.key;
        // The font chooser sets them with the face.
        QCOMPARE(withoutRow, QStringList({"FontSize", "FontStyle"}));
    }

    // Each item shows its own field: every field differs from the others.
    void refreshShowsEachItemsOwnField()
    {
        // Every field gets a value unlike the default and unlike the others, so an item reading
        // another field shows a wrong text.
        SSourceStyle style;
        style.Direction = EDirection::Auto;
        style.Alignment = EAlignment::Near;
        style.Location = 37;
        style.Location2 = 12;
        // Language 203 is shown as jpn; picking jpn in languagePick stores 203.
        style.Language = 203;
        style.text.LineAlignment = 2;
        style.LineSpace = 6;
        style.text.FontName = "DejaVu Sans";
        style.text.FontSize = 33;
        style.text.FontStyle = FontStyleItalic;
        style.text.LeftToRight = false;
        style.text.BrushType = EBrushType::Hatch;
        // Colours drop the alpha byte in their text: 0xFF112233 shows as #112233.
        style.text.TextColor = 0xFF112233;
        style.text.TextColor2 = 0xFFA0B0C0;
        // Hatch style 6 shows as 05Percent, the option at position 6; LineAlignment 2 shows as
        // Far.
        style.text.HatchStyle = 6;
        style.text.LgMode = ELgMode::BackwardDiagonal;
        style.text.LgRect = {5, 6, 70, 80};
        style.text.TextureImage = "/nowhere/tile.png";
        style.text.OutlineThickness = 9;
        style.text.OutlineColor = 0xFF0000FF;
        style.text.EnableShadow = false;
        style.text.ShadowThickness = 7;
        style.text.ShadowOffset = {-3, 9};
        style.text.ShadowColor = 0xFFFF0000;
        style.FiDuration = 10;
        style.FoDuration = 90;
        style.Forced = true;
        style.Brightness = 60;
        Load(style);
        QCOMPARE(Items(*grid_, [](CProperty* item) { return "=" + item->Text(); }),
                 QStringList({"Layout/Direction=Auto",
                              "Layout/Alignment=Near",
                              "Location/Overall=37",
                              "Location/Single line=12",
                              "BDN/Language=jpn",
                              "MultiLine/Alignment=Far",
                              "MultiLine/Line space=6",
                              "Text/Font=DejaVu Sans, 33,Italic",
                              "Text/Left to right=False",
                              "Brush/Type=Hatch",
                              "Brush/Color=#112233",
                              "Brush/Color2=#A0B0C0",
                              "Brush/Hatch style=05Percent",
                              "Brush/Linear gradient/Mode=BackwardDiagonal",
                              "Brush/Linear gradient/Start point=5, 6",
                              "Brush/Linear gradient/End point=70, 80",
                              "Brush/Texture image=/nowhere/tile.png",
                              "Outline/Thickness=9",
                              "Outline/Color=#0000FF",
                              "Shadow/Enable=False",
                              "Shadow/Size=7",
                              "Shadow/Offset=-3, 9",
                              "Shadow/Color=#FF0000",
                              "Fade/In duration(%)=10",
                              "Fade/Out duration(%)=90",
                              "Stream/Forced=True",
                              "Stream/Brightness %=60"}));
        // A refresh only reads the block: it comes back unchanged.
        QCOMPARE(grid_->style, style);
    }

    void descriptionFollowsCurrentItem()
    {
        grid_->Grid()->setCurrentItem(Item("Shadow", "Offset"));
        QCOMPARE(grid_->DescriptionText(), QString("Specifies the shadow offset."));
        // Two items share the label Alignment but have their own descriptions, so the text follows
        // the current item, not its label.
        grid_->Grid()->setCurrentItem(Item("MultiLine", "Alignment"));
        QCOMPARE(grid_->DescriptionText(), QString("Specifies the line alignment in paragraph."));
        grid_->Grid()->setCurrentItem(Item("Layout", "Alignment"));
        QCOMPARE(grid_->DescriptionText(), QString("Specifies alignment."));
    }

    void refreshShowsBlockAndClampsUnknownOptions()
    {
        SSourceStyle style;
        // Direction 7, hatch 200, brush type 9 and language 999 are outside their lists; they are
        // shown as Horizontal, Cross, Solid and eng.
        style.Direction = static_cast<EDirection>(7);
        style.text.HatchStyle = 200;
        style.text.BrushType = static_cast<EBrushType>(9);
        style.Language = 999;
        style.text.LgRect = {5, 6, 70, 80};
        style.text.ShadowOffset = {-3, 9};
        // Alpha 0x80 comes back as 0xFF: the colour item holds the colour opaque.
        style.text.TextColor = 0x80123456;
        Load(style);
        QCOMPARE(Item("Layout", "Direction")->Text(), QString("Horizontal"));
        QCOMPARE(Item("Brush", "Hatch style")->Text(), QString("Cross"));
        QCOMPARE(Item("Brush", "Type")->Text(), QString("Solid"));
        QCOMPARE(Item("BDN", "Language")->Text(), QString("eng"));
        QCOMPARE(Item("Linear gradient", "Start point")->Text(), QString("5, 6"));
        QCOMPARE(Item("Linear gradient", "End point")->Text(), QString("70, 80"));
        QCOMPARE(Item("Shadow", "Offset")->Text(), QString("-3, 9"));
        // The colour item's Value is the block colour with the alpha set to 0xFF.
        QCOMPARE(static_cast<CColourProperty*>(Item("Brush", "Color"))->Value(), 0xFF123456u);
        // Only shown clamped; the block keeps what it was given.
        QCOMPARE(int(grid_->style.Direction), 7);
        QCOMPARE(grid_->style.Language, 999);
        // Shown as Solid, enabled as Solid.
        QVERIFY(Item("Brush", "Color")->IsEnabled());
        QVERIFY(!Item("Brush", "Texture image")->IsEnabled());
    }

    void pointEntry_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");   // empty: taken
        QTest::addColumn<QString>("geometry");  // LgRect / ShadowOffset afterwards

        // The geometry of GradientStyle, which every refused row must leave untouched.
        const QString before = "0 0 50 50 / 2 2";
        QTest::newRow("start") << "Start point"
                               << "12,34"
                               << ""
                               << "12 34 50 50 / 2 2";
        QTest::newRow("start with blanks") << "Start point"
                                           << " 12 , 34 "
                                           << ""
                                           << "12 34 50 50 / 2 2";
        QTest::newRow("end keeps start") << "End point"
                                         << "70, 80"
                                         << ""
                                         << "0 0 70 80 / 2 2";
        // Letters after a number are ignored: "12px, 3x" reads as 12 and 3.
        QTest::newRow("trailing letters") << "Start point"
                                          << "12px, 3x"
                                          << ""
                                          << "12 3 50 50 / 2 2";
        QTest::newRow("one number") << "Start point"
                                    << "12"
                                    << "Wrong input format! " << before;
        QTest::newRow("three numbers") << "Start point"
                                       << "1, 2, 3"
                                       << "Wrong input format! " << before;
        QTest::newRow("empty") << "End point"
                               << ""
                               << "Wrong input format! " << before;
        // Gradient points take 0 to 100 on each axis; 120 and -1 fall outside and leave the block
        // as before.
        QTest::newRow("x out of range") << "Start point"
                                        << "120, 34"
                                        << "Please set value between 0 and 100! " << before;
        QTest::newRow("y out of range") << "Start point"
                                        << "12, -1"
                                        << "Please set value between 0 and 100! " << before;
        // The shadow offset takes -30 to 30, so -3, 30 is taken at the edge while -40 and 31 are
        // refused.
        QTest::newRow("offset") << "Offset"
                                << "-3, 30"
                                << ""
                                << "0 0 50 50 / -3 30";
        QTest::newRow("offset x out of range") << "Offset"
                                               << "-40, 0"
                                               << "Please set value between -30 and 30! " << before;
        QTest::newRow("offset y out of range") << "Offset"
                                               << "0, 31"
                                               << "Please set value between -30 and 30! " << before;
    }
    void pointEntry()
    {
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, geometry);
        CWindowRecordedMessages messages;
        Load(GradientStyle());
        CProperty* item = Item(GroupOf(label), label);
        const QString shown = item->Text();

        // EnterText returns true exactly when no warning is expected.
        QCOMPARE(grid_->EnterText(item, text), message.isEmpty());
        QCOMPARE(Geometry(grid_->style), geometry);
        if (message.isEmpty()) {
            QVERIFY(messages.Shown.empty());
            // A taken entry is shown as typed, blanks and letters included, and counts as one
            // change.
            QCOMPARE(item->Text(), text);
            QCOMPARE(changes_, 1);
        } else {
            QCOMPARE(messages.Shown, std::vector<QString>{message});
            QCOMPARE(messages.Kinds, std::vector<EMessageKind>{EMessageKind::Warning});
            // A refused entry keeps the item's previous text and reports no change.
            QCOMPARE(item->Text(), shown);
            QCOMPARE(changes_, 0);
        }
    }

    void pointEntryWithoutChange()
    {
        CWindowRecordedMessages messages;
        SSourceStyle style = GradientStyle();
        // Start point 10, 20, which the item shows as "10, 20".
        style.text.LgRect = {10, 20, 50, 50};
        Load(style);
        CProperty* start = Item("Linear gradient", "Start point");
        // The same text is taken as it is.
        QVERIFY(grid_->EnterText(start, "10, 20"));
        // Another text for the same point reaches the block but changes nothing.
        QVERIFY(grid_->EnterText(start, "10,20"));
        // Neither entry counted as a change, and nothing was shown.
        QCOMPARE(changes_, 0);
        QVERIFY(messages.Shown.empty());
    }

    void pointMessageShownOnceAtATime()
    {
        // While the first warning is shown, a second entry comes in, as when the editor is left a
        // second time.
        CReenteringMessages messages;
        Load(GradientStyle());
        CProperty* start = Item("Linear gradient", "Start point");
        bool secondTaken = true;
        // The second entry has three numbers and would warn too, if it were judged.
        messages.whileShown = [&] { secondTaken = grid_->EnterText(start, "1, 2, 3"); };
        QVERIFY(!grid_->EnterText(start, "12"));
        QVERIFY(!secondTaken);
        QCOMPARE(messages.Shown, std::vector<QString>{"Wrong input format! "});
        // The refused entry left the start point as GradientStyle set it.
        QCOMPARE(start->Text(), QString("0, 0"));
        // Once the message is gone the item judges entries again.
        QVERIFY(grid_->EnterText(start, "3, 4"));
        QCOMPARE(Geometry(grid_->style), QString("3 4 50 50 / 2 2"));
    }

    void disabledItemRefusesEntry()
    {
        CWindowRecordedMessages messages;
        Load(SSourceStyle{});  // solid brush: no gradient points
        QVERIFY(!grid_->EnterText(Item("Linear gradient", "Start point"), "12, 34"));
        // Direction is refused too: in text mode it takes no input, as textModeEnableRules shows.
        QVERIFY(!grid_->EnterText(Item("Layout", "Direction"), "Vertical"));
        QCOMPARE(grid_->style, SSourceStyle{});
        QCOMPARE(changes_, 0);
    }

    void integerEntry_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("changes");

        // The block's defaults: Location 100, Location2 100, LineSpace 0,
        // OutlineThickness 4, ShadowThickness 3, fades 25.
        QTest::newRow("overall") << "Overall"
                                 << "140" << 140 << "140" << 1;
        // A negative Location is refused: the block keeps 100, the text stays 100 and nothing is
        // counted.
        QTest::newRow("overall negative") << "Overall"
                                          << "-5" << 100 << "100" << 0;
        QTest::newRow("single line negative") << "Single line"
                                              << "-1" << 100 << "100" << 0;
        QTest::newRow("line space") << "Line space"
                                    << "6" << 6 << "6" << 1;
        QTest::newRow("line space negative") << "Line space"
                                             << "-2" << 0 << "0" << 0;
        QTest::newRow("thickness negative") << "Thickness"
                                            << "-1" << 4 << "4" << 0;
        // 300 is stored as 44, its low byte: 300 = 256 + 44.
        QTest::newRow("thickness low byte") << "Thickness"
                                            << "300" << 44 << "44" << 1;
        QTest::newRow("size") << "Size"
                              << "7" << 7 << "7" << 1;
        QTest::newRow("size negative") << "Size"
                                       << "-7" << 3 << "3" << 0;
        // Fades are held to 0 to 100: 150 becomes 100 and -5 becomes 0, each counted as a change
        // since the default is 25.
        QTest::newRow("fade in above") << "In duration(%)"
                                       << "150" << 100 << "100" << 1;
        QTest::newRow("fade out below") << "Out duration(%)"
                                        << "-5" << 0 << "0" << 1;
        QTest::newRow("fade out") << "Out duration(%)"
                                  << "40" << 40 << "40" << 1;
        // Text that is no number is refused like a negative one.
        QTest::newRow("not a number") << "Overall"
                                      << "abc" << 100 << "100" << 0;
        QTest::newRow("brightness") << "Brightness %"
                                    << "60" << 60 << "60" << 1;
        // A brightness of 0 is stored and shown as 1, and counted as a change.
        QTest::newRow("brightness zero") << "Brightness %"
                                         << "0" << 1 << "1" << 1;
    }
    void integerEntry()
    {
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QFETCH(int, changes);
        Load(SSourceStyle{});
        CProperty* item = Item(GroupOf(label), label);
        grid_->EnterText(item, text);
        const SSourceStyle& s = grid_->style;
        // Picks the block field behind the label; the last arm stands for Out duration(%).
        const int field = label == "Overall"          ? s.Location
                          : label == "Single line"    ? s.Location2
                          : label == "Line space"     ? s.LineSpace
                          : label == "Thickness"      ? s.text.OutlineThickness
                          : label == "Size"           ? s.text.ShadowThickness
                          : label == "In duration(%)" ? s.FiDuration
                          : label == "Brightness %"   ? s.Brightness
                                                      : s.FoDuration;
        QCOMPARE(field, stored);
        QCOMPARE(item->Text(), shown);
        QCOMPARE(changes_, changes);
    }

    void spinRanges()
    {
        // The outline thickness and shadow size spin from 0 to 50, the fades from 0 to 100.
        for (const auto& [group, label, maximum] :
             {std::tuple{"Outline", "Thickness", 50}, std::tuple{"Shadow", "Size", 50},
              std::tuple{"Fade", "In duration(%)", 100},
              std::tuple{"Fade", "Out duration(%)", 100}}) {
            auto* item = static_cast<CIntProperty*>(Item(group, label));
            QVERIFY(item->HasSpin());
            QCOMPARE(item->SpinMinimum(), 0);
            QCOMPARE(item->SpinMaximum(), maximum);
        }
        // Overall is typed, without a spin box.
        QVERIFY(!static_cast<CIntProperty*>(Item("Location", "Overall"))->HasSpin());
    }

    void brushTypeEnablesItsItems_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<EBrushType>("type");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("solid") << "Solid" << EBrushType::Solid << QStringList{"Color"};
        QTest::newRow("hatch") << "Hatch" << EBrushType::Hatch
                               << QStringList{"Color", "Color2", "Hatch style"};
        // Typed in lower case, still matched to LinearGradient.
        QTest::newRow("gradient, any case")
            << "lineargradient" << EBrushType::LinearGradient
            << QStringList{"Color", "Color2", "Mode", "Start point", "End point"};
        QTest::newRow("texture") << "Texture" << EBrushType::Texture
                                 << QStringList{"Texture image"};
    }
    void brushTypeEnablesItsItems()
    {
        QFETCH(QString, typed);
        QFETCH(EBrushType, type);
        QFETCH(QStringList, enabled);
        SSourceStyle style;
        // Start from another type, so that every row is a change.
        style.text.BrushType = type == EBrushType::Hatch ? EBrushType::Texture : EBrushType::Hatch;
        Load(style);
        QVERIFY(grid_->EnterText(Item("Brush", "Type"), typed));
        QCOMPARE(grid_->style.text.BrushType, type);
        QCOMPARE(changes_, 1);
        QStringList actual;
        // Collects the enabled brush items in a fixed order, to compare with the row's list.
        for (const char* label : {"Color", "Color2", "Hatch style", "Mode", "Start point",
                                  "End point", "Texture image"})
            if (Item(GroupOf(label), label)->IsEnabled())
                actual << label;
        QCOMPARE(actual, enabled);
        QVERIFY(Item("Brush", "Type")->IsEnabled());
    }

    void optionPicksStorePositions()
    {
        SSourceStyle style;
        style.text.BrushType = EBrushType::Hatch;
        // Hatch makes Hatch style take input; @SimSun makes Left to right take input, which
        // textModeEnableRules shows disabled under the default font.
        style.text.FontName = "@SimSun";
        Load(style);
        auto pick = [this](const QString& group, const QString& label, const QString& option) {
            auto* item = static_cast<COptionProperty*>(Item(group, label));
            // The option is named by its text, and its position in the list is what is picked.
            return grid_->PickOption(item, int(item->Options().indexOf(option)));
        };
        QVERIFY(pick("Layout", "Alignment", "Near"));
        QCOMPARE(grid_->style.Alignment, EAlignment::Near);
        QCOMPARE(int(grid_->style.text.LineAlignment), 1);  // the other "Alignment"
        QVERIFY(pick("MultiLine", "Alignment", "Far"));
        QCOMPARE(int(grid_->style.text.LineAlignment), 2);
        QCOMPARE(grid_->style.Alignment, EAlignment::Near);
        QVERIFY(pick("Brush", "Hatch style", "SolidDiamond"));
        // SolidDiamond is the last of 53 options, so position 52 is stored.
        QCOMPARE(int(grid_->style.text.HatchStyle), 52);
        QVERIFY(pick("Brush", "Type", "LinearGradient"));
        QVERIFY(pick("Linear gradient", "Mode", "BackwardDiagonal"));
        QCOMPARE(grid_->style.text.LgMode, ELgMode::BackwardDiagonal);
        QVERIFY(grid_->EnterText(Item("Text", "Left to right"), "false"));
        QCOMPARE(grid_->style.text.LeftToRight, false);
        // Six changes: both alignments, hatch style, brush type, gradient mode and Left to right.
        QCOMPARE(changes_, 6);
        // Picking the shown option again is no change.
        QVERIFY(pick("Linear gradient", "Mode", "BackwardDiagonal"));
        QCOMPARE(changes_, 6);
        // Typed text that names no option is not taken.
        QVERIFY(!grid_->EnterText(Item("Linear gradient", "Mode"), "Radial"));
        QCOMPARE(grid_->style.text.LgMode, ELgMode::BackwardDiagonal);
        QCOMPARE(changes_, 6);
    }

    void textModeEnableRules()
    {
        SSourceStyle style;
        style.text.EnableShadow = false;
        Load(style);
        // With the default block, Direction and Left to right take no input in text mode.
        QVERIFY(!Item("Layout", "Direction")->IsEnabled());
        QVERIFY(!Item("Text", "Left to right")->IsEnabled());
        for (const auto& [group, label] : {std::pair{"Layout", "Alignment"},
                                           {"Location", "Overall"},
                                           {"Location", "Single line"},
                                           {"BDN", "Language"},
                                           {"MultiLine", "Alignment"},
                                           {"MultiLine", "Line space"},
                                           {"Text", "Font"},
                                           {"Outline", "Thickness"},
                                           {"Outline", "Color"},
                                           {"Shadow", "Enable"},
                                           {"Fade", "In duration(%)"},
                                           {"Fade", "Out duration(%)"}})
            QVERIFY2(Item(group, label)->IsEnabled(), label);
        // Shadow off: its size, offset and colour take no input.
        for (const char* label : {"Size", "Offset", "Color"})
            QVERIFY2(!Item("Shadow", label)->IsEnabled(), label);

        style.text.FontName = "@SimSun";
        style.text.EnableShadow = true;
        Load(style);
        QVERIFY(Item("Text", "Left to right")->IsEnabled());
        QVERIFY(Item("Shadow", "Offset")->IsEnabled());
    }

    void shadowSwitch()
    {
        Load(SSourceStyle{});
        CProperty* enable = Item("Shadow", "Enable");
        QVERIFY(grid_->EnterText(enable, "False"));
        QCOMPARE(grid_->style.text.EnableShadow, false);
        for (const char* label : {"Size", "Offset", "Color"})
            QVERIFY2(!Item("Shadow", label)->IsEnabled(), label);
        // Option 0 of Enable is True; switching back enables the three items again, making two
        // changes in all.
        QVERIFY(grid_->PickOption(enable, 0));
        QCOMPARE(grid_->style.text.EnableShadow, true);
        for (const char* label : {"Size", "Offset", "Color"})
            QVERIFY2(Item("Shadow", label)->IsEnabled(), label);
        QCOMPARE(changes_, 2);
    }

    void fontSetsDirection_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("shown");
        // An @ font turns the direction Vertical (1), and any other font turns it Horizontal (0).
        QTest::newRow("vertical") << "Arial"
                                  << "@SimSun" << 1 << "Vertical";
        QTest::newRow("horizontal") << "@SimSun"
                                    << "Arial" << 0 << "Horizontal";
    }
    void fontSetsDirection()
    {
        QFETCH(QString, before);
        QFETCH(QString, family);
        QFETCH(int, direction);
        QFETCH(QString, shown);
        CScriptedDialogs dialogs;
        SSourceStyle style;
        style.text.FontName = before;
        style.text.FontSize = 42;
        style.text.FontStyle = FontStyleItalic;
        // The direction starts opposite to the expected one, so the font's effect shows in the
        // block.
        style.Direction = static_cast<EDirection>(1 - direction);
        Load(style);

        QFont picked(family);
        picked.setPointSize(30);
        dialogs.FontAnswers.push_back(picked);
        // The queued font is the answer, so the chooser returns true.
        QVERIFY(grid_->ChooseFont(Item("Text", "Font")));

        // The chooser starts from the style's font.
        QCOMPARE(dialogs.FontAsked.size(), std::size_t(1));
        // The chooser is opened with the block's family, size 42 and italic style, without bold.
        QCOMPARE(dialogs.FontAsked[0].family(), before);
        QCOMPARE(dialogs.FontAsked[0].pointSizeF(), 42.0);
        QVERIFY(dialogs.FontAsked[0].italic());
        QVERIFY(!dialogs.FontAsked[0].bold());

        QCOMPARE(grid_->style.text.FontName, family);
        // Family and size come from the chosen font; the text shows no style, since the picked
        // font is plain.
        QCOMPARE(grid_->style.text.FontSize, 30.0f);
        QCOMPARE(int(grid_->style.Direction), direction);
        QCOMPARE(Item("Layout", "Direction")->Text(), shown);
        // In these rows Left to right takes input only when the direction is Vertical.
        QCOMPARE(Item("Text", "Left to right")->IsEnabled(), direction == 1);
        QCOMPARE(Item("Text", "Font")->Text(), family + ", 30");
        // Font and direction both changed, yet one change is reported.
        QCOMPARE(changes_, 1);
    }

    void fontChooserCancelled()
    {
        CScriptedDialogs dialogs;
        Load(SSourceStyle{});
        // No font is queued, so the chooser is cancelled and the block stays at its default.
        QVERIFY(!grid_->ChooseFont(Item("Text", "Font")));
        QCOMPARE(grid_->style, SSourceStyle{});
        QCOMPARE(changes_, 0);
    }

    void fontText_data()
    {
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("strikeOut");
        QTest::addColumn<QString>("text");
        // The text is "family, size", then Bold, Italic, Underline and StrikeOut in that order;
        // weight 600 is not bold, while 700 and 900 are.
        QTest::newRow("plain") << 400 << false << false << false << "Arial, 12";
        QTest::newRow("demibold is not bold")
            << 600 << true << false << false << "Arial, 12,Italic";
        QTest::newRow("all, in order")
            << 700 << true << true << true << "Arial, 12,Bold,Italic,Underline,StrikeOut";
        QTest::newRow("black") << 900 << false << false << true << "Arial, 12,Bold,StrikeOut";
    }
    void fontText()
    {
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(bool, strikeOut);
        QFETCH(QString, text);
        QFont font("Arial");
        font.setPointSize(12);
        font.setWeight(QFont::Weight(weight));
        font.setItalic(italic);
        font.setUnderline(underline);
        font.setStrikeOut(strikeOut);
        QCOMPARE(CMyPropertyFontProperty::FontText(font), text);
    }

    void languagePick()
    {
        SSourceStyle style;
        // Language 125 is shown as eng; PickedPosition is its place in the display list, which is
        // not its index.
        style.Language = 125;
        Load(style);
        auto* language = static_cast<CCbxProperty*>(Item("BDN", "Language"));
        QCOMPARE(language->Text(), QString("eng"));
        QCOMPARE(language->PickedPosition(), LanguageDisplayPosition(125));
        QCOMPARE(int(language->Options().size()), LanguageCount);
        // The list begins with ces (Czech), so positions follow the display order, not the stored
        // numbers.
        QCOMPARE(language->Options()[0], QString("ces (Czech)"));

        const int jpn = int(language->Options().indexOf("jpn (Japanese)"));
        QVERIFY(jpn >= 0);
        QVERIFY(grid_->PickOption(language, jpn));
        // jpn is stored as 203 and shown by its code alone.
        QCOMPARE(grid_->style.Language, 203);
        QCOMPARE(language->Text(), QString("jpn"));
        QCOMPARE(language->PickedPosition(), jpn);
        QCOMPARE(changes_, 1);

        // A row after the common ones: display position and index differ.
        const int zun = int(language->Options().indexOf("zun (Zuni)"));
        QVERIFY(grid_->PickOption(language, zun));
        // zun is stored as 474.
        QCOMPARE(grid_->style.Language, 474);
        QCOMPARE(language->Text(), QString("zun"));
    }

    void colours()
    {
        CScriptedDialogs dialogs;
        Load(SSourceStyle{});
        CProperty* outline = Item("Outline", "Color");
        // The answer has alpha 0, yet it is stored opaque as 0xFF123456 and shown as #123456.
        dialogs.ColourAnswers.push_back(0x00123456);
        QVERIFY(grid_->ChooseOtherColour(outline));
        QCOMPARE(grid_->style.text.OutlineColor, 0xFF123456u);
        QCOMPARE(outline->Text(), QString("#123456"));

        QVERIFY(grid_->ChooseDefaultColour(Item("Shadow", "Color")));
        // The default colour is the grid palette's button colour, stored with its alpha forced to
        // 0xFF.
        const QRgb face = grid_->palette().color(QPalette::Button).rgb();
        QCOMPARE(grid_->style.text.ShadowColor, 0xFF000000u | face);
        QCOMPARE(changes_, 2);

        // Cancelled chooser: nothing changes.
        QVERIFY(!grid_->ChooseOtherColour(Item("Brush", "Color")));
        // No colour was queued, so the brush colour keeps its default 0xFFFFFFFF.
        QCOMPARE(grid_->style.text.TextColor, 0xFFFFFFFFu);
        QCOMPARE(changes_, 2);
    }

    void textureImage()
    {
        CWindowRecordedMessages messages;
        CScriptedDialogs dialogs;
        QTemporaryDir dir;
        // A 4 by 4 picture that loads, and next to it a file with text in it that does not.
        const QString good = dir.filePath("tile.png");
        QImage tile(4, 4, QImage::Format_ARGB32);
        tile.fill(Qt::red);
        QVERIFY(tile.save(good));
        const QString bad = dir.filePath("broken.png");
        {
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        SSourceStyle style;
        style.text.BrushType = EBrushType::Texture;
        Load(style);
        CProperty* texture = Item("Brush", "Texture image");

        dialogs.OpenAnswers.push_back(good);
        QVERIFY(grid_->BrowseFile(texture));
        QCOMPARE(dialogs.OpenAsked.size(), std::size_t(1));
        // The filter string is handed to the dialog exactly as written here.
        QCOMPARE(dialogs.OpenAsked[0].filter,
                 QString("*.jpg;*.jpeg;*.png;*.bmp;*.gif|*.jpg;*.jpeg;*.png;*.bmp;*.gif||"
                         "All files(*.*)|*.*||"));
        QCOMPARE(grid_->style.text.TextureImage, good);
        QCOMPARE(changes_, 1);

        // The entry returns true, but the image is refused: the message gives the path, and the
        // block and the text keep the good image.
        QVERIFY(grid_->EnterText(texture, bad));
        QCOMPARE(messages.Shown, std::vector<QString>{bad + "\r\nImage open error! "});
        QCOMPARE(grid_->style.text.TextureImage, good);
        QCOMPARE(texture->Text(), good);
        QCOMPARE(changes_, 1);
    }

    void boldMarksChangedValues()
    {
        CProperty* overall = Item("Location", "Overall");
        CProperty* offset = Item("Shadow", "Offset");
        // Before any Load, neither item is bold.
        QVERIFY(!Bold(overall));
        QVERIFY(!Bold(offset));
        Load(SSourceStyle{});
        // "4, 4" was the first text; the block's offset is 2, 2.
        QVERIFY(Bold(offset));
        QVERIFY(!Bold(overall));
        QVERIFY(grid_->EnterText(overall, "140"));
        QVERIFY(Bold(overall));
        QVERIFY(grid_->EnterText(overall, "100"));
        QVERIFY(!Bold(overall));
        QVERIFY(grid_->EnterText(offset, "4,4"));  // same point, other spelling
        // "4,4" names the same point as the first text, but it is spelled otherwise, so it is
        // marked.
        QVERIFY(Bold(offset));
        QVERIFY(grid_->EnterText(offset, "4, 4"));
        QVERIFY(!Bold(offset));
    }

    void withoutPageNothingIsHandled()
    {
        // A grid with no page: entries return true, yet nothing reaches the block or
        // onStyleChanged.
        CSupPropertyView alone(nullptr);
        int calls = 0;
        alone.onStyleChanged = [&] { ++calls; };
        alone.SetTextMode();
        // Returns true, but Location keeps its default 100 and calls stays 0.
        QVERIFY(alone.EnterText(alone.Item("Location", "Overall"), "140"));
        QCOMPARE(alone.style.Location, 100);
        QCOMPARE(calls, 0);
    }

    // The real editors, as the user works them.
    void editorsCommitOnEnterAndStayOpenAfterMessage()
    {
        CWindowRecordedMessages messages;
        Load(GradientStyle());
        // The page is shown and made active, so that clicks and focus reach the real editors.
        page_->resize(900, 700);
        page_->show();
        QApplication::setActiveWindow(page_.get());
        QVERIFY(QTest::qWaitForWindowActive(page_.get()));

        QTreeWidget* tree = grid_->Grid();
        CProperty* start = Item("Linear gradient", "Start point");
        tree->scrollToItem(start);
        // The click lands one column width right of the row's centre, in the value column, where
        // the point's line editor opens.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(start).center() + QPoint(tree->columnWidth(0), 0));
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(line);
        QCOMPARE(line->text(), QString("0, 0"));

        line->selectAll();
        QTest::keyClicks(line, "120, 3");
        // Return with an x out of range: the warning is shown, and the editor keeps the focus with
        // nothing stored.
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(messages.Shown, std::vector<QString>{"Please set value between 0 and 100! "});
        QCOMPARE(QApplication::focusWidget(), line);  // still open for a correction
        QCOMPARE(changes_, 0);

        line->selectAll();
        QTest::keyClicks(line, "20, 3");
        // The keypad Enter commits too, and the editor closes after a taken entry.
        QTest::keyClick(line, Qt::Key_Enter);
        QCOMPARE(Geometry(grid_->style), QString("20 3 50 50 / 2 2"));
        QCOMPARE(changes_, 1);
        QVERIFY(!line->isVisible());

        // Keyboard: Enter on the current item opens its editor; leaving
        // the editor commits it.
        CProperty* overall = Item("Location", "Overall");
        tree->setFocus();
        tree->setCurrentItem(overall);
        // Return on the current item opens its spin box, which takes the focus.
        QTest::keyClick(tree, Qt::Key_Return);
        auto* spin = qobject_cast<QSpinBox*>(QApplication::focusWidget());
        QVERIFY(spin);
        spin->selectAll();
        QTest::keyClicks(spin, "130");
        // Moving the focus back to the tree leaves the spin box, and that alone commits 130.
        tree->setFocus();
        QCOMPARE(grid_->style.Location, 130);
        QCOMPARE(changes_, 2);

        // A double click opens an option's list; a pick commits it.
        CProperty* type = Item("Brush", "Type");
        tree->scrollToItem(type);
        const QPoint label = tree->visualItemRect(type).center();
        // A click, then a double click on the label, opens the option list as a combo box holding
        // the focus.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, label);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, label);
        auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), QString("LinearGradient"));
        // Index 3 is Texture; setCurrentIndex does not emit activated, which Qt sends only for a
        // user's choice, so it is emitted here.
        combo->setCurrentIndex(3);
        emit combo->activated(3);
        QCOMPARE(grid_->style.text.BrushType, EBrushType::Texture);
        QCOMPARE(changes_, 3);
    }
};

}  // namespace tandeo

QTEST_MAIN(tandeo::TSupPropertyView)
#include "test_SupPropertyView.moc"
