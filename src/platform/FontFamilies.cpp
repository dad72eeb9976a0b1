#include "platform/FontFamilies.h"

#include "platform/MessageSink.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QSet>

#include <mutex>

namespace tandeo {

namespace {

// Covers Latin and CJK text, and the project installs it.
const QString CjkFallback = QStringLiteral("WenQuanYi Micro Hei");

struct SFamilies {
    std::mutex lock;
    QHash<QString, QString> resolved;  // by the name asked for
    QSet<QString> reported;            // requested names already told about
    std::vector<SFontSubstitution> pending;
};

SFamilies& Families()
{
    static SFamilies families;
    return families;
}

bool HasGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// What fontconfig draws a name with.
QString MatchOf(const QString& name)
{
    QFont font;
    font.setFamilies({name});
    return QFontInfo(font).family();
}

QString Substitute(const QString& requested)
{
    const QString match = requested.isEmpty() ? QString() : MatchOf(requested);
    if (!match.isEmpty() && QFontDatabase::hasFamily(match))
        return match;
    if (QFontDatabase::hasFamily(CjkFallback))
        return CjkFallback;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// Whether `requested` draws as itself. A name fontconfig knows as an alias
// of another family (a metric twin) resolves to that family, while a name
// nothing knows resolves to the same default as any other unknown name.
bool Installed(const QString& requested)
{
    if (requested.isEmpty())
        return false;
    if (QFontDatabase::hasFamily(requested))
        return true;
    static const QString unknown = MatchOf(QStringLiteral("Tandeo No Such Family 7f3a"));
    const QString match = MatchOf(requested);
    return !match.isEmpty() && match.compare(unknown, Qt::CaseInsensitive) != 0;
}

}  // namespace

QString ResolveFontFamily(const QString& requested)
{
    if (!HasGui())
        return requested;
    SFamilies& families = Families();
    std::lock_guard<std::mutex> hold(families.lock);
    const auto known = families.resolved.constFind(requested);
    if (known != families.resolved.constEnd())
        return known.value();
    QString family = requested;
    if (!Installed(requested)) {
        family = Substitute(requested);
        if (!families.reported.contains(requested)) {
            families.reported.insert(requested);
            families.pending.push_back({requested, family});
        }
    }
    families.resolved.insert(requested, family);
    return family;
}

std::vector<SFontSubstitution> TakeFontSubstitutions()
{
    SFamilies& families = Families();
    std::lock_guard<std::mutex> hold(families.lock);
    return std::exchange(families.pending, {});
}

QString FontSubstitutionMessage(const SFontSubstitution& substitution)
{
    if (substitution.requested.isEmpty())
        return QCoreApplication::translate("Messages",
                                           "The style names no font; \"%1\" is used instead.")
            .arg(substitution.substitute);
    return QCoreApplication::translate("Messages",
                                       "Font \"%1\" is not installed; \"%2\" is used instead.")
        .arg(substitution.requested, substitution.substitute);
}

void ShowFontSubstitutions(CMessageSink& messages)
{
    for (const SFontSubstitution& substitution : TakeFontSubstitutions())
        messages.Show(FontSubstitutionMessage(substitution), EMessageKind::Warning);
}

void ForgetResolvedFonts()
{
    SFamilies& families = Families();
    std::lock_guard<std::mutex> hold(families.lock);
    families.resolved.clear();
}

}  // namespace tandeo
