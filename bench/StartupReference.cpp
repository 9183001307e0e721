// The yardstick for the program's cold start: the smallest Qt window of the same kind, a main window
// with a menu, a grid and a status bar, shown until it is closed.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"));
    auto* grid = new QTableWidget(20, 6, &window);
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(QStringLiteral("%1:%2").arg(r).arg(c)));
    window.setCentralWidget(grid);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(640, 480);
    window.show();
    return app.exec();
}
