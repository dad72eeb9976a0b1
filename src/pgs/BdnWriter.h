#pragma once
// BDN XML, the form in which Blu-ray authoring suites take subtitle
// pictures: an XML index of events, each with the pictures it shows (one a
// window) and their places, and one PNG file a picture beside the index.
// The events are the stream's display states, at the times the stream
// shows them; a fade has no form in BDN, so a faded line is one event.
//
//   <BDN Version="0.93">
//     <Description>
//       <Name Title="..." Content=""/> <Language Code="eng"/>
//       <Format VideoFormat="1080p" FrameRate="23.976" DropFrame="False"/>
//       <Events Type="Graphic" FirstEventInTC=".." LastEventInTC=".."
//               NumberofEvents=".."/>
//     </Description>
//     <Events>
//       <Event InTC="00:00:01:00" OutTC="00:00:03:12" Forced="False">
//         <Graphic Width=".." Height=".." X=".." Y="..">film_0001.png</Graphic>
//       </Event> ...

#include "GroupEncoder.h"

#include <QString>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

namespace tandeo {

enum class EBdnPictures {
    Indexed,  // 8-bit palette PNGs with alpha, the stream's own palette
    Rgba,     // the same colours as 32-bit RGBA
};

struct SBdnFormat {
    int height = 1080;
    int frameRateIndex = 0;  // into the frame-rate table
    QString title;           // the Name's Title
    QString language;        // three-letter code
    EBdnPictures pictures = EBdnPictures::Indexed;
};

// "1080p", "1080i", "720p", "576i" or "480i" for a frame height and rate.
QString BdnVideoFormat(int height, int frameRateIndex);
// Whether the rate counts its time code with dropped frame numbers (29.97
// and 59.94).
bool BdnDropFrame(int frameRateIndex);
// HH:MM:SS:FF of a frame number at the rate of `frameRateIndex`, dropping
// frame numbers where BdnDropFrame says so.
QString BdnTimeCode(std::uint32_t frame, int frameRateIndex);
// The frame number of a time code; -1 for a malformed one.
std::int64_t BdnFrameOf(const QString& timeCode, int frameRateIndex);

class CBdnWriter {
public:
    CBdnWriter();
    ~CBdnWriter();
    CBdnWriter(const CBdnWriter&) = delete;
    CBdnWriter& operator=(const CBdnWriter&) = delete;

    // The file that could not be made and why; an empty reason when the
    // library that wrote it gives none.
    struct SFailure {
        QString path;
        QString reason;
    };

    // The pictures are written to a folder of their own beside `xmlPath`
    // until Commit. False when that folder cannot be made.
    bool Open(const QString& xmlPath, const SBdnFormat& format, SFailure& failure);
    // The events of a stamped group (StampComposedGroup) and their PNGs.
    bool AddGroup(const SComposedGroup& composed, SFailure& failure);
    // The PNGs take their names beside the index, then the index is
    // written; on failure neither stays.
    bool Commit(SFailure& failure);
    // Leaves nothing behind.
    void Discard();

private:
    struct SGraphic {
        QString file;
        SRect rect;
    };
    struct SEvent {
        std::uint32_t in = 0;  // frames
        std::uint32_t out = 0;
        bool forced = false;
        std::vector<SGraphic> graphics;
    };

    QString PictureName(std::size_t number) const;
    // The file of a picture, written once however many events show it.
    bool FileOf(const QImage& picture, QString& name, SFailure& failure);

    QString xmlPath_;
    SBdnFormat format_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::vector<SEvent> events_;
    std::size_t pictures_ = 0;
    // The pictures of the group being added, by QImage::cacheKey.
    std::map<qint64, QString> written_;
};

// A BDN index read back: the events with their pictures.
struct SBdnGraphic {
    QString file;  // as the index names it
    SRect rect;
    QImage picture;  // the PNG, beside the index
};
struct SBdnEvent {
    std::int64_t in = 0;  // frames
    std::int64_t out = 0;
    bool forced = false;
    std::vector<SBdnGraphic> graphics;
};
struct SBdnIndex {
    QString version;
    QString title;
    QString language;
    QString videoFormat;
    QString frameRate;  // as written: "23.976"
    bool dropFrame = false;
    QString firstInTC, lastInTC;
    int numberOfEvents = 0;
    std::vector<SBdnEvent> events;
};

// Reads a BDN XML index and the pictures it names; false with the reason.
bool ReadBdn(const QString& xmlPath, SBdnIndex& index, QString& error);

}  // namespace tandeo
