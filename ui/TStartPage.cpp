#include "ui/TStartPage.h"

#include "ui/Pictures.h"
#include "ui/TLinkLabel.h"
#include "ui_TStartPage.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QMouseEvent>

#include <algorithm>
#include <cstddef>
#include <utility>

TStartPage::TStartPage(QWidget* parent)
    : QWidget(parent)
    , FUi(std::make_unique<Ui::TStartPage>())
{
    FUi->setupUi(this);
    FMenuLabels = {FUi->Label29, FUi->Label30, FUi->Label31, FUi->Label32};

    nfo::ui::ShowPicture(FUi->Image5, QStringLiteral("start-page"));
    nfo::ui::ShowPicture(FUi->Image1, QStringLiteral("menu-new"));
    nfo::ui::ShowPicture(FUi->Image2, QStringLiteral("menu-open"));
    nfo::ui::ShowPicture(FUi->Image4, QStringLiteral("menu-about"));
    nfo::ui::ShowPicture(FUi->Image3, QStringLiteral("menu-exit"));

    // The icons and the picture get no mouse tracking, so a move over them is
    // dropped there and never reaches the group box or the page, which would
    // clear the underline.
    setMouseTracking(true);
    for (QWidget* box : {FUi->GroupBox9, FUi->GroupBox10}) {
        box->setMouseTracking(true);
        box->installEventFilter(this);
    }
    const auto clicked = [this](TLinkLabel* label, void (TStartPage::*requested)(), bool plainAfter) {
        connect(label, &TLinkLabel::Clicked, this, [this, label, requested, plainAfter] {
            emit (this->*requested)();
            // Plain again only after the item ran, an open's load included.
            if (plainAfter)
                label->SetUnderline(false);
        });
    };
    clicked(FUi->Label29, &TStartPage::MakeNewRequested, true);
    clicked(FUi->Label30, &TStartPage::OpenRequested, true);
    clicked(FUi->Label31, &TStartPage::AboutRequested, true);
    clicked(FUi->Label32, &TStartPage::ExitRequested, false);

    for (std::size_t i = 0; i < FRecentLabels.size(); ++i) {
        auto* label = new TLinkLabel(FUi->GroupBox10);
        label->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        // Only the weight is the label's own; the rest follows the page.
        QFont plain;
        plain.setBold(false);
        label->setFont(plain);
        connect(label, &TLinkLabel::Clicked, this, [this, i, label] {
            if (static_cast<qsizetype>(i) >= FRecentFiles.size())
                return;
            // A copy: opening the file lists the recent files anew.
            const QString fileName = FRecentFiles[static_cast<qsizetype>(i)];
            emit RecentFileRequested(fileName);
            label->SetUnderline(false);
        });
        FRecentLabels[i] = label;
    }
    FitLabels();
    PlaceRecentFiles();
}

TStartPage::~TStartPage() = default;

void TStartPage::SetRecentFiles(const QStringList& fileNames)
{
    FRecentFiles = fileNames.mid(0, MaxRecentFiles);
    PlaceRecentFiles();
}

bool TStartPage::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == FUi->GroupBox9 || watched == FUi->GroupBox10) && event->type() == QEvent::MouseMove) {
        ClearUnderlines();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TStartPage::mouseMoveEvent(QMouseEvent* event)
{
    ClearUnderlines();
    event->accept();
}

void TStartPage::changeEvent(QEvent* event)
{
    // The page takes the window font only once it sits in the main window.
    // (setupUi sets the page font before the labels exist.)
    if (event->type() == QEvent::FontChange && FMenuLabels[0]) {
        FitLabels();
        PlaceRecentFiles();
    }
    QWidget::changeEvent(event);
}

void TStartPage::ClearUnderlines()
{
    for (TLinkLabel* label : FMenuLabels)
        label->SetUnderline(false);
    for (TLinkLabel* label : FRecentLabels)
        label->SetUnderline(false);
}

void TStartPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (FMenuLabels[0])
        PlaceHelp();
}

void TStartPage::FitLabels()
{
    // Keep the laid-out spots, but never clip a caption in a wider font.
    for (QLabel* label : findChildren<QLabel*>()) {
        // The recent files are fitted to their box instead.
        if (label->pixmap().isNull() && label->parentWidget() != FUi->GroupBox10) {
            const QSize hint = label->sizeHint();
            label->resize(std::max(label->width(), hint.width()), std::max(label->height(), hint.height()));
        }
    }
    PlaceHelp();
}

void TStartPage::PlaceHelp()
{
    // The help lines sit close to the right edge; a wider font moves them left
    // together instead of cutting off the end of the longest one.
    constexpr int Margin = 8;
    const std::array<std::pair<QLabel*, int>, 4> help{{
        {FUi->Label33, 521}, {FUi->Label34, 529}, {FUi->Label35, 529}, {FUi->Label36, 529}}};
    int overflow = 0;
    for (const auto& [label, left] : help)
        overflow = std::max(overflow, left + label->width() - (width() - Margin));
    for (const auto& [label, left] : help)
        label->move(left - overflow, label->y());
}

void TStartPage::PlaceRecentFiles()
{
    // Under the menu, as wide as it; names too long for the box are shortened
    // in the middle and shown whole in the tip.
    constexpr int Left = 13;
    constexpr int Gap = 5;
    QGroupBox* box = FUi->GroupBox10;
    box->resize(FUi->GroupBox9->width(), box->height());
    const int width = box->width() - 2 * Left;
    int top = box->fontMetrics().height() + 10;
    for (std::size_t i = 0; i < FRecentLabels.size(); ++i) {
        TLinkLabel* label = FRecentLabels[i];
        const auto index = static_cast<qsizetype>(i);
        if (index >= FRecentFiles.size()) {
            label->hide();
            label->clear();
            label->setToolTip(QString());
            continue;
        }
        const QString& fileName = FRecentFiles[index];
        // A little room for the underline's and the text layout's rounding.
        label->setText(label->fontMetrics().elidedText(QFileInfo(fileName).fileName(), Qt::ElideMiddle, width - 2));
        label->setToolTip(QDir::toNativeSeparators(fileName));
        const int height = std::max(14, label->sizeHint().height());
        label->setGeometry(Left, top, width, height);
        label->show();
        top += height + Gap;
    }
    box->resize(box->width(), top - Gap + 10);
    box->setVisible(!FRecentFiles.isEmpty());
}
