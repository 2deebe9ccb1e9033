#include "app/RatingList.h"
#include "BuildConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <cmath>

namespace glint::app {
namespace {

// A JSON number that is a whole number within the range of a 64-bit integer.
std::optional<qint64> integerValue(const QJsonValue& v) {
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) >= 9.2e18) return std::nullopt;
    return v.toInteger(qint64(d));
}

// Errors that stand for an HTTP status (the body of such a reply still
// counts) rather than a transfer that failed or was cut short.
bool isStatusError(QNetworkReply::NetworkError error) {
    const int code = int(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}
}  // namespace

std::optional<QList<RatingListEntry>> decodeRatingList(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
    QList<RatingListEntry> list;
    for (const QJsonValue& v : doc.array()) {
        if (!v.isObject()) return std::nullopt;
        const QJsonObject o = v.toObject();
        const QJsonValue name = o.value(QLatin1String("appName"));
        const QJsonValue account = o.value(QLatin1String("accountName"));
        const std::optional<qint64> check = integerValue(o.value(QLatin1String("isCheck")));
        if (!name.isString() || !account.isString() || !check) return std::nullopt;
        list.append({name.toString(), account.toString(), *check});
    }
    return list;
}

RatingDecision decideRating(const QList<RatingListEntry>& list, const QString& appName, bool hasRatedApp) {
    for (const auto& e : list) {
        if (e.appName != appName || e.accountName != QLatin1String(kRatingAccountName)) continue;
        return e.isCheck == 1 && !hasRatedApp ? RatingDecision::Show : RatingDecision::Hide;
    }
    return RatingDecision::None;
}

QUrl ratingListUrl(const QString& baseAddress) {
    if (baseAddress.trimmed().isEmpty()) return {};
    QUrl url(baseAddress.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return {};
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("ratingapi.php"));
    return url;
}

RatingService::RatingService() : baseAddress(QString::fromUtf8(GLINT_RATING_BASE_URL)) {}

RatingListClient::RatingListClient(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), deadline_(new QTimer(this)) {
    qRegisterMetaType<glint::app::RatingDecision>("glint::app::RatingDecision");
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this, &RatingListClient::giveUp);
}

RatingListClient::~RatingListClient() {
    // The reply dies with the client; it must not report into a screen
    // that is going away.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

bool RatingListClient::fetch(const QString& baseAddress, const QString& appName, bool hasRatedApp) {
    const QUrl url = ratingListUrl(baseAddress);
    if (!url.isValid() || url.isEmpty()) return false;
    if (reply_) return false;  // one request per client
    appName_ = appName;
    hasRatedApp_ = hasRatedApp;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs_);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    body_.clear();
    givenUp_ = false;
    reply_ = network_->get(request);
    // The reply holds little in its own buffer; the body is taken as it
    // comes, and a declared or actual length over the limit ends it.
    reply_->setReadBufferSize(64 * 1024);
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        if (!reply_) return;
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kMaxBodyBytes) giveUp();
    });
    connect(reply_, &QNetworkReply::readyRead, this, &RatingListClient::readBody);
    connect(reply_, &QNetworkReply::finished, this, &RatingListClient::handleReply);
    deadline_->start(timeoutMs_);
    return true;
}

void RatingListClient::readBody() {
    if (!reply_ || givenUp_) return;
    body_ += reply_->read(kMaxBodyBytes + 1 - body_.size());
    if (body_.size() > kMaxBodyBytes) giveUp();
}

void RatingListClient::giveUp() {
    if (!reply_ || givenUp_) return;
    givenUp_ = true;
    reply_->abort();  // finishes the reply: handleReply reports nothing
}

void RatingListClient::handleReply() {
    readBody();  // what is left
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    if (!reply) return;
    deadline_->stop();
    reply->deleteLater();
    // A body counts whatever the status; a transfer that produced no HTTP
    // response (refused, timed out, aborted), was cut short or was given up
    // has none.
    const bool gotResponse = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const bool complete = !givenUp_ && (reply->error() == QNetworkReply::NoError || isStatusError(reply->error()));
    if (gotResponse && complete) {
        if (const auto list = decodeRatingList(body_)) {
            const RatingDecision decision = decideRating(*list, appName_, hasRatedApp_);
            if (decision != RatingDecision::None) emit decided(decision);
        }
    }
    emit finished();
}

}  // namespace glint::app
