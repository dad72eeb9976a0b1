/*
 * Repairs the overlapping lines of a text source in place while a build runs, and puts them back
 * afterwards. The constructor saves the lines and the engine's entry count, trims earlier lines in
 * Trim mode, then finds the runs of lines that still overlap and replaces each run, last first, by
 * pieces cut at every start and end. A piece showing several lines gets a new engine entry that
 * joins their texts. The destructor restores the saved lines and drops the added entries, so the
 * source must outlive the repair.
 */
#include "Overlaps.h"

#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "platform/SettingsStore.h"
#include "source/TextSub.h"
#include "source/TimeText.h"

#include <algorithm>
#include <set>

namespace tandeo {

namespace {

// Indexed by the value of EOverlapMode; names are matched exactly, so the stored setting is
// trimmed and lowered before it is looked up.
const char* const ModeNames[OverlapModeCount] = {"refuse", "trim", "join"};

// Picture lines and lines whose start is not before their end are never trimmed or joined, and
// such a line also ends a run.
bool Repairable(const SSubLine& line)
{
    return line.imageFile.isEmpty() && line.start < line.end;
}

}  // namespace

const char* OverlapModeName(EOverlapMode mode)
{
    const int i = static_cast<int>(mode);
    // A value outside the table gives an empty name, which OverlapModeOf maps to no mode.
    return i >= 0 && i < OverlapModeCount ? ModeNames[i] : "";
}

std::optional<EOverlapMode> OverlapModeOf(const QString& name)
{
    for (int i = 0; i < OverlapModeCount; ++i) {
        if (name == QLatin1String(ModeNames[i]))
            return static_cast<EOverlapMode>(i);
    }
    return std::nullopt;
}

EOverlapMode StoredOverlapMode()
{
    return OverlapModeOf(ReadSettingString(QStringLiteral("Build"), QStringLiteral("Overlaps"))
                             .trimmed()
                             .toLower())
        .value_or(EOverlapMode::Refuse);
}

void StoreOverlapMode(EOverlapMode mode)
{
    WriteSettingString(QStringLiteral("Build"), QStringLiteral("Overlaps"),
                       QLatin1String(OverlapModeName(mode)));
}

void ReportOverlapRepair(CMessageSink& messages, const QString& path, const COverlapRepair& repair)
{
    if (repair.Changes().isEmpty())
        return;
    messages.Show(OverlapRepairMessage(path, repair.Changes()), EMessageKind::Warning);
}

COverlapRepair::COverlapRepair(CTextSub* source, EOverlapMode mode) : source_(source)
{
    // Nothing is saved on these returns, so the destructor restores nothing for Refuse, a null
    // source or a source without an engine.
    if (!source_ || mode == EOverlapMode::Refuse || !source_->Engine())
        return;
    saved_ = source_->lines;
    savedEntries_ = source_->Engine()->entries.size();

    std::set<std::size_t> tooShort;  // lines that could not be trimmed
    std::vector<SSubLine>& lines = source_->lines;
    // Joins move lines; messages of the build still name them as loaded.
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i].loadedIndex = LoadedLineIndex(lines[i], static_cast<int>(i));
    if (mode == EOverlapMode::Trim) {
        for (std::size_t i = 1; i < lines.size(); ++i) {
            SSubLine& earlier = lines[i - 1];
            const SSubLine& later = lines[i];
            // Lines that only touch (the later start equals the earlier end) do not overlap and
            // are skipped.
            if (!Repairable(earlier) || !Repairable(later) || later.start >= earlier.end)
                continue;
            // Example: earlier starts at 1000 ms, later at 1200 ms; 200 < 250, so the earlier end
            // stays, the pair still overlaps, and the run search below joins it, with tooShort
            // picking the message.
            if (later.start - earlier.start < ShortestTrimmedLine) {
                tooShort.insert(i);
                continue;
            }
            earlier.end = later.start;
            changes_ << TrimmedLineText(static_cast<int>(i), SubRipTimeText(later.start),
                                        static_cast<int>(i + 1));
        }
    }

    // Runs of overlapping lines, from the end so that the indexes of the
    // runs still to come stay as they are.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    // A run grows while a repairable line starts before the largest end so far, so one long line
    // chains lines that miss each other: 0-10 s, 2-3 s and 5-6 s make one run of three.
    for (std::size_t i = 0; i < lines.size();) {
        if (!Repairable(lines[i])) {
            ++i;
            continue;
        }
        std::int32_t end = lines[i].end;
        std::size_t j = i + 1;
        while (j < lines.size() && Repairable(lines[j]) && lines[j].start < end) {
            end = std::max(end, lines[j].end);
            ++j;
        }
        if (j - i > 1)
            runs.emplace_back(i, j - 1);
        i = j;
    }
    // The messages name the lines as loaded; trimming moved no line.
    QStringList joined;
    for (const auto& [first, last] : runs) {
        for (std::size_t k = first + 1; k <= last; ++k) {
            std::vector<int> with;  // 1-based, as the message names them
            std::int32_t until = lines[k].start;
            for (std::size_t j = first; j < k; ++j) {
                // For each later line, the message names the earlier lines still shown at its
                // start; until is the latest time any of them is shown with it.
                if (lines[j].end > lines[k].start) {
                    with.push_back(static_cast<int>(j + 1));
                    until = std::max(until, std::min(lines[j].end, lines[k].end));
                }
            }
            if (with.empty())
                continue;
            const int line = static_cast<int>(k + 1);
            const QString from = SubRipTimeText(lines[k].start);
            joined << (tooShort.count(k) != 0
                           ? TooSoonJoinedLineText(line, lines[k].start - lines[k - 1].start,
                                                   static_cast<int>(k), with, from,
                                                   SubRipTimeText(until))
                           : JoinedLineText(line, with, from, SubRipTimeText(until)));
        }
    }
    changes_ << joined;
    // Join changes the line count, so going from the last run back keeps the indexes of the
    // earlier runs valid.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        Join(it->first, it->second);
    source_->CheckTimings();
}

COverlapRepair::~COverlapRepair()
{
    if (saved_.empty() || !source_)
        return;
    source_->lines = std::move(saved_);
    if (CRenderedTextSubtitle* engine = source_->Engine()) {
        // Entries past the saved count are the joined ones JoinedEntry appended.
        engine->entries.resize(savedEntries_);
        engine->NotifyChanged();
    }
}

void COverlapRepair::Join(std::size_t first, std::size_t last)
{
    std::vector<SSubLine>& lines = source_->lines;
    std::vector<std::int32_t> cuts;
    for (std::size_t k = first; k <= last; ++k) {
        cuts.push_back(lines[k].start);
        cuts.push_back(lines[k].end);
    }
    std::sort(cuts.begin(), cuts.end());
    // Duplicates go so no piece is empty; the run above gives cuts 0, 2, 3, 5, 6, 10 s and pieces
    // 0-2 (first line), 2-3 (joined), 3-5, 5-6 (joined), 6-10.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    std::vector<SSubLine> pieces;
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        const std::int32_t from = cuts[c], to = cuts[c + 1];
        std::vector<std::size_t> shown;
        for (std::size_t k = first; k <= last; ++k) {
            // Every start and end is a cut, so a line either covers a piece whole or not at all.
            if (lines[k].start <= from && lines[k].end >= to)
                shown.push_back(k);
        }
        if (shown.empty())
            continue;
        // The piece takes the first shown line's fields, and keeps its entry when only that line
        // shows.
        SSubLine piece = lines[shown.front()];
        piece.loadedIndex = LoadedLineIndex(piece, static_cast<int>(shown.front()));
        piece.start = from;
        piece.end = to;
        if (shown.size() > 1)
            piece.entryIndex = JoinedEntry(shown);
        pieces.push_back(piece);
    }
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first),
                lines.begin() + static_cast<std::ptrdiff_t>(last + 1));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(first), pieces.begin(), pieces.end());
}

std::int32_t COverlapRepair::JoinedEntry(const std::vector<std::size_t>& shown)
{
    CRenderedTextSubtitle& engine = *source_->Engine();
    const std::vector<SSubLine>& lines = source_->lines;
    // A copy of the first shown line's entry keeps its other settings; only the text, the Unicode
    // flag and the read order change.
    STSEntry joined = engine.entries.at(static_cast<std::size_t>(lines[shown.front()].entryIndex));
    QString text;
    for (std::size_t k : shown) {
        const int entry = lines[k].entryIndex;
        if (!text.isEmpty()) {
            // Each line starts again from its own style, not from where the
            // line above left its tags.
            text +=
                QStringLiteral("\\N{\\r") +
                QString::fromStdString(engine.entries.at(static_cast<std::size_t>(entry)).style) +
                QStringLiteral("}");
        }
        text += engine.EntryText(entry);
    }
    joined.text = text;
    joined.unicodeText = true;
    // The read order is the new entry's position, after every existing entry.
    joined.readOrder = static_cast<std::int32_t>(engine.entries.size());
    engine.entries.push_back(std::move(joined));
    return static_cast<std::int32_t>(engine.entries.size() - 1);
}

}  // namespace tandeo
