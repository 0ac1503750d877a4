// qtentry TITLE: a window with one Qt line edit; Return prints the edit's text and ends, as
// zenity's entry does, so a test can read back what was typed or pasted into it.
#include <QApplication>
#include <QLineEdit>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    QLineEdit edit;
    edit.setWindowTitle(QString::fromLocal8Bit(argv[1]));
    edit.setMinimumWidth(300);
    QObject::connect(&edit, &QLineEdit::returnPressed, [&edit] {
        std::printf("%s\n", edit.text().toUtf8().constData());
        std::fflush(stdout);
        QApplication::quit();
    });
    edit.show();
    return app.exec();
}
