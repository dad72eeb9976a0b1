#pragma once
// A source read from a subtitle script: one text line per entry of the
// script, with repaired times, laid out by the styled text engine.

#include "LineStyle.h"
#include "SubBase.h"
#include "textengine/RenderedTextSubtitle.h"

#include <memory>

namespace tandeo {

class CMessageSink;

class CTextSub : public CSubBase {
public:
    // `style` is the page's style; it outlives the source. The times of
    // the script are repaired at the rate of `frameRateIndex`, the rate the
    // lines will be built at.
    explicit CTextSub(const SSourceStyle* style, int frameRateIndex = 0);

    bool Load(const QString& path, CMessageSink& messages) override;
    // Rows of the entry that hold text, at the engine's current frame.
    int GetRowCount(int entryIndex) override;
    // Those rows' texts joined with "\N".
    void GetLineText(int entryIndex, QString& text);
    // Picture lines give their pictures; text lines are drawn with the
    // style at the request's video size, squeezed for anamorphic frames.
    // A line with nothing visible (spaces, empty tags) gives true and no
    // picture. False when the line cannot be drawn or the picture exceeds
    // the frame; `messages` is told which line and why.
    bool GetLineImage(int lineIndex, SLineRequest& request, CMessageSink& messages) override;
    // A text line laid out here, drawn by the returned drawing on any
    // thread; picture lines as the base prepares them.
    std::unique_ptr<CLineDrawing> PrepareLineImage(int lineIndex,
                                                   const SLineRequest& request) override;

    // The build moves to the rate of `rateIndex`. The lines of a
    // frame-numbered script that gives no rate of its own count their frames
    // at the new rate (a time the user typed moves with its frame); other
    // lines keep their times. The caller repairs the times afterwards.
    void FollowFrameRate(int rateIndex);

    // The engine object; none before a successful load.
    CRenderedTextSubtitle* Engine() { return engine_.get(); }

    bool subRip = false;  // the file was read as SubRip
    const SSourceStyle* style;
    int frameRateIndex;  // the rate Load repairs the times at

private:
    void ApplyDefaultStyle();
    void BuildLineList();
    bool Fail(const QString& path, const QString& message, CMessageSink& messages);

    std::unique_ptr<CRenderedTextSubtitle> engine_;
};

// A source for any file a reader takes, whatever its extension ("FILE#N"
// for stream N of a video file), its times repaired at the rate of
// `frameRateIndex`, or none: `messages` has then been told why. The style
// names the script lacks are left in the engine's `unknownStyles` for the
// front end to ask about.
std::unique_ptr<CTextSub> OpenSubtitleSource(const QString& path, const SSourceStyle* style,
                                             CMessageSink& messages, int frameRateIndex = 0);

}  // namespace tandeo
