/*
 * Tests the checks made before a build: the refusal text of CheckBeforeBuild for bad times,
 * conflicting directions and fades, the default and filtered output paths, the format chosen from
 * an extension, the build direction, the disc size and rate table, the colour matrix table, and
 * the limit on line end times. Two small CSubBase sources supply lines: CLinesOnly sets timing and
 * fade flags directly, while CTimedLines takes times and leaves the flags to CheckTimings. Each
 * test walks a table of cases and compares the returned text, where an empty string means the
 * check passes.
 */
#include "builder/BuildChecks.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace tandeo {

namespace {

// Line i runs from 1000·i to 1000·i + 500 ms; the first badTimes lines are marked with bad timing
// and the first faded lines fade, so CLinesOnly(4, 3) has three bad lines followed by one good
// one.
class CLinesOnly : public CSubBase {
public:
    explicit CLinesOnly(int count, int badTimes = 0, int faded = 0)
    {
        for (int i = 0; i < count; ++i) {
            SSubLine line;
            line.source = this;
            line.start = 1000 * i;
            line.end = 1000 * i + 500;
            line.timingOk = i < badTimes ? 0 : 1;
            line.fade = i < faded ? 1 : 0;
            lines.push_back(line);
        }
    }
    bool Load(const QString&, CMessageSink&) override { return true; }
};

// Lines with the given start and end times, in ms.
class CTimedLines : public CSubBase {
public:
    // Only the times are set; the timing flags are left alone until CheckTimings runs.
    explicit CTimedLines(const std::vector<std::pair<std::int32_t, std::int32_t>>& times)
    {
        for (const auto& [start, end] : times) {
            SSubLine line;
            line.source = this;
            line.start = start;
            line.end = end;
            lines.push_back(line);
        }
    }
    bool Load(const QString&, CMessageSink&) override { return true; }
};

// Expected text for a line ending past the limit; line is the 1-based number in its own list, and
// the text keeps its trailing space.
QString PastTheLimit(const QString& path, int line, const char* end, const char* limit)
{
    return path + "\r\nLine " + QString::number(line) + " ends at " + end + ", after " + limit +
           ", the last time a stream can hold. ";
}

// The refusal of bad times: the count, then the lines it names.
QString Refused(const QString& path, int count, const QStringList& named)
{
    // Path and count are joined with "\n", unlike the "\r\n" in PastTheLimit.
    QString text =
        path + "\n" + QString::number(count) + " timing error(s) found, please fix first!";
    for (const QString& line : named)
        text += "\n" + line;
    return text;
}

}  // namespace

TEST(BuildChecks, MessagesInTheirOrder)
{
    CLinesOnly good(3);
    CLinesOnly bad(4, 3);
    CLinesOnly faded(2, 0, 1);
    CLinesOnly empty(0);
    CLinesOnly fadedAndBad(2, 1, 1);
    const QString top = "/subs/top.srt";
    // The bottom path holds backslashes and appears in the messages exactly as given.
    const QString bottom = "/subs/C:\\a\\sub.srt";
    constexpr EDirection Horizontal = EDirection::Horizontal;
    constexpr EDirection Vertical = EDirection::Vertical;
    constexpr EDirection Auto = EDirection::Auto;
    // Each page is written as source, path, direction, with top/left first and bottom/right
    // second, as the page names in the messages show.
    struct Case {
        const char* Name;
        SBuildPages Pages;
        QString Message;
    } cases[] = {
        {"all well", {{{&good, top, Horizontal}, {&good, bottom, Horizontal}}}, ""},
        {"bad times in the bottom source",
         {{{nullptr, "", Horizontal}, {&bad, bottom, Horizontal}}},
         Refused(bottom, 3,
                 {"Bottom/Right line 1: has bad times", "Bottom/Right line 2: has bad times",
                  "Bottom/Right line 3: has bad times"})},
        {"bad times name the bottom path first",
         {{{&bad, top, Horizontal}, {&good, bottom, Horizontal}}},
         Refused(bottom, 3,
                 {"Top/Left line 1: has bad times", "Top/Left line 2: has bad times",
                  "Top/Left line 3: has bad times"})},
        // At most five lines are named, the bottom/right page's first.
        {"bad times counted over both",
         {{{&bad, top, Horizontal}, {&bad, bottom, Horizontal}}},
         Refused(bottom, 6,
                 {"Bottom/Right line 1: has bad times", "Bottom/Right line 2: has bad times",
                  "Bottom/Right line 3: has bad times", "Top/Left line 1: has bad times",
                  "Top/Left line 2: has bad times", "and 1 more"})},
        {"bottom without a path names the top",
         {{{&good, top, Horizontal}, {&bad, "", Horizontal}}},
         Refused(top, 3,
                 {"Bottom/Right line 1: has bad times", "Bottom/Right line 2: has bad times",
                  "Bottom/Right line 3: has bad times"})},
        {"directions conflict",
         {{{&good, top, Horizontal}, {&good, bottom, Vertical}}},
         "The directions of the two subtitles conflict! "},
        {"one source, any direction", {{{nullptr, "", Horizontal}, {&good, bottom, Vertical}}}, ""},
        {"times before directions",
         {{{&bad, top, Horizontal}, {&good, bottom, Vertical}}},
         Refused(bottom, 3,
                 {"Top/Left line 1: has bad times", "Top/Left line 2: has bad times",
                  "Top/Left line 3: has bad times"})},
        {"fade with two sources",
         {{{&good, top, Horizontal}, {&faded, bottom, Horizontal}}},
         "Sorry, two subtitles together do not support fade effects yet! "},
        {"fade with one source", {{{&faded, top, Horizontal}, {nullptr, "", Horizontal}}}, ""},
        {"fade beside an empty source",
         {{{&faded, top, Horizontal}, {&empty, bottom, Horizontal}}},
         ""},
        {"directions before fades",
         {{{&faded, top, Auto}, {&good, bottom, Horizontal}}},
         "The directions of the two subtitles conflict! "},
        {"times before fades",
         {{{&fadedAndBad, top, Horizontal}, {&good, bottom, Horizontal}}},
         Refused(bottom, 1, {"Top/Left line 1: has bad times"})},
    };
    // Times are checked before directions and directions before fades, and the first failure gives
    // the message: with two bad sources six faults are counted but only five are named, then "and
    // 1 more". Auto beside Horizontal already conflicts, and a fading source next to one with no
    // lines passes.
    for (const Case& c : cases)
        EXPECT_EQ(CheckBeforeBuild(c.Pages), c.Message) << c.Name;
}

// The refusal says what is wrong with each line it names, by the line's
// number in the list as loaded.
TEST(BuildChecks, TheTimingRefusalNamesTheFaults)
{
    CTimedLines lines({{1000, 2000}, {1500, 2500}, {4000, 3000}, {5000, 5000}, {6000, 7000}});
    // CheckTimings marks the faults on the lines before the build check reads them.
    lines.CheckTimings();
    lines.lines[3].loadedIndex = 11;
    // Only the top source is present, and no direction is given.
    SBuildPages pages{{{&lines, "/s/top.srt"}, {nullptr, ""}}};
    EXPECT_EQ(CheckBeforeBuild(pages),
              Refused("/s/top.srt", 3,
                      {"Top/Left line 2: starts before the line before it ends",
                       "Top/Left line 3: ends before it starts",
                       "Top/Left line 12: has no length (it ends when it starts)"}));
}

TEST(BuildChecks, OutputNames)
{
    struct Case {
        QString Source;
        QString Default;
    } defaults[] = {
        {"/subs/movie.srt", "/subs/movie.sup"}, {"/subs/movie.en.ass", "/subs/movie.en.sup"},
        {"/subs/movie", "/subs/movie.sup"},     {"/sub.s/movie", "/sub.s/movie.sup"},
        {"C:\\a\\sub.srt", "C:\\a\\sub.sup"},   {"/subs/.hidden", "/subs/.sup"},
    };
    // The extension after the last dot of the file name is replaced by ".sup", dots in directory
    // names are ignored, and a name that is only an extension, as ".hidden", becomes ".sup".
    for (const Case& c : defaults) {
        CLinesOnly lines(1);
        EXPECT_EQ(DefaultOutputPath({{{&lines, c.Source}, {nullptr, ""}}}), c.Default)
            << c.Source.toStdString();
    }
    CLinesOnly lines(1);
    // With both sources present, the bottom/right path names the output.
    EXPECT_EQ(DefaultOutputPath({{{&lines, "/t.srt"}, {&lines, "/b.ass"}}}), "/b.sup");
    // No source gives an empty path.
    EXPECT_EQ(DefaultOutputPath({{{nullptr, ""}, {nullptr, ""}}}), "");

    struct Filter {
        QString Path;
        QString Extension;
        QString Result;
    } filters[] = {
        {"/out/out.sup", ".pes", "/out/out.pes"}, {"/out/out.SUP", ".sup", "/out/out.SUP"},
        {"/out/out", ".sup", "/out/out.sup"},     {"/out/out.txt", "", "/out/out.txt"},
        {"/out.d/out", ".pes", "/out.d/out.pes"},
    };
    // The filter's extension replaces the path's, or is added when there is none; an extension
    // equal to it apart from case is kept as typed, and an empty filter extension leaves the path
    // alone.
    for (const Filter& f : filters)
        EXPECT_EQ(ApplyFilterExtension(f.Path, f.Extension), f.Result) << f.Path.toStdString();
}

TEST(BuildChecks, FormatsByExtension)
{
    // A refused path leaves the format as it was.
    const auto Unchanged = static_cast<EOutputFormat>(-1);
    struct Case {
        QString Path;
        QString Message;
        EOutputFormat Format;
    } cases[] = {
        {"/o/a.sup", "", EOutputFormat::Sup},
        {"/o/a.SUP", "", EOutputFormat::Sup},
        {"/o/a.pes", "", EOutputFormat::Pes},
        {"/o/a.Pes", "", EOutputFormat::Pes},
        {"/o/a.xml", "", EOutputFormat::Xml},
        {"/o/a.XML", "", EOutputFormat::Xml},
        {"/o/a.mkv", "Output format is not supported! ", Unchanged},
        {"/o/a", "Output format is not supported! ", Unchanged},
        {"/o.sup/a", "Output format is not supported! ", Unchanged},
    };
    // Extensions match in any case; no extension, an unknown one, or a dot only in a directory
    // name is refused.
    for (const Case& c : cases) {
        EOutputFormat format = Unchanged;
        EXPECT_EQ(OutputFormatOf(c.Path, format), c.Message) << c.Path.toStdString();
        EXPECT_EQ(format, c.Format) << c.Path.toStdString();
    }
}

TEST(BuildChecks, DirectionOfTheBuild)
{
    CLinesOnly lines(2);
    CLinesOnly empty(0);
    SSourceLayouts layouts;
    layouts[0].Direction = EDirection::Vertical;
    layouts[1].Direction = EDirection::Auto;
    // Only the top layout's Vertical counts, and only once its source has lines; until then the
    // result is Auto.
    EXPECT_EQ(BuildDirection(layouts), EDirection::Auto);  // no top source
    layouts[0].source = &empty;
    EXPECT_EQ(BuildDirection(layouts), EDirection::Auto);  // a top source without lines
    layouts[0].source = &lines;
    EXPECT_EQ(BuildDirection(layouts), EDirection::Vertical);
}

TEST(BuildChecks, FrameSizeAndRateAgainstTheDiscFormats)
{
    // Rows in the order of the video sizes, columns in the order of the
    // rates: H an HD disc allows it, U only a UHD disc, - no disc.
    const char* const sizes[5] = {"1920x1080", "1440x1080", "1280x720", "720x480", "720x576"};
    const char* const rates[6] = {"23.976", "24", "25", "29.97", "50", "59.94"};
    // For example allowed[2], "HH--HH", lets 1280x720 go on an HD disc at 23.976, 24, 50 and 59.94
    // and refuses it at 25 and 29.97.
    const char* const allowed[5] = {"HHHHUU", "HHHHUU", "HH--HH", "---H--", "--H---"};
    for (int size = 0; size < 5; ++size) {
        for (int rate = 0; rate < 6; ++rate) {
            const QString pair = QString("%1 at %2").arg(sizes[size], rates[rate]);
            QString expected;
            if (allowed[size][rate] == 'U')
                expected = pair + " is only allowed on UHD discs";
            else if (allowed[size][rate] == '-')
                expected = pair + " is not a Blu-ray format";
            // An allowed pair gives an empty message.
            EXPECT_EQ(CheckVideoFormat(size, rate), expected) << pair.toStdString();
        }
    }
    EXPECT_EQ(CheckVideoFormat(0, 5), "1920x1080 at 59.94 is only allowed on UHD discs");
    EXPECT_EQ(CheckVideoFormat(4, 3), "720x576 at 29.97 is not a Blu-ray format");
    // A size or rate index one past the table throws std::out_of_range.
    EXPECT_THROW(CheckVideoFormat(5, 0), std::out_of_range);
    EXPECT_THROW(CheckVideoFormat(0, 6), std::out_of_range);
}

TEST(BuildChecks, ColourMatrixByFrameSize)
{
    constexpr EColourMatrix B601 = EColourMatrix::Bt601;
    constexpr EColourMatrix B709 = EColourMatrix::Bt709;
    const EMatrixChoice choices[3] = {EMatrixChoice::Automatic, EMatrixChoice::Bt601,
                                      EMatrixChoice::Bt709};
    // Rows in the order of the video sizes, columns in the order of the
    // choices: automatic takes what HD or SD players convert with, a forced
    // matrix holds on either kind of frame.
    struct Row {
        const char* Size;
        EColourMatrix Expected[3];
    } rows[5] = {
        {"1920x1080", {B709, B601, B709}}, {"1440x1080", {B709, B601, B709}},
        {"1280x720", {B709, B601, B709}},  {"720x480", {B601, B601, B709}},
        {"720x576", {B601, B601, B709}},
    };
    // Automatic gives Bt709 for the 1080- and 720-line sizes and Bt601 for 720x480 and 720x576.
    for (int size = 0; size < 5; ++size)
        for (int choice = 0; choice < 3; ++choice)
            EXPECT_EQ(ColourMatrixFor(choices[choice], size), rows[size].Expected[choice])
                << rows[size].Size << ", choice " << choice;
    // Sizes outside the table throw even when a matrix is forced.
    EXPECT_THROW(ColourMatrixFor(EMatrixChoice::Automatic, 5), std::out_of_range);
    EXPECT_THROW(ColourMatrixFor(EMatrixChoice::Bt709, -1), std::out_of_range);
}

TEST(BuildChecks, LinesPastTheLastTimeOfTheClock)
{
    // The last tick of the 32-bit 90 Hz clock is 13:15:21.858; a line
    // ending later is stamped to the frame, so the last end that still fits
    // depends on the rate. The ".pes" index adds ten minutes to every time.
    const QString top = "/subs/top.srt";
    const QString bottom = "/subs/bottom.srt";
    const char* const supLimit = "13:15:21.858";
    const char* const pesLimit = "13:05:21.858";
    struct Case {
        const char* Name;
        std::int32_t Start;
        std::int32_t End;
        int Rate;
        EOutputFormat Format;
        QString Message;
    } cases[] = {
        {"just inside at 23.976", 47700000, 47721819, 0, EOutputFormat::Sup, ""},
        {"just past at 23.976", 47700000, 47721820, 0, EOutputFormat::Sup,
         PastTheLimit(top, 2, "13:15:21.820", supLimit)},
        {"just inside at 25", 47700000, 47721859, 2, EOutputFormat::Sup, ""},
        {"just past at 25", 47700000, 47721860, 2, EOutputFormat::Sup,
         PastTheLimit(top, 2, "13:15:21.860", supLimit)},
        {"just inside at 59.94", 47700000, 47721815, 5, EOutputFormat::Sup, ""},
        {"just past at 59.94", 47700000, 47721816, 5, EOutputFormat::Sup,
         PastTheLimit(top, 2, "13:15:21.816", supLimit)},
        {"just inside a pes at 23.976", 47100000, 47121803, 0, EOutputFormat::Pes, ""},
        {"just past a pes at 23.976", 47100000, 47121804, 0, EOutputFormat::Pes,
         PastTheLimit(top, 2, "13:05:21.804", pesLimit)},
        {"what a sup holds is past a pes", 47700000, 47721819, 0, EOutputFormat::Pes,
         PastTheLimit(top, 2, "13:15:21.819", pesLimit)},
        {"the largest signed time", 47700000, 2147483647, 0, EOutputFormat::Sup,
         PastTheLimit(top, 2, "596:31:23.647", supLimit)},
        {"a negative end is past 2^31 ms", 47700000, -1, 0, EOutputFormat::Sup,
         PastTheLimit(top, 2, "1193:02:47.295", supLimit)},
        {"a negative start cannot end in time", -2000, 1000, 3, EOutputFormat::Sup,
         PastTheLimit(top, 2, "1193:02:45.296", supLimit)},
    };
    // The last two expected times are the value read as unsigned 32-bit milliseconds: the end -1
    // becomes 4294967295 ms, 1193:02:47.295, and the start -2000 becomes 4294965296 ms,
    // 1193:02:45.296, which the message names although that line ends at 1000.
    for (const Case& c : cases) {
        CTimedLines lines({{1000, 2000}, {c.Start, c.End}});
        CTimedLines others({{1000, 2000}});
        EXPECT_EQ(CheckLineTimes({{{&lines, top}, {&others, bottom}}}, c.Rate, c.Format), c.Message)
            << c.Name;
    }

    // One message, for the first such line: the top/left source's first,
    // then the bottom/right's, each numbered in its own list.
    CTimedLines fine({{1000, 2000}, {3000, 4000}});
    CTimedLines late({{1000, 2000}, {3000, 4000}, {48000000, 48001000}, {49000000, 49001000}});
    EXPECT_EQ(CheckLineTimes({{{&fine, top}, {&late, bottom}}}, 0, EOutputFormat::Sup),
              PastTheLimit(bottom, 3, "13:20:01.000", supLimit));
    // With both pages late, only the top/left fault is reported.
    EXPECT_EQ(CheckLineTimes({{{&late, top}, {&late, bottom}}}, 0, EOutputFormat::Sup),
              PastTheLimit(top, 3, "13:20:01.000", supLimit));
    // No top source and a fine bottom one pass even against the earlier ".pes" limit.
    EXPECT_EQ(CheckLineTimes({{{nullptr, ""}, {&fine, bottom}}}, 0, EOutputFormat::Pes), "");
}

}  // namespace tandeo
