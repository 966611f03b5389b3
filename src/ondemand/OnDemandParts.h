#pragma once
// The parts of the on-demand module, gathered into its interface by OnDemandModule.cpp.

#include "OnDemand.h"

QByteArray writeZip(const QList<QPair<QString, QByteArray>> &entries, const QByteArray &comment);
OnDemand::ZipReader *openZip(const QByteArray &bytes);

bool tlsAvailable();
QIODevice *connectStream(const QString &host, quint16 port, bool tls, QObject *parent,
                         std::function<void()> connected, std::function<void(bool closedByPeer)> ended);
void abortStream(QIODevice *stream);
