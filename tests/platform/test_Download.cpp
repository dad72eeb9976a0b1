/*
 * Tests DownloadToDevice, DownloadKeepBytes, the download time-out and IsDownloadAddress against a
 * CLocalHttpServer that answers fixed paths with fixed responses. Downloading needs a
 * QCoreApplication. The death test checks the failure without one, and DownloadTest creates one
 * once for its whole suite. TearDown puts the default time-out back after each test, so a short
 * one set by a test does not carry over.
 */
#include "platform/Download.h"

#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tandeo {

namespace {

// The text repeats a 23-letter cycle starting at 'a', so a prefix of a longer pattern equals a
// shorter one. For example, the first 1024 bytes of Pattern(1500) are Pattern(1024), which the
// cut-off cases rely on.
std::string Pattern(std::size_t size)
{
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + i % 23);
    return text;
}

// Without an application object a download fails instead of hanging; run
// in a fresh process so that no other test's object is around.
TEST(DownloadDeathTest, FailsWithoutAnApplicationObject)
{
    // The "threadsafe" style runs the statement in a newly started copy of the test binary, so an
    // application object made by an earlier test cannot be present.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits 0 only if no application object exists and the download returns false.
    EXPECT_EXIT(
        {
            QBuffer target;
            target.open(QIODevice::WriteOnly);
            const bool ok = !QCoreApplication::instance() &&
                            !DownloadToDevice("http://127.0.0.1:9/x", target, -1);
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

class DownloadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static because QCoreApplication keeps referring to argc and argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "platform_tests";
        static char* argv[] = {name, nullptr};
        // An application object that already exists is used as is and not owned; Application stays
        // empty then.
        if (!QCoreApplication::instance())
            Application = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Gone before the end of the process, while Qt can still take it down.
    static void TearDownTestSuite() { Application.reset(); }
    void TearDown() override { SetDownloadTimeout(DefaultDownloadTimeoutMs); }

    static std::unique_ptr<QCoreApplication> Application;
};

std::unique_ptr<QCoreApplication> DownloadTest::Application;

TEST_F(DownloadTest, KeepsWholeBlocksUpToTheLimit)
{
    // A negative limit means no limit (-1). Any other limit is rounded up to whole 1024-byte
    // blocks, with 0 and 1 giving 1024 and 1025 giving 2048. INT64_MAX is kept as it is instead of
    // overflowing.
    const std::pair<std::int64_t, std::int64_t> table[] = {
        {-1, -1},     {-5000, -1},  {0, 1024},          {1, 1024},
        {1024, 1024}, {1025, 2048}, {1048576, 1048576}, {INT64_MAX, INT64_MAX},
    };
    for (const auto& [limit, kept] : table)
        EXPECT_EQ(DownloadKeepBytes(limit), kept) << limit;

    // Three MiB plus 17 bytes, so the body is not a multiple of a block and exceeds the largest
    // limit used.
    const std::string big = Pattern(3 * 1048576 + 17);
    CLocalHttpServer server({{"/small.srt", {200, "1\r\nhello\r\n"}},
                             {"/big.srt", {200, big}},
                             {"/odd.srt", {200, Pattern(1500)}},
                             {"/empty.srt", {200, ""}}});
    struct SCase {
        const char* Target;
        std::int64_t Limit;
        std::string Expected;
    };
    // A limit of 0 still keeps one block, so the small file arrives whole. A limit of 1000 cuts
    // the big file at 1024 bytes, and 1025 keeps 2048 bytes, which covers all 1500 bytes of the
    // odd file.
    const SCase cases[] = {
        {"/small.srt", 1048576, "1\r\nhello\r\n"},
        {"/small.srt?x=1", 0, "1\r\nhello\r\n"},
        {"/empty.srt", 1048576, ""},
        {"/big.srt", 1048576, big.substr(0, 1048576)},
        {"/big.srt", 1000, big.substr(0, 1024)},
        {"/big.srt", -1, big},
        {"/odd.srt", 1025, Pattern(1500)},
        {"/odd.srt", 1000, Pattern(1024)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Target << " limit " << c.Limit);
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        ASSERT_TRUE(DownloadToDevice(server.Url(c.Target), target, c.Limit));
        // The size is checked first, so a mismatch reports two lengths instead of two large byte
        // arrays.
        EXPECT_EQ(target.data().size(), static_cast<qsizetype>(c.Expected.size()));
        EXPECT_TRUE(target.data() == QByteArray::fromStdString(c.Expected));
    }
}

TEST_F(DownloadTest, FailuresReturnFalse)
{
    CLocalHttpServer server({{"/error.srt", {500, "broken"}}, {"/moved.srt", {301, ""}}});
    // The port of a server that has already been destroyed, so nothing is expected to be listening
    // there.
    int closedPort = 0;
    {
        CLocalHttpServer gone({});
        closedPort = QUrl(gone.Url("/")).port();
    }
    // Not found, server error and a redirect all count as failures, as do a closed port, addresses
    // without a host, a non-HTTP scheme and an upper-case scheme.
    const QString cases[] = {
        server.Url("/missing.srt"),
        server.Url("/error.srt"),
        server.Url("/moved.srt"),
        QStringLiteral("http://127.0.0.1:%1/x.srt").arg(closedPort),
        "http://",
        "http:///x.srt",
        "ftp://127.0.0.1/x.srt",
        "HTTP://127.0.0.1/x.srt",
    };
    for (const QString& address : cases) {
        SCOPED_TRACE(address.toStdString());
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        EXPECT_FALSE(DownloadToDevice(address, target, 1048576));
    }
}

TEST_F(DownloadTest, AServerThatNeverAnswersTimesOut)
{
    CLocalHttpServer server({{"/silent.srt", {0, ""}}});
    // 300 ms is far below half the default, so the elapsed-time check below can only pass if this
    // setting was applied.
    SetDownloadTimeout(300);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(DownloadToDevice(server.Url("/silent.srt"), target, 1048576));
    // Well short of the default time-out: the set one was used.
    EXPECT_LT(clock.elapsed(), DefaultDownloadTimeoutMs / 2);
    EXPECT_TRUE(target.data().isEmpty());
}

TEST(Download, RecognisesAddresses)
{
    const std::pair<QString, bool> table[] = {
        {"http://host/a.srt", true}, {"https://host/a.srt", true}, {"HTTP://host/a.srt", false},
        {" http://host", false},     {"ftp://host/a.srt", false},  {"/tmp/http://a", false},
        {"http:/host", false},
    };
    for (const auto& [path, expected] : table)
        EXPECT_EQ(IsDownloadAddress(path), expected) << path.toStdString();
}

}  // namespace

}  // namespace tandeo
