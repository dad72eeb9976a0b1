/*
 * Stands in for the window's choosers for as long as it lives: the constructor installs it through
 * SetUserDialogs and the destructor sets that back to null. Each chooser takes the front of its
 * own answer queue, one answer per call. An empty queue answers as a cancel does, with an empty
 * path or false. Open, save and font requests are recorded in the order they arrive, so tests can
 * check the filters, paths and titles they were given. Colour requests and opened links are
 * handled differently: colours leave no record, and links are only recorded.
 */
#pragma once
// Answers the window's choosers from a script, for the time a test holds
// it, and records what they were asked.

#include "platform/UserDialogs.h"

#include <QFont>
#include <QString>

#include <deque>
#include <vector>

namespace tandeo {

class CScriptedDialogs : public CUserDialogs {
public:
    CScriptedDialogs() { SetUserDialogs(this); }
    ~CScriptedDialogs() override { SetUserDialogs(nullptr); }
    CScriptedDialogs(const CScriptedDialogs&) = delete;
    CScriptedDialogs& operator=(const CScriptedDialogs&) = delete;

    struct SAsked {
        QString filter;
        QString initialPath;
        int filterIndex = -1;  // save dialogs: the entry first selected
        QString title{};       // open dialogs: what the file is for
    };
    struct SSaveAnswer {
        QString path;     // empty: cancel
        int filterIndex;  // the entry selected when the dialog closes
    };

    QString GetOpenFileName(const QString& filter, const QString& initialPath,
                            const QString& title) override
    {
        // Open dialogs have no filter entry, so the record stores -1 in that field.
        OpenAsked.push_back({filter, initialPath, -1, title});
        if (OpenAnswers.empty())
            return {};
        const QString answer = OpenAnswers.front();
        OpenAnswers.pop_front();
        return answer;
    }
    QString GetSaveFileName(const QString& filter, const QString& initialPath,
                            int& filterIndex) override
    {
        // The index is recorded before the answer overwrites it, so SaveAsked keeps the entry the
        // dialog opened with.
        SaveAsked.push_back({filter, initialPath, filterIndex});
        if (SaveAnswers.empty())
            return {};
        const SSaveAnswer answer = SaveAnswers.front();
        SaveAnswers.pop_front();
        // The index is written back only when an answer is scripted; with an empty queue the
        // caller's value stays as it was passed in.
        filterIndex = answer.filterIndex;
        return answer.path;
    }
    bool PickColour(QRgb& colour) override
    {
        // An empty queue leaves the colour untouched and reports that nothing was picked.
        if (ColourAnswers.empty())
            return false;
        colour = ColourAnswers.front();
        ColourAnswers.pop_front();
        return true;
    }
    bool PickFont(QFont& font) override
    {
        // The font is recorded as it was passed in, before any scripted answer replaces it.
        FontAsked.push_back(font);
        if (FontAnswers.empty())
            return false;
        font = FontAnswers.front();
        FontAnswers.pop_front();
        return true;
    }
    void OpenUrl(const QString& url) override { Opened.push_back(url); }

    // Tests push answers here before they trigger a command, and each call takes them from the
    // front.
    std::deque<QString> OpenAnswers;
    std::deque<SSaveAnswer> SaveAnswers;
    std::deque<QRgb> ColourAnswers;
    std::deque<QFont> FontAnswers;
    std::vector<QFont> FontAsked;
    std::vector<SAsked> OpenAsked;
    std::vector<SAsked> SaveAsked;
    std::vector<QString> Opened;
};

}  // namespace tandeo
