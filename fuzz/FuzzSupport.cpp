/*
 * Keeps one process-wide state, made by StartFuzzing and used by the other helpers. QuietMessages,
 * UseDefaultCodePage and WriteInputFile all dereference it, so StartFuzzing must run first.
 * Settings live in one INI file per default code page, and each target rewrites a single input
 * file, all inside one private temporary directory.
 */
#include "FuzzSupport.h"

#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>
#include <memory>

namespace tandeo {

namespace {

// Fuzzed scripts raise syntax errors and style warnings by the thousand.
class CQuietMessages : public CMessageSink {
public:
    void Show(const QString&, EMessageKind) override {}
};

struct SFuzzProcess {
    // A unique directory under the system temporary path holds the settings files and the input
    // file.
    QTemporaryDir Dir{QDir::tempPath() + "/tandeo-fuzz-XXXXXX"};
    CQuietMessages Messages;
    std::unique_ptr<QGuiApplication> App;
    std::map<int, QString> SettingsFiles;  // default code page -> INI file
    // Starts at −1 so that the first UseDefaultCodePage(0), made by StartFuzzing, is not skipped.
    int CodePage = -1;
};

SFuzzProcess* Process = nullptr;

}  // namespace

void StartFuzzing(int* argc, char*** argv, bool gui)
{
    if (Process)
        return;
    // Kept for the life of the process: libFuzzer ends it with exit().
    Process = new SFuzzProcess;
    // Without its directory no settings or input files can be written, so the process stops.
    if (!Process->Dir.isValid())
        std::abort();
    // Points settings at a private file with the code page unset before anything else reads them.
    UseDefaultCodePage(0);
    if (gui) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        Process->App = std::make_unique<QGuiApplication>(*argc, *argv);
    }
}

CMessageSink& QuietMessages()
{
    return Process->Messages;
}

// Each code page gets its own INI file, created and filled once; later switches only point
// settings back at it.
void UseDefaultCodePage(int codePage)
{
    if (Process->CodePage == codePage)
        return;
    QString& path = Process->SettingsFiles[codePage];
    if (path.isEmpty()) {
        path = Process->Dir.filePath(QStringLiteral("settings-%1.ini").arg(codePage));
        // The path is set before the write so that the value lands in the new file. The set after
        // the if is still needed for files made earlier.
        SetSettingsFilePath(path);
        if (codePage != 0)
            WriteSettingInt("General", "Default Code Page", codePage);
    }
    SetSettingsFilePath(path);
    Process->CodePage = codePage;
}

// Every call reuses the name "input" plus the extension and truncates the file. Zero bytes leave
// an empty file and still return its path.
QString WriteInputFile(const std::uint8_t* data, std::size_t size, std::string_view extension)
{
    const QString path = Process->Dir.filePath(
        "input" + QString::fromLatin1(extension.data(), static_cast<qsizetype>(extension.size())));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    if (size > 0 && file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
                        static_cast<qint64>(size))
        return {};
    return path;
}

QString ByteText(const std::uint8_t* data, std::size_t size)
{
    // Latin-1 maps each byte to a single unit from U+0000 to U+00FF.
    return QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

std::uint8_t TakeByte(const std::uint8_t*& data, std::size_t& size)
{
    if (size == 0)
        return 0;
    --size;
    return *data++;
}

}  // namespace tandeo
