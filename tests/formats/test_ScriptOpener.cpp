/*
 * Tests the script opener, CSimpleTextSubtitle::OpenScriptFile. It takes a path, a character set
 * and a name, picks a text reader by the file's content and fills the model with the reader name,
 * timing mode, entries, styles, name and source encoding. Each test writes bytes into a temporary
 * directory through the fixture's Write, opens them, and checks the model together with
 * CRecordedMessages, which records what was shown, its kinds and what was asked. The cases cover
 * recognition, syntax errors, damaged blocks, refused files, naming and default style, style side
 * files, unknown styles, fixture files, encodings and hostile input.
 */
#include "formats/Readers.h"
#include "formats/SimpleTextSubtitle.h"

#include "support/RecordedMessages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace tandeo {

namespace {

class ScriptOpenerTest : public ::testing::Test {
protected:
    // Every Write puts its file into this directory, so a test cannot go on without it.
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    // QIODevice::WriteOnly truncates, so tests that reuse one name get exactly the new bytes. The
    // QFile closes, and flushes, when it leaves scope at the return, before the opener reads the
    // path.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = Dir.filePath(name);
        QFile file(path);
        // EXPECT, not ASSERT, because GoogleTest's ASSERT macros only work in functions returning
        // void. A failed open still returns the path, and the test then fails when it opens it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir Dir;
    // Shared by every open in a test and never cleared, so an emptiness check covers all opens
    // made before it in that test.
    CRecordedMessages Messages;
};

QByteArray SubRipBlocks(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i) {
        text += QByteArray::number(i) + "\n";
        text += QString::asprintf("00:00:%02d,000 --> 00:00:%02d,500\n", i, i).toLatin1();
        text += "Line " + QByteArray::number(i) + "\n\n";
    }
    return text;
}

// Header, one Default style and the Events format line, with no dialogue lines, so on its own it
// reads as a script with zero entries.
const QByteArray SsaScript = "[Script Info]\n"
                             "ScriptType: v4.00+\n"
                             "PlayResX: 640\n"
                             "PlayResY: 480\n"
                             "\n"
                             "[V4+ Styles]\n"
                             "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
                             "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, "
                             "ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, "
                             "Alignment, MarginL, MarginR, MarginV, Encoding\n"
                             "Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,"
                             "0,0,0,0,100,100,0,0,1,2,2,2,10,10,10,1\n"
                             "\n"
                             "[Events]\n"
                             "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, "
                             "Effect, Text\n";

// Builds an event line on layer 0 with an empty actor, zero margins and no effect.
QByteArray Dialogue(const char* start, const char* end, const char* style, const char* text)
{
    return QByteArray("Dialogue: 0,") + start + "," + end + "," + style + ",,0,0,0,," + text + "\n";
}

}  // namespace

// Every case uses character set 1 and an empty name, so the model's name comes from "script.txt"
// as "script". The same file name is rewritten for each case.
TEST_F(ScriptOpenerTest, ReadersByContent)
{
    struct Case {
        const char* Name;
        QByteArray Text;
        const char* Reader;
        ETimingMode Timing;
        std::size_t Entries;
    } cases[] = {
        {"SubRip", SubRipBlocks(3), "SubRip", ETimingMode::Milliseconds, 3},
        {"SubStation", SsaScript + Dialogue("0:00:01.00", "0:00:02.00", "Default", "Hi"),
         "SubStation Alpha", ETimingMode::Milliseconds, 1},
        {"SubStation without lines", SsaScript, "SubStation Alpha", ETimingMode::Milliseconds, 0},
        {"MicroDVD", "{25}{50}First line\n{75}{100}Second|line\n", "MicroDVD", ETimingMode::Frames,
         2},
    };
    for (const Case& c : cases) {
        CSimpleTextSubtitle script;
        // ASSERT stops the whole test at the first refused case, and the streamed name tells which
        // case it was.
        ASSERT_TRUE(script.OpenScriptFile(Write("script.txt", c.Text), 1, "", Messages)) << c.Name;
        EXPECT_EQ(script.readerName, c.Reader) << c.Name;
        EXPECT_EQ(script.timingMode, c.Timing) << c.Name;
        EXPECT_EQ(script.entries.size(), c.Entries) << c.Name;
        EXPECT_TRUE(Messages.Shown.empty()) << c.Name;
        EXPECT_EQ(script.name, "script") << c.Name;
    }
}

// The repeated header is on the file's fifth line, after one dialogue line has already been read.
TEST_F(ScriptOpenerTest, SyntaxErrorAfterEntriesStopsTheSearch)
{
    // A second script-info header is not a damaged line the reader can
    // leave out: the whole file is refused.
    const QByteArray text = "[Script Info]\nScriptType: v4.00+\n[Events]\n"
                            "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,a\n"
                            "[Script Info]\n";
    CSimpleTextSubtitle script;
    EXPECT_FALSE(script.OpenScriptFile(Write("broken.ass", text), 1, "", Messages));
    // Where it failed is for the opener's caller to tell, with the file.
    EXPECT_EQ(script.readFailure, CSimpleTextSubtitle::EReadFailure::SyntaxError);
    // Lines count from 1: the second "[Script Info]" is the fifth line written.
    EXPECT_EQ(script.syntaxErrorLine, 5);
    EXPECT_TRUE(Messages.Shown.empty());
    // The dialogue read before the error is not kept: a refused file leaves no entries.
    EXPECT_TRUE(script.entries.empty());
}

TEST_F(ScriptOpenerTest, DamagedBlocksAreLeftOutWithOneWarning)
{
    const QByteArray text = SubRipBlocks(10) + "11\n00:00:05,000 -> 00:00:06,000\nmore\n\n" +
                            "12\n00:00:07 ==> x\nlost\n\n" +
                            "13\n-00:00:01,000 --> 00:00:09,000\nearly\n";
    CSimpleTextSubtitle script;
    ASSERT_TRUE(script.OpenScriptFile(Write("damaged.srt", text), 1, "", Messages));
    EXPECT_EQ(script.readerName, "SubRip");
    ASSERT_EQ(script.entries.size(), 12u);
    EXPECT_EQ(script.entries[10].text, "more");
    EXPECT_EQ(script.entries[11].start, 0);
    // Both notes arrive joined by a newline in one shown message of a single Warning kind.
    EXPECT_EQ(Messages.Shown, std::vector<QString>{"line 46: skipped, no valid time\n"
                                                   "line 50: negative time clamped to 0"});
    EXPECT_EQ(Messages.Kinds, std::vector<EMessageKind>{EMessageKind::Warning});
}

// An empty file and plain words are refused without showing anything. A missing path is refused as
// well.
TEST_F(ScriptOpenerTest, FilesNoReaderTakes)
{
    for (const QByteArray& text : {QByteArray(), QByteArray("just some words\nand more\n")}) {
        CSimpleTextSubtitle script;
        EXPECT_FALSE(script.OpenScriptFile(Write("none.txt", text), 1, "", Messages));
        EXPECT_TRUE(Messages.Shown.empty());
    }
    CSimpleTextSubtitle script;
    // Only the refusal is checked here, not the messages.
    EXPECT_FALSE(script.OpenScriptFile(Dir.filePath("missing.srt"), 1, "", Messages));
}

// Names the script from the file name and puts the character set given to the opener into the
// generated Default style.
TEST_F(ScriptOpenerTest, DefaultStyleNameAndSource)
{
    CSimpleTextSubtitle script;
    const QString path = Write("movie.en.srt", SubRipBlocks(2));
    ASSERT_TRUE(script.OpenScriptFile(path, 134, "", Messages));
    // For "movie.en.srt" the derived name is "en".
    EXPECT_EQ(script.name, "en");
    EXPECT_EQ(script.path, path.toStdString());
    // Plain bytes without a byte order mark report Ascii.
    EXPECT_EQ(script.sourceEncoding, ETextEncoding::Ascii);
    ASSERT_EQ(script.styles.size(), 1u);
    EXPECT_EQ(script.styles.at("Default")->charSet, 134);
    EXPECT_TRUE(script.defaultStyleGenerated);

    // Reopening the same model with a non-empty name: the given name replaces the derived one.
    ASSERT_TRUE(script.OpenScriptFile(path, 1, "given", Messages));
    EXPECT_EQ(script.name, "given");
}

// A file named after the script plus ".style" is read along with it. Its Default keeps that name,
// and the script's own Default becomes Default2, with its entry following the rename.
TEST_F(ScriptOpenerTest, StyleSideFileJoinsTheScript)
{
    const QByteArray own = SsaScript + Dialogue("0:00:01.00", "0:00:02.00", "Default", "own");
    const QString path = Write("movie.ass", own);
    Write("movie.ass.style",
          "[V4+ Styles]\n"
          "Style: Default,Side Font,30,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,"
          "0,0,0,0,100,100,0,0,1,2,2,2,10,10,10,1\n"
          "[Events]\n" +
              Dialogue("0:00:03.00", "0:00:04.00", "Default", "from the side"));
    CSimpleTextSubtitle script;
    ASSERT_TRUE(script.OpenScriptFile(path, 1, "", Messages));
    EXPECT_EQ(script.styles.at("Default")->fontName, "Side Font");
    EXPECT_EQ(script.styles.at("Default2")->fontName, "Arial");
    ASSERT_EQ(script.entries.size(), 2u);
    // The script's own entry at 1 s now refers to the renamed style. The side file's entry at 3 s
    // comes second.
    EXPECT_EQ(script.entries[0].style, "Default2");
    EXPECT_EQ(script.entries[1].style, "Default");
    EXPECT_FALSE(script.defaultStyleGenerated);
}

// Sign is used twice and Note once, and neither is defined. Each name is listed once, in order of
// first use, and every entry falls back to Default.
TEST_F(ScriptOpenerTest, MissingStylesComeBackOncePerNameUnasked)
{
    const QByteArray text = SsaScript + Dialogue("0:00:01.00", "0:00:02.00", "Sign", "a") +
                            Dialogue("0:00:03.00", "0:00:04.00", "Sign", "b") +
                            Dialogue("0:00:05.00", "0:00:06.00", "Default", "c") +
                            Dialogue("0:00:07.00", "0:00:08.00", "Note", "d");
    CSimpleTextSubtitle script;
    ASSERT_TRUE(script.OpenScriptFile(Write("styles.ass", text), 1, "", Messages));
    // The reading asks nothing and tells nothing: the names are for the
    // front end to ask about.
    EXPECT_TRUE(Messages.Asked.empty());
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_EQ(script.unknownStyles, (std::vector<std::string>{"Sign", "Note"}));
    for (const STSEntry& entry : script.entries)
        EXPECT_EQ(entry.style, "Default");

    // A script whose styles are all there, read into the same model,
    // leaves no names of the one before.
    ASSERT_TRUE(script.OpenScriptFile(
        Write("known.ass", SsaScript + Dialogue("0:00:01.00", "0:00:02.00", "Default", "a")), 1, "",
        Messages));
    EXPECT_TRUE(script.unknownStyles.empty());
}

// TANDEO_FIXTURES_DIR is a path fixed at build time.
TEST_F(ScriptOpenerTest, RealFiles)
{
    const QString fixtures = TANDEO_FIXTURES_DIR;
    CSimpleTextSubtitle sintel;
    ASSERT_TRUE(sintel.OpenScriptFile(fixtures + "/sintel/sintel_en.srt", 1, "", Messages));
    EXPECT_EQ(sintel.readerName, "SubRip");
    EXPECT_EQ(sintel.entries.size(), 26u);

    CSimpleTextSubtitle images;
    ASSERT_TRUE(images.OpenScriptFile(
        fixtures + "/aegisub-fonts/subtitle_with_attached_images_aegisub.ass", 1, "", Messages));
    EXPECT_EQ(images.readerName, "SubStation Alpha");
    EXPECT_TRUE(Messages.Shown.empty());
}

// expected.tsv holds tab-separated rows keyed by the fixture's relative path. Field 3 is the entry
// count, 4 and 5 are the first entry's start and end, and 6 is its text.
TEST_F(ScriptOpenerTest, RealFilesThatNeedRecovery)
{
    // Blocks without counters, and carriage returns alone as line ends:
    // every entry as counted without us, the first one exactly.
    const QString realWorld = QStringLiteral(TANDEO_FIXTURES_DIR "/realworld/");
    QFile table(realWorld + "expected.tsv");
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    std::map<QByteArray, QList<QByteArray>> expected;
    while (!table.atEnd()) {
        // trimmed drops the line end before splitting. Rows with fewer than seven fields, such as
        // blank ones, are ignored.
        const QList<QByteArray> fields = table.readLine().trimmed().split('\t');
        if (fields.size() >= 7)
            expected[fields[0]] = fields;
    }
    for (const char* path :
         {"pysrt/no-indexes.srt", "androidx-media/subrip/typical_missing_sequence.srt",
          "go-astisub/example-in-carriage-return.srt"}) {
        SCOPED_TRACE(path);
        // Each fixture must have exactly one row, or the fields read below would be empty.
        ASSERT_EQ(expected.count(path), 1u);
        const QList<QByteArray>& fields = expected[path];
        CSimpleTextSubtitle script;
        ASSERT_TRUE(script.OpenScriptFile(realWorld + path, 1, "", Messages));
        EXPECT_EQ(script.readerName, "SubRip");
        ASSERT_EQ(script.entries.size(), fields[3].toULongLong());
        EXPECT_EQ(script.entries[0].start, fields[4].toInt());
        EXPECT_EQ(script.entries[0].end, fields[5].toInt());
        EXPECT_EQ(script.EntryText(0).toStdString(), fields[6].toStdString());
    }
    EXPECT_TRUE(Messages.Shown.empty());
}

// The same SubRip block in four encodings must give the same decoded text. Only the reported
// source encoding differs.
TEST_F(ScriptOpenerTest, EncodingsOfTheFile)
{
    const QString text =
        QString::fromUtf8("1\n00:00:01,000 --> 00:00:02,000\nCaf\xc3\xa9 \xe4\xb8\xad\n");
    // The UTF-16 versions start with their two-byte order mark, and then each UTF-16 code unit of
    // the text follows as two bytes: low byte first for LE, high byte first for BE.
    QByteArray le("\xff\xfe", 2);
    QByteArray be("\xfe\xff", 2);
    for (QChar c : text) {
        le.append(static_cast<char>(c.unicode() & 0xFF))
            .append(static_cast<char>(c.unicode() >> 8));
        be.append(static_cast<char>(c.unicode() >> 8))
            .append(static_cast<char>(c.unicode() & 0xFF));
    }
    struct Case {
        const char* Name;
        QByteArray Bytes;
        ETextEncoding Encoding;
    } cases[] = {
        {"UTF-8 with mark", "\xef\xbb\xbf" + text.toUtf8(), ETextEncoding::Utf8},
        {"UTF-8 without mark", text.toUtf8(), ETextEncoding::Ascii},
        {"UTF-16 LE", le, ETextEncoding::Utf16LE},
        {"UTF-16 BE", be, ETextEncoding::Utf16BE},
    };
    for (const Case& c : cases) {
        CSimpleTextSubtitle script;
        ASSERT_TRUE(script.OpenScriptFile(Write("enc.srt", c.Bytes), 1, "", Messages)) << c.Name;
        EXPECT_EQ(script.sourceEncoding, c.Encoding) << c.Name;
        ASSERT_EQ(script.entries.size(), 1u) << c.Name;
        EXPECT_EQ(script.EntryText(0), QString::fromUtf8("Caf\xc3\xa9 \xe4\xb8\xad")) << c.Name;
    }
}

// Feeds malformed and oversized input to every reader directly and then to the opener. Seed 7
// makes the noise the same on every run.
TEST_F(ScriptOpenerTest, EveryReaderAnswersOnHostileInput)
{
    std::mt19937 random(7);
    QByteArray noise(64 * 1024, 0);
    for (char& c : noise)
        c = static_cast<char>(random());
    // Empty, 64 KiB of noise, 4096 NUL bytes, 10 MiB runs of 'x' and '{', and truncated files.
    // SubRipBlocks(5) cut to 70 bytes stops two bytes before the end of the second block's time
    // line, which spans bytes 43 to 72. The last entry is one MicroDVD timing followed by 100000
    // line separators.
    const QByteArray inputs[] = {
        QByteArray(),
        noise,
        QByteArray(4096, '\0'),
        QByteArray(10 * 1024 * 1024, 'x'),
        QByteArray(10 * 1024 * 1024, '{'),
        SubRipBlocks(5).left(70),
        (SsaScript + Dialogue("0:00:01.00", "0:00:02.00", "Default", "cut")).left(300),
        "{1}{2}" + QByteArray(100000, '|'),
    };
    for (std::size_t i = 0; i < std::size(inputs); ++i) {
        const QString path = Write("hostile.txt", inputs[i]);
        // Each reader on its own may accept or refuse, but must come back
        // (the sanitizers watch what it does on the way).
        for (const SScriptReader& reader : ScriptReaders()) {
            // Each reader gets its own file and its own model, so nothing one reader leaves behind
            // reaches the next.
            CTextFile file;
            ASSERT_TRUE(file.Open(path));
            CSimpleTextSubtitle script;
            reader.Read(file, script, 1);
        }
        // The opener either names the reader that took the file or leaves
        // nothing behind and says why.
        CSimpleTextSubtitle script;
        if (script.OpenScriptFile(path, 1, "", Messages)) {
            EXPECT_FALSE(script.readerName.empty()) << "input " << i;
        } else {
            EXPECT_TRUE(script.entries.empty()) << "input " << i;
            EXPECT_TRUE(script.readerName.empty()) << "input " << i;
            EXPECT_NE(script.readFailure, CSimpleTextSubtitle::EReadFailure::NoFailure)
                << "input " << i;
        }
    }
    // Neither nothing nor noise is a script.
    for (std::size_t i : {0u, 1u, 2u}) {
        CSimpleTextSubtitle script;
        EXPECT_FALSE(script.OpenScriptFile(Write("hostile.txt", inputs[i]), 1, "", Messages)) << i;
    }
}

}  // namespace tandeo
