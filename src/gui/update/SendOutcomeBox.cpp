#include "SendOutcomeBox.h"

#include "SendRecord.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QMessageBox>

void showSendOutcome(QWidget *parent, const SendRecorder &recorder, bool recorded, const QString &recordError)
{
    const SendRecord &r = recorder.record();
    QMessageBox::Icon icon = QMessageBox::Critical;
    if (r.outcome == SendOutcome::Succeeded)
        icon = QMessageBox::Information;
    else if (r.outcome == SendOutcome::StillRunning)
        icon = QMessageBox::Warning;
    QString text = r.message;
    if (!recorded)
        text += QStringLiteral("\n\n") + Str(875).arg(recordError);
    QMessageBox box(icon, MainTitle.trimmed(), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("SendOutcome"));
    if (r.outcome != SendOutcome::Succeeded && !r.output.trimmed().isEmpty())
        box.setDetailedText(Str(870) + QLatin1Char('\n') + QString::fromLocal8Bit(r.output));
    box.exec();
}
