/*
 * Fetches the body of an http or https address into a device synchronously, with an optional size
 * limit and a process-wide timeout. IsDownloadAddress gates the address, DownloadKeepBytes turns
 * the limit into the byte count actually kept, and DownloadToDevice runs a local event loop that
 * readyRead, finished and a single-shot timer stop. The timer's length comes from the shared
 * atomic value set through SetDownloadTimeout.
 */
#include "Download.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <memory>

namespace tandeo {

namespace {

// The unit the limit is rounded up to; DownloadKeepBytes and the header's promise both rest on
// this value.
constexpr std::int64_t CopyBlock = 1024;
// The most bytes taken from the reply in one read when there is no limit.
constexpr std::int64_t ReadChunk = 64 * 1024;

// Atomic so that one thread can set it while another reads it; every download started afterwards
// uses the new value.
std::atomic<int> TimeoutMs{DefaultDownloadTimeoutMs};

bool IsSuccess(const QNetworkReply& reply)
{
    if (reply.error() != QNetworkReply::NoError)
        return false;
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reply that carries no HTTP status gives 0 here and so counts as a failure.
    const int code = status.isValid() ? status.toInt() : 0;
    return code >= 200 && code < 300;
}

}  // namespace

bool IsDownloadAddress(const QString& path)
{
    return path.startsWith(QLatin1String("http://"), Qt::CaseSensitive) ||
           path.startsWith(QLatin1String("https://"), Qt::CaseSensitive);
}

std::int64_t DownloadKeepBytes(std::int64_t maxDownloadSize)
{
    if (maxDownloadSize < 0)
        return -1;
    // Rounds up to whole blocks, at least one: 2500 gives 2 blocks plus 1 for the remainder, so
    // 3072 bytes; 0 gives max(1, 0), so 1024.
    const std::int64_t blocks =
        std::max<std::int64_t>(1, maxDownloadSize / CopyBlock + (maxDownloadSize % CopyBlock != 0));
    // Keeps blocks * CopyBlock from overflowing when the limit is near INT64_MAX.
    return blocks > INT64_MAX / CopyBlock ? INT64_MAX : blocks * CopyBlock;
}

void SetDownloadTimeout(int milliseconds)
{
    // A zero or negative value becomes 1 ms, so the timer is always started with a positive
    // interval.
    TimeoutMs = std::max(1, milliseconds);
}

int DownloadTimeout()
{
    return TimeoutMs;
}

bool DownloadToDevice(const QString& address, QIODevice& target, std::int64_t maxDownloadSize)
{
    // QEventLoop and QNetworkAccessManager need an application object, so there is nothing to run
    // without one.
    if (!QCoreApplication::instance() || !IsDownloadAddress(address))
        return false;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;

    const std::int64_t keep = DownloadKeepBytes(maxDownloadSize);
    std::int64_t written = 0;
    bool writeFailed = false;
    bool full = false;
    bool timedOut = false;

    // The loop and the timer outlive the reply: deleting an unfinished
    // reply aborts it, which still signals.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));

    // Takes what has arrived; stops the loop once the limit is reached, so
    // the rest of a large body is never fetched.
    auto drain = [&] {
        while (!writeFailed && !full && reply->bytesAvailable() > 0) {
            // Never asks for more than the limit leaves: with keep 3072 and 2048 written, at most
            // 1024 bytes are read, so written ends exactly at keep.
            const std::int64_t want = keep < 0 ? ReadChunk : std::min(ReadChunk, keep - written);
            const QByteArray chunk = reply->read(want);
            if (chunk.isEmpty())
                break;
            // A short write is counted in full all the same; the loop then stops on writeFailed.
            if (target.write(chunk) != chunk.size())
                writeFailed = true;
            written += chunk.size();
            if (keep >= 0 && written >= keep)
                full = true;
        }
        if (writeFailed || full)
            loop.quit();
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, drain);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });

    timer.start(DownloadTimeout());
    // A reply that has already finished would never emit finished again, and exec would then wait
    // until the timer ran out.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    // Takes bytes that arrived together with finished, which no readyRead handler has read yet.
    if (!writeFailed && !full && !timedOut)
        drain();

    // Judge the answer before a deliberate abort marks it as cancelled.
    const bool answered = reply->isFinished() || full;
    // Reaching the limit counts as an answer even though the reply is still open; the error and
    // the status code still decide.
    const bool ok = !writeFailed && answered && IsSuccess(*reply);
    // Only unfinished replies are aborted: those that reached the limit, timed out or had a write
    // fail.
    if (!reply->isFinished())
        reply->abort();
    return ok;
}

}  // namespace tandeo
