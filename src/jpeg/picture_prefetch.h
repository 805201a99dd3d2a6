#pragma once

// The pictures of the questions beside the one on screen, decoded ahead on worker threads so
// that moving to them does not wait for libjpeg. Same loader and limits as a picture decoded on
// the spot (LoadJpegForSlot for JpegSlotSize); the pictures of at most MaxGroups questions are
// kept, and a decode still running for a question no longer kept is thrown away.

#include "jpeg/jpeg_loader.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

class PicturePrefetch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PicturePrefetch)

public:
    // The one on screen, the next and the previous.
    static constexpr int MaxGroups = 3;
    static constexpr int MaxPictures = 6;

    // A question and the paths of its pictures, slot by slot (an empty path: no picture).
    struct Group {
        qint32 key = -1;
        QStringList paths;
        // False for the question being shown, whose pictures are decoded on the spot and
        // handed in with store().
        bool ahead = true;
    };

    explicit PicturePrefetch(QObject *parent = nullptr);
    // Waits for the decodes that are running (at most one per worker).
    ~PicturePrefetch() override;

    // Keeps the pictures of these groups (the first MaxGroups of them) and drops all others;
    // starts decoding the pictures of a group that it does not hold yet (when `ahead`).
    void keep(const QList<Group> &groups);
    // A decoded picture, and the same picture made ready for the screen: smoothly scaled to the
    // slot and in the format a pixmap takes, so that showing it costs the interface thread no
    // conversion (what a label that stretches its picture would draw).
    struct Picture {
        JpegResult result;
        QImage display; // null when the decode failed
    };
    // A picture decoded elsewhere (on the spot), kept for a later return to its group.
    void store(qint32 key, int slot, const QString &path, const Picture &picture);
    // The picture of a slot of a kept group, when its decode has finished and the path is still
    // the one it was decoded from.
    std::optional<Picture> ready(qint32 key, int slot, const QString &path) const;
    // What a worker makes of a file: LoadJpegForSlot for JpegSlotSize and its display form.
    // The interface thread calls it for a picture that was not ready in time.
    static Picture decode(const QString &path);
    // The display form of a decoded image, as decode() makes it.
    static QImage displayImage(const QImage &decoded);
    void clear();

    int keptGroups() const { return int(m_groups.size()); }
    int readyPictures() const;
    // Decodes queued or running.
    int pending() const { return m_pending; }

Q_SIGNALS:
    void pictureReady(qint32 key, int slot);

private:
    struct Held {
        QStringList paths;
        std::shared_ptr<std::atomic_bool> wanted;
        std::array<std::optional<Picture>, MaxPictures> results;
    };

    void start(qint32 key, Held &held);
    void deliver(qint32 key, int slot, const QString &path,
                 const std::shared_ptr<std::atomic_bool> &wanted, const Picture &picture);
    void drop(Held &held);

    QHash<qint32, Held> m_groups;
    int m_pending = 0;
    // Its own pool, small: the decodes run beside the interface, not over the whole machine.
    QThreadPool m_pool;
};
