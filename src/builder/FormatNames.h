#pragma once
// The video sizes, frame rates and palette matrices by name, as the
// command line takes them and projects keep them.

#include "builder/BuildJob.h"
#include "pgs/VideoFormats.h"

#include <QString>

#include <optional>

namespace tandeo {

// "1920x1080" and the other four sizes; -1 for anything else.
inline QString VideoSizeName(int index);
inline int VideoSizeIndexOf(const QString& text)
{
    for (int i = 0; i < VideoSizeCount; ++i)
        if (text == VideoSizeName(i))
            return i;
    return -1;
}

// "23.976" ... "59.94" as the frame-rate list labels them; -1 otherwise.
inline int FrameRateIndexOf(const QString& text)
{
    for (int i = 0; i < FrameRateCount; ++i) {
        if (text == FrameRateAt(i).Label)
            return i;
    }
    return -1;
}

// "auto", "601" or "709"; nothing for anything else.
inline std::optional<EMatrixChoice> MatrixChoiceOf(const QString& text)
{
    if (text == "auto")
        return EMatrixChoice::Automatic;
    if (text == "601")
        return EMatrixChoice::Bt601;
    if (text == "709")
        return EMatrixChoice::Bt709;
    return std::nullopt;
}

// The names the functions above take.
inline QString VideoSizeName(int index)
{
    const SVideoSize& size = VideoSizeAt(index >= 0 && index < VideoSizeCount ? index : 0);
    return QString("%1x%2").arg(size.Width).arg(size.Height);
}

inline QString FrameRateName(int index)
{
    return FrameRateAt(index >= 0 && index < FrameRateCount ? index : 0).Label;
}

inline QString MatrixChoiceName(EMatrixChoice matrix)
{
    switch (matrix) {
    case EMatrixChoice::Bt601: return QStringLiteral("601");
    case EMatrixChoice::Bt709: return QStringLiteral("709");
    case EMatrixChoice::Automatic: break;
    }
    return QStringLiteral("auto");
}

}  // namespace tandeo
