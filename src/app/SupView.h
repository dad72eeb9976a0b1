#pragma once
// One source page: the preview above the line list on the left, the style
// on the right. The page owns its source and the frame picture its preview
// shows.

#include "source/TextSub.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QUndoStack;
class QPainter;
class QSplitter;

namespace tandeo {

class CSupListView;
class CSupPropertyView;
class CSupVideoView;
class CTandeoApp;

class CSupView : public QWidget {
    Q_OBJECT
public:
    CSupView(CTandeoApp* app, bool topLeft, QWidget* parent = nullptr);
    ~CSupView() override;

    // Draws line `lineIndex` of the source (-1: none) into the frame
    // picture at its place, with the other page's lines on screen halfway
    // through it when both sources are shown, and scrolls it into sight.
    void RenderPreview(int lineIndex);
    // Draws one line of the source where the stream puts it; the rectangle
    // it covers, empty when it draws nothing.
    QRect DrawLine(QPainter& painter, int lineIndex);
    // The lines on screen at `time` (ms).
    std::vector<int> LinesShownAt(std::int32_t time) const;
    // Puts the two dividers at their shares of the page's size, so that a
    // page at another size or scale keeps its proportions.
    void LayoutPage();
    // Asks for a picture and puts it in as a line before `index` (-1:
    // after the last line), then selects it.
    void AddPictureLine(int index);
    // Removes the selected line and selects the one now in its place.
    void DeleteSelectedLine();

    // Records a change the page has made to its lines, for undo: lines
    // [first, first + before.size()) became `after`; the row picked went
    // from `selectedBefore` to `selectedAfter`.
    void RecordLineChange(const QString& text, int first, std::vector<SSubLine> before,
                          std::vector<SSubLine> after, int selectedBefore, int selectedAfter);
    // Puts `lines` in place of lines [first, first + count), checks the
    // times again, shows the lines and picks row `row`.
    void ReplaceLines(int first, int count, const std::vector<SSubLine>& lines, int row);
    // Shows and draws with `style` (an undo or redo of a style change).
    void ApplyStyle(const SSourceStyle& style);
    // A new source or a style from outside: nothing to undo before it.
    void ResetHistory();

    // The current sizes of the left column and of the preview row.
    int LeftColumnWidth() const;
    int PreviewHeight() const;

    CSupPropertyView* grid;
    CSupListView* list;
    CSupVideoView* preview;
    // The page's edits, for undo and redo.
    QUndoStack* history;
    QString sourcePath;
    std::unique_ptr<CTextSub> source;
    std::unique_ptr<QImage> framePicture;
    int videoSizeIndex = 0;
    int frameRateIndex = 0;
    const bool isTopLeft;
    bool layoutLoaded = false;
    // The left column's share of the page's width and the preview's share
    // of the column's height; the user's drags change them.
    double widthShare = DefaultShare;
    double heightShare = DefaultShare;
    static constexpr double DefaultShare = 0.7;

    // The settings section of the page: "Top" or "Bottom".
    QString Section() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CSupView* OtherPage() const;
    // Takes the shares from where the user dragged the dividers.
    void KeepShares();
    // The grid changed the style: shown at once, and kept for undo.
    void OnStyleEdited();

    CTandeoApp* app_;
    QSplitter* columns_;
    QSplitter* left_;
    // The style as the last recorded change left it.
    SSourceStyle keptStyle_;
};

}  // namespace tandeo
