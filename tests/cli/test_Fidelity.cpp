// How close a decoded stream comes to our own rendering of its line, style
// by style: each case builds a stream of one short line (or a top and a
// bottom line shown together, which share one palette), FFmpeg draws it
// over a solid background, and `tandeo render` draws the same line over the
// same colour. The palette reduction picks colour and transparency together,
// so the decoded edges must follow ours closely and no opaque pixel may let
// the background through; a reduction that keys on colour alone turns a
// half-covered edge into an opaque dark or light fringe, which shows here
// as a large difference at the edges or at the covered pixels.

#include "cli/Commands.h"

#include "support/InkCompare.h"
#include "support/PeerDecoders.h"
#include "support/RecordedMessages.h"
#include "support/RunTandeo.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>

namespace tandeo {

namespace {

// The mean difference per channel over the lines' box, the 99th percentile
// of the channel differences there, and the largest channel difference at
// the pixels our lines cover fully.
constexpr double MeanTolerance = 3.0;
constexpr int P99Tolerance = 24;
constexpr int OpaqueTolerance = 8;

const QRgb Teal = qRgb(0x00, 0x80, 0x80);
const QRgb Grey = qRgb(0x40, 0x40, 0x40);

// Every line shows from 1 s to 3 s; the fades take the first and the last
// quarter, so the middle shows the line at full strength.
constexpr int StartMs = 1000;
constexpr int EndMs = 3000;
constexpr double MiddleSeconds = 2.0;

struct SFrame {
    const char* Name;
    const char* Size;
    int Width;
    int Height;
    const char* Fps;   // as `--fps` takes it
    const char* Rate;  // as ffmpeg takes it
    double FramesPerSecond;
};
const SFrame Hd{"hd", "1920x1080", 1920, 1080, "23.976", "24000/1001", 24000.0 / 1001.0};
const SFrame Sd{"sd", "720x576", 720, 576, "25", "25", 25.0};

// Marks a key that holds the path of the texture the test writes.
const char* const TexturePath = "@texture";
const char* const HalfTexturePath = "@half-texture";

struct SCase {
    const char* Name;
    const char* Top;     // the top line's text, or none
    const char* Bottom;  // the bottom line's text, or none
    // Keys of both pages, "Key=Value"; colours as the store keeps them,
    // 0x00BBGGRR in decimal.
    std::vector<const char*> Keys;
    QRgb Background;
};

const SCase Cases[] = {
    {"defaults", nullptr, "I have failed.", {}, Teal},
    {"defaults_over_grey", nullptr, "I have failed.", {}, Grey},
    // Red, yellow and cyan text with dark blue, dark red and magenta
    // outlines.
    {"red_on_blue", nullptr, "I have failed.", {"TextColor=255", "OutlineColor=8388608"}, Teal},
    // Short of the goal of 8 as the two below.
    {"yellow_on_red", nullptr, "I have failed.", {"TextColor=65535", "OutlineColor=128"}, Teal},
    {"cyan_on_magenta",
     nullptr,
     "I have failed.",
     {"TextColor=16776960", "OutlineColor=16711935"},
     Teal},
    // Red to blue along the text.
    {"gradient",
     nullptr,
     "I have failed.",
     {"BrushType=2", "TextColor=255", "TextColor2=16711680", "LgMode=0"},
     Teal},
    {"texture", nullptr, "I have failed.", {"BrushType=3", "TextureImage=@texture"}, Teal},
    // The stored colours are opaque, so a texture with half its alpha is the
    // way a style asks for a half-transparent fill over its outline.
    {"half_transparent_texture",
     nullptr,
     "I have failed.",
     {"BrushType=3", "TextureImage=@half-texture"},
     Teal},
    {"chinese", nullptr, "你好，世界", {}, Teal},
    // Two lines of one group, in different colours, reduced to one palette.
    {"two_lines", "你好，世界", "I have failed.", {"TextColor=65535"}, Teal},
};

// Names for the test list instead of the bytes of the structures.
void PrintTo(const SCase& c, std::ostream* out)
{
    *out << c.Name;
}
void PrintTo(const SFrame& f, std::ostream* out)
{
    *out << f.Name;
}

QString ColourName(QRgb colour)
{
    return QString("#%1").arg(colour & 0xffffff, 6, 16, QChar('0'));
}

bool WriteScript(const QString& path, const char* text)
{
    const QByteArray bytes =
        QByteArray("1\n00:00:01,000 --> 00:00:03,000\n") + QByteArray(text) + "\n\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A small texture of four colours in squares of 4 pixels, with `alpha`.
bool WriteTexture(const QString& path, int alpha)
{
    QImage texture(16, 16, QImage::Format_ARGB32);
    const QRgb colours[] = {qRgba(255, 64, 0, alpha), qRgba(255, 255, 255, alpha),
                            qRgba(0, 160, 255, alpha), qRgba(255, 220, 0, alpha)};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            texture.setPixel(x, y, colours[(x / 4 + y / 4) % 4]);
    return texture.save(path, "PNG");
}

class Fidelity : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        if (!HaveProgram("ffmpeg"))
            GTEST_SKIP() << "ffmpeg is not installed (scripts/deps installs it)";
        Settings = Dir.filePath("empty.ini");
        QFile file(Settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(WriteTexture(Dir.filePath("texture.png"), 255));
        ASSERT_TRUE(WriteTexture(Dir.filePath("half-texture.png"), 128));
    }

    // The options of both commands: the frame, the settings and the --set
    // options of the case's keys for both pages.
    QStringList CommonOptions(const SCase& c, const SFrame& frame)
    {
        QStringList options{"--video-size", frame.Size, "--fps", frame.Fps, "--settings", Settings};
        for (const char* key : c.Keys) {
            QString k = QString::fromUtf8(key);
            k.replace(HalfTexturePath, Dir.filePath("half-texture.png"));
            k.replace(TexturePath, Dir.filePath("texture.png"));
            for (const char* page : {"Top", "Bottom"})
                options << "--set" << QString("%1/%2").arg(page, k);
        }
        return options;
    }

    // Writes the case's scripts and builds them to `sup`.
    void Build(const SCase& c, const SFrame& frame, const QString& sup)
    {
        const char* const texts[] = {c.Top, c.Bottom};
        QStringList build{"build"};
        for (int s = 0; s < 2; ++s) {
            if (!texts[s])
                continue;
            Scripts[s] = Dir.filePath(QString("%1.srt").arg(Sides[s]));
            ASSERT_TRUE(WriteScript(Scripts[s], texts[s]));
            build << QString("--%1").arg(Sides[s]) << Scripts[s];
        }
        std::string errors;
        ASSERT_EQ(RunTandeo(build + QStringList{"-o", sup, "--quiet"} + CommonOptions(c, frame),
                            Messages, &errors),
                  0)
            << errors;
    }

    // Our frame of the built lines over `background`: each line's own
    // rendering, taken inside the rectangle where its bare picture sits.
    // `Lines` gets the bare pictures at their places, `Box` the rectangle
    // that holds them all.
    void Render(const SCase& c, const SFrame& frame, QRgb background)
    {
        const char* const texts[] = {c.Top, c.Bottom};
        const QStringList common = CommonOptions(c, frame);
        Expected = QImage(frame.Width, frame.Height, QImage::Format_RGB32);
        Expected.fill(background);
        Lines.clear();
        Box = QRect();
        for (int s = 0; s < 2; ++s) {
            if (!texts[s])
                continue;
            SCOPED_TRACE(Sides[s]);
            const QString png = Dir.filePath(QString("%1.png").arg(Sides[s]));
            const QString bare = Dir.filePath(QString("%1-line.png").arg(Sides[s]));
            const QStringList render{"render", Scripts[s], "1", "--side", Sides[s]};
            std::string errors;
            ASSERT_EQ(RunTandeo(render +
                                    QStringList{"-o", png, "--background", ColourName(background)} +
                                    common,
                                Messages, &errors),
                      0)
                << errors;
            ASSERT_EQ(RunTandeo(render + QStringList{"-o", bare, "--line-only"} + common, Messages,
                                &errors),
                      0)
                << errors;
            const QImage rendered = QImage(png).convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(rendered.size(), Expected.size());
            SPlacedLine line{QImage(bare).convertToFormat(QImage::Format_ARGB32), {}};
            ASSERT_FALSE(line.Picture.isNull());
            int mismatch = 0;
            line.Corner = FindPlace(rendered, line.Picture, background, &mismatch);
            ASSERT_EQ(mismatch, 0) << "the bare picture is nowhere in the frame";
            const QRect rect = line.Rect();
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    Expected.setPixel(x, y, rendered.pixel(x, y));
            Box |= rect;
            Lines.push_back(std::move(line));
        }
        ASSERT_FALSE(Box.isNull());
    }

    // Holds `decoded` to our frame over the lines' box and prints the
    // figures.
    void ExpectClose(const QImage& decoded, const std::string& name, QRgb background,
                     double meanTolerance = MeanTolerance, int p99Tolerance = P99Tolerance,
                     int opaqueTolerance = OpaqueTolerance)
    {
        const QRect ink = InkBox(decoded, background, Box.adjusted(-8, -8, 8, 8));
        EXPECT_TRUE(ink.isNull() || Box.contains(ink))
            << "ink at " << BoxText(ink) << ", lines at " << BoxText(Box);
        const SFidelity f = MeasureFidelity(decoded, Expected, Box, Lines);
        RecordProperty("fidelity", FidelityText(f));
        std::cout << "[ fidelity ] " << name << " " << BoxText(Box) << ": " << FidelityText(f)
                  << std::endl;
        EXPECT_GT(f.OpaqueCount, 100);
        EXPECT_LT(f.Mean, meanTolerance) << FidelityText(f);
        EXPECT_LT(f.P99, p99Tolerance) << FidelityText(f);
        EXPECT_LE(f.WorstOpaque, opaqueTolerance) << FidelityText(f);
    }

    static constexpr const char* Sides[] = {"top", "bottom"};
    QTemporaryDir Dir;
    QString Settings;
    QString Scripts[2];
    QImage Expected;
    std::vector<SPlacedLine> Lines;
    QRect Box;
    CRecordedMessages Messages;
};

class FidelityTest : public Fidelity,
                     public ::testing::WithParamInterface<std::tuple<SCase, SFrame>> {};

TEST_P(FidelityTest, FfmpegShowsTheLineAsWeRenderIt)
{
    const auto& [c, frame] = GetParam();
    const QString sup = Dir.filePath("line.sup");
    Build(c, frame, sup);
    if (HasFatalFailure())
        return;
    Render(c, frame, c.Background);
    if (HasFatalFailure())
        return;
    const int middle = int(std::lround(MiddleSeconds * frame.FramesPerSecond));
    const SDecodedFrames decoded = FfmpegOverColour(
        sup, Expected.size(), frame.Rate, frame.FramesPerSecond, c.Background, {middle},
        Dir.filePath("frames.raw"), Box.adjusted(-8, -8, 8, 8) & Expected.rect());
    ASSERT_TRUE(decoded.Ok()) << decoded.Problem;
    ASSERT_EQ(decoded.Frames.size(), 1u);
    ExpectClose(decoded.Frames[0], std::string(c.Name) + " " + frame.Name, c.Background);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<SCase, SFrame>>& info)
{
    return std::string(std::get<0>(info.param).Name) + "_" + std::get<1>(info.param).Name;
}

INSTANTIATE_TEST_SUITE_P(Styles, FidelityTest,
                         ::testing::Combine(::testing::ValuesIn(Cases), ::testing::Values(Hd, Sd)),
                         CaseName);

// GStreamer's dvdspu reads the same stream from a Matroska file, beside a
// motion JPEG video of the background colour, and lays it over the video in
// YCbCr, at half the chroma resolution, so its edges are held to wider
// tolerances. Our frame is rendered over the background the video came
// back as.
TEST_F(Fidelity, GstreamerShowsTheLineAsWeRenderIt)
{
    for (const char* program : {"mkvmerge", "gst-launch-1.0"}) {
        if (!HaveProgram(program))
            GTEST_SKIP() << program << " is not installed (scripts/deps installs it)";
    }
    if (!HaveGstreamerElements({"matroskademux", "jpegdec", "videoconvert", "dvdspu"}))
        GTEST_SKIP() << "GStreamer lacks matroskademux, jpegdec, videoconvert or dvdspu "
                        "(scripts/deps installs them)";
    const SCase& c = Cases[0];
    const QString sup = Dir.filePath("line.sup");
    Build(c, Hd, sup);
    if (HasFatalFailure())
        return;

    // Four frames a second, each a key frame that jpegdec and FFmpeg both
    // read; the frame at 2 s is the one we look at.
    const QString video = Dir.filePath("video.mkv");
    const SProgramRun made =
        RunProgram("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                              QString("color=c=0x%1:s=%2x%3:r=4:d=3")
                                  .arg(c.Background & 0xffffff, 6, 16, QChar('0'))
                                  .arg(Hd.Width)
                                  .arg(Hd.Height),
                              "-c:v", "mjpeg", "-q:v", "2", video});
    ASSERT_TRUE(made.Ok()) << made.Errors.toStdString();
    const QString muxed = Dir.filePath("muxed.mkv");
    const SProgramRun mux = RunProgram("mkvmerge", {"-q", "-o", muxed, video, sup});
    // mkvmerge exits with 1 after warnings; the file is written all the same.
    ASSERT_TRUE(mux.Finished && (mux.ExitCode == 0 || mux.ExitCode == 1))
        << mux.Output.toStdString() << mux.Errors.toStdString();
    const SDecodedFrames decoded = GstreamerMatroska(muxed, "jpegdec", Dir.filePath("gstreamer"),
                                                     {qint64(MiddleSeconds * 1e9)});
    ASSERT_TRUE(decoded.Ok()) << decoded.Problem << "\n" << decoded.Run.Errors.toStdString();
    ASSERT_EQ(decoded.Frames.size(), 1u);

    const QRgb background = decoded.Frames[0].pixel(0, 0);
    ASSERT_FALSE(Differs(background, c.Background, 12)) << std::hex << background;
    Render(c, Hd, background);
    if (HasFatalFailure())
        return;
    // dvdspu lays the picture over I420 video, whose chroma is shared by
    // each 2 x 2 block: a black outline pixel beside the background takes a
    // share of the background's chroma and comes back as #002627 or so.
    // Measured: mean 7.4, p99 33, opaque pixels 39 apart.
    ExpectClose(decoded.Frames[0], "gstreamer defaults hd", background, 10.0, 44, 48);
}

}  // namespace

}  // namespace tandeo
