// Scene registry, navigation stack and contract stops.
#include "kit/Contract.h"
#include "kit/SceneRegistry.h"
#include "kit/Screens.h"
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
}  // namespace

class NavigationTest : public QObject {
    Q_OBJECT
private slots:
    void unknownSceneStopsWithItsName() {
        ScopedThrowingContract guard;
        try {
            SceneRegistry::instantiate("NoSuchController");
            QFAIL("expected a contract stop");
        } catch (const ContractBreach& e) {
            QVERIFY(QString::fromStdString(e.what()).contains("\"NoSuchController\""));
        }
    }

    void registeredSceneCarriesItsIdentifier() {
        SceneRegistry::registerScene("ProbeScene", [] { return new Probe; });
        std::unique_ptr<ViewController> vc(SceneRegistry::instantiate("ProbeScene"));
        QCOMPARE(vc->sceneIdentifier(), QString("ProbeScene"));
        QVERIFY(SceneRegistry::instantiateAs<Probe>("ProbeScene") != nullptr);
        SceneRegistry::unregisterScene("ProbeScene");
        QVERIFY(!SceneRegistry::hasScene("ProbeScene"));
    }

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

    void typedScreensGetTheirPicture() {
        ScopedThrowingContract guard;
        screens::clearRegistrations();
        const QImage img(3, 4, QImage::Format_ARGB32_Premultiplied);
        // Nobody registered an editor: a contract stop, not a silent null.
        QVERIFY_THROWS_EXCEPTION(ContractBreach, screens::editor(img));
        screens::registerEditor([](const QImage& image) {
            auto* receiver = new Receiver;
            receiver->received = image;
            return receiver;
        });
        std::unique_ptr<ViewController> vc(screens::editor(img));
        auto* receiver = qobject_cast<Receiver*>(vc.get());
        QVERIFY(receiver);
        QCOMPARE(receiver->received.size(), QSize(3, 4));
        // A factory that makes nothing is a contract stop too.
        screens::registerShareScreen([](const QImage&) { return nullptr; });
        QVERIFY_THROWS_EXCEPTION(ContractBreach, screens::shareScreen(img));
        screens::clearRegistrations();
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
