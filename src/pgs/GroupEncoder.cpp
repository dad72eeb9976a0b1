/*
 * Turns a group of timed pictures in two lanes into display sets and writes them. ComposeGroup
 * merges the lanes into display states, quantises every picture to one shared palette, and pads
 * and windows the pictures. It then builds either palette fades, when there is one window and some
 * shown event has fade settings, or plain sets whose object ids and epochs PlanObjects chooses;
 * each builder records SSetPlan entries in composed.timings. The sets get their final times and
 * composition numbers only when StampComposedGroup runs TimeSets over those plans, so it must come
 * before WriteEpoch. Every time shift, merge, kept line or unshown line is recorded as an
 * SAdjustment.
 */
#include "GroupEncoder.h"

#include "DisplayStates.h"
#include "ObjectCoding.h"
#include "PaletteEntries.h"
#include "StreamWriter.h"
#include "Timing.h"
#include "VideoFormats.h"

#include <algorithm>
#include <map>

namespace tandeo {

namespace {

// What a decoder holds for one epoch: 64 object ids and 4 MiB of object
// slots.
constexpr std::size_t EpochObjectIds = 64;
// PlanObjects counts a slot as width times height bytes and opens a new epoch rather than go past
// this total.
constexpr std::uint64_t EpochObjectBytes = 4 * 1024 * 1024;
// Objects are at least this many pixels wide and high.
constexpr int SmallestObjectSide = 8;

// Right and bottom are exclusive, so width is right minus left; the values are narrowed to 16 bits
// as they stand, and InsideFrame has bounded the event rectangles by the frame beforehand.
SWindow WindowOf(const SRect& rect, std::uint8_t id)
{
    SWindow window;
    window.WindowId = id;
    window.X = static_cast<std::uint16_t>(rect.left);
    window.Y = static_cast<std::uint16_t>(rect.top);
    window.Width = static_cast<std::uint16_t>(rect.right - rect.left);
    window.Height = static_cast<std::uint16_t>(rect.bottom - rect.top);
    return window;
}

// Uses the union rectangle and id that AssignWindows gave the lane; only lanes with events hold an
// id other than -1.
SWindow WindowOf(const SWindowLane& lane)
{
    return WindowOf(lane.rect, static_cast<std::uint8_t>(lane.windowId));
}

// any tells whether into already holds a rectangle: the first call copies rect and sets it, later
// calls widen into to the bounding box, so (0,0,10,10) then (5,20,30,25) give (0,0,30,25).
void Unite(SRect& into, const SRect& rect, bool& any)
{
    if (!any) {
        into = rect;
        any = true;
        return;
    }
    into.left = std::min(into.left, rect.left);
    into.top = std::min(into.top, rect.top);
    into.right = std::max(into.right, rect.right);
    into.bottom = std::max(into.bottom, rect.bottom);
}

// The rectangles are half-open, so two that only touch, one with right 10 and the other with left
// 10, do not overlap.
bool Overlaps(const SRect& a, const SRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Gives every lane with events a window over the union of its pictures.
// Returns the number of windows.
int AssignWindows(SGroupContext& group)
{
    // Ids are numbered from 0 in lane order over lanes with events only, so when lane 0 is empty,
    // lane 1 gets window 0.
    int windows = 0;
    for (SWindowLane& lane : group.lanes) {
        // An empty lane keeps -1 and an unchanged rect; WindowOf is only called for lanes with
        // events.
        lane.windowId = -1;
        if (lane.events.empty())
            continue;
        // Unite starts from the first event's rectangle, so the lane's old rect does not leak into
        // the union.
        lane.windowId = windows++;
        bool any = false;
        for (const SDisplayEvent& event : lane.events)
            Unite(lane.rect, event.rect, any);
    }
    return windows;
}

// A stream can only place what lies on the frame: positions and sizes are
// 16-bit and the decoder clips nothing.
bool InsideFrame(const SGroupContext& group)
{
    for (const SWindowLane& lane : group.lanes) {
        for (const SDisplayEvent& event : lane.events) {
            // Right and bottom may equal the frame size because they are exclusive; this runs
            // before padding.
            if (event.rect.left < 0 || event.rect.top < 0 || event.rect.right > group.frameWidth ||
                event.rect.bottom > group.frameHeight)
                return false;
        }
    }
    return true;
}

// Decoders take no object narrower or lower than 8 pixels: such a picture
// grows with transparent pixels, to the right and down where the frame
// leaves room, else to the left and up.
void PadSmallPicture(QImage& indexed, SRect& rect, std::uint8_t transparent,
                     const SGroupContext& group)
{
    // Each side is raised to 8 on its own: a 20x5 picture becomes 20x8 and only gains rows.
    const int width = std::max(indexed.width(), SmallestObjectSide);
    const int height = std::max(indexed.height(), SmallestObjectSide);
    if (width == indexed.width() && height == indexed.height())
        return;
    QImage padded(width, height, QImage::Format_Indexed8);
    padded.setColorTable(indexed.colorTable());
    padded.fill(transparent);
    // The pixels are shifted inside the padding only when the grown rectangle would pass the frame
    // edge: a 5-wide picture at left 1915 on a 1920 frame gives 1915+8 > 1920, so dx is 3, the
    // pixels start at column 3 and the rectangle becomes 1912 to 1920.
    const int dx = rect.left + width > group.frameWidth ? width - indexed.width() : 0;
    const int dy = rect.top + height > group.frameHeight ? height - indexed.height() : 0;
    for (int y = 0; y < indexed.height(); ++y)
        std::copy_n(indexed.constScanLine(y), indexed.width(), padded.scanLine(y + dy) + dx);
    // The rectangle moves with the shift so the visible pixels stay in place; the caller's event
    // rect is changed, and AssignWindows later sees the padded one.
    rect.left -= dx;
    rect.top -= dy;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    indexed = std::move(padded);
}

void StartSet(CDsData& set, ECompositionState state, std::uint16_t& counter,
              const SGroupContext& group)
{
    // The state goes both into the set, where CheckDisplaySet reads it, and into the PCS that is
    // written.
    set.CompositionState = state;
    set.Pcs.CompositionState = state;
    set.Pcs.Video.Width = static_cast<std::uint16_t>(group.frameWidth);
    set.Pcs.Video.Height = static_cast<std::uint16_t>(group.frameHeight);
    set.Pcs.Video.FrameRate = static_cast<std::uint8_t>(group.frameRateCode);
    // The number is relative to the group's own counter; StampComposedGroup later adds the running
    // total, and the 16-bit counter wraps at 65536.
    set.Pcs.CompositionNumber = counter++;
    set.Pcs.PaletteId = 0;
}

void AddPalette(CDsData& set, const SQuantised& quantised, std::uint8_t version,
                EColourMatrix matrix)
{
    CPds pds;
    // Every palette goes out as palette id 0, the one StartSet names in the PCS; only the version
    // changes between fade steps.
    FillPds(pds, MakeIndexedPalette(quantised), matrix);
    pds.PaletteVersion = version;
    set.Palettes.push_back(std::move(pds));
}

// A first stamping of a set at its own time; the epoch's sets are then
// timed together (TimeSets).
void StampTimes(CDsData& set, std::uint32_t presentation, const CWds* windows = nullptr,
                const COdsArray* objects = nullptr)
{
    // When windows and objects are given, the decode duration is worked out with them rather than
    // with the set's own, as for fade steps that rely on the first set's.
    SetDisplaySetTimes(set, presentation,
                       DecodeStart(presentation, DecodeDuration(set, windows, objects)));
}

// Stamps the sets in order. Each is decoded only after the set before it is
// on screen (its objects and palette are sent again while that set shows
// them), its window segment is stamped after its decoding starts, and no
// decoding starts at 0, which a stream reads as "no decoding time". A set
// whose time leaves too little for that comes later by the missing ticks,
// and the change is recorded.
void TimeSets(CEpochData& epoch, std::size_t first, const std::vector<SSetPlan>& plans,
              std::optional<std::uint32_t>& lastPts, std::vector<SAdjustment>& adjustments,
              double rate)
{
    // One frame in ticks, the least gap kept after the previous set when a set has no window
    // segment.
    const std::uint32_t frame = FrameToTicks(1, rate);
    for (std::size_t k = first; k < epoch.size(); ++k) {
        CDsData& set = epoch[k];
        const SSetPlan& plan = plans[k - first];
        // A plan may name, counted from first, an earlier set whose window and objects this set's
        // decoding is measured with; fade steps name their state's first set, the only one that
        // carries the object.
        const CDsData* like = plan.timedLike >= 0
                                  ? &epoch[first + static_cast<std::size_t>(plan.timedLike)]
                                  : nullptr;
        std::uint32_t duration =
            like ? DecodeDuration(set, like->Wds ? &*like->Wds : nullptr, &like->Objects)
                 : DecodeDuration(set);
        // The windows' total area sets a floor: the duration is at least the ticks for those
        // pixels plus one.
        if (set.Wds) {
            std::uint64_t pixels = 0;
            for (const SWindow& window : set.Wds->Windows)
                pixels += std::uint64_t{window.Width} * window.Height;
            duration = std::max(duration, WindowAreaTicks(pixels) + 1);
        }
        // Presentation is at least duration + 1, so the decoding time, presentation minus
        // duration, is at least 1 and never 0.
        std::uint64_t presentation = std::max<std::uint64_t>(plan.presentation, duration + 1);
        if (lastPts) {
            // Decoding may begin only once the previous set is presented: wanted 100, duration 50
            // and previous PTS 90 give 140, with decoding at 90.
            presentation =
                std::max<std::uint64_t>(presentation, *lastPts + std::uint64_t{duration});
            // A set without a window segment is still kept at least one frame after the previous
            // set.
            if (!set.Wds)
                presentation =
                    std::max<std::uint64_t>(presentation, *lastPts + std::uint64_t{frame});
        }
        // The result is clamped to 32 bits, and any change from the wanted time, the clamp
        // included, is recorded as a Later adjustment with the plan's lines.
        const auto given =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(presentation, 0xFFFFFFFFu));
        if (given != plan.presentation) {
            SAdjustment adjustment;
            adjustment.kind = EAdjustment::Later;
            adjustment.line = plan.line;
            adjustment.ending = plan.ending;
            adjustment.wanted = plan.presentation;
            adjustment.given = given;
            adjustments.push_back(adjustment);
        }
        // lastPts carries over to the next timing block and the next group, so they are placed
        // after this set.
        SetDisplaySetTimes(set, given, given - duration);
        lastPts = given;
    }
}

bool HasFades(const SGroupContext& group, const std::vector<SDisplayState>& states, int windows)
{
    // Fades are built only when exactly one lane has events; with two windows any fade settings
    // are ignored and the group is encoded plain.
    if (windows != 1)
        return false;
    for (const SDisplayState& state : states) {
        for (std::size_t i = 0; i < group.lanes.size(); ++i) {
            const std::int32_t index = state.eventIndex[i];
            if (index < 0)
                continue;
            const SFadeSettings* fade =
                group.lanes[i].events[static_cast<std::size_t>(index)].fadeSettings;
            if (fade)
                return true;
        }
    }
    return false;
}

// One picture a state shows: a line's, or the two lines' of a state where
// they overlap, drawn into one.
struct SShownPicture {
    // An event's key is EventKey(lane, event); a merged picture gets -1-k for its state k, which
    // no event key can equal.
    std::int64_t key = 0;  // the same picture has the same key throughout the group
    std::size_t lane = 0;  // whose window it goes in
    const QImage* picture = nullptr;
    SRect rect;
    bool forced = false;
};

struct SStateView {
    std::vector<SShownPicture> shown;  // lane 0 first
    std::array<std::int32_t, 2> line{-1, -1};
    bool merged = false;
};

// The lane goes in the high 32 bits and the event index in the low ones, so keys are non-negative
// and distinct while a lane has fewer than 2^32 events.
std::int64_t EventKey(std::size_t lane, std::size_t event)
{
    return static_cast<std::int64_t>(lane) << 32 | static_cast<std::int64_t>(event);
}

// Two overlapping pictures in one: the top/left line's pixels over the
// bottom/right line's, on their common palette.
QImage MergePictures(const QImage& under, const SRect& underRect, const QImage& over,
                     const SRect& overRect, const SRect& united, std::uint8_t transparent)
{
    // The indices of both pictures are copied unchanged onto over's colour table, which matches
    // under's because the whole group shares one quantised palette.
    QImage merged(united.right - united.left, united.bottom - united.top, QImage::Format_Indexed8);
    merged.setColorTable(over.colorTable());
    merged.fill(transparent);
    auto draw = [&](const QImage& picture, const SRect& rect, bool skipTransparent) {
        for (int y = 0; y < picture.height(); ++y) {
            const std::uint8_t* from = picture.constScanLine(y);
            std::uint8_t* to =
                merged.scanLine(y + rect.top - united.top) + (rect.left - united.left);
            for (int x = 0; x < picture.width(); ++x) {
                if (!skipTransparent || from[x] != transparent)
                    to[x] = from[x];
            }
        }
    };
    // under is copied whole, over only where it is not transparent, so where both have pixels
    // over's win.
    draw(under, underRect, false);
    draw(over, overRect, true);
    return merged;
}

// The object id and version each shown picture is sent with, and the
// states that open a new epoch.
struct SSentObject {
    std::uint16_t id = 0;
    std::uint8_t version = 0;
};

struct SObjectPlan {
    // State 0 always opens the first epoch; each later entry is the index of a state that opens a
    // new one.
    std::vector<std::size_t> starts{0};
    std::vector<std::vector<SSentObject>> sent;  // per state, per shown picture
};

// A picture keeps its object id while it shows. A new picture takes the id
// of one no longer on screen (shown neither now nor in the set before, which
// is on screen when this one is decoded) whose slot holds it, else a new id;
// when the epoch's 64 ids or its 4 MiB of slots would not hold it, a new
// epoch starts with that state.
SObjectPlan PlanObjects(const std::vector<SStateView>& views)
{
    // A slot keeps the size of the picture it was first made for even when a smaller picture
    // reuses it; next is the version the next object sent into it gets.
    struct SSlot {
        std::int64_t key = 0;
        int width = 0;  // of the first picture: the slot
        int height = 0;
        std::uint8_t next = 0;
    };
    SObjectPlan plan;
    plan.sent.resize(views.size());
    std::vector<SSlot> held;
    std::uint64_t bytes = 0;
    auto shows = [&](std::size_t k, std::int64_t key) {
        return std::any_of(views[k].shown.begin(), views[k].shown.end(),
                           [key](const SShownPicture& p) { return p.key == key; });
    };
    for (std::size_t k = 0; k < views.size(); ++k) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            // fresh means the epoch holds no slot yet, at state 0 or after a new epoch was opened;
            // then the previous state belongs to another epoch and need not be protected.
            const bool fresh = held.empty();
            // Working on a copy lets a state that does not fit leave the epoch as it was for the
            // retry.
            std::vector<SSlot> trial = held;
            std::uint64_t trialBytes = bytes;
            std::vector<SSentObject> sent;
            bool fits = true;
            for (const SShownPicture& picture : views[k].shown) {
                const int width = picture.picture->width();
                const int height = picture.picture->height();
                std::size_t id = trial.size();
                // A picture that already holds an id keeps it: the first slot whose key matches.
                for (std::size_t s = 0; s < trial.size() && id == trial.size(); ++s)
                    id = trial[s].key == picture.key ? s : id;
                // Example: A in state 0 gets id 0, version 0; B in state 1 cannot take slot 0,
                // since A showed in state 0, and gets id 1; C in state 2, no larger than A, reuses
                // id 0 with version 1.
                if (id == trial.size()) {
                    std::uint64_t best = 0;
                    // Otherwise the smallest slot at least as large on both sides whose picture
                    // shows neither now nor in the previous state is reused; on equal areas the
                    // lower id is kept.
                    for (std::size_t s = 0; s < trial.size(); ++s) {
                        const SSlot& slot = trial[s];
                        const std::uint64_t area = std::uint64_t(slot.width) * slot.height;
                        if (slot.width < width || slot.height < height || shows(k, slot.key) ||
                            (k > 0 && !fresh && shows(k - 1, slot.key)) ||
                            (id != trial.size() && area >= best))
                            continue;
                        id = s;
                        best = area;
                    }
                }
                if (id == trial.size()) {
                    const std::uint64_t more = std::uint64_t(width) * height;
                    // A new id is refused past 64 ids, or when the slot bytes would go past 4 MiB;
                    // the state then moves to a new epoch.
                    if (trial.size() >= EpochObjectIds || trialBytes + more > EpochObjectBytes) {
                        fits = false;
                        break;
                    }
                    trial.push_back({picture.key, width, height, 0});
                    trialBytes += more;
                }
                // The slot now belongs to the new picture, and each sending bumps its version,
                // which wraps after 256; a picture sent again in a later state gets a new version
                // too.
                trial[id].key = picture.key;
                sent.push_back({static_cast<std::uint16_t>(id), trial[id].next++});
            }
            // A fresh epoch holds any one state.
            if (fits || fresh) {
                held = std::move(trial);
                bytes = trialBytes;
                plan.sent[k] = std::move(sent);
                break;
            }
            // The state did not fit, so it opens a new epoch and is placed again with no slots
            // held.
            plan.starts.push_back(k);
            held.clear();
            bytes = 0;
        }
    }
    return plan;
}

// Encodes one set per state and the clearing set. Stops at an object that
// cannot be coded, leaving the sets made so far.
void EncodePlain(SComposedGroup& composed, SGroupContext& group,
                 const std::vector<SDisplayState>& states,
                 const std::vector<std::vector<QImage>>& indexed, const SQuantised& palette,
                 double rate)
{
    CEpochData& epoch = composed.epoch;
    std::uint16_t& counter = composed.compositions;
    // What each state shows; overlapping pictures of both lanes become one.
    std::vector<QImage> mergedPictures;
    // One entry is reserved per state, the most merges there can be, so the pointers taken into
    // this vector below stay valid.
    mergedPictures.reserve(states.size());
    std::vector<SStateView> views(states.size());
    for (std::size_t k = 0; k < states.size(); ++k) {
        SStateView& view = views[k];
        for (std::size_t i = 0; i < group.lanes.size(); ++i) {
            const std::int32_t index = states[k].eventIndex[i];
            if (index < 0)
                continue;
            const auto e = static_cast<std::size_t>(index);
            const SDisplayEvent& event = group.lanes[i].events[e];
            view.line[i] = event.line;
            // Pointers into indexed are kept; indexed is not changed while they are in use.
            view.shown.push_back({EventKey(i, e), i, &indexed[i][e], event.rect, event.forced});
        }
        // Only two pictures whose rectangles overlap are merged, with lane 1's picture drawn under
        // lane 0's.
        if (view.shown.size() == 2 && Overlaps(view.shown[0].rect, view.shown[1].rect)) {
            SRect united;
            bool any = false;
            Unite(united, view.shown[0].rect, any);
            Unite(united, view.shown[1].rect, any);
            mergedPictures.push_back(MergePictures(*view.shown[1].picture, view.shown[1].rect,
                                                   *view.shown[0].picture, view.shown[0].rect,
                                                   united, palette.transparentIndex));
            const std::int64_t key = std::int64_t{-1} - static_cast<std::int64_t>(k);
            // One picture of both: forced when either line is.
            view.shown = {{key, 0, &mergedPictures.back(), united,
                           view.shown[0].forced || view.shown[1].forced}};
            view.merged = true;
            // The merge is recorded with both lines at the state's start, wanted and given alike,
            // since nothing moves in time.
            SAdjustment adjustment;
            adjustment.kind = EAdjustment::Merged;
            adjustment.line = view.line;
            adjustment.wanted = adjustment.given = FrameToTicks(states[k].startFrame, rate);
            group.adjustments.push_back(adjustment);
        }
    }

    const std::size_t first = epoch.size();
    std::vector<SSetPlan> plans;
    const SObjectPlan objects = PlanObjects(views);
    // Coded data is cached by picture address, so a picture shown over several states is encoded
    // once; each merged picture has its own address.
    std::map<const QImage*, std::vector<std::uint8_t>> coded;
    const std::vector<std::size_t>& starts = objects.starts;
    // Declared outside the loop because after it this holds the last epoch's windows, which the
    // clearing set reuses.
    std::vector<SWindow> windows;
    for (std::size_t s = 0; s < starts.size(); ++s) {
        const std::size_t from = starts[s];
        const std::size_t to = s + 1 < starts.size() ? starts[s + 1] : views.size();

        // The epoch's windows: one per lane over its pictures, or one over
        // everything where the lanes' pictures meet.
        std::array<SRect, 2> laneRects;
        std::array<bool, 2> used{false, false};
        SRect all;
        bool any = false;
        bool single = false;
        for (std::size_t k = from; k < to; ++k) {
            for (const SShownPicture& picture : views[k].shown) {
                Unite(laneRects[picture.lane], picture.rect, used[picture.lane]);
                Unite(all, picture.rect, any);
            }
            single = single || views[k].merged;
        }
        // One window covers everything when any state merged or when the two lanes' rectangles
        // overlap within the epoch; otherwise each used lane gets a window, with ids from 0 in
        // lane order.
        single = single || (used[0] && used[1] && Overlaps(laneRects[0], laneRects[1]));
        std::array<std::uint8_t, 2> windowOf{0, 0};
        windows.clear();
        if (single) {
            windows.push_back(WindowOf(all, 0));
        } else {
            for (std::size_t i = 0; i < 2; ++i) {
                if (!used[i])
                    continue;
                windowOf[i] = static_cast<std::uint8_t>(windows.size());
                windows.push_back(WindowOf(laneRects[i], windowOf[i]));
            }
        }

        for (std::size_t k = from; k < to; ++k) {
            const SStateView& view = views[k];
            epoch.emplace_back();
            CDsData& set = epoch.back();
            // The first set of each epoch is Epoch Start; later ones are Normal Case with two
            // windows and Acquisition Point with one.
            const ECompositionState composition =
                k == from ? ECompositionState::EpochStart
                          : (windows.size() == 2 ? ECompositionState::NormalCase
                                                 : ECompositionState::AcquisitionPoint);
            StartSet(set, composition, counter, group);
            // Every set carries the epoch's full window segment, whichever windows its objects
            // use.
            set.Wds.emplace();
            for (const SWindow& window : windows)
                set.Wds->AddWindow(window);

            SSetPlan plan;
            // The wanted time is the state's start frame in ticks; TimeSets may move it later.
            plan.presentation = FrameToTicks(states[k].startFrame, rate);
            // Name the lines that appear with this state, or all it shows.
            for (std::size_t i = 0; i < 2; ++i) {
                const std::int32_t index = states[k].eventIndex[i];
                // A line appears when its lane's event differs from the previous state's, even
                // across an epoch boundary; when none does, the plan names every line the state
                // shows.
                const bool appears = index >= 0 && (k == 0 || states[k - 1].eventIndex[i] != index);
                plan.line[i] = appears ? view.line[i] : -1;
            }
            if (plan.line[0] < 0 && plan.line[1] < 0)
                plan.line = view.line;

            // One graphics entry is made per set, in the same order as the sets, the clearing set
            // included.
            SSetGraphics& graphics = composed.graphics.emplace_back();
            for (const SShownPicture& shown : view.shown)
                graphics.shown.push_back({*shown.picture, shown.rect, shown.forced});
            bool failed = false;
            for (std::size_t j = 0; j < view.shown.size(); ++j) {
                const SShownPicture& picture = view.shown[j];
                SCompositionObject object;
                // Each object is placed at its picture's top-left corner; with one window every
                // object goes into window 0.
                object.ObjectId = objects.sent[k][j].id;
                object.WindowId = single ? 0 : windowOf[picture.lane];
                object.Forced = picture.forced;
                object.X = static_cast<std::uint16_t>(picture.rect.left);
                object.Y = static_cast<std::uint16_t>(picture.rect.top);
                set.Pcs.AddObject(object);
            }
            for (std::size_t j = 0; j < view.shown.size(); ++j) {
                const SSentObject& sent = objects.sent[k][j];
                // A picture sent again in a later set is coded once.
                const QImage* picture = view.shown[j].picture;
                auto data = coded.find(picture);
                if (data == coded.end())
                    data = coded.emplace(picture, EncodeObjectData(*picture)).first;
                // Work stops at the first object whose data cannot be added to the set.
                if (!AddObjectFragments(set, data->second, sent.id, sent.version)) {
                    failed = true;
                    break;
                }
            }
            if (!failed) {
                // The palette version stays 0 because every plain set sends the same group
                // palette.
                AddPalette(set, palette, 0, group.colourMatrix);
                set.End.emplace();
            }
            // The plan is pushed even for a failed set, so plans and sets stay one to one for
            // TimeSets.
            plans.push_back(plan);
            if (failed) {
                // The unfinished set goes out only if it still passes the
                // check, but never with unset time stamps.
                composed.timings.push_back({first, std::move(plans)});
                return;
            }
        }
    }

    // The clearing set shows no object, carries the last epoch's windows and is wanted at the end
    // frame of the last state, marked as ending.
    epoch.emplace_back();
    composed.graphics.emplace_back();
    CDsData& clearing = epoch.back();
    StartSet(clearing, ECompositionState::NormalCase, counter, group);
    clearing.Wds.emplace();
    for (const SWindow& window : windows)
        clearing.Wds->AddWindow(window);
    clearing.End.emplace();
    SSetPlan plan;
    plan.presentation = FrameToTicks(states.back().endFrame, rate);
    plan.line = views.back().line;
    plan.ending = true;
    plans.push_back(plan);
    composed.timings.push_back({first, std::move(plans)});
}

void EncodeFades(SComposedGroup& composed, SGroupContext& group,
                 const std::vector<SDisplayState>& states,
                 const std::vector<std::vector<QImage>>& indexed, const SQuantised& palette,
                 double rate)
{
    CEpochData& epoch = composed.epoch;
    std::uint16_t& counter = composed.compositions;
    for (std::size_t k = 0; k < states.size(); ++k) {
        const SDisplayState& state = states[k];
        // With one window only one lane has events, so each state shows exactly one event of that
        // lane.
        const std::size_t lane = state.eventIndex[0] >= 0 ? 0 : 1;
        const auto e = static_cast<std::size_t>(state.eventIndex[lane]);
        const SDisplayEvent& event = group.lanes[lane].events[e];

        // Fade frames are counted from the state's start; by default the fade-out starts at the
        // end, so there is none.
        const std::int32_t duration = static_cast<std::int32_t>(state.endFrame - state.startFrame);
        SFadeFrames frames;
        frames.fadeEnd = duration;
        frames.fadeOutStart = duration;
        if (event.fadeSettings) {
            // Percentages outside 0..100 would run the fades past the state.
            const double in = std::clamp(event.fadeSettings->FiDuration, 0, 100) / 100.0;
            const double out = std::clamp(event.fadeSettings->FoDuration, 0, 100) / 100.0;
            // Example: a 100-frame state with 20 and 30 percent gives a fade-in up to frame 20 and
            // a fade-out from frame 70.
            frames.fadeInEnd = static_cast<std::int32_t>(in * duration + 0.5);
            frames.fadeOutStart = static_cast<std::int32_t>(duration * (1 - out) + 0.5);
        }
        std::vector<SFadeStep> steps;
        // Only the last state asks for a clearing step; each state's first set opens an epoch of
        // its own.
        MakeFadeSteps(state.startFrame, state.endFrame, frames, SFadeLevels{},
                      k + 1 == states.size(), rate, steps);

        SFadeObject object;
        object.picture = &indexed[lane][e];
        // Each state is an epoch with one object, so id 0 serves every state without planning.
        object.objectId = 0;
        object.windowId = static_cast<std::uint8_t>(group.lanes[lane].windowId);
        object.left = static_cast<std::uint16_t>(event.rect.left);
        object.top = static_cast<std::uint16_t>(event.rect.top);
        object.window = WindowOf(group.lanes[lane]);
        object.forced = event.forced;
        // first is taken before building, so this state's timing plans are counted from its own
        // first set.
        const std::size_t first = epoch.size();
        BuildFadeDisplaySets(epoch, counter, object, palette, group, steps);
        // The state shows its line from its first set; the palette steps
        // continue it, the clearing step ends it.
        for (std::size_t s = 0; s < steps.size(); ++s) {
            SSetGraphics& graphics = composed.graphics.emplace_back();
            if (s == 0 && !steps[s].clear)
                graphics.shown.push_back({*object.picture, event.rect, event.forced});
            graphics.continues = s > 0 && !steps[s].clear;
        }

        // Every state is an epoch of its own with one object.
        std::vector<SSetPlan> plans;
        for (std::size_t s = 0; s < steps.size(); ++s) {
            SSetPlan plan;
            plan.presentation = steps[s].time;
            // Later steps are timed with the window and object of the state's first set (timedLike
            // 0), the only set that carries the object.
            plan.timedLike = s == 0 ? -1 : 0;
            plan.line[lane] = event.line;
            plan.ending = steps[s].clear;
            plans.push_back(plan);
        }
        composed.timings.push_back({first, std::move(plans)});
    }
}

// A line whose every state was too short to be kept (it overlaps lines of
// the other source for less than 5 frames each) still gets one state of its
// whole length, with the other source's line of its middle; the states it
// overlaps are cut back to make room.
void KeepEveryLine(SGroupContext& group, std::vector<SDisplayState>& states, double rate)
{
    for (std::size_t i = 0; i < group.lanes.size(); ++i) {
        const std::vector<SDisplayEvent>& events = group.lanes[i].events;
        for (std::size_t e = 0; e < events.size(); ++e) {
            const auto index = static_cast<std::int32_t>(e);
            if (std::any_of(states.begin(), states.end(),
                            [&](const SDisplayState& s) { return s.eventIndex[i] == index; }))
                continue;
            // Frames come from the event's own times; an event that spans no whole frame is left
            // for ReportUnshown.
            const std::uint32_t start = MsToFrame(events[e].start, rate);
            const std::uint32_t end = MsToFrame(events[e].end, rate);
            if (end <= start)
                continue;
            SDisplayState kept;
            kept.eventIndex[i] = index;
            kept.startFrame = start;
            kept.endFrame = end;
            const std::size_t other = 1 - i;
            // The other lane's event covering the middle frame joins the kept state, the last one
            // in lane order if several do; frames 100 to 103 give a middle of 101.
            const std::uint32_t middle = start + (end - start) / 2;
            const std::vector<SDisplayEvent>& others = group.lanes[other].events;
            for (std::size_t o = 0; o < others.size(); ++o) {
                if (MsToFrame(others[o].start, rate) <= middle &&
                    middle < MsToFrame(others[o].end, rate))
                    kept.eventIndex[other] = static_cast<std::int32_t>(o);
            }

            std::vector<SDisplayState> cut;
            for (const SDisplayState& state : states) {
                // States wholly outside the kept span stay as they are; overlapping ones keep only
                // their parts before and after it, so one that spans it splits in two, and the
                // parts may be shorter than 5 frames.
                if (state.endFrame <= start || state.startFrame >= end) {
                    cut.push_back(state);
                    continue;
                }
                if (state.startFrame < start)
                    cut.push_back({state.eventIndex, state.startFrame, start});
                if (state.endFrame > end)
                    cut.push_back({state.eventIndex, end, state.endFrame});
            }
            cut.push_back(kept);
            // stable_sort keeps states with equal start frames in the order they were pushed,
            // which puts the kept state after the others.
            std::stable_sort(cut.begin(), cut.end(),
                             [](const SDisplayState& a, const SDisplayState& b) {
                                 return a.startFrame < b.startFrame;
                             });
            states = std::move(cut);

            // The adjustment records both lines and the kept length in frames; wanted and given
            // are the same start.
            SAdjustment adjustment;
            adjustment.kind = EAdjustment::Kept;
            adjustment.line[i] = events[e].line;
            if (kept.eventIndex[other] >= 0)
                adjustment.line[other] =
                    others[static_cast<std::size_t>(kept.eventIndex[other])].line;
            adjustment.wanted = adjustment.given = FrameToTicks(start, rate);
            adjustment.frames = end - start;
            group.adjustments.push_back(adjustment);
        }
    }
}

// Lines that no display state shows are reported, never dropped unseen.
void ReportUnshown(SGroupContext& group, const std::vector<SDisplayState>& states, double rate)
{
    for (std::size_t i = 0; i < group.lanes.size(); ++i) {
        const std::vector<SDisplayEvent>& events = group.lanes[i].events;
        for (std::size_t e = 0; e < events.size(); ++e) {
            // This runs after KeepEveryLine, so only lines that are still without any state are
            // reported.
            const bool shown =
                std::any_of(states.begin(), states.end(), [&](const SDisplayState& s) {
                    return s.eventIndex[i] == static_cast<std::int32_t>(e);
                });
            if (shown)
                continue;
            SAdjustment adjustment;
            adjustment.kind = EAdjustment::NotShown;
            adjustment.line[i] = events[e].line;
            // The wanted time is the start converted to a frame and back to ticks; no given time
            // is set.
            adjustment.wanted = FrameToTicks(MsToFrame(events[e].start, rate), rate);
            group.adjustments.push_back(adjustment);
        }
    }
}

}  // namespace

void MakeFadeSteps(std::uint32_t startFrame, std::uint32_t endFrame, const SFadeFrames& frames,
                   const SFadeLevels& levels, bool isLast, double rate,
                   std::vector<SFadeStep>& steps)
{
    // at turns a frame offset from the state's start into ticks; blend interpolates a level
    // linearly and truncates it.
    auto at = [&](std::int64_t f) {
        return FrameToTicks(static_cast<std::uint32_t>(startFrame + f), rate);
    };
    auto blend = [](double from, double to, double t) {
        return static_cast<std::uint8_t>(from * (1 - t) + to * t);
    };

    std::int64_t last = 0;
    // Without a fade-in, a single step at frame 0 shows the full level.
    if (frames.fadeInEnd == 0) {
        steps.push_back({at(0), false, true, levels.full});
    } else {
        // Otherwise a step comes every 2 frames from fadeStart to fadeInEnd, rising from the start
        // level to full with t = f / fadeInEnd; for an odd range the last step falls one frame
        // short of fadeInEnd.
        for (std::int64_t f = frames.fadeStart; f <= frames.fadeInEnd; f += 2) {
            const double t = static_cast<double>(f) / frames.fadeInEnd;
            steps.push_back({at(f), false, true, blend(levels.start, levels.full, t)});
            last = f;
        }
    }

    std::int64_t fadeOutStart = frames.fadeOutStart;
    if (frames.fadeInEnd != 0) {
        // After a fade-in, the fade-out cannot begin before two frames past the last fade-in step;
        // when it would begin later, an extra step is added at that frame.
        if (fadeOutStart < last + 2)
            fadeOutStart = last + 2;
        else
            steps.push_back({at(last + 2), false, false, 0});
    }

    const double outLength = static_cast<double>(frames.fadeEnd - fadeOutStart);
    // Fade-out steps come every 2 frames before fadeEnd, going from full towards the end level
    // without reaching it; fade-in to 20 and fade-out from 70 over 100 frames, from fadeStart 0,
    // give steps at 0, 2 to 20, 22, and 70, 72 to 98.
    for (std::int64_t f = fadeOutStart; f < frames.fadeEnd; f += 2) {
        // Without a fade-in the first step already shows the full picture
        // at frame 0; a fade-out from frame 0 would repeat it at that time.
        if (f == 0 && frames.fadeInEnd == 0)
            continue;
        const double t = static_cast<double>(f - fadeOutStart) / outLength;
        steps.push_back({at(f), false, true, blend(levels.full, levels.end, t)});
        last = f;
    }

    // Only the last state gets a clearing step at endFrame, and only when that falls after the
    // frame of the last step.
    if (isLast && endFrame >= startFrame + last + 1)
        steps.push_back({FrameToTicks(endFrame, rate), true, false, 0});
}

void BuildFadeDisplaySets(CEpochData& epoch, std::uint16_t& compositionCounter,
                          const SFadeObject& object, const SQuantised& palette,
                          const SGroupContext& group, const std::vector<SFadeStep>& steps)
{
    const std::size_t first = epoch.size();
    std::uint8_t paletteVersion = 0;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const SFadeStep& step = steps[k];
        epoch.emplace_back();
        CDsData& set = epoch.back();
        // The first step's set opens an epoch; the rest are Normal Case.
        StartSet(set, k == 0 ? ECompositionState::EpochStart : ECompositionState::NormalCase,
                 compositionCounter, group);

        const bool shows = !step.clear;
        if (shows) {
            SCompositionObject shown;
            shown.ObjectId = object.objectId;
            shown.WindowId = object.windowId;
            shown.Forced = object.forced;
            shown.X = object.left;
            shown.Y = object.top;
            set.Pcs.AddObject(shown);
        }
        // Palette steps after the first become palette-only updates.
        if (step.paletteStep)
            set.Pcs.PaletteUpdate = k > 0;
        // The window segment goes into the first set and into every step that is not a palette
        // step.
        if (k == 0 || !step.paletteStep) {
            set.Wds.emplace();
            set.Wds->AddWindow(object.window);
        }
        // The object is sent only in the first set, as version 0; the later sets only refer to it.
        if (k == 0)
            AddObjectSegments(set, *object.picture, object.objectId, 0);

        if (step.paletteStep) {
            SQuantised faded = palette;
            // Each colour's alpha is scaled by the step's level out of 255, so alpha 255 at level
            // 128 gives 128.
            for (QRgb& colour : faded.palette)
                colour = qRgba(qRed(colour), qGreen(colour), qBlue(colour),
                               qAlpha(colour) * step.alpha / 255);
            // Each palette step takes the next version, counting from 0 and wrapping after 256.
            AddPalette(set, faded, paletteVersion++, group.colourMatrix);
        } else if (k == 0) {
            AddPalette(set, palette, 0, group.colourMatrix);
        }
        set.End.emplace();

        // Later sets are timed with the window and object of the state's
        // first set, which the decoder still holds.
        const CDsData& head = epoch[first];
        // head is looked up afresh on each pass, after emplace_back, which can reallocate epoch
        // and invalidate an earlier reference.
        if (k == 0)
            StampTimes(set, step.time);
        else
            StampTimes(set, step.time, head.Wds ? &*head.Wds : nullptr, &head.Objects);
    }
}

EGroupResult ComposeGroup(SGroupContext& group, SComposedGroup& composed)
{
    // Any earlier content is dropped, so a refused group leaves an empty result.
    composed = SComposedGroup{};
    const double rate = NominalRateOfCode(group.frameRateCode);
    // The check is written this way so that a NaN rate, which fails rate > 0, is refused too.
    if (!(rate > 0))
        return EGroupResult::NotEncoded;
    composed.rate = rate;
    std::vector<SDisplayState> states;
    if (!MakeDisplayStates(group, states))
        return EGroupResult::NotEncoded;
    // The frame check uses the rectangles as they are before padding.
    if (!InsideFrame(group))
        return EGroupResult::NotEncoded;

    std::vector<const QImage*> pictures;
    for (const SWindowLane& lane : group.lanes) {
        for (const SDisplayEvent& event : lane.events)
            pictures.push_back(&event.image);
    }
    std::vector<QImage> reduced;
    SQuantised palette;
    // All pictures of the group are quantised together, so they share one palette and one
    // transparent index.
    if (!QuantiseGroup(pictures, reduced, palette))
        return EGroupResult::NotEncoded;
    std::vector<std::vector<QImage>> indexed(group.lanes.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < group.lanes.size(); ++i) {
        for (SDisplayEvent& event : group.lanes[i].events) {
            // next walks reduced in the same lane-then-event order that was used to gather the
            // pictures.
            indexed[i].push_back(std::move(reduced[next++]));
            PadSmallPicture(indexed[i].back(), event.rect, palette.transparentIndex, group);
        }
    }
    // Windows are assigned after padding, so they cover the padded rectangles.
    const int windows = AssignWindows(group);
    // This runs before ReportUnshown, so only lines that are still without a state are reported.
    KeepEveryLine(group, states, rate);
    ReportUnshown(group, states, rate);

    if (HasFades(group, states, windows))
        EncodeFades(composed, group, states, indexed, palette, rate);
    else
        EncodePlain(composed, group, states, indexed, palette, rate);
    // The result is Written even when EncodePlain stopped at an object that could not be coded;
    // the sets made up to then are kept.
    return EGroupResult::Written;
}

void StampComposedGroup(SComposedGroup& composed, std::optional<std::uint32_t>& lastPts,
                        std::vector<SAdjustment>& adjustments, std::uint16_t& compositionCounter)
{
    // Timing blocks run in the order they were added and share lastPts, so each is placed after
    // the one before.
    for (const SSetTiming& timing : composed.timings)
        TimeSets(composed.epoch, timing.first, timing.plans, lastPts, adjustments, composed.rate);
    // The compositions were numbered from 0 within the group.
    for (CDsData& set : composed.epoch)
        set.Pcs.CompositionNumber =
            static_cast<std::uint16_t>(set.Pcs.CompositionNumber + compositionCounter);
    // The counter advances by the number of compositions the group made, wrapping at 65536.
    compositionCounter = static_cast<std::uint16_t>(compositionCounter + composed.compositions);
}

EGroupResult WriteComposedGroup(SComposedGroup& composed, std::optional<std::uint32_t>& lastPts,
                                std::vector<SAdjustment>& adjustments, QIODevice& main,
                                QIODevice* mui, std::uint16_t& compositionCounter)
{
    StampComposedGroup(composed, lastPts, adjustments, compositionCounter);
    // Only a Failed write is reported; any other result counts as written.
    return WriteEpoch(composed.epoch, main, mui) == EWriteResult::Failed ? EGroupResult::WriteFailed
                                                                         : EGroupResult::Written;
}

EGroupResult EncodeGroup(SGroupContext& group, QIODevice& main, QIODevice* mui,
                         std::uint16_t& compositionCounter)
{
    SComposedGroup composed;
    // Nothing is written when the group could not be composed.
    const EGroupResult result = ComposeGroup(group, composed);
    if (result != EGroupResult::Written)
        return result;
    return WriteComposedGroup(composed, group.lastPts, group.adjustments, main, mui,
                              compositionCounter);
}

}  // namespace tandeo
