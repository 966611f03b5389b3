#pragma once
// The values of a watch logged to a CSV file for spreadsheets: a header, then one line per pass with
// the time (ISO 8601, milliseconds, the offset from UTC) and one column per value of every row, in
// the format each row had when the log began. Every line reaches the file whole (LineFile), so the
// file stays readable whenever the program ends.

#include "GatewayProbe.h"
#include "LineFile.h"
#include "Result.h"
#include "ValueFormat.h"

#include <QChar>
#include <QDateTime>
#include <QList>
#include <QString>

class ValueCsvLog
{
public:
    // `separator` as the user's spreadsheets expect it; with ';' floats take a decimal comma.
    explicit ValueCsvLog(QChar separator = QLatin1Char(','));
    // For the next start().
    void setSeparator(QChar separator) { m_separator = separator; }

    // Begins the file at `path` (replacing what is there) with the columns of `jobs`, each job
    // read in the format of the same index; jobs that cannot be read get no column.
    Status start(const QString &path, const QList<ProbeJob> &jobs, const QList<ValueFormat> &formats);
    // One line for a pass: `results` holds a result per job given to start(), in that order; a row
    // that brought no values leaves its cells empty.
    Status appendPass(const QDateTime &when, const QList<ProbeRowResult> &results);
    void close();

    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_file.path(); }
    qint64 passes() const { return m_passes; }
    // Whether a pass over `jobs` belongs in this log: the same rows it began with.
    bool logs(const QList<ProbeJob> &jobs) const;

    // The texts of the time column.
    static QString timeText(const QDateTime &when);

private:
    QString cell(const QString &text, bool guard) const;

    QChar m_separator;
    QList<ProbeJob> m_jobs;
    QList<ValueFormat> m_formats;
    LineFile m_file;
    qint64 m_passes = 0;
};
