/*
 * Tests the reading of fonts embedded in a script. DecodeFontData turns the text form into bytes,
 * and IsSectionHeader tells a section header from a data line that happens to start with "[".
 * ReadEmbeddedFontBlock gathers the data lines after a font name into one text per font and stops
 * where the script goes on. InstallFontData refuses bytes that are not a font. A local Encode
 * writes the same text form, so round trips can be checked for each tail length. The fixture
 * script with two attached fonts is checked twice: its decoded bytes against the font files, and
 * then through ReadSubStationScript.
 */
#include "formats/EmbeddedFonts.h"
#include "formats/Readers.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace tandeo {

namespace {

// TANDEO_FIXTURES_DIR must expand to a string literal, because the preprocessor joins it to the
// suffix.
const QString FixturesDir = QStringLiteral(TANDEO_FIXTURES_DIR "/aegisub-fonts/");
const QString FontsScript = FixturesDir + "subtitle_with_attached_fonts_aegisub.ass";

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // EXPECT rather than ASSERT, because this function returns a value. A file that cannot be
    // opened records a failure and yields an empty array, so the later comparison fails too.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The writing side of the encoding: three bytes to four characters from
// "!", a last byte or two to two or three characters.
QByteArray Encode(const QByteArray& data)
{
    QByteArray text;
    // Each character carries six bits. The value is masked to 0-63 and offset by 33, so 0 becomes
    // "!" and 63 becomes "`".
    auto put = [&text](unsigned value) { text.append(static_cast<char>((value & 63u) + 33u)); };
    for (qsizetype i = 0; i < data.size(); i += 3) {
        const unsigned b0 = static_cast<unsigned char>(data[i]);
        const unsigned b1 = i + 1 < data.size() ? static_cast<unsigned char>(data[i + 1]) : 0;
        const unsigned b2 = i + 2 < data.size() ? static_cast<unsigned char>(data[i + 2]) : 0;
        // Worked example for "Man" (0x4D 0x61 0x6E): 0x4D>>2 is 19, giving '4'; (0x4D<<4 | 0x6) &
        // 63 is 22, giving '7'; (0x61<<2 | 0x1) & 63 is 5, giving '&'; 0x6E & 63 is 46, giving
        // 'O'. The result is "47&O", as in the first known text.
        put(b0 >> 2);
        put((b0 << 4) | (b1 >> 4));
        // A one-byte tail writes two characters and a two-byte tail writes three. So no encoded
        // length leaves a remainder of 1 when divided by four, and the decoder refuses "!" and
        // "47&O!" for that reason.
        if (i + 1 < data.size())
            put((b1 << 2) | (b2 >> 6));
        if (i + 2 < data.size())
            put(b2);
    }
    return text;
}

}  // namespace

TEST(EmbeddedFonts, DecodesKnownTexts)
{
    struct Case {
        QByteArray Encoded;
        bool Ok;
        QByteArray Decoded;
    } cases[] = {
        {"47&O", true, "Man"},
        {"47&", true, "Ma"},
        {"47", true, "M"},
        {"``", true, "\xFF"},
        {QByteArray("!!!!", 4), true, QByteArray(3, '\0')},
        {"", false, ""},
        {"!", false, ""},
        {"47&O!", false, ""},
    };
    for (const Case& c : cases) {
        // The output starts non-empty, so a decoder that appended instead of replacing would fail
        // the comparison below.
        QByteArray decoded = "stale";
        EXPECT_EQ(DecodeFontData(c.Encoded, decoded), c.Ok) << c.Encoded.toStdString();
        if (c.Ok) {
            EXPECT_EQ(decoded, c.Decoded) << c.Encoded.toStdString();
        }
    }
}

TEST(EmbeddedFonts, DecodingUndoesTheEncodingForEveryTailLength)
{
    // A fixed seed makes the data the same on every run. Sizes 1000, 1001 and 1002 leave tails of
    // one, two and zero bytes, as 4, 5 and 6 do for small inputs.
    std::mt19937 random(7);
    for (const qsizetype size : {1, 2, 3, 4, 5, 6, 255, 1000, 1001, 1002}) {
        QByteArray data(size, '\0');
        for (char& c : data)
            c = static_cast<char>(random() & 0xFF);
        QByteArray decoded;
        ASSERT_TRUE(DecodeFontData(Encode(data), decoded)) << size;
        EXPECT_EQ(decoded, data) << size;
    }
}

TEST(EmbeddedFonts, AnyTextDecodesSafely)
{
    // The text holds 1024 characters, each byte value four times. The length is a multiple of
    // four, so decoding is expected to succeed and give 1024 / 4 * 3 = 768 bytes, even from
    // characters outside "!" to "`".
    QByteArray text;
    for (int round = 0; round < 4; ++round) {
        for (int c = 0; c < 256; ++c)
            text.append(static_cast<char>(c));
    }
    QByteArray decoded;
    ASSERT_TRUE(DecodeFontData(text, decoded));
    EXPECT_EQ(decoded.size(), 768);
    // Not a font: nothing is installed, and nothing breaks.
    EXPECT_FALSE(InstallFontData(text));
    EXPECT_FALSE(InstallFontData(Encode("not a font at all")));
    EXPECT_FALSE(InstallFontData("!"));
    EXPECT_FALSE(InstallFontData(""));
}

TEST(EmbeddedFonts, SectionHeaders)
{
    struct Case {
        std::string Line;
        bool Header;
    } cases[] = {
        {"[Events]", true},
        {"[V4+ Styles]", true},
        {"[V4++ Styles]", true},
        {"[Script Info]", true},
        {"[Aegisub Project Garbage]", true},
        {"[Fonts]", true},
        {"[Graphics]", true},
        // Lines of font data from the fixture script.
        {"[9:/?E]G0!I*$Q1-!A)'\"!=$%!5\"!1M*!R%#\"RE@^&^_+B5;)2)7%DJ.?QU)!A!!!!%!\"0`_!YE#VA\"R",
         false},
        {"[!VI(#-9($L/(RQ9*B=Q(\"9\"2C!0.!5(\"TV8$!M/'$5X$1U;(4MF2\"=P#1Y]'310$C!(\"\"%C%3A,,SU*",
         false},
        {"[9:/?E]", false},
        {"[A-B]", false},
        {"[]", false},
        {"[Events", false},
        {"Events]", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSectionHeader(c.Line), c.Header) << c.Line;
}

TEST(EmbeddedFonts, BlockEnds)
{
    struct Case {
        const char* Name;
        const char* Text;
        std::vector<QByteArray> Fonts;
        // A null NextLine means ReadLine must find nothing left after the block.
        const char* NextLine;  // nullptr: the end of the file
    } cases[] = {
        {"empty line",
         "AAAA\nfontname: b.ttf\nBBBB\nCC\n\n[Events]\n",
         {"AAAA", "BBBBCC"},
         "[Events]"},
        {"header is left for the script", "AAAA\n[Events]\nDialogue: x\n", {"AAAA"}, "[Events]"},
        {"data that starts with [",
         "AAAA\n[9:/?E]G0\nBBBB\n\nnext\n",
         {"AAAA[9:/?E]G0BBBB"},
         "next"},
        {"trimmed, to the end of the file", "  AAAA  \r\n\tBB", {"AAAABB"}, nullptr},
        {"no data", "\nnext\n", {}, "next"},
        {"empty fonts are skipped", "fontname: a\nfontname: b\nAAAA\n", {"AAAA"}, nullptr},
        {"names in exact case only", "AAAA\nFontName: x\n", {"AAAAFontName: x"}, nullptr},
    };
    // Each case gets its own numbered file in one temporary directory, so no case reads another's
    // text.
    QTemporaryDir dir;
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::number(++n));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.Text);
        out.close();

        CTextFile file;
        ASSERT_TRUE(file.Open(path));
        EXPECT_EQ(ReadEmbeddedFontBlock(file), c.Fonts) << c.Name;
        QString line;
        // The line that ended the block must still be readable, so the script reader gets the
        // header. An empty line that ends a block is used up, as the first case shows: the next
        // line read is "[Events]".
        EXPECT_EQ(file.ReadLine(line), c.NextLine != nullptr) << c.Name;
        if (c.NextLine != nullptr) {
            EXPECT_EQ(line, c.NextLine) << c.Name;
        }
    }
}

TEST(EmbeddedFonts, FixtureFontsDecodeByteForByte)
{
    CTextFile file;
    ASSERT_TRUE(file.Open(FontsScript));
    QString line;
    // Reads up to and including the first font-name line, so ReadEmbeddedFontBlock starts on that
    // font's data. The second font's name line is handled inside the block.
    while (file.ReadLine(line) && !line.startsWith("fontname:")) {
    }
    ASSERT_EQ(line, "fontname: EBGaramond08-Regular_0.ttf");

    const std::vector<QByteArray> fonts = ReadEmbeddedFontBlock(file);
    ASSERT_EQ(fonts.size(), 2u);
    QByteArray regular, italic;
    ASSERT_TRUE(DecodeFontData(fonts[0], regular));
    ASSERT_TRUE(DecodeFontData(fonts[1], italic));
    // EXPECT_EQ would print both whole font files on a mismatch. Comparing with == prints only
    // true or false.
    EXPECT_TRUE(regular == ReadAll(FixturesDir + "EBGaramond08-Regular.ttf"));
    EXPECT_TRUE(italic == ReadAll(FixturesDir + "EBGaramond08-Italic.ttf"));

    // The script goes on after the block.
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, "[Events]");
}

// The only test here that installs the fixture's fonts: they must come from
// the reader.
TEST(EmbeddedFonts, ReaderInstallsTheScriptsFonts)
{
    const QString family = "EB Garamond 08";
    // If the family were already installed, finding it afterwards would not show that the reader
    // added it.
    if (QFontDatabase::families().contains(family))
        GTEST_SKIP() << "EB Garamond 08 is installed on this machine";

    CSimpleTextSubtitle script;
    CTextFile file;
    ASSERT_TRUE(file.Open(FontsScript));
    ASSERT_TRUE(ReadSubStationScript(file, script, 1));
    ASSERT_EQ(script.entries.size(), 1u);
    EXPECT_EQ(script.entries[0].text, "Test subtitle.");
    EXPECT_EQ(script.entries[0].start, 0);
    EXPECT_EQ(script.entries[0].end, 5000);
    EXPECT_EQ(script.styles.count("Default"), 1u);

    // After ReadSubStationScript the family must be known, and an italic request must resolve to
    // it with italic set. That shows both attached faces were installed.
    ASSERT_TRUE(QFontDatabase::families().contains(family));
    EXPECT_TRUE(QFontDatabase::isSmoothlyScalable(family));
    QFont italic(family);
    italic.setItalic(true);
    EXPECT_EQ(QFontInfo(QFont(family)).family(), family);
    EXPECT_EQ(QFontInfo(italic).family(), family);
    EXPECT_TRUE(QFontInfo(italic).italic());
}

}  // namespace tandeo
