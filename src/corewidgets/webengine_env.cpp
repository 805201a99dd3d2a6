#include "corewidgets/webengine_env.h"

#include <QCoreApplication>

#include <unistd.h>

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

} // namespace

void PrepareWebEngineEnvironment()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // After the user's own flags, if any: where a switch is given twice, Chromium takes the last.
    const QByteArray switches = confinementSwitches();
    QByteArray flags = qgetenv(ChromiumFlags);
    if (flags.contains(switches))
        return;
    if (!flags.isEmpty())
        flags += ' ';
    qputenv(ChromiumFlags, flags + switches);
}
