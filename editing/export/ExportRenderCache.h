#pragma once

#include "base/IdleWorkerPriority.h"
#include "editing/export/ExportRenderer.h"
#include "field/pictures/TPNGObject.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

// The export's pictures kept from one export to the next and made ahead of
// time: each figure's picture is turned and scaled on a background thread
// when the figure is placed or turned, so that the export finds it ready.
// Holds at most byteLimit bytes of finished pictures and of the source
// pictures it keeps alive (each counted once however many pictures use it),
// dropping the least recently used first. Everything it returns is what
// ExportRenderer makes from the same source. Thread-safe.
//
// The background thread takes only time nothing else wants, and nobody
// waits for it at that priority: a caller that finds it holding the cache,
// or the cache's end waiting for it, lifts it first; at its end the cache
// also stops the picture being made at its next band of rows.
class ExportRenderCache : public QObject {
    Q_OBJECT
public:
    // Every picture the built-in kinds can need (18 kinds at 8 steps, 128
    // distinct as two pairs of kinds share picture and size) takes 46 MB
    // with the sources; the rest leaves room for logos.
    static constexpr qint64 defaultByteLimit = qint64(64) << 20;

    explicit ExportRenderCache(QObject* parent = nullptr, qint64 byteLimit = defaultByteLimit);
    // Drops the renders not yet started and stops the one running.
    ~ExportRenderCache() override;

    ExportRenderCache(const ExportRenderCache&) = delete;
    ExportRenderCache& operator=(const ExportRenderCache&) = delete;

    // The cache of owner (its child), made on first use; it goes with owner.
    // owner must not be null.
    static ExportRenderCache& of(QObject* owner);

    // Makes the picture of key from source on the background thread, at the
    // lowest priority, unless it is kept or already waiting. Failures (a
    // picture kind the routines refuse) are dropped: the export meets them
    // again and reports them.
    void prepare(const ExportRenderKey& key, const TPNGObject& source);
    // The finished picture of key, now the most recently used; none when it
    // is not kept (also while it is still being made).
    std::optional<TPNGObject> lookup(const ExportRenderKey& key);
    // Takes key off the waiting list when it has not started: the caller
    // makes it itself.
    void withdraw(const ExportRenderKey& key);
    // Keeps a picture the caller made itself from source.
    void keep(const ExportRenderKey& key, const TPNGObject& source, const TPNGObject& render);

    // Returns once nothing waits or runs; the work left runs at ordinary
    // priority meanwhile.
    void waitUntilIdle();
    // Renders asked for and not yet started.
    int waitingCount() const;
    qint64 byteLimit() const { return byteLimit_; }
    qint64 bytesHeld() const;
    int renderCount() const;

private:
    using StorageId = std::pair<quintptr, quintptr>;

    struct Entry {
        TPNGObject render;
        qint64 bytes = 0;
        std::list<ExportRenderKey>::iterator recency;
    };
    // A source kept alive for the entries made from it: its storage address
    // names its pixels only while it cannot be freed and reused.
    struct Pin {
        TPNGObject source;
        int users = 0;
        qint64 bytes = 0;
    };
    struct Job {
        ExportRenderKey key;
        TPNGObject source;
    };

    // Whether key is the key of a picture made from source; anything else
    // would file a picture under another source's name.
    static bool names(const ExportRenderKey& key, const TPNGObject& source);
    void work();
    // The cache's lock for a caller other than the background thread, which
    // is lifted when it holds the lock.
    std::unique_lock<std::mutex> lockAsCaller() const;
    void insert(const ExportRenderKey& key, const TPNGObject& source, const TPNGObject& render);
    void evictLeastRecent();
    void pin(const ExportRenderKey& key, const TPNGObject& source);
    void unpin(const ExportRenderKey& key);

    const qint64 byteLimit_;
    mutable std::mutex lock_;
    std::condition_variable idle_;
    std::map<ExportRenderKey, Entry> entries_;
    std::list<ExportRenderKey> recency_; // most recently used first
    std::map<StorageId, Pin> pins_;
    qint64 bytesHeld_ = 0;
    std::deque<Job> waiting_;
    std::set<ExportRenderKey> waitingKeys_;
    bool working_ = false;
    bool closing_ = false;
    // Set with closing_; read between the bands of the picture being made.
    std::atomic<bool> stopping_{false};
    mutable IdleWorkerPriority priority_;
    // Last, so that it is the first to go and its thread has stopped before
    // anything it touches goes.
    QThreadPool pool_;
};
