// qtcopy TEXT [--stay]: copies TEXT as a Qt program does and ends at once; as it ends, Qt hands
// the text to the session's clipboard manager, if there is one. With --stay it prints "owning"
// and keeps the text until it is killed, as an editor does.
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) return 2;
    QGuiApplication::clipboard()->setText(QString::fromLocal8Bit(argv[1]));
    if (argc > 2 && std::strcmp(argv[2], "--stay") == 0) {
        std::printf("owning\n");
        std::fflush(stdout);
    } else {
        QTimer::singleShot(0, &app, &QGuiApplication::quit);
    }
    return app.exec();
}
