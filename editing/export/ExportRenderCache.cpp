#include "editing/export/ExportRenderCache.h"

#include "field/pictures/RowBandStop.h"

#include <exception>

ExportRenderCache::ExportRenderCache(QObject* parent, qint64 byteLimit)
    : QObject(parent), byteLimit_(byteLimit) {
    // One thread: the background work should never take more than a core
    // from the window. At idle priority it runs only on time nothing else
    // wants: the lowest ordinary priority still took its share from the
    // window and the window system while a layout opened. The thread sets
    // its class itself as it starts (priority_).
    pool_.setMaxThreadCount(1);
}

ExportRenderCache::~ExportRenderCache() {
    {
        const std::unique_lock lock = lockAsCaller();
        closing_ = true;
        stopping_ = true;
        waiting_.clear();
        waitingKeys_.clear();
    }
    // The picture in hand stops at its next band, which the thread must be
    // given the processor to reach.
    const IdleWorkerPriority::Waiting waiting(priority_);
    pool_.waitForDone();
}

std::unique_lock<std::mutex> ExportRenderCache::lockAsCaller() const {
    std::unique_lock lock(lock_, std::try_to_lock);
    if (!lock.owns_lock()) {
        const IdleWorkerPriority::Waiting waiting(priority_);
        lock.lock();
    }
    return lock;
}

ExportRenderCache& ExportRenderCache::of(QObject* owner) {
    auto* cache = owner->findChild<ExportRenderCache*>(QString(), Qt::FindDirectChildrenOnly);
    return cache ? *cache : *new ExportRenderCache(owner);
}

void ExportRenderCache::prepare(const ExportRenderKey& key, const TPNGObject& source) {
    if (!names(key, source)) {
        return;
    }
    const std::unique_lock lock = lockAsCaller();
    if (closing_ || entries_.count(key) != 0 || !waitingKeys_.insert(key).second) {
        return;
    }
    // The job's copy of the source keeps its storage, and so the key, valid
    // until the picture is made.
    waiting_.push_back({key, source});
    if (!working_) {
        working_ = true;
        pool_.start([this] { work(); });
    }
}

std::optional<TPNGObject> ExportRenderCache::lookup(const ExportRenderKey& key) {
    const std::unique_lock lock = lockAsCaller();
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return std::nullopt;
    }
    recency_.splice(recency_.begin(), recency_, found->second.recency);
    return found->second.render;
}

void ExportRenderCache::withdraw(const ExportRenderKey& key) {
    const std::unique_lock lock = lockAsCaller();
    if (waitingKeys_.erase(key) == 0) {
        return;
    }
    for (auto job = waiting_.begin(); job != waiting_.end(); ++job) {
        if (job->key == key) {
            waiting_.erase(job);
            return;
        }
    }
}

void ExportRenderCache::keep(const ExportRenderKey& key, const TPNGObject& source,
                             const TPNGObject& render) {
    const std::unique_lock lock = lockAsCaller();
    insert(key, source, render);
}

void ExportRenderCache::waitUntilIdle() {
    std::unique_lock lock = lockAsCaller();
    const IdleWorkerPriority::Waiting waiting(priority_);
    idle_.wait(lock, [this] { return !working_; });
}

int ExportRenderCache::waitingCount() const {
    const std::unique_lock lock = lockAsCaller();
    return int(waiting_.size());
}

qint64 ExportRenderCache::bytesHeld() const {
    const std::unique_lock lock = lockAsCaller();
    return bytesHeld_;
}

int ExportRenderCache::renderCount() const {
    const std::unique_lock lock = lockAsCaller();
    return int(entries_.size());
}

bool ExportRenderCache::names(const ExportRenderKey& key, const TPNGObject& source) {
    return !ExportRenderer::isEmpty(key) &&
           ExportRenderer::keyFor(source, key.step, key.width, key.height) == key;
}

void ExportRenderCache::work() {
    priority_.enter();
    const RowBandStop stop(stopping_);
    std::unique_lock lock(lock_);
    while (!closing_ && !waiting_.empty()) {
        const Job job = std::move(waiting_.front());
        waiting_.pop_front();
        waitingKeys_.erase(job.key);
        lock.unlock();
        // Nobody waits for this thread between two pictures.
        priority_.settle();
        std::optional<TPNGObject> render;
        try {
            // One thread: the export may be using the other cores.
            render = ExportRenderer::render(job.source, job.key, 1);
        } catch (const std::exception&) {
            // Refused pictures are reported by the export itself; a stopped
            // one is not wanted.
        }
        lock.lock();
        if (render && !closing_) {
            insert(job.key, job.source, *render);
        }
    }
    working_ = false;
    priority_.leave();
    idle_.notify_all();
}

// Called with the lock held.
void ExportRenderCache::insert(const ExportRenderKey& key, const TPNGObject& source,
                               const TPNGObject& render) {
    if (!names(key, source) || entries_.count(key) != 0) {
        return;
    }
    const qint64 bytes = ExportRenderer::bytesOf(render);
    const StorageId storage{key.colourStorage, key.alphaStorage};
    const qint64 sourceBytes = pins_.count(storage) != 0 ? 0 : ExportRenderer::bytesOf(source);
    if (bytes + sourceBytes > byteLimit_) {
        return;
    }
    recency_.push_front(key);
    entries_.emplace(key, Entry{render, bytes, recency_.begin()});
    bytesHeld_ += bytes;
    pin(key, source);
    while (bytesHeld_ > byteLimit_) {
        evictLeastRecent();
    }
}

void ExportRenderCache::evictLeastRecent() {
    const ExportRenderKey key = recency_.back();
    recency_.pop_back();
    const auto found = entries_.find(key);
    bytesHeld_ -= found->second.bytes;
    entries_.erase(found);
    unpin(key);
}

void ExportRenderCache::pin(const ExportRenderKey& key, const TPNGObject& source) {
    Pin& pin = pins_[{key.colourStorage, key.alphaStorage}];
    if (pin.users++ == 0) {
        pin.source = source;
        pin.bytes = ExportRenderer::bytesOf(source);
        bytesHeld_ += pin.bytes;
    }
}

void ExportRenderCache::unpin(const ExportRenderKey& key) {
    const auto found = pins_.find({key.colourStorage, key.alphaStorage});
    if (--found->second.users == 0) {
        bytesHeld_ -= found->second.bytes;
        pins_.erase(found);
    }
}
