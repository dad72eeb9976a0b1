/*
 * Converts between frame numbers and BDN time codes, with drop-frame counting at 29.97 and 59.94,
 * and writes and reads BDN indexes with their PNG pictures. CBdnWriter must be opened first: Open
 * makes a hidden temporary folder beside the XML, each AddGroup turns the sets of a composed group
 * into events and saves their pictures there, and Commit writes the index, moves the pictures
 * beside it and only then replaces the index. Discard, also run by the destructor, drops the
 * folder and what was gathered. ReadBdn parses an index back into events, loading each picture and
 * checking it against the size the index declares.
 */
#include "BdnWriter.h"

#include "Timing.h"
#include "VideoFormats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace tandeo {

namespace {

// The whole frames of a second at the rate (30 for 29.97).
int NominalFrames(int frameRateIndex)
{
    // Rounds the rate to whole frames, so 29.97 gives 30 and 59.94 gives 60; the frame field of a
    // time code counts up to one below this.
    return static_cast<int>(std::lround(FrameRateAt(frameRateIndex).Rate()));
}

// Frame numbers a drop-frame count skips at each minute but the tenth.
int DroppedAMinute(int frameRateIndex)
{
    // Two at 29.97 (30 / 15) and four at 59.94 (60 / 15); zero for every rate that does not count
    // drop frame.
    return BdnDropFrame(frameRateIndex) ? NominalFrames(frameRateIndex) / 15 : 0;
}

int RateIndex(int frameRateIndex)
{
    // An index outside the table falls back to the first rate, so no index outside 0 to
    // FrameRateCount - 1 reaches FrameRateAt.
    return frameRateIndex >= 0 && frameRateIndex < FrameRateCount ? frameRateIndex : 0;
}

}  // namespace

QString BdnVideoFormat(int height, int frameRateIndex)
{
    // At 1080 lines, rates below 24.5 give 1080p and every higher rate 1080i; lower heights are
    // chosen by line count alone, anything under 576 giving 480i.
    if (height >= 1080) {
        // Full HD progressive only at film rates; at 25 and 29.97 a disc
        // carries it interlaced.
        const double rate = FrameRateAt(RateIndex(frameRateIndex)).Rate();
        return rate < 24.5 ? QStringLiteral("1080p") : QStringLiteral("1080i");
    }
    if (height >= 720)
        return QStringLiteral("720p");
    return height >= 576 ? QStringLiteral("576i") : QStringLiteral("480i");
}

bool BdnDropFrame(int frameRateIndex)
{
    const double rate = FrameRateAt(RateIndex(frameRateIndex)).Rate();
    // The table's rate is a double, so it is compared with 30000/1001 and 60000/1001 within a
    // small tolerance.
    return std::abs(rate - 30000.0 / 1001) < 1e-6 || std::abs(rate - 60000.0 / 1001) < 1e-6;
}

QString BdnTimeCode(std::uint32_t frame, int frameRateIndex)
{
    frameRateIndex = RateIndex(frameRateIndex);
    const std::uint64_t nominal = static_cast<std::uint64_t>(NominalFrames(frameRateIndex));
    std::uint64_t number = frame;
    // Example at 29.97: drop 2, perTen 17982, perMinute 1798. Frame 1800 has tens 0 and rest 1800,
    // so 2 * ((1800 - 2) / 1798) = 2 is added, giving 1802, shown as 00:01:00:02; frame 17982 has
    // tens 1 and rest 0 and becomes 18000, shown as 00:10:00:00.
    if (const int drop = DroppedAMinute(frameRateIndex); drop > 0) {
        // The count skips `drop` numbers at the start of every minute but
        // every tenth: add back what was skipped before this frame.
        const std::uint64_t perTen = 600 * nominal - 9 * static_cast<std::uint64_t>(drop);
        const std::uint64_t perMinute = 60 * nominal - static_cast<std::uint64_t>(drop);
        const std::uint64_t tens = number / perTen;
        const std::uint64_t rest = number % perTen;
        number += 9 * static_cast<std::uint64_t>(drop) * tens;
        // The first minute of each ten-minute block keeps all 60 * nominal numbers; a rest at or
        // below `drop` lies in it and adds nothing, and each later minute of perMinute frames adds
        // `drop` once.
        if (rest > static_cast<std::uint64_t>(drop))
            number += static_cast<std::uint64_t>(drop) *
                      ((rest - static_cast<std::uint64_t>(drop)) / perMinute);
    }
    // Hours are not wrapped at 24, each field takes at least two digits, and the separators are
    // colons whether or not the rate drops frames.
    return QString::asprintf("%02llu:%02llu:%02llu:%02llu",
                             static_cast<unsigned long long>(number / (3600 * nominal)),
                             static_cast<unsigned long long>(number / (60 * nominal) % 60),
                             static_cast<unsigned long long>(number / nominal % 60),
                             static_cast<unsigned long long>(number % nominal));
}

std::int64_t BdnFrameOf(const QString& timeCode, int frameRateIndex)
{
    frameRateIndex = RateIndex(frameRateIndex);
    // Colons, semicolons or dots may separate the fields, so drop-frame codes written with ';'
    // parse too; anything but four non-negative integers gives -1.
    const QStringList parts = timeCode.split(QRegularExpression(QStringLiteral("[:;.]")));
    if (parts.size() != 4)
        return -1;
    std::int64_t values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toLongLong(&ok);
        if (!ok || values[i] < 0)
            return -1;
    }
    const std::int64_t nominal = NominalFrames(frameRateIndex);
    // Hours are unbounded, but minutes and seconds must be 0 to 59 and the frame field below the
    // rounded rate.
    if (values[1] > 59 || values[2] > 59 || values[3] >= nominal)
        return -1;
    const std::int64_t minutes = values[0] * 60 + values[1];
    std::int64_t frame = ((minutes * 60) + values[2]) * nominal + values[3];
    // Removes the numbers skipped in each minute that is not a multiple of ten, the inverse of
    // BdnTimeCode: 00:01:00;02 at 29.97 gives 1802 - 2 * (1 - 0) = 1800.
    if (const int drop = DroppedAMinute(frameRateIndex); drop > 0)
        frame -= drop * (minutes - minutes / 10);
    return frame;
}

CBdnWriter::CBdnWriter() = default;

CBdnWriter::~CBdnWriter()
{
    // Resetting the folder destroys the QTemporaryDir, which by default deletes the folder along
    // with any pictures never committed.
    Discard();
}

bool CBdnWriter::Open(const QString& xmlPath, const SBdnFormat& format, SFailure& failure)
{
    // Each Open starts a fresh package: the events, the picture count and the folder of any
    // earlier Open are replaced.
    xmlPath_ = xmlPath;
    format_ = format;
    events_.clear();
    pictures_ = 0;
    const QFileInfo xml(xmlPath);
    // The pictures wait in a hidden folder beside the XML, named after it with a unique suffix,
    // until Commit renames them into the XML's folder.
    folder_ = std::make_unique<QTemporaryDir>(xml.absolutePath() + QStringLiteral("/.") +
                                              xml.completeBaseName() +
                                              QStringLiteral("-pictures-XXXXXX"));
    if (!folder_->isValid()) {
        // The failure names the XML's folder; the writer stays closed, and AddGroup and Commit
        // then return false without setting `failure`.
        failure = {xml.absolutePath(), folder_->errorString()};
        folder_.reset();
        return false;
    }
    return true;
}

QString CBdnWriter::PictureName(std::size_t number) const
{
    // Pictures are numbered from 1 with at least four digits: for movie.xml, number 7 is
    // movie_0007.png.
    return QFileInfo(xmlPath_).completeBaseName() + QString::asprintf("_%04zu.png", number);
}

bool CBdnWriter::AddGroup(const SComposedGroup& composed, SFailure& failure)
{
    if (!folder_)
        return false;
    const double rate = FrameRateAt(RateIndex(format_.frameRateIndex)).Rate();
    const auto frameOf = [rate](std::uint32_t ticks) {
        // Ticks become frames at the package's rate, rounded to the nearest frame.
        return static_cast<std::uint32_t>(ticks * rate / TicksPerSecond + 0.5);
    };
    // A picture shown by several sets of the group is one file.
    written_.clear();
    // Sets beyond the end of either list are ignored.
    const std::size_t count = std::min(composed.epoch.size(), composed.graphics.size());
    for (std::size_t i = 0; i < count; ++i) {
        const SSetGraphics& set = composed.graphics[i];
        if (set.shown.empty() || set.continues)
            continue;
        // The event lasts until a set shows something else or nothing.
        std::size_t next = i + 1;
        // Sets marked as continuing extend the shown set without ending it.
        while (next < count && composed.graphics[next].continues)
            ++next;
        // A shown set with no later set to end it has no out time, so it gets no event.
        if (next >= count)
            break;
        SEvent event;
        event.in = frameOf(composed.epoch[i].Pcs.PTS);
        event.out = frameOf(composed.epoch[next].Pcs.PTS);
        // Two sets that round to the same frame would give an empty event, which is skipped.
        if (event.out <= event.in)
            continue;
        for (const SSetGraphic& graphic : set.shown) {
            // The event is forced when any one of its graphics is.
            event.forced = event.forced || graphic.forced;
            QString name;
            // A picture that cannot be saved ends the call with false; events already added from
            // earlier sets of this group stay in events_.
            if (!FileOf(graphic.picture, name, failure))
                return false;
            event.graphics.push_back({name, graphic.rect});
        }
        events_.push_back(std::move(event));
    }
    return true;
}

bool CBdnWriter::FileOf(const QImage& picture, QString& name, SFailure& failure)
{
    // A picture already saved in this group reuses its file name rather than taking a new number.
    if (const auto known = written_.find(picture.cacheKey()); known != written_.end()) {
        name = known->second;
        return true;
    }
    name = PictureName(++pictures_);
    // With EBdnPictures::Rgba the picture is saved as 32-bit ARGB; otherwise it is saved in its
    // own format.
    const QImage saved = format_.pictures == EBdnPictures::Rgba
                             ? picture.convertToFormat(QImage::Format_ARGB32)
                             : picture;
    if (!saved.save(folder_->filePath(name), "PNG")) {
        // The failure names where the picture would end up beside the index, with no message of
        // its own.
        failure = {QFileInfo(xmlPath_).absoluteDir().filePath(name), QString()};
        return false;
    }
    written_[picture.cacheKey()] = name;
    return true;
}

bool CBdnWriter::Commit(SFailure& failure)
{
    if (!folder_)
        return false;
    const QDir target = QFileInfo(xmlPath_).absoluteDir();
    // The index, made before any picture takes its name.
    QSaveFile file(xmlPath_);
    if (!file.open(QIODevice::WriteOnly)) {
        failure = {xmlPath_, file.errorString()};
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("BDN"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("0.93"));
    xml.writeStartElement(QStringLiteral("Description"));
    xml.writeEmptyElement(QStringLiteral("Name"));
    xml.writeAttribute(QStringLiteral("Title"), format_.title);
    xml.writeAttribute(QStringLiteral("Content"), QString());
    xml.writeEmptyElement(QStringLiteral("Language"));
    xml.writeAttribute(QStringLiteral("Code"), format_.language);
    xml.writeEmptyElement(QStringLiteral("Format"));
    xml.writeAttribute(QStringLiteral("VideoFormat"),
                       BdnVideoFormat(format_.height, format_.frameRateIndex));
    xml.writeAttribute(QStringLiteral("FrameRate"),
                       QString::fromLatin1(FrameRateAt(RateIndex(format_.frameRateIndex)).Label));
    const bool drop = BdnDropFrame(format_.frameRateIndex);
    xml.writeAttribute(QStringLiteral("DropFrame"),
                       drop ? QStringLiteral("True") : QStringLiteral("False"));
    xml.writeEmptyElement(QStringLiteral("Events"));
    xml.writeAttribute(QStringLiteral("Type"), QStringLiteral("Graphic"));
    // Every time code in the index uses the package's rate and its drop-frame rule.
    const auto tc = [this](std::uint32_t frame) {
        return BdnTimeCode(frame, format_.frameRateIndex);
    };
    // With no events, both the first and the last time code are frame 0.
    xml.writeAttribute(QStringLiteral("FirstEventInTC"),
                       events_.empty() ? tc(0) : tc(events_.front().in));
    xml.writeAttribute(QStringLiteral("LastEventInTC"),
                       events_.empty() ? tc(0) : tc(events_.back().in));
    xml.writeAttribute(QStringLiteral("NumberofEvents"), QString::number(events_.size()));
    xml.writeEndElement();  // Description
    xml.writeStartElement(QStringLiteral("Events"));
    for (const SEvent& event : events_) {
        xml.writeStartElement(QStringLiteral("Event"));
        xml.writeAttribute(QStringLiteral("InTC"), tc(event.in));
        xml.writeAttribute(QStringLiteral("OutTC"), tc(event.out));
        xml.writeAttribute(QStringLiteral("Forced"),
                           event.forced ? QStringLiteral("True") : QStringLiteral("False"));
        for (const SGraphic& graphic : event.graphics) {
            xml.writeStartElement(QStringLiteral("Graphic"));
            // Width and Height come from the graphic's rectangle, whose right and bottom are
            // exclusive; the element's text is the picture's file name, relative to the index.
            xml.writeAttribute(QStringLiteral("Width"),
                               QString::number(graphic.rect.right - graphic.rect.left));
            xml.writeAttribute(QStringLiteral("Height"),
                               QString::number(graphic.rect.bottom - graphic.rect.top));
            xml.writeAttribute(QStringLiteral("X"), QString::number(graphic.rect.left));
            xml.writeAttribute(QStringLiteral("Y"), QString::number(graphic.rect.top));
            xml.writeCharacters(graphic.file);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();  // Events
    xml.writeEndElement();  // BDN
    xml.writeEndDocument();
    if (xml.hasError()) {
        failure = {xmlPath_, file.errorString()};
        return false;
    }
    // The pictures take their names, then the index; a picture that cannot
    // be moved takes back the ones moved before it.
    std::vector<QString> moved;
    for (std::size_t n = 1; n <= pictures_; ++n) {
        const QString name = PictureName(n);
        const QString to = target.filePath(name);
        // An older file of the same name is removed first, since QFile::rename does not overwrite.
        QFile::remove(to);
        if (!QFile::rename(folder_->filePath(name), to)) {
            failure = {to, QString()};
            for (const QString& back : moved)
                QFile::remove(back);
            return false;
        }
        moved.push_back(to);
    }
    // Only now does the index replace any earlier one; if that fails, the pictures just moved are
    // removed again.
    if (!file.commit()) {
        failure = {xmlPath_, file.errorString()};
        for (const QString& back : moved)
            QFile::remove(back);
        return false;
    }
    // Resetting the folder removes the now-empty temporary folder; events_ and the picture count
    // stay until Discard or the next Open.
    folder_.reset();
    return true;
}

void CBdnWriter::Discard()
{
    // written_ is left as it is; the next AddGroup empties it.
    folder_.reset();
    events_.clear();
    pictures_ = 0;
}

bool ReadBdn(const QString& xmlPath, SBdnIndex& index, QString& error)
{
    // Starts from an empty index, so nothing from an earlier call is mixed in; on failure, what
    // was read up to that point stays.
    index = SBdnIndex{};
    QFile file(xmlPath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QDir folder = QFileInfo(xmlPath).absoluteDir();
    QXmlStreamReader xml(&file);
    SBdnEvent* event = nullptr;
    const auto number = [&xml](const char* name) {
        // Attributes read through toInt give 0 when absent or not a number.
        return xml.attributes().value(QLatin1String(name)).toInt();
    };
    const auto text = [&xml](const char* name) {
        return xml.attributes().value(QLatin1String(name)).toString();
    };
    // Time codes are read at the rate named by the Format element; before that element, or for a
    // label not in the table, the first rate of the table is used.
    int rateIndex = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("BDN")) {
            index.version = text("Version");
        } else if (name == QLatin1String("Name")) {
            index.title = text("Title");
        } else if (name == QLatin1String("Language")) {
            index.language = text("Code");
        } else if (name == QLatin1String("Format")) {
            index.videoFormat = text("VideoFormat");
            index.frameRate = text("FrameRate");
            index.dropFrame = text("DropFrame") == QLatin1String("True");
            for (int i = 0; i < FrameRateCount; ++i)
                if (index.frameRate == QLatin1String(FrameRateAt(i).Label))
                    rateIndex = i;
        } else if (name == QLatin1String("Events") && xml.attributes().hasAttribute("Type")) {
            // Only the Events element with a Type attribute carries these totals, not the
            // container of the Event elements; NumberofEvents is stored as read, not checked
            // against the events found.
            index.firstInTC = text("FirstEventInTC");
            index.lastInTC = text("LastEventInTC");
            index.numberOfEvents = number("NumberofEvents");
        } else if (name == QLatin1String("Event")) {
            SBdnEvent& added = index.events.emplace_back();
            added.in = BdnFrameOf(text("InTC"), rateIndex);
            added.out = BdnFrameOf(text("OutTC"), rateIndex);
            added.forced = text("Forced") == QLatin1String("True");
            if (added.in < 0 || added.out <= added.in) {
                // The failing event is already in the list, so its size numbers the events from 1
                // in the message.
                error = QStringLiteral("event %1 has no valid times").arg(index.events.size());
                return false;
            }
            event = &added;
        } else if (name == QLatin1String("Graphic") && event) {
            // A Graphic that comes before any Event is skipped; every other one is added to the
            // latest Event.
            SBdnGraphic graphic;
            const int width = number("Width"), height = number("Height");
            // The rectangle's right and bottom are exclusive, matching how Commit writes Width and
            // Height.
            graphic.rect = {number("X"), number("Y"), number("X") + width, number("Y") + height};
            // readElementText consumes the element up to its end tag, so the loop resumes after
            // this Graphic.
            graphic.file = xml.readElementText().trimmed();
            graphic.picture = QImage(folder.filePath(graphic.file));
            // A picture that fails to load, or whose size differs from the declared Width and
            // Height, ends the read with its file name as the error.
            if (graphic.picture.isNull() || graphic.picture.width() != width ||
                graphic.picture.height() != height) {
                error = graphic.file;
                return false;
            }
            event->graphics.push_back(std::move(graphic));
        }
    }
    // Malformed XML ends the read with the parser's message, keeping whatever was read before it.
    if (xml.hasError()) {
        error = xml.errorString();
        return false;
    }
    return true;
}

}  // namespace tandeo
