#pragma once
// The History window: the sends of the active configuration, newest first, and for the
// one selected what changed against the send before it and against the configuration
// as it is now, and what the updater printed. Restore puts a send's documents back.

#include "DialogFrame.h"
#include "SendRecord.h"

#include <QList>

class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class TLbButton;
struct Workspace;

class TFHistory : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TFHistory(const Workspace &workspace, QWidget *parent = nullptr);

    QTreeWidget *LV_Sends = nullptr;        // time, target, outcome
    QTabWidget *PC_Changes = nullptr;
    QPlainTextEdit *M_Before = nullptr;     // against the send before
    QPlainTextEdit *M_Now = nullptr;        // against the configuration now
    QPlainTextEdit *M_Output = nullptr;     // the outcome and what the updater printed
    TLbButton *Btn_Restore = nullptr;
    TLbButton *Btn_Close = nullptr;

    // Records kept per configuration; a restore's own record counts too.
    int RecordsKept = kDefaultSendRecordsKept;

    void Set_Lang();
    void FormShow();
    void LV_SendsChange();
    void Btn_RestoreClick();

    // The records shown, newest first.
    const QList<SendRecordSummary> &records() const { return m_records; }
    // True once a restore has changed the configuration's documents since the last showing.
    bool restored() const { return m_restored; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutControls();
    void reload(const QString &select);
    const Workspace &m_workspace;
    QList<SendRecordSummary> m_records;
    bool m_restored = false;
};
