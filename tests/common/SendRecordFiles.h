#pragma once
// A send record as the send history writes it, for listings that show a configuration's last send:
// history/<UTC time>/send.json.

#include "TestSupport.h"
#include "UComon.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

inline bool writeSendRecordFiles(const QString &configFolder, const QDateTime &utc, const QString &outcome,
                                 const QString &message, const QString &kind = QStringLiteral("send"))
{
    const QString name = utc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss.zzz")) + QLatin1Char('Z');
    QJsonObject o;
    o.insert(QStringLiteral("kind"), kind);
    o.insert(QStringLiteral("time"), utc.toUTC().toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("outcome"), outcome);
    o.insert(QStringLiteral("message"), message);
    return writeFile(joinPath(configFolder, QStringLiteral("history/%1/send.json").arg(name)),
                     QJsonDocument(o).toJson());
}
