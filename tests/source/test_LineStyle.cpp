/*
 * Tests the subtitle style record and its settings store: SSourceStyle with its STextStyle holds
 * the fields, Save writes them under a page's section of the settings file, and Load reads them
 * back, reporting failures through a message sink. The fixture points the store at a fresh ini
 * file in a temporary folder for each test and clears the path afterwards, so no two tests share
 * stored values. The cases cover the record's own defaults, the defaults that absent keys give,
 * the exact key and stored form of every field, how out-of-range or malformed stored values load,
 * and the setters that report whether anything changed.
 */
#include "source/LineStyle.h"

#include "platform/SettingsStore.h"
#include "source/StyleSettings.h"
#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>

namespace tandeo {

namespace {

class LineStyleStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Path = Dir.filePath("tandeo.ini");
        // Every settings read and write in the test goes to this file until TearDown clears the
        // path.
        SetSettingsFilePath(Path);
    }
    void TearDown() override { SetSettingsFilePath(QString()); }

    // Replaces the whole file, so a test can feed in hand-written ini text that Save would never
    // produce.
    void WriteIni(const QByteArray& content)
    {
        QFile file(Path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // Saves a 4x3 opaque PNG into the temporary folder and returns its path, for fields that must
    // name a picture that opens.
    QString MakePicture(const QString& name)
    {
        QImage picture(4, 3, QImage::Format_ARGB32);
        picture.fill(0xFF336699);
        const QString path = Dir.filePath(name);
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }

    QTemporaryDir Dir;
    QString Path;
    CRecordedMessages Messages;
};

// A style that differs from both sets of defaults in every stored field.
SSourceStyle EveryFieldChanged(const QString& texture)
{
    SSourceStyle style;
    style.Direction = EDirection::Auto;
    style.Alignment = EAlignment::Near;
    style.Location = 37;
    style.Location2 = -12;
    style.LineSpace = 6;
    style.Language = 40;
    style.FiDuration = 10;
    style.FoDuration = 90;
    STextStyle& text = style.text;
    // The leading '@' is the vertical mark that FamilyName strips, so a name that carries it must
    // round-trip too.
    text.FontName = "@WenQuanYi Micro Hei";
    text.FontSize = 33.0f;
    text.FontStyle = FontStyleItalic | FontStyleUnderline;
    text.LeftToRight = false;
    text.LineAlignment = 2;
    text.BrushType = EBrushType::Texture;
    text.TextColor = 0xFF112233;
    text.TextColor2 = 0xFFA0B0C0;
    text.HatchStyle = 52;
    text.LgMode = ELgMode::BackwardDiagonal;
    // Negative and mixed values check that each block keeps its signs through the stored byte
    // form.
    text.LgRect = {-5, -7, 300, -1};
    text.TextureImage = texture;
    text.OutlineThickness = 50;
    text.OutlineColor = 0xFF0000FF;
    text.EnableShadow = false;
    text.ShadowThickness = 0;
    text.ShadowColor = 0xFFFF0000;
    text.ShadowOffset = {-2, -3};
    return style;
}

TEST(LineStyle, RecordDefaults)
{
    // A style as built, before any Load; in places these values differ from what absent keys load.
    const SSourceStyle style;
    const STextStyle& text = style.text;
    EXPECT_EQ(text.FontName, "Arial");
    EXPECT_EQ(text.FontSize, 59.0f);
    EXPECT_EQ(text.FontStyle, FontStyleBold);
    EXPECT_TRUE(text.LeftToRight);
    EXPECT_EQ(text.FontUnit, EFontUnit::Point);
    EXPECT_EQ(text.LineAlignment, 1);
    EXPECT_EQ(text.BrushType, EBrushType::Solid);
    EXPECT_EQ(text.TextColor, 0xFFFFFFFFu);
    EXPECT_EQ(text.TextColor2, 0xFFFFFFFFu);
    EXPECT_EQ(text.HatchStyle, 4);
    EXPECT_EQ(text.LgMode, ELgMode::Horizontal);
    EXPECT_EQ(text.LgRect, (SLgRect{0, 0, 50, 50}));
    EXPECT_TRUE(text.TextureImage.isEmpty());
    EXPECT_EQ(text.OutlineThickness, 4);
    EXPECT_EQ(text.OutlineColor, 0xFF000000u);
    EXPECT_TRUE(text.EnableShadow);
    EXPECT_EQ(text.ShadowThickness, 3);
    EXPECT_EQ(text.ShadowColor, 0xFF000000u);
    EXPECT_EQ(text.ShadowOffset, (SShadowOffset{2, 2}));
    EXPECT_EQ(style.Direction, EDirection::Horizontal);
    EXPECT_EQ(style.Alignment, EAlignment::Center);
    EXPECT_EQ(style.Location, 100);
    EXPECT_EQ(style.Location2, 100);
    EXPECT_EQ(style.LineSpace, 0);
    EXPECT_EQ(style.Language, 125);
    // The fade durations are read through FadeSettingsOf rather than from the fields directly.
    const SFadeSettings fade = FadeSettingsOf(style);
    EXPECT_EQ(fade.FiDuration, 25);
    EXPECT_EQ(fade.FoDuration, 25);
}

TEST_F(LineStyleStore, AFreshFileGivesTheStoredDefaults)
{
    // Values that an empty section must overwrite, and the two blocks it
    // must keep.
    SSourceStyle style = EveryFieldChanged(MakePicture("old.png"));
    // EveryFieldChanged sets 2; 0 also differs from the default 1, so a match with the expected
    // record shows that the absent key overwrote it.
    style.text.LineAlignment = 0;
    // The fresh file has no such section, so every key is absent.
    style.Load(Messages, PageSection(0));

    SSourceStyle expected;  // the record, except where absent keys differ
    // Absent keys load font size 42 and no style flags, unlike the record's 59 and bold, while the
    // two blocks keep the values they had before Load.
    expected.text.FontSize = 42.0f;
    expected.text.FontStyle = 0;
    expected.text.LgRect = {-5, -7, 300, -1};
    expected.text.ShadowOffset = {-2, -3};
    EXPECT_EQ(style, expected);
    // An absent colour still loads with full alpha: white text and a black outline.
    EXPECT_EQ(style.text.TextColor, 0xFFFFFFFFu);
    EXPECT_EQ(style.text.OutlineColor, 0xFF000000u);
    // The texture name is cleared, not loaded, so there is no picture to open and nothing is
    // reported.
    EXPECT_TRUE(Messages.Shown.empty());
}

TEST_F(LineStyleStore, EveryKeyRoundTrips)
{
    const SSourceStyle saved = EveryFieldChanged(MakePicture("texture.png"));
    // Save returns whether the file could be written; ASaveThatCannotBeWrittenFails covers the
    // false case.
    ASSERT_TRUE(saved.Save("Top"));
    SSourceStyle loaded;
    loaded.Load(Messages, "Top");
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(loaded.text.ShadowOffset, (SShadowOffset{-2, -3}));
    EXPECT_EQ(loaded.text.LgRect, (SLgRect{-5, -7, 300, -1}));
    EXPECT_TRUE(Messages.Shown.empty());
}

TEST_F(LineStyleStore, StoredFormsAreTheOnesOtherToolsRead)
{
    // An empty texture name keeps the check that the picture opens out of this test.
    ASSERT_TRUE(EveryFieldChanged(QString()).Save("Top"));
    // Colours without alpha, red in the low byte.
    EXPECT_EQ(ReadSettingInt("Top", "TextColor", -1), 0x332211);
    EXPECT_EQ(ReadSettingInt("Top", "OutlineColor", -1), 0xFF0000);
    EXPECT_EQ(ReadSettingInt("Top", "ShadowColor", -1), 0x0000FF);
    // The alignment goes under "General"; the page has no "Alignment" key.
    EXPECT_EQ(ReadSettingInt("Top", "General", -1), 0);
    EXPECT_EQ(ReadSettingInt("Top", "Alignment", -1), -1);
    QByteArray bytes;
    // Both blocks are stored as raw bytes, four little-endian bytes for each 32-bit value, as
    // Int32Bytes builds them.
    ASSERT_TRUE(ReadSettingBytes("Top", "ShadowOffset", bytes));
    EXPECT_EQ(bytes, QByteArray("\xFE\xFF\xFF\xFF\xFD\xFF\xFF\xFF", 8));
    ASSERT_TRUE(ReadSettingBytes("Top", "LgRect", bytes));
    EXPECT_EQ(bytes, QByteArray("\xFB\xFF\xFF\xFF\xF9\xFF\xFF\xFF\x2C\x01\x00\x00"
                                "\xFF\xFF\xFF\xFF",
                                16));
}

// Every stored key with the value it holds in the file.
std::map<QString, QVariant> StoredSection(const QString& path, const QString& section)
{
    // Reads the ini that the store wrote through a separate QSettings, so each key and value is
    // seen as the file holds it.
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(section);
    std::map<QString, QVariant> values;
    for (const QString& key : file.childKeys())
        values[key] = file.value(key);
    return values;
}

// Writes each value as four bytes, lowest first, going through an unsigned cast so negative values
// keep their two's-complement bits: 300 gives 2C 01 00 00 and -2 gives FE FF FF FF.
QByteArray Int32Bytes(std::initializer_list<std::int32_t> values)
{
    QByteArray bytes;
    for (const std::int32_t value : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xFF));
    return bytes;
}

// Each setting changed alone from the stored defaults: only its own key
// changes in the file, to the form other tools read, and it loads back.
// A key bound to the wrong field, or two keys to one field, fails here.
TEST_F(LineStyleStore, EachSettingIsSavedUnderItsOwnKeyAndLoadsBack)
{
    const QString texture = MakePicture("texture.png");
    // Key is the ini key, Change alters one field of the stored defaults, and Stored is what that
    // key must then hold. The texture case points at a picture that opens, since Load drops a
    // stored name whose picture does not open and reports an error.
    struct Case {
        const char* Key;
        std::function<void(SSourceStyle&)> Change;
        QVariant Stored;
    } cases[] = {
        {"Direction", [](SSourceStyle& s) { s.Direction = EDirection::Auto; }, "2"},
        {"General", [](SSourceStyle& s) { s.Alignment = EAlignment::Near; }, "0"},
        {"Location", [](SSourceStyle& s) { s.Location = -12; }, "-12"},
        {"Location2", [](SSourceStyle& s) { s.Location2 = 37; }, "37"},
        {"LineAlignment", [](SSourceStyle& s) { s.text.LineAlignment = 2; }, "2"},
        {"LineSpace", [](SSourceStyle& s) { s.LineSpace = 6; }, "6"},
        {"Language", [](SSourceStyle& s) { s.Language = 203; }, "203"},
        {"FontName", [](SSourceStyle& s) { s.text.FontName = "@WenQuanYi Micro Hei"; },
         "@WenQuanYi Micro Hei"},
        {"FontSize", [](SSourceStyle& s) { s.text.FontSize = 33.0f; }, "33"},
        {"FontStyle",
         [](SSourceStyle& s) { s.text.FontStyle = FontStyleItalic | FontStyleUnderline; }, "6"},
        {"LeftToRight", [](SSourceStyle& s) { s.text.LeftToRight = false; }, "0"},
        {"BrushType", [](SSourceStyle& s) { s.text.BrushType = EBrushType::Texture; }, "3"},
        {"TextColor", [](SSourceStyle& s) { s.text.TextColor = 0xFF112233; },
         QString::number(0x332211)},
        {"TextColor2", [](SSourceStyle& s) { s.text.TextColor2 = 0xFFA0B0C0; },
         QString::number(0xC0B0A0)},
        {"HatchStyle", [](SSourceStyle& s) { s.text.HatchStyle = 52; }, "52"},
        {"LgMode", [](SSourceStyle& s) { s.text.LgMode = ELgMode::BackwardDiagonal; }, "3"},
        {"LgRect",
         [](SSourceStyle& s) {
             s.text.LgRect = {-5, -7, 300, -1};
         },
         Int32Bytes({-5, -7, 300, -1})},
        {"TextureImage", [&](SSourceStyle& s) { s.text.TextureImage = texture; }, texture},
        {"OutlineThickness", [](SSourceStyle& s) { s.text.OutlineThickness = 50; }, "50"},
        {"OutlineColor", [](SSourceStyle& s) { s.text.OutlineColor = 0xFF0000FF; },
         QString::number(0xFF0000)},
        {"EnableShadow", [](SSourceStyle& s) { s.text.EnableShadow = false; }, "0"},
        {"ShadowThickness", [](SSourceStyle& s) { s.text.ShadowThickness = 0; }, "0"},
        {"ShadowColor", [](SSourceStyle& s) { s.text.ShadowColor = 0xFFFF0000; },
         QString::number(0x0000FF)},
        {"ShadowOffset",
         [](SSourceStyle& s) {
             s.text.ShadowOffset = {-2, -3};
         },
         Int32Bytes({-2, -3})},
        {"FiDuration", [](SSourceStyle& s) { s.FiDuration = 10; }, "10"},
        {"FoDuration", [](SSourceStyle& s) { s.FoDuration = 90; }, "90"},
        {"Forced", [](SSourceStyle& s) { s.Forced = true; }, "1"},
        {"Brightness", [](SSourceStyle& s) { s.Brightness = 60; }, "60"},
    };

    // Loading a section that does not exist gives the stored defaults; saving them gives the
    // reference section that every case is measured against.
    SSourceStyle defaults;
    defaults.Load(Messages, "Absent");
    ASSERT_TRUE(defaults.Save("Defaults"));
    const std::map<QString, QVariant> defaultValues = StoredSection(Path, "Defaults");

    // A page writes these keys and no others, one setting each.
    std::vector<QString> keys;
    // Both lists come out in ascending order, the map's keys sorted by the map and the case keys
    // sorted below, so equality means the same set of keys.
    for (const Case& c : cases)
        keys.push_back(c.Key);
    std::sort(keys.begin(), keys.end());
    std::vector<QString> written;
    for (const auto& [key, value] : defaultValues)
        written.push_back(key);
    EXPECT_EQ(written, keys);
    // The table of settings has one entry per case, so every setting in it is exercised here.
    EXPECT_EQ(StyleSettings().size(), std::size(cases));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        // Each case starts from the defaults, so every other key keeps its default value in the
        // file.
        SSourceStyle changed = defaults;
        c.Change(changed);
        // Guards the table itself: a change equal to the default would prove nothing.
        ASSERT_FALSE(changed == defaults);
        ASSERT_TRUE(changed.Save("Top"));

        // Saving over Top rewrites its keys, so the section must be the defaults with only this
        // key replaced.
        std::map<QString, QVariant> expected = defaultValues;
        expected[c.Key] = c.Stored;
        EXPECT_EQ(StoredSection(Path, "Top"), expected);

        SSourceStyle loaded;
        loaded.Load(Messages, "Top");
        EXPECT_EQ(loaded, changed);
    }
    EXPECT_TRUE(Messages.Shown.empty());
}

// What the loader makes of stored values outside a field's range: only the
// brightness is clamped and the row alignment refused; bytes keep their
// low byte, flags are any value but 0, and the rest is taken as it is (the
// window judges what the user enters, not what was stored).
TEST_F(LineStyleStore, StoredValuesOutsideTheirRange)
{
    // Field reads the loaded value back as an int, so byte, bool and enum fields compare with
    // plain numbers. Worked values from the cases: FontStyle 511 keeps its low byte 255,
    // HatchStyle 260 gives 260 - 256 = 4, BrushType -1 gives 255, OutlineThickness 300 gives 300 -
    // 256 = 44, and ShadowThickness -2 gives 254.
    struct Case {
        const char* Key;
        const char* Stored;
        int (*Field)(const SSourceStyle&);
        int Loaded;
    } cases[] = {
        // clang-format off
        {"Brightness", "0", [](const SSourceStyle& s) { return s.Brightness; }, 1},
        {"Brightness", "-40", [](const SSourceStyle& s) { return s.Brightness; }, 1},
        {"Brightness", "101", [](const SSourceStyle& s) { return s.Brightness; }, 100},
        {"Brightness", "1", [](const SSourceStyle& s) { return s.Brightness; }, 1},
        {"LineAlignment", "3", [](const SSourceStyle& s) { return int(s.text.LineAlignment); }, 1},
        {"LineAlignment", "-1", [](const SSourceStyle& s) { return int(s.text.LineAlignment); }, 1},
        {"FontStyle", "511", [](const SSourceStyle& s) { return int(s.text.FontStyle); }, 255},
        {"HatchStyle", "260", [](const SSourceStyle& s) { return int(s.text.HatchStyle); }, 4},
        {"BrushType", "-1", [](const SSourceStyle& s) { return int(s.text.BrushType); }, 255},
        {"OutlineThickness", "300", [](const SSourceStyle& s) { return int(s.text.OutlineThickness); }, 44},
        {"ShadowThickness", "-2", [](const SSourceStyle& s) { return int(s.text.ShadowThickness); }, 254},
        {"EnableShadow", "7", [](const SSourceStyle& s) { return int(s.text.EnableShadow); }, 1},
        {"LeftToRight", "-1", [](const SSourceStyle& s) { return int(s.text.LeftToRight); }, 1},
        {"Forced", "2", [](const SSourceStyle& s) { return int(s.Forced); }, 1},
        {"FiDuration", "150", [](const SSourceStyle& s) { return s.FiDuration; }, 150},
        {"FoDuration", "-5", [](const SSourceStyle& s) { return s.FoDuration; }, -5},
        {"Location", "-5", [](const SSourceStyle& s) { return s.Location; }, -5},
        {"LineSpace", "-3", [](const SSourceStyle& s) { return s.LineSpace; }, -3},
        {"Language", "999", [](const SSourceStyle& s) { return s.Language; }, 999},
        {"Direction", "7", [](const SSourceStyle& s) { return int(s.Direction); }, 7},
        {"FontSize", "-3", [](const SSourceStyle& s) { return int(s.text.FontSize); }, -3},
        // The store's colours have no alpha: a top byte is dropped.
        {"TextColor", "2131829299", [](const SSourceStyle& s) { return int(s.text.TextColor); }, int(0xFF332211)},
        // Not a number: the key's default.
        {"Location2", "abc", [](const SSourceStyle& s) { return s.Location2; }, 100},
        {"General", "", [](const SSourceStyle& s) { return int(s.Alignment); }, 1},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Key) + "=" + c.Stored);
        // Writes the raw string, so values that Save never writes, such as letters or an empty
        // string, reach the loader.
        ASSERT_TRUE(WriteSettingString("Top", c.Key, c.Stored));
        SSourceStyle style;
        style.Load(Messages, "Top");
        EXPECT_EQ(c.Field(style), c.Loaded);
        ASSERT_TRUE(SSourceStyle{}.Save("Top"));  // back to the record's values
    }
}

TEST_F(LineStyleStore, HandWrittenValuesAreTaken)
{
    // Hand-written colours are read with red in the low byte, so 255 loads as opaque red
    // 0xFFFF0000, 65280 as green and 16711680 as blue; EnableShadow=7 counts as on.
    WriteIni("[Bottom]\nTextColor=255\nTextColor2=65280\nOutlineColor=16711680\n"
             "FontSize=30\nLeftToRight=0\nEnableShadow=7\n");
    SSourceStyle style;
    style.Load(Messages, "Bottom");
    EXPECT_EQ(style.text.TextColor, 0xFFFF0000u);
    EXPECT_EQ(style.text.TextColor2, 0xFF00FF00u);
    EXPECT_EQ(style.text.OutlineColor, 0xFF0000FFu);
    EXPECT_EQ(style.text.FontSize, 30.0f);
    EXPECT_FALSE(style.text.LeftToRight);
    EXPECT_TRUE(style.text.EnableShadow);
}

TEST_F(LineStyleStore, FontSizeIsStoredAsItsIntegerPart)
{
    SSourceStyle style;
    // 59.7 is stored cut to 59, not rounded to 60, and loads back as 59.0.
    style.text.FontSize = 59.7f;
    ASSERT_TRUE(style.Save("Top"));
    EXPECT_EQ(ReadSettingInt("Top", "FontSize", -1), 59);
    SSourceStyle loaded;
    loaded.Load(Messages, "Top");
    EXPECT_EQ(loaded.text.FontSize, 59.0f);
}

TEST_F(LineStyleStore, LineAlignmentAboveTwoIsIgnored)
{
    // Stored is written to the file and Before is the field's value before Load: 3, 255 and -1
    // leave Before in place, while 0 to 2 replace it.
    struct Case {
        int Stored;
        std::uint8_t Before;
        std::uint8_t After;
    } cases[] = {{3, 0, 0}, {255, 2, 2}, {-1, 0, 0}, {2, 0, 2}, {0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stored);
        ASSERT_TRUE(WriteSettingInt("Top", "LineAlignment", c.Stored));
        SSourceStyle style;
        style.text.LineAlignment = c.Before;
        style.Load(Messages, "Top");
        EXPECT_EQ(style.text.LineAlignment, c.After);
    }
}

TEST_F(LineStyleStore, BlocksOfAnotherSizeKeepTheRecordValue)
{
    // LgRect takes 16 bytes and ShadowOffset 8; blocks of 12 and 9 bytes are refused whole, so
    // each field keeps the value a new style has.
    ASSERT_TRUE(WriteSettingBytes("Top", "LgRect", QByteArray(12, '\x01')));
    ASSERT_TRUE(WriteSettingBytes("Top", "ShadowOffset", QByteArray(9, '\x01')));
    SSourceStyle style;
    style.Load(Messages, "Top");
    EXPECT_EQ(style.text.LgRect, SLgRect{});
    EXPECT_EQ(style.text.ShadowOffset, SShadowOffset{});
}

TEST_F(LineStyleStore, EachPageHasItsOwnSection)
{
    // Bottom differs from the defaults only in direction and shadow offset, so any value leaking
    // over from Top would show as a mismatch.
    const SSourceStyle top = EveryFieldChanged(QString());
    SSourceStyle bottom;
    bottom.Direction = EDirection::Vertical;
    bottom.text.ShadowOffset = {4, 5};
    ASSERT_TRUE(top.Save(PageSection(0)));
    ASSERT_TRUE(bottom.Save(PageSection(1)));
    // Page 0 maps to the Top section and page 1 to Bottom.
    EXPECT_EQ(PageSection(0), "Top");
    EXPECT_EQ(PageSection(1), "Bottom");

    SSourceStyle loadedTop, loadedBottom;
    loadedTop.Load(Messages, "Top");
    loadedBottom.Load(Messages, "Bottom");
    EXPECT_EQ(loadedTop, top);
    EXPECT_EQ(loadedBottom, bottom);
}

TEST_F(LineStyleStore, ASaveThatCannotBeWrittenFails)
{
    // A plain file named blocked stands where the ini's folder would be, so the path set below can
    // never be created.
    QFile blocker(Dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where a folder should be
    blocker.close();
    SetSettingsFilePath(Dir.filePath("blocked/tandeo.ini"));
    EXPECT_FALSE(SSourceStyle{}.Save("Top"));
}

TEST_F(LineStyleStore, TextureImageMustOpen)
{
    const QString picture = MakePicture("texture.png");
    const QString missing = Dir.filePath("missing.png");
    const QString notAPicture = Dir.filePath("words.png");
    {
        QFile file(notAPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }

    // SetTextureImage returns true only when the stored name changes, and it only takes a picture
    // that opens.
    STextStyle text;
    EXPECT_TRUE(text.SetTextureImage(picture, Messages));
    EXPECT_EQ(text.TextureImage, picture);
    // Setting the same picture again is no change, so it returns false and shows no message.
    EXPECT_FALSE(text.SetTextureImage(picture, Messages));
    EXPECT_TRUE(Messages.Shown.empty());

    // A missing file and a file that is not a picture fail alike: the old name stays and exactly
    // one error message names the path.
    for (const QString& bad : {missing, notAPicture}) {
        Messages.Shown.clear();
        EXPECT_FALSE(text.SetTextureImage(bad, Messages));
        EXPECT_EQ(text.TextureImage, picture);
        ASSERT_EQ(Messages.Shown.size(), 1u);
        EXPECT_EQ(Messages.Shown[0], bad + "\r\nImage open error! ");
        EXPECT_EQ(Messages.Kinds[0], EMessageKind::Error);
    }

    Messages.Shown.clear();
    // An empty name clears the texture without opening anything, counts as a change and shows
    // nothing.
    EXPECT_TRUE(text.SetTextureImage(QString(), Messages));
    EXPECT_TRUE(text.TextureImage.isEmpty());
    EXPECT_TRUE(Messages.Shown.empty());
}

TEST_F(LineStyleStore, AStoredTextureThatNoLongerOpensIsNotLoaded)
{
    const QString missing = Dir.filePath("gone.png");
    // The stored name points at a picture that was never made.
    ASSERT_TRUE(WriteSettingString("Top", "TextureImage", missing));
    SSourceStyle style;
    style.Load(Messages, "Top");
    // Load leaves the name empty and reports the same message that SetTextureImage shows.
    EXPECT_TRUE(style.text.TextureImage.isEmpty());
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0], missing + "\r\nImage open error! ");
}

TEST(LineStyle, BlockSettersReportAChange)
{
    // The block setters compare with the current value: the record's LgRect {0, 0, 50, 50} and
    // ShadowOffset {2, 2} give false, a different block gives true, and the same block again gives
    // false.
    STextStyle text;
    EXPECT_FALSE(text.SetLgRect({0, 0, 50, 50}));
    EXPECT_TRUE(text.SetLgRect({0, 0, 50, -50}));
    EXPECT_EQ(text.LgRect, (SLgRect{0, 0, 50, -50}));
    EXPECT_FALSE(text.SetLgRect({0, 0, 50, -50}));

    EXPECT_FALSE(text.SetShadowOffset({2, 2}));
    EXPECT_TRUE(text.SetShadowOffset({2, -2}));
    EXPECT_EQ(text.ShadowOffset, (SShadowOffset{2, -2}));
    EXPECT_FALSE(text.SetShadowOffset({2, -2}));
}

QFont MakeFont(const char* family, int pixels, int points, QFont::Weight weight, bool italic,
               bool underline, bool strikeOut)
{
    QFont font(family);
    // A positive pixels value sets a pixel size; otherwise points is used, so each case describes
    // its size one way only.
    if (pixels > 0)
        font.setPixelSize(pixels);
    else
        font.setPointSize(points);
    font.setWeight(weight);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    return font;
}

TEST(LineStyle, FontFromAChooserDescription)
{
    // SetFont turns pixel sizes into points at Dpi as pixels * 72 / Dpi, rounded half up: 56 at 96
    // gives 42, 15 gives 11.25 and so 11, 14 gives 10.5 and so 11, and 16 at 120 gives 9.6 and so
    // 10. Point sizes pass through at any Dpi. DemiBold counts as bold; Medium does not.
    struct Case {
        const char* Name;
        QFont Font;
        int Dpi;
        float Size;
        std::uint8_t Style;
    } cases[] = {
        // clang-format off
        {"56 px at 96 dpi is 42 pt", MakeFont("DejaVu Sans", 56, 0, QFont::Normal, false, false, false), 96, 42.0f, 0},
        {"15 px rounds down", MakeFont("DejaVu Sans", 15, 0, QFont::Bold, false, false, false), 96, 11.0f, FontStyleBold},
        {"14 px rounds half up", MakeFont("DejaVu Sans", 14, 0, QFont::Normal, true, false, false), 96, 11.0f, FontStyleItalic},
        {"16 px at 120 dpi", MakeFont("DejaVu Sans", 16, 0, QFont::Normal, false, true, true), 120, 10.0f, FontStyleUnderline | FontStyleStrikeout},
        {"points survive at 96 dpi", MakeFont("Liberation Sans", 0, 42, QFont::DemiBold, true, false, false), 96, 42.0f, FontStyleBold | FontStyleItalic},
        {"points survive at 144 dpi", MakeFont("Liberation Sans", 0, 9, QFont::Medium, false, false, false), 144, 9.0f, 0},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        STextStyle text;
        // Starting in pixels shows that SetFont leaves the unit in points.
        text.FontUnit = EFontUnit::Pixel;
        EXPECT_TRUE(text.SetFont(c.Font, c.Dpi));
        EXPECT_EQ(text.FontName, c.Font.family());
        EXPECT_EQ(text.FontSize, c.Size);
        EXPECT_EQ(text.FontStyle, c.Style);
        EXPECT_EQ(text.FontUnit, EFontUnit::Point);
        // The same font a second time is no change.
        EXPECT_FALSE(text.SetFont(c.Font, c.Dpi));
    }
}

TEST(LineStyle, FontSetterUsesNinetySixDpiWithoutAScreen)
{
    STextStyle text;
    // With no screen the DPI is 96, so 40 px becomes 40 * 72 / 96 = 30 pt, and 41 px becomes
    // 30.75, rounded to 31.
    EXPECT_EQ(STextStyle::ScreenDpiY(), 96);
    EXPECT_TRUE(text.SetFont(MakeFont("Arial", 40, 0, QFont::Bold, false, false, false)));
    EXPECT_EQ(text.FontSize, 30.0f);
    // Only the size changes.
    EXPECT_TRUE(text.SetFont(MakeFont("Arial", 41, 0, QFont::Bold, false, false, false)));
    EXPECT_EQ(text.FontSize, 31.0f);
}

TEST(LineStyle, DrawingFamilyDropsTheVerticalMark)
{
    // Only one leading '@' is removed, and it marks a vertical font: '@@Odd' keeps one, an '@'
    // inside the name is left alone, and an empty name stays empty and is not vertical.
    struct Case {
        const char* FontName;
        const char* Family;
        bool Vertical;
    } cases[] = {
        {"Arial", "Arial", false}, {"@SimSun", "SimSun", true},
        {"@@Odd", "@Odd", true},   {"Font@Home", "Font@Home", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.FontName);
        STextStyle text;
        text.FontName = c.FontName;
        EXPECT_EQ(text.FamilyName(), c.Family);
        EXPECT_EQ(text.IsVerticalFont(), c.Vertical);
    }
}

}  // namespace

}  // namespace tandeo
