// A floor of scripts/bench-cli: Qt's XML reader alone, passed once over one document as a
// process of its own, fed as the bank build feeds it (the whole file read first, then handed to
// the reader through a buffer device, without namespace processing). Run over a 2000-row
// var.xml and over an empty one, the difference is the least that any build reading the table
// with Qt's reader adds to a process. Prints the number of attributes; exits 1 on a parse error.
#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    QBuffer device;
    device.setData(file.readAll());
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&device);
    reader.setNamespaceProcessing(false);
    long long attributes = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            attributes += reader.attributes().size();
    }
    std::printf("%lld\n", attributes);
    return reader.hasError() ? 1 : 0;
}
