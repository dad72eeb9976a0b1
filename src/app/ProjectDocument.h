#pragma once
// The window's project: the file both pages are saved to and opened from,
// and whether they hold changes it does not have yet. Edits are unsaved
// while a page's history is away from where the last save left it; a
// project file that is open also counts a new source or video setting.

#include <QObject>
#include <QString>

namespace tandeo {

class CSupView;
class CTandeoApp;
struct SProject;

class CProjectDocument : public QObject {
    Q_OBJECT
public:
    explicit CProjectDocument(CTandeoApp* app);

    // The project file; empty while the work has never been saved.
    const QString& Path() const { return path_; }
    bool HasUnsavedChanges() const;
    // A change the pages' histories do not hold (a source, the video size).
    void MarkChanged();

    // File > Save Project: to the project's file, or as a new one. False
    // when nothing was saved (cancelled or failed; the user was told).
    bool Save();
    bool SaveAs();
    // File > Open Project, after asking about unsaved work.
    void Open();
    // Opens the project at `path` into both pages; false, with a message,
    // when it cannot be read, and the pages stay as they were.
    bool OpenFile(const QString& path);
    // Before unsaved work goes: asks Save / Discard / Cancel. True when the
    // caller may go on (saved, discarded, or nothing to lose).
    bool MaybeSave();
    // File > Export Source As: the page's lines as edited, as SubRip or ASS.
    void ExportSource(CSupView* page);

    // What the pages hold now, as a project.
    SProject Collect() const;

signals:
    // The path or the unsaved state may have changed.
    void StateChanged();

private:
    bool WriteTo(const QString& path);

    CTandeoApp* app_;
    QString path_;
    bool changed_ = false;
};

}  // namespace tandeo
