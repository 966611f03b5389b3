/*
 * Builds the About box by hand: a logo painted in code, an OK button, caption and value labels and
 * a web link, with the dialog frame's bands hidden. Set_Lang fills the captions from the string
 * table and then calls FormShow. FormShow sets the values, re-measures every label, aligns the
 * value column and widens the box when a translation needs it. A click on the logo or on the link
 * opens the maker's home page.
 */
#include "UAbout.h"

#include "ULanguage.h"

#include "Controls.h"
#include "PictureButton.h"
#include "UComon.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QUrl>

QPixmap TFAbout::logo()
{
    // A quilt of four patches joined by a stitched seam: the product's mark.
    QPixmap pm(81, 81);
    // A transparent fill lets the rounded corners show whatever lies behind the label.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // The 2.5 offset and 76 size leave room for the 1.5-wide outline drawn last, so its stroke
    // (1.75 to 79.25) stays inside the 81-pixel picture.
    frame.addRoundedRect(QRectF(2.5, 2.5, 76, 76), 12, 12);
    p.fillPath(frame, QColor(58, 96, 140));
    const QColor patches[4] = {QColor(233, 196, 106), QColor(244, 162, 97), QColor(138, 177, 125), QColor(231, 111, 81)};
    const QRectF cells[4] = {QRectF(12, 12, 27, 27), QRectF(42, 12, 27, 27), QRectF(12, 42, 27, 27),
                             QRectF(42, 42, 27, 27)};
    for (int i = 0; i < 4; ++i) {
        QPainterPath cell;
        cell.addRoundedRect(cells[i], 5, 5);
        p.fillPath(cell, patches[i]);
    }
    QPen stitch(QColor(255, 255, 255), 2, Qt::DashLine);
    p.setPen(stitch);
    // The seams run through the middle of the 3-pixel gaps between the patches (39 to 42), from 8
    // to 73 in both directions, over the patches already filled.
    p.drawLine(QPointF(40.5, 8), QPointF(40.5, 73));
    p.drawLine(QPointF(8, 40.5), QPointF(73, 40.5));
    p.setPen(QPen(QColor(30, 50, 80), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(frame);
    return pm;
}

TFAbout::TFAbout(QWidget *parent)
    : TDialogFrame(parent)
{
    setObjectName(QStringLiteral("FAbout"));
    // The box has its own layout: no title or button band.
    P_Title->hide();
    P_Buttons->hide();
    P_Content->hide();
    setWindowTitle(QStringLiteral("Software Quiltor"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(12, 10, 81, 81);
    Image1->setPixmap(logo());
    Image1->setCursor(Qt::PointingHandCursor);
    // The filter turns a left click on the logo into the same action as the link; see eventFilter.
    Image1->installEventFilter(this);

    LbButton1 = new TLbButton(QStringLiteral("OK"), this);
    LbButton1->setObjectName(QStringLiteral("LbButton1"));
    LbButton1->setGlyph(Glyphs::ok());
    LbButton1->setGeometry(12, 106, 81, 28);
    connect(LbButton1, &QPushButton::clicked, this, &QDialog::accept);
    // OK is the box's only answer: Enter gives it wherever the focus is.
    LbButton1->setDefault(true);

    const int x = 112;
    const int valueX = 220;
    Label1 = makeLabel(this, x, 10, true);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setPointSizeF(big.pointSizeF() * 1.25);
    Label1->setFont(big);
    Label2 = makeLabel(this, x, 34);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = makeLabel(this, x, 58);
    L_Code = makeLabel(this, valueX, 58, true);
    L_Code->setObjectName(QStringLiteral("L_Code"));
    Label5 = makeLabel(this, x, 76);
    L_Version = makeLabel(this, valueX, 76, true);
    L_Version->setObjectName(QStringLiteral("L_Version"));
    Label6 = makeLabel(this, x, 94);
    L_Doc = makeLabel(this, valueX, 94, true);
    L_Doc->setObjectName(QStringLiteral("L_Doc"));

    Label1->setText(QStringLiteral("Software Quiltor "));

    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setTextFormat(Qt::RichText);
    Label4->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The label does not open links itself: linkActivated goes to Label4Click, which opens
    // makerHomePageUrl whatever the href holds.
    Label4->setOpenExternalLinks(false);
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->setText(QStringLiteral("<a href=\"%1\" style=\"color: rgb(0,0,255); text-decoration: underline;\">%2</a>")
                        .arg(makerHomePageUrl().toHtmlEscaped(), makerSite().toHtmlEscaped()));
    connect(Label4, &QLabel::linkActivated, this, [this] { Label4Click(); });

    // This is only the starting size; FormShow, run from Set_Lang just below and again on each
    // show, may widen it.
    setFixedSize(406, 148);
    Set_Lang();
}

void TFAbout::Set_Lang()
{
    LbButton1->setText(Str(28));
    Label3->setText(Str(StringId::SoftwareCode));
    Label5->setText(Str(StringId::Version));
    Label6->setText(Str(StringId::DocumentCode));
    FormShow();
}

void TFAbout::showEvent(QShowEvent *event)
{
    TDialogFrame::showEvent(event);
    // The bands are hidden again after the base showEvent has run, so the box keeps its own layout
    // on every showing.
    P_Title->hide();
    P_Buttons->hide();
    P_Content->hide();
    FormShow();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFAbout::FormShow()
{
    Label2->setText(softwareDescription());
    L_Code->setText(SoftwareCode);
    L_Version->setText(SoftwareVersion);
    L_Doc->setText(QStringLiteral("MN42893"));
    // adjustSize makes each label as wide as its present text, which the alignment and width below
    // then measure.
    for (QLabel *l : {Label1, Label2, Label3, L_Code, Label5, L_Version, Label6, L_Doc, Label4})
        l->adjustSize();
    // Values line up just right of the widest caption.
    const int valueX = Label3->x() + qMax(Label3->width(), qMax(Label5->width(), Label6->width())) + 8;
    // Example: captions at x 112 with widths 100, 60 and 110 put all three values at 112 + 110 + 8
    // = 230.
    for (QLabel *l : {L_Code, L_Version, L_Doc})
        l->move(valueX, l->y());
    // Wider only when a translated caption needs it.
    int w = 406;
    // The box width is the greater of 406 and the right edge of the widest text plus 8; the
    // captions are left out, as the values stand to their right.
    for (QLabel *l : {Label1, Label2, L_Code, L_Version, L_Doc})
        w = qMax(w, l->x() + l->width() + 8);
    setFixedSize(w, 148);
    // The link keeps a 12-pixel margin from the bottom-right corner of the final size.
    Label4->move(width() - 12 - Label4->width(), height() - 12 - Label4->height());
}

bool TFAbout::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the logo is taken, and it is consumed so nothing else acts on
    // it.
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Label4Click();
        return true;
    }
    return TDialogFrame::eventFilter(watched, event);
}

void TFAbout::Label4Click()
{
    QDesktopServices::openUrl(QUrl(makerHomePageUrl()));
}
