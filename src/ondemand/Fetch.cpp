// One GET through Qt's network library, handed back whole as a future.

#include "OnDemandParts.h"

#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>

#include <memory>

namespace {

// Network-level failures (no connection, a cut, a broken transfer) leave the answer incomplete; content
// and server errors (404, 500) are whole answers that carry a status.
bool isWholeAnswer(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::NoError
           || (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
           || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

} // namespace

QFuture<OnDemand::FetchReply> fetch(const OnDemand::FetchRequest &request)
{
    auto promise = std::make_shared<QPromise<OnDemand::FetchReply>>();
    QFuture<OnDemand::FetchReply> future = promise->future();
    promise->start();

    // A manager of its own per fetch: no cookie, cache or connection is carried to the next one.
    auto *manager = new QNetworkAccessManager;
    QNetworkRequest req(request.url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    for (const auto &[name, value] : request.headers)
        req.setRawHeader(name, value);
    QNetworkReply *reply = manager->get(req);

    auto tooLong = std::make_shared<bool>(false);
    const qsizetype limit = request.maxBodyBytes;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLong, limit](qint64 received) {
        if (received > limit && !*tooLong) {
            *tooLong = true;
            reply->abort();
        }
    });
    // The caller gave up: the connection goes at once.
    auto *watcher = new QFutureWatcher<OnDemand::FetchReply>(reply);
    QObject::connect(watcher, &QFutureWatcherBase::canceled, reply, &QNetworkReply::abort);
    watcher->setFuture(future);

    QObject::connect(reply, &QNetworkReply::finished, manager, [promise, reply, manager, tooLong, limit] {
        OnDemand::FetchReply r;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!*tooLong && reply->isOpen())
            r.body = reply->readAll();
        if (*tooLong || r.body.size() > limit) {
            r.body.clear();
            r.error = QStringLiteral("the answer is longer than %1 bytes").arg(limit);
        } else if (!status.isValid() || !isWholeAnswer(reply->error())) {
            r.body.clear();
            r.error = reply->errorString();
        } else {
            r.complete = true;
            r.status = status.toInt();
            r.contentType = reply->rawHeader("Content-Type");
        }
        promise->addResult(r);
        promise->finish();
        manager->deleteLater();
    });
    return future;
}
