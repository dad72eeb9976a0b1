/*
 * Shows a page's subtitle lines as a flat, single-selection list, one row per line, and lets the
 * user edit start and end times, positions and the fade and forced flags in place. CMyListCtrl
 * draws grid lines and turns F2, Enter and the arrow keys into cell moves and edit requests.
 * CSupListView links the list to the source's lines and to the page: edits from a cell editor come
 * through OnEndLabelEdit and checkbox toggles through OnItemChanged, and each real change is
 * passed to the page with copies of the line before and after. Throughout, a row's position in the
 * list equals its index in source_->lines, and FillList sets the source first.
 */
#include "app/SupListView.h"

#include "app/ListEditors.h"
#include "app/SupView.h"
#include "pgs/VideoFormats.h"
#include "source/TextSub.h"
#include "source/TimeText.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tandeo {

namespace {

// A line with bad times is written in this colour.
const QColor BadTimingColour(255, 37, 0);

}  // namespace

CMyListCtrl::CMyListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(ColumnCount);
    setHeaderLabels(
        {tr("  Fade"), tr("Start"), tr("End"), tr("X"), tr("Y"), tr("Forced"), tr("Contents")});
    // Widths in pixels for Fade, Start, End, X, Y, Forced and Contents; the last section stretches
    // to fill the remaining width.
    const int widths[ColumnCount] = {90, 110, 110, 70, 70, 70, 400};
    for (int c = 0; c < ColumnCount; ++c) {
        setColumnWidth(c, widths[c]);
        headerItem()->setTextAlignment(c, Qt::AlignCenter);
    }
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    // Headers are not clickable and sorting is off, so the rows never reorder and a row number
    // keeps matching its line index.
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(true);
}

void CMyListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    QTreeWidget::drawRow(painter, option, index);
    // Grid lines under and between the cells.
    painter->save();
    painter->setPen(palette().color(QPalette::Mid));
    const QRect row = option.rect;
    painter->drawLine(row.bottomLeft(), row.bottomRight());
    // Subtracting the header offset moves the separators with horizontal scrolling; with an offset
    // of 30 the first separator is drawn at left - 30 + 90 - 1.
    int x = row.left() - header()->offset();
    // Stops one column short, so no separator is drawn after the last column.
    for (int c = 0; c + 1 < columnCount(); ++c) {
        x += columnWidth(c);
        painter->drawLine(x - 1, row.top(), x - 1, row.bottom());
    }
    painter->restore();
}

void CMyListCtrl::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    switch (event->key()) {
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only an exact lack of modifiers counts, so Shift+Enter and the like fall through to the
        // default handling.
        if (current.isValid() && event->modifiers() == Qt::NoModifier) {
            emit EditRequested(current.row(), current.column());
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (current.isValid() && event->modifiers() == Qt::NoModifier) {
            // Moves one cell sideways within bounds: Left in column 0 stays in column 0, Right in
            // the last column stays there.
            const int column = std::clamp(
                current.column() + (event->key() == Qt::Key_Left ? -1 : 1), 0, columnCount() - 1);
            // NoUpdate changes the current cell without touching the selected row, so no selection
            // change is reported.
            selectionModel()->setCurrentIndex(current.sibling(current.row(), column),
                                              QItemSelectionModel::NoUpdate);
            return;
        }
        break;
    default: break;
    }
    QTreeWidget::keyPressEvent(event);
}

CSupListView::CSupListView(CSupView* page, QWidget* parent)
    : QWidget(parent), list_(new CMyListCtrl(this)), page_(page)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &CSupListView::OnSelectionChanged);
    connect(list_, &QTreeWidget::itemChanged, this, &CSupListView::OnItemChanged);
    connect(list_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int column) {
                // Any column may be double-clicked; EditCell opens an editor only for the time and
                // position columns.
                EditCell(list_->indexOfTopLevelItem(item), column);
            });
    // From the keyboard: the fade and forced boxes switch, the text cell
    // edits the start time, every other cell edits itself.
    connect(list_, &CMyListCtrl::EditRequested, this, [this](int row, int column) {
        // The row can be gone by the time the request is handled, hence the null check.
        QTreeWidgetItem* item = list_->topLevelItem(row);
        if (!item)
            return;
        if (column == ColumnFade || column == ColumnForced) {
            // This toggle is not blocked, so it reaches OnItemChanged and is recorded like a mouse
            // click.
            item->setCheckState(column, item->checkState(column) == Qt::Checked ? Qt::Unchecked
                                                                                : Qt::Checked);
            return;
        }
        // The contents cell has no editor of its own, so it opens the start time instead.
        EditCell(row, column == ColumnContents ? ColumnStart : column);
    });
}

void CSupListView::FillList(CSubBase* source)
{
    source_ = source;
    // Reset before clearing, as the old row number means nothing for the new source; the signal at
    // the end reports -1.
    selectedRow = -1;
    list_->setUpdatesEnabled(false);
    {
        // Keeps the clearing from reaching OnSelectionChanged and rendering a preview while the
        // rows are being replaced.
        const QSignalBlocker quiet(list_);
        list_->clear();
    }
    // A null source leaves the list empty.
    if (source_)
        for (int i = 0; i < static_cast<int>(source_->lines.size()); ++i)
            InsertRow(i);
    list_->setUpdatesEnabled(true);
    emit SelectedRowChanged();
}

// Fills every cell of a row from line `lineIndex`; callers check that the index is in range first.
void CSupListView::SetRowTexts(QTreeWidgetItem* item, int lineIndex)
{
    const SSubLine& line = source_->lines[static_cast<std::size_t>(lineIndex)];
    // An image line shows its file name; otherwise a text source supplies the line's text, and for
    // other sources the cell stays empty.
    QString contents = line.imageFile;
    if (contents.isEmpty())
        if (auto* text = dynamic_cast<CTextSub*>(source_))
            text->GetLineText(line.entryIndex, contents);
    const auto position = [this](std::int32_t v) {
        // A position of 0 shows the list's auto text, any other value its number: 0 shows the auto
        // text, 120 shows "120".
        return v == 0 ? list_->autoText : QString::number(v);
    };
    const QString texts[ColumnCount] = {QString(" #%1").arg(lineIndex + 1),
                                        TimeText(static_cast<std::uint32_t>(line.start)),
                                        TimeText(static_cast<std::uint32_t>(line.end)),
                                        position(line.posX),
                                        position(line.posY),
                                        QString(),
                                        contents};
    // A line whose timingOk is 0 is drawn in the bad-timing colour in every column.
    const QBrush colour(line.timingOk == 0 ? BadTimingColour : QColor(Qt::black));
    for (int c = 0; c < ColumnCount; ++c) {
        item->setText(c, texts[c]);
        item->setTextAlignment(c, Qt::AlignCenter);
        item->setForeground(c, colour);
    }
    // Keeps the line index on the row; RenumberRows keeps it equal to the row's position after
    // rows move.
    item->setData(ColumnFade, Qt::UserRole, lineIndex);
    // No ItemIsEditable flag, so the only editing is through EditCell's own editors and the
    // checkboxes.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(ColumnFade, line.fade ? Qt::Checked : Qt::Unchecked);
    item->setCheckState(ColumnForced, line.forced ? Qt::Checked : Qt::Unchecked);
}

// Out-of-range indexes are ignored; rows after the inserted one keep their old numbers until
// RenumberRows runs.
void CSupListView::InsertRow(int lineIndex)
{
    if (!source_ || lineIndex < 0 || lineIndex >= static_cast<int>(source_->lines.size()))
        return;
    auto* item = new QTreeWidgetItem;
    SetRowTexts(item, lineIndex);
    const QSignalBlocker quiet(list_);
    list_->insertTopLevelItem(lineIndex, item);
}

// Rewrites only each row's number text and stored index from its position, leaving times,
// positions and flags as they are.
void CSupListView::RenumberRows()
{
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        item->setText(ColumnFade, QString(" #%1").arg(i + 1));
        item->setData(ColumnFade, Qt::UserRole, i);
    }
}

void CSupListView::RefreshRow(int row)
{
    // Checks both counts, since the list and the lines can differ in length while a change is
    // under way.
    if (!source_ || row < 0 || row >= list_->topLevelItemCount() ||
        row >= static_cast<int>(source_->lines.size()))
        return;
    // Without this, the check states set in SetRowTexts would reach OnItemChanged as if the user
    // had toggled them.
    const QSignalBlocker quiet(list_);
    SetRowTexts(list_->topLevelItem(row), row);
}

void CSupListView::OnItemChanged(QTreeWidgetItem* item, int column)
{
    // The user switched a row's box: the line follows it.
    const int row = list_->indexOfTopLevelItem(item);
    // Text changes and rows without a matching line are ignored; only the two checkbox columns
    // drive the line.
    if ((column != ColumnFade && column != ColumnForced) || !source_ || row < 0 ||
        row >= static_cast<int>(source_->lines.size()))
        return;
    SSubLine& line = source_->lines[static_cast<std::size_t>(row)];
    const std::uint8_t on = item->checkState(column) == Qt::Checked ? 1 : 0;
    std::uint8_t& field = column == ColumnFade ? line.fade : line.forced;
    // An unchanged value records nothing, so setting a box to the state it already has adds no
    // change.
    if (field == on)
        return;
    const SSubLine before = line;
    field = on;
    const QString text = column == ColumnFade ? (on ? tr("Fade Line") : tr("Unfade Line"))
                                              : (on ? tr("Force Line") : tr("Unforce Line"));
    if (page_)
        page_->RecordLineChange(text, row, {before}, {line}, selectedRow, selectedRow);
}

void CSupListView::SetAllFade(bool fade)
{
    if (!source_)
        return;
    // Blocks the per-row check updates from reaching OnItemChanged, so the whole action is
    // recorded once rather than row by row.
    const QSignalBlocker quiet(list_);
    const std::vector<SSubLine> before = source_->lines;
    for (int row = 0;
         row < list_->topLevelItemCount() && row < static_cast<int>(source_->lines.size()); ++row) {
        source_->lines[static_cast<std::size_t>(row)].fade = fade ? 1 : 0;
        list_->topLevelItem(row)->setCheckState(ColumnFade, fade ? Qt::Checked : Qt::Unchecked);
    }
    const auto same = [](const SSubLine& a, const SSubLine& b) { return a.fade == b.fade; };
    // Compares only the fade flags; if no line's flag changed, nothing is recorded. The change is
    // recorded from row 0 with the whole list of lines before and after.
    if (page_ && !std::equal(before.begin(), before.end(), source_->lines.begin(), same))
        page_->RecordLineChange(fade ? tr("Fade All") : tr("Fade None"), 0, before, source_->lines,
                                selectedRow, selectedRow);
}

void CSupListView::EditCell(int row, int column)
{
    if (row < 0 || row >= list_->topLevelItemCount())
        return;
    QTreeWidgetItem* item = list_->topLevelItem(row);
    const QString text = item->text(column);
    // The cell's rectangle is the row's rectangle narrowed to the column's visible position and
    // width, then inset by a pixel at the left, right and bottom so drawRow's grid lines stay
    // visible.
    QRect cell = list_->visualItemRect(item);
    cell.setLeft(list_->header()->sectionViewportPosition(column));
    cell.setWidth(list_->columnWidth(column));
    cell.adjust(1, 0, -1, -1);
    CListEditBase* editor = nullptr;
    if (column == ColumnStart || column == ColumnEnd) {
        // Only one editor of each kind exists at a time; an earlier one is deleted before its
        // replacement is made.
        delete timeEdit_;
        timeEdit_ = new CTimeEdit(row, column, text, list_->viewport());
        editor = timeEdit_;
    } else if (column == ColumnX || column == ColumnY) {
        delete numberEdit_;
        numberEdit_ = new CPointEdit(row, column, text, list_->width() - 2, list_->viewport());
        editor = numberEdit_;
    } else {
        return;
    }
    // When the editor reports, focus goes back to the list before the edited text is applied.
    connect(editor, &CListEditBase::Reported, this, [this](int r, int c, const QString& t) {
        list_->setFocus();
        OnEndLabelEdit(r, c, t);
    });
    editor->setFont(list_->font());
    editor->setGeometry(cell);
    editor->show();
    editor->setFocus();
    // What taking the focus does, also when the window is not active.
    if (timeEdit_ == editor)
        timeEdit_->SelectAt(0);
    else
        editor->selectAll();
}

void CSupListView::OnEndLabelEdit(int row, int column, const QString& text)
{
    if (!source_ || row < 0 || row >= list_->topLevelItemCount() ||
        row >= static_cast<int>(source_->lines.size()))
        return;
    QTreeWidgetItem* item = list_->topLevelItem(row);
    // Unchanged text makes no change and records nothing.
    if (text == item->text(column))
        return;
    SSubLine& line = source_->lines[static_cast<std::size_t>(row)];
    const SSubLine before = line;
    if (column == ColumnStart || column == ColumnEnd) {
        const auto ms = static_cast<std::int32_t>(TimeFromText(text));
        (column == ColumnStart ? line.start : line.end) = ms;
        // The line copied as the after state is taken before its timing is checked again.
        if (page_)
            page_->RecordLineChange(column == ColumnStart ? tr("Edit Start") : tr("Edit End"), row,
                                    {before}, {line}, selectedRow, selectedRow);
        // The lines keep their order; the times are checked again.
        source_->CheckLineTiming(row);
        RefreshRow(row);
        // The following line is checked and redrawn as well, when there is one.
        if (row + 1 < static_cast<int>(source_->lines.size())) {
            source_->CheckLineTiming(row + 1);
            RefreshRow(row + 1);
        }
        return;
    }
    if (column != ColumnX && column != ColumnY)
        return;
    // Without a page, or with an out-of-range index, the first video size gives the limits.
    const int index = page_ ? page_->videoSizeIndex : 0;
    const SVideoSize& frame = VideoSizeAt(index >= 0 && index < VideoSizeCount ? index : 0);
    const int limit = column == ColumnX ? frame.Width : frame.Height;
    // Leading digits as a number, "auto" and no digits as 0.
    const auto number = [](const QString& t) {
        long long value = 0;
        for (const QChar c : t) {
            if (c < QChar('0') || c > QChar('9'))
                break;
            value = std::min<long long>(value * 10 + (c.unicode() - '0'), 1LL << 40);
        }
        return value;
    };
    const long long old = number(item->text(column));
    // Clamped to the frame: typing 5000 for X in a 1920-wide frame stores 1920. No lower bound is
    // needed, as digits alone can't be negative.
    const int wanted = static_cast<int>(std::min<long long>(number(text), limit));
    // Compared with the number the cell showed, so typing 0 over the auto text changes nothing.
    if (wanted == old)
        return;
    (column == ColumnX ? line.posX : line.posY) = wanted;
    RefreshRow(row);
    if (page_) {
        page_->RecordLineChange(column == ColumnX ? tr("Edit X") : tr("Edit Y"), row, {before},
                                {line}, selectedRow, selectedRow);
        // Redraws the preview of the selected row so the new position shows.
        page_->RenderPreview(selectedRow);
    }
}

void CSupListView::OnSelectionChanged()
{
    const QList<QTreeWidgetItem*> items = list_->selectedItems();
    // With single selection at most one item is selected; an empty selection reports -1.
    SelectionReported(items.isEmpty() ? -1 : list_->indexOfTopLevelItem(items.front()));
}

void CSupListView::SelectionReported(int row)
{
    // A repeat of the same row is ignored, while -1 is always handled, so clearing the selection
    // always renders and signals.
    if (row == -1 || row != selectedRow) {
        selectedRow = row;
        if (page_)
            page_->RenderPreview(row);
        emit SelectedRowChanged();
    }
}

void CSupListView::SelectRow(int row)
{
    // Forgetting the old row makes SelectionReported act even when the same row is asked for
    // again.
    selectedRow = -1;
    SelectionReported(row);
    // An out-of-range row is still reported but leaves the list's own selection unchanged.
    if (row < 0 || row >= list_->topLevelItemCount())
        return;
    // Stops the list's selection change from coming back through OnSelectionChanged and rendering
    // a second time.
    const QSignalBlocker quiet(list_);
    QTreeWidgetItem* item = list_->topLevelItem(row);
    list_->setCurrentItem(item);
    item->setSelected(true);
}

}  // namespace tandeo
