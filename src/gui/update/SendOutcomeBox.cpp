/*
 * Shows how an update send ended in a modal message box. The icon follows the outcome, a note is
 * added when the record of the send could not be written, and the updater's printed output goes
 * into the expandable details for any outcome other than success.
 */
#include "SendOutcomeBox.h"

#include "SendService.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QMessageBox>

void showSendOutcome(QWidget *parent, const SendReport &report)
{
    // Critical is the fallback: it is used for every outcome other than Succeeded or StillRunning.
    QMessageBox::Icon icon = QMessageBox::Critical;
    if (report.outcome == SendOutcome::Succeeded)
        icon = QMessageBox::Information;
    else if (report.outcome == SendOutcome::StillRunning)
        icon = QMessageBox::Warning;
    QString text = report.message;
    if (!report.recorded)
        text += QStringLiteral("\n\n") + Str(StringId::RecordSendCouldNot).arg(report.recordError);
    QMessageBox box(icon, mainTitle().trimmed(), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("SendOutcome"));
    if (report.outcome != SendOutcome::Succeeded && !report.output.trimmed().isEmpty())
        box.setDetailedText(Str(StringId::WhatUpdaterPrinted) + QLatin1Char('\n') + QString::fromLocal8Bit(report.output));
    box.exec();
}
