#pragma once
// A project: both sources with every edit of their lines (times,
// positions, fades, picture lines, deletions), both page styles and the
// frame the stream is built for, in one INI file (".tandeo"). The styles
// sit in sections "Top" and "Bottom" under the keys of the settings store,
// so a project serves as a --settings file too.

#include "builder/BuildJob.h"
#include "source/LineStyle.h"
#include "source/SubBase.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace tandeo {

class CTextSub;
class CMessageSink;

struct SProjectPage {
    QString sourcePath;  // empty: the page has no source
    SSourceStyle style;
    std::vector<SSubLine> lines;  // as edited; `source` is not kept
};

struct SProject {
    int videoSizeIndex = 0;
    int frameRateIndex = 0;
    EMatrixChoice matrix = EMatrixChoice::Automatic;
    // 0 is the top/left page, 1 the bottom/right page.
    std::array<SProjectPage, 2> pages;
};

// The extension of project files, with its dot.
inline constexpr const char* ProjectExtension = ".tandeo";

// Writes the whole project through a temporary file, so a failure leaves
// any earlier file as it was. False with the reason in `error`.
bool WriteProject(const QString& path, const SProject& project, QString& error);

// Reads a project written by WriteProject. A source path is taken relative
// to the project's folder first, so a folder moved with its scripts still
// opens. False with the reason in `error`. A page's texture picture that
// no longer opens is reported to `messages` and not taken.
bool ReadProject(const QString& path, SProject& project, QString& error, CMessageSink& messages);

// The source of `page` (0 top/left, 1 bottom/right) read from its script
// at the project's frame rate, with the project's lines in place of the
// script's own and their times checked; none when the script cannot be
// read (the user was told) or no longer has an entry a line names (`error`
// says which). `style` is the style the page draws with.
std::unique_ptr<CTextSub> OpenProjectSource(const SProject& project, int page,
                                            const SSourceStyle* style, CMessageSink& messages,
                                            QString& error);

}  // namespace tandeo
