#include "app/StartTimesProbe.h"
#include "app/StartUp.h"
#include "app/TaboutForm.h"
#include "app/mainUnit.h"
#include "field/TFreeManager.h"

#include <QApplication>
#include <QPointer>
#include <memory>
#include <optional>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const std::unique_ptr<StartTimesProbe> probe = StartTimesProbe::fromEnvironment();
    // "quorvane field.qvfield" opens the layout.
    const QStringList arguments = QApplication::arguments();
    const QString fileToOpen = arguments.size() > 1 ? arguments.at(1) : QString();
    // Lives from before the first window until after the message loop; what
    // it still holds then is destroyed before the windows are.
    std::optional<TFreeManager> freeManager(std::in_place);
    FreeManager = &*freeManager;
    QPointer<TmainForm> mainForm;
    StartUp startUp(
        [&mainForm](TaboutForm& about) {
            auto form = std::make_unique<TmainForm>();
            form->setAboutForm(&about);
            mainForm = form.get();
            return std::unique_ptr<QWidget>(std::move(form));
        },
        [&freeManager] {
            FreeManager = nullptr;
            freeManager.reset();
        });
    startUp.setStartedHook([&mainForm, &fileToOpen, &probe] {
        if (mainForm) {
            mainForm->afterStart(fileToOpen);
        }
        if (probe) {
            probe->settleAndQuit();
        }
    });
    return startUp.run();
}
