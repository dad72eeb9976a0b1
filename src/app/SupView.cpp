/*
 * A source page: a splitter puts the preview above the line list in the left column and the style
 * grid on the right. The grid reports each change through onStyleChanged to OnStyleEdited, which
 * pushes a style step onto the undo stack when the style differs from keptStyle_ and renders
 * again. Adding or deleting a line changes `source`, updates the list rows and pushes a
 * CLineChange carrying the lines before and after. RenderPreview clears framePicture, draws the
 * other page's lines on screen at the middle of the picked line when both sources are shown, and
 * then draws the picked line. The splitter shares are kept as fractions so LayoutPage can apply
 * them again on resize.
 */
#include "app/SupView.h"

#include "app/EditCommands.h"
#include "app/ImageView.h"
#include "app/SupListView.h"
#include "app/SupPropertyView.h"
#include "app/TandeoApp.h"
#include "app/TandeoView.h"
#include "app/WindowMessages.h"
#include "pgs/VideoFormats.h"
#include "platform/FontFamilies.h"
#include "platform/MessageTexts.h"
#include "platform/UserDialogs.h"
#include "source/Placement.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QSplitter>
#include <QUndoStack>

#include <algorithm>

namespace tandeo {

namespace {

// Besides the widget minimums, LayoutPage uses these as the least size of each first pane.
constexpr int LeftColumnMinimum = 500;
constexpr int PreviewMinimum = 200;

// The one local file a drag carries, if it carries exactly one.
QString DraggedFile(const QMimeData* data)
{
    // Several URLs, none, or a non-file URL give an empty string, which both drag handlers take as
    // a refusal.
    if (!data || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().front().isLocalFile())
        return {};
    return data->urls().front().toLocalFile();
}

}  // namespace

CSupView::CSupView(CTandeoApp* app, bool topLeft, QWidget* parent)
    : QWidget(parent), isTopLeft(topLeft), app_(app)
{
    grid = new CSupPropertyView(this);
    list = new CSupListView(this);
    preview = new CSupVideoView;
    columns_ = new QSplitter(Qt::Horizontal, this);
    // Parented only when added to columns_ below.
    left_ = new QSplitter(Qt::Vertical);
    left_->addWidget(preview);
    left_->addWidget(list);
    // Neither pane can be dragged down to nothing.
    left_->setChildrenCollapsible(false);
    columns_->addWidget(left_);
    columns_->addWidget(grid);
    columns_->setChildrenCollapsible(false);
    left_->setMinimumWidth(LeftColumnMinimum);
    preview->setMinimumHeight(PreviewMinimum);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(columns_);
    setAcceptDrops(true);
    // Tab goes from the lines to the preview (its arrow keys scroll) and on
    // to the style.
    preview->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(list->List(), preview);
    setTabOrder(preview, grid->Grid());
    // Every change the grid takes shows at once.
    history = new QUndoStack(this);
    grid->onStyleChanged = [this] { OnStyleEdited(); };
    // Moving either splitter stores the new shares, so a later resize keeps the user's
    // proportions.
    connect(columns_, &QSplitter::splitterMoved, this, &CSupView::KeepShares);
    connect(left_, &QSplitter::splitterMoved, this, &CSupView::KeepShares);
}

CSupView::~CSupView()
{
    // The preview shows the frame picture; let it go first.
    preview->SetPicture(nullptr);
}

QString CSupView::Section() const
{
    return isTopLeft ? QStringLiteral("Top") : QStringLiteral("Bottom");
}

CSupView* CSupView::OtherPage() const
{
    CTandeoView* view = app_ ? app_->View() : nullptr;
    if (!view)
        return nullptr;
    // Whichever of the view's two pages this one is not.
    return view->TopLeft() == this ? view->BottomRight() : view->TopLeft();
}

QRect CSupView::DrawLine(QPainter& painter, int lineIndex)
{
    // No source or an index out of range: nothing is drawn, and an empty rect is returned.
    if (!source || lineIndex < 0 || lineIndex >= static_cast<int>(source->lines.size()))
        return {};
    SLineRequest request;
    request.videoSizeIndex = videoSizeIndex;
    request.frameRateIndex = frameRateIndex;
    // As the stream will show it: the build squeezes 720-wide frames.
    request.squeeze = true;
    request.lineSpace = grid->style.LineSpace;
    request.pictureMode = 0;
    // A failed or empty image also draws nothing, so the preview is given an empty area.
    if (!source->GetLineImage(lineIndex, request, WindowMessages()) || request.image.isNull())
        return {};
    const SSubLine& line = source->lines[static_cast<std::size_t>(lineIndex)];
    const SSourceStyle& style = grid->style;
    // A text line whose entry has one row uses Location2; picture lines and entries with several
    // rows use Location.
    const bool oneRow = line.imageFile.isEmpty() && source->GetRowCount(line.entryIndex) == 1;
    const int offset = oneRow ? style.Location2 : style.Location;
    const QPoint corner = PlaceLineImage(request.image.size(), request, offset, isTopLeft,
                                         style.Direction, style.Alignment);
    painter.drawImage(corner, request.image);
    // The rect the image covers, in frame coordinates, for ShowArea.
    return {corner, request.image.size()};
}

std::vector<int> CSupView::LinesShownAt(std::int32_t time) const
{
    std::vector<int> shown;
    if (!source)
        return shown;
    for (std::size_t i = 0; i < source->lines.size(); ++i) {
        const SSubLine& line = source->lines[i];
        // The span is half-open: a line from 1000 to 2000 shows at 1000 and 1999, but not at 2000.
        if (line.start <= time && time < line.end)
            shown.push_back(static_cast<int>(i));
    }
    return shown;
}

void CSupView::RenderPreview(int lineIndex)
{
    QRect picked;
    if (framePicture) {
        // Cleared every time, so the previous line never lingers; without a frame picture, nothing
        // is drawn and SetPicture gets null.
        framePicture->fill(Qt::transparent);
        if (lineIndex != -1 && source && lineIndex >= 0 &&
            lineIndex < static_cast<int>(source->lines.size())) {
            QPainter painter(framePicture.get());
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            // The frame as the viewer sees it halfway through the picked
            // line: the other script's lines on screen then are drawn too.
            CSupView* other = app_ && app_->showBothSources ? OtherPage() : nullptr;
            if (other && other->source) {
                const SSubLine& line = source->lines[static_cast<std::size_t>(lineIndex)];
                // Integer halving: start 1000 and end 2001 give 1000 + 1001/2 = 1500.
                const std::int32_t middle = line.start + (line.end - line.start) / 2;
                for (const int shown : other->LinesShownAt(middle))
                    other->DrawLine(painter, shown);
            }
            // Drawn last so the picked line sits on top of the other page's lines.
            picked = DrawLine(painter, lineIndex);
        }
    }
    preview->SetPicture(framePicture.get());
    // The picked line in sight, whatever the zoom.
    preview->ShowArea(picked);
    ShowFontSubstitutions(WindowMessages());
}

void CSupView::AddPictureLine(int index)
{
    if (!source)
        return;
    const QString path = UserDialogs().GetOpenFileName(
        tr("Image file (*.bmp;*.jpg;*.png;*.gif)|*.bmp;*.jpg;*.png;*.gif|All files(*.*)|*.*||"),
        QString(),
        isTopLeft ? tr("Open Picture Line (Top/Left)") : tr("Open Picture Line (Bottom/Right)"));
    if (path.isEmpty())
        return;
    QSize picture;
    {
        const QImage image(path);
        if (image.isNull()) {
            WindowMessages().Show(FileMessage(path, "invaid image file! "), EMessageKind::Error);
            return;
        }
        picture = image.size();
    }
    // Near the right edge and the top of the frame, a twentieth in.
    const SVideoSize& frame =
        VideoSizeAt(videoSizeIndex >= 0 && videoSizeIndex < VideoSizeCount ? videoSizeIndex : 0);
    // These defaults stay when the picture is at least as wide, or as tall, as the frame.
    int x = 1, y = 0;
    if (frame.Width - picture.width() > 0) {
        const int margin = static_cast<int>(0.05 * frame.Width);
        const int room = frame.Width - picture.width();
        // A 1920-wide frame and a 400-wide picture give margin 96, room 1520 and x 1424; when room
        // is not above the margin, x is room and the picture touches the right edge.
        x = room > margin ? room - margin : room;
    }
    if (frame.Height - picture.height() > 0)
        y = static_cast<int>(0.05 * frame.Height);
    // Taken before the insert so the undo step can restore this selection.
    const int selected = list->selectedRow;
    // The row used from here on is the index returned, not `index`.
    const int added = source->InsertImageLine(path, QPoint(x, y), index);
    list->InsertRow(added);
    // An insert shifts the rows after it, so each row's number and data are rewritten.
    list->RenumberRows();
    list->SelectRow(added);
    RecordLineChange(tr("Add Picture Line"), added, {},
                     {source->lines[static_cast<std::size_t>(added)]}, selected, added);
}

void CSupView::DeleteSelectedLine()
{
    const int i = list->selectedRow;
    if (!source || i < 0 || i >= static_cast<int>(source->lines.size()))
        return;
    const SSubLine removed = source->lines[static_cast<std::size_t>(i)];
    source->RemoveLine(i);
    {
        // The list's signals stay quiet while the item is removed, and the item is deleted once
        // taken out.
        const QSignalBlocker quiet(list->List());
        delete list->List()->takeTopLevelItem(i);
    }
    list->RenumberRows();
    // Selects the row that moved into place, or the new last row when the last one went; an
    // emptied list gives -1.
    list->SelectRow(std::min(i, static_cast<int>(source->lines.size()) - 1));
    // The selection after the change is read back from the list, so it records what SelectRow
    // actually chose.
    RecordLineChange(tr("Delete Line"), i, {removed}, {}, i, list->selectedRow);
}

void CSupView::RecordLineChange(const QString& text, int first, std::vector<SSubLine> before,
                                std::vector<SSubLine> after, int selectedBefore, int selectedAfter)
{
    history->push(new CLineChange(
        this, text, {first, std::move(before), std::move(after), selectedBefore, selectedAfter}));
}

void CSupView::ReplaceLines(int first, int count, const std::vector<SSubLine>& lines, int row)
{
    if (!source)
        return;
    std::vector<SSubLine>& all = source->lines;
    const int size = static_cast<int>(all.size());
    // With 5 lines, a first of 7 becomes 5 and count becomes 0, so the lines are simply appended.
    first = std::clamp(first, 0, size);
    count = std::clamp(count, 0, size - first);
    const auto at = all.begin() + first;
    all.erase(at, at + count);
    all.insert(all.begin() + first, lines.begin(), lines.end());
    const int changed = static_cast<int>(lines.size());
    // Equal counts leave the row count unchanged, so rows are refreshed in place; otherwise all
    // timings are checked and the list is rebuilt.
    if (changed == count) {
        // The same rows: they and the row after them are checked and shown
        // again, as an edit in the list does.
        for (int i = first; i <= first + changed && i < static_cast<int>(all.size()); ++i) {
            source->CheckLineTiming(i);
            list->RefreshRow(i);
        }
    } else {
        source->CheckTimings();
        list->FillList(source.get());
    }
    // A row of -1 stays -1, and so does any row once the list is empty.
    list->SelectRow(std::min(row, static_cast<int>(all.size()) - 1));
}

void CSupView::OnStyleEdited()
{
    // keptStyle_ is the style as last recorded; only a real difference pushes an undo step.
    if (!(grid->style == keptStyle_)) {
        history->push(new CStyleChange(this, tr("Change Style"), keptStyle_, grid->style));
        keptStyle_ = grid->style;
    }
    RenderPreview(list->selectedRow);
}

void CSupView::ApplyStyle(const SSourceStyle& style)
{
    grid->style = style;
    // The applied style becomes the recorded one, so applying it pushes no step and the next
    // edit's step starts from it.
    keptStyle_ = style;
    grid->RefreshGrid();
    grid->SetTextMode();
    RenderPreview(list->selectedRow);
}

void CSupView::ResetHistory()
{
    history->clear();
    // After clearing, the current style is the starting point for the next recorded change.
    keptStyle_ = grid->style;
}

int CSupView::LeftColumnWidth() const
{
    // value(0) gives 0 when the splitter has no panes.
    return columns_->sizes().value(0);
}

int CSupView::PreviewHeight() const
{
    return left_->sizes().value(0);
}

namespace {

// The first pane's share of a splitter's room (the handle left out).
double FirstShare(const QSplitter* splitter)
{
    const QList<int> sizes = splitter->sizes();
    const int room = sizes.value(0) + sizes.value(1);
    // Sizes of 600 and 400 give 0.6; a zero total gives 0.
    return room > 0 ? static_cast<double>(sizes.value(0)) / room : 0.0;
}

// Gives the first pane `share` of the splitter's room, and at least
// `minimum` pixels.
void ApplyShare(QSplitter* splitter, int length, double share, int minimum)
{
    // A length of 1000 with a 5-pixel handle and share 0.6 gives room 995, a first pane of
    // max(500, 597) = 597 and 398 for the second.
    const int room = std::max(0, length - splitter->handleWidth());
    const int first = std::max(minimum, static_cast<int>(share * room + 0.5));
    splitter->setSizes({first, std::max(0, room - first)});
}

}  // namespace

void CSupView::LayoutPage()
{
    const QSize client = size();
    // An empty page would size the panes from zero room.
    if (client.isEmpty())
        return;
    ApplyShare(columns_, client.width(), widthShare, LeftColumnMinimum);
    ApplyShare(left_, client.height(), heightShare, PreviewMinimum);
}

void CSupView::KeepShares()
{
    // An empty page has no room to measure, and its sizes would store a zero share.
    if (size().isEmpty())
        return;
    widthShare = FirstShare(columns_);
    heightShare = FirstShare(left_);
}

void CSupView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Shares are applied only once layoutLoaded is set.
    if (layoutLoaded && !size().isEmpty())
        LayoutPage();
}

void CSupView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DraggedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CSupView::dropEvent(QDropEvent* event)
{
    const QString path = DraggedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    app_->OpenPageSourceFile(this, path);
}

}  // namespace tandeo
