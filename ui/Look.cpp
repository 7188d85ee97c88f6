#include "Look.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QToolTip>
#include <QWidget>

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
            QColor tint = option->palette.color(QPalette::Highlight);
            tint.setAlpha(40);
            painter->fillRect(option->rect.adjusted(2, 2, -2, 0), tint);
        }
    }
};

QFont Terminus(int pixelSize)
{
    QFont font(QStringLiteral("Terminus"));
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // Another font's glyph would break the cell grid; Terminus covers all 256 bytes.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::NoAntialias));
    font.setKerning(false);
    return font;
}

} // namespace

QFont EditorFont()
{
    return Terminus(12);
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
    QApplication::beep();
    QToolTip::showText(editor->mapToGlobal(QPoint(0, editor->height())),
        QStringLiteral("This character has no code page 437 byte and was not taken."), editor, QRect(), 2500);
}

} // namespace nfo::ui
