#include "app/RatingList.h"
#include "BuildConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cmath>

namespace glint::app {
namespace {
std::optional<QString>& baseOverride() {
    static std::optional<QString> s;
    return s;
}

// A JSON number that is a whole number within the range of a 64-bit integer.
std::optional<qint64> integerValue(const QJsonValue& v) {
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) >= 9.2e18) return std::nullopt;
    return v.toInteger(qint64(d));
}
}  // namespace

std::optional<QList<iOSRateAppList>> decodeRatingList(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
    QList<iOSRateAppList> list;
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

QByteArray encodeRatingList(const QList<iOSRateAppList>& list) {
    QJsonArray array;
    for (const auto& e : list)
        array.append(QJsonObject{{"appName", e.appName}, {"accountName", e.accountName},
                                 {"isCheck", e.isCheck}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

RatingDecision decideRating(const QList<iOSRateAppList>& list, const QString& appName, bool hasRatedApp) {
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

QString ratingServiceBaseAddress() {
    if (baseOverride()) return *baseOverride();
    return QString::fromUtf8(GLINT_RATING_BASE_URL);
}

void setRatingServiceBaseAddress(std::optional<QString> address) { baseOverride() = std::move(address); }

RatingListClient::RatingListClient(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)) {
    qRegisterMetaType<glint::app::RatingDecision>("glint::app::RatingDecision");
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
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::finished, this, &RatingListClient::handleReply);
    return true;
}

void RatingListClient::handleReply() {
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    if (!reply) return;
    reply->deleteLater();
    // A body counts whatever the status: only a transfer that produced no
    // HTTP response (refused, timed out, aborted) has no data.
    const bool gotResponse = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (gotResponse) {
        if (const auto list = decodeRatingList(reply->readAll())) {
            const RatingDecision decision = decideRating(*list, appName_, hasRatedApp_);
            if (decision != RatingDecision::None) emit decided(decision);
        }
    }
    emit finished();
}

}  // namespace glint::app
