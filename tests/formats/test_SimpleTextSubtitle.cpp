/*
 * Tests the in-memory script model CSimpleTextSubtitle: how AddEntry cleans text, times and style
 * names, how RegisterStyle renames a clashing style and moves its entries along, how missing
 * styles fall back to a generated Default, how styles compare and turn into a font description,
 * and what Clear keeps. Every test builds its own script, so no state is shared between tests. The
 * unknown-style test also drives AskAboutUnknownStyles through a CRecordedMessages that records
 * each question and replays a fixed answer.
 */
#include "formats/SimpleTextSubtitle.h"

#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tandeo {

namespace {

// Fills in what the tests leave fixed: Unicode text, and no actor, effect, layer or margins. It
// leaves readOrder at its default, so the entry's order comes from how many entries are already
// stored.
void Add(CSimpleTextSubtitle& script, const QString& text, int start = 1000, int end = 2000,
         const std::string& style = "Default")
{
    script.AddEntry(text, true, start, end, style, "", "", 0, {});
}

// The font name serves as a label, so a test can tell which registered style ended up under which
// name.
std::unique_ptr<STSStyle> StyleWithFont(const std::string& font, double size = 24)
{
    auto style = std::make_unique<STSStyle>();
    style->fontName = font;
    style->fontSize = size;
    return style;
}

}  // namespace

TEST(SimpleTextSubtitle, AddEntryNormalises)
{
    // Each case says whether AddEntry keeps the entry, and if so the text and style it stores.
    // Surrounding white space is trimmed, including CR, LF, tab and the ideographic space. Text
    // that trims to nothing is dropped. An end before the start is dropped, but an equal end is
    // kept. CRLF and LF both become \N. A leading "**" is cut from the style name. An empty name
    // becomes "Default", but "**" alone leaves an empty name.
    struct Case {
        const char* Name;
        QString Text;
        int Start, End;
        std::string Style;
        bool Added;
        QString Stored;
        std::string StoredStyle;
    } cases[] = {
        {"plain", "Hello", 1000, 2000, "Main", true, "Hello", "Main"},
        {"trimmed", "  \t Hello \r\n", 1000, 2000, "Main", true, "Hello", "Main"},
        {"only white space", " \n \r\n\t", 1000, 2000, "Main", false, "", ""},
        {"reversed times", "Hello", 5000, 4000, "Main", false, "", ""},
        {"no duration", "Hello", 3000, 3000, "Main", true, "Hello", "Main"},
        {"line breaks", QString("a\r\nb\nc"), 0, 10, "Main", true, "a\\Nb\\Nc", "Main"},
        {"stars", "x", 0, 10, "**Title", true, "x", "Title"},
        {"empty style", "x", 0, 10, "", true, "x", "Default"},
        {"only stars", "x", 0, 10, "**", true, "x", ""},
        {"ideographic space trimmed", QString::fromUtf16(u"\u3000x\u3000"), 0, 10, "Main", true,
         "x", "Main"},
    };
    for (const Case& c : cases) {
        CSimpleTextSubtitle script;
        // Passes actor, effect, layer and margins that are not empty, so each case also checks
        // that these are stored unchanged.
        script.AddEntry(c.Text, true, c.Start, c.End, c.Style, "actor", "effect", 3, {1, 2, 3, 4});
        ASSERT_EQ(script.entries.size(), c.Added ? 1u : 0u) << c.Name;
        if (!c.Added)
            continue;
        const STSEntry& e = script.entries[0];
        EXPECT_EQ(e.text, c.Stored) << c.Name;
        EXPECT_EQ(e.style, c.StoredStyle) << c.Name;
        EXPECT_EQ(e.actor, "actor");
        EXPECT_EQ(e.effect, "effect");
        EXPECT_EQ(e.layer, 3);
        EXPECT_EQ(e.margins, (SMargins{1, 2, 3, 4}));
        EXPECT_EQ(e.readOrder, 0);
    }
}

TEST(SimpleTextSubtitle, ByteValuedTextKeepsHighBytesAtItsEnds)
{
    // 0xA0 may be the second byte of a double-byte character.
    CSimpleTextSubtitle script;
    // As bytes, only the trailing space is trimmed. The 0xA0 before it stays, although as a
    // Unicode unit it would be a no-break space.
    const QString bytes = QString(QChar(0xB0)) + QChar(0xA0) + " ";
    script.AddEntry(bytes, false, 0, 10, "", "", "", 0, {});
    ASSERT_EQ(script.entries.size(), 1u);
    EXPECT_EQ(script.entries[0].text, QString(QChar(0xB0)) + QChar(0xA0));
    EXPECT_FALSE(script.entries[0].unicodeText);
}

// By default readOrder is the number of entries already stored. So the rejected " " does not move
// the count, and "b" gets 1, not 2.
TEST(SimpleTextSubtitle, ReadOrderCountsEntries)
{
    CSimpleTextSubtitle script;
    Add(script, "a");
    Add(script, " ");  // not added, not counted
    Add(script, "b");
    // The extra last argument sets readOrder directly and overrides the count.
    script.AddEntry("c", true, 0, 1, "", "", "", 0, {}, 17);
    ASSERT_EQ(script.entries.size(), 3u);
    EXPECT_EQ(script.entries[0].readOrder, 0);
    EXPECT_EQ(script.entries[1].readOrder, 1);
    EXPECT_EQ(script.entries[2].readOrder, 17);
}

TEST(SimpleTextSubtitle, RegisteringClashingStyles)
{
    CSimpleTextSubtitle script;
    // An empty name is registered as "Default". That is why the entry added next under "Default"
    // later follows this style to "Default2".
    script.RegisterStyle("", StyleWithFont("First"));
    Add(script, "before", 0, 10, "Default");
    // A new style under a taken name takes the name. The older style moves to the first free
    // numbered name, and the entries that used it move with it.
    script.RegisterStyle("Default", StyleWithFont("Second"));
    Add(script, "after", 20, 30, "Default");
    ASSERT_EQ(script.styles.size(), 2u);
    EXPECT_EQ(script.styles.at("Default")->fontName, "Second");
    EXPECT_EQ(script.styles.at("Default2")->fontName, "First");
    EXPECT_EQ(script.entries[0].style, "Default2");
    EXPECT_EQ(script.entries[1].style, "Default");

    // A third "Default" pushes the second to the next free number.
    script.RegisterStyle("Default", StyleWithFont("Third"));
    // "Default2" is already taken, so the displaced style goes to "Default3".
    EXPECT_EQ(script.styles.at("Default3")->fontName, "Second");
    EXPECT_EQ(script.entries[1].style, "Default3");

    // An identical copy leaves the stored object where it is.
    const STSStyle* stored = script.styles.at("Default").get();
    script.RegisterStyle("Default", StyleWithFont("Third"));
    EXPECT_EQ(script.styles.at("Default").get(), stored);
    EXPECT_EQ(script.styles.size(), 3u);

    // The trailing digits of the clashing name are counted up past every taken number: Top3 and
    // Top4 are taken, so Top5 is used. A name with no digits gets "2" appended, and "9" becomes
    // "10". A digit run too long to be a number is treated as no number, so "2" is appended.
    struct Case {
        std::vector<std::string> Existing;
        std::string Name;
        std::string MovedTo;
    } numbered[] = {
        {{"Top3", "Top4"}, "Top3", "Top5"},
        {{"Sign10"}, "Sign10", "Sign11"},
        {{"Sign"}, "Sign", "Sign2"},
        {{"9"}, "9", "10"},
        {{"x12345678901234567890"}, "x12345678901234567890", "x123456789012345678902"},
    };
    for (const Case& c : numbered) {
        CSimpleTextSubtitle s;
        for (const std::string& name : c.Existing)
            s.RegisterStyle(name, StyleWithFont("Old"));
        s.RegisterStyle(c.Name, StyleWithFont("New"));
        ASSERT_TRUE(s.styles.count(c.MovedTo)) << c.Name;
        EXPECT_EQ(s.styles.at(c.MovedTo)->fontName, "Old") << c.Name;
        EXPECT_EQ(s.styles.at(c.Name)->fontName, "New") << c.Name;
    }

    // Names differ by case.
    CSimpleTextSubtitle cased;
    // Style names are compared case by case, so both names are stored.
    cased.RegisterStyle("default", StyleWithFont("Lower"));
    cased.RegisterStyle("Default", StyleWithFont("Upper"));
    EXPECT_EQ(cased.styles.size(), 2u);
}

TEST(SimpleTextSubtitle, UnknownStylesWarnOncePerNameUntilCancelled)
{
    // The model names the missing styles; the front end warns about them,
    // one question a name until the user cancels. Either way the entries
    // are drawn in "Default".
    for (bool ok : {true, false}) {
        CSimpleTextSubtitle script;
        // A Default style must exist so that unknown names have something to be replaced by.
        script.EnsureDefaultStyle(1);
        for (const char* style : {"Sign", "Note", "Sign", "Sign", "Note", "Default"})
            Add(script, "x", 0, 10, style);
        // Each unknown name is listed once, in the order it first appears. "Default" itself is
        // known and is not listed.
        script.ReplaceUnknownStyles();
        EXPECT_EQ(script.unknownStyles, (std::vector<std::string>{"Sign", "Note"}));
        for (const STSEntry& entry : script.entries)
            EXPECT_EQ(entry.style, "Default");

        CRecordedMessages messages;
        messages.AnswerOk = ok;
        // After a Cancel answer no more questions are asked, so ok=false yields only the "Sign"
        // question.
        AskAboutUnknownStyles(messages, script.unknownStyles);
        const QString tail =
            "\", changed to \"Default\"!\n\nPress Cancel to ignore further warnings.";
        std::vector<QString> expected{"Warning|Unknown style found: \"Sign" + tail};
        if (ok)
            expected.push_back("Warning|Unknown style found: \"Note" + tail);
        EXPECT_EQ(messages.Asked, expected) << ok;
        EXPECT_TRUE(messages.Shown.empty()) << ok;
        for (const STSEntry& entry : script.entries)
            EXPECT_EQ(entry.style, "Default") << ok;
    }
}

TEST(SimpleTextSubtitle, DefaultStyleAndResolution)
{
    CSimpleTextSubtitle script;
    // A generated Default uses the given character set and the Arial font, and sets
    // defaultStyleGenerated.
    STSStyle* generated = script.EnsureDefaultStyle(134);
    ASSERT_NE(generated, nullptr);
    EXPECT_TRUE(script.defaultStyleGenerated);
    EXPECT_EQ(generated->charSet, 134);
    EXPECT_EQ(generated->fontName, "Arial");
    // A second call returns the existing style, ignores the character set it is given, and clears
    // the flag.
    EXPECT_EQ(script.EnsureDefaultStyle(1), generated);
    EXPECT_FALSE(script.defaultStyleGenerated);

    // Gives Default a position base that styles left at their own default will inherit when
    // resolved.
    generated->positionBase = 1;
    auto sign = StyleWithFont("Sign");
    sign->charSet = 128;
    script.RegisterStyle("Sign", std::move(sign));
    auto fixed = StyleWithFont("Fixed");
    fixed->positionBase = 0;
    script.RegisterStyle("Fixed", std::move(fixed));
    Add(script, "a", 0, 10, "Sign");
    Add(script, "b", 0, 10, "Fixed");
    Add(script, "c", 0, 10, "Missing");

    // ResolveStyle copies the entry's style into out, and uses Default when the name is missing.
    STSStyle out;
    ASSERT_TRUE(script.ResolveStyle(0, out));
    EXPECT_EQ(out.fontName, "Sign");
    EXPECT_EQ(out.positionBase, 1);  // 2 takes the Default style's
    ASSERT_TRUE(script.ResolveStyle(1, out));
    EXPECT_EQ(out.positionBase, 0);
    ASSERT_TRUE(script.ResolveStyle(2, out));
    EXPECT_EQ(out.fontName, "Arial");
    // EntryCharSet reads the resolved style: "Sign" gives 128, and the missing style falls back to
    // Default's 134.
    EXPECT_EQ(script.EntryCharSet(0), 128);
    EXPECT_EQ(script.EntryCharSet(2), 134);
    // Index 3 is one past the last entry; bad indexes throw rather than being clamped.
    EXPECT_THROW(script.ResolveStyle(3, out), std::out_of_range);
    EXPECT_THROW(script.EntryText(-1), std::out_of_range);

    // Without any style a Default is made on the way.
    CSimpleTextSubtitle bare;
    Add(bare, "x", 0, 10, "Nothing");
    // The Default generated here uses character set 1.
    EXPECT_EQ(bare.EntryCharSet(0), 1);
    EXPECT_EQ(bare.styles.count("Default"), 1u);
}

TEST(SimpleTextSubtitle, StyleComparisonAndFontDescription)
{
    STSStyle a;
    STSStyle b;
    EXPECT_TRUE(SameStyle(a, b));
    b.shearX = 3;  // not compared
    EXPECT_TRUE(SameStyle(a, b));
    // Alpha counts for SameStyle but not for SameFont.
    b.alphas[3] = 0;
    EXPECT_FALSE(SameStyle(a, b));
    EXPECT_TRUE(SameFont(a, b));
    b = a;
    // angleY is part of the font itself, so both comparisons fail.
    b.angleY = 1;
    EXPECT_FALSE(SameFont(a, b));
    EXPECT_FALSE(SameStyle(a, b));

    STSStyle style;
    style.fontName = std::string(40, 'F');
    style.fontSize = 41.5;
    style.weight = 400;
    style.italic = true;
    style.charSet = 0x186;
    SFontDescription font;
    ToFontDescription(style, font);
    // The face name is cut to 31 characters.
    EXPECT_EQ(font.faceName, std::string(31, 'F'));
    // 41.5 rounds up to 42.
    EXPECT_EQ(font.height, 42);
    EXPECT_EQ(font.weight, 400);
    // A true italic flag becomes 255.
    EXPECT_EQ(font.italic, 255);
    EXPECT_EQ(font.underline, 0);
    // Only the low byte of the character set is kept: 0x186 becomes 0x86.
    EXPECT_EQ(font.charSet, 0x86);

    // Sizes out of range must not wrap. Positive sizes clamp to 2147483647; negative sizes and NaN
    // end at zero or below, since NaN > 0 is false.
    for (double size : {1e300, -1e300, HUGE_VAL, std::nan("")}) {
        style.fontSize = size;
        ToFontDescription(style, font);
        EXPECT_TRUE(size > 0 ? font.height == 2147483647 : font.height <= 0) << size;
    }
}

TEST(SimpleTextSubtitle, ClearKeepsWhereTheScriptCameFrom)
{
    CSimpleTextSubtitle script;
    script.name = "en";
    script.path = "/a/b.ass";
    script.timingMode = ETimingMode::Frames;
    script.sourceEncoding = ETextEncoding::Utf8;
    script.scriptSize = {640, 480};
    script.videoSize = {1920, 1080};
    script.frameRate = 25;
    script.wrapStyle = 2;
    script.collisions = 1;
    script.scaledBorderAndShadow = true;
    script.EnsureDefaultStyle(1);
    Add(script, "x");
    // Clear drops the content and the video size and frame rate, but keeps where the script came
    // from and its header settings.
    script.Clear();
    EXPECT_TRUE(script.entries.empty());
    EXPECT_TRUE(script.styles.empty());
    EXPECT_EQ(script.videoSize, (SSize{0, 0}));
    EXPECT_EQ(script.frameRate, 0);
    EXPECT_EQ(script.name, "en");
    EXPECT_EQ(script.path, "/a/b.ass");
    EXPECT_EQ(script.timingMode, ETimingMode::Frames);
    EXPECT_EQ(script.sourceEncoding, ETextEncoding::Utf8);
    EXPECT_EQ(script.scriptSize, (SSize{640, 480}));
    EXPECT_EQ(script.wrapStyle, 2);
    EXPECT_EQ(script.collisions, 1);
    EXPECT_TRUE(script.scaledBorderAndShadow);
}

}  // namespace tandeo
