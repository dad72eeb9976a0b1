// The Chinese interface: the catalogue in the repository is complete and
// current, and installing it changes what the window shows.

#include "app/MainFrame.h"
#include "app/SupListView.h"
#include "app/SupPropertyView.h"
#include "app/SupView.h"
#include "app/TandeoView.h"
#include "app/Translations.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QtTest>

#include "support/WindowTestBase.h"

namespace tandeo {

namespace {

// The path is fixed at build time from TANDEO_SOURCE_DIR, so the tests check the catalogue file in
// the source tree.
const QString Catalogue = QStringLiteral(TANDEO_SOURCE_DIR "/translations/tandeo_zh_CN.ts");

// One message entry of a catalogue, paired with the name of the context it sits in.
struct SMessage {
    QString context;
    QString source;
    QString translation;
    QString type;  // "unfinished", "vanished", "obsolete" or empty
};

// Returns an empty list when the file cannot be opened, which catalogueIsComplete turns into a
// failure. Each message takes the most recently read context name. A message is added to the list
// only when its translation element is read.
QList<SMessage> ReadCatalogue(const QString& path)
{
    QList<SMessage> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    SMessage message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // Starting a new message resets its fields, so a source or type from the previous
            // message cannot carry over.
            message = SMessage{context, {}, {}, {}};
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            // The type attribute has to be read first: readElementText moves the reader to the end
            // element, where no attributes are left.
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText();
            messages << message;
        }
    }
    return messages;
}

// The places of the arguments ("%1", "%2", ...) a text fills in.
QStringList Places(const QString& text)
{
    QStringList places;
    // Dropping the L makes "%L1" and "%1" count as the same place. Sorting lets a translation
    // reorder its arguments: "%1 of %2" and "%2 的 %1" both give ["%1", "%2"].
    static const QRegularExpression place(QStringLiteral("%L?[1-9]"));
    for (auto it = place.globalMatch(text); it.hasNext();)
        places << it.next().captured().remove(QLatin1Char('L'));
    places.sort();
    return places;
}

QStringList GridLabels(const QTreeWidget* grid)
{
    QStringList labels;
    // The lambda is held in a std::function so it can call itself. It walks depth first with each
    // parent before its children, so two grids built the same way give labels in the same order.
    std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* item) {
        labels << item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < grid->topLevelItemCount(); ++i)
        walk(grid->topLevelItem(i));
    return labels;
}

}  // namespace

class TranslationTest : public QObject, CWindowTestBase {
    Q_OBJECT
private slots:
    // Runs after each test and puts English back, so the next test starts from untranslated texts.
    void cleanup()
    {
        Release();
        InstallTranslations(qApp, QLocale(QLocale::English));
    }

    // Every text is translated, fills in the same arguments as its source
    // and keeps its mnemonic: a translation without "%1" would drop a
    // file name from a message.
    void catalogueIsComplete()
    {
        const QList<SMessage> messages = ReadCatalogue(Catalogue);
        QVERIFY2(!messages.isEmpty(), qPrintable(Catalogue));
        QStringList faults;
        for (const SMessage& m : messages) {
            const QString where = m.context + ": \"" + m.source + "\"";
            // The checks are tried in order, so each message reports at most its first fault.
            if (m.type == QLatin1String("vanished") || m.type == QLatin1String("obsolete"))
                faults << where + " is no longer in the sources";
            else if (m.type == QLatin1String("unfinished") || m.translation.isEmpty())
                faults << where + " is not translated";
            else if (Places(m.source) != Places(m.translation))
                faults << where + " fills in other arguments";
            else if (QString(m.source).remove(QLatin1String("&&")).contains(QLatin1Char('&')) &&
                     !QString(m.translation).remove(QLatin1String("&&")).contains(QLatin1Char('&')))
                faults << where + " lost its mnemonic";
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The catalogue holds every translatable text of the sources as they
    // are now: a text added without a translation fails here.
    void catalogueIsCurrent()
    {
        QTemporaryDir dir;
        // The fresh catalogue is written inside a temporary directory, which is deleted when the
        // test ends.
        const QString fresh = dir.filePath(QStringLiteral("fresh_zh_CN.ts"));
        QProcess lupdate;
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        lupdate.start(QStringLiteral(TANDEO_LUPDATE),
                      {QStringLiteral("-silent"), QStringLiteral("-locations"),
                       QStringLiteral("none"), QStringLiteral(TANDEO_SOURCE_DIR "/src"),
                       QStringLiteral("-ts"), fresh});
        // lupdate gets up to 120 seconds to finish, and a failed run fails the test before any
        // comparison is made.
        QVERIFY(lupdate.waitForFinished(120000));
        QCOMPARE(lupdate.exitCode(), 0);
        QSet<QString> kept;
        for (const SMessage& m : ReadCatalogue(Catalogue))
            kept.insert(m.context + QLatin1Char('\x1f') + m.source);
        QStringList missing;
        for (const SMessage& m : ReadCatalogue(fresh))
            if (!kept.contains(m.context + QLatin1Char('\x1f') + m.source))
                missing << m.context + ": \"" + m.source + "\"";
        QVERIFY2(missing.isEmpty(),
                 qPrintable("not in the catalogue (run the target update_translations):\n" +
                            missing.join(QLatin1Char('\n'))));
    }

    // Every text of the window a user reads is Chinese: menus and their
    // items, tips, tabs, list headers, toolbar lists and buttons. Names
    // that are the same in both languages (X, Y, BT.709, sizes) may stay.
    void theWholeWindowIsTranslated()
    {
        QVERIFY(Prepare());
        QVERIFY(InstallTranslations(qApp, QLocale("zh_CN")));
        Start();
        // Three or more Latin letters in a row count as English, so single letters such as X and Y
        // pass, and so do sizes like "1920x1080".
        static const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));
        QStringList english_texts;
        const auto check = [&](const QString& where, QString text) {
            // Removing the ampersands turns "&File" back into a whole word, and turns a Chinese
            // mnemonic such as "文件(&F)" into a single letter that passes.
            text.remove('&');
            // Names of formats and the program may stay as they are.
            for (const char* name : {"Tandeo", "Korvane", "SubRip", "ASS", "BT.601", "BT.709"})
                text.remove(QLatin1String(name));
            if (text.contains(english))
                english_texts << where + ": " + text;
        };
        for (QAction* top : Frame()->menuBar()->actions()) {
            check("menu", top->text());
            for (QAction* item : top->menu()->actions()) {
                if (item->isSeparator())
                    continue;
                check("menu item", item->text());
                check("status tip", item->statusTip());
                check("tool tip", item->toolTip());
            }
        }
        // Only the first two tabs of the view are checked.
        for (int tab = 0; tab < 2; ++tab)
            check("tab", app_->View()->tabText(tab));
        QTreeWidgetItem* header = app_->View()->BottomRight()->list->List()->headerItem();
        for (int c = 0; c < header->columnCount(); ++c)
            check("list header", header->text(c));
        // Every combo box under the frame is checked, including its tool tip and each of its
        // entries.
        for (QComboBox* list : Frame()->findChildren<QComboBox*>()) {
            check("toolbar tip", list->toolTip());
            for (int i = 0; i < list->count(); ++i)
                check("toolbar list", list->itemText(i));
        }
        check("background button", Frame()->BackgroundColourButton()->text());
        QVERIFY2(english_texts.isEmpty(), qPrintable(english_texts.join('\n')));
    }

    void localeChoosesTheCatalogue_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("translated");
        QTest::newRow("Simplified Chinese") << "zh_CN" << true;
        // When the locale names a script, it still picks the Simplified Chinese catalogue.
        QTest::newRow("Chinese, script named") << "zh_Hans_CN" << true;
        QTest::newRow("English") << "en_US" << false;
        // No catalogue exists for this locale, so the call returns false and the labels stay
        // English.
        QTest::newRow("no catalogue: English stays") << "fr_FR" << false;
    }

    void localeChoosesTheCatalogue()
    {
        QFETCH(QString, locale);
        QFETCH(bool, translated);
        // The first view is built before the catalogue is installed, so it holds the English
        // labels. The second view, built afterwards, picks up whatever texts are installed.
        CSupPropertyView english(nullptr);
        const QStringList before = GridLabels(english.Grid());
        QCOMPARE(InstallTranslations(qApp, QLocale(locale)), translated);
        CSupPropertyView shown(nullptr);
        const QStringList after = GridLabels(shown.Grid());
        // Both grids walk the same items, so their labels are compared position by position. A
        // translated run fails if any label is unchanged, and an untranslated run needs the two
        // lists to be identical.
        QCOMPARE(after.size(), before.size());
        int same = 0;
        for (int i = 0; i < before.size(); ++i)
            same += before[i] == after[i] ? 1 : 0;
        if (translated)
            QVERIFY2(same == 0, qPrintable(QString("%1 grid labels stay English").arg(same)));
        else
            QCOMPARE(after, before);
    }
};

}  // namespace tandeo

// The moc output is included because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tandeo::TranslationTest)
#include "test_Translations.moc"
