#include "BuildSettings.h"
#include "app/mainUnit.h"
#include "field/TFreeManager.h"

#include <QApplication>
#include <optional>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QString::fromUtf8(qv::settings::kProductTitle));
    std::optional<TFreeManager> freeManager(std::in_place);
    FreeManager = &*freeManager;
    TmainForm mainForm;
    mainForm.show();
    const int result = QApplication::exec();
    FreeManager = nullptr;
    freeManager.reset();
    return result;
}
