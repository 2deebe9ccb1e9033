#include "app/AppScenes.h"
#include "kit/SceneRegistry.h"
#include "kit/ViewController.h"

#include <QLabel>
#include <QVBoxLayout>

namespace glint::app {
namespace {
class PlaceholderHome : public kit::ViewController {
public:
    PlaceholderHome() {
        auto* layout = new QVBoxLayout(this);
        auto* title = new QLabel(QStringLiteral("Glint"), this);
        title->setAlignment(Qt::AlignCenter);
        QFont f = title->font();
        f.setPointSize(28);
        f.setBold(true);
        title->setFont(f);
        layout->addWidget(title);
        setStyleSheet("background: #101418; color: #43d5b8;");
    }
};
}  // namespace

void registerScenes() {
    kit::SceneRegistry::registerScene("ViewController", [] { return new PlaceholderHome; });
}

}  // namespace glint::app
