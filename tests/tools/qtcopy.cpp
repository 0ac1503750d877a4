// qtcopy TEXT: copies TEXT as a Qt program does and ends at once; as it ends, Qt hands the text
// to the session's clipboard manager, if there is one.
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) return 2;
    QGuiApplication::clipboard()->setText(QString::fromLocal8Bit(argv[1]));
    QTimer::singleShot(0, &app, &QGuiApplication::quit);
    return app.exec();
}
