#include "ui/TAboutPage.h"
#include "ui/ProgramSettingsStore.h"

#include "ui/Pictures.h"
#include "ui/TLinkLabel.h"
#include "ui_TAboutPage.h"

#include <QDesktopServices>
#include <QSettings>
#include <QUrl>

#include <algorithm>
#include <initializer_list>
#include <utility>

TAboutPage::TAboutPage(std::function<void(const QString&)> showError, QWidget* parent)
    : QWidget(parent)
    , FUi(std::make_unique<Ui::TAboutPage>())
    , FShowError(std::move(showError))
{
    FUi->setupUi(this);
    nfo::ui::ShowPicture(FUi->Image6, QStringLiteral("about-page"));

    // The labels lie on the dark picture, so they take its colours.
    const auto paint = [](QLabel* label, const QColor& colour) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, colour);
        label->setPalette(pal);
    };
    paint(FUi->Label37, QColor(0xE8, 0xEC, 0xF2));
    paint(FUi->Label41, QColor(0xB8, 0xC2, 0xCE));
    paint(FUi->Label42, QColor(0x7F, 0xB2, 0xEE));

    FUi->Label42->setText(ContactAddress());
    FUi->Label42->adjustSize();
    for (QLabel* label : {FUi->Label37, FUi->Label41})
        label->resize(label->sizeHint().expandedTo(label->size()));
    // A wider font must not run "E-Mail : " into the address.
    FUi->Label42->move(std::max(FUi->Label42->x(), FUi->Label41->x() + FUi->Label41->sizeHint().width()),
        FUi->Label42->y());
    // Only a move over the picture clears the contact's underline.
    FUi->Image6->setMouseTracking(true);
    FUi->Image6->installEventFilter(this);
    connect(FUi->Label42, &TLinkLabel::Clicked, this, &TAboutPage::Label42Click);

    connect(FUi->Button18, &QPushButton::clicked, this, &TAboutPage::SupportRequested);
}

TAboutPage::~TAboutPage() = default;

QString TAboutPage::ContactAddress()
{
    return QString::fromStdString(nfo::app::ContactAddressOf(nfo::ui::LoadProgramSettings()));
}

void TAboutPage::Label42Click()
{
    QUrl link;
    link.setScheme(QStringLiteral("mailto"));
    link.setPath(FUi->Label42->text());
    if (!QDesktopServices::openUrl(link))
        FShowError(QStringLiteral("No mail program took the link %1. Write to %2 from your mail program instead.")
                       .arg(link.toString(), FUi->Label42->text()));
}

bool TAboutPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FUi->Image6 && event->type() == QEvent::MouseMove) {
        FUi->Label42->SetUnderline(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TAboutPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlacePicture();
}

void TAboutPage::PlacePicture()
{
    // Inside the tab widget the page is a little shorter than the picture's
    // spot needs, which cut off its lower edge. Keep the whole picture in view,
    // centred across the page, and carry along what lies on it.
    constexpr int Margin = 3;
    constexpr int DesignedTop = 64;
    QLabel* picture = FUi->Image6;
    const QPoint at(std::max(0, (width() - picture->width()) / 2),
        std::max(0, std::min(DesignedTop, height() - picture->height() - Margin)));
    const QPoint shift = at - picture->pos();
    if (shift.isNull())
        return;
    for (QWidget* control : std::initializer_list<QWidget*>{
             picture, FUi->Label37, FUi->Label41, FUi->Label42, FUi->Button18})
        control->move(control->pos() + shift);
}
