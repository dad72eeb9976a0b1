/*
 * Converts a source page's style to and from the settings store and implements the text style's
 * setters. Load and Save walk the one table of style settings, each entry naming its key, its form
 * and its accessors, so both visit the same keys in the same order. Colours are swapped between
 * ARGB and the stored 0x00BBGGRR form, and blocks of 32-bit values are packed as little-endian
 * bytes. Each setter returns whether the value changed and leaves the style untouched when it did
 * not.
 */
#include "LineStyle.h"

#include "platform/MessageSink.h"
#include "source/StyleSettings.h"

#include "platform/MessageTexts.h"
#include "platform/SettingsStore.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QtEndian>

#include <optional>

namespace tandeo {

namespace {

// Byte blocks of the store hold signed 32-bit values, least significant
// byte first, as the original platform wrote them.
QByteArray Int32sToBytes(const std::int32_t* values, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        char le[4];
        // Written through a byte buffer, so the block's layout does not depend on the host's byte
        // order.
        qToLittleEndian(values[i], le);
        bytes.append(le, 4);
    }
    return bytes;
}

// Fills `count` values from the block only when it has exactly that size:
// a block of another size was not written by us and is left alone.
bool BytesToInt32s(const QByteArray& bytes, std::int32_t* values, int count)
{
    if (bytes.size() != 4 * count)
        return false;
    for (int i = 0; i < count; ++i)
        values[i] = qFromLittleEndian<std::int32_t>(bytes.constData() + 4 * i);
    return true;
}

}  // namespace

std::uint32_t ColourFromStored(std::uint32_t bgr)
{
    const std::uint32_t red = bgr & 0xFF;
    const std::uint32_t green = (bgr >> 8) & 0xFF;
    const std::uint32_t blue = (bgr >> 16) & 0xFF;
    // The stored form has no alpha, so the result is opaque: 0x000080FF gives 0xFFFF8000.
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

std::uint32_t ColourToStored(std::uint32_t argb)
{
    const std::uint32_t red = (argb >> 16) & 0xFF;
    const std::uint32_t green = (argb >> 8) & 0xFF;
    const std::uint32_t blue = argb & 0xFF;
    // The alpha byte is dropped: 0x80FF8000 is stored as 0x000080FF.
    return blue << 16 | green << 8 | red;
}

QString STextStyle::FamilyName() const
{
    return IsVerticalFont() ? FontName.mid(1) : FontName;
}

bool STextStyle::IsVerticalFont() const
{
    return FontName.startsWith(u'@');
}

int STextStyle::ScreenDpiY()
{
    // qobject_cast yields null under a plain QCoreApplication, and the primary screen may be null;
    // either case falls back to 96.
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
    const int dpi = screen ? qRound(screen->logicalDotsPerInchY()) : 0;
    return dpi > 0 ? dpi : 96;
}

bool STextStyle::SetFont(const QFont& font, int dpiY)
{
    if (dpiY <= 0)
        dpiY = 96;
    // The chooser's description carries a height in pixels; a font given
    // in points has one at this resolution.
    const int pixels =
        font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * dpiY / 72.0);
    // A font with neither a pixel size nor a positive point size gives 0 here and changes nothing.
    if (pixels <= 0)
        return false;
    // Pixels back to points, rounded to nearest, with 72LL keeping the product from overflowing
    // int: at 96 dpi, 16 pixels give (1152 + 48) / 96 = 12 points.
    const int points = static_cast<int>((72LL * pixels + dpiY / 2) / dpiY);

    std::uint8_t style = 0;
    if (font.bold())
        style |= FontStyleBold;
    if (font.italic())
        style |= FontStyleItalic;
    if (font.underline())
        style |= FontStyleUnderline;
    if (font.strikeOut())
        style |= FontStyleStrikeout;

    // Built on a copy and compared whole, so a font that matches the current style in every field
    // returns false without touching it.
    STextStyle changed = *this;
    changed.FontName = font.family();
    changed.FontSize = static_cast<float>(points);
    changed.FontStyle = style;
    // `FontSize` now holds points whatever unit the description used.
    changed.FontUnit = EFontUnit::Point;
    if (changed == *this)
        return false;
    *this = changed;
    return true;
}

bool STextStyle::SetLgRect(const SLgRect& rect)
{
    if (rect == LgRect)
        return false;
    LgRect = rect;
    return true;
}

bool STextStyle::SetShadowOffset(const SShadowOffset& offset)
{
    if (offset == ShadowOffset)
        return false;
    ShadowOffset = offset;
    return true;
}

bool STextStyle::SetTextureImage(const QString& path, CMessageSink& messages)
{
    // Compared before the picture is opened, so choosing the same path again reports nothing.
    if (path == TextureImage)
        return false;
    if (!path.isEmpty() && QImage(path).isNull()) {
        messages.Show(FileMessage(path, ImageOpenErrorReason()), EMessageKind::Error);
        return false;
    }
    TextureImage = path;
    return true;
}

void SSourceStyle::Load(CMessageSink& messages, const QString& section, const QString& file)
{
    for (const SStyleSetting& setting : StyleSettings()) {
        const QString key = QLatin1String(setting.key);
        switch (setting.form) {
        case EStyleForm::Number:
        case EStyleForm::Colour: {
            // `setting.absent` is the value for a missing key; colours are read in BGR form and
            // converted before the value is checked.
            int value = ReadSettingInt(section, key, setting.absent, file);
            if (setting.form == EStyleForm::Colour)
                value = static_cast<int>(ColourFromStored(static_cast<std::uint32_t>(value)));
            // The field is set only when `loaded` yields a value, so a rejected value leaves the
            // current one.
            if (const std::optional<int> taken = setting.loaded.Apply(value))
                setting.setNumber(*this, *taken);
            break;
        }
        case EStyleForm::Text:
            // A null `absentText` makes an absent key read as an empty string.
            setting.setText(
                *this,
                ReadSettingString(
                    section, key,
                    setting.absentText ? QString::fromUtf8(setting.absentText) : QString(), file),
                messages);
            break;
        case EStyleForm::Block: {
            QByteArray bytes;
            SStyleBlock values{};
            // A missing key, a failed read or a block of the wrong size leaves the current value
            // in place.
            if (ReadSettingBytes(section, key, bytes, file) &&
                BytesToInt32s(bytes, values.data(), setting.count))
                setting.setBlock(*this, values);
            break;
        }
        }
    }
}

bool SSourceStyle::Save(const QString& section, const QString& file) const
{
    bool ok = true;
    for (const SStyleSetting& setting : StyleSettings()) {
        const QString key = QLatin1String(setting.key);
        bool written = false;
        switch (setting.form) {
        case EStyleForm::Number:
            written = WriteSettingInt(section, key, setting.number(*this), file);
            break;
        case EStyleForm::Colour:
            written = WriteSettingInt(
                section, key,
                static_cast<int>(ColourToStored(static_cast<std::uint32_t>(setting.number(*this)))),
                file);
            break;
        case EStyleForm::Text:
            written = WriteSettingString(section, key, setting.text(*this), file);
            break;
        case EStyleForm::Block: {
            const SStyleBlock values = setting.block(*this);
            written =
                WriteSettingBytes(section, key, Int32sToBytes(values.data(), setting.count), file);
            break;
        }
        }
        // The remaining keys are still written after a failure; the result is false if any write
        // failed.
        ok = written && ok;
    }
    return ok;
}

QString PageSection(int page)
{
    // Any page other than 0 maps to the bottom section.
    return page == 0 ? QStringLiteral("Top") : QStringLiteral("Bottom");
}

SFadeSettings FadeSettingsOf(const SSourceStyle& style)
{
    // FiDuration and FoDuration fill the fade settings' first two members in that order.
    return {style.FiDuration, style.FoDuration};
}

}  // namespace tandeo
