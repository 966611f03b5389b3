#pragma once
// How a send ended, told to the user: the outcome in the user's language, what the
// updater printed one click away when it did not succeed, and a word when the record
// of the send could not be written.

class QWidget;
struct SendReport;

void showSendOutcome(QWidget *parent, const SendReport &report);
