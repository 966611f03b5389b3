/*
 * Writes a watch's values to CSV. start() keeps the jobs and their formats and writes the header;
 * appendPass() writes one line per pass over those same jobs. logs() tells whether a new pass
 * still matches the rows the log began with. Header and lines use the same skipping rule (logged)
 * and the same valueCount, so their columns stay aligned. A failed write closes the log.
 */
#include "ValueLog.h"

#include "StringTable.h"
#include "TableCsv.h"

#include <QDir>

namespace {

bool sameRows(const ProbeJob &a, const ProbeJob &b)
{
    // Only a row's identity and extent are compared, so a changed mnemonic or format still counts
    // as the same rows.
    return a.row == b.row && a.unit == b.unit && a.function == b.function && a.address == b.address && a.count == b.count;
}

bool logged(const ProbeJob &job)
{
    // Jobs with a reason not to read, or with no registers, get no column. start() and
    // appendPass() both skip them, so the columns line up.
    return job.notReadReason.isEmpty() && job.count > 0;
}

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

} // namespace

ValueCsvLog::ValueCsvLog(QChar separator)
    : m_separator(separator)
{
}

QString ValueCsvLog::timeText(const QDateTime &when)
{
    // With its offset, so that a log that runs across a change of summer time stays in order.
    return when.toOffsetFromUtc(when.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QString ValueCsvLog::cell(const QString &text, bool guard) const
{
    return delimitedField(guard ? guardCsvCell(text) : text, m_separator);
}

Status ValueCsvLog::start(const QString &path, const QList<ProbeJob> &jobs, const QList<ValueFormat> &formats)
{
    // Any earlier log is closed first; the jobs and formats are kept for appendPass().
    close();
    m_jobs = jobs;
    m_formats = formats;
    m_passes = 0;
    QStringList header {cell(Str(StringId::Time), true)};
    for (qsizetype j = 0; j < jobs.size(); ++j) {
        const ProbeJob &job = jobs.at(j);
        if (!logged(job))
            continue;
        const bool bits = isBitFunction(job.function);
        // A missing format falls back to a default-constructed one (Unsigned16, ABCD).
        const ValueFormat format = formats.value(j);
        QString label = job.mnemonic.simplified();   // one line, whatever the mnemonic holds
        if (!label.isEmpty())
            label.prepend(QLatin1Char(' '));
        // ASCII takes 0 registers per value, raised to 1 here; valueCount gives it a single column
        // at the start address.
        const int per = bits ? 1 : std::max(1, registersPerValue(format));
        for (int k = 0, offset = 0; k < valueCount(job.count, bits, format); ++k, offset += per) {
            // Example: row 3, unit 1, address 100 as Float32 over 4 registers with mnemonic Flow
            // gives the columns #3 1:100 Flow and #3 1:102 Flow. A row of 0 or below leaves out
            // the #.
            QString name = job.row > 0 ? QStringLiteral("#%1 ").arg(job.row) : QString();
            name += QStringLiteral("%1:%2").arg(job.unit).arg(job.address + offset) + label;
            header << cell(name, true);
        }
    }
    QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF");   // spreadsheets read the mnemonics as UTF-8
    bytes += header.join(m_separator).toUtf8() + kLineEnd;
    QString error;
    if (!m_file.start(path, bytes, &error))
        return fail(StringId::ValuesCouldNotLogged, QDir::toNativeSeparators(path), error);
    return {};
}

Status ValueCsvLog::appendPass(const QDateTime &when, const QList<ProbeRowResult> &results)
{
    QStringList cells {timeText(when)};
    ValueStyle style;
    // With a semicolon separator, floats can use a decimal comma without it splitting the cell.
    style.decimalPoint = m_separator == QLatin1Char(';') ? QLatin1Char(',') : QLatin1Char('.');
    for (qsizetype j = 0; j < m_jobs.size(); ++j) {
        const ProbeJob &job = m_jobs.at(j);
        if (!logged(job))
            continue;
        const bool bits = isBitFunction(job.function);
        const ValueFormat format = m_formats.value(j);
        const int count = valueCount(job.count, bits, format);
        const ProbeRowResult result = results.value(j);
        // A row that failed, or returned a different number of values than it asked for, still
        // fills its columns with empty cells, so later columns keep their place.
        if (result.outcome != ProbeOutcome::Answered || result.values.size() != job.count) {
            for (int k = 0; k < count; ++k)
                cells << QString();
            continue;
        }
        const bool text = !bits && format.kind == ValueKind::Ascii;
        for (const DecodedValue &v : decodeValues(result.values, bits, format, style))
            cells << cell(v.text, text);
    }
    QString error;
    if (!m_file.append(cells.join(m_separator).toUtf8() + kLineEnd, &error)) {
        // The path is taken before close() for the error message, and the failed line is not
        // counted in the passes.
        const QString path = m_file.path();
        close();
        return fail(StringId::ValuesCouldNotLogged, QDir::toNativeSeparators(path), error);
    }
    ++m_passes;
    return {};
}

void ValueCsvLog::close()
{
    m_file.close();
}

bool ValueCsvLog::logs(const QList<ProbeJob> &jobs) const
{
    // False when the log is closed or the job count differs; otherwise each job must match by row,
    // unit, function, address and count.
    return isOpen() && jobs.size() == m_jobs.size()
        && std::equal(jobs.begin(), jobs.end(), m_jobs.begin(), sameRows);
}
