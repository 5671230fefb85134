// fake-fota-service: the firmware services' stand-in on 127.0.0.1 (see
// FakeFotaService.md).
#include "FakeFotaService.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <csignal>
#include <cstdio>

#include <pthread.h>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: fake-fota-service --script FILE [--port N] [--port-file PATH]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The stub's threads inherit the mask: the signals wait for sigwait here.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QString scriptPath;
    QString portFile;
    int port = 0;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments.at(i);
        if (i + 1 >= arguments.size())
            return usage();
        const QString value = arguments.at(++i);
        if (option == QStringLiteral("--script"))
            scriptPath = value;
        else if (option == QStringLiteral("--port-file"))
            portFile = value;
        else if (option == QStringLiteral("--port")) {
            bool ok = false;
            port = value.toInt(&ok);
            if (!ok || port < 0 || port > 65535)
                return usage();
        } else
            return usage();
    }
    if (scriptPath.isEmpty())
        return usage();

    QFile scriptFile(scriptPath);
    if (!scriptFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fake-fota-service: cannot read %s\n", qUtf8Printable(scriptPath));
        return 1;
    }
    QString error;
    const std::unique_ptr<FakeFotaService> service = FakeFotaService::fromScript(scriptFile.readAll(), port, &error);
    if (!service) {
        std::fprintf(stderr, "fake-fota-service: %s: %s\n", qUtf8Printable(scriptPath), qUtf8Printable(error));
        return 1;
    }
    if (service->port() <= 0 || (port != 0 && service->port() != port)) {
        std::fprintf(stderr, "fake-fota-service: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    if (!portFile.isEmpty()) {
        QFile out(portFile + QStringLiteral(".part"));
        if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray::number(service->port()) + '\n') < 0) {
            std::fprintf(stderr, "fake-fota-service: cannot write %s\n", qUtf8Printable(portFile));
            return 1;
        }
        out.close();
        QFile::remove(portFile);
        QFile::rename(out.fileName(), portFile);
    }
    std::printf("%d\n", service->port());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    return 0;
}
