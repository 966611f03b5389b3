#pragma once
// The floor of the bank build's reading: one document passed once through Qt's XML reader,
// fed as the build feeds it (through a buffer device, a piece at a time, without namespace
// processing), every element's attributes fetched and nothing done with them. Shared by the
// in-process benchmark and the process of its own that scripts/bench-cli runs.
#include <QBuffer>
#include <QByteArray>
#include <QXmlStreamReader>

// The number of attributes met; `ok`, when given, says whether the reader found no error.
inline qsizetype qtReaderPass(const QByteArray &bytes, bool *ok = nullptr)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&device);
    reader.setNamespaceProcessing(false);
    qsizetype attributes = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            attributes += reader.attributes().size();
    }
    if (ok)
        *ok = !reader.hasError();
    return attributes;
}
