/*
 * Gives the application its style, palette and fonts, and draws code page 437 glyphs as crisp
 * bitmap cells. Tab bars talk to the style through dynamic properties: SetTabLook sets them, and
 * TLookStyle reads them when it measures and paints. Glyph captions come from an event filter that
 * takes over a button's painting, switches the painter to device pixels and fills rectangles from
 * the glyph's rows. Two scale rules exist side by side: CellScale rounds to the nearest whole
 * number for console glyphs, while EditorCellScale rounds down for the editors' font.
 */
#include "ui/Look.h"

#include "core/CellFonts.h"
#include "core/ConsoleRenderer.h"
#include "core/Cp437.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <string_view>

namespace nfo::ui {
namespace {

// Fusion, plus two things a tab bar can ask for by property: a smallest tab
// size ("minimumTabSize") and a tint on the tab under the mouse ("hoverTabs").
class TLookStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        // Width and height are raised separately: a tab of 60 x 20 with a minimum of 80 x 18
        // becomes 80 x 20. Bars without the property keep Fusion's size.
        if (type == CT_TabBarTab && widget)
            if (const QVariant least = widget->property(MinimumTabSize); least.isValid())
                result = result.expandedTo(least.toSize());
        return result;
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_TabBarTabShape && widget && widget->property(HoverTabs).toBool() &&
            (option->state & State_MouseOver) && !(option->state & State_Selected)) {
            // Painted over the finished tab shape; the label is a separate element drawn
            // afterwards, so the caption stays on top of the tint. The selected tab gets none.
            QColor tint = option->palette.color(QPalette::Highlight);
            tint.setAlpha(40);
            painter->fillRect(option->rect.adjusted(2, 2, -2, 0), tint);
        }
    }
};

constexpr int EditorCellWidth = 6;
constexpr int EditorCellHeight = 12;

// The editors' cell fonts, regular and bold, registered with Qt on first use.
void LoadCellFonts()
{
    // Every EditorFont call comes through here, but the fonts must be registered only once per
    // process.
    static std::once_flag once;
    std::call_once(once, [] {
        for (const bool bold : {false, true}) {
            const std::string_view font = SmallCellFont(bold);
            // The bytes are static, so Qt may keep them without a copy.
            if (QFontDatabase::addApplicationFontFromData(
                    QByteArray::fromRawData(font.data(), static_cast<qsizetype>(font.size()))) < 0)
                qWarning("The editors' %s cell font was refused.", bold ? "bold" : "regular");
        }
    });
}

// Paints a push button as the style does, with its glyph caption drawn as a
// console cell in device pixels in place of the text.
class TGlyphCaption : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning false lets all other events reach the button; returning true for a paint keeps
        // QPushButton from drawing its own text over the glyph.
        if (event->type() != QEvent::Paint)
            return false;
        auto* button = static_cast<QPushButton*>(watched);
        QStyleOptionButton option;
        InitOption(*button, option);
        const QString caption = option.text;
        // The text is removed from this copy of the option only, so the style draws the bare
        // button and the caption property is unchanged.
        option.text.clear();
        QPainter painter(button);
        button->style()->drawControl(QStyle::CE_PushButton, &option, &painter, button);

        // Only the first code point counts. An empty caption, or a character without a code page
        // 437 byte, leaves the button drawn without a glyph.
        const auto glyph = caption.isEmpty() ? std::nullopt : UnicodeToCp437(static_cast<char32_t>(caption.toUcs4().value(0)));
        if (!glyph)
            return true;
        const qreal dpr = UseDevicePixels(painter);
        const int scale = CellScale(dpr);
        // A button in an inactive window keeps the active colour; only disabling it changes the
        // glyph.
        const QPalette::ColorGroup group = button->isEnabled() ? QPalette::Active : QPalette::Disabled;
        const QColor color = option.palette.color(group, QPalette::ButtonText);
        // Sizes are in device pixels here. A button 24 wide at ratio 1.5 has 36 of them, the 8
        // pixel cell at scale 2 takes 16, and the glyph starts at 10. Rounding down keeps it on
        // whole pixels.
        const QPoint topLeft(static_cast<int>(std::floor((button->width() * dpr - ConsoleCellWidth * scale) / 2)),
            static_cast<int>(std::floor((button->height() * dpr - ConsoleCellHeight * scale) / 2)));
        DrawCellGlyph(painter, topLeft, *glyph, scale, color);
        return true;
    }

private:
    // QPushButton fills in its own style option, but only for itself and its
    // subclasses: reach it through a member pointer.
    struct TOptionOf : QPushButton {
        using QPushButton::initStyleOption;
    };
    static void InitOption(const QPushButton& button, QStyleOptionButton& option)
    {
        (button.*&TOptionOf::initStyleOption)(&option);
    }
};

} // namespace

int CellScale(qreal devicePixelRatio)
{
    // A ratio of 1.25 gives 1 and 2.5 gives 3, as halves round up.
    return std::max(1, static_cast<int>(std::lround(devicePixelRatio)));
}

int EditorCellScale(qreal devicePixelRatio)
{
    // The small addition keeps a ratio that falls just short of a whole number, such as 1.995,
    // from losing a whole step.
    return std::max(1, static_cast<int>(std::floor(devicePixelRatio + 0.01)));
}

QFont EditorFont()
{
    // Without an application object there is no ratio to ask for, so 1 is assumed.
    return EditorFont(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

QFont EditorFont(qreal devicePixelRatio)
{
    LoadCellFonts();
    // A column is a whole number of logical pixels, or the editors would not
    // line up with the danger markers; rounded up, so no cell pixel is lost
    // where a ratio like 1.25 cannot give exact cells.
    const int scale = EditorCellScale(devicePixelRatio);
    // At 1.25 the scale is 1 and 6 / 1.25 = 4.8 becomes 5; at 1.5 the result is exactly 4.
    // Subtracting 0.01 stops floating point noise from pushing such an exact result up to 5.
    const int column = std::max(1, static_cast<int>(std::ceil(EditorCellWidth * scale / devicePixelRatio - 0.01)));
    QFont font(QString::fromLatin1(SmallCellFontFamily));
    // The pixel size is the cell's height, twice the column: a column of 5 gives 10. Multiplying
    // before dividing keeps the integer arithmetic exact.
    font.setPixelSize(column * EditorCellHeight / EditorCellWidth);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // Squares drawn without smoothing or hinting stay exactly the strike's pixels.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::NoAntialias));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

void DrawCellGlyph(QPainter& painter, QPoint topLeft, unsigned char byte, int scale, const QColor& color)
{
    // Bit 7 is the leftmost pixel. Each run of set bits becomes one rectangle: a row of 0x3C has
    // pixels 2 to 5 set, so it draws one, 4 * scale wide, starting 2 * scale from the left. Clear
    // bits are skipped, so the background shows through.
    const TGlyphRows& rows = GlyphRows(byte);
    for (int y = 0; y < ConsoleCellHeight; ++y) {
        for (int x = 0; x < ConsoleCellWidth;) {
            if (!((rows[y] >> (7 - x)) & 1)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < ConsoleCellWidth && ((rows[y] >> (7 - end)) & 1))
                ++end;
            painter.fillRect(topLeft.x() + x * scale, topLeft.y() + y * scale, (end - x) * scale, scale, color);
            x = end;
        }
    }
}

qreal UseDevicePixels(QPainter& painter)
{
    // This takes in any scaling already on the painter, so a second call on the same painter
    // returns 1. Only the horizontal factor is read and then used for both directions.
    const qreal dpr = painter.deviceTransform().m11();
    painter.scale(1 / dpr, 1 / dpr);
    return dpr;
}

void ShowGlyphCaption(QPushButton* button)
{
    // The button owns the filter, which is deleted along with it.
    button->installEventFilter(new TGlyphCaption(button));
    button->update();
}

QFont WindowFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void ApplyLook(QApplication& app)
{
    // The application takes ownership of the style, and the proxy of the Fusion style it wraps.
    app.setStyle(new TLookStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    app.setFont(WindowFont());

    // Cool grey surfaces, white fields, one blue accent.
    QPalette pal;
    const QColor window(0xE4, 0xE7, 0xEB);
    const QColor text(0x1E, 0x24, 0x2B);
    const QColor accent(0x2F, 0x5F, 0x98);
    pal.setColor(QPalette::Window, window);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(0xF0, 0xF2, 0xF5));
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Button, QColor(0xEE, 0xF0, 0xF3));
    pal.setColor(QPalette::ButtonText, text);
    pal.setColor(QPalette::Highlight, accent);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFB, 0xE6));
    pal.setColor(QPalette::ToolTipText, text);
    pal.setColor(QPalette::Link, accent);
    pal.setColor(QPalette::PlaceholderText, QColor(0x80, 0x88, 0x90));
    const QColor disabledText(0x8C, 0x93, 0x9B);
    // Setting a colour without a group sets it for all groups, so the disabled colours must come
    // after the general ones or they would be overwritten.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    pal.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    pal.setColor(QPalette::Disabled, QPalette::Base, QColor(0xEC, 0xEE, 0xF1));
    app.setPalette(pal);
}

void SetTabLook(QTabBar* tabBar, QSize minimumTabSize)
{
    tabBar->setProperty(MinimumTabSize, minimumTabSize);
    tabBar->setProperty(HoverTabs, true);
    // Makes the bar repaint as the mouse enters and leaves, which the hover tint relies on.
    tabBar->setAttribute(Qt::WA_Hover);
}

void SetUpApplication(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("Vorlane Plakarto"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vorlane Plakarto"));
    ApplyLook(app);
}

void ShowRefusal(QWidget* editor)
{
    ShowEntryNotice(editor, QStringLiteral("This character has no code page 437 byte and was not taken."), true);
}

void ShowEntryNotice(QWidget* editor, const QString& message, bool leftOut)
{
    if (leftOut)
        QApplication::beep();
    // The tip appears at the editor's lower left corner, clear of the typed text, and goes after
    // four seconds.
    QToolTip::showText(editor->mapToGlobal(QPoint(0, editor->height())), message, editor, QRect(), 4000);
}

} // namespace nfo::ui
