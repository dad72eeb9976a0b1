#pragma once
// A text source written back out as a script, the lines as the user has
// edited them: their order, their times, which of them are left.
//
// Each text line is written with its own start and end, never the times the
// script was read with. What these formats cannot hold is left out: picture
// lines, a line's explicit position and its fade. The script's embedded
// fonts are not written either.
//
// SubRip gets the visible text only: override blocks go, except that
// italic, bold, underline and strike-out switches become <i>, <b>, <u> and
// <s>; a line with nothing left to show is not written.
//
// ASS (script type v4.00+) gets every style of the script and one Dialogue
// per text line with the entry's text and tags. The format has one vertical
// margin per style and line, so a bottom margin that differs from the top
// one is not kept.

#include <QString>

#include <optional>

namespace tandeo {

class CTextSub;

enum class EExportFormat {
    SubRip,
    Ass,
};

// ".srt" or ".ass" in any case; none for any other extension.
std::optional<EExportFormat> ExportFormatOfPath(const QString& path);

// Writes the source's lines to `path` in `format`, replacing the file only
// once the whole script is written. False with a short reason in `error`
// when the source has no script or the file cannot be written; a file that
// was there is then left as it was.
bool ExportSource(CTextSub& source, const QString& path, EExportFormat format, QString& error);

// A line's text as SubRip shows it: "\N" breaks the line, "\n" breaks it
// only under wrap style 2 (as the text engine draws it) and is a space
// otherwise, "\h" is a no-break space. Empty rows are dropped, since an
// empty row would end the SubRip block. Empty when nothing is left.
QString SubRipText(const QString& text, int wrapStyle);

}  // namespace tandeo
