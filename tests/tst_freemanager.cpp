/*
 * Checks that objects handed to the manager are destroyed later, when posted events are delivered,
 * and in the order they were handed over. Each tracked object writes its name to a shared log from
 * its destructor, so the log shows both when and in what order they went. No event loop runs; the
 * tests call sendPostedEvents at the moment they want the release to happen. An object that is
 * refused still belongs to the caller.
 */
#include "field/TFreeManager.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

namespace {

// Records the order in which objects are destroyed.
class Tracked : public QObject {
public:
    // The log is held by reference, so it has to outlive the object; the tests declare it outside
    // the scope in which the objects die.
    Tracked(QStringList& log, QString name) : log_(log), name_(std::move(name)) {}
    ~Tracked() override { log_.append(name_); }

private:
    QStringList& log_;
    QString name_;
};

} // namespace

class FreeManagerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void releasesAfterTheHandlerInPostingOrder();
    void refusesEmptyAndRepeatedHandOvers();
    void destroysWhatIsStillPendingAtItsEnd();
    void globalHandOverGoesThroughTheProgramsManager();
};

void FreeManagerTest::releasesAfterTheHandlerInPostingOrder() {
    TFreeManager manager;
    QStringList log;
    auto* first = new Tracked(log, QStringLiteral("first"));
    auto* second = new Tracked(log, QStringLiteral("second"));
    auto* third = new Tracked(log, QStringLiteral("third"));
    QPointer<QObject> watch = first;
    // Handed over in another order than they were made, so the log tells the two orders apart.
    QVERIFY(manager.addObject(second));
    QVERIFY(manager.addObject(first));
    QVERIFY(manager.addObject(third));
    // Nothing goes while the handler that handed them over is still running.
    QVERIFY(watch);
    QVERIFY(log.isEmpty());
    QCOMPARE(manager.pendingCount(), 3);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(log, (QStringList{"second", "first", "third"}));
    QCOMPARE(manager.pendingCount(), 0);
}

void FreeManagerTest::refusesEmptyAndRepeatedHandOvers() {
    TFreeManager manager;
    QStringList log;
    QVERIFY(!manager.addObject(nullptr));
    auto* object = new Tracked(log, QStringLiteral("once"));
    QVERIFY(manager.addObject(object));
    // Refused while the first hand-over is still pending, so the object is released once.
    QVERIFY(!manager.addObject(object));
    QCOMPARE(manager.pendingCount(), 1);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(log, QStringList{QStringLiteral("once")});
    // A second release message for the same address would find nothing.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(log.size(), 1);
}

void FreeManagerTest::destroysWhatIsStillPendingAtItsEnd() {
    QStringList log;
    {
        TFreeManager manager;
        manager.addObject(new Tracked(log, QStringLiteral("a")));
        manager.addObject(new Tracked(log, QStringLiteral("b")));
        QVERIFY(log.isEmpty());
    }
    QCOMPARE(log, (QStringList{"a", "b"}));
    // The release messages still queued for them are ignored.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(log.size(), 2);
}

void FreeManagerTest::globalHandOverGoesThroughTheProgramsManager() {
    QStringList log;
    QVERIFY(FreeManager == nullptr);
    auto* orphan = new Tracked(log, QStringLiteral("orphan"));
    QVERIFY(!FreeLater(orphan)); // no manager: refused, caller keeps it
    {
        TFreeManager manager;
        FreeManager = &manager;
        QVERIFY(FreeLater(orphan));
        QVERIFY(!FreeLater(orphan));
        QCoreApplication::sendPostedEvents();
        // Cleared while the manager still exists, so the global is not left pointing at a
        // destroyed one.
        FreeManager = nullptr;
    }
    QCOMPARE(log, QStringList{QStringLiteral("orphan")});
}

// No widgets are involved, so the application made for the test is a QCoreApplication.
QTEST_GUILESS_MAIN(FreeManagerTest)
#include "tst_freemanager.moc"
