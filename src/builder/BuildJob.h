#pragma once
// What a build is asked to do: the output, the frame, the two sources with
// their layout settings, and where progress goes.

#include "pgs/GroupModel.h"
#include "pgs/PaletteEntries.h"
#include "source/Direction.h"
#include "source/SubBase.h"

#include <QString>

#include <array>
#include <cstdint>

namespace tandeo {

// The index of the output's extension in the list ".sup", ".xml", ".pes".
enum class EOutputFormat : std::int32_t {
    Sup = 0,
    Xml = 1,  // BDN XML with PNG pictures
    Pes = 2,
};

// Per-source settings copied from the source page's style; index 0 is the
// top/left page, 1 the bottom/right page.
struct SSourceLayout {
    CSubBase* source = nullptr;
    EDirection Direction = EDirection::Horizontal;
    EAlignment Alignment = EAlignment::Center;
    std::int32_t Location = 100;   // from the border, pictures of several rows
    std::int32_t Location2 = 100;  // from the border, pictures of one row
    std::int32_t LineSpace = 0;
    bool Forced = false;            // every line of the source is forced
    std::int32_t Brightness = 100;  // percent of the lines' brightness
};

enum class EProgressPhase {
    Progress,  // the share of the build done
    Starting,  // the build starts: fileName is the output
};

struct SBuildProgress {
    EProgressPhase phase = EProgressPhase::Progress;
    std::int32_t percent = 0;  // 0 to 100
    QString fileName{};
    // With progress: the lines drawn so far, of all the lines of the build
    // (0 of 0 when not known).
    std::int32_t linesDone{};
    std::int32_t linesTotal{};
};

// The palette matrix a build is asked for. Automatic takes the one players
// convert the frame's palette with: BT.709 for HD frames, BT.601 for SD.
// The values are the positions of the window's list and stay as stored.
enum class EMatrixChoice : std::int32_t {
    Automatic = 0,
    Bt601 = 1,
    Bt709 = 2,
};

// Returns 0 to ask the build to stop.
using FBuildProgress = std::int32_t (*)(void* context, const SBuildProgress& progress);

struct SBuildJob {
    QString outputPath;
    std::int32_t videoSizeIndex = 0;
    std::int32_t frameRateIndex = 0;
    bool squeeze = true;
    EOutputFormat outputFormat = EOutputFormat::Sup;
    EDirection direction = EDirection::Horizontal;  // placement of both sources' lines
    const SFadeSettings* fadeSettings = nullptr;
    void* progressContext = nullptr;
    FBuildProgress progressCallback = nullptr;
    // Matrix of the palette entries, resolved from the frame size when
    // automatic.
    EMatrixChoice colourMatrix = EMatrixChoice::Automatic;
    // Threads that draw and encode the groups: 0 one per processor, 1 none
    // but the caller's. The stream is the same whatever the number.
    std::int32_t jobs = 0;
    // BDN XML output: the Name's title, the language code, the pictures.
    QString bdnTitle;
    QString bdnLanguage = QStringLiteral("eng");
    bool bdnRgba = false;  // 32-bit RGBA pictures instead of palette ones
};

using SSourceLayouts = std::array<SSourceLayout, 2>;

}  // namespace tandeo
