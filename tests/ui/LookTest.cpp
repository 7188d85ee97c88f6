#include "ui/Look.h"
#include "tests/ui/UiTestSupport.h"

#include "core/ConsoleRenderer.h"
#include "core/Cp437.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

TEST(LookTest, CellsGrowByWholeDevicePixelsOnly)
{
    const std::pair<qreal, int> cases[] = {
        {0.5, 1}, {1.0, 1}, {1.25, 1}, {1.5, 2}, {1.75, 2}, {2.0, 2}, {2.25, 2}, {2.5, 3}, {3.0, 3}};
    for (const auto& [ratio, scale] : cases)
        EXPECT_EQ(nfo::ui::CellScale(ratio), scale) << ratio;
}

QString AllGlyphs()
{
    QString glyphs;
    for (int b = 1; b < 256; ++b)
        glyphs += QChar(static_cast<char16_t>(nfo::Cp437ToUnicode(static_cast<unsigned char>(b))));
    return glyphs;
}

// `text` drawn in `font` on white, at `ratio`, baseline `ascent` device pixels down.
QImage Draw(const QString& text, const QFont& font, qreal ratio, int width, int height, int ascent)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(0, ascent / ratio), text);
    return image;
}

bool Dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// What the editors showed before they had a font of their own: the Terminus
// strike as Qt draws it at 1x.
QFont Strike()
{
    QFont font(QStringLiteral("Terminus"));
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::NoAntialias));
    return font;
}

class LookEditorFontTest : public ::testing::TestWithParam<qreal> {};

TEST(LookTest, EditorCellsStayWithinTheWindowsColumns)
{
    // A cell wider than the 6 pixels of a column would cut off what a field shows.
    const std::pair<qreal, int> cases[] = {{1.0, 1}, {1.25, 1}, {1.5, 1}, {1.75, 1}, {2.0, 2}, {2.5, 2}, {3.0, 3}};
    for (const auto& [ratio, scale] : cases) {
        EXPECT_EQ(nfo::ui::EditorCellScale(ratio), scale) << ratio;
        EXPECT_LE(QFontMetricsF(nfo::ui::EditorFont(ratio)).horizontalAdvance(QLatin1Char('M')), 6) << ratio;
    }
}

TEST_P(LookEditorFontTest, DrawsEveryGlyphAsTheStrikesPixelsScaledWholeAndInPlace)
{
    const qreal ratio = GetParam();
    const int scale = nfo::ui::EditorCellScale(ratio);
    const QString glyphs = AllGlyphs();
    const int ascent = QFontMetrics(Strike()).ascent();
    const QImage strike = Draw(glyphs, Strike(), 1, 6 * static_cast<int>(glyphs.size()), 12, ascent);
    const QImage drawn = Draw(glyphs, nfo::ui::EditorFont(ratio), ratio, 6 * scale * static_cast<int>(glyphs.size()),
        12 * scale, ascent * scale);

    // Column c of the strike is device column c * scale: a glyph spaced out or
    // smeared shows up as a pixel that differs.
    int wrong = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            wrong += Dark(drawn, x, y) != Dark(strike, x / scale, y / scale);
    EXPECT_EQ(wrong, 0);
    // A column is a whole number of logical pixels, so the danger markers can
    // be placed by it.
    const qreal column = QFontMetricsF(nfo::ui::EditorFont(ratio)).horizontalAdvance(QLatin1Char('M'));
    EXPECT_EQ(column, std::round(column));
    EXPECT_EQ(column * ratio, 6 * scale);
}

INSTANTIATE_TEST_SUITE_P(Ratios, LookEditorFontTest, ::testing::Values(1.0, 1.5, 2.0, 3.0),
    [](const auto& info) { return "x" + std::to_string(static_cast<int>(info.param * 10)); });

class LookGlyphCaptionTest : public ::testing::TestWithParam<qreal> {};

TEST_P(LookGlyphCaptionTest, ButtonShowsItsGlyphAsAWholeConsoleCell)
{
    const qreal ratio = GetParam();
    const int scale = nfo::ui::CellScale(ratio);
    for (const unsigned char byte : {0x01, 0x02, 0x03, 0xB2}) { // ☺ ☻ ♥ ▓
        const char32_t ch = nfo::Cp437ToUnicode(byte);
        QPushButton button(QString::fromUcs4(&ch, 1));
        button.resize(20, 20);
        nfo::ui::ShowGlyphCaption(&button);
        EXPECT_EQ(button.text(), QString::fromUcs4(&ch, 1));
        const QImage image = Render(button, ratio);
        const QRgb ink = button.palette().color(QPalette::Active, QPalette::ButtonText).rgb();

        // Centred, each glyph pixel a whole square of device pixels; at 1.5 the
        // cell is a little taller than the button, which clips it.
        const int left = static_cast<int>(std::floor((20 * ratio - nfo::ConsoleCellWidth * scale) / 2));
        const int top = static_cast<int>(std::floor((20 * ratio - nfo::ConsoleCellHeight * scale) / 2));
        int wrong = 0;
        for (int y = 0; y < nfo::ConsoleCellHeight * scale; ++y) {
            for (int x = 0; x < nfo::ConsoleCellWidth * scale; ++x) {
                const bool lit = (nfo::GlyphRows(byte)[y / scale] >> (7 - x / scale)) & 1;
                if (!image.valid(left + x, top + y))
                    continue;
                wrong += lit != (image.pixel(left + x, top + y) == ink);
            }
        }
        EXPECT_EQ(wrong, 0) << int(byte);
    }
}

INSTANTIATE_TEST_SUITE_P(Ratios, LookGlyphCaptionTest, ::testing::Values(1.0, 1.5, 2.0),
    [](const auto& info) { return "x" + std::to_string(static_cast<int>(info.param * 10)); });

} // namespace
