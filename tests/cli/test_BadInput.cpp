// The command line over files that users get from anywhere: empty, binary,
// cut short, enormous, malformed in every way. Each must end with a clear
// status and message, in reasonable time, without a crash and without a
// file left behind. The program runs as its own process, so a crash or a
// hang is reported as such.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include <signal.h>

namespace tandeo {

namespace {

// Runs the tandeo binary as a child process once per entry of Cases, each time against a file
// written fresh into a temporary folder. It checks the exit code, a fragment of standard error and
// what was left in the out folder. Good, AssHead, Style, Dialogue, Chunk and HugePng build the
// file contents, and the test swaps the FILE, HELLO, OUT, OUT.png and FOLDER placeholders in each
// case's arguments for paths in that folder. A second test stops a long build with SIGINT and
// expects status 3 and an empty output folder. Good holds two valid SubRip blocks of 45 bytes
// each.
const QByteArray Good = "1\n00:00:01,000 --> 00:00:02,000\nHello there\n\n"
                        "2\n00:00:03,000 --> 00:00:04,000\nSecond line\n\n";

// Script header and the opening of the styles section: Style lines are appended after it, and
// Dialogue then opens the events section, so the three must be joined in that order.
const QByteArray AssHead = "[Script Info]\nScriptType: v4.00+\nPlayResX: 640\nPlayResY: 480\n\n"
                           "[V4+ Styles]\n";

QByteArray Style(const QByteArray& name)
{
    // Every field after the name is fixed, so styles differ only by name, which is what the
    // 100000-styles case needs.
    return "Style: " + name +
           ",Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,2,2,"
           "10,10,10,1\n";
}

QByteArray Dialogue(const QByteArray& style, const QByteArray& text)
{
    // The style name is the fourth field. The text goes in unescaped, so the nested-brace and
    // nested-tag cases reach the parser exactly as built.
    return "\n[Events]\nDialogue: 0,0:00:01.00,0:00:02.00," + style + ",,0,0,0,," + text + "\n";
}

// Bitwise CRC-32 with the reflected polynomial, starting from all ones and inverted at the end,
// one input byte at a time.
quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Frames one PNG chunk: a big-endian length, then type and data, then the CRC of type and data
// together. Chunk("IEND", {}) gives 12 bytes: four zero length bytes, the four type bytes and four
// CRC bytes.
QByteArray Chunk(const char* type, const QByteArray& data)
{
    QByteArray chunk;
    const auto be32 = [&chunk](quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.append(char((v >> shift) & 0xFF));
    };
    // The length counts the data only, not the four type bytes that the CRC does cover.
    be32(quint32(data.size()));
    const QByteArray body = QByteArray(type) + data;
    chunk += body;
    be32(Crc32(body));
    return chunk;
}

// A PNG that declares 30000 x 30000 pixels in under a hundred bytes.
QByteArray HugePng()
{
    QByteArray header;
    // Width and height go in big-endian. 30000 is 0x00007530, so each adds the bytes 00 00 75 30,
    // and with the five bytes below the header data is 13 bytes long.
    for (quint32 v : {30000u, 30000u})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.append(char((v >> shift) & 0xFF));
    header += QByteArray::fromHex("0806000000");  // 8 bits, RGBA
    // Chunk computes each CRC, so a reader that checks them gets past the chunks to the declared
    // size.
    return QByteArray::fromHex("89504e470d0a1a0a") + Chunk("IHDR", header) +
           Chunk("IDAT", QByteArray::fromHex("789c030000000001")) + Chunk("IEND", {});
}

// One hostile case: the name written in the temporary folder, its content (or nullptr to make a
// folder of that name), the arguments, and the expected exit code and standard error fragment.
struct SHostile {
    const char* name;
    QByteArray (*content)();
    // The arguments after "tandeo"; FILE is the hostile file, OUT the output.
    QStringList args;
    // The cases use 0 for a run that still ends in success and 2 for a refused file.
    int status;
    const char* message;  // what standard error must hold
};

const SHostile Cases[] = {
    {"empty.srt",
     [] { return QByteArray(); },
     {"build", "--bottom", "FILE", "-o", "OUT"},
     2,
     "Unknown subtitle format! "},
    {"binary.srt",
     [] {
         // A fixed seed: std::mt19937 yields the same sequence on every platform, so the 4096
         // bytes are the same on each run.
         std::mt19937 random(7);
         QByteArray bytes;
         for (int i = 0; i < 4096; ++i)
             bytes.append(char(random() & 0xFF));
         return bytes;
     },
     {"build", "--bottom", "FILE", "-o", "OUT"},
     2,
     "Unknown subtitle format! "},
    // A video file's mark over noise: FFmpeg's demuxer refuses it.
    {"noise.mkv",
     [] {
         // Its own fixed seed, so the noise after the four leading bytes is reproducible.
         std::mt19937 random(5);
         QByteArray bytes("\x1a\x45\xdf\xa3");
         for (int i = 0; i < 4096; ++i)
             bytes.append(char(random() & 0xFF));
         return bytes;
     },
     {"list", "FILE"},
     2,
     "The file cannot be read: Invalid data found when processing input! "},
    // The cut block is left out; the blocks before it are built.
    {"truncated.srt",
     [] { return Good.left(70); },
     {"build", "--bottom", "FILE", "-o", "OUT"},
     0,
     "line 6: skipped, no valid time"},
    {"10MB-line.srt",
     [] { return "1\n00:00:01,000 --> 00:00:02,000\n" + QByteArray(10 << 20, 'x') + "\n\n"; },
     {"build", "--bottom", "FILE", "-o", "OUT"},
     2,
     "Font is too big. Subtitle cannot be fully shown! \nLine: 1"},
    {"nested-braces.ass",
     [] {
         // 100000 opening braces, an x and 100000 closing ones make a deep override nest inside
         // one Dialogue line.
         return AssHead + Style("Default") +
                Dialogue("Default", QByteArray(100000, '{') + "x" + QByteArray(100000, '}'));
     },
     {"build", "--bottom", "FILE", "-o", "OUT"},
     2,
     "Font is too big."},
    {"nested-tags.ass",
     [] {
         // Three nested \t( tags and 60000 more open parentheses, none ever closed.
         return AssHead + Style("Default") +
                Dialogue("Default", "{\\t(\\t(\\t(" + QByteArray(60000, '(') + "x");
     },
     {"build", "--bottom", "FILE", "-o", "OUT"},
     2,
     "Font is too big."},
    {"nul-bytes.srt",
     [] { return Good + QByteArray(1000, '\0'); },
     {"build", "--bottom", "FILE", "-o", "OUT"},
     2,
     "Font is too big."},
    {"invalid-utf8.srt",
     [] {
         // A third block after the two good ones, whose text is bytes that are not valid UTF-8.
         // The build is still expected to succeed.
         return Good + "3\n00:00:05,000 --> 00:00:06,000\n\xff\xfe\xc3\x28\xa0\xa1\xe2\x28\xa1\n\n";
     },
     {"build", "--bottom", "FILE", "-o", "OUT"},
     0,
     "was built successfully."},
    {"invalid-utf16.srt",
     [] {
         QByteArray text = "\xff\xfe";
         // Each byte of Good followed by a zero byte, after the two-byte mark, gives little-endian
         // UTF-16 of the same ASCII text.
         for (char c : Good)
             text += QByteArray(1, c) + '\0';
         return text + QByteArray::fromHex("00d8410000dc");  // lone surrogates
     },
     {"build", "--bottom", "FILE", "-o", "OUT"},
     0,
     "was built successfully."},
    {"100000-styles.ass",
     [] {
         QByteArray text = AssHead;
         // Styles S0 to S99999. The dialogue uses the last one defined.
         for (int i = 0; i < 100000; ++i)
             text += Style("S" + QByteArray::number(i));
         return text + Dialogue("S99999", "Hello");
     },
     {"build", "--bottom", "FILE", "-o", "OUT"},
     0,
     "was built successfully."},
    {"huge.png",
     HugePng,
     {"render", "HELLO", "1", "-o", "OUT.png", "--background", "FILE"},
     2,
     "neither a #RRGGBB colour nor a picture"},
    {"huge-texture.png",
     HugePng,
     {"build", "--bottom", "HELLO", "-o", "OUT", "--set", "Bottom/BrushType=3", "--set",
      "Bottom/TextureImage=FILE"},
     0,
     "Image open error! "},
    {"huge.sup", HugePng, {"inspect", "FILE"}, 2, "byte 0: "},
    {"a-folder.srt", nullptr, {"build", "--bottom", "FILE", "-o", "OUT"}, 2, "read error! "},
    {"to-a-device.srt",
     [] { return Good; },
     {"build", "--bottom", "FILE", "-o", "/dev/full", "--force"},
     2,
     "Output format is not supported! "},
    {"to-a-folder.srt",
     [] { return Good; },
     {"build", "--bottom", "FILE", "-o", "FOLDER", "--force"},
     2,
     "Is a directory"},
};

// Gtest prints a parameter through this overload instead of dumping the struct's bytes, so a
// failure names its case.
void PrintTo(const SHostile& c, std::ostream* out)
{
    *out << c.name;
}

class BadInputTest : public ::testing::TestWithParam<SHostile> {};

TEST_P(BadInputTest, EndsWithAClearStatusAndMessage)
{
    const SHostile& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(c.name);
    // A null content makes a folder under the case's name instead of a file.
    if (c.content) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content());
    } else {
        ASSERT_TRUE(QDir(dir.path()).mkdir(c.name));
    }
    // HELLO names this readable script, used where a case needs a valid input beside the hostile
    // one.
    const QString hello = dir.filePath("hello-line.srt");
    {
        QFile out(hello);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Good);
    }
    const QString settings = dir.filePath("settings.ini");
    // Creates an empty settings file. The QFile temporary closes it at the end of the statement.
    QFile(settings).open(QIODevice::WriteOnly);
    const QString output = dir.filePath("out/stream.sup");
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));

    // FOLDER is an existing folder named like an output stream, outside out, so the empty-out
    // check still applies to that case.
    const QString folder = dir.filePath("folder.sup");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.sup"));
    QStringList args;
    for (const QString& arg : c.args) {
        const std::pair<const char*, QString> tokens[] = {
            {"FILE", file},
            {"HELLO", hello},
            {"OUT.png", dir.filePath("out/stream.png")},
            {"OUT", output},
            {"FOLDER", folder}};
        // Matching is by equality, so the order of tokens does not matter and OUT.png never
        // matches OUT.
        QString value = arg;
        for (const auto& [token, path] : tokens)
            if (arg == token)
                value = path;
        // A --set value ending in =FILE keeps its key: "Bottom/TextureImage=FILE" loses its last
        // four characters and becomes "Bottom/TextureImage=" followed by the path.
        if (arg.endsWith("=FILE"))
            value = arg.left(arg.size() - 4) + file;
        args << value;
    }
    // Every command except inspect gets the empty settings file, and build also gets --quiet.
    if (args.front() != "inspect")
        args << "--settings" << settings;
    if (args.front() == "build")
        args << "--quiet";
    QProcess tandeo;
    tandeo.start(TANDEO_BINARY, args);
    ASSERT_TRUE(tandeo.waitForStarted());
    // A guard against hangs, far above what any of these takes.
    const bool finished = tandeo.waitForFinished(180000);
    // Killed before the assertion, because ASSERT returns from the test and the child would
    // otherwise keep running.
    if (!finished)
        tandeo.kill();
    ASSERT_TRUE(finished) << "no end within 3 minutes";
    const QString err = QString::fromUtf8(tandeo.readAllStandardError());
    // A crash shows as CrashExit here, separately from the exit code check.
    EXPECT_EQ(tandeo.exitStatus(), QProcess::NormalExit) << "crashed: " << err.toStdString();
    EXPECT_EQ(tandeo.exitCode(), c.status) << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
    // Reports from the undefined-behaviour and address sanitizers fail the case even when status
    // and message are right.
    EXPECT_FALSE(err.contains("runtime error")) << err.toStdString();
    EXPECT_FALSE(err.contains("AddressSanitizer")) << err.toStdString();
    // A failed build leaves nothing; a good one just its stream.
    const QStringList left =
        QDir(dir.filePath("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // huge-texture.png lands here: its build succeeds despite the image error, so stream.sup must
    // exist.
    if (c.status == 0 && args.front() == "build")
        EXPECT_EQ(left, QStringList{"stream.sup"});
    else
        EXPECT_TRUE(left.isEmpty()) << left.join(",").toStdString();
}

// Ctrl-C during a build: its own exit status, apart from a failure, and
// nothing left in the output folder.
TEST(StoppedBuild, EndsWithStatusThreeAndNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath("long.srt");
    {
        QFile out(script);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Long enough that the build is still running when the signal comes.
        for (int i = 0; i < 3000; ++i)
            out.write(
                QStringLiteral("%1\n00:%2:%3,000 --> 00:%2:%3,900\nLine %1 of a long film\n\n")
                    .arg(i + 1)
                    .arg(i / 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .toUtf8());
    }
    const QString settings = dir.filePath("settings.ini");
    QFile(settings).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    QProcess tandeo;
    // waitForReadyRead then wakes on standard error, where the progress lines go.
    tandeo.setReadChannel(QProcess::StandardError);
    // No --quiet here, so the "building:" progress lines are printed.
    tandeo.start(TANDEO_BINARY, {"build", "--bottom", script, "-o", dir.filePath("out/film.sup"),
                                 "--settings", settings});
    ASSERT_TRUE(tandeo.waitForStarted());
    // The first progress report comes once the build runs, and with it the
    // handler of the signal.
    QByteArray err;
    // Reads until the marker appears, or gives up once 60 s pass with no new output.
    while (!err.contains("building:") && tandeo.waitForReadyRead(60000))
        err += tandeo.readAllStandardError();
    ASSERT_TRUE(err.contains("building:")) << err.toStdString();
    // POSIX kill sends the child SIGINT, as Ctrl-C would.
    ASSERT_EQ(::kill(static_cast<pid_t>(tandeo.processId()), SIGINT), 0);
    const bool finished = tandeo.waitForFinished(180000);
    if (!finished)
        tandeo.kill();
    ASSERT_TRUE(finished);
    // Adds whatever was written after the marker, for the failure messages below.
    err += tandeo.readAllStandardError();
    EXPECT_EQ(tandeo.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(tandeo.exitCode(), 3) << err.toStdString();
    EXPECT_TRUE(QDir(dir.filePath("out"))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
}

// Gtest test names allow only letters, digits and underscores: 10MB-line.srt becomes
// 10MB_line_srt.
INSTANTIATE_TEST_SUITE_P(HostileFiles, BadInputTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<SHostile>& info) {
                             QString name = QString(info.param.name);
                             name.replace('.', '_').replace('-', '_');
                             return name.toStdString();
                         });

}  // namespace

}  // namespace tandeo
