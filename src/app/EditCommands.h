#pragma once
// The edits of a page that undo and redo take back and do again: a change
// of a run of lines (times, positions, fades, picture lines added or
// deleted) and a change of the page's style. Each is recorded after the
// page has made it, so the first redo does nothing.

#include "source/LineStyle.h"
#include "source/SubBase.h"

#include <QUndoCommand>

#include <vector>

namespace tandeo {

class CSupView;

// Lines [first, first + before.size()) of the page's source became `after`.
class CLineChange : public QUndoCommand {
public:
    struct SRun {
        int first = 0;
        std::vector<SSubLine> before;
        std::vector<SSubLine> after;
        int selectedBefore = -1;  // the row picked before and after the change
        int selectedAfter = -1;
    };
    CLineChange(CSupView* page, const QString& text, SRun run);
    void undo() override;
    void redo() override;

private:
    CSupView* page_;
    SRun run_;
    bool done_ = true;
};

// The page's style went from `before` to `after`.
class CStyleChange : public QUndoCommand {
public:
    CStyleChange(CSupView* page, const QString& text, const SSourceStyle& before,
                 const SSourceStyle& after);
    void undo() override;
    void redo() override;

private:
    CSupView* page_;
    SSourceStyle before_;
    SSourceStyle after_;
    bool done_ = true;
};

}  // namespace tandeo
