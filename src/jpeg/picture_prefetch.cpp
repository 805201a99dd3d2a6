/*
 * Decodes pictures on a small thread pool and files the results by group key and slot. keep()
 * decides which groups are held and queues decodes for new ones; a worker runs decode() and posts
 * the outcome to this object's thread, where deliver() stores it and emits pictureReady. Workers
 * touch neither m_groups nor m_pending; the atomic wanted flag tells them that their group was
 * dropped.
 */
#include "jpeg/picture_prefetch.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>

PicturePrefetch::PicturePrefetch(QObject *parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(2);
}

PicturePrefetch::~PicturePrefetch()
{
    // The order matters: the flags go down first so that a run about to begin skips its decode,
    // then the queued runs are removed, then the running ones are awaited, since they still use
    // this object.
    clear();
    m_pool.clear();
    m_pool.waitForDone();
}

void PicturePrefetch::keep(const QList<Group> &groups)
{
    const QList<Group> kept = groups.mid(0, MaxGroups);
    for (auto it = m_groups.begin(); it != m_groups.end();) {
        // The same key with other paths counts as another group: its results are discarded and it
        // is entered anew below.
        const bool stays = std::any_of(kept.begin(), kept.end(), [&](const Group &group) {
            return group.key == it.key() && group.paths == it->paths;
        });
        if (stays) {
            ++it;
        } else {
            drop(*it);
            it = m_groups.erase(it);
        }
    }
    for (const Group &group : kept) {
        if (m_groups.contains(group.key))
            continue;
        Held &held = m_groups[group.key];
        held.paths = group.paths.mid(0, MaxPictures);
        // A fresh flag for each entry lets deliver() recognise, by comparing pointers, a late
        // result meant for an earlier entry with the same key.
        held.wanted = std::make_shared<std::atomic_bool>(true);
        if (group.ahead)
            start(group.key, held);
    }
}

void PicturePrefetch::start(qint32 key, Held &held)
{
    for (int slot = 0; slot < held.paths.size(); ++slot) {
        const QString path = held.paths.at(slot);
        if (path.isEmpty() || held.results[size_t(slot)])
            continue;
        // Lowered again in deliver(), so a run that skips its decode must still post its empty
        // picture.
        ++m_pending;
        QPointer<PicturePrefetch> self(this);
        const std::shared_ptr<std::atomic_bool> wanted = held.wanted;
        m_pool.start([self, key, slot, path, wanted] {
            // A question left behind before its turn came costs nothing.
            const Picture picture = *wanted ? decode(path) : Picture{};
            // The destructor waits for this run, so the object is still there to post to.
            QMetaObject::invokeMethod(
                self.data(),
                [self, key, slot, path, wanted, picture] {
                    if (self)
                        self->deliver(key, slot, path, wanted, picture);
                },
                Qt::QueuedConnection);
        });
    }
}

void PicturePrefetch::deliver(qint32 key, int slot, const QString &path,
                              const std::shared_ptr<std::atomic_bool> &wanted,
                              const Picture &picture)
{
    --m_pending;
    const auto it = m_groups.find(key);
    // A slot already filled, by store() for instance, keeps its picture, and no signal is sent.
    if (!*wanted || it == m_groups.end() || it->wanted != wanted || it->paths.value(slot) != path ||
        it->results[size_t(slot)])
        return;
    it->results[size_t(slot)] = picture;
    Q_EMIT pictureReady(key, slot);
}

void PicturePrefetch::store(qint32 key, int slot, const QString &path, const Picture &picture)
{
    const auto it = m_groups.find(key);
    if (it == m_groups.end() || slot < 0 || slot >= MaxPictures || it->paths.value(slot) != path)
        return;
    it->results[size_t(slot)] = picture;
}

PicturePrefetch::Picture PicturePrefetch::decode(const QString &path)
{
    Picture picture{LoadJpegForSlot(path, JpegSlotSize), QImage()};
    if (picture.result.ok())
        picture.display = displayImage(picture.result.image);
    return picture;
}

QImage PicturePrefetch::displayImage(const QImage &decoded)
{
    // In the order a label takes: the pixmap's format first, then the smooth scaling.
    return decoded.convertToFormat(QImage::Format_RGB32)
        .scaled(JpegSlotSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A failed decode is returned too, with its error, so the caller can tell it from one not finished
// (nullopt).
std::optional<PicturePrefetch::Picture> PicturePrefetch::ready(qint32 key, int slot,
                                                               const QString &path) const
{
    const auto it = m_groups.constFind(key);
    if (it == m_groups.constEnd() || slot < 0 || slot >= MaxPictures ||
        it->paths.value(slot) != path)
        return std::nullopt;
    return it->results[size_t(slot)];
}

void PicturePrefetch::drop(Held &held)
{
    if (held.wanted)
        *held.wanted = false;
}

void PicturePrefetch::clear()
{
    for (Held &held : m_groups)
        drop(held);
    m_groups.clear();
}

// Failed decodes count as well, since they fill their slot.
int PicturePrefetch::readyPictures() const
{
    int count = 0;
    for (const Held &held : m_groups) {
        for (const auto &result : held.results)
            count += result.has_value() ? 1 : 0;
    }
    return count;
}
