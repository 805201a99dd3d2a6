#include "corewidgets/webengine_env.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLoggingCategory>

#include <unistd.h>

using namespace Qt::StringLiterals;

void PrepareWebEngineEnvironment()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    // The engine's report of its OpenGL context and Chromium's own errors (a GPU command
    // buffer that is retried, for one) mean nothing to a user; they stay for a developer.
    if (qEnvironmentVariable("TAVIK_DEBUG") != u"1"_s) {
        QLoggingCategory::setFilterRules(u"qt.webenginecontext.info=false"_s);
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--log-level"))
            flags.append(flags.isEmpty() ? "" : " ").append("--log-level=3");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
}
