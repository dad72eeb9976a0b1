/*
 * Tests ParseFileFilter, which splits a pipe-separated filter string into label and pattern
 * entries, and FilterExtension, which gives an entry's default extension. It also checks that a
 * UserDialogs made without a window cancels every question.
 */
#include "platform/UserDialogs.h"

#include <gtest/gtest.h>

namespace tandeo {

namespace {

TEST(FileFilter, EntriesAndTheirExtensions)
{
    // Labels and patterns alternate between '|'. Patterns split on ';' with spaces trimmed, and
    // the final "||" ends the list, leaving four entries.
    const auto entries = ParseFileFilter(QStringLiteral(
        "Sup file(*.sup)|*.sup|Pes file(*.pes)|*.pes|Image file (*.bmp;*.jpg)|*.bmp; *.jpg|"
        "All files(*.*)|*.*||"));
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0], (SFileFilterEntry{"Sup file(*.sup)", {"*.sup"}}));
    EXPECT_EQ(entries[2], (SFileFilterEntry{"Image file (*.bmp;*.jpg)", {"*.bmp", "*.jpg"}}));
    // The extension comes from the first pattern, so "*.bmp; *.jpg" gives ".bmp" and "*.*" gives
    // none.
    const char* const extensions[] = {".sup", ".pes", ".bmp", ""};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(FilterExtension(entries[i]), QString(extensions[i])) << i;
}

TEST(FileFilter, MalformedFiltersGiveWhatIsWhole)
{
    EXPECT_TRUE(ParseFileFilter(QString()).isEmpty());
    EXPECT_TRUE(ParseFileFilter(QStringLiteral("Lonely label")).isEmpty());
    // A label left without its pattern is dropped; the complete pair before it is kept.
    EXPECT_EQ(ParseFileFilter(QStringLiteral("A|*.a|B")).size(), 1);
    EXPECT_EQ(FilterExtension(SFileFilterEntry{"none", {}}), QString());
    EXPECT_EQ(FilterExtension(SFileFilterEntry{"any", {"*"}}), QString());
}

TEST(UserDialogs, WithoutTheWindowEveryQuestionIsCancelled)
{
    int index = 1;
    // Every call, including the save dialog with its filter index, returns an empty name, and the
    // colour picker returns false.
    EXPECT_TRUE(UserDialogs().GetOpenFileName("A|*.a||", "x.a", "Open").isEmpty());
    EXPECT_TRUE(UserDialogs().GetSaveFileName("A|*.a||", "x.a", index).isEmpty());
    QRgb colour = 0;
    EXPECT_FALSE(UserDialogs().PickColour(colour));
}

}  // namespace

}  // namespace tandeo
