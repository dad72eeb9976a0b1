/*
 * Keeps the program-wide dialog provider, which defaults to a built-in one that answers every
 * question with cancel. Also parses the pipe-separated filter strings the dialogs receive.
 */
#include "UserDialogs.h"

namespace tandeo {

namespace {

class CCancellingDialogs : public CUserDialogs {
public:
    QString GetOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&, int&) override { return {}; }
    bool PickColour(QRgb&) override { return false; }
    bool PickFont(QFont&) override { return false; }
    void OpenUrl(const QString&) override {}
};

CCancellingDialogs Cancelling;
CUserDialogs* Current = &Cancelling;

}  // namespace

QList<SFileFilterEntry> ParseFileFilter(const QString& filter)
{
    QList<SFileFilterEntry> entries;
    const QStringList parts = filter.split('|');
    // "Sup(*.sup)|*.sup;*.SUP||" splits into four parts: one entry is made, then the empty label
    // at index 2 stops the loop. A trailing label with no pattern part fails i + 1 < size.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        SFileFilterEntry entry;
        entry.label = parts[i];
        for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts))
            entry.patterns << pattern.trimmed();
        entries << entry;
    }
    return entries;
}

QString FilterExtension(const SFileFilterEntry& entry)
{
    if (entry.patterns.isEmpty())
        return {};
    const QString& first = entry.patterns.front();
    const qsizetype dot = first.lastIndexOf('.');
    // "*.pes" gives ".pes". "*.*" is refused for its star after the dot, "*" for having no dot,
    // and "a." for ending at the dot.
    if (dot < 0 || first.mid(dot).contains('*') || first.size() == dot + 1)
        return {};
    return first.mid(dot);
}

CUserDialogs& UserDialogs()
{
    return *Current;
}

void SetUserDialogs(CUserDialogs* dialogs)
{
    // Falling back to the built-in instance keeps UserDialogs() from ever dereferencing null.
    Current = dialogs ? dialogs : &Cancelling;
}

}  // namespace tandeo
