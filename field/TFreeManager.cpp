#include "field/TFreeManager.h"

#include <QCoreApplication>
#include <algorithm>
#include <memory>

TFreeManager* FreeManager = nullptr;

namespace {

// The release message: the user event type the platform hands out first,
// carrying the object to destroy.
class FreeObjectEvent : public QEvent {
public:
    static QEvent::Type eventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType(QEvent::User));
        return type;
    }

    explicit FreeObjectEvent(const QObject* object) : QEvent(eventType()), target(object) {}

    const QObject* target;
};

} // namespace

TFreeManager::TFreeManager() = default;

TFreeManager::~TFreeManager() {
    freeAll();
}

bool TFreeManager::addObject(QObject* object) {
    if (object == nullptr || isPending(object)) {
        return false;
    }
    pending.push_back(object);
    QCoreApplication::postEvent(this, new FreeObjectEvent(object));
    return true;
}

void TFreeManager::freeAll() {
    // Taken out first so that a destructor that hands over another object
    // cannot change the list being walked.
    std::vector<QObject*> doomed;
    doomed.swap(pending);
    for (QObject* object : doomed) {
        const std::unique_ptr<QObject> owned(object);
    }
}

bool TFreeManager::isPending(const QObject* object) const {
    return std::find(pending.begin(), pending.end(), object) != pending.end();
}

void TFreeManager::customEvent(QEvent* event) {
    if (event->type() == FreeObjectEvent::eventType()) {
        wmFreeObject(static_cast<FreeObjectEvent*>(event)->target);
    }
}

void TFreeManager::wmFreeObject(const QObject* object) {
    const auto it = std::find(pending.begin(), pending.end(), object);
    if (it == pending.end()) {
        return;
    }
    std::unique_ptr<QObject> doomed{*it};
    pending.erase(it);
}

bool FreeLater(QObject* object) {
    return FreeManager != nullptr && FreeManager->addObject(object);
}
