/*
 * Tests for exporting an opened subtitle source as SubRip or ASS. Most tests write a script into a
 * temporary directory, open it with OpenSubtitleSource, edit its lines, export with ExportSource,
 * and open the result again to compare text, times, styles and fields with the first engine. The
 * fixture's directory, recorded messages and page style are shared by every open within one test,
 * so the original and the read-back copy are read with the same defaults. Other tests check the
 * exact bytes written, the text conversion SubRipText, the format chosen from a path, failure
 * messages and code page input.
 */
#include "source/ScriptExport.h"

#include "source/TextSub.h"
#include "support/RecordedMessages.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tandeo {

namespace {

class ScriptExportTest : public ::testing::Test {
protected:
    // Every path the tests write or export to lies in Dir, so a directory that could not be made
    // would make every later step fail for an unrelated reason.
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    // Writes the bytes into the temporary directory and returns the full path. The file is closed
    // when it goes out of scope, so the data is on disk before the caller opens it; a failed open
    // is only an expectation, and the test then fails at the open that follows.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(Dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Returns the whole file as raw bytes, so tests can check the byte order mark and line endings
    // exactly.
    QByteArray Read(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    // Exports and opens the result again with our own readers.
    std::unique_ptr<CTextSub> ExportAndOpen(CTextSub& source, const QString& name,
                                            EExportFormat format)
    {
        const QString path = Dir.filePath(name);
        QString error;
        // The export must both succeed and leave the error empty. The result may be null if the
        // written file cannot be read, so callers assert on it.
        EXPECT_TRUE(ExportSource(source, path, format, error)) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        return OpenSubtitleSource(path, &Style, Messages);
    }

    // One text line as read back: its text and its start and end in milliseconds, for example 1234
    // for 0:00:01.234.
    struct SRead {
        QString text;
        int start = 0;
        int end = 0;
    };
    // Skips lines that carry an image file, so pictures added with InsertImageLine never count.
    // The text comes from the engine entry the line points to, but the times come from the line
    // itself, which is where edits are made.
    std::vector<SRead> TextLines(CTextSub& source)
    {
        std::vector<SRead> read;
        for (const SSubLine& line : source.lines) {
            if (line.imageFile.isEmpty())
                read.push_back({source.Engine()->EntryText(line.entryIndex), line.start, line.end});
        }
        return read;
    }

    // QTemporaryDir deletes the directory and everything in it when the fixture is destroyed.
    QTemporaryDir Dir;
    CRecordedMessages Messages;
    SSourceStyle Style;
};

// Two styles that differ in every field the format holds, the transparency
// of each colour included; lines with an actor, an effect, margins, a
// layer, tags, a drawing and a hard space.
const QByteArray AssScript =
    "[Script Info]\n"
    "ScriptType: v4.00+\n"
    "PlayResX: 1280\n"
    "PlayResY: 720\n"
    "WrapStyle: 1\n"
    "ScaledBorderAndShadow: yes\n"
    "\n"
    "[V4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
    "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
    "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
    "Style: Default,Liberation Sans,48,&H00FFFFFF,&H000000FF,&H00000000,&H80000000,"
    "0,0,0,0,100,100,0,0,1,2,2,2,10,10,10,1\n"
    "Style: Sign,DejaVu Serif,36.6,&H4000FFFF,&H12FF0000,&HC0102030,&H7F000000,"
    "-1,-1,-1,-1,90,110,0.1,12,3,3.25,0,8,20,30,40,0\n"
    "\n"
    "[Events]\n"
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
    "Dialogue: 0,0:00:01.00,0:00:02.50,Default,Ann,0,0,0,,{\\i1}Hello{\\i0}, world\\Nsecond row\n"
    "Dialogue: 2,0:00:03.00,0:00:04.00,Sign,,15,25,35,Banner;10,{\\pos(100,200)}Sign text\n"
    "Dialogue: 0,0:00:05.00,0:00:06.00,Default,,0,0,0,,to be deleted\n"
    "Dialogue: 0,0:00:07.00,0:00:08.00,Default,,0,0,0,,{\\p1}m 0 0 l 10 0 10 10{\\p0}\n"
    "Dialogue: 0,0:00:09.00,0:00:10.00,Default,,0,0,0,,last\\hline\n";

}  // namespace

// The lines as edited (times moved, one deleted, a picture appended) are
// what both formats hold, read back by our own readers.
TEST_F(ScriptExportTest, EditedLinesReadBackFromBothFormats)
{
    const auto source = OpenSubtitleSource(Write("film.ass", AssScript), &Style, Messages);
    ASSERT_NE(source, nullptr);
    // One line for each of the five Dialogue events in the script.
    ASSERT_EQ(source->lines.size(), 5u);
    // Times the script never had; the stored entry times must not be used.
    source->lines[0].start = 1234;
    source->lines[0].end = 2345;
    source->lines[1].start = 3001;
    source->lines[1].end = 4009;
    source->lines[4].start = 36'000'000;
    source->lines[4].end = 36'001'995;
    // Removes the "to be deleted" line. The engine's entries still hold all five events, which is
    // why the checks below use entry indices 0, 1, 3 and 4.
    source->RemoveLine(2);
    source->InsertImageLine(Dir.filePath("picture.png"), QPoint(10, 20), -1);
    source->lines.back().start = 37'000'000;
    source->lines.back().end = 37'001'000;
    // Keeps the first engine so each re-read entry can be compared with the entry it came from.
    CRenderedTextSubtitle& original = *source->Engine();

    // SubRip: the visible text, to the millisecond; the drawing shows no
    // text, and the picture has no form.
    const auto subRip = ExportAndOpen(*source, "out.srt", EExportFormat::SubRip);
    ASSERT_NE(subRip, nullptr);
    const std::vector<SRead> srt = TextLines(*subRip);
    // Three, not five: the drawing has no visible text and the picture is skipped by TextLines.
    ASSERT_EQ(srt.size(), 3u);
    // The reader turns SubRip italics back into tags, so the closing tag reads back as {\i} and
    // not {\i0}.
    EXPECT_EQ(srt[0].text.toStdString(), "{\\i1}Hello{\\i}, world\\Nsecond row");
    EXPECT_EQ(srt[1].text.toStdString(), "Sign text");
    // The hard space \h is written as a no-break space.
    EXPECT_EQ(srt[2].text.toStdString(), "last\u00A0line");
    EXPECT_EQ(std::make_pair(srt[0].start, srt[0].end), std::make_pair(1234, 2345));
    EXPECT_EQ(std::make_pair(srt[1].start, srt[1].end), std::make_pair(3001, 4009));
    EXPECT_EQ(std::make_pair(srt[2].start, srt[2].end), std::make_pair(36'000'000, 36'001'995));

    // ASS: every text line with its text, tags and fields, to the
    // hundredth of a second.
    const auto ass = ExportAndOpen(*source, "out.ass", EExportFormat::Ass);
    ASSERT_NE(ass, nullptr);
    EXPECT_FALSE(ass->subRip);
    const std::vector<SRead> read = TextLines(*ass);
    // Entry indices in the first engine of the text lines that survive. The drawing is kept in ASS
    // because it is a text line with tags.
    const std::vector<int> kept = {0, 1, 3, 4};
    ASSERT_EQ(read.size(), kept.size());
    const std::vector<std::pair<int, int>> times = {
        {1230, 2350}, {3000, 4010}, {7000, 8000}, {36'000'000, 36'002'000}};
    CRenderedTextSubtitle& back = *ass->Engine();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const STSEntry& was = original.entries[static_cast<std::size_t>(kept[i])];
        // Each side is looked up by its own entry index, because the read-back engine numbers its
        // entries afresh.
        const STSEntry& is = back.entries[static_cast<std::size_t>(ass->lines[i].entryIndex)];
        EXPECT_EQ(read[i].text.toStdString(), original.EntryText(kept[i]).toStdString()) << i;
        EXPECT_EQ(std::make_pair(read[i].start, read[i].end), times[i]) << i;
        EXPECT_EQ(is.style, was.style) << i;
        EXPECT_EQ(is.actor, was.actor) << i;
        EXPECT_EQ(is.effect, was.effect) << i;
        EXPECT_EQ(is.layer, was.layer) << i;
        EXPECT_EQ(is.margins, was.margins) << i;
    }
    ASSERT_EQ(back.styles.size(), original.styles.size());
    for (const auto& [name, style] : original.styles) {
        ASSERT_TRUE(back.styles.contains(name)) << name;
        const STSStyle& is = *back.styles.at(name);
        EXPECT_EQ(is.fontName, style->fontName) << name;
        EXPECT_EQ(is.colours, style->colours) << name;
        EXPECT_EQ(is.alphas, style->alphas) << name;
        EXPECT_TRUE(SameStyle(is, *style)) << name;
    }
    EXPECT_EQ(back.scriptSize, (SSize{1280, 720}));
    EXPECT_EQ(back.wrapStyle, 1);
    EXPECT_TRUE(back.scaledBorderAndShadow);
    // Neither the first read nor the two re-reads may show a message.
    EXPECT_TRUE(Messages.Shown.empty());
}

// A SubRip source keeps its italics through a SubRip export, and its page
// style becomes the Default style of an ASS export.
TEST_F(ScriptExportTest, SubRipSourceReadsBack)
{
    // These page style settings become the Default style of the SubRip source, and therefore of
    // its ASS export.
    Style.text.FontName = "DejaVu Sans";
    Style.text.FontSize = 52;
    Style.text.FontStyle = FontStyleItalic;
    const QByteArray subRip = "1\n00:00:01,000 --> 00:00:02,000\n<i>Slanted</i> and <b>bold</b>\n"
                              "second <u>row</u>\n\n"
                              "2\n00:00:03,000 --> 00:00:04,000\nplain\n";
    const auto source = OpenSubtitleSource(Write("page.srt", subRip), &Style, Messages);
    ASSERT_NE(source, nullptr);
    CRenderedTextSubtitle& original = *source->Engine();

    for (const auto& [name, format] : {std::pair{"again.srt", EExportFormat::SubRip},
                                       std::pair{"again.ass", EExportFormat::Ass}}) {
        const auto back = ExportAndOpen(*source, name, format);
        ASSERT_NE(back, nullptr) << name;
        const std::vector<SRead> read = TextLines(*back);
        ASSERT_EQ(read.size(), 2u) << name;
        // The first row is compared with the original entry text rather than a literal, since the
        // SubRip reader converts the <i>, <b> and <u> tags on reading.
        EXPECT_EQ(read[0].text.toStdString(), original.EntryText(0).toStdString()) << name;
        EXPECT_EQ(read[1].text.toStdString(), "plain") << name;
        EXPECT_EQ(std::make_pair(read[1].start, read[1].end), std::make_pair(3000, 4000)) << name;
        // A source read from SubRip gets a 1920 x 1080 script size, and both exports keep it.
        EXPECT_EQ(back->Engine()->scriptSize, (SSize{1920, 1080})) << name;
        const STSStyle& defaults = *back->Engine()->styles.at("Default");
        EXPECT_EQ(defaults.fontName, "DejaVu Sans") << name;
        EXPECT_TRUE(SameStyle(defaults, *original.styles.at("Default"))) << name;
    }
}

// The files as other programs see them: a byte order mark, CRLF, blocks
// numbered from 1 without gaps, hours of two digits and more.
TEST_F(ScriptExportTest, FileLayout)
{
    const auto source = OpenSubtitleSource(
        Write("plain.ass", "[Script Info]\nScriptType: v4.00+\n\n[Events]\n"
                           "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\an8}\n"
                           "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,one\\Ntwo\n"
                           "Dialogue: 0,0:00:05.00,0:00:06.00,Default,,0,0,0,,three\n"),
        &Style, Messages);
    ASSERT_NE(source, nullptr);
    source->lines[2].start = 45'296'789;  // 12:34:56.789
    source->lines[2].end = 45'296'794;    // 5 ms later: still a line of one hundredth
    // Puts a picture at index 1, so lines[1] below is the picture. Its times fall between the text
    // lines, and neither format writes it.
    source->InsertImageLine(Dir.filePath("picture.png"), QPoint(), 1);
    source->lines[1].start = 2500;
    source->lines[1].end = 2600;

    QString error;
    ASSERT_TRUE(ExportSource(*source, Dir.filePath("f.srt"), EExportFormat::SubRip, error));
    // The {\an8} line shows nothing, so SubRip drops it and numbers the remaining blocks 1 and 2
    // without a gap. Each \N becomes its own row.
    EXPECT_EQ(Read(Dir.filePath("f.srt")),
              "\xEF\xBB\xBF"
              "1\r\n00:00:03,000 --> 00:00:04,000\r\none\r\ntwo\r\n\r\n"
              "2\r\n12:34:56,789 --> 12:34:56,794\r\nthree\r\n\r\n");

    ASSERT_TRUE(ExportSource(*source, Dir.filePath("f.ass"), EExportFormat::Ass, error));
    const QByteArray ass = Read(Dir.filePath("f.ass"));
    EXPECT_TRUE(ass.startsWith("\xEF\xBB\xBF[Script Info]\r\n"));
    // Every newline in the ASS file must be part of a CRLF pair.
    EXPECT_EQ(ass.count('\n'), ass.count("\r\n"));
    // ASS keeps the tag-only line. 45'296'789 ms rounds to 12:34:56.79. The end, 794 ms, would
    // also round to .79, so it is written one hundredth later, at .80, and the line never gets
    // zero length.
    EXPECT_EQ(ass.mid(ass.indexOf("[Events]")),
              "[Events]\r\n"
              "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n"
              "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\an8}\r\n"
              "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,one\\Ntwo\r\n"
              "Dialogue: 0,12:34:56.79,12:34:56.80,Default,,0,0,0,,three\r\n");
}

// SubStation Alpha keeps one transparency for three colours and no outline
// colour, and numbers its alignments otherwise; written as ASS, the styles
// read back as they were read.
TEST_F(ScriptExportTest, SubStationAlphaStylesReadBack)
{
    const auto source = OpenSubtitleSource(
        Write("old.ssa",
              "[Script Info]\nScriptType: v4.00\n\n[V4 Styles]\n"
              "Style: Default,Arial,30,16777215,65535,255,8421504,-1,0,1,2,1,6,15,25,35,64,0\n"
              "Style: Low,Arial,24,12345678,0,0,0,0,-1,3,1,0,9,10,10,10,0,1\n\n"
              "[Events]\nDialogue: Marked=0,0:00:01.00,0:00:02.00,Low,,0,0,0,,x\n"),
        &Style, Messages);
    ASSERT_NE(source, nullptr);
    const auto back = ExportAndOpen(*source, "new.ass", EExportFormat::Ass);
    ASSERT_NE(back, nullptr);
    const CSTSStyleMap& styles = back->Engine()->styles;
    ASSERT_EQ(styles.size(), source->Engine()->styles.size());
    for (const auto& [name, style] : source->Engine()->styles) {
        ASSERT_TRUE(styles.contains(name)) << name;
        EXPECT_EQ(styles.at(name)->alphas, style->alphas) << name;
        EXPECT_EQ(styles.at(name)->alignment, style->alignment) << name;
        EXPECT_TRUE(SameStyle(*styles.at(name), *style)) << name;
    }
    // The single SSA transparency of 64 applies to the first three colours of the Default style,
    // and the fourth reads back as 0x80.
    EXPECT_EQ(styles.at("Default")->alphas, (std::array<std::uint8_t, 4>{64, 64, 64, 0x80}));
}

TEST_F(ScriptExportTest, SubRipText)
{
    const QString nbsp(QChar(0x00A0));
    struct Case {
        const char* text;
        int wrapStyle;
        QString expected;
    } cases[] = {
        {"{\\pos(10,20)\\fs20\\c&H0000FF&}text", 0, "text"},
        {"one\\Ntwo", 0, "one\ntwo"},
        // A soft break breaks only where the engine breaks it.
        {"one\\ntwo", 0, "one two"},
        {"one\\ntwo", 2, "one\ntwo"},
        {"{\\q2}one\\ntwo", 0, "one\ntwo"},
        {"no\\hbreak", 0, "no" + nbsp + "break"},
        // A backslash before anything else is text.
        {"C:\\path\\x", 0, "C:\\path\\x"},
        {"{unclosed", 0, "{unclosed"},
        // An empty row would end the block.
        {"one\\N\\N \\h\\Ntwo\\N", 0, "one\ntwo"},
        // Nothing to show.
        {"{\\an8}", 0, ""},
        {" \\h\\N ", 0, ""},
        {"{\\p1}m 0 0 l 10 0 10 10{\\p0}", 0, ""},
        {"{\\p1}m 0 0 l 10 0{\\p0}after", 0, "after"},
        // The switches SubRip has, and tags that only look like them.
        {"{\\i1}Hello{\\i0} world", 0, "<i>Hello</i> world"},
        {"{\\b1\\u1\\s1}x{\\b0\\u0\\s0}", 0, "<b><u><s>x</s></u></b>"},
        {"{\\be1\\bord2\\shad3\\blur1\\iclip(0,0,5,5)}x", 0, "x"},
        {"{\\b700}heavy{\\b400}normal", 0, "<b>heavy</b>normal"},
        {"{\\i1}open", 0, "<i>open</i>"},
        {"{\\i}x", 0, "x"},
        {"x{\\i1}", 0, "x"},
        {"{\\i1}a{\\r}b", 0, "<i>a</i>b"},
        {"{\\t(0,500,\\i1)}x", 0, "x"},
        {"{\\i1}a{\\b1}b{\\i0}c{\\b0}", 0, "<i>a<b>b</b></i><b>c</b>"},
        {"{\\i1}one\\Ntwo", 0, "<i>one\ntwo</i>"},
        {"{\\i1}one{\\i0}\\N{\\i1}two", 0, "<i>one</i>\n<i>two</i>"},
        {"{\\i1}one \\N{\\i0} two", 0, "<i>one </i>\ntwo"},
        {"{\\i1}one\\N{\\i0}two", 0, "<i>one</i>\ntwo"},
    };
    // The case's source text is printed on failure, because several expectations are alike.
    for (const Case& c : cases)
        EXPECT_EQ(SubRipText(QString::fromUtf8(c.text), c.wrapStyle).toStdString(),
                  c.expected.toStdString())
            << c.text;
}

TEST_F(ScriptExportTest, FormatOfPath)
{
    // Only the final extension decides the format, and case does not matter. ".ssa", a later
    // ".txt", a directory named like a script and a bare "srt" all give no format.
    EXPECT_EQ(ExportFormatOfPath("/a/b/Film.SRT"), EExportFormat::SubRip);
    EXPECT_EQ(ExportFormatOfPath("film.en.Ass"), EExportFormat::Ass);
    for (const char* other : {"film.ssa", "film.ass.txt", "dir.srt/film", "srt"})
        EXPECT_EQ(ExportFormatOfPath(other), std::nullopt) << other;
}

// A file that cannot be written gives a reason and leaves nothing behind,
// not even the half-written temporary file.
TEST_F(ScriptExportTest, Failures)
{
    const auto source = OpenSubtitleSource(Write("in.srt", "1\n00:00:01,000 --> 00:00:02,000\nx\n"),
                                           &Style, Messages);
    ASSERT_NE(source, nullptr);
    // mkpath makes "taken.srt" a directory, so an export to that path cannot create a file there.
    QDir out(Dir.filePath("out"));
    ASSERT_TRUE(out.mkpath("taken.srt"));
    struct Case {
        QString path;
        QString error;
    } cases[] = {
        {out.filePath("missing/film.srt"), "The file cannot be created: No such file or directory"},
        {out.filePath("taken.srt"), "The file cannot be created: Filename refers to a directory"},
    };
    for (const Case& c : cases) {
        for (EExportFormat format : {EExportFormat::SubRip, EExportFormat::Ass}) {
            QString error;
            EXPECT_FALSE(ExportSource(*source, c.path, format, error)) << c.path.toStdString();
            EXPECT_EQ(error.toStdString(), c.error.toStdString());
            // After each failure the output directory must hold only the directory made above,
            // hidden entries included. This confirms that no temporary file was left behind.
            EXPECT_EQ(out.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList{"taken.srt"});
            EXPECT_TRUE(QDir(out.filePath("taken.srt")).isEmpty());
        }
    }

    // A CTextSub built only from a style has no script, so the export is refused before any file
    // is created.
    CTextSub empty(&Style);
    QString error;
    EXPECT_FALSE(ExportSource(empty, out.filePath("film.ass"), EExportFormat::Ass, error));
    EXPECT_EQ(error, "There is no script to export.");
    EXPECT_FALSE(QFile::exists(out.filePath("film.ass")));
}

// A script read in a code page is written as UTF-8: its text, and its
// style names and actors, which are kept as the code page's bytes.
TEST_F(ScriptExportTest, CodePageScriptIsWrittenAsUtf8)
{
    const QString script = QStringLiteral(
        "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\n"
        "Style: 中文,黑体,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,"
        "0,0,0,0,100,100,0,0,1,2,2,2,10,10,10,134\n\n[Events]\n"
        "Dialogue: 0,0:00:01.00,0:00:02.00,中文,说话人,0,0,0,,我们今天去公园散步，天气很好。\n"
        "Dialogue: 0,0:00:03.00,0:00:04.00,中文,,0,0,0,,他说这个问题需要仔细研究一下。\n");
    // Encoding the script in GB18030 makes the reader take it as a code page and not as UTF-8.
    QStringEncoder gbk("GB18030");
    const auto source = OpenSubtitleSource(Write("gbk.ass", gbk.encode(script)), &Style, Messages);
    ASSERT_NE(source, nullptr);
    // Confirms the entry was read as code page bytes, which is the case the export has to convert.
    ASSERT_FALSE(source->Engine()->entries[0].unicodeText);

    for (const auto& [name, format] : {std::pair{"utf8.srt", EExportFormat::SubRip},
                                       std::pair{"utf8.ass", EExportFormat::Ass}}) {
        const auto back = ExportAndOpen(*source, name, format);
        ASSERT_NE(back, nullptr) << name;
        const std::vector<SRead> read = TextLines(*back);
        ASSERT_EQ(read.size(), 2u) << name;
        EXPECT_EQ(read[0].text.toStdString(), "我们今天去公园散步，天气很好。") << name;
        EXPECT_EQ(read[1].text.toStdString(), "他说这个问题需要仔细研究一下。") << name;
    }
    // The raw ASS bytes must hold the style name, font and actor in UTF-8, not only the dialogue
    // text.
    const QByteArray ass = Read(Dir.filePath("utf8.ass"));
    EXPECT_TRUE(ass.contains("\r\nStyle: 中文,黑体,20,")) << ass.constData();
    EXPECT_TRUE(ass.contains("\r\nDialogue: 0,0:00:01.00,0:00:02.00,中文,说话人,0,0,0,,我们"))
        << ass.constData();
}

}  // namespace tandeo
