#pragma once
// What the window's tests share: a settings store of their own in a
// temporary folder, recorded messages, scripted dialogs, and the
// application started and stopped as a user does.

#include "app/MainFrame.h"
#include "app/TandeoApp.h"
#include "app/TandeoView.h"
#include "platform/SettingsStore.h"
#include "support/ScriptedDialogs.h"
#include "support/WindowRecordedMessages.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace tandeo {

// The smallest rectangle holding every pixel that is not transparent.
inline QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 0)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

// An entry of a toolbar list picked as the user picks it.
inline void Pick(QComboBox* list, int index)
{
    list->setCurrentIndex(index);
    emit list->activated(index);
}

class CWindowTestBase {
protected:
    // For the test's init(): a fresh store, nothing recorded, no window.
    bool Prepare()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        if (!dir_->isValid())
            return false;
        SetSettingsFilePath(dir_->filePath("Tandeo.ini"));
        messages_ = std::make_unique<CWindowRecordedMessages>();
        dialogs_ = std::make_unique<CScriptedDialogs>();
        return true;
    }
    // For the test's cleanup().
    void Release()
    {
        app_.reset();
        dialogs_.reset();
        messages_.reset();
        SetSettingsFilePath(QString());
        dir_.reset();
    }

    void Start()
    {
        app_ = std::make_unique<CTandeoApp>(false);
        app_->Start();
    }
    // Closes the window as the user does; the settings go to the store.
    void Stop()
    {
        Frame()->close();
        app_.reset();
    }
    // The command, with the open dialog answered by `path`.
    void Open(ECommand command, const QString& path)
    {
        dialogs_->OpenAnswers.push_back(path);
        Frame()->Action(command)->trigger();
    }

    CMainFrame* Frame() const { return app_->MainFrame(); }
    QString Out(const QString& name) const { return dir_->filePath(name); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<CWindowRecordedMessages> messages_;
    std::unique_ptr<CScriptedDialogs> dialogs_;
    std::unique_ptr<CTandeoApp> app_;
};

}  // namespace tandeo
