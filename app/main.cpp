#include "app/StartUp.h"
#include "app/TaboutForm.h"
#include "app/mainUnit.h"
#include "field/TFreeManager.h"

#include <QApplication>
#include <optional>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Lives from before the first window until after the message loop; what
    // it still holds then is destroyed before the windows are.
    std::optional<TFreeManager> freeManager(std::in_place);
    FreeManager = &*freeManager;
    StartUp startUp(
        [](TaboutForm& about) {
            auto form = std::make_unique<TmainForm>();
            form->setAboutForm(&about);
            return std::unique_ptr<QWidget>(std::move(form));
        },
        [&freeManager] {
            FreeManager = nullptr;
            freeManager.reset();
        });
    return startUp.run();
}
