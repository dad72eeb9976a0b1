/*
 * Each undo command applies its stored state through CSupView: a line run swaps rows and restores
 * the row that was picked, and a style change reapplies a whole style.
 */
#include "app/EditCommands.h"

#include "app/SupView.h"

namespace tandeo {

CLineChange::CLineChange(CSupView* page, const QString& text, SRun run)
    : QUndoCommand(text), page_(page), run_(std::move(run))
{
}

void CLineChange::undo()
{
    // Undo takes out the after.size() rows now in place and puts `before` back; redo does the
    // reverse using before.size().
    page_->ReplaceLines(run_.first, static_cast<int>(run_.after.size()), run_.before,
                        run_.selectedBefore);
    done_ = false;
}

void CLineChange::redo()
{
    // done_ starts true, so the redo that runs when the command is pushed is skipped.
    if (done_)
        return;
    page_->ReplaceLines(run_.first, static_cast<int>(run_.before.size()), run_.after,
                        run_.selectedAfter);
    done_ = true;
}

CStyleChange::CStyleChange(CSupView* page, const QString& text, const SSourceStyle& before,
                           const SSourceStyle& after)
    : QUndoCommand(text), page_(page), before_(before), after_(after)
{
}

void CStyleChange::undo()
{
    page_->ApplyStyle(before_);
    done_ = false;
}

void CStyleChange::redo()
{
    if (done_)
        return;
    page_->ApplyStyle(after_);
    done_ = true;
}

}  // namespace tandeo
