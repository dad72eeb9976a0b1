/*
 * Builds single-value INI stores on QSettings and opens a new QSettings object on every call, so a
 * path given to SetSettingsFilePath or a file named by the caller takes effect at once. ReadValue
 * and WriteValue hold the mapping of the "General" section and the generation bump. The typed
 * functions call them and differ only in how they convert the value. A global counter rises on
 * each change of path and each write to the user's store.
 */
#include "SettingsStore.h"

#include <QSettings>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>

namespace tandeo {

namespace {

// Held only while CustomPath is read or replaced, never during file input or output.
std::mutex PathLock;
QString CustomPath;  // guarded by PathLock
std::atomic<std::uint64_t> Generation{1};

// The store is chosen in this order: the file the caller names, then the path set by
// SetSettingsFilePath, then the user's own INI file.
std::unique_ptr<QSettings> OpenStore(const QString& file)
{
    if (!file.isEmpty())
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    std::lock_guard lock(PathLock);
    if (!CustomPath.isEmpty())
        return std::make_unique<QSettings>(CustomPath, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Korvane"), QStringLiteral("Tandeo"));
}

bool IsGeneral(const QString& section)
{
    return section == QLatin1String("General");
}

// Qt reads an unquoted value with commas in a hand-written file as a list;
// the store only holds single values, so such a list is one string again.
QVariant Unlisted(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1String(", "));
    return value;
}

// For section "General" and key "Width", a root-level "Width" wins when present; otherwise
// "General/Width" is read, which Qt keeps under "[%General]". Any other section is read only as
// section/key.
QVariant ReadValue(const QString& section, const QString& key, const QString& file)
{
    const auto store = OpenStore(file);
    if (IsGeneral(section)) {
        // "[General]" in the file is Qt's root group.
        if (store->contains(key))
            return Unlisted(store->value(key));
    }
    return Unlisted(store->value(section + u'/' + key));
}

bool WriteValue(const QString& section, const QString& key, const QVariant& value,
                const QString& file)
{
    const auto store = OpenStore(file);
    if (IsGeneral(section)) {
        store->setValue(key, value);
        // A stale copy under "[%General]" must not come back later.
        store->remove(section + u'/' + key);
    } else {
        store->setValue(section + u'/' + key, value);
    }
    // Flushing first means that a failed write shows up in status() and so in the result.
    store->sync();
    // A write to a named file leaves the counter unchanged; only the user's store advances it.
    if (file.isEmpty())
        ++Generation;
    return store->status() == QSettings::NoError;
}

}  // namespace

void SetSettingsFilePath(const QString& iniPath)
{
    {
        std::lock_guard lock(PathLock);
        CustomPath = iniPath;
    }
    // The atomic increment needs no lock, so it happens after the path is in place.
    ++Generation;
}

int ReadSettingInt(const QString& section, const QString& key, int defaultValue,
                   const QString& file)
{
    const QVariant value = ReadValue(section, key, file);
    bool ok = false;
    // The value goes through its text form, so " 42 " gives 42, while "4x" gives defaultValue. An
    // absent key also gives defaultValue, because ok stays false.
    const int number = value.isValid() ? value.toString().trimmed().toInt(&ok) : 0;
    return ok ? number : defaultValue;
}

bool WriteSettingInt(const QString& section, const QString& key, int value, const QString& file)
{
    return WriteValue(section, key, value, file);
}

QString ReadSettingString(const QString& section, const QString& key, const QString& defaultValue,
                          const QString& file)
{
    const QVariant value = ReadValue(section, key, file);
    return value.isValid() ? value.toString() : defaultValue;
}

bool WriteSettingString(const QString& section, const QString& key, const QString& value,
                        const QString& file)
{
    return WriteValue(section, key, value, file);
}

bool ReadSettingBytes(const QString& section, const QString& key, QByteArray& bytes,
                      const QString& file)
{
    const QVariant value = ReadValue(section, key, file);
    // An absent key and a stored empty block both leave `bytes` empty; only the return value tells
    // them apart.
    bytes = value.isValid() ? value.toByteArray() : QByteArray();
    return value.isValid();
}

bool WriteSettingBytes(const QString& section, const QString& key, const QByteArray& bytes,
                       const QString& file)
{
    return WriteValue(section, key, bytes, file);
}

std::uint64_t SettingsGeneration()
{
    return Generation;
}

}  // namespace tandeo
