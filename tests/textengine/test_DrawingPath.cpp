/*
 * Checks DrawingPath, which turns a string of drawing commands and an x and y scale into a
 * QPainterPath, against a table of cases. Each case gives the expected bounding box, compared
 * within one unit on each edge, a point the shape must fill and a point inside the box it must
 * leave empty. A null box means the path must be empty instead. The cases cover straight lines,
 * Bezier curves, splines, two separate figures, commands written without spaces, and inputs that
 * draw nothing.
 */
#include "textengine/DrawingPath.h"

#include <gtest/gtest.h>

namespace tandeo {

TEST(DrawingPath, ShapesOfTheDrawingCommands)
{
    struct Case {
        const char* Name;
        const char* Commands;
        double Scale;
        QRectF Box;       // bounding box; empty: nothing drawn
        QPointF Inside;   // a point the shape fills
        QPointF Outside;  // a point in its box that it leaves empty
    } cases[] = {
        {"square", "m 0 0 l 100 0 100 100 0 100", 1, {0, 0, 100, 100}, {50, 50}, {-1, -1}},
        {"scaled", "m 0 0 l 100 0 100 100 0 100", 0.5, {0, 0, 50, 50}, {25, 25}, {-1, -1}},
        {"two figures",
         "m 0 0 l 10 0 10 10 0 10 m 20 0 l 30 0 30 10 20 10",
         1,
         {0, 0, 30, 10},
         {25, 5},
         {15, 5}},
        {"curve", "m 0 0 b 0 100 100 100 100 0", 1, {0, 0, 100, 75}, {50, 40}, {2, 70}},
        {"spline", "m 0 0 s 100 0 100 100 0 100 c", 1, {0, 0, 95.83, 95.83}, {50, 50}, {94, 6}},
        {"no spaces", "m0 0l50 0 50 50", 1, {0, 0, 50, 50}, {40, 10}, {10, 40}},
        {"move only", "m 10 10", 1, {}, {}, {}},
        {"no command", "10 10 20 20", 1, {}, {}, {}},
        {"odd number", "m 0 0 l 10 0 10 10 5", 1, {0, 0, 10, 10}, {8, 3}, {2, 8}},
    };
    for (const Case& c : cases) {
        // The same factor goes to both axes, so in the "scaled" case the 100-unit square becomes a
        // 50-unit box.
        const QPainterPath path = DrawingPath(c.Commands, c.Scale, c.Scale);
        // A default QRectF is null, so the cases with {} only check that the path is empty; their
        // Inside and Outside points are never read.
        if (c.Box.isNull()) {
            EXPECT_TRUE(path.isEmpty()) << c.Name;
            continue;
        }
        // In the curve case both inner control points sit at y 100, so the cubic reaches
        // 3·t·(1−t)·100. That peaks at 75 when t is 0.5, which is why the box is only 75 high.
        const QRectF box = path.boundingRect();
        EXPECT_NEAR(box.left(), c.Box.left(), 1.0) << c.Name;
        EXPECT_NEAR(box.top(), c.Box.top(), 1.0) << c.Name;
        EXPECT_NEAR(box.right(), c.Box.right(), 1.0) << c.Name;
        EXPECT_NEAR(box.bottom(), c.Box.bottom(), 1.0) << c.Name;
        EXPECT_TRUE(path.contains(c.Inside)) << c.Name;
        EXPECT_FALSE(path.contains(c.Outside)) << c.Name;
    }
}

}  // namespace tandeo
