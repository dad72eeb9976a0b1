/*
 * Tests the code-page helpers. They translate character-set numbers to code pages, tell which
 * bytes lead a double-byte character, validate UTF-8 strictly, read the default code page from the
 * settings file, choose between UTF-8 and that page when decoding, and map charset names from
 * detection to code pages. DefaultCodePageTest points the settings store at a file in its own
 * temporary directory for each test. TearDown detaches the store again before that directory goes
 * away.
 */
#include "platform/CharsetDetection.h"
#include "platform/CodePages.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace tandeo {

namespace {

TEST(CodePages, CharSetNumbersTranslate)
{
    // Unknown numbers (3, -1, 1000) give 0, and 2 gives the CodePageSymbol constant rather than a
    // numbered page.
    const std::pair<int, int> table[] = {
        {0, 1252},   {1, 0},      {2, CodePageSymbol}, {77, 10000}, {128, 932},
        {129, 949},  {130, 1361}, {134, 936},          {136, 950},  {161, 1253},
        {162, 1254}, {163, 1258}, {177, 1255},         {178, 1256}, {186, 1257},
        {204, 1251}, {222, 874},  {238, 1250},         {255, 437},  {3, 0},
        {-1, 0},     {1000, 0},
    };
    for (const auto& [charSet, codePage] : table)
        EXPECT_EQ(CodePageOfCharSet(charSet), codePage) << "character set " << charSet;
}

TEST(CodePages, LeadBytesAtTheEdgesOfTheirRanges)
{
    struct SCase {
        int CodePage;
        std::vector<int> Leads;
        std::vector<int> Others;
    };
    // Each code page lists bytes at both ends of its lead ranges and bytes just outside them. For
    // 932 the gap 0xA0 to 0xDF lies between two lead ranges, and 1361 has gaps at 0xD4 to 0xD7 and
    // 0xDF. Single-byte 1252 and UTF-8 report no lead bytes at all.
    const SCase cases[] = {
        {932, {0x81, 0x9F, 0xE0, 0xFC}, {0x40, 0x80, 0xA0, 0xB1, 0xDF, 0xFD}},
        {936, {0x81, 0xFE}, {0x7F, 0x80, 0xFF}},
        {949, {0x81, 0xFE}, {0x80, 0xFF}},
        {950, {0x81, 0xFE}, {0x80, 0xFF}},
        {1361, {0x84, 0xD3, 0xD8, 0xDE, 0xE0, 0xF9}, {0x83, 0xD4, 0xD7, 0xDF, 0xFA}},
        {1252, {}, {0x81, 0xE0}},
        {CodePageUtf8, {}, {0xC3, 0xE4}},
    };
    for (const SCase& c : cases) {
        for (int b : c.Leads)
            EXPECT_TRUE(IsLeadByte(c.CodePage, static_cast<unsigned char>(b)))
                << c.CodePage << " " << b;
        for (int b : c.Others)
            EXPECT_FALSE(IsLeadByte(c.CodePage, static_cast<unsigned char>(b)))
                << c.CodePage << " " << b;
    }
}

TEST(CodePages, StrictUtf8)
{
    // The valid rows include U+FFFF and U+10FFFF, the largest values still allowed. The invalid
    // rows cover overlong forms, surrogates, values past U+10FFFF, truncated sequences, a stray
    // continuation byte, and single-byte or GBK text.
    const std::pair<std::string, bool> table[] = {
        {"", true},
        {"plain", true},
        {"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", true},
        {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", true},
        {"\xC0\x80", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xE4\xB8", false},  // cut short
        {"\x80", false},
        {"\xC3(", false},
        {"caf\xE9", false},
        {"\xD6\xD0\xCE\xC4", false},  // GBK
    };
    for (const auto& [bytes, valid] : table)
        EXPECT_EQ(IsValidUtf8(bytes), valid) << testing::PrintToString(bytes);
}

class DefaultCodePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The directory must exist before the store is pointed into it, so failure stops the test
        // here.
        ASSERT_TRUE(Dir.isValid());
        SetSettingsFilePath(Dir.filePath("settings.ini"));
    }
    // Detaches the store before Dir removes its files, so no later test reads or writes inside a
    // deleted directory.
    void TearDown() override { SetSettingsFilePath(QString()); }

    // A settings file written by hand, as users do.
    void UseFile(const QByteArray& content)
    {
        // The counter gives each call a new file (hand1.ini, hand2.ini, ...), so every table row
        // is read from a freshly named file rather than a rewritten one.
        const QString path = Dir.filePath(QStringLiteral("hand%1.ini").arg(++Files));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        SetSettingsFilePath(path);
    }

    QTemporaryDir Dir;
    int Files = 0;
};

TEST_F(DefaultCodePageTest, ComesFromTheSettingAndFollowsItsChanges)
{
    // Both the plain [General] form and the escaped [%General]/%20 form are read. Unknown (12345),
    // zero and non-numeric values fall back to 1252, as does a key under another section.
    const std::pair<QByteArray, int> table[] = {
        {"", 1252},
        {"[General]\nDefault Code Page=936\n", 936},
        {"[%General]\nDefault%20Code%20Page=932\n", 932},
        {"[General]\nDefault Code Page=12345\n", 1252},
        {"[General]\nDefault Code Page=0\n", 1252},
        {"[General]\nDefault Code Page=many\n", 1252},
        {"[Top]\nDefault Code Page=936\n", 1252},
    };
    for (const auto& [content, expected] : table) {
        UseFile(content);
        EXPECT_EQ(LegacyDefaultCodePage(), expected) << content.constData();
    }
    // A write through the store is seen by the very next LegacyDefaultCodePage call without
    // pointing the store anywhere again.
    ASSERT_TRUE(WriteSettingInt("General", "Default Code Page", 949));
    EXPECT_EQ(LegacyDefaultCodePage(), 949);
}

TEST_F(DefaultCodePageTest, Utf8TextWinsOverTheSetting)
{
    UseFile("[General]\nDefault Code Page=936\n");
    // Bytes that are valid UTF-8 win over the 936 setting. 0xD6 0xD0 is not valid UTF-8, so the
    // setting is used, and the unknown page 77777 also falls back to it. An explicit 1252 is kept
    // even for UTF-8 text.
    EXPECT_EQ(ResolveCodePage(CodePageDefault, "\xE4\xB8\xAD"), CodePageUtf8);
    EXPECT_EQ(ResolveCodePage(CodePageDefault, "\xD6\xD0"), 936);
    EXPECT_EQ(ResolveCodePage(77777, "\xD6\xD0"), 936);
    EXPECT_EQ(ResolveCodePage(1252, "\xE4\xB8\xAD"), 1252);
    EXPECT_EQ(DecodeCodePage(CodePageDefault, "\xD6\xD0\xCE\xC4"), QStringLiteral("\u4E2D\u6587"));
    EXPECT_EQ(DecodeCodePage(CodePageDefault, "\xE4\xB8\xAD"), QStringLiteral("\u4E2D"));
}

TEST(CharsetDetection, DetectedNamesBecomeCodePagesWeDecode)
{
    const struct {
        const char* Name;
        int CodePage;
        const char* Bytes;
        QString Text;
    } cases[] = {
        {"GB18030", 936, "\xD6\xD0", QStringLiteral("\u4E2D")},
        {"BIG5", 950, "\xA4\xA4", QStringLiteral("\u4E2D")},
        {"SHIFT_JIS", 932, "\x93\xFA", QStringLiteral("\u65E5")},
        {"UHC", 949, "\xC7\xD1", QStringLiteral("\uD55C")},
        {"WINDOWS-1251", 1251, "\xC6", QStringLiteral("\u0416")},
        {"WINDOWS-1256", 1256, "\xE1", QStringLiteral("\u0644")},
        {"ISO-8859-2", 28592, "\xB1", QStringLiteral("\u0105")},
        {"KOI8-R", 20866, "\xF6", QStringLiteral("\u0416")},
        {"windows-1252", 1252, "\x80", QStringLiteral("\u20AC")},
    };
    // Each name must map to its page, and a sample in that page must decode to the expected
    // character. The lowercase "windows-1252" shows names are not only matched in upper case.
    for (const auto& c : cases) {
        EXPECT_EQ(CodePageOfCharsetName(c.Name), c.CodePage) << c.Name;
        EXPECT_EQ(DecodeCodePage(c.CodePage, c.Bytes), c.Text) << c.Name;
    }
    // Names we have no decoding for leave the choice to the settings.
    for (const char* name : {"EUC-JP", "UTF-8", "ASCII", ""})
        EXPECT_EQ(CodePageOfCharsetName(name), 0) << name;
    // Empty input also leaves the code page at 0, the value that leaves the choice to the
    // settings.
    EXPECT_EQ(DetectCharset("").codePage, 0);
}

}  // namespace

}  // namespace tandeo
