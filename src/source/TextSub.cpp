/*
 * Reads a subtitle script into a styled text engine, keeps one line per engine entry with
 * millisecond times, and lays out and draws those lines as pictures at a requested video size.
 * Load opens the script and gives SubRip input the page's font. It then builds the line list from
 * the engine's entries and repairs their times; any failure drops the engine. PrepareLineImage
 * sets the engine's frame, font and row spacing, lays out one entry and copies the rows into a
 * drawing that needs nothing more from the source. GetLineImage runs that drawing at once and
 * reports its failure. FollowFrameRate rescales frame-counted times when the build rate changes.
 */
#include "TextSub.h"

#include "Brushes.h"
#include "FileNames.h"
#include "TextEffects.h"
#include "TextPage.h"
#include "formats/ffmpeg/ScriptSources.h"
#include "pgs/VideoFormats.h"
#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tandeo {

namespace {

// Frame number to milliseconds, rounded and held within the int32 range, with negatives becoming
// 0: frame 48 at 23.976 fps gives 48000 / 23.976 ≈ 2002 ms.
std::int32_t FramesToMs(std::int32_t frame, double framesPerSecond)
{
    const double ms = std::round(frame * 1000.0 / framesPerSecond);
    return static_cast<std::int32_t>(std::clamp(ms, 0.0, 2147483647.0));
}

bool IsForcedName(const std::string& name)
{
    // Surrounding whitespace and letter case are ignored: " Forced " matches, "forced2" does not.
    return QString::fromStdString(name).trimmed().compare(QLatin1String("forced"),
                                                          Qt::CaseInsensitive) == 0;
}

bool Squeezed(int videoSizeIndex, bool squeeze)
{
    // True when the picture must be drawn 3/4 as wide: 1440x1080 always, and the two SD sizes only
    // when the request asks to squeeze.
    return videoSizeIndex == VideoSize1440x1080 ||
           ((videoSizeIndex == VideoSize720x480 || videoSizeIndex == VideoSize720x576) && squeeze);
}

}  // namespace

CTextSub::CTextSub(const SSourceStyle* style, int frameRateIndex)
    : style(style), frameRateIndex(frameRateIndex)
{
}

bool CTextSub::Fail(const QString& path, const QString& message, CMessageSink& messages)
{
    // Dropping the engine makes Engine() return none after a failed load; the false result is
    // meant to be returned straight to Load's caller.
    messages.Show(FileMessage(path, message), EMessageKind::Error);
    engine_.reset();
    return false;
}

bool CTextSub::Load(const QString& path, CMessageSink& messages)
{
    engine_ = std::make_unique<CRenderedTextSubtitle>();
    const SScriptOpen opened = OpenSubtitleScript(*engine_, path, messages, 1);
    // Syntax and media errors pass on the reader's own text; an unknown format and every other
    // failure get a fixed reason.
    switch (opened.failure) {
    case SScriptOpen::EFailure::None: break;
    case SScriptOpen::EFailure::UnknownFormat: return Fail(path, UnknownFormatReason(), messages);
    case SScriptOpen::EFailure::SyntaxError:
    case SScriptOpen::EFailure::MediaError: return Fail(path, opened.error, messages);
    default: return Fail(path, ReadErrorReason(), messages);
    }
    // SubRip takes the source style wherever it is found: under another
    // extension, or as the SubRip track of a video file.
    const bool readAsSubRip = engine_->readerName == "SubRip" ||
                              (opened.media && engine_->readerName.ends_with("(subrip)"));
    // A file named .srt gets the same treatment even when another reader took it.
    if (readAsSubRip || ExtensionOf(opened.file).compare(".srt", Qt::CaseInsensitive) == 0) {
        subRip = true;
        ApplyDefaultStyle();
    }
    // Checked only after the restyling, so an empty script fails the load instead of giving a
    // source with no lines.
    if (engine_->entries.empty())
        return Fail(path, EmptySubtitleReason(), messages);
    // Cleared so that loading again does not append to the lines of an earlier load.
    lines.clear();
    BuildLineList();
    // A line is too short when it lasts under six frames of the rate it
    // will be shown at: 250 ms at 23.976 but only 100 ms at 59.94.
    NormalizeTimes(FrameRateAt(frameRateIndex).Rate());
    // A starting frame only; PrepareLineImage sets the frame again for each request.
    engine_->SetEngineFrame(1920, 1080, {0, 0, 1920, 1080});
    return true;
}

void CTextSub::FollowFrameRate(int rateIndex)
{
    // An out-of-range or unchanged index does nothing. The index is stored before the timing
    // check, so later repairs use the new rate even when no time moves.
    if (rateIndex < 0 || rateIndex >= FrameRateCount || rateIndex == frameRateIndex)
        return;
    const double from = FrameRateAt(frameRateIndex).Rate();
    const double to = FrameRateAt(rateIndex).Rate();
    frameRateIndex = rateIndex;
    // Only these scripts had their frames converted at frameRateIndex's rate in BuildLineList, so
    // only their times depend on it.
    if (!engine_ || engine_->timingMode != ETimingMode::Frames || engine_->framesPerSecond > 0)
        return;
    // Keeps the frame count: t ms at rate `from` is frame t·from/1000, which lasts t·from/to ms at
    // rate `to`. For example, 1001 ms moved from 23.976 to 25 fps becomes 1001 × 23.976 / 25 ≈ 960
    // ms.
    const auto moved = [&](std::int32_t ms) {
        return static_cast<std::int32_t>(std::clamp(std::round(ms * from / to), 0.0, 2147483647.0));
    };
    for (SSubLine& line : lines) {
        // Picture lines keep their times.
        if (!line.imageFile.isEmpty())
            continue;
        line.start = moved(line.start);
        line.end = moved(line.end);
    }
}

void CTextSub::ApplyDefaultStyle()
{
    // Without a page style, the STSStyle defaults are used as they stand; with one, its name,
    // size, bold, italic, underline and strike-out replace them.
    STSStyle defaults;
    if (style) {
        const STextStyle& text = style->text;
        defaults.fontName = text.FontName.toStdString();
        defaults.fontSize = static_cast<int>(text.FontSize);
        defaults.weight = (text.FontStyle & FontStyleBold) ? 700 : 400;
        defaults.italic = (text.FontStyle & FontStyleItalic) != 0;
        defaults.underline = (text.FontStyle & FontStyleUnderline) != 0;
        defaults.strikeOut = (text.FontStyle & FontStyleStrikeout) != 0;
    }
    // Only an existing "Default" style is overwritten in place; a script without one does not gain
    // one here.
    const auto found = engine_->styles.find("Default");
    if (found != engine_->styles.end()) {
        *found->second = defaults;
        engine_->defaultStyleGenerated = false;
    }
    // Set whether or not a "Default" style was found.
    engine_->scriptSize = {1920, 1080};
}

void CTextSub::BuildLineList()
{
    // Frame numbers would otherwise be read as milliseconds and play
    // about forty times too fast. They count at the rate the script gives
    // for itself, else at the rate the lines will be built at.
    const bool frames = engine_->timingMode == ETimingMode::Frames;
    // A rate the script gives for itself wins over the build rate.
    const double rate = engine_->framesPerSecond > 0 ? engine_->framesPerSecond
                                                     : FrameRateAt(frameRateIndex).Rate();
    for (std::size_t i = 0; i < engine_->entries.size(); ++i) {
        const STSEntry& entry = engine_->entries[i];
        SSubLine line;
        line.source = this;
        line.entryIndex = static_cast<std::int32_t>(i);
        // Scripts timed in milliseconds keep their entry times unchanged.
        line.start = frames ? FramesToMs(entry.start, rate) : entry.start;
        line.end = frames ? FramesToMs(entry.end, rate) : entry.end;
        // The way scripts mark the lines a film shows in any case: a style
        // or a speaker named "forced".
        line.forced = IsForcedName(entry.style) || IsForcedName(entry.actor) ? 1 : 0;
        lines.push_back(line);
    }
}

namespace {

// A text line laid out on the source's thread: its page of words and the
// style that draws it, everything the drawing needs and nothing of the
// source, so any thread can draw it.
class CTextLineDrawing : public CLineDrawing {
public:
    bool Draw(SLineRequest& request, QString& failure) override;

    // Filled by PrepareLineImage with the rows of one laid-out entry.
    CTextPage page;
    STextStyle text;
    // The video size the finished picture must fit within.
    SVideoSize frame{};
    bool squeezed = false;
    int named = 0;  // the line as messages name it, 0-based
    std::int32_t posX = 0;
    std::int32_t posY = 0;

private:
    QImage Render(QString& failure);
};

QImage CTextLineDrawing::Render(QString& failure)
{
    const auto fail = [&](const QString& cause) {
        failure = LineFailureMessage(cause, named + 1);
        return QImage();
    };
    CTextRender render;
    // A shadow is added only when it is enabled and has a nonzero thickness.
    if (text.EnableShadow && text.ShadowThickness != 0)
        render.SetShadow(text.ShadowColor, text.ShadowThickness, text.ShadowOffset.x,
                         text.ShadowOffset.y);
    const std::unique_ptr<QBrush> brush = CreateBrush(text);
    auto outline = std::make_unique<COutline>(text.OutlineColor, text.OutlineThickness);
    // The outline gets only a pointer to the brush; `brush` stays owned here and alive through
    // both render calls below.
    outline->SetBrush(brush.get());
    render.SetMainEffect(std::move(outline));

    // Measure first: a page too big for the frame must not get a picture,
    // which for a huge font could be huge itself.
    QSize size;
    {
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter graphics(&scratch);
        // A non-empty page.failure means a word could not be measured and says why; an empty one
        // means the page failed in some other way.
        if (!render.Measure(graphics, page, size))
            return fail(page.failure.isEmpty() ? LineNotMeasuredReason()
                                               : LineNotDrawnReason(page.failure));
    }
    if (size.width() > frame.Width || size.height() > frame.Height)
        return fail(FontTooBigReason());
    QImage picture = render.Render(page, 0x00000000);
    if (picture.isNull())
        return fail(PictureNotMadeReason(size.width(), size.height()));
    return picture;
}

bool CTextLineDrawing::Draw(SLineRequest& request, QString& failure)
{
    // Cleared first, so every false or empty return leaves no stale picture in the request.
    request.image = QImage();
    // A page with no rows (spaces or empty tags only) succeeds without a picture.
    if (!page.HasRows())
        return true;
    QImage picture = Render(failure);
    if (picture.isNull())
        return false;
    // The rendered picture is checked against the frame again, by its own size rather than the
    // measured one.
    if (picture.width() > frame.Width || picture.height() > frame.Height) {
        failure = LineFailureMessage(FontTooBigReason(), named + 1);
        return false;
    }
    if (squeezed) {
        // Only the width shrinks, by 3/4 with a minimum of 1 px: a 1000x200 picture becomes
        // 750x200.
        const int width = std::max(1, picture.width() * 3 / 4);
        picture =
            picture.scaled(width, picture.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                .convertToFormat(QImage::Format_ARGB32);
        if (picture.isNull())
            return false;
    }
    request.image = std::move(picture);
    // The position is the line's own and is not adjusted for the squeeze.
    request.posX = posX;
    request.posY = posY;
    return true;
}

}  // namespace

std::unique_ptr<CLineDrawing> CTextSub::PrepareLineImage(int lineIndex, const SLineRequest& request)
{
    // Invalid indices, picture lines, a missing engine or style, and unknown video sizes all go to
    // the base class.
    if (lineIndex < 0 || static_cast<std::size_t>(lineIndex) >= lines.size() ||
        !lines[static_cast<std::size_t>(lineIndex)].imageFile.isEmpty() || !engine_ || !style ||
        request.videoSizeIndex < 0 || request.videoSizeIndex >= VideoSizeCount)
        return CSubBase::PrepareLineImage(lineIndex, request);
    const SSubLine& line = lines[static_cast<std::size_t>(lineIndex)];
    const SVideoSize& frame = VideoSizeAt(request.videoSizeIndex);
    // A frame rate index out of range leaves the engine's earlier rate in place.
    engine_->videoSize = {frame.Width, frame.Height};
    if (request.frameRateIndex >= 0 && request.frameRateIndex < FrameRateCount)
        engine_->frameRate = static_cast<float>(FrameRateAt(request.frameRateIndex).Rate());
    const STextStyle& text = style->text;
    // The row spacing and font first: a new frame discards the cached
    // layouts.
    engine_->rowSpacing = request.lineSpace;
    engine_->drawnFont.family = text.FamilyName().toStdString();
    // A non-finite size becomes 0; other sizes are clamped to 0..16384 and truncated, so 36.7
    // gives 36.
    engine_->drawnFont.size = std::isfinite(text.FontSize)
                                  ? static_cast<int>(std::clamp(text.FontSize, 0.0f, 16384.0f))
                                  : 0;
    engine_->SetEngineFrame(frame.Width, frame.Height, {0, 0, frame.Width, frame.Height});
    // Laid out at the frame, font and spacing just set.
    const CSubtitle* layout = engine_->LayoutEntry(line.entryIndex);

    auto drawing = std::make_unique<CTextLineDrawing>();
    drawing->text = text;
    drawing->frame = frame;
    drawing->squeezed = Squeezed(request.videoSizeIndex, request.squeeze);
    drawing->named = LoadedLineIndex(line, lineIndex);
    drawing->posX = line.posX;
    drawing->posY = line.posY;
    CTextPage& page = drawing->page;
    // A font name starting with "@" marks a vertical page.
    page.vertical = !text.FontName.isEmpty() && text.FontName.startsWith('@');
    page.leftToRight = text.LeftToRight;
    for (const auto& row : layout->rows) {
        auto words = std::make_unique<CTextLine>();
        words->lineSpacing = request.lineSpace;
        words->alignment = text.LineAlignment;
        words->AddWords(*row, text, page.vertical);
        // Rows without drawable words are dropped, so a blank entry gives an empty page, which
        // Draw accepts without a picture.
        if (!words->empty())
            page.push_back(std::move(words));
    }
    return drawing;
}

bool CTextSub::GetLineImage(int lineIndex, SLineRequest& request, CMessageSink& messages)
{
    if (lineIndex < 0 || static_cast<std::size_t>(lineIndex) >= lines.size())
        return false;
    if (!lines[static_cast<std::size_t>(lineIndex)].imageFile.isEmpty())
        return GetPictureLineImage(lineIndex, request, messages);
    request.image = QImage();
    if (!engine_ || !style || request.videoSizeIndex < 0 ||
        request.videoSizeIndex >= VideoSizeCount)
        return false;
    QString failure;
    // Prepared and drawn on this thread. Any failure text is shown, and the drawing's result is
    // returned as it is.
    const bool drawn = PrepareLineImage(lineIndex, request)->Draw(request, failure);
    if (!failure.isEmpty())
        messages.Show(failure, EMessageKind::Error);
    return drawn;
}

int CTextSub::GetRowCount(int entryIndex)
{
    if (!engine_)
        return 0;
    const CSubtitle* layout = engine_->LayoutEntry(entryIndex);
    int rows = 0;
    // Counts only rows with text, the same rows GetLineText joins, so the count matches the number
    // of its segments.
    for (const auto& row : layout->rows)
        rows += row->Text().isEmpty() ? 0 : 1;
    return rows;
}

void CTextSub::GetLineText(int entryIndex, QString& text)
{
    text.clear();
    if (!engine_)
        return;
    const CSubtitle* layout = engine_->LayoutEntry(entryIndex);
    for (const auto& row : layout->rows) {
        const QString rowText = row->Text();
        if (rowText.isEmpty())
            continue;
        // The separator goes only between non-empty rows: rows "A", "" and "B" give "A\NB".
        if (!text.isEmpty())
            text += "\\N";
        text += rowText;
    }
}

std::unique_ptr<CTextSub> OpenSubtitleSource(const QString& path, const SSourceStyle* style,
                                             CMessageSink& messages, int frameRateIndex)
{
    // The content decides, whatever the extension: Load reports a file
    // that no reader takes.
    auto source = std::make_unique<CTextSub>(style, frameRateIndex);
    // Load has already shown the reason when it fails.
    if (!source->Load(path, messages))
        return nullptr;
    return source;
}

}  // namespace tandeo
