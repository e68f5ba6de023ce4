// The peer of the window's start-up: the least a Qt Widgets program does to show a window.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("Rova"));
    window.resize(640, 480);
    window.show();
    return application.exec();
}
