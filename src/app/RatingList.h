#pragma once
// The rating list: a small JSON array the rating service returns at
// <base address>/ratingapi.php, and the rule that decides from it whether
// the share screen asks the user for a rating.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QNetworkReply>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QTimer;

namespace glint::app {

// One entry of the list. Every key is required with its JSON type
// ("appName" string, "accountName" string, "isCheck" integer); other keys
// are ignored.
struct RatingListEntry {
    QString appName;
    QString accountName;
    qint64 isCheck = 0;
    bool operator==(const RatingListEntry&) const = default;
};

// The list, or nothing when the body is not a JSON array of complete,
// well-typed entries (one bad entry rejects the whole list).
std::optional<QList<RatingListEntry>> decodeRatingList(const QByteArray& body);

enum class RatingDecision {
    None,  // no entry for this app: nothing changes
    Show,  // show the rating popup
    Hide,  // hide it
};

// The publisher account of this app's entries.
inline constexpr const char* kRatingAccountName = "QV";

// The first entry whose appName equals `appName` and whose accountName is
// "QV" (both exact) decides: isCheck 1 and not yet rated shows the popup,
// anything else hides it.
RatingDecision decideRating(const QList<RatingListEntry>& list, const QString& appName, bool hasRatedApp);

// The list's address: the base address with the path "ratingapi.php"; an
// invalid or empty one when the base is not a usable http(s) address.
QUrl ratingListUrl(const QString& baseAddress);


// One request for the list. The reply is tied to the client (its QObject
// parent, normally the share screen): destroying the client aborts it,
// and nothing is reported after that. A transfer that is not over within
// the timeout (in total, not only of silence), a body longer than
// kMaxBodyBytes and a transfer cut short are given up silently.
class RatingListClient : public QObject {
    Q_OBJECT
public:
    explicit RatingListClient(QObject* parent = nullptr);
    ~RatingListClient() override;

    static constexpr int kDefaultTimeoutMs = 15000;
    static constexpr qint64 kMaxBodyBytes = 1 << 20;
    void setTransferTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    int transferTimeout() const { return timeoutMs_; }

    // Starts the request; false (and no request) when the address is unusable.
    bool fetch(const QString& baseAddress, const QString& appName, bool hasRatedApp);
    bool isRunning() const { return reply_ != nullptr; }

signals:
    // A decoded list with an entry for this app (Show or Hide).
    void decided(glint::app::RatingDecision decision);
    // The request ended, whatever came of it.
    void finished();

private:
    void handleReply();
    void readBody();
    void giveUp();
    QNetworkAccessManager* network_;
    QPointer<QNetworkReply> reply_;
    QTimer* deadline_;
    QByteArray body_;
    bool givenUp_ = false;
    int timeoutMs_ = kDefaultTimeoutMs;
    QString appName_;
    bool hasRatedApp_ = false;
};

// Where the share screen asks for the list and how long it waits, kept in
// the app context: the build setting and 15 s unless a test set others.
struct RatingService {
    RatingService();
    QString baseAddress;  // empty: no request is made
    int transferTimeoutMs = RatingListClient::kDefaultTimeoutMs;
};

}  // namespace glint::app
