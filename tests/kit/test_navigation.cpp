// The app context's screens and services, the navigation stack and
// contract stops.
#include "kit/AppContext.h"
#include "kit/Contract.h"
#include "kit/ViewController.h"

#include <QtTest>
#include <memory>

using namespace glint::kit;

namespace {
class Probe : public ViewController {
    Q_OBJECT
public:
    QStringList* log = nullptr;
    QString tag;
protected:
    void viewDidLoad() override { if (log) log->append(tag + ":load"); }
    void viewWillAppear() override { if (log) log->append(tag + ":willAppear"); }
    void viewDidDisappear() override { if (log) log->append(tag + ":didDisappear"); }
};
class Receiver : public ViewController {
    Q_OBJECT
public:
    QImage received;
};

// A service interface naming its everyday implementation.
struct Greeter {
    virtual ~Greeter() = default;
    virtual QString greeting() const = 0;
    static std::shared_ptr<Greeter> makeDefault();
};
struct PlainGreeter : Greeter {
    QString greeting() const override { return "hello"; }
};
struct TestGreeter : Greeter {
    QString greeting() const override { return "stand-in"; }
};
std::shared_ptr<Greeter> Greeter::makeDefault() { return std::make_shared<PlainGreeter>(); }

// A plain service, made with its default constructor.
struct Counter {
    int count = 0;
};

// Which factory of the context a row exercises.
ViewController* makeThrough(AppContext& context, const QString& which, const QImage& image) {
    if (which == "home") return context.makeHome();
    if (which == "camera") return context.makeCamera();
    if (which == "editor") return context.makeEditor(image);
    if (which == "text screen") return context.makeTextScreen(image);
    return context.makeShareScreen(image);
}
void provide(AppContext& context, const QString& which, bool makesNothing) {
    auto picture = [makesNothing](const QImage& image) -> ViewController* {
        if (makesNothing) return nullptr;
        auto* receiver = new Receiver;
        receiver->received = image;
        return receiver;
    };
    auto plain = [picture] { return picture(QImage(1, 1, QImage::Format_ARGB32_Premultiplied)); };
    ScreenFactories& screens = context.screens();
    if (which == "home") screens.home = plain;
    else if (which == "camera") screens.camera = plain;
    else if (which == "editor") screens.editor = picture;
    else if (which == "text screen") screens.textScreen = picture;
    else screens.shareScreen = picture;
}
}  // namespace

class NavigationTest : public QObject {
    Q_OBJECT
private slots:
    void presentDismissPushPop() {
        QStringList log;
        Navigator nav;
        nav.resize(390, 844);
        auto make = [&](const QString& tag) {
            auto* p = new Probe;
            p->log = &log;
            p->tag = tag;
            return p;
        };
        auto* home = make("home");
        nav.setRoot(home, true);
        QCOMPARE(nav.top(), home);
        auto* editor = make("editor");
        home->present(editor, true);
        QCOMPARE(nav.top(), editor);
        QCOMPARE(editor->presentingViewController(), home);
        QCOMPARE(home->presentedViewController(), editor);
        QVERIFY(!editor->isInNavigationStack());
        auto* share = make("share");
        editor->present(share);
        QCOMPARE(nav.depth(), 3);
        // Asking a presenter to dismiss takes down the screen it presented.
        editor->dismiss(false);
        QCOMPARE(nav.top(), editor);
        editor->present(make("share2"));
        // Dismissing from the root takes down the whole presented chain.
        home->dismiss(false);
        QCOMPARE(nav.top(), home);
        QCOMPARE(nav.depth(), 1);
        QVERIFY(home->isVisible() || !nav.isVisible());
        auto* camera = make("camera");
        home->pushViewController(camera);
        QCOMPARE(nav.top(), camera);
        QVERIFY(camera->isInNavigationStack());
        camera->popViewController();
        QCOMPARE(nav.top(), home);
        QVERIFY(log.contains("editor:load"));
        QVERIFY(log.contains("share:didDisappear"));
        QVERIFY(log.contains("camera:didDisappear"));
        QCOMPARE(log.count("home:load"), 1);
    }

    void contextScreens_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("takesAPicture");
        QTest::newRow("home") << "home" << false;
        QTest::newRow("camera") << "camera" << false;
        QTest::newRow("editor") << "editor" << true;
        QTest::newRow("text screen") << "text screen" << true;
        QTest::newRow("share screen") << "share screen" << true;
    }
    // Each screen comes from its own factory, holding the picture it was
    // asked with; a missing factory or one that makes nothing is a
    // contract stop naming the screen, not a silent null.
    void contextScreens() {
        QFETCH(QString, which);
        QFETCH(bool, takesAPicture);
        ScopedThrowingContract guard;
        const QImage picture(3, 4, QImage::Format_ARGB32_Premultiplied);
        AppContext context;
        try {
            makeThrough(context, which, picture);
            QFAIL("expected a contract stop");
        } catch (const ContractBreach& e) {
            QVERIFY2(QString::fromStdString(e.what()).contains(which), e.what());
        }
        provide(context, which, /*makesNothing=*/true);
        QVERIFY_THROWS_EXCEPTION(ContractBreach, makeThrough(context, which, picture));
        provide(context, which, /*makesNothing=*/false);
        std::unique_ptr<ViewController> screen(makeThrough(context, which, picture));
        auto* receiver = qobject_cast<Receiver*>(screen.get());
        QVERIFY(receiver);
        QCOMPARE(receiver->received.size(), takesAPicture ? picture.size() : QSize(1, 1));
        // Another context knows none of it.
        AppContext other;
        QVERIFY_THROWS_EXCEPTION(ContractBreach, makeThrough(other, which, picture));
    }

    // A service is made once per context on first use (through the
    // interface's everyday implementation where it names one); what a test
    // provides replaces it in that context alone.
    void contextServices() {
        AppContext context, other;
        QCOMPARE(context.service<Greeter>().greeting(), QString("hello"));
        context.provide<Greeter>(std::make_shared<TestGreeter>());
        QCOMPARE(context.service<Greeter>().greeting(), QString("stand-in"));
        QCOMPARE(other.service<Greeter>().greeting(), QString("hello"));
        context.service<Counter>().count = 3;
        QCOMPARE(context.service<Counter>().count, 3);
        QCOMPARE(other.service<Counter>().count, 0);
        QVERIFY(&context.service<Counter>() != &other.service<Counter>());
    }

    void pushOutsideNavigationStackIsAContractStop() {
        ScopedThrowingContract guard;
        Navigator nav;
        auto* home = new Probe;
        nav.setRoot(home, false);
        QVERIFY_THROWS_EXCEPTION(ContractBreach, home->pushViewController(new Probe));
    }
};

QTEST_MAIN(NavigationTest)
#include "test_navigation.moc"
