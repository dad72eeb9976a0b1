#include "source/Coverage.h"

#include "platform/VectorState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// The first cell from `from` on that is not 0 (or -0), or `end`.
int NextEdgeCellPlain(const float* row, int from, int end)
{
    while (from < end && row[from] == 0.0f)
        ++from;
    return from;
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) int NextEdgeCellWide(const float* row, int from, int end)
{
    const __m256 zero = _mm256_setzero_ps();
    for (; from + 8 <= end; from += 8) {
        const int empty =
            _mm256_movemask_ps(_mm256_cmp_ps(_mm256_loadu_ps(row + from), zero, _CMP_EQ_OQ));
        if (empty != 0xFF) {
            _mm256_zeroupper();
            return from + __builtin_ctz(~static_cast<unsigned>(empty));
        }
    }
    _mm256_zeroupper();
    return NextEdgeCellPlain(row, from, end);
}

int NextEdgeCell(const float* row, int from, int end)
{
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide ? NextEdgeCellWide(row, from, end) : NextEdgeCellPlain(row, from, end);
}
#else
int NextEdgeCell(const float* row, int from, int end)
{
    return NextEdgeCellPlain(row, from, end);
}
#endif

// The accumulation is a difference along each pixel row: a row's running
// sum of `cells` is the signed coverage of its pixels (the winding number
// integrated over the pixel). An edge adds, per row it crosses, the share
// of every pixel that lies right of it, times the height it spans in that
// row and its direction.
//
// The cells live in a store of the thread's own that is all zero between
// uses: each use clears only the cells it touched, and each row's touched
// span is all that resolving a row reads. A fresh block of the picture's
// size for every coverage would cost a page fault a page and its clearing.
struct SCellStore {
    std::vector<float> cells;  // all zero between uses
    std::vector<int> first;    // per row, the touched span [first, end)
    std::vector<int> end;
};

class CCoverageCells {
public:
    CCoverageCells(int width, int height) : width_(width), height_(height)
    {
        thread_local SCellStore store;
        store_ = &store;
        const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        if (store_->cells.size() < size)
            store_->cells.resize(size, 0.0f);
        store_->first.assign(static_cast<std::size_t>(height), width);
        store_->end.assign(static_cast<std::size_t>(height), 0);
    }
    ~CCoverageCells()
    {
        for (int y = 0; y < height_; ++y) {
            const auto row = static_cast<std::size_t>(y);
            if (store_->first[row] < store_->end[row])
                std::fill(Row(y) + store_->first[row], Row(y) + store_->end[row], 0.0f);
        }
    }
    CCoverageCells(const CCoverageCells&) = delete;
    CCoverageCells& operator=(const CCoverageCells&) = delete;

    void AddEdge(QPointF a, QPointF b)
    {
        if (a.y() == b.y() || !std::isfinite(a.x()) || !std::isfinite(a.y()) ||
            !std::isfinite(b.x()) || !std::isfinite(b.y()))
            return;
        float direction = 1.0f;
        if (a.y() > b.y()) {
            std::swap(a, b);
            direction = -1.0f;
        }
        const double top = std::max(a.y(), 0.0);
        const double bottom = std::min(b.y(), static_cast<double>(height_));
        if (top >= bottom)
            return;
        const double slope = (b.x() - a.x()) / (b.y() - a.y());
        for (int row = static_cast<int>(std::floor(top)); row < bottom; ++row) {
            const double y0 = std::max(top, static_cast<double>(row));
            const double y1 = std::min(bottom, static_cast<double>(row) + 1);
            if (y1 <= y0)
                continue;
            const double x0 = a.x() + (y0 - a.y()) * slope;
            const double x1 = a.x() + (y1 - a.y()) * slope;
            AddRowPiece(row, std::min(x0, x1), std::max(x0, x1),
                        static_cast<float>((y1 - y0) * direction));
        }
    }

    // Byte coverage of every pixel, by the fill rule. Most cells of a row
    // are empty; adding an empty cell (0 or -0) leaves the running sum as
    // it is, so the pixels up to the next edge take the byte already made.
    void Resolve(QImage& alpha, bool oddEven) const
    {
        const auto byte = [oddEven](float cover) {
            float c = std::fabs(cover);
            if (c > 1.0f) {
                if (oddEven) {
                    c = std::fmod(c, 2.0f);
                    if (c > 1.0f)
                        c = 2.0f - c;
                } else {
                    c = 1.0f;
                }
            }
            return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
        };
        for (int y = 0; y < height_; ++y) {
            const float* row = Row(y);
            std::uint8_t* out = alpha.scanLine(y);
            float cover = 0.0f;
            std::uint8_t value = byte(cover);
            // Nothing left of the touched span: the sum is 0 there.
            const int end = store_->end[static_cast<std::size_t>(y)];
            int x = std::min(store_->first[static_cast<std::size_t>(y)], end);
            std::memset(out, value, static_cast<std::size_t>(x));
            while (x < end) {
                if (row[x] == 0.0f) {
                    const int next = NextEdgeCell(row, x + 1, end);
                    if (next - x <= 8) {
                        for (; x < next; ++x)
                            out[x] = value;
                    } else {
                        std::memset(out + x, value, static_cast<std::size_t>(next - x));
                        x = next;
                    }
                    continue;
                }
                cover += row[x];
                value = byte(cover);
                out[x++] = value;
            }
            // Nor right of it: the sum stays.
            std::memset(out + end, value, static_cast<std::size_t>(width_ - end));
        }
    }

private:
    // The edge runs from x0 to x1 (x0 <= x1) over `height` of one row.
    // With G(u) the mean of max(0, u - x) along the edge, the share of pixel
    // i right of it is G(i + 1) - G(i); the cells take the differences of
    // those shares from one pixel to the next.
    void AddRowPiece(int row, double x0, double x1, float height)
    {
        if (std::floor(x0) >= width_)
            return;
        float* cells = Row(row);
        const double run = x1 - x0;
        const double middle = (x0 + x1) / 2;
        auto ramp = [&](double u) {
            if (u <= x0)
                return 0.0;
            if (u >= x1)
                return u - middle;
            return (u - x0) * (u - x0) / (2 * run);
        };
        const int first = static_cast<int>(std::max(std::floor(x0), 0.0));
        const int last = static_cast<int>(std::min(std::ceil(x1), width_ - 1.0));
        int& touchedFirst = store_->first[static_cast<std::size_t>(row)];
        int& touchedEnd = store_->end[static_cast<std::size_t>(row)];
        // An edge wholly left of the area still hands its share to cell 0.
        touchedFirst = std::min(touchedFirst, first);
        touchedEnd = std::max(touchedEnd, std::max(first, last) + 1);
        // The pixels left of the area hand their share on to the first one.
        double g0 = ramp(first - 1), g1 = ramp(first);
        if (first == 0)
            cells[0] += static_cast<float>((g1 - g0) * height);
        for (int i = first; i <= last; ++i) {
            const double g2 = ramp(i + 1);
            cells[i] += static_cast<float>((g2 - 2 * g1 + g0) * height);
            g0 = g1;
            g1 = g2;
        }
    }

    float* Row(int row) const
    {
        return store_->cells.data() + static_cast<std::size_t>(row) * width_;
    }

    int width_;
    int height_;
    SCellStore* store_;
};

// A cubic curve as chords: n equal steps of t stray from it by at most an
// eighth of its largest second derivative over n squared, which is at most
// six times the larger second difference of its control points.
void AddCurve(CCoverageCells& cells, QPointF p0, QPointF p1, QPointF p2, QPointF p3)
{
    constexpr double Tolerance = 0.05;
    constexpr int MostSteps = 1000;
    const QPointF d1 = p0 - 2 * p1 + p2;
    const QPointF d2 = p1 - 2 * p2 + p3;
    const double bend = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
    const double wanted = std::ceil(std::sqrt(0.75 * bend / Tolerance));
    const int steps =
        std::isfinite(wanted) ? std::clamp(static_cast<int>(wanted), 1, MostSteps) : 1;
    QPointF from = p0;
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double u = 1 - t;
        const QPointF to =
            i == steps ? p3
                       : u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
        cells.AddEdge(from, to);
        from = to;
    }
}

}  // namespace

QImage CoverPath(const QPainterPath& path, const QRect& area)
{
    if (area.isEmpty())
        return {};
    QImage alpha(area.size(), QImage::Format_Alpha8);
    if (alpha.isNull())
        return {};
    CCoverageCells cells(area.width(), area.height());
    // The cells were just cleared by the C library; the edges' arithmetic
    // that follows is SSE-encoded.
    CleanVectorState();
    const QPointF origin = area.topLeft();
    // Every subpath is closed back to its start; curves are cut into
    // chords that stay within a twentieth of a pixel of them.
    QPointF start, at;
    bool open = false;
    auto close = [&] {
        if (open)
            cells.AddEdge(at, start);
        open = false;
    };
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF point = QPointF(e.x, e.y) - origin;
        switch (e.type) {
        case QPainterPath::MoveToElement:
            close();
            start = at = point;
            open = true;
            break;
        case QPainterPath::LineToElement:
            cells.AddEdge(at, point);
            at = point;
            break;
        case QPainterPath::CurveToElement: {
            if (i + 2 >= count)
                return {};
            const QPointF c1 = point;
            const QPointF c2 = QPointF(path.elementAt(i + 1).x, path.elementAt(i + 1).y) - origin;
            const QPointF end = QPointF(path.elementAt(i + 2).x, path.elementAt(i + 2).y) - origin;
            i += 2;
            AddCurve(cells, at, c1, c2, end);
            at = end;
            break;
        }
        case QPainterPath::CurveToDataElement: break;  // taken with its curve
        }
    }
    close();
    cells.Resolve(alpha, path.fillRule() == Qt::OddEvenFill);
    return alpha;
}
