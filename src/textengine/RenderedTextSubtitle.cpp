/*
 * Lays script entries out into rows of measured words and caches each layout by entry index.
 * LayoutEntry resolves the entry's style and resets the karaoke, drawing and animation state kept
 * on the engine. It then walks the text, handing each "{...}" block to ApplyOverrideBlock, which
 * changes the style and that state, and turning each stretch of plain text into text or drawing
 * words with a copy of the current style scaled to eighths of a pixel. The frame set by
 * SetEngineFrame feeds the scale factors and the margins, so a new frame, new contents or Clear
 * all drop the cache.
 */
#include "RenderedTextSubtitle.h"

#include "formats/Numbers.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace tandeo {

namespace {

// The position of the next "{" or "<" from `from`, or the length.
qsizetype NextChunkEnd(const QString& text, qsizetype from)
{
    // LayoutEntry starts plain text at 1, so a leading "{" or "<" counts as text and every chunk
    // holds at least one character.
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == u'{' || text[i] == u'<')
            return i;
    }
    return text.size();
}

}  // namespace

CRenderedTextSubtitle::CRenderedTextSubtitle() : Measure(CFontMeasure::Shared()) {}

CRenderedTextSubtitle::~CRenderedTextSubtitle()
{
    // The layouts go before the measuring device is let go.
    Layouts.clear();
}

void CRenderedTextSubtitle::NotifyChanged()
{
    // Cached words were measured with the old text and styles, so every layout goes.
    Layouts.clear();
}

void CRenderedTextSubtitle::Clear()
{
    Layouts.clear();
    CSimpleTextSubtitle::Clear();
}

void CRenderedTextSubtitle::SetEngineFrame(int width, int height, const SEngineRect& videoRect)
{
    // Layouts hold positions in eighths of the old frame, so none can be kept; a 1920 x 1080 frame
    // is stored as 15360 x 8640.
    Layouts.clear();
    frameWidth8 = SaturatedInt(width * 8.0);
    frameHeight8 = SaturatedInt(height * 8.0);
    videoRect8 = {SaturatedInt(videoRect.left * 8.0), SaturatedInt(videoRect.top * 8.0),
                  SaturatedInt(videoRect.right * 8.0), SaturatedInt(videoRect.bottom * 8.0)};
}

STSStyle CRenderedTextSubtitle::ScaledStyle(const CSubtitle& subtitle, const STSStyle& style) const
{
    STSStyle scaled = style;
    // Font size and spacing go to 1/64 of a frame pixel: size 20 from a 1080-line script on a
    // 1080-line frame has scaleY 8640 / 8640 = 1, giving 1280.
    scaled.fontSize = style.fontSize * subtitle.scaleY * 64;
    scaled.spacing = style.spacing * subtitle.scaleX * 64;
    // With scaledBorderAndShadow, borders and shadows follow the script-to-frame scale; without it
    // they count as frame pixels. Outline 2 from a 640-wide script on a 1920 frame gives 2 * 3 * 8
    // = 48, or 2 * 8 = 16 unscaled.
    const double borderX = scaledBorderAndShadow ? subtitle.scaleX * 8 : 8;
    const double borderY = scaledBorderAndShadow ? subtitle.scaleY * 8 : 8;
    scaled.outlineX = style.outlineX * borderX;
    scaled.outlineY = style.outlineY * borderY;
    scaled.shadowX = style.shadowX * borderX;
    scaled.shadowY = style.shadowY * borderY;
    if (!drawnFont.family.empty() && drawnFont.size > 0) {
        // Drawn words take neither the script's sizes, scales nor letter
        // spacing; a negative size is an em size, as the drawing uses.
        scaled.fontName = drawnFont.family;
        // A drawn font of size 12 gives -(12 * 64) - 0.5 = -768.5.
        scaled.fontSize = -(drawnFont.size * 64.0) - 0.5;
        scaled.scaleX = scaled.scaleY = 100;
        scaled.spacing = 0;
    }
    return scaled;
}

SEngineRect CRenderedTextSubtitle::EntryMargins(const CSubtitle& subtitle, int entryIndex,
                                                const STSStyle& base) const
{
    // The index was checked by LayoutEntry, the only caller shown.
    const SMargins& own = entries[static_cast<std::size_t>(entryIndex)].margins;
    // An entry margin of 0 means the style's: entry 0 with style 10 gives 10, entry 25 gives 25.
    const auto pick = [](std::int32_t entry, std::int32_t style) {
        return static_cast<double>(entry != 0 ? entry : style);
    };
    SEngineRect margins{SaturatedInt(pick(own.left, base.margins.left) * subtitle.scaleX * 8),
                        SaturatedInt(pick(own.top, base.margins.top) * subtitle.scaleY * 8),
                        SaturatedInt(pick(own.right, base.margins.right) * subtitle.scaleX * 8),
                        SaturatedInt(pick(own.bottom, base.margins.bottom) * subtitle.scaleY * 8)};
    // Position base 1 measures from the video rather than the frame: each side gains the gap to
    // the frame edge. Video from y 140 to 940 on a 1080 frame adds 1120 eighths to the top and
    // 8640 - 7520 = 1120 to the bottom.
    if (subtitle.positionBase == 1) {
        margins.left = SaturatedInt(static_cast<double>(margins.left) + videoRect8.left);
        margins.top = SaturatedInt(static_cast<double>(margins.top) + videoRect8.top);
        margins.right =
            SaturatedInt(static_cast<double>(margins.right) + frameWidth8 - videoRect8.right);
        margins.bottom =
            SaturatedInt(static_cast<double>(margins.bottom) + frameHeight8 - videoRect8.bottom);
    }
    return margins;
}

CSubtitle* CRenderedTextSubtitle::LayoutEntry(int entryIndex)
{
    if (entryIndex < 0 || static_cast<std::size_t>(entryIndex) >= entries.size())
        throw std::out_of_range("entry index outside the entries");
    const auto cached = Layouts.find(entryIndex);
    if (cached != Layouts.end()) {
        // A still layout is reused; an animated one is discarded and built again on every request.
        if (!cached->second->animated)
            return cached->second.get();
        Layouts.erase(cached);
    }

    auto subtitle = std::make_unique<CSubtitle>();
    QString text = EntryText(entryIndex);
    STSStyle style;
    if (!ResolveStyle(entryIndex, style))
        style.ResetToDefaults();
    // The style as resolved: argument-less tags and "r" with an unknown name fall back to it, and
    // it gives the margins.
    const STSStyle base = style;
    // Negated, it stays an int however odd the style's value.
    subtitle->screenAlignment =
        -std::max(style.alignment, -std::numeric_limits<std::int32_t>::max());
    subtitle->wrapStyle = wrapStyle;
    subtitle->positionBase = style.positionBase;
    // The clip starts as the whole frame, in eighths.
    subtitle->clipRect = {0, 0, frameWidth8, frameHeight8};
    // The factor from script to frame pixels; a script size under 1 gives 1. A 1280-wide script on
    // a 1920 frame gives 15360 / 10240 = 1.5.
    subtitle->scaleX =
        scriptSize.width >= 1 ? static_cast<double>(frameWidth8) / (scriptSize.width * 8.0) : 1.0;
    subtitle->scaleY = scriptSize.height >= 1
                           ? static_cast<double>(frameHeight8) / (scriptSize.height * 8.0)
                           : 1.0;

    // This state lives on the engine, so without the reset one entry's karaoke times, drawing mode
    // or "t" window would leak into the next.
    animation = {};
    karaokeType = EKaraoke::Instant;
    karaokeStart = karaokeEnd = 0;
    drawingLevel = baselineOffset = 0;

    ApplyEntryEffect(*subtitle, entries[static_cast<std::size_t>(entryIndex)].effect);

    while (!text.isEmpty()) {
        qsizetype chunkEnd = 0;
        // Searching from 1 makes close positive only when a "}" follows; a "{" with no "}" is
        // text.
        const qsizetype close = text.startsWith(u'{') ? text.indexOf(u'}', 1) : -1;
        if (close > 0) {
            // false makes tags outside "t" take effect at once; Animate passes true for the tags
            // inside one.
            ApplyOverrideBlock(subtitle.get(), text.mid(1, close - 1), style, base, false);
            text.remove(0, close + 1);
            chunkEnd = NextChunkEnd(text, 0);
            // Two blocks in a row, or a block at the end, leave no text between them, so no empty
            // chunk is made.
            if (chunkEnd == 0)
                continue;
        } else {
            // The first character is text even when it is a brace.
            chunkEnd = NextChunkEnd(text, 1);
        }
        const QString chunk = text.left(chunkEnd);
        text.remove(0, chunkEnd);
        // Scaled again for each chunk, since the block before it may have changed the style.
        const STSStyle scaled = ScaledStyle(*subtitle, style);
        if (drawingLevel > 0)
            MakeDrawingWord(*subtitle, chunk, scaled);
        else
            SplitTextWords(*subtitle, chunk, scaled);
    }

    const auto& effects = subtitle->effects;
    // An origin together with a move, banner or scroll marks the layout animated, so the cache
    // never reuses it.
    if (effects[EffectOrigin] &&
        (effects[EffectMove] || effects[EffectBanner] || effects[EffectScroll]))
        subtitle->animated = true;
    // Still negative means no "an" or "a" tag set it, so the style's alignment is restored: style
    // 2 starts as -2 and ends as 2.
    if (subtitle->screenAlignment < 0)
        subtitle->screenAlignment =
            -std::max(subtitle->screenAlignment, -std::numeric_limits<std::int32_t>::max());

    // Clip masks are not built: nothing that draws line pictures reads them.
    BreakIntoRows(*subtitle, rowSpacing, EntryMargins(*subtitle, entryIndex, base));

    // The pointer stays valid until the cache is cleared or this entry's animated layout is
    // rebuilt.
    CSubtitle* result = subtitle.get();
    Layouts[entryIndex] = std::move(subtitle);
    return result;
}

void CRenderedTextSubtitle::SplitTextWords(CSubtitle& subtitle, const QString& chunk,
                                           const STSStyle& style)
{
    QString text = chunk;
    // "\N" always breaks; "\n" breaks only in wrap style 2 and is otherwise a space; "\h" becomes
    // a no-break space, which never splits a word.
    text.replace(QStringLiteral("\\N"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\n"),
                 subtitle.wrapStyle == 2 ? QStringLiteral("\n") : QStringLiteral(" "));
    text.replace(QStringLiteral("\\h"), QString(QChar(0x00A0)));

    const auto addWord = [&](const QString& wordText) {
        auto word = std::make_unique<CText>();
        word->text = wordText;
        word->style = style;
        word->karaokeType = karaokeType;
        word->karaokeStart = karaokeStart;
        word->karaokeEnd = karaokeEnd;
        word->Measure(*Measure);
        subtitle.words.push_back(std::move(word));
        // Only the first word after a karaoke tag spans karaokeStart to karaokeEnd; later words
        // get an empty span at its end.
        karaokeStart = karaokeEnd;
    };
    // Each space becomes its own " " word and each line break an empty word: "a b\Nc" gives "a", "
    // ", "b", "", "c".
    qsizetype cut = 0;
    // i runs one past the end so that the last word is added.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text[i] != u' ' && text[i] != u'\n')
            continue;
        if (i > cut)
            addWord(text.mid(cut, i - cut));
        if (!end)
            addWord(text[i] == u'\n' ? QString() : QStringLiteral(" "));
        cut = i + 1;
    }
}

void CRenderedTextSubtitle::MakeDrawingWord(CSubtitle& subtitle, const QString& chunk,
                                            const STSStyle& style)
{
    if (chunk.isEmpty() || drawingLevel <= 0)
        return;
    auto word = std::make_unique<CPolygon>();
    word->text = chunk;
    word->style = style;
    word->karaokeType = karaokeType;
    word->karaokeStart = karaokeStart;
    word->karaokeEnd = karaokeEnd;
    // Each drawing level halves the coordinates.
    word->scaleX = std::ldexp(subtitle.scaleX, -(drawingLevel - 1));
    word->scaleY = std::ldexp(subtitle.scaleY, -(drawingLevel - 1));
    word->baseline = baselineOffset;
    word->Measure();
    subtitle.words.push_back(std::move(word));
    // As with text words, the karaoke span is used up by this word.
    karaokeStart = karaokeEnd;
}

}  // namespace tandeo
