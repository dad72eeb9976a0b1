#pragma once
// The build: walks both sources group by group, asks each source for its
// line pictures, places them on the frame and hands every group to the
// encoder. The output appears only when the whole build succeeded; a build
// that is stopped or fails leaves any earlier file of that name as it was.

#include "BuildJob.h"

namespace tandeo {

class CMessageSink;

enum class EBuildResult {
    Done,
    Stopped,  // the progress callback asked to stop
    Failed,   // no source, a line that could not be drawn, or an output error
};

class CSubBuilder {
public:
    // What the build has to tell the user (an output that cannot be
    // written, a line that cannot be drawn, what was changed so that
    // players can decode the stream) goes to `messages`.
    explicit CSubBuilder(CMessageSink& messages) : messages_(messages) {}

    EBuildResult Build(const SBuildJob& job, const SSourceLayouts& layouts);

private:
    CMessageSink& messages_;
};

}  // namespace tandeo
