#include "corewidgets/webengine_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSet>

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcWebEngineEnv, "tavik.webengine")

using namespace Qt::StringLiterals;

namespace
{

constexpr char ChromiumFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";

QByteArray confinementSwitches()
{
    // Peer connections and WebTransport open sockets of their own, which no request interceptor
    // sees. Peer connections get no UDP (no STUN, no TURN over UDP); WebTransport is not offered
    // to pages at all; and no name or address resolves, so what is left (TURN over TCP, QUIC)
    // connects to no one. The pages are local files and need none of it.
    return QByteArrayLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp "
                             "--disable-blink-features=WebTransport "
                             "--host-resolver-rules=\"MAP * ~NOTFOUND\"");
}

// The processes started by any thread of the process: a few files to read, where a walk over
// every process of the system takes milliseconds.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    const QString tasks = u"/proc/"_s + QString::number(pid) + u"/task/"_s;
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks + task + u"/children"_s);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : file.readAll().split(' ')) {
            if (const qint64 id = child.toLongLong(); id > 0)
                children << id;
        }
    }
    return children;
}

} // namespace

void PrepareWebEngineEnvironment()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The engine's report of its OpenGL context and Chromium's own errors (a GPU command buffer
    // that is retried, for one) mean nothing to a user; they stay for a developer.
    const bool debug = qEnvironmentVariable("TAVIK_DEBUG") == u"1"_s;
    if (!debug)
        QLoggingCategory::setFilterRules(u"qt.webenginecontext.info=false"_s);
    // After the user's own flags, if any: where a switch is given twice, Chromium takes the last.
    const QByteArray switches = confinementSwitches();
    QByteArray flags = qgetenv(ChromiumFlags);
    if (flags.contains(switches))
        return;
    if (!flags.isEmpty())
        flags += ' ';
    flags += switches;
    if (!debug && !flags.contains("--log-level"))
        flags += " --log-level=3";
    qputenv(ChromiumFlags, flags);
}

namespace
{

// Never above a limit the process has already. Whether its limit is the bound now.
bool lowerDataLimit(qint64 pid)
{
    rlimit bound{};
    if (::prlimit(pid_t(pid), RLIMIT_DATA, nullptr, &bound) != 0)
        bound = {RLIM_INFINITY, RLIM_INFINITY};
    bound.rlim_cur = std::min(bound.rlim_cur, rlim_t(RendererDataLimitBytes));
    bound.rlim_max = std::min(bound.rlim_max, rlim_t(RendererDataLimitBytes));
    if (::prlimit(pid_t(pid), RLIMIT_DATA, &bound, nullptr) == 0)
        return true;
    qCWarning(lcWebEngineEnv) << "could not bound the memory of renderers:"
                              << qt_error_string(errno);
    return false;
}

bool isZygote(qint64 pid)
{
    QFile commandLine(u"/proc/"_s + QString::number(pid) + u"/cmdline"_s);
    return commandLine.open(QIODevice::ReadOnly) &&
           commandLine.readAll().split('\0').contains("--type=zygote");
}

} // namespace

bool BoundRendererMemory(qint64 rendererPid)
{
    // The engine's processes descend from this one; its zygotes say so on their command line
    // (and so do the renderers forked from them, which keep it). The sandbox puts another
    // zygote below the first one, and renderers are forked from that: every zygote below this
    // process is bounded, and what it forks from then on inherits the bound (the engine's
    // sandbox only ever lowers it).
    static QSet<qint64> limited;
    QList<qint64> below = childrenOf(::getpid());
    while (!below.isEmpty()) {
        const qint64 pid = below.takeLast();
        // What a bounded zygote forks from then on is bounded already.
        if (limited.contains(pid) || !isZygote(pid))
            continue;
        if (lowerDataLimit(pid)) {
            limited.insert(pid);
            // Forked before it was bounded: the sandbox's zygote, renderers already running.
            below += childrenOf(pid);
        }
    }
    // A renderer forked before its zygote was bounded, or one the engine started by itself.
    return rendererPid <= 0 || lowerDataLimit(rendererPid);
}
