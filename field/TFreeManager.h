#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <vector>

// Destroys objects after the event handler that handed them over has
// returned: a figure deletes itself from a click on one of its own controls,
// and must not be destroyed while that click is still being delivered.
class TFreeManager : public QObject {
    Q_OBJECT
public:
    TFreeManager();
    ~TFreeManager() override;

    TFreeManager(const TFreeManager&) = delete;
    TFreeManager& operator=(const TFreeManager&) = delete;

    // Takes the object and posts its release. Refuses (false) an empty
    // reference and an object that is already pending.
    bool addObject(QObject* object);

    // Destroys every pending object now, first handed over first.
    void freeAll();

    bool isPending(const QObject* object) const;
    int pendingCount() const { return static_cast<int>(pending.size()); }

protected:
    void customEvent(QEvent* event) override;

private:
    void wmFreeObject(const QObject* object);

    // Raw pointers on purpose: the manager owns what it holds and destroys it
    // exactly once, in wmFreeObject or freeAll.
    std::vector<QObject*> pending;
};

// The program's one manager; set while the program runs, null otherwise.
extern TFreeManager* FreeManager;

// Destroys the object once the current event handler has returned.
bool FreeLater(QObject* object);
