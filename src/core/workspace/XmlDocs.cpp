#include "XmlDocs.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

LoadedDocument parseXmlDocument(const QByteArray &bytes)
{
    LoadedDocument out;
    QString msg;
    int line = 0;
    int column = 0;
    if (!out.doc.setContent(bytes, false, &msg, &line, &column)) {
        out.status = LoadStatus::Malformed;
        out.error = QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(msg);
        out.doc = QDomDocument();
        return out;
    }
    out.status = LoadStatus::Ok;
    return out;
}

LoadedDocument loadXmlDocument(const QString &path)
{
    LoadedDocument out;
    QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        out.status = LoadStatus::Missing;
        return out;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.status = LoadStatus::Unreadable;
        out.error = f.errorString();
        return out;
    }
    return parseXmlDocument(f.readAll());
}

QDomNode firstTopLevelNode(const QDomDocument &doc)
{
    return doc.firstChild();
}

QByteArray serializeXmlDocument(const QDomDocument &doc)
{
    return doc.toByteArray(2);
}

bool saveFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (f.write(bytes) != bytes.size()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool saveXmlDocument(const QDomDocument &doc, const QString &path, QString *error)
{
    return saveFileAtomically(path, serializeXmlDocument(doc), error);
}
