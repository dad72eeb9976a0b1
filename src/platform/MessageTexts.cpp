#include "platform/MessageTexts.h"

#include <QCoreApplication>

namespace {

QString Text(const char* text)
{
    return QCoreApplication::translate("Messages", text);
}

}  // namespace

QString BuiltMessage(const QString& outputPath)
{
    return Text(QT_TRANSLATE_NOOP("Messages", "%1\nwas built successfully.")).arg(outputPath);
}

QString ReadFailureMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("%1\r\n%2").arg(path, reason);
}

QString SyntaxErrorReason(int lineNumber)
{
    return Text(QT_TRANSLATE_NOOP("Messages", "Syntax error at line %1!")).arg(lineNumber);
}

QString ReadErrorReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "read error! "));
}

QString UnknownFormatReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "Unknown subtitle format! "));
}

QString TopLeftPageName()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "Top/Left"));
}

QString BottomRightPageName()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "Bottom/Right"));
}

QString TimingFaultText(const STimingFault& fault)
{
    QString what;
    switch (fault.fault) {
    case ETimingFault::EndsBeforeItStarts:
        what = Text(QT_TRANSLATE_NOOP("Messages", "ends before it starts"));
        break;
    case ETimingFault::HasNoLength:
        what = Text(QT_TRANSLATE_NOOP("Messages", "has no length (it ends when it starts)"));
        break;
    case ETimingFault::OverlapsTheLineBefore:
        what = Text(QT_TRANSLATE_NOOP("Messages", "starts before the line before it ends"));
        break;
    case ETimingFault::Marked: what = Text(QT_TRANSLATE_NOOP("Messages", "has bad times")); break;
    }
    return Text(QT_TRANSLATE_NOOP("Messages", "%1 line %2: %3"))
        .arg(fault.page)
        .arg(fault.line)
        .arg(what);
}

QString TimingRefusalMessage(const QString& path, int count, const std::vector<STimingFault>& first)
{
    QString text =
        Text(QT_TRANSLATE_NOOP("Messages", "%1\n%2 timing error(s) found, please fix first!"))
            .arg(path)
            .arg(count);
    for (const STimingFault& fault : first)
        text += QLatin1Char('\n') + TimingFaultText(fault);
    const int more = count - static_cast<int>(first.size());
    if (more > 0)
        text += QLatin1Char('\n') + Text(QT_TRANSLATE_NOOP("Messages", "and %1 more")).arg(more);
    return text;
}

QString NotAProjectReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "not a Tandeo project"));
}

QString NewerProjectReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "made by a newer version of Tandeo"));
}

QString ProjectUnreadableReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "cannot be read"));
}

QString ProjectUnwritableReason()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "cannot be written"));
}

QString MissingEntryReason(const QString& page, int line, int entry)
{
    return Text(QT_TRANSLATE_NOOP("Messages",
                                  "%1 line %2 names entry %3, which its script no longer has"))
        .arg(page)
        .arg(line)
        .arg(entry);
}

QString UnsavedChangesQuestion()
{
    return Text(QT_TRANSLATE_NOOP("Messages", "The project has changes that are not saved. "
                                              "Save them first?"));
}
