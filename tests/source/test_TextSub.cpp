/*
 * Tests how OpenSubtitleSource and CTextSub::Load turn subtitle files into a source: one message
 * naming the file for each kind of failure, format chosen by content rather than extension, the
 * style and play resolution given to SubRip, sorting and repair of cue times, conversion of
 * frame-numbered cues at a chosen or script-given rate, and the row count and visible text of each
 * entry. The fixture writes each script into a fresh temporary directory and reads back start and
 * end times through Times. Every load reports into the fixture's Messages unless another sink is
 * passed.
 */
#include "source/TextSub.h"

#include "support/RecordedMessages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tandeo {

namespace {

class TextSubTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    // The QFile closes when it leaves scope, so the bytes are on disk before the returned path is
    // opened.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(Dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Start and end of every line in list order, so whole timing results compare as one vector.
    std::vector<std::pair<int, int>> Times(const CTextSub& source)
    {
        std::vector<std::pair<int, int>> times;
        for (const SSubLine& line : source.lines)
            times.emplace_back(line.start, line.end);
        return times;
    }

    QTemporaryDir Dir;
    CRecordedMessages Messages;
    SSourceStyle Style;
};

// The 640 x 480 play resolution here is what an ASS source keeps as its script size, unlike
// SubRip's fixed 1920 x 1080.
const QByteArray AssHead = "[Script Info]\nScriptType: v4.00+\nPlayResX: 640\nPlayResY: 480\n\n"
                           "[V4+ Styles]\n"
                           "Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,"
                           "0,0,0,0,100,100,0,0,1,2,2,2,10,10,10,1\n\n[Events]\n";

}  // namespace

// Each case must both fail to open and leave exactly one shown message, the path followed by the
// case's text.
TEST_F(TextSubTest, WhatCannotBeOpened)
{
    struct Case {
        const char* Name;
        QString Path;
        QString Message;
    } cases[] = {
        {"no reader", Write("words.srt", "nothing a reader takes\n"),
         "\r\nUnknown subtitle format! "},
        {"xml of another kind", Write("a.xml", "<xml/>"), "\r\nUnknown subtitle format! "},
        {"missing file", Dir.filePath("missing.srt"), "\r\nread error! "},
        // A damaged cue is left out; a second script header is beyond repair.
        {"syntax error",
         Write("broken.ass", "[Script Info]\nScriptType: v4.00+\n[Events]\n"
                             "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,a\n"
                             "[Script Info]\n"),
         "\r\nSyntax error at line 5!"},
        // FFmpeg's own words follow ours.
        {"damaged video file", Write("noise.mkv", "\x1a\x45\xdf\xa3" + QByteArray(4000, '\x55')),
         "\r\nThe file cannot be read: Invalid data found when processing input! "},
        {"no entries", Write("empty.ass", AssHead), "\r\nSubtitle is empty! "},
    };
    for (const Case& c : cases) {
        Messages.Shown.clear();
        // Messages is cleared per case, so a failure that reported twice would fail the vector
        // comparison below.
        EXPECT_EQ(OpenSubtitleSource(c.Path, &Style, Messages), nullptr) << c.Name;
        // One message for one failure, naming the file.
        EXPECT_EQ(Messages.Shown, std::vector<QString>{c.Path + c.Message}) << c.Name;
    }

    // The message goes to the sink the load is handed, and nowhere else.
    CRecordedMessages reporter;
    Messages.Shown.clear();
    // A CTextSub built by hand and loaded with its own reporter shows that Load reports only to
    // the sink it is given and leaves no engine after failing.
    CTextSub source(&Style);
    EXPECT_FALSE(source.Load(Dir.filePath("missing.srt"), reporter));
    EXPECT_EQ(reporter.Shown.size(), 1u);
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_EQ(source.Engine(), nullptr);
}

// The content decides, whatever the name; SubRip is SubRip under any name.
TEST_F(TextSubTest, AnyExtension)
{
    // The same SubRip bytes under four names, including a .xml and one with no extension, must all
    // load as SubRip.
    const QByteArray subRip = "1\n00:00:01,000 --> 00:00:02,000\nx\n";
    for (const char* name : {"a.xml", "plain", "film.sub", "film.txt"}) {
        const auto source = OpenSubtitleSource(Write(name, subRip), &Style, Messages);
        ASSERT_NE(source, nullptr) << name;
        EXPECT_TRUE(source->subRip) << name;
        EXPECT_EQ(source->Engine()->scriptSize, (SSize{1920, 1080})) << name;
        EXPECT_EQ(source->lines.size(), 1u) << name;
    }
    // The .txt name is reused with MicroDVD content, which loads as frame-timed and not as SubRip.
    const auto microDvd =
        OpenSubtitleSource(Write("film.txt", "{24}{48}Hello\n"), &Style, Messages);
    ASSERT_NE(microDvd, nullptr);
    EXPECT_FALSE(microDvd->subRip);
    EXPECT_EQ(microDvd->Engine()->timingMode, ETimingMode::Frames);
    const auto webVtt = OpenSubtitleSource(
        Write("film.vtt", "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nHello\n"), &Style, Messages);
    ASSERT_NE(webVtt, nullptr);
    EXPECT_EQ(webVtt->lines.size(), 1u);
    EXPECT_TRUE(Messages.Shown.empty());
}

TEST_F(TextSubTest, SubRipTakesTheSourceStyleAndTheFullHdPlayResolution)
{
    // The leading @ of the family name must survive into the Default style unchanged.
    Style.text.FontName = "@Noto Sans CJK";
    Style.text.FontSize = 42.7f;
    Style.text.FontStyle = FontStyleBold | FontStyleItalic;
    const auto source = OpenSubtitleSource(
        Write("film.SRT", "1\n00:00:01,000 --> 00:00:02,000\nx\n"), &Style, Messages);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->subRip);
    CRenderedTextSubtitle& engine = *source->Engine();
    const STSStyle& defaults = *engine.styles.at("Default");
    EXPECT_EQ(defaults.fontName, "@Noto Sans CJK");
    // FontSize 42.7 becomes 42, and the bold flag becomes weight 700, in the generated Default
    // style.
    EXPECT_EQ(defaults.fontSize, 42);
    EXPECT_EQ(defaults.weight, 700);
    EXPECT_TRUE(defaults.italic);
    EXPECT_FALSE(defaults.underline);
    EXPECT_FALSE(engine.defaultStyleGenerated);
    EXPECT_EQ(engine.scriptSize, (SSize{1920, 1080}));

    // Other formats keep their own.
    const auto ass = OpenSubtitleSource(
        Write("film.ass", AssHead + "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,x\n"),
        &Style, Messages);
    ASSERT_NE(ass, nullptr);
    EXPECT_FALSE(ass->subRip);
    EXPECT_EQ(ass->Engine()->styles.at("Default")->fontName, "Arial");
    EXPECT_EQ(ass->Engine()->scriptSize, (SSize{640, 480}));
    EXPECT_TRUE(Messages.Shown.empty());
}

TEST_F(TextSubTest, LineListSortedAndRepaired)
{
    // Cues are written out of order; "first" lasts only 200 ms and overlaps nothing, yet is
    // stretched to 1250, which then pushes "second" from 1220 to 1250.
    const QByteArray text = AssHead + "Dialogue: 0,0:00:05.00,0:00:06.00,Default,,0,0,0,,third\n"
                                      "Dialogue: 0,0:00:01.00,0:00:01.20,Default,,0,0,0,,first\n"
                                      "Dialogue: 0,0:00:01.22,0:00:03.00,Default,,0,0,0,,second\n";
    const auto source = OpenSubtitleSource(Write("order.ass", text), &Style, Messages);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(Times(*source),
              (std::vector<std::pair<int, int>>{{1000, 1250}, {1250, 3000}, {5000, 6000}}));
    // entryIndex is the cue's position in the file before sorting: "first" was written second, so
    // its index is 1.
    EXPECT_EQ(source->lines[0].entryIndex, 1);
    EXPECT_EQ(source->lines[1].entryIndex, 2);
    EXPECT_EQ(source->lines[2].entryIndex, 0);
    for (const SSubLine& line : source->lines) {
        EXPECT_EQ(line.source, source.get());
        EXPECT_TRUE(line.imageFile.isEmpty());
        EXPECT_EQ(line.timingOk, 1);
    }

    // An end of 0 runs to the next start; the last one gets the shortest length.
    const auto zero = OpenSubtitleSource(Write("zero.srt", "1\n00:00:00,000 --> 00:00:00,000\na\n\n"
                                                           "2\n00:00:04,000 --> 00:00:05,000\nb\n\n"
                                                           "3\n00:00:09,000 --> 00:00:09,000\nc\n"),
                                         &Style, Messages);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(Times(*zero),
              (std::vector<std::pair<int, int>>{{0, 4000}, {4000, 5000}, {9000, 9250}}));
}

TEST_F(TextSubTest, TimesRepairedAtTheRateTheSourceIsOpenedWith)
{
    // Six frames: 250 ms at 23.976, 240 ms at 25, 100 ms at 59.94.
    const QString path = Write("short.srt", "1\n00:00:01,000 --> 00:00:01,090\na\n\n"
                                            "2\n00:00:01,095 --> 00:00:02,000\nb\n\n"
                                            "3\n00:00:03,000 --> 00:00:03,150\nc\n");
    // RateIndex selects the frame rate passed to OpenSubtitleSource; indices 0, 2 and 5 map to the
    // rates named in the comment above.
    struct Case {
        int RateIndex;
        std::vector<std::pair<int, int>> Times;
    } cases[] = {
        {0, {{1000, 1250}, {1250, 2000}, {3000, 3250}}},
        {2, {{1000, 1240}, {1240, 2000}, {3000, 3240}}},
        {5, {{1000, 1100}, {1100, 2000}, {3000, 3150}}},
    };
    for (const Case& c : cases) {
        const auto source = OpenSubtitleSource(path, &Style, Messages, c.RateIndex);
        ASSERT_NE(source, nullptr) << c.RateIndex;
        EXPECT_EQ(source->frameRateIndex, c.RateIndex);
        EXPECT_EQ(Times(*source), c.Times) << c.RateIndex;
    }
    EXPECT_TRUE(Messages.Shown.empty());
}

TEST_F(TextSubTest, FrameNumberedScriptsBecomeMilliseconds)
{
    // Frames at 24000/1001: frame 24 is 1001 ms, frame 48 is 2002 ms.
    const auto source =
        OpenSubtitleSource(Write("frames.srt", "{24}{48}One\n{72}{120}Two\n"), &Style, Messages);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Engine()->timingMode, ETimingMode::Frames);
    // Frame 72 gives 3003 ms and frame 120 gives 5005 ms at the same 1001/24 ms per frame.
    EXPECT_EQ(Times(*source), (std::vector<std::pair<int, int>>{{1001, 2002}, {3003, 5005}}));
}

TEST_F(TextSubTest, FramesFollowTheBuildRateUnlessTheScriptGivesItsOwn)
{
    // Frames 25 to 75: 1043 to 3128 ms at 23.976, 1000 to 3000 at 25.
    const auto follows = OpenSubtitleSource(Write("follows.srt", "{25}{75}a\n"), &Style, Messages);
    ASSERT_NE(follows, nullptr);
    // 25 frames at 1001/24 ms each is 1042.7, rounded to 1043; 75 frames is 3128.1, rounded to
    // 3128.
    EXPECT_EQ(Times(*follows), (std::vector<std::pair<int, int>>{{1043, 3128}}));
    // FollowFrameRate recomputes frame-timed cues in place at the new rate index, here 25 fps.
    follows->FollowFrameRate(2);
    EXPECT_EQ(follows->frameRateIndex, 2);
    EXPECT_EQ(Times(*follows), (std::vector<std::pair<int, int>>{{1000, 3000}}));

    // The {1}{1}25 entry sets the script's own rate and yields no line, so only one time pair is
    // expected, and neither the rate index 5 passed here nor the later FollowFrameRate(0) changes
    // it.
    const auto own =
        OpenSubtitleSource(Write("own.srt", "{1}{1}25\n{25}{75}a\n"), &Style, Messages, 5);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Times(*own), (std::vector<std::pair<int, int>>{{1000, 3000}}));
    own->FollowFrameRate(0);
    EXPECT_EQ(Times(*own), (std::vector<std::pair<int, int>>{{1000, 3000}}));

    // Milliseconds never move with the rate.
    const auto timed = OpenSubtitleSource(
        Write("timed.srt", "1\n00:00:01,000 --> 00:00:03,000\na\n"), &Style, Messages);
    ASSERT_NE(timed, nullptr);
    // A millisecond-timed source must keep its times after FollowFrameRate.
    timed->FollowFrameRate(2);
    EXPECT_EQ(Times(*timed), (std::vector<std::pair<int, int>>{{1000, 3000}}));
}

TEST_F(TextSubTest, RowsAndVisibleText)
{
    const auto source =
        OpenSubtitleSource(Write("rows.srt", "1\n00:00:01,000 --> 00:00:02,000\nOne row\n\n"
                                             "2\n00:00:03,000 --> 00:00:04,000\nFirst\nSecond\n\n"
                                             "3\n00:00:05,000 --> 00:00:06,000\nTop\\N\\NBottom\n"),
                           &Style, Messages);
    ASSERT_NE(source, nullptr);
    struct Case {
        int Entry;
        int Rows;
        QString Text;
    } cases[] = {{0, 1, "One row"}, {1, 2, "First\\NSecond"}, {2, 2, "Top\\NBottom"}};
    for (const Case& c : cases) {
        EXPECT_EQ(source->GetRowCount(c.Entry), c.Rows) << c.Entry;
        // The preset "stale" shows GetLineText replaces the string rather than appending to it.
        QString text = "stale";
        source->GetLineText(c.Entry, text);
        EXPECT_EQ(text, c.Text) << c.Entry;
    }
}

}  // namespace tandeo
